// Feeds arbitrary bytes to the RTF reader, then writes the result and reads it back.
#include "rtf/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cstdlib>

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
    // What it writes of what it wrote, it writes again as it read it: saving a file over and
    // over changes nothing after the first time (which may write runs apart that read as one).
    const QByteArray second = rtf::writeRtf(&again);
    QTextDocument third;
    if (!rtf::readRtf(second, &third) || rtf::writeRtf(&third) != second)
        std::abort();
    return 0;
}
