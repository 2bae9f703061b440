#include "platform/UpDown.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace plat {

TUpDown::TUpDown(QWidget *parent) : QWidget(parent)
{
    setFixedSize(15, 22);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto makeArrow = [this, layout](Qt::ArrowType type, Button button, const char *name) {
        auto *arrow = new QToolButton(this);
        arrow->setObjectName(QLatin1String(name));
        arrow->setAccessibleName(QLatin1String(name));
        arrow->setArrowType(type);
        arrow->setFixedSize(15, 11);
        arrow->setFocusPolicy(Qt::NoFocus); // clicking the arrows leaves the focus where it is
        arrow->setAutoRepeat(true);         // held down, it keeps stepping
        connect(arrow, &QToolButton::clicked, this, [this, button] { clickButton(button); });
        layout->addWidget(arrow);
        return arrow;
    };
    m_up = makeArrow(Qt::UpArrow, Button::Up, "Up");
    m_down = makeArrow(Qt::DownArrow, Button::Down, "Down");
}

void TUpDown::setAssociate(QComboBox *box)
{
    if (m_associate)
        m_associate->removeEventFilter(this);
    m_associate = box;
    if (box)
        box->installEventFilter(this);
}

QComboBox *TUpDown::associate() const
{
    return m_associate.data();
}

void TUpDown::setPosition(int position)
{
    m_position = qBound(Min, position, Max);
    writeAssociate();
}

void TUpDown::clickButton(Button button)
{
    // The box's number is where a step starts: the user may have typed one, or the code may
    // have written the selection's size there since the last click.
    if (m_associate) {
        bool ok = false;
        const int typed = m_associate->currentText().toInt(&ok);
        if (ok)
            m_position = qBound(Min, typed, Max);
    }
    if (button == Button::Up && m_position < Max)
        ++m_position;
    else if (button == Button::Down && m_position > Min)
        --m_position;
    writeAssociate();
    emit OnClick(button);
}

void TUpDown::writeAssociate()
{
    // No digit grouping: the box must read back as a plain number.
    if (m_associate)
        m_associate->setEditText(QString::number(m_position));
}

bool TUpDown::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a box being destroyed is no QComboBox any more.
    if (event->type() == QEvent::KeyPress && watched == m_associate.data()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Alt+Down stays the box's own: it opens the list.
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down;
        if (arrow && !(key->modifiers() & Qt::AltModifier)) {
            clickButton(key->key() == Qt::Key_Up ? Button::Up : Button::Down);
            return true; // not the box's own list stepping
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace plat
