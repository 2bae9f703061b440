// Reading and writing a 12 MB RTF file written by a word processor (20,000 paragraphs of
// mixed formats). Reading is compared with building the same document straight through
// QTextCursor, the way the reader itself builds it.
#include "rtf/DocumentScopes.h"
#include "rtf/Indents.h"
#include "rtf/Rtf.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

// The lambda runs on the first call only, so the file is read from disk once and later callers
// share the same bytes. A file that can't be opened ends the process through qFatal.
const QByteArray &input()
{
    static const QByteArray data = [] {
        QFile file(QStringLiteral(BIG_LO_RTF));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", BIG_LO_RTF);
        return file.readAll();
    }();
    return data;
}

// The high-water mark of the whole process, which Linux gives in kilobytes: 524288 comes out as
// 512. It never falls, so the figure also counts whatever ran before.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The document as the reader made it, replayed as the same cursor calls.
struct Run
{
    QString text;
    QTextCharFormat format;
};

// One text block taken out of its document. Whether it sat in a list is kept as a flag, since the
// list itself belongs to the source document.
struct Paragraph
{
    QTextBlockFormat format;
    QTextCharFormat chars;
    bool bullet;
    std::vector<Run> runs;
};

std::vector<Paragraph> script(const QTextDocument &doc)
{
    std::vector<Paragraph> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Paragraph p{b.blockFormat(), b.charFormat(), b.textList() != nullptr, {}};
        // The object index names a list inside the source document and would mean nothing in
        // another, so it is dropped here; build() sets the index of its own list.
        p.format.clearProperty(QTextFormat::ObjectIndex);
        for (auto it = b.begin(); !it.atEnd(); ++it)
            p.runs.push_back({it.fragment().text(), it.fragment().charFormat()});
        out.push_back(std::move(p));
    }
    return out;
}

void build(QTextDocument &doc, const std::vector<Paragraph> &paragraphs)
{
    const rtf::UndoOff undoOff(&doc);
    QTextCursor cursor(&doc);
    const rtf::EditBlock block(cursor);
    QTextList *list = nullptr;
    bool first = true;
    for (const Paragraph &p : paragraphs) {
        QTextBlockFormat format = p.format;
        // A bullet that follows another joins the running list through its object index. The first
        // of a group has no list yet and gets one after its text is in.
        if (p.bullet && list)
            format.setObjectIndex(list->objectIndex());
        // A new document already holds one empty block. The first paragraph formats that block;
        // inserting one would leave an empty paragraph on top.
        if (first) {
            cursor.setBlockFormat(format);
            cursor.setBlockCharFormat(p.chars);
        } else {
            cursor.insertBlock(format, p.chars);
        }
        first = false;
        for (const Run &r : p.runs)
            cursor.insertText(r.text, r.format);
        // createList() makes the cursor's block the first item. A plain paragraph ends the list,
        // so bullet, bullet, plain, bullet gives two lists, of two items and of one.
        if (p.bullet && !list) {
            list = cursor.createList(rtf::bulletListFormat());
        } else if (!p.bullet) {
            list = nullptr;
        }
    }
}

// Reads data as RTF into a new document, each iteration.
void readEach(benchmark::State &state, const QByteArray &data)
{
    for (auto _ : state) {
        auto doc = std::make_unique<QTextDocument>();
        if (!rtf::readRtf(data, doc.get()))
            state.SkipWithError("not read as RTF");
        benchmark::DoNotOptimize(doc->blockCount());
        // The document is destroyed with the clock stopped, so the time covers creating and
        // filling it but not freeing it.
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}

// Writes the document read of data, each iteration.
void writeEach(benchmark::State &state, const QByteArray &data)
{
    QTextDocument doc;
    rtf::readRtf(data, &doc);
    // Counts the RTF produced, not the RTF read, so the throughput is that of the output.
    int64_t bytes = 0;
    for (auto _ : state) {
        const QByteArray rtf = rtf::writeRtf(&doc);
        bytes += rtf.size();
        benchmark::DoNotOptimize(rtf.data());
    }
    state.SetBytesProcessed(bytes);
}

void BM_ReadBigLo(benchmark::State &state)
{
    readEach(state, input());
    state.counters["peak_rss_MB"] = peakMegabytes();
}

void BM_BuildSameDocumentDirectly(benchmark::State &state)
{
    QTextDocument source;
    rtf::readRtf(input(), &source);
    const std::vector<Paragraph> paragraphs = script(source);
    for (auto _ : state) {
        auto doc = std::make_unique<QTextDocument>();
        build(*doc, paragraphs);
        benchmark::DoNotOptimize(doc->blockCount());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.counters["paragraphs"] = double(paragraphs.size());
}

void BM_WriteBigLo(benchmark::State &state)
{
    writeEach(state, input());
}

// 200 PNG pictures of about 200 KB each among paragraphs (bench/inputs): 80 MB of hex.
const QByteArray &pictures()
{
    static const QByteArray data = [] {
        QFile file(QStringLiteral(PICTURES_RTF));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", PICTURES_RTF);
        return file.readAll();
    }();
    return data;
}

void BM_ReadPictures(benchmark::State &state)
{
    readEach(state, pictures());
}

void BM_WritePictures(benchmark::State &state)
{
    writeEach(state, pictures());
}

// Peak memory first, before the other benchmarks have grown the process.
BENCHMARK(BM_ReadBigLo)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BuildSameDocumentDirectly)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WriteBigLo)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReadPictures)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_WritePictures)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QGuiApplication is constructed, so the variable must be
    // set before. A value given by the caller is kept; an unset or empty one becomes offscreen,
    // which needs no display.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
