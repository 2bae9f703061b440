#pragma once

#include <QObject>
#include <QTimer>

namespace plat {

// A repeating timer with a design interval in milliseconds. Intervals shorter than one
// display frame run at one frame, on a coarse timer: nothing a timer shows can appear
// sooner than the next frame, and a 1 ms timer would wake the program a thousand times a
// second to no effect.
class TTimer : public QObject
{
    Q_OBJECT
public:
    static constexpr int FrameInterval = 16;

    explicit TTimer(QObject *parent = nullptr);
    int Interval() const { return m_interval; }
    void setInterval(int milliseconds);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // The period the ticks actually come at.
    int tickInterval() const { return m_timer.interval(); }

signals:
    void OnTimer();

private:
    QTimer m_timer;
    int m_interval = 1000;
    bool m_enabled = false;
};

} // namespace plat
