// Find next, Replace All and Go to on large documents in a wrapped editor, laid out as the
// user would have it by the time they search.
#include "BenchMain.h"
#include "editing/EditorSearch.h"
#include "editing/GoTo.h"
#include "platform/Application.h"
#include "platform/RichEdit.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>

#include <memory>

namespace {

// Paragraphs of 100 bytes, one "target" in each, "needle" in the last only.
QByteArray document(int paragraphs)
{
    QByteArray text;
    text.reserve(qsizetype(paragraphs) * 104);
    for (int i = 0; i < paragraphs; ++i) {
        text += "Paragraph " + QByteArray::number(i).rightJustified(6, '0')
                + " holds one target among words long enough to wrap twice at this width";
        text += i + 1 == paragraphs ? " needle, ok.\r\n" : " at all, ok.\r\n";
    }
    return text;
}

std::unique_ptr<plat::TRichEdit> makeEditor(int paragraphs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document(paragraphs)) < 0)
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    auto edit = std::make_unique<plat::TRichEdit>();
    edit->setFixedSize(400, 300);
    edit->setWordWrap(true);
    edit->show();
    edit->Lines().LoadFromFile(path);
    edit->finishLayout();
    QApplication::processEvents();
    return edit;
}

std::unique_ptr<plat::TRichEdit> big; // 10 MB, shared by the read-only cases

plat::TRichEdit *bigEditor()
{
    if (!big)
        big = makeEditor(100000);
    return big.get();
}

// From the start to the one occurrence at the end. Pressed again with no change between,
// the search reuses its copy of the text...
void FindNextAtTheEnd(benchmark::State &state)
{
    plat::TRichEdit *edit = bigEditor();
    for (auto _ : state) {
        edit->setSelStart(0);
        if (!editing::findNext(*edit, QStringLiteral("needle")))
            state.SkipWithError("not found");
    }
    state.counters["chars"] = edit->GetTextLen();
}
BENCHMARK(FindNextAtTheEnd)->Unit(benchmark::kMillisecond);

// ...while after a change it copies afresh only what the change touched. The change is made
// behind the occurrence, so that no relayout of the document is timed with the search.
void FindNextAtTheEndAfterAChange(benchmark::State &state)
{
    plat::TRichEdit *edit = bigEditor();
    QTextCursor end(edit->document());
    end.movePosition(QTextCursor::End);
    for (auto _ : state) {
        state.PauseTiming();
        end.insertText(QStringLiteral("x"));
        end.deletePreviousChar();
        edit->setSelStart(0);
        state.ResumeTiming();
        if (!editing::findNext(*edit, QStringLiteral("needle")))
            state.SkipWithError("not found");
    }
}
BENCHMARK(FindNextAtTheEndAfterAChange)->Unit(benchmark::kMillisecond);

// A character typed at the very start moves the whole copy along by one.
void FindNextAtTheEndAfterTypingAtTheStart(benchmark::State &state)
{
    plat::TRichEdit *edit = bigEditor();
    QTextCursor start(edit->document());
    for (auto _ : state) {
        state.PauseTiming();
        start.setPosition(0);
        start.insertText(QStringLiteral("x"));
        edit->setSelStart(0);
        state.ResumeTiming();
        if (!editing::findNext(*edit, QStringLiteral("needle")))
            state.SkipWithError("not found");
    }
    // The document goes back as it was for the cases after this one.
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
        start.setPosition(0);
        start.deleteChar();
    }
}
BENCHMARK(FindNextAtTheEndAfterTypingAtTheStart)->Unit(benchmark::kMillisecond);

// The first copy of a newly opened document's text, which the find and replace commands
// make once their dialog is on screen; the first Find Next then costs what FindNextAtTheEnd
// does.
void PrepareSearchAfterOpening(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = makeEditor(100000);
        state.ResumeTiming();
        editing::prepareSearch(*edit);
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PrepareSearchAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every paragraph's "target" replaced: 10,000 in 1 MB, 100,000 in 10 MB.
void ReplaceAll(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto edit = makeEditor(paragraphs);
        edit->setSelStart(0);
        state.ResumeTiming();
        const int replaced = editing::replace(*edit, QStringLiteral("target"),
                                              QStringLiteral("replacement"), true);
        state.PauseTiming();
        if (replaced != paragraphs)
            state.SkipWithError("wrong count");
        edit.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ReplaceAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void GoToLine100000(benchmark::State &state)
{
    plat::TRichEdit *edit = bigEditor();
    if (edit->Lines().Count() < 100000)
        state.SkipWithError("too few lines");
    bool far = true;
    for (auto _ : state) {
        editing::goToLine(*edit, far ? 100000 : 1);
        far = !far;
    }
    state.counters["lines"] = edit->Lines().Count();
}
BENCHMARK(GoToLine100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { big.reset(); }); // before the application goes
}
