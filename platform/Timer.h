#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

namespace plat {

// A repeating timer with a design interval in milliseconds. Intervals shorter than one
// display frame run at one frame, on a coarse timer: nothing a timer shows can appear
// sooner than the next frame, and a 1 ms timer would wake the program a thousand times a
// second to no effect.
//
// A pace lets the owner sleep longer between ticks when it knows nothing will change: after
// every tick it says how long to wait for the next one. hurry() ends such a wait at once.
class TTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int FrameInterval = 16;

    // Milliseconds to the next tick, kept to exactly; 0 for the ordinary ticks.
    using Pace = std::function<int()>;

    explicit TTimer(QObject *parent = nullptr);
    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The period the ticks actually come at now.
    int tickInterval() const { return m_timer.interval(); }
    // Whether a pace has the timer waiting longer than its ordinary ticks.
    bool isSleeping() const { return m_sleeping; }

    void setPace(Pace pace);
    // Back to the ordinary ticks from now on, the first within one of them; cheap when the
    // timer is not sleeping.
    void hurry();

signals:
    void OnTimer();

private:
    void tick();
    void runOrdinary();

    QTimer m_timer;
    Pace m_pace;
    int m_interval = 1000;
    bool m_enabled = false;
    bool m_sleeping = false;
};

} // namespace plat
