// Emptying, reading and writing files, and their errors.

#include "tst_richedit_fixture.h"

#include "rtf/Rtf.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

using namespace richedit_test;

// Takes the editor's document through Clear, LoadFromFile and SaveToFile and checks what each
// replaces, resets or leaves alone. Errors reach the tests as message texts collected by
// errorOf(), and after each failed load the old text must still be there. Every test that touches
// files works in its own temporary directory. Layout may still be running after a load, so checks
// that depend on the final line count call finishLayout() first.
class TestRichEditFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void clearEmptiesAndResets();
    void fileErrors();
    void failedSaveKeepsTheOldFile();
    void loadReplacesTheDocument();
    void formattingRightAfterLargeLoad();
    void fileRoundTripKeepsTheAttributes();
    void readMayExceedTheTextLimit();
};

void TestRichEditFiles::clearEmptiesAndResets()
{
    auto edit = makeEditor("text\r\nmore", 0, 4);
    // Style, size and bullet are all moved away from their defaults, so that each check after
    // Clear() has something to detect.
    edit->SelAttributes().setStyle(plat::fsBold);
    edit->SelAttributes().setSize(30);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QSignalSpy spy(edit.get(), &TRichEdit::OnSelectionChange);
    edit->Lines().Clear();
    // Clear() changes text, formats and selection together but reports only once.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(edit->GetTextLen(), 0);
    QCOMPARE(edit->Lines().Count(), 0);
    QVERIFY(!edit->Modified());
    QCOMPARE(int(edit->SelAttributes().Style()), 0);
    QCOMPARE(edit->SelAttributes().Size(), 12);
    QCOMPARE(int(edit->Paragraph().Numbering()), 0);
    // Typing shows that the emptied editor is usable, sets the modified flag again and still
    // carries the character set property.
    QTest::keyClicks(edit.get(), "new");
    QVERIFY(edit->Modified());
    QCOMPARE(edit->currentCharFormat().property(rtf::FontCharsetProperty).toInt(), 204);
}

void TestRichEditFiles::fileErrors()
{
    QTemporaryDir dir;
    auto edit = makeEditor("keep me", 0, 0);
    // Set on purpose: a successful load clears the flag, so a failed one must be seen to leave it.
    edit->setModified(true);
    const QString missing = dir.filePath("missing.rtf");
    QCOMPARE(errorOf([&] { edit->Lines().LoadFromFile(missing); }), "Cannot open file " + missing);
    QCOMPARE(edit->GetTextBuf(), QString("keep me"));
    QVERIFY(edit->Modified());
    const QString noFolder = dir.filePath("no/such/folder.rtf");
    QCOMPARE(errorOf([&] { edit->Lines().SaveToFile(noFolder); }), "Cannot create file " + noFolder);
    QCOMPARE(errorOf([&] { edit->Lines().SaveToFile(dir.path()); }), "Cannot create file " + dir.path());
    const QString folderError = errorOf([&] { edit->Lines().LoadFromFile(dir.path()); });
    // Both messages are accepted, because a directory can be turned down either when it is opened
    // or only when it is read.
    QVERIFY2(folderError == "Cannot open file " + dir.path() || folderError == "Failed to Load Stream",
             qPrintable(folderError));
    QCOMPARE(edit->GetTextBuf(), QString("keep me"));

    // A file too large for a document is refused, not read.
    const QString huge = dir.filePath("huge.txt");
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte more than 2^30, that is 1073741825 bytes.
        QVERIFY(file.resize((qint64(1) << 30) + 1)); // sparse: no disk space taken
    }
    QCOMPARE(errorOf([&] { edit->Lines().LoadFromFile(huge); }), QString("Failed to Load Stream"));
    QCOMPARE(edit->GetTextBuf(), QString("keep me"));
}

void TestRichEditFiles::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.rtf");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    // The text has to take more than 64 bytes when saved, or the write would never reach the limit
    // set below.
    auto edit = makeEditor(words(100), 0, 0);
    // A file size limit makes the write fail half-way, for the super-user too.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again without special rights. The signal is ignored because by default it would end
    // the process instead of letting the write fail.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const QString error = errorOf([&] { edit->Lines().SaveToFile(path); });
    // Restored before the first comparison: a failing QCOMPARE returns from the method at once and
    // would leave the limit in force for the tests that follow.
    setrlimit(RLIMIT_FSIZE, &old);
    QCOMPARE(error, QString("Failed to Save Stream"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old content"));
    // The old file must be the only one left, so a partly written helper file would fail here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.rtf"});
}

void TestRichEditFiles::loadReplacesTheDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The three kinds of line ending are mixed on purpose; each of them must read back as
        // "\r\n".
        file.write("first\nsecond\r\nthird\rfourth");
    }
    auto edit = makeEditor("old", 3, 0);
    edit->setModified(true);
    QSignalSpy spy(edit.get(), &TRichEdit::OnSelectionChange);
    edit->Lines().LoadFromFile(path);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!edit->Modified());
    const QString text = "first\r\nsecond\r\nthird\r\nfourth";
    QCOMPARE(edit->GetTextBuf(), text);
    QCOMPARE(edit->SelStart(), 0);
    QCOMPARE(edit->SelAttributes().Name(), QString("Arial"));
    // The read is no undo step.
    edit->Undo();
    QCOMPARE(edit->GetTextBuf(), text);
    // The line count depends on the layout, which may still be under way after a load.
    edit->finishLayout();
    QCOMPARE(edit->Lines().Count(), 4);
    // Lines follow edits of the new document.
    edit->setSelStart(edit->GetTextLen());
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QTest::keyClicks(edit.get(), "fifth");
    QCOMPARE(edit->Lines().Count(), 5);
    QCOMPARE(edit->Lines().Strings(4), QString("fifth"));

    const QString saved = dir.filePath("saved.rtf");
    edit->Lines().SaveToFile(saved);
    auto other = makeEditor("", 0, 0);
    other->Lines().LoadFromFile(saved);
    // Compared with the edited text, so the line added after the load must be in the saved file
    // too.
    QCOMPARE(other->GetTextBuf(), edit->GetTextBuf());
}

void TestRichEditFiles::formattingRightAfterLargeLoad()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each paragraph ends with a line break, the last one included, which matters for the
        // count and the final offset below.
        const QByteArray paragraph = words(15).toLatin1() + "\n";
        for (int i = 0; i < 20000; ++i)
            file.write(paragraph);
    }
    auto edit = makeEditor("", 0, 0, true);
    edit->Lines().LoadFromFile(path);
    // The layout runs in steps now; format the whole text and the end at once.
    edit->SelectAll();
    edit->SelAttributes().setStyle(plat::fsBold);
    edit->SelAttributes().setSize(14);
    edit->Paragraph().setNumbering(plat::nsBullet);
    edit->setSelStart(edit->GetTextLen() - 5);
    edit->Paragraph().setAlignment(plat::taCenter);
    // Runs the event loop for a moment, so that the edits below may meet a layout that is partly
    // done.
    QTest::qWait(30);
    edit->setSelStart(0);
    QTest::keyClicks(edit.get(), "abc");
    // The typed letters take the bold of the text at the start, set while the layout may still
    // have been incomplete.
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsBold));
    edit->finishLayout();
    // The 20000 paragraphs give at least one line each, and the empty line after the last break is
    // not counted, so a higher number means that some paragraphs wrap.
    QVERIFY(edit->Lines().Count() > 20000);
    // Start plus length of the last line gives its end. That is two short of the text length,
    // because the final "\r\n" follows it.
    QCOMPARE(edit->LineIndex(edit->Lines().Count() - 1) + int(edit->Lines().Strings(edit->Lines().Count() - 1).size()),
             edit->GetTextLen() - 2);
}

void TestRichEditFiles::fileRoundTripKeepsTheAttributes()
{
    // With two characters for each break the paragraphs start at 0, 10, 23 and 31, so the offsets
    // 12, 26 and 34 used below fall inside the second, third and fourth.
    auto edit = makeEditor("Bold red\r\nCentred \u0436\u0438\u0440\r\nBullet\r\nIndented\r\n", 0, 8);
    edit->SelAttributes().setStyle(plat::fsBold | plat::fsUnderline);
    edit->SelAttributes().setColor(Qt::red);
    edit->SelAttributes().setSize(18);
    edit->SelAttributes().setName("Times New Roman");
    edit->setSelStart(12);
    edit->Paragraph().setAlignment(plat::taCenter);
    edit->setSelStart(26);
    edit->Paragraph().setFirstIndent(6);
    edit->Paragraph().setNumbering(plat::nsBullet);
    edit->setSelStart(34);
    edit->Paragraph().setFirstIndent(18);
    // Opposite signs in the two indents would reveal a lost sign or swapped values after reading.
    edit->Paragraph().setLeftIndent(-18);
    edit->Paragraph().setRightIndent(9);

    QTemporaryDir dir;
    const QString path = dir.filePath("round.rtf");
    edit->Lines().SaveToFile(path);
    auto back = makeEditor("", 0, 0);
    back->Lines().LoadFromFile(path);
    QCOMPARE(back->GetTextBuf(), edit->GetTextBuf());
    back->setSelStart(0);
    back->setSelLength(8);
    QCOMPARE(int(back->SelAttributes().Style()), int(plat::fsBold | plat::fsUnderline));
    QCOMPARE(back->SelAttributes().Color(), QColor(Qt::red));
    QCOMPARE(back->SelAttributes().Size(), 18);
    QCOMPARE(back->SelAttributes().Name(), QString("Times New Roman"));
    back->setSelStart(12);
    QCOMPARE(int(back->Paragraph().Alignment()), int(plat::taCenter));
    // The second paragraph kept its defaults, so the font, size and colour of the first must not
    // have run on into it.
    QCOMPARE(back->SelAttributes().Name(), QString("Arial"));
    QCOMPARE(back->SelAttributes().Size(), 12);
    QCOMPARE(back->SelAttributes().Color(), QApplication::palette().color(QPalette::WindowText));
    back->setSelStart(26);
    QCOMPARE(int(back->Paragraph().Numbering()), int(plat::nsBullet));
    QCOMPARE(back->Paragraph().FirstIndent(), 6);
    // The test never set this indent; the 10 belongs to the bulleted paragraph and has to come
    // back beside the first indent of 6.
    QCOMPARE(back->Paragraph().LeftIndent(), 10);
    back->setSelStart(34);
    QCOMPARE(int(back->Paragraph().Numbering()), int(plat::nsNone));
    QCOMPARE(back->Paragraph().FirstIndent(), 18);
    QCOMPARE(back->Paragraph().LeftIndent(), -18);
    QCOMPARE(back->Paragraph().RightIndent(), 9);
}

void TestRichEditFiles::readMayExceedTheTextLimit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("long.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(100, 'x'));
    }
    auto edit = makeEditor("", 0, 0);
    edit->LimitText(10);
    edit->Lines().LoadFromFile(path);
    // All 100 characters arrive although the limit is 10: it bounds input and pasting, not reading
    // a file.
    QCOMPARE(edit->GetTextLen(), 100);
    // The load does not raise the limit to fit the longer text either.
    QCOMPARE(edit->TextLimit(), 10);
}

QTEST_MAIN(TestRichEditFiles)
#include "tst_richedit_files.moc"
