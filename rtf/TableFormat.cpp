/*
 * Keeps RTF's description of tables inside Qt's text formats: cell borders, colours and flags,
 * each row's own properties, and the grid's column lines. The structs count in twips and Qt's
 * lengths in document units, so border and column widths are converted on the way in and out.
 * Reading allows for values written elsewhere: lengths are bounded, enumerations clamped and
 * missing entries replaced with defaults. Row formats and the grid's left edge go into user
 * properties on the table's format, and the presence of the row list also marks a table as one of
 * ours.
 */
#include "rtf/TableFormat.h"

#include "rtf/Units.h"

#include <QBrush>
#include <QTextLength>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {

// These three arrays are indexed by CellFormat::Side, so their order has to stay top, left,
// bottom, right.
constexpr QTextFormat::Property WidthOf[] = {QTextFormat::TableCellTopBorder, QTextFormat::TableCellLeftBorder,
                                             QTextFormat::TableCellBottomBorder, QTextFormat::TableCellRightBorder};
constexpr QTextFormat::Property StyleOf[] = {QTextFormat::TableCellTopBorderStyle, QTextFormat::TableCellLeftBorderStyle,
                                             QTextFormat::TableCellBottomBorderStyle,
                                             QTextFormat::TableCellRightBorderStyle};
constexpr QTextFormat::Property BrushOf[] = {QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellLeftBorderBrush,
                                             QTextFormat::TableCellBottomBorderBrush,
                                             QTextFormat::TableCellRightBorderBrush};

QTextFrameFormat::BorderStyle qtStyle(Border::Style style)
{
    switch (style) {
    case Border::Style::Double: return QTextFrameFormat::BorderStyle_Double;
    case Border::Style::Dotted: return QTextFrameFormat::BorderStyle_Dotted;
    case Border::Style::Dashed: return QTextFrameFormat::BorderStyle_Dashed;
    case Border::Style::DotDash: return QTextFrameFormat::BorderStyle_DotDash;
    case Border::Style::DotDotDash: return QTextFrameFormat::BorderStyle_DotDotDash;
    case Border::Style::Groove: return QTextFrameFormat::BorderStyle_Groove;
    case Border::Style::Ridge: return QTextFrameFormat::BorderStyle_Ridge;
    case Border::Style::Inset: return QTextFrameFormat::BorderStyle_Inset;
    case Border::Style::Outset: return QTextFrameFormat::BorderStyle_Outset;
    case Border::Style::Solid: break;
    }
    return QTextFrameFormat::BorderStyle_Solid;
}

// Takes the plain number a format stores. BorderStyle_None and unknown numbers come out as Solid,
// so callers that must honour None test for it themselves.
Border::Style ourStyle(int style)
{
    switch (style) {
    case QTextFrameFormat::BorderStyle_Double: return Border::Style::Double;
    case QTextFrameFormat::BorderStyle_Dotted: return Border::Style::Dotted;
    case QTextFrameFormat::BorderStyle_Dashed: return Border::Style::Dashed;
    case QTextFrameFormat::BorderStyle_DotDash: return Border::Style::DotDash;
    case QTextFrameFormat::BorderStyle_DotDotDash: return Border::Style::DotDotDash;
    case QTextFrameFormat::BorderStyle_Groove: return Border::Style::Groove;
    case QTextFrameFormat::BorderStyle_Ridge: return Border::Style::Ridge;
    case QTextFrameFormat::BorderStyle_Inset: return Border::Style::Inset;
    case QTextFrameFormat::BorderStyle_Outset: return Border::Style::Outset;
    default: return Border::Style::Solid;
    }
}

// Twips from a length in document units that may come from anywhere: within the places the
// reader gives edges, and more.
int boundedTwips(qreal units)
{
    // A NaN would pass through std::clamp unchanged, so what is not finite is caught first and
    // becomes 0. The upper bound of 1e6 units is 15 million twips, well inside an int.
    return twipsOfDocumentUnits(std::isfinite(units) ? std::clamp<qreal>(units, 0, 1e6) : 0);
}

std::optional<QRgb> colorProperty(const QTextFormat &format, int property)
{
    if (!format.hasProperty(property))
        return std::nullopt;
    // The value may be a QColor, as applyTo() stores it, or a QBrush; one that yields no valid
    // colour counts as absent.
    const QVariant v = format.property(property);
    const QColor color = v.canConvert<QBrush>() ? v.value<QBrush>().color() : v.value<QColor>();
    if (!color.isValid())
        return std::nullopt;
    return color.rgb() & 0xFFFFFF;
}

} // namespace

CellFormat CellFormat::of(const QTextFormat &format)
{
    CellFormat cell;
    for (int side = 0; side < 4; ++side) {
        if (!format.hasProperty(WidthOf[side]))
            continue;
        Border &b = cell.borders[std::size_t(side)];
        b.width = boundedTwips(format.doubleProperty(WidthOf[side]));
        // The hasProperty() test matters: a missing style reads as 0, which is BorderStyle_None,
        // and a border given by its width alone would vanish.
        if (format.hasProperty(StyleOf[side]) && format.intProperty(StyleOf[side]) == QTextFrameFormat::BorderStyle_None)
            b.width = 0;
        b.style = ourStyle(format.intProperty(StyleOf[side]));
        if (format.hasProperty(BrushOf[side]) && format.brushProperty(BrushOf[side]).style() != Qt::NoBrush)
            b.color = format.brushProperty(BrushOf[side]).color().rgb() & 0xFFFFFF;
    }
    cell.background = colorProperty(format, CellBackgroundProperty);
    cell.pattern = colorProperty(format, CellPatternProperty);
    cell.shading = std::clamp(format.intProperty(CellShadingProperty), 0, 10000);
    // Clamped before the cast, so that a stray number cannot become a value outside the
    // enumeration.
    cell.vertical = Vertical(std::clamp(format.intProperty(CellVerticalProperty), 0, 2));
    cell.mergedAcross = format.boolProperty(CellMergedAcrossProperty);
    cell.filler = format.boolProperty(CellFillerProperty);
    return cell;
}

void CellFormat::applyTo(QTextFormat &format) const
{
    for (int side = 0; side < 4; ++side) {
        const Border &b = borders[std::size_t(side)];
        // Width, style and colour are cleared together, or the old style and colour would turn up
        // again once the side is given a width.
        if (!b.present()) {
            format.clearProperty(WidthOf[side]);
            format.clearProperty(StyleOf[side]);
            format.clearProperty(BrushOf[side]);
            continue;
        }
        format.setProperty(WidthOf[side], documentUnits(b.width));
        format.setProperty(StyleOf[side], int(qtStyle(b.style)));
        if (b.color)
            format.setProperty(BrushOf[side], QBrush(QColor::fromRgb(*b.color)));
        else
            format.clearProperty(BrushOf[side]);
    }
    if (background)
        format.setProperty(CellBackgroundProperty, QColor::fromRgb(*background));
    else
        format.clearProperty(CellBackgroundProperty);
    if (pattern)
        format.setProperty(CellPatternProperty, QColor::fromRgb(*pattern));
    else
        format.clearProperty(CellPatternProperty);
    if (shading > 0)
        format.setProperty(CellShadingProperty, shading);
    else
        format.clearProperty(CellShadingProperty);
    // Top is not stored: a missing property reads as 0, which is Top again.
    if (vertical != Vertical::Top)
        format.setProperty(CellVerticalProperty, int(vertical));
    else
        format.clearProperty(CellVerticalProperty);
    if (mergedAcross)
        format.setProperty(CellMergedAcrossProperty, true);
    else
        format.clearProperty(CellMergedAcrossProperty);
    if (filler)
        format.setProperty(CellFillerProperty, true);
    else
        format.clearProperty(CellFillerProperty);
}

std::optional<QRgb> CellFormat::shownBackground() const
{
    // Without shading the pattern colour plays no part, and the result may be no colour at all.
    // With shading there is always a colour, since white and black stand in for those not given.
    if (shading <= 0)
        return background;
    // RTF 1.9.1: \clshdng shades the background with the pattern colour (black when none
    // is given), so much of it in ten-thousandths.
    const QRgb back = background.value_or(0xFFFFFF);
    const QRgb fore = pattern.value_or(0x000000);
    // Adding 5000 rounds to the nearest step. White shaded 2500 with black gives (255 * 7500 +
    // 5000) / 10000 = 191 in each channel, so 0xBFBFBF.
    const auto mix = [&](int b, int f) { return (b * (10000 - shading) + f * shading + 5000) / 10000; };
    return qRgb(mix(qRed(back), qRed(fore)), mix(qGreen(back), qGreen(fore)), mix(qBlue(back), qBlue(fore))) & 0xFFFFFF;
}

namespace {

// The order of the entries is the one setRowFormats() writes: left, gap, height, alignment,
// header. A list with fewer than five entries gives the defaults as a whole, not in part.
RowFormat rowFormatOf(const QVariant &entry)
{
    RowFormat r;
    const QVariantList v = entry.toList();
    if (v.size() < 5)
        return r;
    r.left = v[0].toInt();
    r.gap = v[1].toInt();
    r.height = v[2].toInt();
    r.align = RowFormat::Align(std::clamp(v[3].toInt(), 0, 2));
    r.header = v[4].toBool();
    return r;
}

} // namespace

std::vector<RowFormat> rowFormats(const QTextFormat &tableFormat, int rows)
{
    std::vector<RowFormat> out(std::size_t(std::max(0, rows)));
    const QVariantList list = tableFormat.property(TableRowsProperty).toList();
    // Entries past the rows asked for are ignored, and rows past the list keep their defaults, so
    // the result is as long as asked for.
    for (qsizetype i = 0; i < list.size() && i < qsizetype(out.size()); ++i)
        out[std::size_t(i)] = rowFormatOf(list[i]);
    return out;
}

RowFormat rowFormat(const QTextFormat &tableFormat, int row)
{
    const QVariantList list = tableFormat.property(TableRowsProperty).toList();
    return row >= 0 && row < list.size() ? rowFormatOf(list[row]) : RowFormat();
}

void setRowFormats(QTextFormat &tableFormat, const std::vector<RowFormat> &rows)
{
    QVariantList list;
    list.reserve(qsizetype(rows.size()));
    // The inner list is wrapped in a QVariant so that append() adds it as one entry; a bare
    // QVariantList would be joined on as five separate values.
    for (const RowFormat &r : rows)
        list.append(QVariant(QVariantList{r.left, r.gap, r.height, int(r.align), r.header}));
    tableFormat.setProperty(TableRowsProperty, list);
}

// Resolves the widths in two passes, as the share of variable columns is known only once all
// others are summed. With left 0, width 9000 and columns of 100 units, 25 percent and variable,
// the widths are 1500, 2250 and 5250, and the edges 0, 1500, 3750 and 9000. No columns gives the
// left edge alone.
std::vector<int> gridEdges(const QTextFormat &tableFormat, int columns, int width)
{
    columns = std::max(0, columns);
    const QList<QTextLength> lengths = tableFormat.lengthVectorProperty(QTextFormat::TableColumnWidthConstraints);
    const int left = tableFormat.intProperty(TableLeftProperty);
    // Fixed widths first; percentages of the width; the rest shares what is left.
    std::vector<qreal> widths(std::size_t(columns), -1);
    qreal fixedTotal = 0;
    int variable = 0;
    for (int c = 0; c < columns; ++c) {
        const QTextLength length = c < lengths.size() ? lengths[c] : QTextLength();
        if (length.type() == QTextLength::FixedLength) {
            widths[std::size_t(c)] = boundedTwips(length.rawValue());
        } else if (length.type() == QTextLength::PercentageLength) {
            widths[std::size_t(c)] = (std::isfinite(length.rawValue()) ? std::clamp<qreal>(length.rawValue(), 0, 100) : 0) * width / 100;
        } else {
            ++variable;
            continue;
        }
        fixedTotal += widths[std::size_t(c)];
    }
    // Each variable column gets at least 15 twips, one document unit, even when the others already
    // fill the width: two of them beside 1200 fixed twips in a width of 1000 get 15 each.
    const qreal share = variable > 0 ? std::max<qreal>(width - fixedTotal, qreal(variable) * 15) / variable : 0;
    std::vector<int> edges;
    edges.reserve(std::size_t(columns) + 1);
    edges.push_back(left);
    qreal at = left;
    for (int c = 0; c < columns; ++c) {
        // A width still at -1 marks a variable column. The sum is kept unrounded and only the
        // edges are rounded, so errors do not add up: three equal columns in 1000 twips end at
        // 333, 667 and 1000.
        at += widths[std::size_t(c)] >= 0 ? widths[std::size_t(c)] : share;
        edges.push_back(int(std::lround(std::clamp<qreal>(at, -1e9, 1e9))));
    }
    return edges;
}

void setGridEdges(QTextFormat &tableFormat, const std::vector<int> &edges)
{
    QList<QTextLength> lengths;
    // Each column is the distance between two neighbouring edges: 100, 1540 and 2980 give a left
    // edge of 100 and two columns of 1440 twips, 96 units each. The subtraction is in 64 bits, as
    // the distance between two far edges may not fit an int.
    for (std::size_t i = 1; i < edges.size(); ++i)
        lengths.append(QTextLength(QTextLength::FixedLength, documentUnits(qint64(edges[i]) - edges[i - 1])));
    tableFormat.setProperty(QTextFormat::TableColumnWidthConstraints, lengths);
    tableFormat.setProperty(TableLeftProperty, edges.empty() ? 0 : edges.front());
}

Border tableBorder(const QTextFormat &tableFormat)
{
    Border b;
    // In a table of ours each cell carries its own borders, so the frame's border must not be
    // applied on top of them.
    if (tableFormat.hasProperty(TableRowsProperty) || !tableFormat.hasProperty(QTextFormat::FrameBorder))
        return b;
    if (tableFormat.intProperty(QTextFormat::FrameBorderStyle) == QTextFrameFormat::BorderStyle_None)
        return b;
    b.width = boundedTwips(tableFormat.doubleProperty(QTextFormat::FrameBorder));
    b.style = ourStyle(tableFormat.hasProperty(QTextFormat::FrameBorderStyle)
                           ? tableFormat.intProperty(QTextFormat::FrameBorderStyle)
                           : int(QTextFrameFormat::BorderStyle_Solid));
    if (tableFormat.hasProperty(QTextFormat::FrameBorderBrush)
        && tableFormat.brushProperty(QTextFormat::FrameBorderBrush).style() != Qt::NoBrush)
        b.color = tableFormat.brushProperty(QTextFormat::FrameBorderBrush).color().rgb() & 0xFFFFFF;
    return b;
}

} // namespace rtf
