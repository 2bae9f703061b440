// A long paragraph's pieces: laid out from the start as far as asked, laid out again from
// near an edit, and joined to the pieces kept from before it once a new line starts where
// one of theirs did.

#include "layout/ParagraphPieces.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace textlayout {

namespace {

// Lines ending this near a piece's cut may break otherwise with the text after the cut, so
// the next piece starts with them.
constexpr int CutMargin = 32;

} // namespace

void ParagraphPieces::setSource(PieceSource source)
{
    m_source = std::move(source);
    m_length = int(m_source.text.size());
}

void ParagraphPieces::edit(int position, int removed, int added, int length)
{
    // A report that does not fit the text the pieces were made of (the whole text reported
    // anew) leaves nothing to keep.
    if (position < 0 || removed < 0 || added < 0 || position + removed > m_length || m_length - removed + added != length) {
        m_pieces.clear();
        m_valid = 0;
        m_length = length;
        return;
    }
    m_length = length;
    // The piece holding the change is laid out again, and the one before it when the change
    // is in its first line: a word there may now fit the line above.
    auto at = std::upper_bound(m_pieces.begin(), m_pieces.end(), position,
                               [](int p, const Piece &piece) { return p < piece.start; });
    int first = std::max(0, int(at - m_pieces.begin()) - 1);
    if (first > 0 && first < int(m_pieces.size())) {
        const Piece &p = m_pieces[size_t(first)];
        const int firstLine = p.layout->lineCount() > 0 ? p.layout->lineAt(0).textLength() : 0;
        if (position - p.start <= firstLine)
            --first;
    }
    // Lines may depend on text further on than the line after them (a word's largest
    // letters): from at least a piece's length before the change, as without the short
    // pieces that joining kept ones leaves.
    while (first > 0 && position - m_pieces[size_t(first - 1)].start < PieceLength)
        --first;
    m_valid = std::min(m_valid, first);
    // Pieces after the change keep their lines, moved by the change's length; the ones it
    // touched go.
    const int changeEnd = position + removed;
    auto keep = std::remove_if(m_pieces.begin() + first, m_pieces.end(),
                               [changeEnd](const Piece &p) { return p.start < changeEnd; });
    m_pieces.erase(keep, m_pieces.end());
    for (auto it = m_pieces.begin() + first; it != m_pieces.end(); ++it)
        it->start += added - removed;
    // A piece laid out after a line of the paragraph cannot be its first line (which has
    // its own indent).
    if (first < int(m_pieces.size()) && m_pieces[size_t(first)].start == 0)
        m_pieces.erase(m_pieces.begin() + first);
}

void ParagraphPieces::splice(const ParagraphPieces *head, int keep, const ParagraphPieces *tail, int tailFrom,
                             int length)
{
    m_pieces.clear();
    m_valid = 0;
    m_length = 0;
    if (head && keep > 0 && keep <= head->m_length) {
        m_pieces = head->m_pieces;
        m_valid = head->m_valid;
        m_length = head->m_length;
        edit(keep, m_length - keep, 0, keep);
    }
    const int tailLength = tail ? tail->m_length - tailFrom : 0;
    const int shift = length - tailLength - tailFrom;
    if (tail && tailFrom >= 0 && tailLength >= 0 && length - tailLength >= m_length) {
        for (const Piece &p : tail->m_pieces) {
            if (p.start < tailFrom || p.start + shift <= 0)
                continue;
            m_pieces.push_back(p);
            m_pieces.back().start += shift;
        }
    }
    m_length = length;
}

bool ParagraphPieces::complete() const
{
    return m_valid == int(m_pieces.size()) && validEnd() >= m_length && m_valid > 0;
}

qreal ParagraphPieces::validBottom() const
{
    if (m_valid == 0)
        return m_source.top;
    const Piece &last = m_pieces[size_t(m_valid - 1)];
    return last.y + last.height;
}

bool ParagraphPieces::step()
{
    if (complete())
        return false;
    const int end = validEnd();
    if (end >= m_length && m_valid > 0) {
        // Kept pieces past the end of the text would never join.
        m_pieces.erase(m_pieces.begin() + m_valid, m_pieces.end());
        return false;
    }
    const auto place = [this](Piece &p) {
        if (m_valid > 0) {
            const Piece &before = m_pieces[size_t(m_valid - 1)];
            p.y = before.y + before.height;
            p.firstLine = before.firstLine + before.lines;
        } else {
            p.y = m_source.top;
            p.firstLine = 0;
        }
        ++m_valid;
    };
    // A piece kept from before an edit that starts where the new lines end has the lines
    // it had, and so has each kept one that starts where the one before it ends.
    const auto joins = [this] {
        return m_valid < int(m_pieces.size()) && m_pieces[size_t(m_valid)].start == validEnd()
               && m_pieces[size_t(m_valid)].wordsOnlyBefore == validWordsOnly();
    };
    if (joins()) {
        do
            place(m_pieces[size_t(m_valid)]);
        while (joins());
        return true;
    }
    Piece piece = makePiece(end, validWordsOnly());
    // Kept pieces the new one overlaps go.
    const auto from = m_pieces.begin() + m_valid;
    auto to = from;
    while (to != m_pieces.end() && to->start < piece.end())
        ++to;
    const auto at = m_pieces.erase(from, to);
    place(*m_pieces.insert(at, std::move(piece)));
    return true;
}

namespace {

// Steps the pieces while what is laid out falls short; true if it stepped.
template <typename Short>
bool stepWhile(ParagraphPieces &pieces, Short isShort)
{
    bool any = false;
    while (isShort() && pieces.step())
        any = true;
    return any;
}

} // namespace

bool ParagraphPieces::layoutTo(int position)
{
    return stepWhile(*this, [&] { return validEnd() <= position; });
}

bool ParagraphPieces::layoutToLine(int line)
{
    return stepWhile(*this, [&] { return m_valid == 0 || piece(m_valid - 1).firstLine + piece(m_valid - 1).lines <= line; });
}

bool ParagraphPieces::layoutToY(qreal y)
{
    return stepWhile(*this, [&] { return validBottom() <= y; });
}

void ParagraphPieces::layoutAll()
{
    while (step()) { }
}

ParagraphPieces::Piece ParagraphPieces::withPreedit(const Preedit &preedit, int *index) const
{
    *index = -1;
    for (int i = 0; i < m_valid; ++i) {
        const Piece &p = m_pieces[size_t(i)];
        const bool last = i + 1 == m_valid && complete();
        if (preedit.position >= p.start && (preedit.position < p.end() || (last && preedit.position == p.end()))) {
            *index = i;
            return makePiece(p.start, p.wordsOnlyBefore, &preedit, p.length);
        }
    }
    return {};
}

std::shared_ptr<QTextLayout> ParagraphPieces::pieceLayout(int start, int end, const Preedit *preedit) const
{
    const PieceSource &s = m_source;
    auto layout = std::make_shared<QTextLayout>(s.text.mid(start, end - start), s.font);
    layout->setCacheEnabled(true);
    layout->setTextOption(s.option);
    // With composed text in the layout, what follows it moves on by its length.
    const int at = preedit ? preedit->position - start : INT_MAX;
    const int composed = preedit ? int(preedit->text.size()) : 0;
    const auto inLayout = [&](int p) { return p < at ? p : p + composed; };
    QList<QTextLayout::FormatRange> formats;
    for (const QTextLayout::FormatRange &f : s.formats) {
        const int a = std::max(f.start, start) - start;
        const int b = std::min(f.start + f.length, end) - start;
        if (a < b)
            formats.append({inLayout(a), (b <= at ? b : b + composed) - inLayout(a), f.format});
    }
    if (preedit) {
        layout->setPreeditArea(at, preedit->text);
        for (const QTextLayout::FormatRange &f : preedit->formats)
            formats.append({f.start - start, f.length, f.format});
    }
    layout->setFormats(formats);
    return layout;
}

ParagraphPieces::Piece ParagraphPieces::makePiece(int start, bool wordsOnly, const Preedit *preedit,
                                                  int fixedLength) const
{
    const int total = int(m_source.text.size());
    // Lines that meet a kept piece's start join it there: without the stop, the new piece
    // would run over it, and an edit would lay out the rest of the paragraph again.
    std::vector<BreakRules::Join> joins;
    if (!preedit)
        for (size_t i = size_t(m_valid); i < m_pieces.size(); ++i)
            if (m_pieces[i].start > start)
                joins.push_back({m_pieces[i].start - start, m_pieces[i].wordsOnlyBefore});
    for (int chunk = PieceLength;; chunk *= 2) {
        const int end = preedit ? start + fixedLength : std::min(total, start + chunk);
        const bool last = preedit || end == total;
        auto layout = pieceLayout(start, end, preedit);
        BreakRules rules;
        rules.firstLine = start == 0;
        rules.cut = last ? -1 : end - start - CutMargin;
        rules.wordsOnly = wordsOnly;
        rules.probe = &m_source.probe;
        rules.offset = start;
        rules.joins = &joins;
        const BrokenLines lines = breakLines(*layout, m_source.shape, rules);
        // A line longer than the piece (a very wide window, a tiny font): a longer piece.
        if (lines.lines == 0 && !last)
            continue;
        Piece p;
        p.start = start;
        p.length = lines.length;
        p.lines = lines.lines;
        p.height = lines.next;
        p.bottom = lines.bottom;
        p.width = lines.width;
        p.wordsOnlyBefore = wordsOnly;
        p.wordsOnlyAfter = lines.wordsOnly;
        p.layout = std::move(layout);
        return p;
    }
}

int ParagraphPieces::estimateLines(int chars) const
{
    if (chars <= 0)
        return 0;
    const qreal room = std::max<qreal>(1, m_source.shape.available);
    return std::max(1, int(std::ceil(chars * m_source.charWidth / room)));
}

qreal ParagraphPieces::estimateHeight(int chars) const
{
    return estimateLines(chars) * m_source.lineSpacing;
}

void ParagraphPieces::rest(int *lines, qreal *height) const
{
    int pos = validEnd();
    *lines = 0;
    *height = 0;
    for (size_t i = size_t(m_valid); i < m_pieces.size(); ++i) {
        const Piece &p = m_pieces[i];
        if (p.start > pos) {
            *lines += estimateLines(p.start - pos);
            *height += estimateHeight(p.start - pos);
        }
        *lines += p.lines;
        *height += p.height;
        pos = std::max(pos, p.end());
    }
    if (pos < m_length) {
        *lines += estimateLines(m_length - pos);
        *height += estimateHeight(m_length - pos);
    }
}

int ParagraphPieces::lineCount() const
{
    int lines = 0;
    qreal height = 0;
    rest(&lines, &height);
    return std::max(1, (m_valid > 0 ? piece(m_valid - 1).firstLine + piece(m_valid - 1).lines : 0) + lines);
}

qreal ParagraphPieces::bottom() const
{
    if (complete()) {
        const Piece &last = m_pieces[size_t(m_valid - 1)];
        return last.y + last.bottom;
    }
    int lines = 0;
    qreal height = 0;
    rest(&lines, &height);
    return validBottom() + height;
}

qreal ParagraphPieces::width() const
{
    qreal widest = 0;
    for (const Piece &p : m_pieces)
        widest = std::max(widest, p.width);
    return widest;
}

LineRef ParagraphPieces::refOf(const Piece &piece, int line) const
{
    return {piece.layout->lineAt(line), piece.start, piece.y, piece.firstLine + line, piece.layout};
}

LineRef ParagraphPieces::lineAt(int number) const
{
    const auto begin = m_pieces.begin();
    const auto end = begin + m_valid;
    auto it = std::upper_bound(begin, end, number, [](int n, const Piece &p) { return n < p.firstLine; });
    if (it == begin)
        return {};
    --it;
    if (number - it->firstLine >= it->lines)
        return {};
    return refOf(*it, number - it->firstLine);
}

LineRef ParagraphPieces::lineFor(int position) const
{
    const auto begin = m_pieces.begin();
    const auto end = begin + m_valid;
    // A position where a piece ends is the next one's start, but for the paragraph's end.
    auto it = std::upper_bound(begin, end, position, [](int p, const Piece &piece) { return p < piece.start; });
    if (it == begin)
        return {};
    --it;
    const bool paragraphEnd = it + 1 == end && complete();
    if (position > it->end() || (position == it->end() && !paragraphEnd))
        return {};
    const int inPiece = position - it->start;
    int i = 0;
    while (i + 1 < it->lines && it->layout->lineAt(i + 1).textStart() <= inPiece)
        ++i;
    return refOf(*it, i);
}

LineRef ParagraphPieces::lineAtY(qreal y) const
{
    const auto begin = m_pieces.begin();
    const auto end = begin + m_valid;
    if (begin == end)
        return {};
    auto it = std::upper_bound(begin, end, y, [](qreal v, const Piece &p) { return v < p.y; });
    if (it != begin)
        --it;
    return refOf(*it, lineIndexAtY(*it->layout, it->lines, y - it->y));
}

} // namespace textlayout
