// A ruler drop (the three indents from the markers, as one undo step) on a 10 MB document,
// for the paragraph under the caret and for the whole text selected.
#include "BenchMain.h"
#include "main_window/Unit1.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

// 100,000 paragraphs of about 100 characters.
QByteArray document()
{
    QByteArray text;
    text.reserve(100000 * 104);
    for (int i = 0; i < 100000; ++i)
        text += "Paragraph " + QByteArray::number(i).rightJustified(6, '0')
                + " holds words long enough to wrap twice at the width of this window, ok.\r\n";
    return text;
}

std::unique_ptr<TForm1> form;

TForm1 *bigForm()
{
    if (form)
        return form.get();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document()) < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    form = std::make_unique<TForm1>();
    form->resize(800, 600);
    form->show();
    QApplication::processEvents();
    form->memo1->Lines().LoadFromFile(path);
    form->memo1->finishLayout();
    QApplication::processEvents();
    return form.get();
}

// The first-line marker dropped at one of two places in turn, so that every drop changes
// the indents.
void drop(benchmark::State &state, bool all)
{
    TForm1 *f = bigForm();
    plat::TRichEdit *memo = f->memo1;
    if (all)
        memo->SelectAll();
    else
        memo->setSelStart(memo->LineIndex(100000));
    bool far = true;
    for (auto _ : state) {
        f->Label1->setLeft(far ? 22 : 14);
        f->ApplyRulerAndSyncBar();
        far = !far;
    }
    // The undo record of these drops would pile up over the runs.
    memo->document()->clearUndoRedoStacks();
    memo->setSelStart(0);
}

void RulerDropOnOneParagraph(benchmark::State &state)
{
    drop(state, false);
}
BENCHMARK(RulerDropOnOneParagraph)->Unit(benchmark::kMillisecond);

void RulerDropOnTheWholeText(benchmark::State &state)
{
    drop(state, true);
}
BENCHMARK(RulerDropOnTheWholeText)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { form.reset(); });
}
