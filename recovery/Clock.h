#pragma once

#include <QDateTime>
#include <QTimer>

#include <chrono>
#include <functional>

namespace recovery {

// The time of day and one alarm: what the copy keeper waits on. Tests put a clock of their
// own in its place.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Calls wake once, delay from now, in the event loop; replaces an alarm already set.
    virtual void setAlarm(std::chrono::milliseconds delay, std::function<void()> wake) = 0;
    virtual void cancelAlarm() = 0;
};

// The system's clock, the alarm a timer of the event loop.
class SystemClock : public Clock
{
public:
    SystemClock();
    QDateTime now() const override;
    void setAlarm(std::chrono::milliseconds delay, std::function<void()> wake) override;
    void cancelAlarm() override;

private:
    QTimer m_timer;
    std::function<void()> m_wake;
};

} // namespace recovery
