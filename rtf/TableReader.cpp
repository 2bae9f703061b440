// The tables: row and cell definitions by depth, the cells' paragraphs kept by table until
// the table is complete, and then its grid, its QTextTable, its cells' content and formats
// and its merges.

#include "rtf/TableReader.h"

#include "rtf/BodyText.h"

#include <QTextCursor>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

namespace rtf::reader {

namespace {

// Widths, gaps and heights stay within what a page of a word processor holds, twice over;
// the places of edges within a range far wider, so that every edge the reader makes (a
// cell's default width past the last edge given) it reads back as it is.
constexpr int MaxWidth = 63360;
// This is 4194304 twips. The widest column possible, from one end of the range to the other, is
// 8388608 twips, still below the 15 million at which gridEdges() would cut it.
constexpr int MaxPlace = 1 << 22;
// A border's width when only its style is given, in twips.
constexpr int DefaultBorderWidth = 15;
constexpr int MaxBorderWidth = 255;
// What a width in percent is of: a letter page's text.
constexpr int PercentBase = 9360;

// Gives no colour, meaning the automatic one, for index 0, an index outside the table and an entry
// marked automatic. Negative indexes are turned away before the cast to an unsigned type.
std::optional<QRgb> colorAt(const DocumentState &document, int index)
{
    const std::vector<Color> &colors = document.colors;
    if (index <= 0 || std::size_t(index) >= colors.size() || colors[std::size_t(index)].automatic)
        return std::nullopt;
    return colors[std::size_t(index)].color.rgb() & 0xFFFFFF;
}

// The depth of table a paragraph's properties give, and what is kept of it.
int givenDepth(const ParaProps &para)
{
    // An explicit \itap wins over \intbl, even when it is 0; \intbl alone means a table of depth
    // 1.
    return para.itap >= 0 ? para.itap : (para.inTable ? 1 : 0);
}

// Paragraphs nested deeper than is kept fall into the deepest table that is, so their text stays.
int keptDepth(const ParaProps &para)
{
    return std::min(givenDepth(para), MaxTableDepth);
}

} // namespace

// A nested table counts as content even if its own cells are empty; a cell without items is empty.
bool TableReader::isEmpty(const CellBuild &cell)
{
    return std::all_of(cell.items.begin(), cell.items.end(), [](const Item &item) {
        const auto *paragraph = std::get_if<ReadParagraph>(&item);
        return paragraph && paragraph->text.isEmpty();
    });
}

// Definitions are indexed by depth, and two entries give depth 1 its own before any \trowd has
// been read.
TableReader::TableReader(ReadState &state, BodyText &body) : m_state(state), m_body(body), m_defs(2) { }

TableReader::~TableReader() = default;

// The side that border words now apply to, or null when they apply to none of ours. The pointer
// goes into m_defs, so it must not be kept across a \trowd, which may resize that.
Border *TableReader::borderTarget()
{
    switch (m_target) {
    case Target::Cell:
        return &def().pending.format.borders[std::size_t(m_targetSide)];
    case Target::Row:
        return &def().rowBorders[std::size_t(m_targetSide)];
    case Target::None:
        break;
    }
    return nullptr;
}

void TableReader::setBorderStyle(Border::Style style)
{
    if (Border *b = borderTarget()) {
        b->style = style;
        // A style alone is enough to make a border; a width given before it stays.
        if (b->width == 0)
            b->width = DefaultBorderWidth;
    }
}

// Applies one control word to the group's paragraph properties or to the row definition being
// read. Cell words come before the \cellx that ends their cell, so they gather in the row's
// pending cell until then.
void TableReader::word(Word word, const Token &t)
{
    GroupState &g = m_state.group();
    const int p = t.parameter;
    RowDef &row = def();
    CellDef &cell = row.pending;
    switch (word) {
    case Word::InTable:
        g.para.inTable = true;
        return;
    case Word::Itap:
        // Not cut to MaxTableDepth here: cellDepth() needs the depth as given to tell a cell that
        // is too deep from one at the limit.
        g.para.itap = std::clamp(p, 0, 1 << 20);
        return;
    case Word::Trowd: {
        // A nested row is defined after its cells, among its own properties.
        m_defDepth = g.nestProps ? std::clamp(givenDepth(g.para), 2, MaxTableDepth) : 1;
        // Resizing can move the definitions, which leaves the references row and cell taken above
        // unusable; from here on def() is asked again.
        if (m_defs.size() <= std::size_t(m_defDepth))
            m_defs.resize(std::size_t(m_defDepth) + 1);
        // A new definition starts from the defaults and takes nothing over from the row before.
        def() = RowDef();
        m_target = Target::None;
        return;
    }
    case Word::TrGaph:
        row.format.gap = std::clamp(p, 0, MaxWidth);
        return;
    case Word::TrLeft:
        row.format.left = std::clamp(p, -MaxPlace, MaxPlace);
        return;
    case Word::TrQl:
        row.format.align = RowFormat::Align::Left;
        return;
    case Word::TrQc:
        row.format.align = RowFormat::Align::Center;
        return;
    case Word::TrQr:
        row.format.align = RowFormat::Align::Right;
        return;
    case Word::TrRh:
        row.format.height = std::clamp(p, -MaxWidth, MaxWidth);
        return;
    case Word::TrHdr:
        row.format.header = true;
        return;
    // Ends the pending cell and starts the next from defaults. Past MaxReadCells the definition is
    // dropped, but the pending cell is reset all the same, or its properties would leak into the
    // next one.
    case Word::Cellx: {
        CellDef done = cell;
        // A \cellx without a number is marked as having no edge, and rowEdges() works one out from
        // the cell's width.
        done.edge = t.hasParameter ? std::clamp(p, -MaxPlace, MaxPlace) : CellDef::NoEdge;
        if (row.cells.size() < std::size_t(MaxReadCells))
            row.cells.push_back(done);
        cell = CellDef();
        m_target = Target::None;
        return;
    }
    case Word::ClBrdrT:
    case Word::ClBrdrL:
    case Word::ClBrdrB:
    case Word::ClBrdrR:
        m_target = Target::Cell;
        // Relies on the four words standing in the enumeration in the order of CellFormat::Side.
        // Naming a side also resets it, so a repeated definition replaces the earlier one.
        m_targetSide = int(word) - int(Word::ClBrdrT);
        *borderTarget() = Border();
        return;
    case Word::TrBrdrT:
    case Word::TrBrdrL:
    case Word::TrBrdrB:
    case Word::TrBrdrR:
    case Word::TrBrdrH:
    case Word::TrBrdrV:
        m_target = Target::Row;
        // Six sides here: after top, left, bottom and right come 4, the lines between rows, and 5,
        // the lines between cells. putRowCells() uses these numbers.
        m_targetSide = int(word) - int(Word::TrBrdrT);
        *borderTarget() = Border();
        return;
    // With no target, the border words that follow are swallowed instead of changing the side
    // named last.
    case Word::OtherBorder:
        m_target = Target::None;
        return;
    case Word::BrdrNone:
        if (Border *b = borderTarget())
            *b = Border();
        return;
    case Word::BrdrS:
    case Word::BrdrOther:
        setBorderStyle(Border::Style::Solid);
        return;
    case Word::BrdrDb:
        setBorderStyle(Border::Style::Double);
        return;
    case Word::BrdrDot:
        setBorderStyle(Border::Style::Dotted);
        return;
    case Word::BrdrDash:
        setBorderStyle(Border::Style::Dashed);
        return;
    case Word::BrdrDashD:
        setBorderStyle(Border::Style::DotDash);
        return;
    case Word::BrdrDashDd:
        setBorderStyle(Border::Style::DotDotDash);
        return;
    case Word::BrdrEngrave:
        setBorderStyle(Border::Style::Groove);
        return;
    case Word::BrdrEmboss:
        setBorderStyle(Border::Style::Ridge);
        return;
    case Word::BrdrInset:
        setBorderStyle(Border::Style::Inset);
        return;
    case Word::BrdrOutset:
        setBorderStyle(Border::Style::Outset);
        return;
    // A width of 0 on a side that already has one becomes 1, so a styled border does not
    // disappear; on a side without one it stays 0. A width of 400 is cut to 255.
    case Word::BrdrW:
        // Given before or after the style: a border shows only once it has a style.
        if (Border *b = borderTarget())
            b->width = b->width > 0 || p > 0 ? std::clamp(p, 1, MaxBorderWidth) : 0;
        return;
    case Word::BrdrCf:
        if (Border *b = borderTarget())
            b->color = colorAt(m_state.document, p);
        return;
    case Word::ClCbPat:
        cell.format.background = colorAt(m_state.document, p);
        return;
    case Word::ClCfPat:
        cell.format.pattern = colorAt(m_state.document, p);
        return;
    case Word::ClShdng:
        cell.format.shading = std::clamp(p, 0, 10000);
        return;
    case Word::ClVertAlT:
        cell.format.vertical = CellFormat::Vertical::Top;
        return;
    case Word::ClVertAlC:
        cell.format.vertical = CellFormat::Vertical::Center;
        return;
    case Word::ClVertAlB:
        cell.format.vertical = CellFormat::Vertical::Bottom;
        return;
    // The merge words only leave marks on the cell here; placeCells() resolves those across and
    // mergeDown() those down, once the whole table is known.
    case Word::ClMgf:
        cell.mergeFirst = true;
        return;
    case Word::ClMrg:
        cell.mergeNext = true;
        return;
    case Word::ClVmgf:
        cell.downFirst = true;
        return;
    case Word::ClVmrg:
        cell.downNext = true;
        return;
    case Word::ClWWidth:
        cell.width = std::clamp(p, 0, MaxWidth);
        return;
    // The type says how to read the width, and the two may come in either order, so both are kept
    // raw until rowEdges() puts them together.
    case Word::ClFtsWidth:
        cell.widthType = p;
        return;
    default:
        return;
    }
}

// The depth of table the current paragraph belongs to, 0 for none. A row counts as begun once it
// has a finished cell and until finishRow() takes its cells away.
int TableReader::paragraphDepth() const
{
    const int depth = keptDepth(m_state.group().para);
    // Within a row, a paragraph without \intbl still belongs to its cell.
    if (depth == 0 && !m_open.empty() && !m_open.front()->cells.empty())
        return 1;
    return depth;
}

// \cell ends a cell of the outermost table whatever the paragraph's depth, while a nested cell is
// at least at depth 2. Below MaxTableDepth the result is -1: such a cell has no table of its own,
// as keptDepth() puts its paragraphs into the deepest one kept.
int TableReader::cellDepth(Word word) const
{
    if (word == Word::Cell)
        return 1;
    const int depth = std::max(2, givenDepth(m_state.group().para));
    return depth > MaxTableDepth ? -1 : depth;
}

int TableReader::rowDepth(Word word) const
{
    return cellDepth(word == Word::Row ? Word::Cell : Word::NestCell);
}

// Afterwards m_open holds exactly depth tables, the outermost first. Going from 3 to 1 folds the
// third table into a cell of the second and that one into a cell of the first; going up opens
// empty tables, also for levels the file skipped. A return to a depth already closed starts a new
// nested table.
void TableReader::ensureDepth(int depth)
{
    while (int(m_open.size()) > depth)
        closeDeepest();
    while (int(m_open.size()) < depth)
        m_open.push_back(std::make_unique<TableBuild>());
}

void TableReader::closeDeepest()
{
    std::unique_ptr<TableBuild> table = std::move(m_open.back());
    m_open.pop_back();
    // The table is already off the stack, so its own depth is the size left plus one. The
    // outermost table has no cell to go into and is finished by close() instead.
    finishRow(*table, int(m_open.size()) + 1);
    // A nested table is part of the cell it is in.
    if (!table->rows.empty() && !m_open.empty())
        m_open.back()->cell.items.emplace_back(std::move(table));
}

void TableReader::finishRow(TableBuild &table, int depth)
{
    // A cell left open is a cell all the same, and a row left open a row: no text is lost.
    if (!table.cell.items.empty()) {
        table.cells.push_back(std::move(table.cell));
        table.cell = CellBuild();
    }
    if (table.cells.empty())
        return;
    // The definition is copied, not moved: a following row without a \trowd of its own uses it
    // again, and a later \trowd must not change this row. Where the depth has none, the row gets
    // default widths.
    const RowDef def = std::size_t(depth) < m_defs.size() ? m_defs[std::size_t(depth)] : RowDef();
    table.rows.push_back(RowBuild{std::move(table.cells), def});
    table.cells.clear();
}

// Needs a depth of at least 1. Deeper tables are closed first, which places them ahead of this
// paragraph in the cell, in the order of the file.
void TableReader::paragraph(ReadParagraph paragraph, int depth)
{
    ensureDepth(depth);
    m_open.back()->cell.items.emplace_back(std::move(paragraph));
}

// A cell without any content is added too, since cells are matched with their definitions by
// position alone.
void TableReader::endCell(int depth)
{
    ensureDepth(depth);
    TableBuild &table = *m_open.back();
    if (table.cells.size() >= std::size_t(MaxReadCells)) {
        // Past the cells a row reads, a cell's content goes on in the last one.
        std::vector<Item> &last = table.cells.back().items;
        for (Item &item : table.cell.items)
            last.push_back(std::move(item));
    } else {
        table.cells.push_back(std::move(table.cell));
    }
    table.cell = CellBuild();
}

void TableReader::endRow(int depth)
{
    ensureDepth(depth);
    finishRow(*m_open.back(), depth);
}

// Finishes whatever is open and puts the outermost table at the cursor; the result tells whether
// there was one. Nested tables are folded in first. With fresh set, the cursor's paragraph holds
// nothing yet and is there only for Qt's sake.
bool TableReader::close(QTextCursor &cursor, bool fresh)
{
    if (m_open.empty())
        return false;
    ensureDepth(1);
    std::unique_ptr<TableBuild> table = std::move(m_open.front());
    m_open.clear();
    finishRow(*table, 1);
    if (table->rows.empty())
        return false;
    put(cursor, *table, fresh);
    return true;
}

// Cuts a row to MaxRowCells cells, moving the content of the rest into the last one kept. Cells
// that placeCells() will join to the one before take no place of their own and are not counted.
void TableReader::capRow(RowBuild &row)
{
    int kept = 0;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const CellDef *def = i < row.def.cells.size() ? &row.def.cells[i] : nullptr;
        const CellDef *before = i > 0 && i - 1 < row.def.cells.size() ? &row.def.cells[i - 1] : nullptr;
        const bool joined = def && def->mergeNext && before && (before->mergeFirst || before->mergeNext);
        if (joined || ++kept <= MaxRowCells)
            continue;
        std::vector<Item> &last = row.cells[i - 1].items;
        for (std::size_t k = i; k < row.cells.size(); ++k)
            for (Item &item : row.cells[k].items)
                last.push_back(std::move(item));
        row.cells.resize(i);
        return;
    }
}

std::vector<int> TableReader::rowEdges(const RowBuild &row) const
{
    // The row's left edge, then each cell's right edge. An edge missing, or not right of
    // the one before (out of order, negative), is the one before plus the cell's own width,
    // if it gives one, else a default width.
    std::vector<int> edges;
    const int count = int(row.cells.size());
    edges.reserve(std::size_t(count) + 1);
    // Room for every cell of the row below the highest place, at least a twip each.
    int previous = std::min(row.def.format.left, MaxPlace - count);
    edges.push_back(previous);
    for (int i = 0; i < count; ++i) {
        const CellDef *def = std::size_t(i) < row.def.cells.size() ? &row.def.cells[std::size_t(i)] : nullptr;
        qint64 edge = def ? def->edge : CellDef::NoEdge;
        // An edge that does not lie to the right of the one before cannot be used: after
        // \cellx2000 a \cellx1500 without a width of its own ends at 2000 + 1440 = 3440.
        if (edge == CellDef::NoEdge || edge <= previous) {
            int width = 0;
            // Type 3 is a width in twips, type 2 one in fiftieths of a percent, so 5000 is the
            // whole: 2500 gives 2500 * 9360 / 5000 = 4680 twips. Other types fall back to the
            // default width.
            if (def && def->widthType == 3)
                width = def->width;
            else if (def && def->widthType == 2)
                width = int(qint64(def->width) * PercentBase / 5000);
            edge = qint64(previous) + (width > 0 ? std::min(width, MaxWidth) : DefaultCellWidth);
        }
        // Edges rise by at least one twip, so each cell covers at least one column of the grid,
        // and the upper limit leaves a twip for each cell still to come.
        previous = int(std::clamp<qint64>(edge, qint64(previous) + 1, MaxPlace - (count - 1 - i)));
        edges.push_back(previous);
    }
    return edges;
}

// Needs at least one row, which is why tables without rows are dropped before they get here. A
// split leaves each part with its own grid, so merges down do not cross it.
void TableReader::put(QTextCursor &cursor, TableBuild &table, bool fresh)
{
    // Rows go into one grid as long as it keeps few enough columns.
    std::vector<PlacedRow> group;
    std::vector<int> lines;
    for (RowBuild &row : table.rows) {
        // The row is cut before its edges are made and before pointers to its cells are taken, as
        // both go by the cells that remain.
        capRow(row);
        PlacedRow placed;
        placed.row = &row;
        placed.edges = rowEdges(row);
        std::vector<int> joined;
        std::set_union(lines.begin(), lines.end(), placed.edges.begin(), placed.edges.end(), std::back_inserter(joined));
        joined.erase(std::unique(joined.begin(), joined.end()), joined.end());
        // The limit is on lines, one more than the columns. A group's first row is let in whatever
        // its count, or the loop would put an empty group.
        if (!group.empty() && joined.size() > std::size_t(MaxGridColumns) + 1) {
            putRows(cursor, group, fresh);
            // The next part follows a table directly, so the paragraph Qt keeps between the two is
            // marked as a gap.
            fresh = true;
            group.clear();
            joined = placed.edges;
        }
        lines = std::move(joined);
        group.push_back(std::move(placed));
    }
    putRows(cursor, group, fresh);
}

// Makes one QTextTable from rows that share a grid, whose lines are all the rows' edges together:
// rows with edges 0, 1000, 3000 and 0, 2000, 3000 give three columns, ending at 1000, 2000 and
// 3000.
void TableReader::putRows(QTextCursor &cursor, std::vector<PlacedRow> &rows, bool fresh)
{
    std::vector<int> grid;
    for (const PlacedRow &row : rows)
        grid.insert(grid.end(), row.edges.begin(), row.edges.end());
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    const int columns = int(grid.size()) - 1;
    const std::vector<RowFormat> formats = placeCells(rows, grid);

    // Marked before the table goes in, because insertTable() moves the cursor into the first cell.
    if (fresh) {
        QTextBlockFormat gap = cursor.blockFormat();
        gap.setProperty(TableGapProperty, true);
        cursor.setBlockFormat(gap);
    }
    QTextTableFormat format;
    // Qt's own border and cell spacing would otherwise add to the borders and places the file
    // gives.
    format.setBorder(0);
    format.setCellSpacing(0);
    format.setCellPadding(0);
    format.setMargin(0);
    setGridEdges(format, grid);
    setRowFormats(format, formats);
    // Qt counts header rows from the top, so only an unbroken run there is passed on: yes, yes,
    // no, yes counts as 2. The later mark stays in its row's format.
    int headers = 0;
    while (headers < int(formats.size()) && formats[std::size_t(headers)].header)
        ++headers;
    if (headers > 0)
        format.setHeaderRowCount(headers);
    QTextTable *table = cursor.insertTable(int(rows.size()), columns, format);

    std::vector<Merge> merges;
    for (int r = 0; r < int(rows.size()); ++r) {
        putFillers(table, r, rows[std::size_t(r)], columns, merges);
        putRowCells(table, r, rows, merges);
    }
    // Merges are gathered and carried out last, so that all steps before can address cells by
    // their plain row and column. Those within a row come ahead of those going down.
    mergeDown(table, rows, merges);
    for (const Merge &m : merges)
        table->mergeCells(m.row, m.column, m.rows, m.columns);
    // Leaves the table for the paragraph Qt keeps after it; the position is asked for only now, as
    // filling the cells has moved the table's end.
    cursor.setPosition(table->lastPosition() + 1);
}

std::vector<RowFormat> TableReader::placeCells(std::vector<PlacedRow> &rows, const std::vector<int> &grid)
{
    // Each edge is one of the grid's lines, so the search finds it exactly. In a grid of 0, 1000,
    // 2000 and 3000 a cell from 1000 to 3000 gets first 1 and last 3, last being the column after
    // its end.
    const auto column = [&](int edge) { return int(std::lower_bound(grid.begin(), grid.end(), edge) - grid.begin()); };
    // Each row's cells in the grid; a cell joined to the one before (\clmrg after \clmgf)
    // takes its place and its content.
    std::vector<RowFormat> formats;
    for (PlacedRow &row : rows) {
        RowBuild &build = *row.row;
        formats.push_back(build.def.format);
        // The edge in use, which rowEdges() may have moved down to make room for the cells.
        formats.back().left = row.edges.front();
        for (std::size_t i = 0; i < build.cells.size(); ++i) {
            const CellDef *def = i < build.def.cells.size() ? &build.def.cells[i] : nullptr;
            PlacedCell cell{column(row.edges[i]), column(row.edges[i + 1]), def, &build.cells[i]};
            if (def && def->mergeNext && !row.cells.empty() && row.cells.back().def
                && (row.cells.back().def->mergeFirst || row.cells.back().def->mergeNext)) {
                PlacedCell &head = row.cells.back();
                head.last = cell.last;
                head.joined = true;
                // An empty joined cell still holds an empty paragraph, which would add a blank
                // line to the cell it joins.
                if (!isEmpty(*cell.content))
                    for (Item &item : cell.content->items)
                        head.content->items.push_back(std::move(item));
                cell.content->items.clear();
                continue;
            }
            row.cells.push_back(cell);
        }
    }
    return formats;
}

// The cells of a row touch one another, so only its two ends can be uncovered. A row over columns
// 1 to 3 of a grid of five gets fillers from 0 to 1 and from 3 to 5, the second merged over two
// columns.
void TableReader::putFillers(QTextTable *table, int r, const PlacedRow &row, int columns, std::vector<Merge> &merges)
{
    // Where the row leaves the grid uncovered, filler cells.
    std::vector<std::pair<int, int>> fillers;
    const int first = row.cells.empty() ? columns : row.cells.front().first;
    const int last = row.cells.empty() ? columns : row.cells.back().last;
    if (first > 0)
        fillers.emplace_back(0, first);
    if (last < columns)
        fillers.emplace_back(last, columns);
    for (const auto &[from, to] : fillers) {
        QTextTableCell cell = table->cellAt(r, from);
        QTextCharFormat f = cell.format();
        CellFormat filler;
        filler.filler = true;
        filler.applyTo(f);
        cell.setFormat(f);
        if (to - from > 1)
            merges.push_back({r, from, 1, to - from});
    }
}

void TableReader::putRowCells(QTextTable *table, int r, std::vector<PlacedRow> &rows, std::vector<Merge> &merges)
{
    PlacedRow &row = rows[std::size_t(r)];
    const RowDef &def = row.row->def;
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
        const PlacedCell &placed = row.cells[i];
        QTextTableCell cell = table->cellAt(r, placed.first);
        QTextCursor at = cell.firstCursorPosition();
        putContent(at, *placed.content);
        CellFormat own = placed.def ? placed.def->format : CellFormat();
        // Tells a cell made by joining from a single wide one, which covers the grid in the same
        // way.
        own.mergedAcross = placed.joined;
        // The row's borders stand for the cells' own where these give none.
        const auto fallback = [&](int side, int rowSide) {
            Border &b = own.borders[std::size_t(side)];
            if (!b.present())
                b = def.rowBorders[std::size_t(rowSide)];
        };
        // A row's outer borders apply only at the edge of the table, its inner ones elsewhere: in
        // a table of three rows, cells of the middle row take side 4 both above and below.
        fallback(CellFormat::Top, r == 0 ? 0 : 4);
        fallback(CellFormat::Bottom, r + 1 == int(rows.size()) ? 2 : 4);
        fallback(CellFormat::Left, i == 0 ? 1 : 5);
        fallback(CellFormat::Right, i + 1 == row.cells.size() ? 3 : 5);
        // Read and set after the content is in, since Qt keeps a cell's format with its first
        // paragraph, which the content goes into.
        QTextCharFormat f = cell.format();
        own.applyTo(f);
        cell.setFormat(f);
        if (placed.last - placed.first > 1)
            merges.push_back({r, placed.first, 1, placed.last - placed.first});
    }
}

void TableReader::mergeDown(QTextTable *table, const std::vector<PlacedRow> &rows, std::vector<Merge> &merges)
{
    // Cells merged down (\clvmgf, then \clvmrg in the same place in the rows below); a
    // merge that points at no cell leaves the cell as it is.
    for (int r = 0; r < int(rows.size()); ++r) {
        for (const PlacedCell &head : rows[std::size_t(r)].cells) {
            if (!head.def || !head.def->downFirst)
                continue;
            // Counts the rows the merged cell covers: a head in row 0 with \clvmrg cells at the
            // same columns in rows 1 and 2 gives 3. The first row without a match ends it, even if
            // later rows have one.
            int down = 1;
            while (r + down < int(rows.size())) {
                const std::vector<PlacedCell> &below = rows[std::size_t(r + down)].cells;
                const auto next = std::find_if(below.begin(), below.end(), [&](const PlacedCell &c) {
                    return c.first == head.first && c.last == head.last && c.def && c.def->downNext;
                });
                if (next == below.end())
                    break;
                ++down;
            }
            if (down > 1) {
                // The merged cell's lower border is the last one's.
                const PlacedCell &lastCell = *std::find_if(rows[std::size_t(r + down - 1)].cells.begin(),
                                                           rows[std::size_t(r + down - 1)].cells.end(),
                                                           [&](const PlacedCell &c) { return c.first == head.first; });
                // Taken from the table and not from the definition, so that a border the cell got
                // from its row in putRowCells() counts too; this has to run after that.
                const QTextCharFormat bottom = table->cellAt(r + down - 1, lastCell.first).format();
                QTextTableCell cell = table->cellAt(r, head.first);
                CellFormat own = CellFormat::of(cell.format());
                own.borders[CellFormat::Bottom] = CellFormat::of(bottom).borders[CellFormat::Bottom];
                QTextCharFormat f = cell.format();
                own.applyTo(f);
                cell.setFormat(f);
                merges.push_back({r, head.first, down, head.last - head.first});
            }
        }
    }
}

// Writes a cell's paragraphs and nested tables in order, calling put() again for each table. fresh
// is set while the cursor stands in a paragraph nothing was put in: the cell's first, or the one
// after a nested table. The list passed from paragraph to paragraph is dropped at a table, so it
// is not carried across one.
void TableReader::putContent(QTextCursor &cursor, CellBuild &cell)
{
    bool fresh = true;
    QTextList *list = nullptr;
    for (Item &item : cell.items) {
        if (auto *paragraph = std::get_if<ReadParagraph>(&item)) {
            m_body.putParagraph(cursor, *paragraph, fresh, list);
            fresh = false;
        } else {
            put(cursor, *std::get<std::unique_ptr<TableBuild>>(item), fresh);
            fresh = true;
            list = nullptr;
        }
    }
}

} // namespace rtf::reader
