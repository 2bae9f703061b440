// Tables in the document layout: which paragraphs make up each band of a top-level table,
// the band laid out as one (its height on its first paragraph), and the rectangles, hits
// and painting of its paragraphs, cells and borders.

#include "layout/DocumentLayout.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <limits>

namespace textlayout {

namespace {

// The room a table's percentages are of when the text has no width of its own (no wrap).
constexpr qreal UnwrappedRoom = 624;

// Black at alpha 48 of 255, under a fifth opaque, so a cell's fill still shows through the guide.
const QColor GuideColor(0, 0, 0, 48);

// Styles without a pen of their own come out solid. Double never gets here from drawBorder, which
// draws its two lines and returns first.
Qt::PenStyle penStyle(rtf::Border::Style style)
{
    switch (style) {
    case rtf::Border::Style::Dotted: return Qt::DotLine;
    case rtf::Border::Style::Dashed: return Qt::DashLine;
    case rtf::Border::Style::DotDash: return Qt::DashDotLine;
    case rtf::Border::Style::DotDotDash: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Cells selected as cells: a rectangle of one table's.
class CellSelections
{
public:
    // Keeps a reference to the band and pointers to the formats inside the given list, so both
    // must outlive this object. A plain text selection is skipped here; only one that spans cells
    // gives a range.
    CellSelections(const Band &band, const QList<QAbstractTextDocumentLayout::Selection> &selections) : m_band(band)
    {
        for (const QAbstractTextDocumentLayout::Selection &range : selections) {
            if (!range.cursor.hasComplexSelection())
                continue;
            if (const QTextTable *table = range.cursor.currentTable()) {
                // The table's object index is what ties a range to Band::Cell::table, so a
                // selection in one table does not mark cells of the same row and column in
                // another.
                Range r{table->objectIndex(), 0, 0, 0, 0, &range.format};
                range.cursor.selectedTableCells(&r.row, &r.rows, &r.column, &r.columns);
                m_ranges.push_back(r);
            }
        }
    }

    // The selection a cell is in, itself or (unless itself) by a cell holding its table.
    const QTextCharFormat *of(int index, bool itself) const
    {
        // Climbs from the cell through its parents until the index goes negative. Rows and columns
        // are half-open: row 2 with 3 rows covers 2 to 4. Where ranges overlap, the first in the
        // list wins.
        for (int i = index; i >= 0; i = m_band.cells[std::size_t(i)].parent) {
            const Band::Cell &c = m_band.cells[std::size_t(i)];
            for (const Range &s : m_ranges)
                if (c.table == s.table && c.row >= s.row && c.row < s.row + s.rows && c.column >= s.column
                    && c.column < s.column + s.columns)
                    return s.format;
            if (itself)
                break;
        }
        return nullptr;
    }

private:
    struct Range
    {
        // The first row and column with their counts, in the table with that object index; the
        // format is borrowed from the selection.
        int table, row, rows, column, columns;
        const QTextCharFormat *format;
    };
    const Band &m_band;
    std::vector<Range> m_ranges;
};

// Each cell's selection brush goes over its own fill. Asking with itself set paints a selected
// outer cell once and does not repeat its brush, which may be translucent, on the cells nested in
// it.
void drawCellBackgrounds(QPainter *painter, const Band &band, const QPointF &origin, const QRectF &clip,
                         const CellSelections &selections)
{
    for (std::size_t i = 0; i < band.cells.size(); ++i) {
        const Band::Cell &c = band.cells[i];
        const QRectF rect = c.rect.translated(origin);
        if (!rect.intersects(clip) || c.filler)
            continue;
        if (c.background)
            painter->fillRect(rect, QColor(*c.background));
        if (const QTextCharFormat *format = selections.of(int(i), true))
            painter->fillRect(rect, format->background());
    }
}

// Where no border is drawn a faint line shows where the cells meet, on screen only.
void drawCellGuides(QPainter *painter, const Band &band, const QPointF &origin, const QRectF &clip)
{
    painter->save();
    // Width 0 is a cosmetic pen: one device pixel at any scale of the painter.
    painter->setPen(QPen(GuideColor, 0));
    for (const Band::Cell &c : band.cells) {
        const QRectF rect = c.rect.translated(origin);
        // QRectF does not count rectangles that merely touch as intersecting, yet a line on that
        // shared edge would show, so the cell is widened by one first.
        if (c.filler || !rect.adjusted(-1, -1, 1, 1).intersects(clip))
            continue;
        if (c.sides[rtf::CellFormat::Top].width <= 0)
            painter->drawLine(QLineF(rect.topLeft(), rect.topRight()));
        if (c.sides[rtf::CellFormat::Left].width <= 0)
            painter->drawLine(QLineF(rect.topLeft(), rect.bottomLeft()));
        if (c.sides[rtf::CellFormat::Bottom].width <= 0)
            painter->drawLine(QLineF(rect.bottomLeft(), rect.bottomRight()));
        if (c.sides[rtf::CellFormat::Right].width <= 0)
            painter->drawLine(QLineF(rect.topRight(), rect.bottomRight()));
    }
    painter->restore();
}

// Draws one side, centred on the cell's edge. A side without a colour takes the text colour, and
// the pen is at least 1 wide.
void drawBorder(QPainter *painter, const QLineF &line, int side, const Band::Side &s, const QColor &text)
{
    const QColor color = s.color ? QColor(*s.color) : text;
    // With width 6, w is 2: the lines are centred 2 to each side of the edge and cover -3 to -1
    // and 1 to 3, so the whole is 6 wide with a gap of 2. Below width 3 it stays 3 in all.
    if (s.style == rtf::Border::Style::Double) {
        // Two lines, a line's width apart.
        const qreal w = std::max<qreal>(1, s.width / 3);
        QPen pen(color, w);
        pen.setCapStyle(Qt::FlatCap);
        painter->setPen(pen);
        const bool across = side == rtf::CellFormat::Top || side == rtf::CellFormat::Bottom;
        const QPointF away = across ? QPointF(0, w) : QPointF(w, 0);
        painter->drawLine(line.translated(-away));
        painter->drawLine(line.translated(away));
        return;
    }
    QPen pen(color, std::max<qreal>(1, s.width), penStyle(s.style));
    // A square cap runs half the pen's width past the end, which fills the corner where two sides
    // meet.
    pen.setCapStyle(Qt::SquareCap);
    painter->setPen(pen);
    painter->drawLine(line);
}

// The borders, drawn over the cells' text.
void drawCellBorders(QPainter *painter, const Band &band, const QPointF &origin, const QRectF &clip,
                     const QColor &text)
{
    painter->save();
    for (const Band::Cell &c : band.cells) {
        const QRectF rect = c.rect.translated(origin);
        // A border spills half its width outside the cell, so a cell just off the clip may still
        // have to draw; 8 is enough for borders up to 16 wide.
        if (c.filler || !rect.adjusted(-8, -8, 8, 8).intersects(clip))
            continue;
        // The order has to match the side constants that index c.sides: top, left, bottom, right.
        const QLineF lines[4] = {QLineF(rect.topLeft(), rect.topRight()), QLineF(rect.topLeft(), rect.bottomLeft()),
                                 QLineF(rect.bottomLeft(), rect.bottomRight()),
                                 QLineF(rect.topRight(), rect.bottomRight())};
        for (int side = 0; side < 4; ++side)
            if (c.sides[side].width > 0)
                drawBorder(painter, lines[side], side, c.sides[side], text);
    }
    painter->restore();
}

} // namespace

// Finds the top-level table around a position, also when the position lies in a table nested in
// it. The root's child frames are in document order and do not overlap, so a binary search finds
// the first that ends at or after the position. With frames at 10 to 20 and 30 to 40, position 25
// finds the second, which starts too late, and gives null. A frame that is not a table gives null
// too.
QTextTable *DocumentLayout::tableAt(int position) const
{
    const QList<QTextFrame *> frames = document()->rootFrame()->childFrames();
    const auto it = std::lower_bound(frames.begin(), frames.end(), position,
                                     [](const QTextFrame *f, int p) { return f->lastPosition() < p; });
    if (it == frames.end() || (*it)->firstPosition() > position)
        return nullptr;
    return qobject_cast<QTextTable *>(*it);
}

// A guess until the band is laid out: the paragraphs spread evenly over the columns, one line
// each, rounded up. Paragraphs 4 to 10 in 3 columns are 7, so 3 lines.
qreal DocumentLayout::estimatedBandHeight(int head, int last, int columns) const
{
    const int lines = std::max(1, (last - head + 1 + columns - 1) / std::max(1, columns));
    return m_lineSpacing * lines + 2;
}

// Takes one paragraph out of its band. Its height is left alone, which is 0 unless it was the
// head; findBands gives it an estimate if no new band takes it in. m_pending has to change with
// each flip of laidOut.
void DocumentLayout::clearBand(int n)
{
    Paragraph &p = m_paragraphs[std::size_t(n)];
    p.bandBack = -1;
    p.band.reset();
    if (p.laidOut) {
        p.laidOut = false;
        ++m_pending;
    }
}

// Makes paragraphs head to last one band. The head holds the Band and the whole height; the others
// have height 0 and only their distance back to it. For 5 to 7, bandBack is 0, 1, 2.
void DocumentLayout::setBand(int head, int last, int firstRow, int rows, bool keepHeight)
{
    if (head < 0 || last < head || std::size_t(last) >= m_paragraphs.size())
        return;
    // A head that already has a height keeps it until the new layout, so what is below does not
    // jump to an estimate and back. Height 0 means it was inside another band and needs the
    // estimate.
    const bool wasHead = keepHeight && m_heights.height(head) > 0;
    for (int k = head; k <= last; ++k) {
        Paragraph &p = m_paragraphs[std::size_t(k)];
        if (p.laidOut) {
            p.laidOut = false;
            ++m_pending;
        }
        p.bandBack = k - head;
        p.band.reset();
        p.pieces.reset();
        // The band's width is its first paragraph's, until the band is laid out again.
        if (k > head) {
            // Dropping the widest width leaves the cached maximum unproven, so contentWidth() has
            // to look through all paragraphs again.
            if (p.width >= m_contentWidth && p.width > 0)
                m_contentWidthStale = true;
            p.width = 0;
            m_heights.set(k, 0);
        }
    }
    // Only the rows and the number of blocks are set here; layOutBand relies on that number to
    // know how many paragraphs are the band's.
    auto band = std::make_shared<Band>();
    band->firstRow = firstRow;
    band->rows = rows;
    band->blocks.resize(std::size_t(last - head + 1));
    m_paragraphs[std::size_t(head)].band = std::move(band);
    if (!wasHead) {
        const QTextTable *table = tableAt(document()->findBlockByNumber(head).position());
        m_heights.set(head, estimatedBandHeight(head, last, table ? table->columns() : 1));
    }
    m_anyTables = true;
    m_scanFrom = std::min(m_scanFrom, head);
    m_sizeUnreported = true;
}

// Rebuilds the bands that touch a range of paragraphs. The old ones are cleared first, then each
// table overlapping the range is walked row by row. A band found this way may reach beyond the
// range, since it is set whole.
void DocumentLayout::findBands(int firstBlock, int lastBlock, bool keepHeights)
{
    const QTextDocument *doc = document();
    const int count = int(m_paragraphs.size());
    if (count == 0)
        return;
    firstBlock = std::clamp(firstBlock, 0, count - 1);
    lastBlock = std::clamp(lastBlock, firstBlock, count - 1);
    const QList<QTextFrame *> frames = doc->rootFrame()->childFrames();
    // With no frames left but tables seen before, it goes on: paragraphs of a removed table may
    // still be marked as in a band.
    if (frames.isEmpty() && !m_anyTables)
        return;
    // What lay in bands here is found again from the tables as they are now.
    std::vector<int> cleared;
    for (int n = firstBlock; n <= lastBlock; ++n) {
        if (m_paragraphs[std::size_t(n)].bandBack >= 0) {
            clearBand(n);
            cleared.push_back(n);
        }
    }
    const int from = doc->findBlockByNumber(firstBlock).position();
    const QTextBlock lastOne = doc->findBlockByNumber(lastBlock);
    const int to = lastOne.position() + lastOne.length() - 1;
    auto it = std::lower_bound(frames.begin(), frames.end(), from,
                               [](const QTextFrame *f, int p) { return f->lastPosition() < p; });
    for (; it != frames.end() && (*it)->firstPosition() <= to; ++it) {
        QTextTable *table = qobject_cast<QTextTable *>(*it);
        if (!table || table->rows() <= 0 || table->columns() <= 0)
            continue;
        // A position outside the table takes the fallback. If the range starts before a table of 5
        // rows and ends in its row 2, rows 0 to 2 are looked at.
        const auto rowAt = [&](int position, int otherwise) {
            if (position < table->firstPosition() || position >= table->lastPosition())
                return otherwise;
            const QTextTableCell cell = table->cellAt(position);
            return cell.isValid() ? cell.row() : otherwise;
        };
        int row = rowAt(from, 0);
        const int lastRow = rowAt(to, table->rows() - 1);
        while (row <= lastRow) {
            int first = row, last = row;
            bandRows(table, row, &first, &last);
            const QTextTableCell start = table->cellAt(first, 0);
            // A band runs from its first cell's first paragraph to the one before the next band's
            // first cell, or to the table's end. If the next band starts at paragraph 9, this one
            // ends at 8, so no paragraph is left between them.
            const int head = doc->findBlock(start.firstPosition()).blockNumber();
            const int end = last + 1 < table->rows()
                                ? doc->findBlock(table->cellAt(last + 1, 0).firstPosition()).blockNumber() - 1
                                : doc->findBlock(table->lastPosition()).blockNumber();
            setBand(head, end, first, last - first + 1, keepHeights);
            row = last + 1;
        }
    }
    // Paragraphs taken into a band again are left as setBand made them. A former head still has a
    // height and keeps it until it is laid out.
    for (const int n : cleared) {
        // No longer in a table: a paragraph of its own again.
        if (m_paragraphs[std::size_t(n)].bandBack < 0 && m_heights.height(n) == 0)
            m_heights.set(n, estimatedHeight(doc->findBlockByNumber(n)));
    }
}

// Lays out all paragraphs of the band together and puts the result on the head. The table is
// looked up anew from the head's position, as the band holds no pointer to it.
void DocumentLayout::layOutBand(int head) const
{
    Band *band = m_paragraphs[std::size_t(head)].band.get();
    if (!band)
        return;
    const QTextBlock first = document()->findBlockByNumber(head);
    QTextTable *table = tableAt(first.position());
    const QTextTableCell cell = table ? table->cellAt(first.position()) : QTextTableCell();
    const std::size_t count = band->blocks.size();
    if (cell.isValid()) {
        int firstRow = cell.row(), lastRow = cell.row() + std::max(1, band->rows) - 1;
        bandRows(table, firstRow, &firstRow, &lastRow);
        const qreal room = m_geometry.width > 0 ? m_geometry.width - 2 * m_geometry.margin : UnwrappedRoom;
        band->blocks.assign(count, Band::Block{});
        // Passing the cell's width as the room makes layoutLines wrap to it. The line count is set
        // here because these paragraphs do not go through layoutBlock.
        const BlockLayouter layOut = [this](const QTextBlock &block, qreal width) {
            const qreal height = layoutLines(block, nullptr, width);
            QTextBlock(block).setLineCount(block.layout()->lineCount());
            return height;
        };
        // Qualified, since the plain name would find this member function instead of the free one.
        textlayout::layOutBand(table, firstRow, lastRow - firstRow + 1, head, room, layOut, *band);
    }
    // Done even if no table cell was found. Otherwise ensureLaidOut would keep returning true for
    // the paragraph, and the loop in hitTest would not end.
    band->laidOut = true;
    for (std::size_t k = 0; k < count; ++k) {
        Paragraph &p = m_paragraphs[std::size_t(head) + k];
        if (!p.laidOut) {
            p.laidOut = true;
            --m_pending;
        }
    }
    setWidth(head, band->right);
    if (band->height != m_heights.height(head)) {
        m_heights.set(head, band->height);
        m_sizeUnreported = true;
        scheduleBackground();
    }
}

// The head must be a band's first paragraph; the others have no Band to return. The reference
// lasts until setBand or clearBand resets it.
const Band &DocumentLayout::laidOutBand(int head) const
{
    if (!m_paragraphs[std::size_t(head)].laidOut)
        layOutBand(head);
    return *m_paragraphs[std::size_t(head)].band;
}

// Places are relative to the band, so the head's top is added, not the paragraph's own: with the
// head holding all the height, top(n) of a later paragraph is already the band's bottom. With
// margin 4, head top 100 and origin (10, 20), the rectangle starts at (14, 124).
QRectF DocumentLayout::bandBlockRect(const QTextBlock &block, int n) const
{
    const int head = bandHead(n);
    const Band &band = laidOutBand(head);
    const Band::Block &b = band.blocks[std::size_t(n - head)];
    if (b.cell < 0)
        return QRectF(m_geometry.margin, m_geometry.margin + m_heights.top(head), 0, 0);
    Q_UNUSED(block);
    return QRectF(m_geometry.margin + b.origin.x(), m_geometry.margin + m_heights.top(head) + b.origin.y(), b.width,
                  b.height);
}

// Takes a point relative to the band's top left and goes from cell to paragraph to line to
// character. An exact hit gives -1 where there is no text; a fuzzy one settles for the nearest
// place.
int DocumentLayout::bandHitTest(int head, const QPointF &at, Qt::HitTestAccuracy accuracy) const
{
    const Band &band = laidOutBand(head);
    // The deepest cell at the point; outside every cell, the nearest of the band's own.
    int best = -1;
    for (std::size_t i = 0; i < band.cells.size(); ++i) {
        const Band::Cell &c = band.cells[i];
        const QRectF &r = c.rect;
        // Right and bottom edges are left out, so a point on an edge two cells share belongs to
        // one of them.
        if (at.x() >= r.left() && at.x() < r.right() && at.y() >= r.top() && at.y() < r.bottom()
            && (best < 0 || c.depth > band.cells[std::size_t(best)].depth))
            best = int(i);
    }
    if (best < 0) {
        if (accuracy == Qt::ExactHit)
            return -1;
        qreal nearest = std::numeric_limits<qreal>::max();
        for (std::size_t i = 0; i < band.cells.size(); ++i) {
            const QRectF &r = band.cells[i].rect;
            if (band.cells[i].depth > 0)
                continue;
            const qreal dx = at.x() < r.left() ? r.left() - at.x() : (at.x() > r.right() ? at.x() - r.right() : 0);
            const qreal dy = at.y() < r.top() ? r.top() - at.y() : (at.y() > r.bottom() ? at.y() - r.bottom() : 0);
            // Height counts double, which favours cells beside the point: one 10 to the side
            // scores 100 and beats one only 6 above, which scores 144.
            const qreal d = dx * dx + dy * dy * 4;
            if (d < nearest) {
                nearest = d;
                best = int(i);
            }
        }
    }
    // The cell's paragraph at that height: the last that starts above it.
    int chosen = -1;
    for (std::size_t k = 0; k < band.blocks.size(); ++k) {
        const Band::Block &b = band.blocks[k];
        if (b.cell != best)
            continue;
        // The first match is taken even if it starts below the point, so a point in the cell's top
        // padding gets its first paragraph. With paragraphs at 0, 20 and 40, a point at 25 gets
        // the second.
        if (chosen < 0 || b.origin.y() <= at.y())
            chosen = int(k);
    }
    const QTextBlock block = document()->findBlockByNumber(head + std::max(0, chosen));
    if (chosen < 0)
        return block.position();
    const Band::Block &b = band.blocks[std::size_t(chosen)];
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        return block.position();
    const QPointF in = at - b.origin;
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    // The block's length counts its separator, so one less is the place after its last character.
    if (in.y() >= last.y() + last.height())
        return accuracy == Qt::ExactHit ? -1 : block.position() + block.length() - 1;
    const QTextLine line = layout->lineAt(lineIndexAtY(*layout, layout->lineCount(), in.y()));
    if (accuracy == Qt::ExactHit
        && (in.y() < line.y() || in.x() < line.x() || in.x() > line.x() + line.naturalTextWidth()))
        return -1;
    return block.position() + line.xToCursor(in.x());
}

// The rectangle in document coordinates, or an empty one while the books are out of step with the
// document or the frame is in no band.
QRectF DocumentLayout::tableRect(QTextFrame *frame) const
{
    if (!inStep())
        return QRectF();
    const QTextDocument *doc = document();
    QTextTable *top = tableAt(frame->firstPosition());
    if (!top)
        return QRectF();
    const qreal margin = m_geometry.margin;
    if (top == frame) {
        const int first = doc->findBlock(top->firstPosition()).blockNumber();
        const int last = doc->findBlock(top->lastPosition()).blockNumber();
        if (!inBand(first))
            return QRectF();
        const int head = bandHead(first);
        const Band &band = laidOutBand(head);
        const QRectF own = band.tables.empty() ? QRectF() : band.tables.front().rect;
        // This top is a height and hides the table pointer of the same name. The table reaches
        // from its first band down to the paragraph after it, so bands not laid out yet count with
        // their estimates.
        const qreal top = margin + m_heights.top(head);
        const qreal bottom = margin + m_heights.top(std::min(last + 1, m_heights.size()));
        return QRectF(margin + own.left(), top, own.width(), bottom - top);
    }
    const int n = doc->findBlock(frame->firstPosition()).blockNumber();
    if (!inBand(n))
        return QRectF();
    const int head = bandHead(n);
    const Band &band = laidOutBand(head);
    // A nested table is laid out inside a single band, so its rectangle is there, relative to the
    // band.
    for (const Band::Table &t : band.tables)
        if (t.object == frame->objectIndex())
            return t.rect.translated(margin, margin + m_heights.top(head));
    return QRectF();
}

// Reads the band as it is, without laying it out, so the caller must have done that. Fills and
// guides go under the text, borders over it, where they also cover a guide drawn on the same edge
// by a neighbour.
void DocumentLayout::drawBand(QPainter *painter, int head, const QPointF &origin, const PaintContext &context,
                              const QRectF &clip) const
{
    const Band &band = *m_paragraphs[std::size_t(head)].band;
    const CellSelections selections(band, context.selections);
    drawCellBackgrounds(painter, band, origin, clip, selections);
    drawCellGuides(painter, band, origin, clip);

    QTextBlock block = document()->findBlockByNumber(head);
    // The blocks of the band and of the document advance together, so even a skipped one has to
    // step both.
    for (std::size_t k = 0; k < band.blocks.size() && block.isValid(); ++k, block = block.next()) {
        const Band::Block &b = band.blocks[k];
        if (b.cell < 0)
            continue;
        const QPointF offset = origin + b.origin;
        if (offset.y() > clip.bottom() || offset.y() + b.height < clip.top())
            continue;
        QList<QTextLayout::FormatRange> extra;
        // Unlike the fills, this also asks the cells around it, so text in a nested table takes
        // the selection's format when its outer cell is selected.
        if (const QTextCharFormat *format = selections.of(b.cell, false))
            extra.append({0, block.length(), *format});
        drawParagraph(painter, block, offset, context, clip, QSizeF(b.width, b.height), extra);
    }

    drawCellBorders(painter, band, origin, clip, context.palette.color(QPalette::Text));
}

} // namespace textlayout
