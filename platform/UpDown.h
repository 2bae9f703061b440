#pragma once

#include <QWidget>

class QComboBox;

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
    int Position() const { return m_position; }
    void setPosition(int position);
    int Min = 0;
    int Max = 10000;
    // Simulates a click on one arrow (what the mouse and the arrow keys do).
    void clickButton(Button button);
signals:
    void OnClick(plat::TUpDown::Button button);

private:
    QComboBox *m_associate = nullptr;
    int m_position = 0;
};

} // namespace plat
