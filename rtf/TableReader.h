#pragma once

#include "rtf/ControlWords.h"
#include "rtf/Objects.h"
#include "rtf/ReaderState.h"
#include "rtf/TableFormat.h"
#include "rtf/Tokenizer.h"

#include <QString>
#include <QTextBlockFormat>

#include <array>
#include <climits>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QTextCursor;
class QTextTable;

// The document's tables: the words that define rows and cells, and the paragraphs of the
// cells, kept until a table is complete and then put into the document. Internal to the
// library.
namespace rtf::reader {

class BodyText;

// Nesting deeper than this keeps its cells' text as paragraphs of the deepest cell kept.
inline constexpr int MaxTableDepth = 16;
// A row keeps at most this many cells once those merged across are joined (the cells after
// them are paragraphs of its last one), and a table's grid this many columns (a row that
// would widen it further begins a table of its own). A row reads at most the second figure
// of cells and definitions, the first's worth merged across, the others as the first.
inline constexpr int MaxRowCells = 64;
inline constexpr int MaxReadCells = 4096;
inline constexpr int MaxGridColumns = 128;

// A run of a paragraph's text in one format.
struct Segment
{
    qsizetype start;
    int format; // in the body's run formats
};

// A change of the formats of a paragraph's characters from start to end: a field's, a
// note's or a picture's properties on top of the runs' own.
using FormatChange = std::function<void(QTextCharFormat &)>;
struct Tag
{
    qsizetype start;
    qsizetype end;
    FormatChange change;
};
// Groups written back before the character at an offset of a paragraph's text.
using KeptAt = std::vector<std::pair<qsizetype, KeptGroup>>;

// A paragraph of a cell, as read.
struct ReadParagraph
{
    QString text;
    std::vector<Segment> segments;
    QTextBlockFormat block;
    int blockChars = 0; // the run format of its own (empty paragraphs' size)
    bool bullet = false;
    std::vector<Tag> tags;
    KeptAt kept;
};

class TableReader
{
public:
    TableReader(ReadState &state, BodyText &body);
    ~TableReader();

    // A word of WordKind::Table.
    void word(Word word, const Token &token);

    // The depth of the table a paragraph that ends now belongs to: with a break (\par),
    // with the end of a cell, or of a row. 0: none; for the ends of cells and rows, -1:
    // deeper than the tables kept (only the paragraph ends).
    int paragraphDepth() const;
    int cellDepth(Word word) const;
    int rowDepth(Word word) const;

    bool open() const { return !m_open.empty(); }
    void paragraph(ReadParagraph paragraph, int depth);
    void endCell(int depth);
    void endRow(int depth);
    // Puts the open tables into the document at the cursor, whose paragraph holds nothing
    // read when fresh; afterwards the cursor is in the paragraph after them. Returns
    // whether any table was put.
    bool close(QTextCursor &cursor, bool fresh);

private:
    struct CellDef
    {
        static constexpr int NoEdge = INT_MIN;
        int edge = NoEdge; // \cellx
        CellFormat format;
        int width = 0;     // \clwWidth
        int widthType = 0; // \clftsWidth: 3 twips, 2 fiftieths of a percent
        bool mergeFirst = false;
        bool mergeNext = false;
        bool downFirst = false;
        bool downNext = false;
    };
    struct RowDef
    {
        RowFormat format;
        std::vector<CellDef> cells;
        CellDef pending; // the properties given for the next \cellx
        std::array<Border, 6> rowBorders; // \trbrdr t, l, b, r, h, v
    };
    struct TableBuild;
    using Item = std::variant<ReadParagraph, std::unique_ptr<TableBuild>>;
    struct CellBuild
    {
        std::vector<Item> items;
    };
    struct RowBuild
    {
        std::vector<CellBuild> cells;
        RowDef def;
    };
    struct TableBuild
    {
        std::vector<RowBuild> rows;
        std::vector<CellBuild> cells; // of the row being read
        CellBuild cell;               // being read
        bool rowOpen() const { return !cells.empty() || !cell.items.empty(); }
    };
    // A row as put into the grid.
    struct PlacedCell
    {
        int first = 0;  // grid columns [first, last)
        int last = 0;
        const CellDef *def = nullptr; // null: no definition
        CellBuild *content = nullptr;
        bool joined = false; // cells merged across into it
    };
    struct PlacedRow
    {
        RowBuild *row = nullptr;
        std::vector<int> edges; // the row's left edge and its cells' right edges
        std::vector<PlacedCell> cells;
    };

    // A cell that shows nothing: empty paragraphs only, which merging leaves out.
    static bool isEmpty(const CellBuild &cell);
    RowDef &def() { return m_defs[std::size_t(m_defDepth)]; }
    Border *borderTarget();
    void setBorderStyle(Border::Style style);
    void ensureDepth(int depth);
    void closeDeepest();
    void finishRow(TableBuild &table, int depth);
    // Joins the cells past the ones a row keeps to its last one.
    static void capRow(RowBuild &row);
    std::vector<int> rowEdges(const RowBuild &row) const;
    void put(QTextCursor &cursor, TableBuild &table, bool fresh);
    void putRows(QTextCursor &cursor, std::vector<PlacedRow> &rows, bool fresh);
    // The rows' cells in the grid, those merged across joined to the first; the rows' formats.
    static std::vector<RowFormat> placeCells(std::vector<PlacedRow> &rows, const std::vector<int> &grid);
    struct Merge
    {
        int row, column, rows, columns;
    };
    static void putFillers(QTextTable *table, int r, const PlacedRow &row, int columns, std::vector<Merge> &merges);
    void putRowCells(QTextTable *table, int r, std::vector<PlacedRow> &rows, std::vector<Merge> &merges);
    static void mergeDown(QTextTable *table, const std::vector<PlacedRow> &rows, std::vector<Merge> &merges);
    void putContent(QTextCursor &cursor, CellBuild &cell);

    ReadState &m_state;
    BodyText &m_body;
    std::vector<RowDef> m_defs; // by depth; 0 unused
    int m_defDepth = 1;         // the definition the row and cell words go to
    enum class Target : std::uint8_t { None, Cell, Row } m_target = Target::None;
    int m_targetSide = 0;
    std::vector<std::unique_ptr<TableBuild>> m_open; // [d - 1]: the open table at depth d
};

} // namespace rtf::reader
