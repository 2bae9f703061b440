#include "document/TextDevice.h"

#include <algorithm>

namespace doc {

TextDevice::TextDevice(PageTarget &target, int pageWidth, int pageHeight)
    : m_target(target), m_width(pageWidth), m_height(pageHeight)
{
}

void TextDevice::write(QStringView text)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\t' && c != u'\f' && c != u'\r' && c != u'\n')
            continue;
        printRun(text.sliced(start, i - start));
        start = i + 1;
        switch (c.unicode()) {
        case u'\t': {
            const int tab = std::max(1, TabChars * m_target.averageCharWidth());
            m_x = ((m_x + 1) / tab + 1) * tab;
            if (m_x > m_width)
                newLine();
            break;
        }
        case u'\f':
            newPage();
            break;
        case u'\n':
            newLine();
            break;
        default: // a carriage return only ends the run before it
            break;
        }
    }
    printRun(text.sliced(start));
}

void TextDevice::writeLine(QStringView text)
{
    write(text);
    newLine();
}

void TextDevice::printRun(QStringView run)
{
    while (!run.isEmpty()) {
        int width = 0;
        qsizetype n = fittingLength(run, width);
        if (n == 0) {
            if (m_x > 0) {
                newLine();
                continue;
            }
            // Wider than the whole page: printed alone, cut at the edge, so the job goes on.
            n = run.size() > 1 && run[0].isHighSurrogate() && run[1].isLowSurrogate() ? 2 : 1;
            width = m_target.textWidth(run.first(n).toString());
        }
        if (m_pagePending) {
            m_target.newPage();
            ++m_pages;
            m_pagePending = false;
        }
        m_target.drawText(m_x, m_y, run.first(n).toString());
        m_x += width;
        m_lineHeight = m_target.textHeight() + LineGap;
        run = run.sliced(n);
        if (!run.isEmpty())
            newLine();
    }
}

// The longest start of the run that fits between x and the printable width, never ending
// inside a surrogate pair; its width in `width`. The same as shortening the run one
// character at a time until it fits, in a logarithmic number of measurements, so that
// a line of 100,000 characters costs no more than its printed lines.
qsizetype TextDevice::fittingLength(QStringView run, int &width) const
{
    width = 0;
    const int room = m_width - m_x;
    if (room < 0)
        return 0;
    auto measure = [&](qsizetype n) { return m_target.textWidth(run.first(n).toString()); };

    qsizetype fits = 0;       // a length known to fit
    qsizetype tooLong = -1;   // a length known not to fit; -1 while none is known
    qsizetype probe = std::clamp<qsizetype>(room / std::max(1, m_target.averageCharWidth()),
                                            1, run.size());
    while (tooLong < 0) {
        const int w = measure(probe);
        if (w <= room) {
            fits = probe;
            width = w;
            if (probe == run.size())
                return probe;
            probe = std::min(run.size(), probe * 2);
        } else {
            tooLong = probe;
        }
    }
    while (tooLong - fits > 1) {
        const qsizetype mid = fits + (tooLong - fits) / 2;
        const int w = measure(mid);
        if (w <= room) {
            fits = mid;
            width = w;
        } else {
            tooLong = mid;
        }
    }
    if (fits > 0 && run[fits - 1].isHighSurrogate() && run[fits].isLowSurrogate()) {
        --fits;
        width = fits > 0 ? measure(fits) : 0;
    }
    return fits;
}

void TextDevice::newLine()
{
    m_x = 0;
    m_y += m_lineHeight > 0 ? m_lineHeight : m_target.charHeight();
    if (m_y > m_height - 2 * m_lineHeight)
        newPage();
    m_lineHeight = 0;
}

// The page is begun when something is printed on it, so a document that ends at the foot
// of a page leaves no blank sheet behind; pages that stay blank between others are kept.
void TextDevice::newPage()
{
    if (m_pagePending) {
        m_target.newPage();
        ++m_pages;
    }
    m_pagePending = true;
    m_x = 0;
    m_y = 0;
    m_lineHeight = 0;
}

} // namespace doc
