// The edit fuzzer's seeds and finds (fuzz/edits/), replayed in every build: each script of
// edits keeps the layout's invariants.
#include "fuzz/EditScript.h"

#include "platform/Application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

// Turns each file of the edits folder into one data row named after that file, then hands the
// file's raw bytes to the script runner, whose returned text is empty on success and otherwise
// becomes the failure message.
class TestEditFuzzInputs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { plat::initApplication(); }
    void script_data();
    void script();
};

void TestEditFuzzInputs::script_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(VEMRA_SOURCE_DIR "/fuzz/edits"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    // A missing folder lists as empty too, so both cases fail here and show the path.
    QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestEditFuzzInputs::script()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString failure = editscript::run(file.readAll());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

QTEST_MAIN(TestEditFuzzInputs)
#include "tst_editfuzzinputs.moc"
