#pragma once

#include <QPointer>
#include <QWidget>

class QComboBox;
class QToolButton;

namespace plat {

// Vertical up-down arrows attached to an editable box: a click steps Position() within
// [Min, Max] without wrapping, writes it into the box's text, then emits OnClick.
// The up and down arrow keys in the box step it too.
class TUpDown : public QWidget
{
    Q_OBJECT
public:
    enum class Button { Up, Down };
    explicit TUpDown(QWidget *parent = nullptr);
    void setAssociate(QComboBox *box);
    QComboBox *associate() const;
    int Position() const { return m_position; }
    // Clamps to [Min, Max] and writes the number into the box, as code: no change event.
    void setPosition(int position);
    int Min = 0;
    int Max = 10000;
    // Simulates a click on one arrow (what the mouse and the arrow keys do).
    void clickButton(Button button);
    QToolButton *upArrow() const { return m_up; }
    QToolButton *downArrow() const { return m_down; }
signals:
    void OnClick(plat::TUpDown::Button button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void writeAssociate();

    QPointer<QComboBox> m_associate;
    QToolButton *m_up = nullptr;
    QToolButton *m_down = nullptr;
    int m_position = 0;
};

} // namespace plat
