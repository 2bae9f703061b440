// Advance tables and the probe of long words.

#include "layout/Advances.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace textlayout {

namespace {

// Where Qt's word wrap may break besides spaces (a rough set: the probe only decides whether
// the first word of a line is longer than the line).
bool breaksAfter(QChar c)
{
    return c.isSpace() || c == u'-' || c.unicode() >= 0x2E80;
}

// Whether Qt may break a line inside text[from, to): the test above is rough, and a word it
// takes for longer than the line may hold a break by the Unicode rules (after a slash, around
// brackets and punctuation). One character more is read for the rules' context.
bool breakWithin(const QString &text, qsizetype from, qsizetype to)
{
    const qsizetype length = std::min(text.size(), to + 1) - from;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.constData() + from, length);
    const qsizetype next = finder.toNextBoundary();
    return next > 0 && next < to - from;
}

} // namespace

Advances::Advances(const QFont &font) : m_metrics(font)
{
    m_ascii.fill(-1);
}

qreal Advances::of(QChar c) const
{
    const ushort u = c.unicode();
    if (u >= m_ascii.size())
        return m_metrics.horizontalAdvance(c);
    if (m_ascii[u] < 0)
        m_ascii[u] = m_metrics.horizontalAdvance(c);
    return m_ascii[u];
}

int AdvanceTables::indexOf(const QFont &font)
{
    const auto it = m_index.constFind(font);
    if (it != m_index.constEnd())
        return *it;
    m_tables.push_back(std::make_unique<Advances>(font));
    m_index.insert(font, size() - 1);
    return size() - 1;
}

bool WordProbe::longWordAt(int start, qreal width) const
{
    if (runs.empty() || !tables)
        return false;
    size_t run = 0;
    const auto advance = [&](qsizetype i) {
        while (run + 1 < runs.size() && runs[run + 1].start <= i)
            ++run;
        return tables->at(runs[run].table).of(text.at(i));
    };
    qreal sum = 0;
    qsizetype i = start;
    // Spaces at the start of a line stay on it, before the word.
    for (; i < text.size() && text.at(i) == u' '; ++i)
        sum += advance(i);
    const qsizetype word = i;
    for (; i < text.size(); ++i) {
        if (breaksAfter(text.at(i)))
            return false;
        sum += advance(i);
        if (sum > width)
            return !breakWithin(text, word, i + 1);
    }
    return false;
}

} // namespace textlayout
