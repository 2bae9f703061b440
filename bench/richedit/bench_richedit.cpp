// The editor's position and line queries on a 10 MB document of 100,000 paragraphs, as the
// status line asks them on every tick of its 1 ms timer.
#include "BenchMain.h"
#include "platform/Application.h"
#include "platform/RichEdit.h"
#include "platform/RichEditText.h"
#include "rtf/DocumentScopes.h"
#include "rtf/Rtf.h"
#include "layout/DocumentLayout.h"
#include <QTextCursor>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

std::unique_ptr<plat::TRichEdit> edit;

// A file of the given bytes in dir, for the editor to read as the program reads a file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

plat::TRichEdit *editor()
{
    if (edit)
        return edit.get();
    QTemporaryDir dir;
    // About 100 characters a paragraph: 10 MB in all.
    const int paragraphs = qEnvironmentVariableIntValue("BENCH_PARAGRAPHS") > 0 ? qEnvironmentVariableIntValue("BENCH_PARAGRAPHS") : 100000;
    QByteArray text;
    for (int i = 0; i < paragraphs; ++i)
        text += QByteArray("Paragraph ") + QByteArray::number(i).rightJustified(6, '0')
                + " of the generated document, long enough to wrap twice at this width: "
                  "some more words here.\r\n";
    const QString path = writeFile(dir, QStringLiteral("big.txt"), text);
    edit = std::make_unique<plat::TRichEdit>();
    edit->setFixedSize(400, 300);
    edit->setWordWrap(true);
    edit->show();
    edit->Lines().LoadFromFile(path);
    edit->finishLayout();
    QApplication::processEvents();
    return edit.get();
}

void SelStartRead(benchmark::State &state)
{
    plat::TRichEdit *edit = editor();
    edit->setSelStart(edit->GetTextLen());
    for (auto _ : state)
        benchmark::DoNotOptimize(edit->SelStart());
}
BENCHMARK(SelStartRead);

void SelStartWrite(benchmark::State &state)
{
    plat::TRichEdit *edit = editor();
    const int end = edit->GetTextLen();
    int i = 0;
    for (auto _ : state)
        edit->setSelStart(end - (++i & 7));
}
BENCHMARK(SelStartWrite);

void LineFromChar(benchmark::State &state)
{
    plat::TRichEdit *edit = editor();
    const int end = edit->GetTextLen() - 30;
    for (auto _ : state)
        benchmark::DoNotOptimize(edit->LineFromChar(end));
}
BENCHMARK(LineFromChar);

void LineIndex(benchmark::State &state)
{
    plat::TRichEdit *edit = editor();
    const int last = edit->Lines().Count() - 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(edit->LineIndex(last));
}
BENCHMARK(LineIndex);

void LinesCount(benchmark::State &state)
{
    plat::TRichEdit *edit = editor();
    for (auto _ : state)
        benchmark::DoNotOptimize(edit->Lines().Count());
}
BENCHMARK(LinesCount);

// What the status line does on one tick, with the caret at the end.
void StatusTick(benchmark::State &state)
{
    plat::TRichEdit *edit = editor();
    edit->setSelStart(edit->GetTextLen() - 10);
    for (auto _ : state) {
        const int start = edit->SelStart();
        const int line = edit->LineFromChar(start);
        benchmark::DoNotOptimize(edit->Lines().Count() + start - edit->LineIndex(line));
    }
}
BENCHMARK(StatusTick);


// The position mapping alone.
void EditorToQtPosition(benchmark::State &state)
{
    plat::TRichEdit *edit = editor();
    const int end = edit->GetTextLen();
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(plat::text::toQt(edit->document(), end - (++i & 7)));
}
BENCHMARK(EditorToQtPosition);
// For comparison: Qt's own caret move, which SelStart write includes.
void QtSetTextCursor(benchmark::State &state)
{
    plat::TRichEdit *edit = editor();
    QTextCursor c = edit->textCursor();
    const int end = edit->document()->characterCount() - 1;
    int i = 0;
    for (auto _ : state) { c.setPosition(end - (++i & 7)); edit->setTextCursor(c); }
}
BENCHMARK(QtSetTextCursor);


// ---- very long lines: one paragraph of n characters without a space ----

// An editor of the size the figures were taken at, word wrap on, shown.
std::unique_ptr<plat::TRichEdit> longLineEditor()
{
    auto e = std::make_unique<plat::TRichEdit>();
    e->setFixedSize(600, 400);
    e->setWordWrap(true);
    e->show();
    QApplication::processEvents();
    return e;
}

QString longLineFile(QTemporaryDir &dir, int length)
{
    QByteArray line(length, 'x');
    for (int i = 0; i < length; i += 7)
        line[i] = char('a' + i % 26);
    return writeFile(dir, QStringLiteral("line.txt"), line);
}

// Reading the file until the window shows its first lines.
void LongLineOpen(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = longLineFile(dir, int(state.range(0)));
    for (auto _ : state) {
        auto e = longLineEditor();
        e->Lines().LoadFromFile(path);
        e->viewport()->repaint();
        state.PauseTiming();
        e.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(LongLineOpen)->Arg(300000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(1);

// In the middle of the line, key and then Backspace, alternately, each until it shows.
void typeInLongLine(benchmark::State &state, Qt::Key key, const QString &text)
{
    QTemporaryDir dir;
    auto e = longLineEditor();
    e->Lines().LoadFromFile(longLineFile(dir, int(state.range(0))));
    e->finishLayout();
    e->setSelStart(int(state.range(0)) / 2);
    e->viewport()->repaint();
    int i = 0;
    for (auto _ : state) {
        const bool back = ++i & 1;
        QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : key, Qt::NoModifier, back ? QString() : text);
        QApplication::sendEvent(e.get(), &press);
        e->viewport()->repaint();
    }
}

// A character typed, and taken back.
void LongLineKeystroke(benchmark::State &state)
{
    typeInLongLine(state, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(LongLineKeystroke)->Arg(100000)->Arg(2000000)->Unit(benchmark::kMillisecond);

// Enter, and Backspace joining the halves again.
void LongLineEnter(benchmark::State &state)
{
    typeInLongLine(state, Qt::Key_Return, QStringLiteral("\r"));
}
BENCHMARK(LongLineEnter)->Arg(100000)->Unit(benchmark::kMillisecond);

// ---- a large document: the control's layout against the stock one, in the same run ----
// Arg 0: the stock layout (a QTextEdit set up as the control is); 1: the control.

// 90,000 paragraphs, 9.7 M characters.
QByteArray largeText()
{
    QByteArray text;
    const int paragraphs = qEnvironmentVariableIntValue("BENCH_LARGE_PARAGRAPHS") > 0
                               ? qEnvironmentVariableIntValue("BENCH_LARGE_PARAGRAPHS") : 90000;
    for (int i = 0; i < paragraphs; ++i)
        text += QByteArray("Paragraph ") + QByteArray::number(i).rightJustified(6, '0')
                + " of the large plain document, long enough to wrap at this width: some more words and so on.\r\n";
    return text;
}

// An editor of 600 x 400 showing text (plain, or RTF when it is), painted once.
std::unique_ptr<QTextEdit> largeEditor(bool ours, const QByteArray &text)
{
    std::unique_ptr<QTextEdit> e;
    if (ours) {
        auto *control = new plat::TRichEdit;
        control->setWordWrap(true);
        e.reset(control);
    } else {
        e = std::make_unique<QTextEdit>();
        e->setFont(QFont(QStringLiteral("Arial"), 12));
        e->setLineWrapMode(QTextEdit::WidgetWidth);
    }
    e->setFixedSize(600, 400);
    e->show();
    QApplication::processEvents();
    QTemporaryDir dir;
    if (ours) {
        static_cast<plat::TRichEdit *>(e.get())->Lines().LoadFromFile(writeFile(dir, QStringLiteral("large.txt"), text));
    } else {
        auto *doc = new QTextDocument(e.get());
        doc->setDefaultFont(e->font());
        rtf::ReadOptions options;
        options.baseFormat = plat::TRichEdit::baseCharFormat();
        {
            const rtf::UndoOff undoOff(doc);
            if (!rtf::readRtf(text, doc, options))
                rtf::readPlainText(text, doc, options);
        }
        e->setDocument(doc);
    }
    e->viewport()->repaint();
    return e;
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// True once the whole document is laid out for the editor's present width. The stock layout
// lays out in order and keeps a paragraph's old lines until it reaches it again, so it is done
// when the last paragraph's lines are as wide as the first one's.
bool laidOut(QTextEdit *e, bool ours)
{
    if (ours)
        return static_cast<plat::TRichEdit *>(e)->layoutComplete();
    const QTextDocument *doc = e->document();
    const QTextLayout *first = doc->firstBlock().layout();
    const QTextLayout *last = doc->lastBlock().layout();
    return first->lineCount() > 0 && last->lineCount() > 0
           && std::abs(first->lineAt(0).width() - last->lineAt(0).width()) < 0.01;
}

// The background layout, run by the event loop as the program runs it: how long the longest
// turn of the loop took, and the time and CPU until all is laid out.
struct Background
{
    double longestMs = 0;
    double totalMs = 0;
    double cpuMs = 0;
};

Background runBackground(QTextEdit *e, bool ours)
{
    Background result;
    QElapsedTimer total;
    total.start();
    const double cpu = cpuMs();
    while (!laidOut(e, ours) && total.elapsed() < 120000) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        result.longestMs = std::max(result.longestMs, turn.nsecsElapsed() / 1e6);
    }
    result.totalMs = total.nsecsElapsed() / 1e6;
    result.cpuMs = cpuMs() - cpu;
    return result;
}

// Lets the background layout finish (both layouts run it on timers).
void settle(QTextEdit *e, bool ours)
{
    runBackground(e, ours);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 200)
        QApplication::processEvents();
}

void typeAt(benchmark::State &state, QTextEdit *e, int position, Qt::Key key, const QString &text)
{
    QTextCursor cursor = e->textCursor();
    cursor.setPosition(position);
    e->setTextCursor(cursor);
    e->viewport()->repaint();
    int i = 0;
    for (auto _ : state) {
        const bool back = ++i & 1;
        QKeyEvent press(QEvent::KeyPress, back ? key : Qt::Key_Backspace, Qt::NoModifier, back ? text : QString());
        QApplication::sendEvent(e, &press);
        e->viewport()->repaint();
    }
}

const QByteArray &large()
{
    static const QByteArray text = largeText();
    return text;
}

void LargeOpenToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        auto e = largeEditor(state.range(0) == 1, large());
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LargeOpenToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// Opening, then the background layout in the event loop until the whole text is laid out:
// the time is all of it; the counters say when the first paint came, the CPU used in all and
// the longest time the event loop could not answer.
void LargeOpenAndBackgroundLayout(benchmark::State &state)
{
    const bool ours = state.range(0) == 1;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const double cpu = cpuMs();
        auto e = largeEditor(ours, large());
        const double firstPaint = clock.nsecsElapsed() / 1e6;
        const Background background = runBackground(e.get(), ours);
        state.counters["first_paint_ms"] = firstPaint;
        state.counters["cpu_ms"] = cpuMs() - cpu;
        state.counters["longest_turn_ms"] = background.longestMs;
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(LargeOpenAndBackgroundLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

void LargeKeystroke(benchmark::State &state, int where)
{
    const bool ours = state.range(0) == 1;
    auto e = largeEditor(ours, large());
    settle(e.get(), ours);
    const int end = e->document()->characterCount() - 1;
    const int position = where == 0 ? 0 : where == 1 ? end / 2 : end;
    typeAt(state, e.get(), position, Qt::Key_X, QStringLiteral("x"));
}
void LargeKeystrokeTop(benchmark::State &state) { LargeKeystroke(state, 0); }
void LargeKeystrokeMiddle(benchmark::State &state) { LargeKeystroke(state, 1); }
void LargeKeystrokeEnd(benchmark::State &state) { LargeKeystroke(state, 2); }
BENCHMARK(LargeKeystrokeTop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(LargeKeystrokeMiddle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(LargeKeystrokeEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void LargeEnterTop(benchmark::State &state)
{
    const bool ours = state.range(0) == 1;
    auto e = largeEditor(ours, large());
    settle(e.get(), ours);
    typeAt(state, e.get(), 5, Qt::Key_Return, QStringLiteral("\r"));
}
BENCHMARK(LargeEnterTop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// One resize event, until what is visible is painted at the new width (the time); then the
// re-wrap of the rest in the event loop, as the program runs it (the counters: the longest
// turn of the loop, and the time until all is wrapped anew).
void LargeResize(benchmark::State &state)
{
    const bool ours = state.range(0) == 1;
    auto e = largeEditor(ours, large());
    settle(e.get(), ours);
    int i = 0;
    double longest = 0;
    double total = 0;
    for (auto _ : state) {
        e->setFixedSize((++i & 1) ? 560 : 600, 400);
        e->viewport()->repaint();
        state.PauseTiming();
        const Background background = runBackground(e.get(), ours);
        longest = std::max(longest, background.longestMs);
        total += background.totalMs;
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = longest;
    state.counters["rewrap_ms"] = total / std::max<double>(1, double(state.iterations()));
}
BENCHMARK(LargeResize)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

void LargeSelectAllBold(benchmark::State &state)
{
    const bool ours = state.range(0) == 1;
    auto e = largeEditor(ours, large());
    settle(e.get(), ours);
    int i = 0;
    for (auto _ : state) {
        e->selectAll();
        QTextCharFormat format;
        format.setFontWeight((++i & 1) ? QFont::Bold : QFont::Normal);
        e->mergeCurrentCharFormat(format);
        e->viewport()->repaint();
    }
}
BENCHMARK(LargeSelectAllBold)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- the 1.8 M-character RTF file, typed in at its top ----

QByteArray readInput(const char *path)
{
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", path);
    return file.readAll();
}

const QByteArray &bigLo()
{
    static const QByteArray text = readInput(BIG_LO_RTF);
    return text;
}

void BigLoKeystrokeTop(benchmark::State &state)
{
    const bool ours = state.range(0) == 1;
    auto e = largeEditor(ours, bigLo());
    settle(e.get(), ours);
    typeAt(state, e.get(), 0, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(BigLoKeystrokeTop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- 200 pictures of about 200 KB each (bench/inputs), opened and typed in ----

const QByteArray &pictures()
{
    static const QByteArray text = readInput(PICTURES_RTF);
    return text;
}

// Reading the file and the first paint of what is in view; the pictures in it are decoded
// in the background after that (the counter: how many were still to decode).
void PicturesOpenToFirstPaint(benchmark::State &state)
{
    for (auto _ : state) {
        auto e = largeEditor(true, pictures());
        auto *layout = qobject_cast<textlayout::DocumentLayout *>(e->document()->documentLayout());
        state.counters["decoding_after_paint"] = layout->picturesPending();
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(PicturesOpenToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

// Typing at the top, and beside a picture in view, each key painted.
void PicturesKeystroke(benchmark::State &state)
{
    auto e = largeEditor(true, pictures());
    settle(e.get(), true);
    // Beside the first picture: the end of the second paragraph.
    const QTextBlock second = e->document()->firstBlock().next();
    typeAt(state, e.get(), state.range(0) == 0 ? 0 : second.position() + second.length() - 1, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(PicturesKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, [] { edit.reset(); }); // before the application goes
}
