// Tables in the control: the plain text a selection of cells or tables puts on the
// clipboard, a horizontal scroll bar for a table wider than the wrapped text, and the
// repainting of a selection that runs through cells.

#include "platform/RichEditPrivate.h"

#include "platform/RichEditText.h"
#include "rtf/TableFormat.h"

#include <QScrollBar>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <algorithm>

namespace plat {

namespace text {

namespace {

QString flowText(QTextFrame::iterator it, int start, int end);

// The cells of rows [row, row + rows) and columns [column, column + columns): a cell's text,
// then a tab for each further column it covers; rows end with LF.
QString tableText(QTextTable *table, int row, int rows, int column, int columns)
{
    QStringList lines;
    for (int r = row; r < row + rows; ++r) {
        QStringList cells;
        for (int c = column; c < column + columns; ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid() || cell.row() != r || cell.column() != c) {
                cells << QString(); // covered by a merged cell
                continue;
            }
            cells << flowText(cell.begin(), cell.firstPosition(), cell.lastPosition());
        }
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n');
}

QString flowText(QTextFrame::iterator it, int start, int end)
{
    QStringList parts;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (table && frame->lastPosition() >= start && frame->firstPosition() <= end)
                parts << tableText(table, 0, table->rows(), 0, table->columns());
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const int from = block.position();
        const int to = from + block.length() - 1;
        if (to < start || from > end)
            continue;
        // Qt's empty paragraph before or after a table, where the file has none.
        if (block.length() == 1 && block.blockFormat().boolProperty(rtf::TableGapProperty))
            continue;
        const int a = std::max(start, from) - from;
        const int b = std::min(end, to) - from;
        parts << toClipboardText(block.text().mid(a, b - a));
    }
    return parts.join(u'\n');
}

} // namespace

QString clipboardText(const QTextCursor &selection)
{
    if (!selection.hasSelection())
        return QString();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    if (selection.hasComplexSelection()) {
        int row = 0, rows = 0, column = 0, columns = 0;
        selection.selectedTableCells(&row, &rows, &column, &columns);
        return tableText(selection.currentTable(), row, rows, column, columns);
    }
    // Within one cell, its paragraphs; elsewhere Qt's selection holds whole tables.
    if (QTextTable *table = selection.currentTable()) {
        const QTextTableCell cell = table->cellAt(start);
        if (cell.isValid() && table->cellAt(end) == cell)
            return flowText(cell.begin(), start, end);
    }
    return flowText(selection.document()->rootFrame()->begin(), start, end);
}

} // namespace text

void TRichEdit::Private::followTables()
{
    const textlayout::DocumentLayout *own = layout();
    if (!own)
        return;
    // Wrapped text fits the window and needs no scroll bar, but a table wider than the
    // window does, as a long line does without wrap.
    if (q->WordWrap())
        q->setHorizontalScrollBarPolicy(own->anyTables() ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

bool TRichEdit::Private::selectionInTable() const
{
    const textlayout::DocumentLayout *own = layout();
    if (!own || !own->anyTables())
        return false;
    const QTextCursor cursor = q->textCursor();
    if (!cursor.hasSelection())
        return false;
    QTextCursor anchor = cursor;
    anchor.setPosition(cursor.anchor());
    return cursor.currentTable() || anchor.currentTable();
}

} // namespace plat
