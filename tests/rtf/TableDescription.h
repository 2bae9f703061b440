#pragma once

// A document's tables as short texts, for comparing structure in one string: the compact
// form of small snippets, and the rows of cells as a plain description of a file states
// them (tests/rtf/data/corpus-tables.txt).

#include "rtf/TableFormat.h"

#include <QColor>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace tables {

inline bool isGap(const QTextBlock &block)
{
    return block.length() == 1 && block.blockFormat().boolProperty(rtf::TableGapProperty);
}

QString structureOf(QTextFrame::iterator it);

// A table as "[a | b / c{c2}]": rows by " / ", cells by " | ", a span as {cN} (columns) and
// {rN} (rows), "^" where a cell from above reaches down, "-" for a filler.
inline QString structureOf(QTextTable *table)
{
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns();) {
            const QTextTableCell cell = table->cellAt(r, c);
            const int span = std::max(1, cell.columnSpan());
            if (cell.row() != r) {
                cells << QStringLiteral("^");
            } else if (rtf::CellFormat::of(cell.format()).filler && cell.firstPosition() == cell.lastPosition()) {
                cells << QStringLiteral("-");
            } else {
                QString text = structureOf(cell.begin());
                if (span > 1)
                    text += QStringLiteral("{c%1}").arg(span);
                if (cell.rowSpan() > 1)
                    text += QStringLiteral("{r%1}").arg(cell.rowSpan());
                cells << text;
            }
            c = cell.column() + span;
        }
        rows << cells.join(QStringLiteral(" | "));
    }
    return u'[' + rows.join(QStringLiteral(" / ")) + u']';
}

// Paragraphs by "\n", Qt's empty paragraphs around tables left out.
inline QString structureOf(QTextFrame::iterator it)
{
    QStringList items;
    for (; !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            items << structureOf(table);
        else if (it.currentBlock().isValid() && !isGap(it.currentBlock()))
            items << it.currentBlock().text();
    }
    return items.join(u'\n');
}

inline QString structureOf(const QTextDocument &doc)
{
    return structureOf(doc.rootFrame()->begin());
}

inline QString borderText(const rtf::Border &b)
{
    static const char *const styles[] = {"s", "db", "dot", "dash", "dashd", "dashdd", "engrave", "emboss", "inset", "outset"};
    QString s = QString::number(b.width) + QLatin1String(styles[int(b.style)]);
    if (b.color)
        s += QColor(*b.color).name();
    return s;
}

// A cell's own properties, those not at their defaults: "t15s l15s#ff0000 bg#ffff00 ...".
inline QString cellPropsOf(const QTextTableCell &cell)
{
    const rtf::CellFormat f = rtf::CellFormat::of(cell.format());
    QStringList parts;
    static const char sides[] = "tlbr";
    for (int side = 0; side < 4; ++side)
        if (f.borders[std::size_t(side)].present())
            parts << QLatin1Char(sides[side]) + borderText(f.borders[std::size_t(side)]);
    if (f.background)
        parts << QStringLiteral("bg") + QColor(*f.background).name();
    if (f.pattern)
        parts << QStringLiteral("pat") + QColor(*f.pattern).name();
    if (f.shading)
        parts << QStringLiteral("sh%1").arg(f.shading);
    if (f.vertical == rtf::CellFormat::Vertical::Center)
        parts << QStringLiteral("vc");
    if (f.vertical == rtf::CellFormat::Vertical::Bottom)
        parts << QStringLiteral("vb");
    if (f.mergedAcross)
        parts << QStringLiteral("across");
    return parts.join(u' ');
}

// A table's grid and rows, then each cell's properties: "grid 0 100 200; row left 0 gap 0
// ...; a: t15s".
inline QString propsOf(QTextTable *table)
{
    const QTextTableFormat format = table->format();
    QStringList parts;
    QStringList grid;
    for (const int e : rtf::gridEdges(format, table->columns(), 9360))
        grid << QString::number(e);
    parts << QStringLiteral("grid ") + grid.join(u' ');
    const std::vector<rtf::RowFormat> rows = rtf::rowFormats(format, table->rows());
    for (const rtf::RowFormat &r : rows) {
        QString row = QStringLiteral("row left %1 gap %2").arg(r.left).arg(r.gap);
        if (r.height)
            row += QStringLiteral(" height %1").arg(r.height);
        if (r.align != rtf::RowFormat::Align::Left)
            row += r.align == rtf::RowFormat::Align::Center ? QStringLiteral(" centre") : QStringLiteral(" right");
        if (r.header)
            row += QStringLiteral(" header");
        parts << row;
    }
    for (int r = 0; r < table->rows(); ++r) {
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (cell.row() != r || cell.column() != c)
                continue;
            const QString props = cellPropsOf(cell);
            if (!props.isEmpty())
                parts << QStringLiteral("%1,%2: %3").arg(r).arg(c).arg(props);
        }
    }
    return parts.join(QStringLiteral("; "));
}

// The first table of the document.
inline QTextTable *firstTable(const QTextDocument &doc)
{
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            return table;
    return nullptr;
}

// ---- as a plain description of a file states its tables ----

struct FileRow
{
    QStringList cells;
    QStringList edges;
    QList<int> spans;
    QStringList merges; // "C down N"
};

struct FileTable
{
    QString id;
    QString inside; // "PARENT row R cell C", or empty
    int left = 0;
    QList<FileRow> rows;
};

// A cell's text as the description gives it: trimmed, runs of white space as one space,
// paragraphs by "\n", empty paragraphs left out, a nested table as "[table ID]" and an
// inline object as "[picture]".
inline QString normalised(QString text)
{
    text.replace(QChar(0xFFFC), QStringLiteral("[picture]"));
    text.replace(QRegularExpression(QStringLiteral("[\\s\\x{2028}\\x{a0}]+")), QStringLiteral(" "));
    return text.trimmed();
}

inline void fileTables(QTextTable *table, const QString &id, const QString &inside, QList<FileTable> *out);

inline QString fileCellText(const QTextTableCell &cell, const QString &tableId, int row, int cellNumber,
                            int *nested, QList<FileTable> *out)
{
    QStringList lines;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (auto *inner = qobject_cast<QTextTable *>(it.currentFrame())) {
            const QString id = QStringLiteral("%1.%2").arg(tableId).arg(++*nested);
            lines << QStringLiteral("[table %1]").arg(id);
            fileTables(inner, id, QStringLiteral("%1 row %2 cell %3").arg(tableId).arg(row).arg(cellNumber), out);
        } else {
            const QString text = normalised(it.currentBlock().text());
            if (!text.isEmpty())
                lines << text;
        }
    }
    return lines.join(u'\n');
}

inline void fileTables(QTextTable *table, const QString &id, const QString &inside, QList<FileTable> *out)
{
    const qsizetype at = out->size();
    out->append(FileTable{id, inside, 0, {}});
    const QTextTableFormat format = table->format();
    const std::vector<int> grid = rtf::gridEdges(format, table->columns(), 9360);
    const std::vector<rtf::RowFormat> rowFormats = rtf::rowFormats(format, table->rows());
    (*out)[at].left = rowFormats.empty() ? 0 : rowFormats.front().left;
    int nested = 0;
    QList<FileRow> rows;
    for (int r = 0; r < table->rows(); ++r) {
        FileRow row;
        for (int c = 0; c < table->columns();) {
            const QTextTableCell cell = table->cellAt(r, c);
            const int span = std::max(1, cell.columnSpan());
            c = cell.column() + span;
            if (rtf::CellFormat::of(cell.format()).filler)
                continue;
            row.edges << QString::number(grid[std::size_t(cell.column() + span)]);
            row.spans << span;
            if (cell.row() != r) {
                row.cells << QString(); // the file's \clvmrg cell, its text in the merged one
                continue;
            }
            row.cells << fileCellText(cell, id, r + 1, int(row.cells.size()) + 1, &nested, out);
            if (cell.rowSpan() > 1)
                row.merges << QStringLiteral("%1 down %2").arg(row.cells.size()).arg(cell.rowSpan());
        }
        rows << row;
    }
    (*out)[at].rows = rows;
}

// Every table of the document in reading order, nested ones after the table that holds them.
inline QList<FileTable> fileTables(const QTextDocument &doc)
{
    QList<FileTable> out;
    int number = 0;
    for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame()))
            fileTables(table, QString::number(++number), QString(), &out);
    return out;
}

} // namespace tables
