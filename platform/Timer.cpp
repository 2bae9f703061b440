#include "platform/Timer.h"

#include <algorithm>

namespace plat {

TTimer::TTimer(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::CoarseTimer);
    m_timer.setInterval(m_interval);
    connect(&m_timer, &QTimer::timeout, this, &TTimer::OnTimer);
}

void TTimer::setInterval(int milliseconds)
{
    m_interval = std::max(0, milliseconds);
    m_timer.setInterval(std::max(m_interval, FrameInterval));
}

void TTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

} // namespace plat
