// Typing into the 9.7 M-character document while recovery copies are kept, against the same
// typing with none kept: how long the event loop's longest turns take, and how long a
// keystroke waits before it is handled.
#include "platform/Application.h"
#include "platform/RichEdit.h"
#include "recovery/CopyKeeper.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <chrono>
#include <memory>
#include <vector>

using namespace std::chrono_literals;

namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The time each event the loop dispatches takes, on the clock and in the thread's processor
// time: what one turn of the loop costs, and how much of it was work of its own.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (m_depth++ > 0 || !m_recording) {
            const bool done = QApplication::notify(receiver, event);
            --m_depth;
            return done;
        }
        QElapsedTimer clock;
        clock.start();
        const double cpu = threadCpuMs();
        const bool done = QApplication::notify(receiver, event);
        --m_depth;
        m_turns.push_back(clock.nsecsElapsed() / 1e6);
        m_cpu.push_back(threadCpuMs() - cpu);
        return done;
    }
    void record(bool on)
    {
        m_recording = on;
        if (on) {
            m_turns.clear();
            m_cpu.clear();
        }
    }
    const std::vector<double> &turns() const { return m_turns; }
    const std::vector<double> &cpu() const { return m_cpu; }

private:
    int m_depth = 0;
    bool m_recording = false;
    std::vector<double> m_turns;
    std::vector<double> m_cpu;
};

TimedApplication *application() { return static_cast<TimedApplication *>(qApp); }

// 90,000 paragraphs of 108 characters: 9.7 M characters, under the editor's text limit.
QByteArray largeText()
{
    QByteArray text;
    for (int i = 0; i < 90000; ++i)
        text += QByteArray("Paragraph ") + QByteArray::number(i).rightJustified(6, '0')
                + " of the large plain document, long enough to wrap at this width: some more words and so on.\r\n";
    return text;
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

// Types a key every 50 ms for the given time into the middle of the document, posted as a
// keyboard's keys are, with copies kept (every interval) or not.
// The large text in an editor of a window's size, the caret in its middle.
void openLarge(plat::TRichEdit &edit, const QString &path)
{
    {
        QFile file(path);
        const QByteArray text = largeText();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    edit.setWordWrap(true);
    edit.setFixedSize(600, 400);
    edit.show();
    edit.Lines().LoadFromFile(path);
    edit.finishLayout();
    QTextCursor middle(edit.document());
    middle.setPosition(edit.document()->characterCount() / 2);
    edit.setTextCursor(middle);
    QApplication::processEvents();
}

// Types a key every 50 ms for that long; how long each key waited for its handler, in ms.
std::vector<double> typeInto(plat::TRichEdit &edit, int seconds)
{
    std::vector<double> waits;
    QElapsedTimer posted;
    bool pending = false;
    QTimer typist;
    typist.setInterval(50);
    typist.setTimerType(Qt::PreciseTimer);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (pending)
            return;
        pending = true;
        posted.start();
        // The first handler the key meets measures how long it waited.
        QTimer::singleShot(0, &edit, [&] {
            waits.push_back(posted.nsecsElapsed() / 1e6);
            pending = false;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&edit, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
            QApplication::sendEvent(&edit, &release);
        });
    });
    typist.start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    typist.stop();
    return waits;
}

void TypingLarge(benchmark::State &state)
{
    const bool keepCopies = state.range(0) == 1;
    const std::chrono::milliseconds interval(state.range(1));
    const int seconds = int(state.range(2));
    QTemporaryDir dir;
    plat::TRichEdit edit;
    openLarge(edit, dir.filePath(QStringLiteral("large.txt")));

    std::unique_ptr<recovery::CopyKeeper> keeper;
    int written = 0;
    if (keepCopies) {
        keeper = std::make_unique<recovery::CopyKeeper>(dir.filePath(QStringLiteral("state")));
        keeper->setInterval(interval);
        QObject::connect(keeper.get(), &recovery::CopyKeeper::copyWritten, [&] { ++written; });
        keeper->watch(edit.document());
    }

    for (auto _ : state) {
        application()->record(true);
        const std::vector<double> waits = typeInto(edit, seconds);
        application()->record(false);
        const std::vector<double> &turns = application()->turns();
        state.counters["keys"] = double(waits.size());
        state.counters["copies"] = written;
        state.counters["longest_turn_ms"] = percentile(turns, 1.0);
        state.counters["turns_over_16ms"] = double(std::count_if(turns.begin(), turns.end(), [](double t) { return t > 16; }));
        state.counters["turn_p99_ms"] = percentile(turns, 0.99);
        state.counters["longest_turn_cpu_ms"] = percentile(application()->cpu(), 1.0);
        state.counters["key_wait_median_ms"] = percentile(waits, 0.5);
        state.counters["key_wait_longest_ms"] = percentile(waits, 1.0);
    }
    // A write still going on ends before the folder goes.
    keeper.reset();
}

// Arguments: copies kept (0/1), the interval in ms, the seconds of typing.
BENCHMARK(TypingLarge)
    ->Args({0, 10000, 25})
    ->Args({1, 10000, 25})
    ->Args({1, 2000, 25})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    plat::initApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
