#include "recovery/Clock.h"

namespace recovery {

SystemClock::SystemClock()
{
    m_timer.setSingleShot(true);
    // Seconds matter here, not milliseconds: the coarse timer may join other wake-ups.
    m_timer.setTimerType(Qt::CoarseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (auto wake = std::exchange(m_wake, {}))
            wake();
    });
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

void SystemClock::setAlarm(std::chrono::milliseconds delay, std::function<void()> wake)
{
    m_wake = std::move(wake);
    m_timer.start(delay);
}

void SystemClock::cancelAlarm()
{
    m_timer.stop();
    m_wake = {};
}

} // namespace recovery
