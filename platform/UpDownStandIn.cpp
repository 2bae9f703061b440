// Minimal up-down arrows used only while platform/UpDown.cpp is still a stub, so that the
// main window links and runs. The build drops it once the real control is there.
#include "platform/UpDown.h"

#include <QComboBox>

namespace plat {

TUpDown::TUpDown(QWidget *parent) : QWidget(parent)
{
}

void TUpDown::setAssociate(QComboBox *box)
{
    m_associate = box;
}

void TUpDown::setPosition(int position)
{
    m_position = qBound(Min, position, Max);
    if (m_associate)
        m_associate->setEditText(QString::number(m_position));
}

void TUpDown::clickButton(Button button)
{
    setPosition(m_position + (button == Button::Up ? 1 : -1));
    emit OnClick(button);
}

} // namespace plat
