// The inputs the fuzzer found, and the smallest forms of bad input, replayed in every build:
// each reads without a crash, what is written of it reads back to the same text and tables,
// and saving it again changes nothing after the first time.
#include "rtf/Rtf.h"

#include "TableDescription.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>

class TestFuzzInputs : public QObject
{
    Q_OBJECT

private slots:
    void input_data();
    void input();
};

void TestFuzzInputs::input_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(VEMRA_SOURCE_DIR "/fuzz/corpus"));
    const QStringList files = dir.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!files.isEmpty(), qPrintable(dir.path()));
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestFuzzInputs::input()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();

    QTextDocument document;
    if (!rtf::readRtf(data, &document)) {
        rtf::readPlainText(data, &document);
        return;
    }
    rtf::rtfFragment(data); // pasting reads it another way
    const QByteArray written = rtf::writeRtf(&document);
    QTextDocument again;
    QVERIFY2(rtf::readRtf(written, &again), written.constData());
    QCOMPARE(again.toPlainText(), document.toPlainText());
    QCOMPARE(tables::structureOf(again), tables::structureOf(document));
    // Saved over and over, it changes nothing after the first time (which may write runs
    // apart that read back as one).
    const QByteArray second = rtf::writeRtf(&again);
    QTextDocument third;
    QVERIFY(rtf::readRtf(second, &third));
    QCOMPARE(rtf::writeRtf(&third), second);
}

QTEST_MAIN(TestFuzzInputs)
#include "tst_fuzzinputs.moc"
