// The status line's refresh on a 10 MB document of 100,000 paragraphs, whole and in parts.
// Report the median: --benchmark_repetitions=20 --benchmark_report_aggregates_only=true
#include "BenchMain.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/Convert.h"
#include "status/StatusLine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <memory>

namespace {

// Built by the first call of window() and shared by the benchmarks that need an editor, so the
// cost of loading falls outside their timed loops.
std::unique_ptr<TForm1> form;

TForm1 *window()
{
    if (form)
        return form.get();
    // The directory and its file go when this function returns, so the text must be loaded before
    // then.
    QTemporaryDir dir;
    const QString path = dir.filePath("big.txt");
    {
        // The inner scope closes the file, which writes out what is still buffered before the
        // editor reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        // Padding keeps the paragraphs equally long: 7 becomes "000007", and 100,000 lines of 108
        // bytes make 10.8 MB.
        for (int i = 0; i < 100000; ++i)
            file.write(QByteArray("Paragraph ") + QByteArray::number(i).rightJustified(6, '0')
                       + " of the generated document, long enough to wrap twice at this width: "
                         "some more words here.\r\n");
    }
    form = std::make_unique<TForm1>();
    form->Timer1->setEnabled(false); // the benchmark does the refreshing
    form->show();
    form->memo1->Lines().LoadFromFile(path);
    // Layout is completed here so that it isn't counted in the first timed refresh or query.
    form->memo1->finishLayout();
    QApplication::processEvents();
    // The caret stands ten characters before the end, so line lookups deal with a position deep in
    // the document.
    form->memo1->setSelStart(form->memo1->GetTextLen() - 10);
    return form.get();
}

void WholeRefresh(benchmark::State &state)
{
    TForm1 *f = window();
    for (auto _ : state)
        f->RefreshStatusLine();
}
BENCHMARK(WholeRefresh);

void EditorQueries(benchmark::State &state)
{
    plat::TRichEdit *memo = window()->memo1;
    for (auto _ : state) {
        const int start = memo->SelStart();
        const int line = memo->LineFromChar(start);
        // The sum uses the line count and the caret's column, so the compiler can't drop any of
        // the queries.
        benchmark::DoNotOptimize(memo->Lines().Count() + start - memo->LineIndex(line));
    }
}
BENCHMARK(EditorQueries);

void LineText(benchmark::State &state)
{
    const QString time = QStringLiteral("14:05:09");
    for (auto _ : state)
        benchmark::DoNotOptimize(status::StatusLineText({time, 37, 200000, 199999, 7}));
}
BENCHMARK(LineText);

void SampleWithinSecond(benchmark::State &state)
{
    status::StatusSampler &sampler = status::statusSampler();
    for (auto _ : state) {
        sampler.sample();
        benchmark::DoNotOptimize(sampler.memoryLoad());
    }
}
BENCHMARK(SampleWithinSecond);

// What a refresh would cost if it read these afresh every time.
void ReadMemoryStatus(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(status::readMemoryStatus());
}
BENCHMARK(ReadMemoryStatus);

void FormatLongTime(benchmark::State &state)
{
    // Fetched once outside the loop, so only reading the clock and formatting are timed.
    const QLocale locale = QLocale::system();
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::LongTimeText(QTime::currentTime(), locale));
}
BENCHMARK(FormatLongTime);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { form.reset(); }); // before the application goes
}
