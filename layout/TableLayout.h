#pragma once

// Tables laid out in bands: the rows of a table that no cell joins to a row outside them
// (most often one row), laid out as one, with the nested tables in their cells.

#include "rtf/TableFormat.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <vector>

class QTextBlock;
class QTextTable;

namespace textlayout {

struct Band
{
    // Where a paragraph of the band stands: its layout's origin, from the band's top left,
    // the room its lines had and its height; the cell it is in (an index into cells).
    struct Block
    {
        QPointF origin;
        qreal width = 0;
        qreal height = 0;
        int cell = -1;
    };
    struct Side
    {
        qreal width = 0; // 0: no border
        rtf::Border::Style style = rtf::Border::Style::Solid;
        std::optional<QRgb> color;
    };
    struct Cell
    {
        QRectF rect;     // its box, from the band's top left; borders stand on its edges
        int parent = -1; // the cell holding its table; -1 in the band's own table
        int depth = 0;
        int table = -1;  // its table's object index
        int row = 0;
        int column = 0;
        Side sides[4]; // top, left, bottom, right
        std::optional<QRgb> background;
        bool filler = false;
    };
    struct Table
    {
        int object = -1;
        QRectF rect;
    };

    int firstRow = 0; // of the band's own table
    int rows = 0;
    qreal height = 0;
    qreal right = 0; // the rightmost edge
    std::vector<Block> blocks; // by paragraph, from the band's first
    std::vector<Cell> cells;   // a table's cells before those of the tables in them
    std::vector<Table> tables; // the band's part of its own table first, then the nested ones

    bool laidOut = false;
};

// Lays a paragraph out with lines in the given room and returns its height.
using BlockLayouter = std::function<qreal(const QTextBlock &block, qreal room)>;

// Lays out rows [firstRow, firstRow + rows) of a table whose text area is `room` wide, from
// the paragraph numbered head on. The band's blocks, cells and tables are filled.
void layOutBand(QTextTable *table, int firstRow, int rows, int head, qreal room, const BlockLayouter &layOutBlock,
                Band &band);

// The rows that lie in one band with row, and with every row through lastRow: [first, last].
void bandRows(QTextTable *table, int row, int *first, int *last);

} // namespace textlayout
