#pragma once

#include <QKeySequence>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

#include <functional>

class QComboBox;
class QKeyEvent;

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

// A push button of a secondary window, at its design place. It is neither a default nor a
// cancel button, so Enter and Esc elsewhere in the window do nothing; Enter on the button
// itself clicks it, as Space does.
class TButton : public QPushButton
{
    Q_OBJECT
public:
    TButton(const QString &caption, const QString &name, const QRect &place, QWidget *window);

protected:
    void keyPressEvent(QKeyEvent *event) override;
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

// The window's key preview: every key pressed in any of its controls goes to the handler
// first, once, before the control handles it. Tab and Shift+Tab move the focus and are not
// shown. The claimed keys belong to the window's menu: the controls may not take them over
// (as line edits do with the standard editing keys), so the menu's shortcuts fire wherever
// the focus is, and such a key never reaches the controls or the handler.
class TKeyPreview : public QObject
{
public:
    TKeyPreview(QWidget *window, std::function<void(QKeyEvent *)> handler);
    ~TKeyPreview() override;
    void setClaimedKeys(const QList<QKeySequence> &keys) { m_claimed = keys; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void(QKeyEvent *)> m_handler;
    QList<QKeySequence> m_claimed;
    const QEvent *m_lastEvent = nullptr; // the key event last shown...
    QPointer<QObject> m_lastTarget;      // ...and the control it went to first
};

// Lets a narrow drop-down box's list show its longest entry whole.
void widenDropDownToItems(QComboBox *box);

} // namespace plat
