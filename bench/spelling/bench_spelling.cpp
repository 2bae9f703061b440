// Spelling checked as you type, on the 9.7 M-character document of 90,000 paragraphs and in a
// paragraph of 100,000 characters: the whole document checked in the background, the
// paragraphs on screen after opening, keystrokes with checking off (0) and on (1), and the
// memory the dictionaries take.
#include "BenchMain.h"
#include "layout/DocumentLayout.h"
#include "platform/RichEdit.h"
#include "rtf/Rtf.h"
#include "spelling/DocumentChecker.h"
#include "spelling/EditorSpelling.h"
#include "spelling/Speller.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <malloc.h>

#include <ctime>
#include <memory>

namespace {

// What malloc holds, in its heap and in the blocks it maps apart for large requests.
std::size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// As bench_richedit's large document, a misspelt word in every tenth paragraph.
QByteArray largeText()
{
    QByteArray text;
    for (int i = 0; i < 90000; ++i)
        text += QByteArray("Paragraph ") + QByteArray::number(i).rightJustified(6, '0')
                + (i % 10 ? " of the large plain document," : " of the large plain documnet,")
                + " long enough to wrap at this width: some more words and so on.\r\n";
    return text;
}

// One paragraph of 100,000 characters: of words, a misspelt one in every ten, or of one
// letter without a space.
QByteArray longLine(bool words)
{
    if (!words)
        return QByteArray(100000, 'x');
    QByteArray text;
    for (int i = 0; text.size() < 100000; ++i)
        text += i % 10 ? "words " : "wrods ";
    return text.left(100000);
}

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("doc.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

struct Editor
{
    std::unique_ptr<plat::TRichEdit> edit;
    std::unique_ptr<spelling::EditorSpelling> spelling;
};

// An editor of 600 x 400 as the program has it, showing text, painted once; checking on or
// off, the dictionaries loaded.
Editor editor(const QByteArray &text, bool checking)
{
    Editor e;
    e.edit = std::make_unique<plat::TRichEdit>();
    e.edit->setWordWrap(true);
    e.edit->setFixedSize(600, 400);
    e.spelling = std::make_unique<spelling::EditorSpelling>(e.edit.get());
    e.spelling->waitForDictionaries();
    e.spelling->setEnabled(checking);
    e.edit->show();
    QApplication::processEvents();
    QTemporaryDir dir;
    e.edit->Lines().LoadFromFile(writeFile(dir, text));
    e.edit->viewport()->repaint();
    return e;
}

// Runs the event loop until the layout and the checking are done.
void settle(Editor &e)
{
    QElapsedTimer clock;
    clock.start();
    while ((!e.edit->layoutComplete() || !e.spelling->checker().complete()) && clock.elapsed() < 120000)
        QApplication::processEvents();
    while (clock.elapsed() < 200)
        QApplication::processEvents();
}

void DictionariesMemory(benchmark::State &state)
{
    std::size_t heap = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto speller = std::make_unique<spelling::Speller>();
        heap = heapInUse() - before;
        benchmark::DoNotOptimize(speller.get());
    }
    state.counters["heap_MB"] = double(heap) / (1024 * 1024);
}
BENCHMARK(DictionariesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole document checked by the event loop's slices, as the program does it in the
// background (the checker alone, on a document with no window).
// Every stem of both dictionaries and the same with two letters swapped, fifteen words a
// paragraph: nearly every word is new to the checker, half of them misspelt.
QByteArray dictionaryWords()
{
    QStringList words;
    for (const char *name : {"en_US", "ru_RU"}) {
        QFile file(spelling::Speller::defaultFolder() + u'/' + QLatin1StringView(name) + QStringLiteral(".dic"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read the %s dictionary", name);
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QString stem = lines[i].section(u'/', 0, 0).trimmed();
            if (stem.size() < 4)
                continue;
            words << stem;
            QString swapped = stem;
            std::swap(swapped[1], swapped[2]);
            words << swapped;
        }
    }
    QString text;
    for (qsizetype i = 0; i < words.size(); ++i)
        text += words[i] + (i % 15 == 14 ? u'\n' : u' ');
    return text.toUtf8();
}

// Arg 0: the 9.7 M-character document; 1: big-lo.rtf, 1.8 M characters in English and
// Russian; 2: the words of both dictionaries, misspelt too.
void WholeDocumentInBackground(benchmark::State &state)
{
    QTextDocument document;
    if (state.range(0) == 0) {
        rtf::readPlainText(largeText(), &document);
    } else if (state.range(0) == 2) {
        rtf::readPlainText(dictionaryWords(), &document);
    } else {
        QFile file(QStringLiteral(BIG_LO_RTF));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", BIG_LO_RTF);
        rtf::readRtf(file.readAll(), &document);
    }
    // A layout that lays nothing out: Qt's own would lay the document out in the background,
    // and a document tells of its changes only once it has one.
    auto *layout = new textlayout::DocumentLayout(&document);
    layout->holdLayout(true);
    document.setDocumentLayout(layout);
    auto speller = std::make_shared<spelling::Speller>();
    for (auto _ : state) {
        spelling::DocumentChecker checker;
        checker.setSpeller(speller);
        const double cpu = cpuMs();
        checker.setDocument(&document);
        double longest = 0;
        double longestCpu = 0;
        int turns = 0;
        while (!checker.complete()) {
            QElapsedTimer turn;
            turn.start();
            const double before = threadCpuMs();
            QApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
            longestCpu = std::max(longestCpu, threadCpuMs() - before);
            ++turns;
        }
        state.counters["cpu_s"] = (cpuMs() - cpu) / 1000;
        state.counters["longest_turn_ms"] = longest;
        state.counters["longest_turn_cpu_ms"] = longestCpu;
        state.counters["turns"] = turns;
        std::size_t marks = 0;
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
            marks += checker.marks(b).size();
        state.counters["marks"] = double(marks);
        state.counters["characters"] = document.characterCount();
    }
}
BENCHMARK(WholeDocumentInBackground)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// From the first paint of a document just read to the paragraphs on screen checked and
// painted again with their marks.
void ShownParagraphsAfterOpening(benchmark::State &state)
{
    for (auto _ : state) {
        Editor e = editor(largeText(), true);
        QElapsedTimer clock;
        clock.start();
        const auto shownChecked = [&] {
            spelling::DocumentChecker &c = e.spelling->checker();
            const QTextBlock first = e.edit->cursorForPosition(QPoint(0, 0)).block();
            const QTextBlock last = e.edit->cursorForPosition(QPoint(599, 399)).block();
            for (QTextBlock b = first; b.isValid() && b.blockNumber() <= last.blockNumber(); b = b.next())
                if (b.blockNumber() % 10 == 0 && c.marks(b).empty())
                    return false;
            return true;
        };
        while (!shownChecked() && clock.elapsed() < 10000)
            QApplication::processEvents();
        QApplication::processEvents(); // their repaint
        state.counters["shown_marked_ms"] = clock.nsecsElapsed() / 1e6;
    }
}
BENCHMARK(ShownParagraphsAfterOpening)->Unit(benchmark::kMillisecond)->Iterations(1);

// A key and what follows it: the repaint, and the event loop's turn that checks the words
// around it.
void typeAt(benchmark::State &state, Editor &e, int position, Qt::Key key, const QString &text)
{
    QTextCursor cursor = e.edit->textCursor();
    cursor.setPosition(position);
    e.edit->setTextCursor(cursor);
    e.edit->viewport()->repaint();
    int i = 0;
    double longestTurn = 0;
    for (auto _ : state) {
        const bool forth = ++i & 1;
        QKeyEvent press(QEvent::KeyPress, forth ? key : Qt::Key_Backspace, Qt::NoModifier, forth ? text : QString());
        QApplication::sendEvent(e.edit.get(), &press);
        e.edit->viewport()->repaint();
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents();
        longestTurn = std::max(longestTurn, turn.nsecsElapsed() / 1e6);
    }
    state.counters["longest_next_turn_ms"] = longestTurn;
}

void KeystrokeTop(benchmark::State &state)
{
    Editor e = editor(largeText(), state.range(0) == 1);
    settle(e);
    typeAt(state, e, 3, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(KeystrokeTop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

void EnterTop(benchmark::State &state)
{
    Editor e = editor(largeText(), state.range(0) == 1);
    settle(e);
    typeAt(state, e, 5, Qt::Key_Return, QStringLiteral("\r"));
}
BENCHMARK(EnterTop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(40);

// Args: checking off (0) or on (1); a line of words (1) or without a space (0).
void KeystrokeLongLine(benchmark::State &state)
{
    Editor e = editor(longLine(state.range(1) == 1), state.range(0) == 1);
    settle(e);
    typeAt(state, e, 50003, Qt::Key_X, QStringLiteral("x"));
}
BENCHMARK(KeystrokeLongLine)
    ->ArgNames({"checking", "words"})
    ->Args({0, 1})->Args({1, 1})->Args({0, 0})->Args({1, 0})
    ->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
