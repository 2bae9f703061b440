/*
 * Formats the status line's text and supplies the time and memory figures shown in it.
 * StatusSampler reads its clock and, when the second has changed, formats the time and asks its
 * memory source for a new load; by default that source parses /proc/meminfo. StatusLineCache sits
 * on the other side: it takes a complete set of figures and formats them again only when they
 * differ from the last set.
 */
#include "status/StatusLine.h"

#include "platform/Convert.h"

#include <QDateTime>
#include <QFile>

#include <cmath>

namespace status {

QString StatusLineText(const StatusFigures &f)
{
    return QLatin1String("Time:") + f.time + QLatin1String(" Memory load: ")
        + MemoryLoadText(f.memoryLoad) + QLatin1String(" Total strings: ")
        + QString::number(f.totalLines) + QLatin1String("; String: ") + QString::number(f.line)
        + QLatin1String("; Column: ") + QString::number(f.column) + QLatin1String("     df");
}

const QString &StatusLineCache::text(const StatusFigures &figures)
{
    // The flag matters on the first call: default figures equal the initial m_figures, and without
    // it the empty m_text would be returned.
    if (!m_valid || !(figures == m_figures)) {
        m_figures = figures;
        m_text = StatusLineText(figures);
        m_valid = true;
    }
    return m_text;
}

int MemoryStatus::load() const
{
    if (totalBytes == 0)
        return 0;
    // An available figure above the total counts as nothing used, since the unsigned subtraction
    // would wrap.
    const quint64 used = availableBytes >= totalBytes ? 0 : totalBytes - availableBytes;
    // Wide enough that the product cannot overflow whatever the figures.
    using Wide = unsigned __int128;
    // Adding half the total rounds to the nearest percent: with 3 of 8 bytes used, (300 + 4) / 8
    // gives 38 for 37.5.
    return int((Wide(used) * 100 + totalBytes / 2) / totalBytes);
}

namespace {

// The value of "Key:   1234 kB" in meminfo text, in kB; -1 when absent or malformed.
qint64 memInfoField(QByteArrayView text, QByteArrayView key)
{
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(at, end - at);
        at = end + 1;
        // The key must open the line, so "SwapCached:" is not taken for "Cached", and the colon
        // must follow it, so a longer name does not match.
        if (!line.startsWith(key) || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        QByteArrayView value = line.sliced(key.size() + 1).trimmed();
        if (value.endsWith("kB"))
            value = value.chopped(2).trimmed();
        bool ok = false;
        const qint64 kb = value.toLongLong(&ok);
        // Figures too large to be bytes of any machine count as malformed.
        return ok && kb >= 0 && kb < (qint64(1) << 54) ? kb : -1;
    }
    return -1;
}

} // namespace

MemoryStatus parseMemInfo(QByteArrayView text)
{
    const qint64 total = memInfoField(text, "MemTotal");
    if (total < 0)
        return {};
    qint64 available = memInfoField(text, "MemAvailable");
    if (available < 0) {
        available = 0;
        // An absent field comes back as -1, which must count as 0 and not be added to the sum.
        for (const char *key : {"MemFree", "Buffers", "Cached"})
            available += std::max<qint64>(0, memInfoField(text, key));
    }
    return {quint64(total) * 1024, quint64(available) * 1024};
}

MemoryStatus readMemoryStatus()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A proc file has no size to read up to: read until it ends.
    return parseMemInfo(file.readAll());
}

QString TotalMemoryText(quint64 totalBytes, const QLocale &locale)
{
    // Rounded to the nearest kilobyte: 1536 bytes is 1.5 and shows as 2.
    const auto kb = qulonglong(std::llround(double(totalBytes) / 1024.0));
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(kb) + QLatin1String(" KB");
}

QString MemoryLoadText(int load)
{
    return QString::number(load) + QLatin1String(" %");
}

StatusSampler::StatusSampler()
    : StatusSampler([] { return QDateTime::currentMSecsSinceEpoch(); }, readMemoryStatus,
                    QLocale::system())
{
}

// m_format has to read m_locale, as the parameter has been moved from; this works because m_locale
// is declared before it.
StatusSampler::StatusSampler(Clock clock, MemorySource memory, QLocale locale)
    : m_clock(std::move(clock)), m_memory(std::move(memory)), m_locale(std::move(locale)),
      m_format(plat::LongTimeFormat(m_locale))
{
}

void StatusSampler::sample()
{
    const qint64 ms = m_clock();
    // Zone offsets are whole seconds, so local seconds begin with the epoch's.
    const qint64 second = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    // Compared for equality, so a clock set back to an earlier second is sampled as well.
    if (second == m_second)
        return;
    m_second = second;
    m_time = m_locale.toString(QDateTime::fromMSecsSinceEpoch(ms).time(), m_format);
    m_load = m_memory().load();
}

namespace {
StatusSampler *installed = nullptr;
}

StatusSampler &statusSampler()
{
    if (installed)
        return *installed;
    // Built on the first call that finds none installed, then kept, so removing a test's sampler
    // brings back the same object with its last sample.
    static StatusSampler system;
    return system;
}

// The sampler must stay alive until another one or nullptr replaces it here.
void setStatusSampler(StatusSampler *sampler)
{
    installed = sampler;
}

} // namespace status
