#pragma once

#include <QColor>
#include <QTextFormat>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// How a table sits in a QTextDocument, in the terms RTF speaks of; the reader, the writer,
// the layout and the editor control read and write it through these functions only.
// - A table is a QTextTable. Its grid's column lines are every row's left edge and every
//   cell's right edge (\trleft, \cellx): the grid's left edge is TableLeftProperty (twips),
//   each column's width a fixed QTextLength in document units (a twip is 1/15 of one).
//   Tables from elsewhere may have other lengths: gridEdges() resolves them.
// - A row's own properties (RowFormat) are a list by row in TableRowsProperty.
// - A cell's (CellFormat) are in its QTextTableCellFormat, which Qt keeps as the character
//   format of the cell's first paragraph (so typed text takes it): its background and
//   vertical alignment are properties of ours, not Qt's, which text would show as its own
//   highlight and raise. A cell covering several columns
//   or rows is a Qt span. A place in the grid no cell of the file covers (a row shorter
//   than the others) holds a filler cell, drawn as nothing and not written while empty.
// - Qt keeps a paragraph before a table, and after one; where the file has none there (a
//   table first in the document or in a cell, two tables in a row, a table last in the
//   document) the block carries TableGapProperty and is not written while empty.
// - Nested tables are tables in a cell.
namespace rtf {

inline constexpr int TableLeftProperty = QTextFormat::UserProperty + 0x100;
inline constexpr int TableRowsProperty = QTextFormat::UserProperty + 0x101;
inline constexpr int CellShadingProperty = QTextFormat::UserProperty + 0x102;
inline constexpr int CellPatternProperty = QTextFormat::UserProperty + 0x103;
inline constexpr int CellMergedAcrossProperty = QTextFormat::UserProperty + 0x104;
inline constexpr int CellFillerProperty = QTextFormat::UserProperty + 0x105;
inline constexpr int TableGapProperty = QTextFormat::UserProperty + 0x106;
inline constexpr int CellBackgroundProperty = QTextFormat::UserProperty + 0x107;
inline constexpr int CellVerticalProperty = QTextFormat::UserProperty + 0x108;

// The default width of a cell the file gives no edge for, in twips (one inch).
inline constexpr int DefaultCellWidth = 1440;

// A side of a cell. Widths in twips; 0: no border.
struct Border
{
    enum class Style : std::uint8_t { Solid, Double, Dotted, Dashed, DotDash, DotDotDash, Groove, Ridge, Inset, Outset };
    int width = 0;
    Style style = Style::Solid;
    std::optional<QRgb> color; // absent: the automatic colour
    bool present() const { return width > 0; }
    friend bool operator==(const Border &, const Border &) = default;
};

struct CellFormat
{
    enum Side { Top, Left, Bottom, Right };
    enum class Vertical : std::uint8_t { Top, Center, Bottom };

    std::array<Border, 4> borders;
    std::optional<QRgb> background; // \clcbpat
    std::optional<QRgb> pattern;    // \clcfpat: the shading's colour
    int shading = 0;                // \clshdng, in hundredths of a percent
    Vertical vertical = Vertical::Top;
    bool mergedAcross = false; // a span the file gave as \clmgf and \clmrg
    bool filler = false;

    static CellFormat of(const QTextFormat &format);
    // Sets these properties on format, clearing those absent here.
    void applyTo(QTextFormat &format) const;
    // The colour the cell shows behind its text, if any.
    std::optional<QRgb> shownBackground() const;

    friend bool operator==(const CellFormat &, const CellFormat &) = default;
};

struct RowFormat
{
    enum class Align : std::uint8_t { Left, Center, Right };
    int left = 0;   // \trleft, twips
    int gap = 0;    // \trgaph: the space left and right of a cell's text, twips
    int height = 0; // \trrh: > 0 at least, < 0 exactly, 0 as the text needs
    Align align = Align::Left;
    bool header = false; // \trhdr
    friend bool operator==(const RowFormat &, const RowFormat &) = default;
};

// The rows' formats, one for each of rows (the defaults past what the table keeps), and one
// row's.
std::vector<RowFormat> rowFormats(const QTextFormat &tableFormat, int rows);
RowFormat rowFormat(const QTextFormat &tableFormat, int row);
void setRowFormats(QTextFormat &tableFormat, const std::vector<RowFormat> &rows);

// The grid's column lines in twips, left to right: columns + 1 of them. Lengths other than
// fixed ones share the width given (twips), as a table from elsewhere means them.
std::vector<int> gridEdges(const QTextFormat &tableFormat, int columns, int width);
// Sets the grid's lines (at least two, ascending).
void setGridEdges(QTextFormat &tableFormat, const std::vector<int> &edges);

// For a table from elsewhere (no rows of ours), the border its format gives every cell.
Border tableBorder(const QTextFormat &tableFormat);

} // namespace rtf
