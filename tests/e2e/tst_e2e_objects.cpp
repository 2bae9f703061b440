// A user opens a file of the shared corpus with pictures, links and footnotes in the built
// program on the real X11 platform, changes a word and saves it: LibreOffice reads the same
// pictures (by their bytes), links and notes from the saved file as from the original.
#include "X11Session.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestEndToEndObjects : public QObject
{
    Q_OBJECT
private slots:
    void changeAWordAndSave();
};

void TestEndToEndObjects::changeAWordAndSave()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty(),
             "LibreOffice (soffice) is not installed: scripts/setup.sh installs libreoffice-writer-nogui");
    const QString original = QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus/pandoc-writer.rtf");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("writer.rtf"));
    QVERIFY2(QFile::copy(original, path), qPrintable(original));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    X11Session session;
    if (!session.start())
        QFAIL(qPrintable(QStringLiteral("no X server for the end-to-end test: ") + session.whyNot()));
    QVERIFY(session.launch(QStringLiteral(VEMRA_PROGRAM), {QStringLiteral("writer.rtf")}, folder.path()));
    const X11Session::Window window = session.waitForCaption(QStringLiteral("writer.rtf - Vemra Revo"));
    QVERIFY(window);
    QCOMPARE(session.windows().size(), 1);
    QVERIFY(session.focus(window));
    // A word at the start of the title.
    QVERIFY(session.type(QStringLiteral("Changed ")));
    QVERIFY(session.key(QStringLiteral("ctrl+s")));
    QByteArray saved;
    QTRY_VERIFY2_WITH_TIMEOUT(([&] {
                                  saved = fileBytes(path);
                                  return saved.contains("Changed ") && saved.endsWith("}\n");
                              }()),
                              "the file was not saved", 15000);
    QVERIFY(session.close(window));
    QVERIFY(session.waitForExit());

    QProcess readers;
    readers.start(QStringLiteral("python3"), {QStringLiteral(VEMRA_SOURCE_DIR "/scripts/other_readers.py"), QStringLiteral("--readers"),
                                             QStringLiteral("libreoffice"), QStringLiteral("--compare"), original, path});
    QVERIFY2(readers.waitForStarted(), "python3 is not installed");
    QVERIFY(readers.waitForFinished(5 * 60 * 1000));
    const QString report = QString::fromUtf8(readers.readAllStandardOutput() + readers.readAllStandardError());
    QVERIFY2(readers.exitCode() == 0, qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("libreoffice: the same")), qPrintable(report));
}

QTEST_MAIN(TestEndToEndObjects)
#include "tst_e2e_objects.moc"
