/*
 * Writes tables as RTF rows. The colours of borders and cells are collected first; when a table is
 * written, each grid row is turned into a list of file cells, from which both the row's definition
 * and its contents are made. The two must agree: a row needs as many cell ends as it has defined
 * right edges, merged places included. Cell contents go back through writeFlow at the table's
 * depth. A row of an outer table is defined before its cells, a nested one after them.
 */
#include "rtf/Writer.h"

#include "rtf/Units.h"

#include <algorithm>

namespace rtf::writer {

namespace {

// What a table's percentages and shared widths are of: a letter page's text, in twips.
constexpr int PageTextWidth = 9360;

} // namespace

void Writer::collectTables(const QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(child);
        // A frame entirely outside the selection is skipped together with the frames inside it.
        if (!m_whole && (child->lastPosition() < m_start || child->firstPosition() > m_end))
            continue;
        if (table) {
            const Border fallback = tableBorder(table->format());
            if (fallback.color)
                colorIndex(*fallback.color);
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // cellAt returns a merged cell for each place it covers. A cell of two rows by
                    // two columns is met four times and taken once, at its top left.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    const CellFormat f = CellFormat::of(cell.format());
                    for (const Border &b : f.borders)
                        if (b.present() && b.color)
                            colorIndex(*b.color);
                    if (f.background)
                        colorIndex(*f.background);
                    if (f.pattern)
                        colorIndex(*f.pattern);
                }
            }
        }
        // Done for frames that are not tables too, as they may hold some, and for tables, whose
        // cells may hold others.
        collectTables(child);
    }
}

// Depth 1 is a table in the body; cells of deeper tables need a word of their own, or they would
// end a cell of the outer table.
void Writer::endCell(int depth)
{
    if (depth > 1)
        m_out.append("\\nestcell\n");
    else
        m_out.append("\\cell\n");
}

void Writer::writeBorder(const char *side, const Border &border)
{
    // Indexed by the border's style, so the order must follow that enumeration, and a new style
    // needs an entry here.
    static const char *const styles[] = {"\\brdrs", "\\brdrdb", "\\brdrdot", "\\brdrdash", "\\brdrdashd",
                                         "\\brdrdashdd", "\\brdrengrave", "\\brdremboss", "\\brdrinset", "\\brdroutset"};
    m_out.append(side, qsizetype(std::strlen(side)));
    const char *style = styles[int(border.style)];
    m_out.append(style, qsizetype(std::strlen(style)));
    // A width of 0 is written as 1, and one of 300 as 255.
    word("brdrw", std::clamp(border.width, 1, 255));
    if (border.color)
        word("brdrcf", colorIndex(*border.color));
}

// Needs at least one cell, as the row's left edge is read from the first; writeTable skips rows
// that have none.
void Writer::writeRowDefinition(QTextTable *table, int row, bool last, const std::vector<int> &grid,
                                const RowFormat &format, const FileCell *cells, std::size_t count)
{
    const QTextTableFormat tableFormat = table->format();
    const bool ours = tableFormat.hasProperty(TableRowsProperty);
    const Border fallback = tableBorder(tableFormat);
    m_out.append("\\trowd");
    if (last)
        m_out.append("\\lastrow");
    // A table without row formats of its own takes the gap from its cell padding, converted from
    // document units: a padding of 4 becomes 60 twips.
    word("trgaph", ours ? format.gap : twipsOfDocumentUnits(std::clamp<qreal>(tableFormat.cellPadding(), 0, 1000)));
    // Where fillers at the start of the row were left out, this is the left edge of the first cell
    // that remains.
    word("trleft", grid[std::size_t(cells[0].first)]);
    if (format.align == RowFormat::Align::Center)
        m_out.append("\\trqc");
    else if (format.align == RowFormat::Align::Right)
        m_out.append("\\trqr");
    if (format.height != 0)
        word("trrh", format.height);
    if (format.header)
        m_out.append("\\trhdr");
    for (std::size_t i = 0; i < count; ++i) {
        const FileCell &fc = cells[i];
        const CellFormat f = CellFormat::of(fc.cell.format());
        // A cell over columns 1 to 3 has first 1 and last 4. Merged across, it is defined three
        // times, with the right edges grid[2], grid[3] and grid[4]; otherwise once, with grid[4].
        const bool acrossForm = f.mergedAcross && fc.last - fc.first > 1;
        for (int column = fc.first; column < (acrossForm ? fc.last : fc.first + 1); ++column) {
            if (fc.down)
                m_out.append("\\clvmrg");
            else if (fc.cell.rowSpan() > 1 && row + 1 < table->rows())
                m_out.append("\\clvmgf");
            if (acrossForm)
                m_out.append(column == fc.first ? "\\clmgf" : "\\clmrg");
            if (f.vertical == CellFormat::Vertical::Center)
                m_out.append("\\clvertalc");
            else if (f.vertical == CellFormat::Vertical::Bottom)
                m_out.append("\\clvertalb");
            // In the order of the cell's borders array: top, left, bottom, right.
            static const char *const sides[] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
            for (int side = 0; side < 4; ++side) {
                const Border &own = f.borders[std::size_t(side)];
                // A side without a border of its own takes the table's.
                const Border &b = own.present() ? own : fallback;
                if (b.present())
                    writeBorder(sides[side], b);
            }
            if (f.background)
                word("clcbpat", colorIndex(*f.background));
            if (f.pattern)
                word("clcfpat", colorIndex(*f.pattern));
            if (f.shading > 0)
                word("clshdng", f.shading);
            // Comes last because it ends the definition of the cell: the properties before it
            // belong to this cell, those after it to the next.
            word("cellx", grid[std::size_t(acrossForm ? column + 1 : fc.last)]);
        }
    }
    m_out.append('\n');
}

void Writer::writeTable(QTextTable *table, int depth, const CellRange &range)
{
    // A negative count stands for the whole table, as in a default CellRange.
    const int rows = range.rows < 0 ? table->rows() : range.rows;
    const int columns = range.columns < 0 ? table->columns() : range.columns;
    const QTextTableFormat format = table->format();
    // The edges are those of the full grid even when a few columns are written, so they can be
    // indexed by the table's own column numbers.
    const std::vector<int> grid = gridEdges(format, table->columns(), PageTextWidth);
    const std::vector<RowFormat> rowFormats = rtf::rowFormats(format, table->rows());
    // A table holding tables says the depth of each of its paragraphs, as word processors
    // write it; a nested one always does.
    const bool itap = m_itap;
    m_itap = depth > 1 || !table->childFrames().isEmpty();
    std::vector<FileCell> cells;
    for (int r = range.row; r < range.row + rows; ++r) {
        cells.clear();
        for (int c = range.column; c < range.column + columns;) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid())
                break;
            // A cell reaching outside the range is cut to it: one over columns 1 to 3, in a range
            // of columns 2 to 4, becomes first 2 and last 4.
            const int first = std::max(cell.column(), range.column);
            const int last = std::min(cell.column() + std::max(1, cell.columnSpan()), range.column + columns);
            // Steps past all the columns of the cell, and by at least one, so the loop always
            // ends.
            c = std::max(last, c + 1);
            // A filler holds no cell of the file, unless text was typed in it.
            if (CellFormat::of(cell.format()).filler && cell.firstPosition() == cell.lastPosition())
                continue;
            // In the first row of the range a cell that began above counts as starting there, so
            // its text is not lost. For a cell over rows 0 to 2 and a range of rows 1 and 2, row 1
            // writes the text and row 2 continues the merge.
            cells.push_back({cell, first, last, cell.row() < r && r > range.row});
        }
        if (cells.empty())
            continue;
        const RowFormat &rowFormat = rowFormats[std::size_t(r)];
        const bool last = r + 1 == range.row + rows;
        if (depth == 1)
            writeRowDefinition(table, r, last, grid, rowFormat, cells.data(), cells.size());
        for (const FileCell &fc : cells) {
            // Matches the number of definitions written for the cell. Merged over three columns,
            // it gives its content and two empty cells, or three empty ones where it continues
            // from above.
            const int parts = CellFormat::of(fc.cell.format()).mergedAcross ? fc.last - fc.first : 1;
            int empty = parts;
            if (!fc.down) {
                writeFlow(fc.cell.begin(), depth, true);
                --empty;
            }
            // The cells a merged one covers, empty.
            for (int k = 0; k < empty; ++k) {
                m_out.append("\\pard\\intbl");
                if (m_itap)
                    word("itap", depth);
                endCell(depth);
            }
        }
        if (depth == 1) {
            m_out.append("\\row\n");
        } else {
            // Readers that know nested tables take the definition from this group and skip the
            // \nonesttables one; for others its \par separates the rows.
            m_out.append("{\\*\\nesttableprops");
            writeRowDefinition(table, r, last, grid, rowFormat, cells.data(), cells.size());
            m_out.append("\\nestrow}{\\nonesttables\\par}\n");
        }
    }
    // Cells may hold tables, so an inner call must leave the outer table's setting as it was.
    m_itap = itap;
    // What follows the table is one level further out, which is 0 for the body.
    m_depth = depth - 1;
}

} // namespace rtf::writer
