#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QTime>

#include <functional>

namespace status {

// What the status line shows, gathered at one refresh.
struct StatusFigures
{
    QString time;       // already in the locale's long time format
    int memoryLoad = 0; // percent
    int totalLines = 0;
    int line = 1;       // from 1
    int column = 1;     // from 1
    bool operator==(const StatusFigures &) const = default;
};

// "Time:14:05:09 Memory load: 37 % Total strings: 12; String: 3; Column: 7     df"
QString StatusLineText(const StatusFigures &figures);

// The text of the figures last asked for, kept while they stay the same: between two clock
// seconds the timer asks for the same line some sixty times over.
class StatusLineCache
{
public:
    const QString &text(const StatusFigures &figures);

private:
    StatusFigures m_figures;
    QString m_text;
    bool m_valid = false;
};

// Physical memory as the kernel reports it, in bytes.
struct MemoryStatus
{
    quint64 totalBytes = 0;
    quint64 availableBytes = 0;
    // The share in use, a whole percentage from 0 to 100.
    int load() const;
};

// Reads MemTotal and MemAvailable (kB) from the text of /proc/meminfo. Kernels older than
// 3.14 have no MemAvailable; their free, buffer and cache figures stand in for it. A text
// without MemTotal gives an all-zero status.
MemoryStatus parseMemInfo(QByteArrayView text);
// The machine's status now; all zero where /proc/meminfo cannot be read.
MemoryStatus readMemoryStatus();

// "2,097,152 KB": the total in kilobytes, rounded, with the locale's group separator.
QString TotalMemoryText(quint64 totalBytes, const QLocale &locale);
// "37 %"
QString MemoryLoadText(int load);

// The clock and memory parts of the status line. The line is refreshed at every timer tick,
// but its clock only changes once a second, and reading the memory status costs far more
// than everything else of a refresh together; both are therefore taken again only when the
// clock's second changes, which is also the only time they could change what is shown.
class StatusSampler
{
public:
    using Clock = std::function<qint64()>;           // milliseconds since the epoch
    using MemorySource = std::function<MemoryStatus()>;

    StatusSampler(); // the system clock, /proc/meminfo and the user's locale
    StatusSampler(Clock clock, MemorySource memory, QLocale locale);

    // Brings the time text and the load up to date; cheap unless a new second has begun.
    void sample();
    const QString &timeText() const { return m_time; }
    // Milliseconds until the second after the one last sampled begins; 0 or less once it has.
    qint64 msToNextSecond() const { return (m_second + 1) * 1000 - m_clock(); }
    int memoryLoad() const { return m_load; }

private:
    Clock m_clock;
    MemorySource m_memory;
    QLocale m_locale;
    QString m_format;
    qint64 m_second = -1; // of the epoch, at the last sample
    QString m_time;
    int m_load = 0;
};

// The sampler RefreshStatusLine reads. Tests install one with a fixed clock and memory;
// nullptr restores the system's. Not owned.
StatusSampler &statusSampler();
void setStatusSampler(StatusSampler *sampler);

} // namespace status
