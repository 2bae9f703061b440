// The clipboard and the input limit.

#include "tst_richedit_fixture.h"

#include "tests/common/ScriptedDialogs.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>

using namespace richedit_test;

// Drives the editor through typed keys, input method events and clipboard commands, and compares
// the resulting text with what the length limit allows. Lengths count a line break as two
// characters, "\r\n", both against the limit and in selection offsets. A ScriptedDialogs object
// counts the beeps in the limit and paste tests, which is how a refusal is told from a silent
// loss. The paste table also fixes which clipboard format wins, and the last test sends formatted
// text through copy, cut and paste.
class TestRichEditClipboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void textLimit_data();
    void textLimit();
    void paste_data();
    void paste();
    void copyOffersRtfAndPlainText();
};

void TestRichEditClipboard::textLimit_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("beeps"); // one for each refused or shortened input
    QTest::newRow("typing within the limit") << "fits" << "abcde123" << 0;
    // Five letters leave room for five more: of the seven keys typed, "6" and "7" are refused,
    // which makes two beeps.
    QTest::newRow("typing") << "type" << "abcde12345" << 2;
    QTest::newRow("typing after word wrap off and on") << "rewrap" << "abcde12345" << 2;
    // The text grows from 5 to 8 with "123" and to 10 with the first Enter. The second Enter and
    // the letter A are then refused, one beep each.
    QTest::newRow("Enter counts two") << "enter" << "abcde123\r\n" << 2;
    // The commit arrives as one event with seven characters for five places, so it is shortened to
    // "12345" and beeps once, not once for each lost character.
    QTest::newRow("input method commit is cut") << "inputMethod" << "abcde12345" << 1;
}

// Typing at the limit: each key beyond it is refused with a beep.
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
            // Switching word wrap off and on must not lose the limit, so this row expects the same
            // result as plain typing.
            edit->setWordWrap(false);
            edit->setWordWrap(true);
        }
        QTest::keyClicks(edit.get(), "1234567");
    } else if (how == "enter") {
        QTest::keyClicks(edit.get(), "123");
        // The length is checked around Enter to show the step of two, from 8 to exactly 10, which
        // still counts as within the limit.
        QCOMPARE(edit->GetTextLen(), 8);
        QTest::keyClick(edit.get(), Qt::Key_Return);
        QCOMPARE(edit->GetTextLen(), 10);
        QTest::keyClick(edit.get(), Qt::Key_Return);
        QTest::keyClick(edit.get(), Qt::Key_A);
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

void TestRichEditClipboard::paste_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("clipboard"); // format=data; "text" and "html" are Qt's own
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("styledFrom"); // a range of the result and its styles
    QTest::addColumn<int>("styledLength");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("beeps");
    // Large enough that the limit plays no part in the rows about formats.
    const int big = 1000;
    const QStringList allThree{"text/rtf={\\rtf1\\ansi {\\i from rtf}}", "html=<b>from html</b>", "text=from text"};
    // All three forms carry different text, so the pasted words tell which one was taken.
    QTest::newRow("RTF first") << "" << 0 << 0 << big << allThree << "from rtf" << 0 << 4 << int(plat::fsItalic) << 0;
    // The format name alone does not decide: data that does not parse as RTF is passed over, and
    // the HTML is used although plain text is on offer too.
    QTest::newRow("not RTF after all: Qt's rich form next")
        << "" << 0 << 0 << big << QStringList{"text/rtf=not rtf", "html=<b>from html</b>", "text=from text"}
        << "from html" << 0 << 4 << int(plat::fsBold) << 0;
    QTest::newRow("RTF under another program's name")
        << "" << 0 << 0 << big << QStringList{"application/rtf={\\rtf1\\ansi {\\ul other name}}", "text=x"}
        << "other name" << 0 << 5 << int(plat::fsUnderline) << 0;
    // The "\n" of the clipboard reads back as "\r\n", and the two characters from offset 3, "12",
    // have style 0 like the text before them.
    QTest::newRow("plain text takes the format at the caret")
        << "abc" << 3 << 0 << big << QStringList{"text=12\n3"} << "abc12\r\n3" << 3 << 2 << 0 << 0;
    // Over the limit a paste is refused whole, with one beep.
    QTest::newRow("plain text that just fits") << "abcde" << 5 << 0 << 10 << QStringList{"text=123\n"}
                                               << "abcde123\r\n" << 0 << 0 << 0 << 0;
    // The paste would need 3 + 2 + 6 = 11 characters where 5 are free. Unlike an input method
    // commit it is not shortened, so the text stays "abcde".
    QTest::newRow("plain text over the limit") << "abcde" << 5 << 0 << 10 << QStringList{"text=123\n456789"}
                                               << "abcde" << 0 << 0 << 0 << 1;
    // The selected characters are taken off first: 5 - 3 + 7 = 9, within the limit of 10.
    QTest::newRow("over a selection that makes room") << "abcde" << 1 << 3 << 10 << QStringList{"text=1234567"}
                                                      << "a1234567e" << 0 << 0 << 0 << 0;
    // Here 5 - 3 + 9 = 11 is one too many, and the selected text must survive the refusal.
    QTest::newRow("over a selection too short") << "abcde" << 1 << 3 << 10 << QStringList{"text=123456789"}
                                                << "abcde" << 0 << 0 << 0 << 1;
    QTest::newRow("into a full editor") << "abcdefghij" << 10 << 0 << 10 << QStringList{"text=more"}
                                        << "abcdefghij" << 0 << 0 << 0 << 1;
    // For RTF the resulting text counts, not the length of the markup: 3 + "one" + "\r\n" + "t" =
    // 9.
    QTest::newRow("RTF that just fits") << "abc" << 3 << 0 << 9 << QStringList{"text/rtf={\\rtf1\\ansi {\\b one}\\par t}"}
                                        << "abcone\r\nt" << 3 << 3 << int(plat::fsBold) << 0;
    QTest::newRow("RTF over the limit") << "abc" << 3 << 0 << 9 << QStringList{"text/rtf={\\rtf1\\ansi {\\b one}\\par two three}"}
                                        << "abc" << 0 << 0 << 0 << 1;
}

// What Paste takes from the clipboard, in which form, and how the text limit bounds it; the
// clipboard itself is never changed.
void TestRichEditClipboard::paste()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(int, limit);
    QFETCH(QStringList, clipboard);
    ScriptedDialogs dialogs;
    auto edit = makeEditor(text, selStart, selLength);
    edit->LimitText(limit);
    auto *data = new QMimeData;
    for (const QString &entry : clipboard) {
        // The value is everything after the first "=", so it may itself contain further equals
        // signs.
        const QString format = entry.section('=', 0, 0), value = entry.section('=', 1);
        if (format == "text")
            data->setText(value);
        else if (format == "html")
            data->setHtml(value);
        else
            data->setData(format, value.toUtf8());
    }
    // The clipboard takes ownership of the data. The pointer is used again further down, so
    // nothing may replace the clipboard's content before that comparison.
    QApplication::clipboard()->setMimeData(data);
    edit->PasteFromClipboard();

    QFETCH(QString, pasted);
    QCOMPARE(edit->GetTextBuf(), pasted);
    QFETCH(int, beeps);
    QCOMPARE(dialogs.beeps(), beeps);
    // A row either pastes or beeps, so a refused paste must also leave the document unmodified.
    QCOMPARE(edit->Modified(), beeps == 0);
    QCOMPARE(QApplication::clipboard()->mimeData()->formats(), data->formats());
    QFETCH(int, styledFrom);
    QFETCH(int, styledLength);
    QFETCH(int, style);
    // Rows that do not look at the style give a length of 0.
    if (styledLength > 0) {
        edit->setSelStart(styledFrom);
        edit->setSelLength(styledLength);
        QCOMPARE(int(edit->SelAttributes().Style()), style);
    }
}

void TestRichEditClipboard::copyOffersRtfAndPlainText()
{
    // The selection of 10 covers "BOLD" (4), the line break (2) and "next" (4).
    auto edit = makeEditor("plain BOLD\r\nnext", 6, 10);
    // Shortened to "BOLD" for the formatting and then widened again, so that the copied range
    // holds both bold and plain text.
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
    // The pasted part takes offsets 0 to 9, so offset 12 lies in the old "plain", which must not
    // have become bold.
    edit->setSelStart(12);
    edit->setSelLength(5);
    QCOMPARE(int(edit->SelAttributes().Style()), 0);
}

QTEST_MAIN(TestRichEditClipboard)
#include "tst_richedit_clipboard.moc"
