// Writes the benchmark inputs of tables and pictures into a folder:
//   make_bench_inputs FOLDER
// big-table.rtf: one table of 2,000 rows and 4 columns; pictures.rtf: 200 PNG pictures of
// about 200 KB each among paragraphs of text.
#include "BenchInputs.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

namespace {

bool write(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        std::fprintf(stderr, "make_bench_inputs: cannot write %s: %s\n", qPrintable(path),
                     qPrintable(file.errorString()));
        return false;
    }
    std::printf("%s: %lld bytes\n", qPrintable(path), static_cast<long long>(data.size()));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // QImage needs no display, but its PNG writer is a plugin found through the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_bench_inputs FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "make_bench_inputs: cannot make %s\n", argv[1]);
        return 1;
    }
    const bool ok = write(folder.filePath(QStringLiteral("big-table.rtf")), benchinputs::tableRtf(2000, 4))
                    && write(folder.filePath(QStringLiteral("pictures.rtf")), benchinputs::picturesRtf(200, 200 * 1024));
    return ok ? 0 : 1;
}
