#pragma once

#include <QObject>

#include <functional>

namespace status {

// The user counts as at work for this long after their last input or change.
inline constexpr qint64 QuietAfterMs = 2000;

// How long the status timer may wait after a tick: 0 (its ordinary ticks, one a frame) while
// the user is at work, so the line follows the caret at once; otherwise only the clock can
// change the line, and the wait runs to the clock's next second (msToNextSecond), at least 1
// and at most 1000 ms whatever the clock did.
int statusTickWait(qint64 sinceActivityMs, qint64 msToNextSecond);

// Milliseconds on a clock that only runs forward, unlike the time of day.
using SteadyClock = std::function<qint64()>;

// The clock that activity watches made from now on read: the system's steady clock, or one
// a test drives by hand (an empty one restores the system's).
SteadyClock activityClock();
void setActivityClock(SteadyClock clock);

// Notes when the user last did something in any window of the program: a key, a mouse
// button, the mouse moving, the wheel, a window or control taking the focus; and whatever
// else the owner reports through note() (a change of the text or the selection). onActivity
// runs at each one, so it must be cheap.
class ActivityWatch : public QObject
{
    Q_OBJECT
public:
    explicit ActivityWatch(std::function<void()> onActivity, QObject *parent = nullptr,
                           SteadyClock clock = activityClock());

    void note();
    qint64 sinceActivity() const { return m_clock() - m_last; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_onActivity;
    SteadyClock m_clock;
    qint64 m_last;
};

} // namespace status
