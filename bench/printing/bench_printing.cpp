// Printing a 10 MB document (100,000 paragraphs, wrapped in the window) to a PDF file through
// the program's print job, straight after loading it, as File > Print does. Besides the
// time it reports how soon the first progress came, the longest stretch in which the event
// loop did not run (what the user sees as the window not answering) and the pages written.
#include "BenchMain.h"
#include "document/PrintJob.h"
#include "platform/Application.h"
#include "platform/RichEdit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// The file closes when the function returns, which flushes the last lines before the path is
// loaded.
QString writeDocument(const QTemporaryDir &dir)
{
    const QString path = dir.filePath("big.txt");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // An unset, non-numeric, zero or negative BENCH_PARAGRAPHS falls back to 100,000.
    const int paragraphs = qEnvironmentVariableIntValue("BENCH_PARAGRAPHS") > 0
                               ? qEnvironmentVariableIntValue("BENCH_PARAGRAPHS") : 100000;
    for (int i = 0; i < paragraphs; ++i)
        file.write(QByteArray("Paragraph ") + QByteArray::number(i).rightJustified(6, '0')
                   + " of the generated document, long enough to wrap twice at this width: "
                     "some more words here.\r\n");
    return path;
}

void PrintToPdf(benchmark::State &state)
{
    // Declared before the printer, so the folder with the source and the PDF is removed only after
    // the printer is gone.
    QTemporaryDir dir;
    const QString source = writeDocument(dir);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));

    double firstProgressMs = 0, longestStallMs = 0, pages = 0, lines = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = std::make_unique<plat::TRichEdit>();
        edit->setFixedSize(600, 400);
        edit->setWordWrap(true);
        edit->show();
        edit->Lines().LoadFromFile(source);
        // Handles the events already queued outside the timed part. There is no finishLayout()
        // here, so layout still due counts towards the printing.
        QApplication::processEvents();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        // -1 marks that no progress has come yet, since 0 ms is a possible reading.
        qint64 first = -1, lastTick = 0, stall = 0;
        QTimer probe;
        probe.setInterval(5);
        // The probe can tick only while the event loop runs, so a long gap between ticks is a
        // stall: ticks at 10 and then 130 ms record 120.
        QObject::connect(&probe, &QTimer::timeout, [&] {
            stall = std::max(stall, clock.elapsed() - lastTick);
            lastTick = clock.elapsed();
        });
        probe.start();
        doc::EditorSource lines_(edit.get());
        doc::PrintJob job(printer, lines_, edit->Font(), Qt::black);
        // Whichever of the two signals comes first sets the time of the first progress; later ones
        // leave it alone.
        QObject::connect(&job, &doc::PrintJob::preparing, [&] {
            if (first < 0)
                first = clock.elapsed();
        });
        QObject::connect(&job, &doc::PrintJob::printing, [&](int, int, int total) {
            if (first < 0)
                first = clock.elapsed();
            // Overwritten by each signal, so the last total reported is the one that stays.
            lines = total;
        });
        if (!job.run())
            state.SkipWithError("cancelled");
        firstProgressMs = double(first);
        // Adds the stretch from the last tick to the end of the run, which no further tick would
        // measure.
        longestStallMs = double(std::max(stall, clock.elapsed() - lastTick));
        pages = job.pages();
        bytes = double(QFile(printer.outputFileName()).size());
        // Compares the pages found in the finished file with the job's own count, so that an
        // incomplete PDF fails the benchmark instead of passing as a fast one.
        if (doc::pdfPageCount(printer.outputFileName()) != job.pages())
            state.SkipWithError("the PDF file does not hold every page");

        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
    // The counters hold the values of the last pass, not an average; with more iterations the
    // earlier ones would be lost.
    state.counters["first_progress_ms"] = firstProgressMs;
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["pages"] = pages;
    state.counters["lines"] = lines;
    state.counters["pdf_MB"] = bytes / 1e6;
}
// Measured on the wall clock, because processor time would leave out any waiting.
BENCHMARK(PrintToPdf)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Needs no release function: each pass destroys its own editor, so nothing outlives the
    // application.
    return runWidgetBenchmarks(argc, argv);
}
