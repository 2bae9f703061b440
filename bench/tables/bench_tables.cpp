// A table of 2,000 rows and 4 columns (the benchmark input big-table.rtf, made here the same
// way) in the editor, as the program shows it: opened until the first paint, a keystroke in
// its first and in its last cell, and scrolling from its top to its end.
#include "BenchInputs.h"
#include "BenchMain.h"
#include "platform/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString &tablePath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("big-table.rtf"));
        QFile file(p);
        const QByteArray rtf = benchinputs::tableRtf(2000, 4);
        if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size())
            qFatal("cannot write %s", qPrintable(p));
        return p;
    }();
    return path;
}

// The editor of the program's size with the table read, painted once.
std::unique_ptr<plat::TRichEdit> openTable()
{
    auto e = std::make_unique<plat::TRichEdit>();
    e->setWordWrap(true);
    e->setFixedSize(600, 400);
    e->show();
    QApplication::processEvents();
    e->Lines().LoadFromFile(tablePath());
    e->viewport()->repaint();
    return e;
}

// The background layout runs to its end in the event loop.
void settle(plat::TRichEdit *e)
{
    QElapsedTimer clock;
    clock.start();
    while ((!e->layoutComplete() || clock.elapsed() < 200) && clock.elapsed() < 60000)
        QApplication::processEvents();
}

void TableOpenToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        auto e = openTable();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(TableOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

// A character typed and taken back by turns, each painted: in the first cell's text or the
// last one's.
void keystroke(benchmark::State &state, bool last)
{
    auto e = openTable();
    settle(e.get());
    QTextTable *table = qobject_cast<QTextTable *>(e->document()->rootFrame()->childFrames().value(0));
    if (!table)
        qFatal("no table read");
    const QTextTableCell cell = last ? table->cellAt(table->rows() - 1, table->columns() - 1) : table->cellAt(0, 0);
    QTextCursor cursor = e->textCursor();
    cursor.setPosition(cell.firstPosition() + 2);
    e->setTextCursor(cursor);
    e->ensureCursorVisible();
    e->viewport()->repaint();
    int i = 0;
    for (auto _ : state) {
        const bool type = ++i & 1;
        QKeyEvent press(QEvent::KeyPress, type ? Qt::Key_X : Qt::Key_Backspace, Qt::NoModifier,
                        type ? QStringLiteral("x") : QString());
        QApplication::sendEvent(e.get(), &press);
        e->viewport()->repaint();
    }
}
void TableKeystrokeFirstCell(benchmark::State &state) { keystroke(state, false); }
void TableKeystrokeLastCell(benchmark::State &state) { keystroke(state, true); }
BENCHMARK(TableKeystrokeFirstCell)->Unit(benchmark::kMillisecond)->Iterations(500)->Repetitions(3);
BENCHMARK(TableKeystrokeLastCell)->Unit(benchmark::kMillisecond)->Iterations(500)->Repetitions(3);

// One turn of scrolling, painted, once the background layout is done: a page down at a time
// from the top to the end (arg 0), or the thumb dragged from the top to the end and back
// (arg 1).
void TableScroll(benchmark::State &state)
{
    const bool jump = state.range(0) == 1;
    auto e = openTable();
    settle(e.get());
    QScrollBar *bar = e->verticalScrollBar();
    int i = 0;
    for (auto _ : state) {
        if (jump)
            bar->setValue(++i & 1 ? bar->maximum() : 0);
        else
            bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        e->viewport()->repaint();
    }
    state.counters["scroll_range_px"] = bar->maximum();
}
BENCHMARK(TableScroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3);

// The thumb dragged from the top to the end right after opening, before the background
// layout reached the end.
void TableScrollToEndAfterOpening(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto e = openTable();
        state.ResumeTiming();
        e->verticalScrollBar()->setValue(e->verticalScrollBar()->maximum());
        e->viewport()->repaint();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(TableScrollToEndAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
