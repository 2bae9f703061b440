#include "insertion/SymbolTable.h"

#include "rtf/CodePage.h"
#include "rtf/Units.h"

#include <QChar>

namespace insertion {

namespace {

struct CodeRange
{
    unsigned char first, last;
};

// Left out of the upper half: the en dash, the no-break space, the soft hyphen, the
// letters Russian uses (Ё ё) and those it shares with Latin look-alikes or numbering.
constexpr CodeRange ranges[] = {
    {0x80, 0x95}, {0x97, 0x9F}, {0xA1, 0xA2}, {0xA4, 0xA7}, {0xA9, 0xAC},
    {0xAE, 0xB1}, {0xB4, 0xB7}, {0xBA, 0xBB}, {0xBF, 0xBF},
};

} // namespace

QList<unsigned char> symbolCodes()
{
    QList<unsigned char> codes;
    for (const CodeRange &r : ranges) {
        for (int c = r.first; c <= r.last; ++c)
            codes.append(static_cast<unsigned char>(c));
    }
    return codes;
}

QStringList symbolEntries()
{
    const rtf::CodePage *page = rtf::CodePage::get(rtf::codePageOfCharset(rtf::CyrillicCharset));
    QStringList entries;
    for (const unsigned char code : symbolCodes()) {
        const QChar c(page->toUnicode(code));
        // The converter answers an unassigned byte with a replacement or a C1 control.
        const bool assigned = c != QChar::ReplacementCharacter && c.category() != QChar::Other_Control;
        entries.append(assigned ? QString(c) : QString());
    }
    return entries;
}

} // namespace insertion
