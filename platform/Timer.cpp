#include "platform/Timer.h"

#include <algorithm>

namespace plat {

TTimer::TTimer(QObject *parent) : QObject(parent)
{
    runOrdinary();
    connect(&m_timer, &QTimer::timeout, this, &TTimer::tick);
}

void TTimer::setInterval(int milliseconds)
{
    m_interval = std::max(0, milliseconds);
    runOrdinary();
}

void TTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled) {
        runOrdinary();
        m_timer.start();
    } else {
        m_timer.stop();
    }
}

void TTimer::setPace(Pace pace)
{
    m_pace = std::move(pace);
    if (!m_pace)
        hurry();
}

void TTimer::hurry()
{
    if (!m_sleeping)
        return;
    runOrdinary();
    if (m_enabled)
        m_timer.start();
}

void TTimer::runOrdinary()
{
    m_sleeping = false;
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(std::max(m_interval, FrameInterval));
}

void TTimer::tick()
{
    emit OnTimer();
    // The handler may have stopped the timer or changed it; only a running one is paced.
    if (!m_pace || !m_enabled || !m_timer.isActive())
        return;
    const int wait = m_pace();
    if (wait <= 0) {
        if (m_sleeping) {
            runOrdinary();
            m_timer.start();
        }
        return;
    }
    // A coarse timer may fire a little early, and a wait is usually for a moment that
    // matters (the clock's next second): keep to it exactly.
    m_sleeping = true;
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.start(wait);
}

} // namespace plat
