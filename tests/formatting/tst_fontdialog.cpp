// Format > Font through the real dialog worked by keys: what lands in the selection.
#include "FormFixture.h"

#include "platform/Application.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_FontDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { plat::initApplication(); }
    // Runs after each row, also after a failed one, so every row opens a form of its own.
    void cleanup() { m_fixture.close(); }

    void selectionTakesTheDialog_data();
    void selectionTakesTheDialog();

private:
    FormFixture m_fixture;
};

// Sizes are in half-points, the unit of RTF's \fs: 24 is 12 points, and a typed 10.5 must come
// back as 21 and be saved as \fs21.
void tst_FontDialog::selectionTakesTheDialog_data()
{
    QTest::addColumn<QString>("face");     // of the selected word, before
    QTest::addColumn<int>("halfPoints");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("faceAfter");
    QTest::addColumn<int>("halfPointsAfter");
    QTest::addColumn<QString>("written");  // in the saved file
    QTest::newRow("a face resolved through a substitute survives Tab and OK")
        << "Arial" << 24 << QStringList{"focus:faceEdit", "Tab", "Return"} << "Arial" << 24 << "\\fs24";
    QTest::newRow("a size not listed survives Tab and OK")
        << "Liberation Serif" << 26 << QStringList{"focus:sizeEdit", "Tab", "Return"} << "Liberation Serif" << 26 << "\\fs26";
    QTest::newRow("a decimal size") << "Liberation Serif" << 24 << QStringList{"focus:sizeEdit", "type:10.5", "Return"}
                                    << "Liberation Serif" << 21 << "\\fs21";
    // 25 half-points are 12.5 points. Return is the only key, so a dialog that rounded the size on
    // opening would change the selection without any edit.
    QTest::newRow("a half-point size opens as it is")
        << "Liberation Serif" << 25 << QStringList{"Return"} << "Liberation Serif" << 25 << "\\fs25";
    QTest::newRow("a face chosen from the list")
        << "Arial" << 24 << QStringList{"focus:faceEdit", "type:Liberation Mono", "Return"} << "Liberation Mono" << 24 << "\\fs24";
}

void tst_FontDialog::selectionTakesTheDialog()
{
    QFETCH(QString, face);
    QFETCH(int, halfPoints);
    QFETCH(QStringList, steps);
    QVERIFY(m_fixture.open({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    plat::TRichEdit *memo = m_fixture.memo();
    // Covers exactly "Alpha". SelAttributes works on the selection, so this has to come before the
    // face and size are set.
    m_fixture.select(0, 5);
    memo->SelAttributes().setName(face);
    memo->SelAttributes().setHalfPoints(halfPoints);
    // The keys are handed over before Font1Click, so that they are ready when the dialog opens.
    m_fixture.dialogs->answerFontByKeys(steps);
    m_fixture.form->Font1Click();

    QFETCH(QString, faceAfter);
    QFETCH(int, halfPointsAfter);
    QFETCH(QString, written);
    QCOMPARE(m_fixture.dialogs->unexpected(), QStringList());
    // The command must change the format only and leave the same five characters selected.
    QCOMPARE(memo->SelStart(), 0);
    QCOMPARE(memo->SelLength(), 5);
    QCOMPARE(memo->SelAttributes().Name(), faceAfter);
    QCOMPARE(memo->SelAttributes().HalfPoints(), halfPointsAfter);
    // Declared before the QFile, so the file is closed first when the function ends and the folder
    // can then be removed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("font.rtf"));
    memo->Lines().SaveToFile(path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // The size must be followed by a space or a backslash; a bare search for \fs24 would also
    // accept \fs240.
    QVERIFY2(rtf.contains(written.toLatin1() + ' ') || rtf.contains(written.toLatin1() + '\\'), rtf.constData());
    // A semicolon ends a name in the RTF font table, so this finds the face as a complete entry.
    QVERIFY2(rtf.contains(faceAfter.toLatin1() + ';'), rtf.constData());
}

QTEST_MAIN(tst_FontDialog)
#include "tst_fontdialog.moc"
