#include "platform/Controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>

namespace plat {

TToolButton::TToolButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setFocusPolicy(Qt::NoFocus); // toolbar buttons leave the focus where it is
    // QAbstractButton has already flipped a check button when it emits clicked().
    connect(this, &QToolButton::clicked, this, &TToolButton::OnClick);
}

void TToolButton::setDown(bool down)
{
    const QSignalBlocker blocker(this);
    setChecked(down);
}

TButton::TButton(const QString &caption, const QString &name, const QRect &place, QWidget *window)
    : QPushButton(caption, window)
{
    setObjectName(name);
    setGeometry(place);
    setAutoDefault(false);
    setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent *event)
{
    // Qt clicks on Enter only for default buttons; the window has none.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    // Moves are reported without a button held too, as the markers' handlers expect.
    setMouseTracking(true);
}

void TLabel::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit OnMouseDown(event->button(), event->modifiers(), p.x(), p.y());
    event->accept();
}

void TLabel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit OnMouseMove(event->modifiers(), p.x(), p.y());
    event->accept();
}

void TLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit OnMouseUp(event->button(), event->modifiers(), p.x(), p.y());
    event->accept();
}

TArrowMarker::TArrowMarker(Direction direction, QWidget *parent)
    : TLabel(parent), m_direction(direction)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    resize(10, 12);
    setCursor(Qt::SizeHorCursor);
}

void TArrowMarker::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Drawn for a 10 x 12 box and scaled to the label's size: a stem and a wide head.
    painter.scale(width() / 10.0, height() / 12.0);
    if (m_direction == Up) {
        painter.translate(0, 12);
        painter.scale(1, -1);
    }
    QPainterPath arrow;
    arrow.moveTo(3.5, 0.5);
    arrow.lineTo(6.5, 0.5);
    arrow.lineTo(6.5, 5.5);
    arrow.lineTo(9.8, 5.5);
    arrow.lineTo(5, 11.5);
    arrow.lineTo(0.2, 5.5);
    arrow.lineTo(3.5, 5.5);
    arrow.closeSubpath();
    painter.setPen(QPen(palette().color(QPalette::WindowText), 0.8));
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawPath(arrow);
}

TStatusBar::TStatusBar(QWidget *parent) : QStatusBar(parent), m_panel(new QLabel(this))
{
    m_panel->setObjectName(QStringLiteral("Panel0"));
    m_panel->setFixedWidth(500);
    m_panel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_panel->setContentsMargins(2, 0, 2, 0);
    addWidget(m_panel);
    setSizeGripEnabled(true);
}

QString TStatusBar::PanelText() const
{
    return m_panel->text();
}

void TStatusBar::setPanelText(const QString &text)
{
    // Written at every timer tick: only a real change may cost a repaint.
    if (text == m_panel->text())
        return;
    m_panel->setText(text);
}

TKeyPreview::TKeyPreview(QWidget *window, std::function<void(QKeyEvent *)> handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    // Key events go to the focused control, so the whole application is watched.
    qApp->installEventFilter(this);
}

TKeyPreview::~TKeyPreview()
{
    qApp->removeEventFilter(this);
}

bool TKeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != m_window)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::ShortcutOverride) {
        // Refused and filtered out, so the control never gets to accept it.
        if (m_claimed.contains(QKeySequence(key->keyCombination()))) {
            event->ignore();
            return true;
        }
        return false;
    }
    // A key a control ignores travels on to its parents; only its first stop counts.
    if (event == m_lastEvent && m_lastTarget && m_lastTarget != watched) {
        for (QObject *o = m_lastTarget->parent(); o; o = o->parent())
            if (o == watched)
                return false;
    }
    m_lastEvent = event;
    m_lastTarget = watched;
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    m_handler(key);
    return false;
}

void widenDropDownToItems(QComboBox *box)
{
    QAbstractItemView *list = box->view();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, list->sizeHintForIndex(box->model()->index(i, 0)).width());
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    list->setMinimumWidth(widest + scrollBar + 2 * list->frameWidth() + list->fontMetrics().averageCharWidth());
}

} // namespace plat
