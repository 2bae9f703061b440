#pragma once

#include "recovery/Clock.h"

#include <utility>

// A clock for the copy keeper that moves only when the test moves it.
class ManualClock : public recovery::Clock
{
public:
    QDateTime now() const override { return m_now; }
    void setAlarm(std::chrono::milliseconds delay, std::function<void()> wake) override
    {
        m_due = m_now.addMSecs(delay.count());
        m_wake = std::move(wake);
    }
    void cancelAlarm() override { m_wake = {}; }

    // Moves the time on; an alarm that falls due rings.
    void advance(std::chrono::milliseconds by)
    {
        m_now = m_now.addMSecs(by.count());
        if (m_wake && m_now >= m_due)
            std::exchange(m_wake, {})();
    }
    bool alarmSet() const { return bool(m_wake); }

private:
    QDateTime m_now{QDate(2026, 12, 22), QTime(9, 0), Qt::UTC};
    QDateTime m_due;
    std::function<void()> m_wake;
};
