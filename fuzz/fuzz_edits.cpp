// Feeds arbitrary bytes to the editor control as a script of edits (fuzz/EditScript.h) and
// stops at the first broken invariant of its layout.
#include "fuzz/EditScript.h"

#include "platform/Application.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: libFuzzer ends the run through exit(), after Qt's own statics are
    // gone, and an application object torn down then crashes in its input devices.
    new QApplication(*argc, *argv);
    plat::initApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString failure = editscript::run(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        std::abort();
    }
    return 0;
}
