// Feeds arbitrary bytes to the RTF reader, then writes the result and reads it back.
#include "rtf/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>

#include <cstdlib>

// The shape of a frame's tables, nested ones too: each table's grid and each cell's place and
// spans.
static QString tablesOf(const QTextFrame *frame)
{
    QString out;
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            out += QStringLiteral("[%1x%2").arg(table->rows()).arg(table->columns());
            for (int r = 0; r < table->rows(); ++r)
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (cell.row() == r && cell.column() == c && (cell.rowSpan() > 1 || cell.columnSpan() > 1))
                        out += QStringLiteral(" %1,%2:%3x%4").arg(r).arg(c).arg(cell.rowSpan()).arg(cell.columnSpan());
                }
        }
        out += tablesOf(child) + u']';
    }
    return out;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    QTextDocument document;
    if (!rtf::readRtf(input, &document)) {
        rtf::readPlainText(input, &document);
        return 0;
    }
    const QByteArray written = rtf::writeRtf(&document);
    QTextDocument again;
    if (!rtf::readRtf(written, &again))
        std::abort(); // our own output must always read as RTF
    if (again.toPlainText() != document.toPlainText())
        std::abort(); // nor may a round trip change the text
    if (tablesOf(again.rootFrame()) != tablesOf(document.rootFrame()))
        std::abort(); // or the tables
    // What it writes of what it wrote, it writes again as it read it: saving a file over and
    // over changes nothing after the first time (which may write runs apart that read as one).
    const QByteArray second = rtf::writeRtf(&again);
    QTextDocument third;
    if (!rtf::readRtf(second, &third) || rtf::writeRtf(&third) != second)
        std::abort();
    return 0;
}
