/*
 * Converts between Qt's text, where a paragraph break is one character, and the editor's, where it
 * is two. A position thus differs by its paragraph's number, which toEditor adds and toQt has to
 * search for. The string functions translate the break characters themselves.
 */
#include "platform/RichEditText.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace plat::text {

int editorLength(const QTextDocument *doc)
{
    // Qt also counts the last paragraph's end, which is left out; each break between paragraphs
    // counts once more. Paragraphs ab and cd give 6 - 1 + 2 - 1 = 6.
    return doc->characterCount() - 1 + doc->blockCount() - 1;
}

int editorLength(const QString &qtText)
{
    qsizetype breaks = 0;
    for (const QChar c : qtText)
        breaks += isParagraphEnd(c) ? 1 : 0;
    return int(qtText.size() + breaks);
}

int toEditor(const QTextDocument *doc, int qtPosition)
{
    const int q = std::clamp(qtPosition, 0, doc->characterCount() - 1);
    return q + doc->findBlock(q).blockNumber();
}

int toQt(const QTextDocument *doc, int editorPosition)
{
    const int s = std::clamp(editorPosition, 0, editorLength(doc));
    const int lastQ = doc->characterCount() - 1;
    // The block b holding s has its Qt position s - b, so b lies between the block of s
    // and the block of s - (that block's number) - 1; search between them.
    // Each bound gives a tighter other: b >= lo means b <= the block of s - lo.
    int hi = doc->findBlock(std::min(s, lastQ)).blockNumber();
    int lo = doc->findBlock(std::clamp(s - hi - 1, 0, lastQ)).blockNumber();
    // Only narrows the range; the binary search below finishes from whatever bounds are left.
    for (int round = 0; round < 3 && hi - lo > 4; ++round) {
        hi = std::min(hi, doc->findBlock(std::min(s - lo, lastQ)).blockNumber());
        lo = std::max(lo, doc->findBlock(std::clamp(s - hi - 1, 0, lastQ)).blockNumber());
    }
    while (lo < hi) {
        // Rounds up so that lo = mid advances: with lo 3 and hi 4, a mid of 3 would repeat
        // forever.
        const int mid = lo + (hi - lo + 1) / 2;
        if (doc->findBlockByNumber(mid).position() + mid <= s)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    // Between CR and LF the difference is one past the paragraph's end: for ab and cd, 3 - 0 is
    // cut to 2.
    return std::min(s - lo, block.position() + block.length() - 1);
}

QString toEditorText(const QString &qtText, QStringView tableBreak)
{
    QString out;
    out.reserve(qtText.size() + qtText.size() / 32);
    for (const QChar c : qtText) {
        // Tested first, as isParagraphEnd holds for it too; only the table characters then get
        // tableBreak.
        if (c == QChar::ParagraphSeparator)
            out += QLatin1String("\r\n");
        else if (isParagraphEnd(c))
            out += tableBreak;
        else if (c == QChar::LineSeparator)
            out += QChar(u'\v');
        else
            out += c;
    }
    return out;
}

QString fromEditorText(const QString &plain)
{
    QString out;
    out.reserve(plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (c == u'\r') {
            // Skips the LF of a pair, which would otherwise start a second paragraph.
            if (i + 1 < plain.size() && plain.at(i + 1) == u'\n')
                ++i;
            out += QChar::ParagraphSeparator;
        } else if (c == u'\n') {
            out += QChar::ParagraphSeparator;
        } else if (c == u'\v') {
            out += QChar::LineSeparator;
        } else {
            out += c;
        }
    }
    return out;
}

QString toClipboardText(const QString &qtText)
{
    QString out = qtText;
    for (QChar &c : out) {
        if (isParagraphEnd(c) || c == QChar::LineSeparator)
            c = u'\n';
    }
    return out;
}

} // namespace plat::text
