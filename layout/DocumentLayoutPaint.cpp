// Painting: the visible paragraphs with the selection and the caret, and the bullets, also
// of paragraphs whose text starts too near the left edge for a bullet before it.

#include "layout/DocumentLayout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

#include <climits>
#include <cmath>

namespace textlayout {

void DocumentLayout::drawBullet(QPainter *painter, const QTextBlock &block, const QTextLine &line,
                                const QPointF &offset, const PaintContext &context,
                                const QTextCharFormat *selected) const
{
    if (!line.isValid())
        return;
    const QTextCharFormat format = block.charFormat();
    {
        // Where the stock layout puts its disc: a space before the text, a third of a line
        // wide and high, all in whole pixels (integer metrics) from the text's start.
        QFont font = format.font();
        if (paintDevice())
            font = QFont(font, paintDevice());
        const QFontMetrics metrics(font);
        const qreal size = metrics.lineSpacing() / 3; // whole pixels, but half of it may not be
        const QRectF textRect = line.naturalTextRect();
        QPointF start = offset.toPoint() + textRect.topLeft().toPoint();
        const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
        qreal dx = metrics.horizontalAdvance(u' ');
        if (rightToLeft)
            start.rx() += textRect.width();
        else
            dx = -dx - size;
        const QRectF disc(start + QPointF(dx, metrics.height() / 2 - size / 2), QSizeF(size, size));
        if (disc.left() >= 0) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            // A selection from before the paragraph shows behind the disc; the disc keeps
            // the text colour of the palette.
            if (selected)
                painter->fillRect(disc, selected->background());
            painter->setPen(Qt::NoPen);
            painter->setBrush(context.palette.brush(QPalette::Text));
            painter->drawEllipse(disc);
            painter->restore();
            return;
        }
    }
    // The stock disc would leave the editing area: the control's own, in the room that is left.
    const QFont font = format.font().resolve(document()->defaultFont());
    const QFontMetricsF metrics(font, paintDevice());
    const qreal textX = offset.x() + line.naturalTextRect().left();
    qreal size = std::floor(metrics.lineSpacing() / 3);
    const qreal left = std::max<qreal>(0, textX - metrics.horizontalAdvance(u' ') - size);
    size = std::max<qreal>(3, std::min(size, textX - 1 - left));
    const QBrush brush = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground()
                                                                           : context.palette.brush(QPalette::Text);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    const qreal top = offset.y() + line.y() + (metrics.height() - size) / 2;
    painter->drawEllipse(QRectF(left, top, size, size));
    painter->restore();
}

void DocumentLayout::drawBackdrop(QPainter *painter, const QTextBlock &block, const QPointF &offset,
                                  const QTextLine &firstLine, const QPointF &lineOrigin,
                                  const PaintContext &context, const QSizeF &box) const
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BackgroundBrush))
        painter->fillRect(QRectF(offset, box), format.background());
    if (!block.textList())
        return;
    const QTextCharFormat *selected = nullptr; // a selection from before the paragraph into it
    for (const Selection &range : context.selections)
        if (range.cursor.selectionStart() < block.position() && range.cursor.selectionEnd() > block.position())
            selected = &range.format;
    drawBullet(painter, block, firstLine, lineOrigin, context, selected);
}

void DocumentLayout::draw(QPainter *painter, const PaintContext &context)
{
    QTextDocument *doc = document();
    if (!inStep())
        return; // a change is under way; its report brings a repaint
    const qreal margin = m_geometry.margin;
    const QRectF clip = context.clip.isValid() ? context.clip
                                               : QRectF(0, 0, std::numeric_limits<qreal>::max() / 4,
                                                        std::numeric_limits<qreal>::max() / 4);
    // What a paragraph draws stays within the text area, as in the stock layout: the
    // highlighted space at the end of a wrapped line would show in the margin.
    const QSizeF size = documentSize();
    const QRectF textArea(margin, margin, std::max<qreal>(0, size.width() - 2 * margin),
                          std::max<qreal>(0, size.height() - 2 * margin));
    int n = m_heights.at(clip.top() - margin);
    QTextBlock block = doc->findBlockByNumber(n);
    // Laying out the first visible paragraph may shrink it above the clip.
    while (prepare(block)) {
        n = m_heights.at(clip.top() - margin);
        block = doc->findBlockByNumber(n);
    }
    if (inBand(n)) {
        n = bandHead(n);
        block = doc->findBlockByNumber(n);
    }
    const int firstDrawn = n;
    for (; block.isValid(); block = block.next(), ++n) {
        prepare(block);
        const QPointF offset(margin, margin + m_heights.top(n));
        if (offset.y() > clip.bottom())
            break;
        if (inBand(n)) {
            // A table's rows, which may be wider than the text.
            const int head = bandHead(n);
            drawBand(painter, head, QPointF(margin, margin + m_heights.top(head)), context, clip);
            n = head + int(m_paragraphs[size_t(head)].band->blocks.size()) - 1;
            block = doc->findBlockByNumber(n);
            continue;
        }
        if (ParagraphPieces *pieces = piecesOf(block)) {
            drawPieces(painter, block, *pieces, offset, context, clip & textArea);
            continue;
        }
        drawParagraph(painter, block, offset, context, clip & textArea,
                      QSizeF(m_geometry.width - 2 * margin, m_heights.height(n)), {});
    }
    if (m_decorations)
        m_decorations->painted(firstDrawn, n - 1);
    reportSize();
}

void DocumentLayout::drawParagraph(QPainter *painter, const QTextBlock &block, const QPointF &offset,
                                   const PaintContext &context, const QRectF &clip, const QSizeF &box,
                                   const QList<QTextLayout::FormatRange> &extra) const
{
    QTextLayout *layout = block.layout();
    // Its place in the document, as the stock layout keeps it; drawing adds it to the
    // origin given.
    layout->setPosition(offset);
    const int position = block.position();
    const int length = block.length();

    QList<QTextLayout::FormatRange> selections = extra;
    for (const Selection &range : context.selections) {
        // Cells selected as cells are drawn by their table.
        if (range.cursor.hasComplexSelection())
            continue;
        const int start = range.cursor.selectionStart() - position;
        const int end = range.cursor.selectionEnd() - position;
        if (start < length && end > 0 && end > start) {
            selections.append(QTextLayout::FormatRange{start, end - start, range.format});
        } else if (!range.cursor.hasSelection() && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - position);
            QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
            if (whole.start + whole.length == length - 1)
                ++whole.length;
            selections.append(whole);
        }
    }
    drawBackdrop(painter, block, offset, layout->lineCount() > 0 ? layout->lineAt(0) : QTextLine(), offset, context,
                 box);
    painter->setPen(context.palette.color(QPalette::Text));
    layout->draw(painter, QPointF(), selections, clip);
    drawDecorations(painter, block, *layout, clip, 0, length);
    int cursor = context.cursorPosition;
    if (cursor < -1 && !layout->preeditAreaText().isEmpty())
        cursor = layout->preeditAreaPosition() - (cursor + 2) + position;
    if (cursor >= position && cursor < position + length)
        layout->drawCursor(painter, QPointF(), cursor - position, m_cursorWidth);
}

void DocumentLayout::drawPieces(QPainter *painter, const QTextBlock &block, ParagraphPieces &pieces,
                                const QPointF &offset, const PaintContext &context, const QRectF &clip) const
{
    if (pieces.layoutToY(clip.bottom() - offset.y()))
        syncPieces(block, pieces);
    const int position = block.position();
    if (pieces.laidOut() > 0) {
        const ParagraphPieces::Piece &first = pieces.piece(0);
        drawBackdrop(painter, block, offset, first.layout->lineAt(0), offset + QPointF(0, first.y), context,
                     QSizeF(m_geometry.width - 2 * m_geometry.margin, m_heights.height(block.blockNumber())));
    }
    // Text an input method is composing shows in the piece that holds its place, laid out
    // again with it; the pieces after it move by what that changes.
    const QTextLayout *own = block.layout();
    ParagraphPieces::Preedit preedit;
    int composedIn = -1;
    ParagraphPieces::Piece composed;
    if (!own->preeditAreaText().isEmpty()) {
        preedit = {own->preeditAreaPosition(), own->preeditAreaText(), own->formats()};
        composed = pieces.withPreedit(preedit, &composedIn);
    }
    qreal moved = 0;
    painter->setPen(context.palette.color(QPalette::Text));
    for (int i = 0; i < pieces.laidOut(); ++i) {
        const ParagraphPieces::Piece &piece = i == composedIn ? composed : pieces.piece(i);
        const QPointF origin = offset + QPointF(0, pieces.piece(i).y + moved);
        if (i == composedIn)
            moved = composed.height - pieces.piece(i).height;
        if (origin.y() > clip.bottom())
            break;
        if (origin.y() + std::max(piece.bottom, piece.height) < clip.top())
            continue;
        const int start = position + piece.start;
        // Positions in the piece's layout: past composed text, moved on by its length.
        const int composedAt = i == composedIn ? preedit.position - piece.start : INT_MAX;
        const int composedLength = i == composedIn ? int(preedit.text.size()) : 0;
        const auto inLayout = [&](int p) { return p > composedAt ? p + composedLength : p; };
        const int length = piece.length + composedLength;
        // Where one piece ends the next one's first line begins, but at the paragraph's end.
        const bool last = i + 1 == pieces.laidOut() && pieces.complete();
        QList<QTextLayout::FormatRange> selections;
        for (const Selection &range : context.selections) {
            // A selection through a seam is drawn as the stock layout draws one through a
            // line. It starts before the piece's layout where it starts before the piece:
            // Qt draws a line a selection starts in by its parts, a pixel wider at its end
            // (in right-to-left text the parts are what the stock layout's draw comes to).
            // And the line left out of sight after the piece's own stays out of it: its far
            // place moves the selection's edge on the next piece's first line.
            const bool rightToLeft = piece.layout->textOption().textDirection() == Qt::RightToLeft;
            const int from = range.cursor.selectionStart() < start && !rightToLeft
                                 ? -1
                                 : inLayout(std::max(0, range.cursor.selectionStart() - start));
            const int to = std::min(inLayout(range.cursor.selectionEnd() - start), last ? INT_MAX : length);
            if (from < length + 1 && to > from)
                selections.append(QTextLayout::FormatRange{from, to - from, range.format});
        }
        piece.layout->setPosition(origin);
        piece.layout->draw(painter, QPointF(), selections, clip);
        drawDecorations(painter, block, *piece.layout, clip, piece.start, piece.length, composedAt, composedLength);
        int cursor = context.cursorPosition - start;
        if (i == composedIn && context.cursorPosition < -1)
            cursor = composedAt - (context.cursorPosition + 2); // in the composed text
        else if (cursor >= 0)
            cursor = inLayout(cursor);
        if (cursor >= 0 && (cursor < length || (last && cursor == length)))
            piece.layout->drawCursor(painter, QPointF(), cursor, m_cursorWidth);
    }
}

} // namespace textlayout
