// What the document layout answers about its paragraphs: their lines, their rectangles and
// the position at a point.

#include "layout/DocumentLayout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace textlayout {

int DocumentLayout::lineCount(const QTextBlock &block) const
{
    if (const ParagraphPieces *pieces = piecesOf(block))
        return pieces->lineCount();
    ensureLaidOut(block);
    return block.layout()->lineCount();
}

DocumentLayout::LineRef DocumentLayout::ownLineAt(const QTextLayout &layout, int number)
{
    if (number < 0 || number >= layout.lineCount())
        return {};
    return {layout.lineAt(number), 0, 0, number};
}

DocumentLayout::LineRef DocumentLayout::ownLineFor(const QTextLayout &layout, int position)
{
    if (layout.lineCount() == 0)
        return {};
    QTextLine line = layout.lineForTextPosition(position);
    if (!line.isValid())
        line = layout.lineAt(layout.lineCount() - 1);
    return {line, 0, 0, line.lineNumber()};
}

DocumentLayout::LineRef DocumentLayout::lineAt(const QTextBlock &block, int number) const
{
    if (ParagraphPieces *pieces = piecesOf(block)) {
        if (pieces->layoutToLine(number))
            syncPieces(block, *pieces);
        return pieces->lineAt(number);
    }
    ensureLaidOut(block);
    return ownLineAt(*block.layout(), number);
}

DocumentLayout::LineRef DocumentLayout::lineFor(const QTextBlock &block, int position) const
{
    if (ParagraphPieces *pieces = piecesOf(block)) {
        if (pieces->layoutTo(position))
            syncPieces(block, *pieces);
        return pieces->lineFor(position);
    }
    ensureLaidOut(block);
    return ownLineFor(*block.layout(), position);
}

DocumentLayout::LineRef DocumentLayout::composedLine(const QTextBlock &block, int offset) const
{
    ParagraphPieces *pieces = piecesOf(block);
    const QTextLayout *own = block.layout();
    if (!pieces || own->preeditAreaText().isEmpty())
        return {};
    const ParagraphPieces::Preedit preedit{own->preeditAreaPosition(), own->preeditAreaText(), own->formats()};
    if (pieces->layoutTo(preedit.position))
        syncPieces(block, *pieces);
    int index = -1;
    const ParagraphPieces::Piece piece = pieces->withPreedit(preedit, &index);
    if (index < 0)
        return {};
    const QTextLine line = piece.layout->lineForTextPosition(preedit.position - piece.start + offset);
    return {line, piece.start, pieces->piece(index).y, 0, piece.layout};
}

bool DocumentLayout::inPieces(const QTextBlock &block) const
{
    return piecesOf(block) != nullptr;
}

QRectF DocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.document() != document())
        return QRectF();
    if (m_anyTables && inStep()) {
        const int n = block.blockNumber();
        if (inBand(n))
            return bandBlockRect(block, n);
    }
    // Qt's control asks for this after every step of the caret: a paragraph in pieces is
    // not laid out further for it.
    const bool pieces = inStep() && wantsPieces(block);
    if (!pieces)
        ensureLaidOut(block);
    const QRectF bounds = pieces ? QRectF(0, 0, m_geometry.width - 2 * m_geometry.margin, 0) : block.layout()->boundingRect();
    const int n = std::min(block.blockNumber(), m_heights.size());
    const qreal top = m_geometry.margin + m_heights.top(n);
    const qreal height = inStep() ? m_heights.height(n) : bounds.bottom() + block.blockFormat().bottomMargin();
    return QRectF(m_geometry.margin, top, std::max<qreal>(0, bounds.right()), height);
}

int DocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    const QTextDocument *doc = document();
    if (m_heights.size() == 0 || !inStep())
        return -1;
    const qreal y = point.y() - m_geometry.margin;
    // The row where one paragraph ends and the next begins belongs to the upper one, as in
    // the stock layout.
    const auto paragraphAt = [this](qreal y) {
        const int n = m_heights.at(y);
        return n > 0 && y <= m_heights.top(n) ? n - 1 : n;
    };
    int n = paragraphAt(y);
    QTextBlock block = doc->findBlockByNumber(n);
    // Laying a paragraph out changes its height: look again until the one at y is laid out.
    while (prepare(block)) {
        n = paragraphAt(y);
        block = doc->findBlockByNumber(n);
    }
    if (inBand(n)) {
        const int head = bandHead(n);
        return bandHitTest(head, point - QPointF(m_geometry.margin, m_geometry.margin + m_heights.top(head)), accuracy);
    }
    const QPointF at = point - QPointF(m_geometry.margin, m_geometry.margin + m_heights.top(n));
    // The paragraph's first line, its last one's bottom and the line at y; a paragraph in
    // pieces is laid out as far as y first.
    LineRef line;
    qreal firstTop = 0;
    qreal lastBottom = 0;
    if (ParagraphPieces *pieces = piecesOf(block)) {
        if (pieces->layoutToY(at.y()))
            syncPieces(block, *pieces);
        if (pieces->laidOut() == 0)
            return block.position();
        line = pieces->lineAtY(at.y());
        firstTop = pieces->piece(0).y;
        const ParagraphPieces::Piece &last = pieces->piece(pieces->laidOut() - 1);
        lastBottom = pieces->complete() ? last.y + last.bottom : std::numeric_limits<qreal>::max();
    } else {
        const QTextLayout *layout = block.layout();
        if (layout->lineCount() == 0)
            return block.position();
        firstTop = layout->lineAt(0).y();
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        lastBottom = last.y() + last.height();
        const int i = lineIndexAtY(*layout, layout->lineCount(), at.y());
        line = {layout->lineAt(i), 0, 0, i};
    }
    const bool above = at.y() < firstTop;
    const bool below = at.y() >= m_heights.height(n);
    if (accuracy == Qt::ExactHit && (above || below || y < 0))
        return -1;
    if (y < 0)
        return 0;
    // Past its last line (on the border to the next paragraph, or in its space below), the
    // end of the paragraph, as in the stock layout.
    if (below || at.y() >= lastBottom)
        return block.position() + block.length() - 1;
    const QTextLine &l = line.line;
    if (accuracy == Qt::ExactHit && (at.x() < l.x() || at.x() > l.x() + l.naturalTextWidth()))
        return -1;
    return block.position() + line.offset + l.xToCursor(at.x());
}

} // namespace textlayout
