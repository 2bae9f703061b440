// The clipboard and the input limit.

#include "tst_richedit_fixture.h"

#include "tests/common/ScriptedDialogs.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>

using namespace richedit_test;

class TestRichEditClipboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void textLimit_data();
    void textLimit();
    void copyOffersRtfAndPlainText();
    void pastePrefersRtf();
    void richPasteIsCutToTheLimit();
};

void TestRichEditClipboard::textLimit_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps"); // one for each refused or shortened input
    QTest::newRow("typing within the limit") << "fits" << "abcde123" << 0;
    QTest::newRow("typing") << "type" << "abcde12345" << 2;
    QTest::newRow("typing after word wrap off and on") << "rewrap" << "abcde12345" << 2;
    QTest::newRow("Enter counts two") << "enter" << "abcde123\r\n" << 2;
    QTest::newRow("plain paste is cut") << "paste" << "abcde123\r\n" << 1;
    QTest::newRow("paste over a selection") << "pasteOver" << "a12345678e" << 1;
    QTest::newRow("paste into a full editor") << "pasteFull" << "abcde12345" << 1;
    QTest::newRow("input method commit is cut") << "inputMethod" << "abcde12345" << 1;
}

void TestRichEditClipboard::textLimit()
{
    QFETCH(QString, how);
    ScriptedDialogs dialogs;
    auto edit = makeEditor("abcde", 5, 0);
    edit->LimitText(10);
    QCOMPARE(edit->TextLimit(), 10);
    if (how == "fits") {
        QTest::keyClicks(edit.get(), "123");
    } else if (how == "type" || how == "rewrap") {
        if (how == "rewrap") {
            edit->setWordWrap(false);
            edit->setWordWrap(true);
        }
        QTest::keyClicks(edit.get(), "1234567");
    } else if (how == "enter") {
        QTest::keyClicks(edit.get(), "123");
        QCOMPARE(edit->GetTextLen(), 8);
        QTest::keyClick(edit.get(), Qt::Key_Return);
        QCOMPARE(edit->GetTextLen(), 10);
        QTest::keyClick(edit.get(), Qt::Key_Return);
        QTest::keyClick(edit.get(), Qt::Key_A);
    } else if (how == "paste") {
        QApplication::clipboard()->setText("123\n456789");
        edit->PasteFromClipboard();
        QCOMPARE(edit->SelStart(), 10);
    } else if (how == "pasteOver") {
        edit->setSelStart(1);
        edit->setSelLength(3);
        QApplication::clipboard()->setText("123456789");
        edit->PasteFromClipboard();
    } else if (how == "pasteFull") {
        QTest::keyClicks(edit.get(), "12345");
        QApplication::clipboard()->setText("more");
        edit->PasteFromClipboard();
    } else if (how == "inputMethod") {
        QInputMethodEvent event;
        event.setCommitString("1234567");
        QApplication::sendEvent(edit.get(), &event);
    }
    QFETCH(QString, text);
    QCOMPARE(edit->GetTextBuf(), text);
    QFETCH(int, beeps);
    QCOMPARE(dialogs.beeps(), beeps);
}

void TestRichEditClipboard::copyOffersRtfAndPlainText()
{
    auto edit = makeEditor("plain BOLD\r\nnext", 6, 10);
    edit->setSelLength(4);
    edit->SelAttributes().setStyle(plat::fsBold);
    edit->setSelLength(10);
    edit->CopyToClipboard();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat("text/rtf"));
    QVERIFY(data->data("text/rtf").startsWith("{\\rtf1"));
    QCOMPARE(data->text(), QString("BOLD\nnext"));

    // Cut removes the selection; Paste brings it back with its format.
    edit->CutToClipboard();
    QCOMPARE(edit->GetTextBuf(), QString("plain "));
    edit->setSelStart(0);
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextBuf(), QString("BOLD\r\nnextplain "));
    edit->setSelStart(0);
    edit->setSelLength(4);
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsBold));
    edit->setSelStart(12);
    edit->setSelLength(5);
    QCOMPARE(int(edit->SelAttributes().Style()), 0);
}

void TestRichEditClipboard::pastePrefersRtf()
{
    auto edit = makeEditor("", 0, 0);
    auto *data = new QMimeData;
    data->setData("text/rtf", "{\\rtf1\\ansi {\\i from rtf}}");
    data->setHtml("<b>from html</b>");
    data->setText("from text");
    QApplication::clipboard()->setMimeData(data);
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextBuf(), QString("from rtf"));
    edit->setSelStart(0);
    edit->setSelLength(4);
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsItalic));

    // Not RTF after all: Qt's rich form is next.
    edit->Lines().Clear();
    data = new QMimeData;
    data->setData("text/rtf", "not rtf");
    data->setHtml("<b>from html</b>");
    data->setText("from text");
    QApplication::clipboard()->setMimeData(data);
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextBuf(), QString("from html"));
    edit->setSelStart(0);
    edit->setSelLength(4);
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsBold));

    // RTF under the name some programs give it.
    edit->Lines().Clear();
    data = new QMimeData;
    data->setData("application/rtf", "{\\rtf1\\ansi {\\ul other name}}");
    data->setText("from text");
    QApplication::clipboard()->setMimeData(data);
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextBuf(), QString("other name"));
}

void TestRichEditClipboard::richPasteIsCutToTheLimit()
{
    ScriptedDialogs dialogs;
    auto edit = makeEditor("abc", 3, 0);
    edit->LimitText(9);
    auto *data = new QMimeData;
    data->setData("text/rtf", "{\\rtf1\\ansi {\\b one}\\par two three}");
    QApplication::clipboard()->setMimeData(data);
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextBuf(), QString("abcone\r\nt"));
    QCOMPARE(dialogs.beeps(), 1);
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextLen(), 9);
    QCOMPARE(dialogs.beeps(), 2);
}

QTEST_MAIN(TestRichEditClipboard)
#include "tst_richedit_clipboard.moc"
