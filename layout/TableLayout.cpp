// A band's rows: the grid's columns at the width of the text, each cell's paragraphs and
// tables wrapped to its room, rows as tall as their tallest cell (or their fixed height),
// cells merged down as tall as their rows, and the text placed in its cell by its
// vertical alignment.

#include "layout/TableLayout.h"

#include "rtf/Units.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>
#include <limits>

namespace textlayout {

namespace {

// The room a cell keeps for its text however narrow it is.
constexpr qreal MinRoom = 8;

qreal units(int twips)
{
    return rtf::documentUnits(twips);
}

struct Context
{
    int head;
    const BlockLayouter &layOutBlock;
    Band &band;
    std::vector<int> placed; // the band's blocks in the order they were laid out
};

qreal layOutTable(QTextTable *table, int firstRow, int lastRow, qreal x, qreal y, qreal room, int parent, int depth,
                  Context &ctx);

// A cell's content from its top: its paragraphs one below the other, its tables among them.
qreal layOutFlow(QTextFrame::iterator it, qreal x, qreal room, int cell, int depth, Context &ctx)
{
    qreal y = 0;
    for (; !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            y += layOutTable(table, 0, table->rows() - 1, x, y, room, cell, depth + 1, ctx);
        } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
            const qreal height = ctx.layOutBlock(block, room);
            const int index = block.blockNumber() - ctx.head;
            if (index >= 0 && std::size_t(index) < ctx.band.blocks.size()) {
                ctx.band.blocks[std::size_t(index)] = {QPointF(x, y), room, height, cell};
                ctx.placed.push_back(index);
            }
            y += height;
        }
    }
    return y;
}

Band::Side sideOf(const rtf::Border &own, const rtf::Border &fallback)
{
    const rtf::Border &b = own.present() ? own : fallback;
    Band::Side side;
    if (b.present()) {
        side.width = units(b.width);
        side.style = b.style;
        side.color = b.color;
    }
    return side;
}

// A cell laid out, until the rows' heights place it.
struct Placing
{
    int cell;
    int row;
    int rows;
    qreal needed;
    qreal top; // the room above its text
    rtf::CellFormat::Vertical vertical;
    std::size_t blocks[2], cells[2], tables[2]; // what it holds, as laid out
};

// One table's rows in the band: each cell laid out in its columns, the rows as tall as what
// their cells need, then each cell's content moved down into its row.
class TableLayouter
{
public:
    TableLayouter(QTextTable *table, int firstRow, int lastRow, qreal room, int parent, int depth, Context &ctx)
        : m_table(table)
        , m_format(table->format())
        , m_columns(table->columns())
        , m_firstRow(firstRow)
        , m_lastRow(lastRow)
        , m_room(room)
        , m_parent(parent)
        , m_depth(depth)
        , m_ctx(ctx)
        , m_grid(rtf::gridEdges(m_format, m_columns, rtf::twipsOfDocumentUnits(std::max<qreal>(room, 0))))
        , m_ours(m_format.hasProperty(rtf::TableRowsProperty))
        , m_fallback(rtf::tableBorder(m_format))
        , m_heights(std::size_t(lastRow - firstRow + 1), 0)
    {
    }

    // Its height.
    qreal layOut(qreal x, qreal y);

private:
    qreal rowShift(int row, const rtf::RowFormat &rowFormat) const;
    void layOutRow(int row, qreal x);
    void layOutCell(const QTextTableCell &cell, int row, int column, qreal x0, qreal x1, qreal gap);
    void stretchMergedRows();
    void place(const std::vector<qreal> &tops);

    QTextTable *m_table;
    const QTextTableFormat m_format;
    const int m_columns;
    const int m_firstRow;
    const int m_lastRow;
    const qreal m_room;
    const int m_parent;
    const int m_depth;
    Context &m_ctx;
    const std::vector<int> m_grid;
    const bool m_ours;
    const rtf::Border m_fallback;
    std::vector<Placing> m_placing;
    std::vector<qreal> m_heights; // of the rows laid out
    qreal m_left = std::numeric_limits<qreal>::max();
    qreal m_right = std::numeric_limits<qreal>::lowest();
};

qreal TableLayouter::layOut(qreal x, qreal y)
{
    Band &band = m_ctx.band;
    const std::size_t tableIndex = band.tables.size();
    band.tables.push_back({m_table->objectIndex(), QRectF()});
    for (int r = m_firstRow; r <= m_lastRow; ++r)
        layOutRow(r, x);
    stretchMergedRows();
    std::vector<qreal> tops(m_heights.size() + 1, y);
    for (std::size_t k = 0; k < m_heights.size(); ++k)
        tops[k + 1] = tops[k] + m_heights[k];
    place(tops);
    qreal left = m_left;
    qreal right = m_right;
    if (left > right)
        left = right = x;
    band.tables[tableIndex].rect = QRectF(left, y, right - left, tops.back() - y);
    band.right = std::max(band.right, right);
    return tops.back() - y;
}

qreal TableLayouter::rowShift(int row, const rtf::RowFormat &rowFormat) const
{
    // A row centred or to the right moves as a whole.
    if (!m_ours || rowFormat.align == rtf::RowFormat::Align::Left)
        return 0;
    int first = m_columns, last = 0;
    for (int c = 0; c < m_columns; ++c) {
        const QTextTableCell cell = m_table->cellAt(row, c);
        if (!rtf::CellFormat::of(cell.format()).filler) {
            first = std::min(first, cell.column());
            last = std::max(last, cell.column() + std::max(1, cell.columnSpan()));
        }
    }
    if (first >= last)
        return 0;
    const qreal from = units(m_grid[std::size_t(first)]);
    const qreal width = units(m_grid[std::size_t(last)]) - from;
    return (rowFormat.align == rtf::RowFormat::Align::Center ? (m_room - width) / 2 : m_room - width) - from;
}

void TableLayouter::layOutRow(int row, qreal x)
{
    // The band's rows only: a long table keeps thousands.
    const rtf::RowFormat rowFormat = rtf::rowFormat(m_format, row);
    const qreal shift = rowShift(row, rowFormat);
    const qreal gap = m_ours ? units(rowFormat.gap) : std::clamp<qreal>(m_format.cellPadding(), 0, 1000);
    for (int c = 0; c < m_columns;) {
        const QTextTableCell cell = m_table->cellAt(row, c);
        const int span = std::max(1, cell.columnSpan());
        if (cell.row() != row || cell.column() != c) {
            c = std::max(c + 1, cell.column() + span);
            continue;
        }
        const qreal x0 = x + shift + units(m_grid[std::size_t(c)]);
        const qreal x1 = x + shift + units(m_grid[std::size_t(std::min(c + span, m_columns))]);
        layOutCell(cell, row, c, x0, x1, gap);
        c += span;
    }
    // A fixed height (exact, or at least) that the text needs more than is stretched, not
    // cut: no text of a cell may hide or run into the next row.
    qreal &height = m_heights[std::size_t(row - m_firstRow)];
    if (m_ours && rowFormat.height != 0)
        height = std::max(height, units(std::abs(rowFormat.height)));
}

void TableLayouter::layOutCell(const QTextTableCell &cell, int row, int column, qreal x0, qreal x1, qreal gap)
{
    Band &band = m_ctx.band;
    const rtf::CellFormat f = rtf::CellFormat::of(cell.format());
    m_left = std::min(m_left, x0);
    m_right = std::max(m_right, x1);
    Band::Cell box;
    box.parent = m_parent;
    box.depth = m_depth;
    box.table = m_table->objectIndex();
    box.row = row;
    box.column = column; // cell.column() is a search of the table's cells
    for (int side = 0; side < 4; ++side)
        box.sides[side] = f.filler ? Band::Side() : sideOf(f.borders[std::size_t(side)], m_fallback);
    box.background = f.shownBackground();
    box.filler = f.filler;
    box.rect = QRectF(x0, 0, x1 - x0, 0);
    const int index = int(band.cells.size());
    band.cells.push_back(box);

    Placing p;
    p.cell = index;
    p.row = row;
    p.rows = std::clamp(cell.rowSpan(), 1, m_lastRow - row + 1);
    p.vertical = f.vertical;
    // Text keeps clear of the borders above and below it.
    p.top = std::max<qreal>(1, box.sides[rtf::CellFormat::Top].width);
    const qreal bottom = std::max<qreal>(1, box.sides[rtf::CellFormat::Bottom].width);
    const qreal textRoom = std::max(MinRoom, x1 - x0 - 2 * gap);
    p.blocks[0] = m_ctx.placed.size();
    p.cells[0] = band.cells.size();
    p.tables[0] = band.tables.size();
    const qreal content = layOutFlow(cell.begin(), x0 + gap, textRoom, index, m_depth, m_ctx);
    p.blocks[1] = m_ctx.placed.size();
    p.cells[1] = band.cells.size();
    p.tables[1] = band.tables.size();
    p.needed = p.top + content + bottom;
    qreal &height = m_heights[std::size_t(row - m_firstRow)];
    if (p.rows == 1)
        height = std::max(height, p.needed);
    m_placing.push_back(p);
}

void TableLayouter::stretchMergedRows()
{
    // A cell merged down takes from the last of its rows what it needs more.
    for (const Placing &p : m_placing) {
        if (p.rows == 1)
            continue;
        qreal sum = 0;
        for (int k = 0; k < p.rows; ++k)
            sum += m_heights[std::size_t(p.row - m_firstRow + k)];
        if (p.needed > sum)
            m_heights[std::size_t(p.row - m_firstRow + p.rows - 1)] += p.needed - sum;
    }
}

void TableLayouter::place(const std::vector<qreal> &tops)
{
    Band &band = m_ctx.band;
    for (const Placing &p : m_placing) {
        Band::Cell &box = band.cells[std::size_t(p.cell)];
        const qreal top = tops[std::size_t(p.row - m_firstRow)];
        box.rect.setTop(top);
        box.rect.setHeight(tops[std::size_t(p.row - m_firstRow + p.rows)] - top);
        qreal free = std::max<qreal>(0, box.rect.height() - p.needed);
        if (p.vertical == rtf::CellFormat::Vertical::Top)
            free = 0;
        else if (p.vertical == rtf::CellFormat::Vertical::Center)
            free /= 2;
        const qreal dy = top + p.top + free;
        for (std::size_t k = p.blocks[0]; k < p.blocks[1]; ++k)
            band.blocks[std::size_t(m_ctx.placed[k])].origin.ry() += dy;
        for (std::size_t k = p.cells[0]; k < p.cells[1]; ++k)
            band.cells[k].rect.translate(0, dy);
        for (std::size_t k = p.tables[0]; k < p.tables[1]; ++k)
            band.tables[k].rect.translate(0, dy);
    }
}

qreal layOutTable(QTextTable *table, int firstRow, int lastRow, qreal x, qreal y, qreal room, int parent, int depth,
                  Context &ctx)
{
    if (table->columns() <= 0 || lastRow < firstRow)
        return 0;
    return TableLayouter(table, firstRow, lastRow, room, parent, depth, ctx).layOut(x, y);
}

} // namespace

void bandRows(QTextTable *table, int row, int *first, int *last)
{
    const int columns = table->columns();
    int from = std::clamp(row, 0, std::max(0, table->rows() - 1));
    // Back to the row where no cell from above reaches in.
    for (bool moved = true; moved;) {
        moved = false;
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(from, c);
            if (cell.isValid() && cell.row() < from) {
                from = cell.row();
                moved = true;
            }
        }
    }
    int reach = std::max(from, std::min(*last, table->rows() - 1));
    for (int r = from; r <= reach; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.isValid())
                reach = std::max(reach, std::min(table->rows() - 1, cell.row() + std::max(1, cell.rowSpan()) - 1));
        }
    }
    *first = from;
    *last = reach;
}

void layOutBand(QTextTable *table, int firstRow, int rows, int head, qreal room, const BlockLayouter &layOutBlock,
                Band &band)
{
    Context ctx{head, layOutBlock, band, {}};
    band.cells.clear();
    band.tables.clear();
    band.right = 0;
    band.firstRow = firstRow;
    band.rows = rows;
    band.height = layOutTable(table, firstRow, firstRow + rows - 1, 0, 0, room, -1, 0, ctx);
    band.laidOut = true;
}

} // namespace textlayout
