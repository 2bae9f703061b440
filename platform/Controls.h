#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QToolButton>

namespace plat {

// A toolbar button. A check button flips Down() when the user clicks it and then emits
// OnClick; Click() from code emits OnClick without flipping. Its hint is the tooltip.
class TToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TToolButton(QWidget *parent = nullptr);
    void setCheckButton(bool on) { setCheckable(on); }
    bool Down() const { return isChecked(); }
    void setDown(bool down); // emits nothing
    void Click() { emit OnClick(); }
signals:
    void OnClick();
};

// A label with the mouse events the ruler markers need. X and Y are in the label's own
// coordinates. Left() is its x in the parent's client area.
class TLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent = nullptr);
    int Left() const { return x(); }
    void setLeft(int left) { move(left, y()); }
signals:
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void OnMouseMove(Qt::KeyboardModifiers shift, int X, int Y);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A ruler marker: a transparent TLabel that draws an arrow pointing up or down.
class TArrowMarker : public TLabel
{
    Q_OBJECT
public:
    enum Direction { Up, Down };
    TArrowMarker(Direction direction, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Direction m_direction;
};

// A status bar with one fixed-width panel whose text is right-aligned. Setting the same
// text again does not repaint.
class TStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit TStatusBar(QWidget *parent = nullptr);
    QString PanelText() const;
    void setPanelText(const QString &text);
    QLabel *panel() const { return m_panel; }

private:
    QLabel *m_panel;
};

} // namespace plat
