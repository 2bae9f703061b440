#include "status/StatusPace.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>

namespace status {

int statusTickWait(qint64 sinceActivityMs, qint64 msToNextSecond)
{
    if (sinceActivityMs < QuietAfterMs)
        return 0;
    // Past the second already (or the clock jumped ahead): tick again straight away. A clock
    // set back makes the distance huge; the next second still comes within 1000 ms.
    return int(std::clamp<qint64>(msToNextSecond, 1, 1000));
}

namespace {

SteadyClock &installedClock()
{
    static SteadyClock clock;
    return clock;
}

qint64 systemSteadyMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

SteadyClock activityClock()
{
    const SteadyClock &installed = installedClock();
    return installed ? installed : SteadyClock(systemSteadyMs);
}

void setActivityClock(SteadyClock clock)
{
    installedClock() = std::move(clock);
}

ActivityWatch::ActivityWatch(std::function<void()> onActivity, QObject *parent, SteadyClock clock)
    : QObject(parent), m_onActivity(std::move(onActivity)), m_clock(std::move(clock)), m_last(m_clock())
{
    // Input goes to whichever control has it, in any of the program's windows.
    QCoreApplication::instance()->installEventFilter(this);
}

void ActivityWatch::note()
{
    m_last = m_clock();
    if (m_onActivity)
        m_onActivity();
}

bool ActivityWatch::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::WindowActivate:
    case QEvent::FocusIn:
        note();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace status
