/*
 * Runs the main window's Undo, Cut, Copy, Paste and Select All actions against its editor and
 * compares text, selection and clipboard with what a table row expects. A row gives the starting
 * state, including text typed beforehand to have something to undo. The shared test builds a fresh
 * form for the row, sets that state, moves the focus off the editor and triggers the action by
 * object name. A second test calls the undo handler directly on a form that was never shown.
 */
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "tests/common/ScriptedDialogs.h"

#include <QApplication>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QTest>

#include <memory>

class TestEditCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void commands_data();
    void commands();
    void undoBeforeTheControlExistsDoesNothing();
};

void TestEditCommands::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("clipboard"); // empty: nothing on it
    QTest::addColumn<QString>("typed");     // typed at the selection first, for Undo
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedSelection");
    QTest::addColumn<QString>("expectedClipboard");

    // Nothing to act on: text, selection and clipboard stay.
    QTest::newRow("undo with nothing to undo") << "Undo1" << "abc" << 1 << 0 << "clip" << ""
                                               << "abc" << "1+0" << "clip";
    // With no selection, Cut and Copy must leave "clip" on the clipboard rather than overwrite it
    // with an empty text.
    QTest::newRow("cut with nothing selected") << "Cut1" << "abc" << 1 << 0 << "clip" << ""
                                               << "abc" << "1+0" << "clip";
    QTest::newRow("copy with nothing selected") << "Copy1" << "abc" << 1 << 0 << "clip" << ""
                                                << "abc" << "1+0" << "clip";
    QTest::newRow("paste with an empty clipboard") << "Paste1" << "abc" << 1 << 0 << "" << ""
                                                   << "abc" << "1+0" << "";
    QTest::newRow("select all of nothing") << "Selectall1" << "" << 0 << 0 << "clip" << ""
                                           << "" << "0+0" << "clip";

    QTest::newRow("undo takes back typing") << "Undo1" << "abc" << 3 << 0 << "clip" << "xy"
                                            << "abc" << "3+0" << "clip";
    QTest::newRow("cut") << "Cut1" << "abc" << 0 << 1 << "clip" << "" << "bc" << "0+0" << "a";
    QTest::newRow("copy") << "Copy1" << "abc" << 0 << 2 << "clip" << "" << "abc" << "0+2" << "ab";
    // A line break counts two in the editor, so 1+4 covers b, \r, \n and c, yet the clipboard text
    // holds a single \n.
    QTest::newRow("copy across a line break")
        << "Copy1" << "ab\r\ncd" << 1 << 4 << "clip" << "" << "ab\r\ncd" << "1+4" << "b\nc";
    QTest::newRow("paste over the selection")
        << "Paste1" << "abc" << 1 << 1 << "Z" << "" << "aZc" << "2+0" << "Z";
    QTest::newRow("select all") << "Selectall1" << "ab\r\ncd" << 1 << 0 << "clip" << ""
                                << "ab\r\ncd" << "0+6" << "clip";
}

// Each command run from its menu item while the font name box has the focus: the command
// still names the editor.
void TestEditCommands::commands()
{
    QFETCH(QString, command);
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, clipboard);
    QFETCH(QString, typed);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedSelection);
    QFETCH(QString, expectedClipboard);

    // Declared before the form, so it outlives the form and still stands in for dialogs while the
    // form is destroyed.
    ScriptedDialogs dialogs;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    plat::TRichEdit *memo = form.memo1;
    memo->setSelText(text);
    memo->setSelStart(selStart);
    if (!typed.isEmpty()) {
        memo->setFocus();
        QTest::keyClicks(memo, typed);
    }
    // The length is set after the typing: a selection made earlier would be overwritten by the
    // typed keys.
    memo->setSelLength(selLength);
    // A QMimeData without formats makes the clipboard's text empty. The clipboard takes ownership
    // of the object.
    if (clipboard.isEmpty())
        QApplication::clipboard()->setMimeData(new QMimeData);
    else
        QApplication::clipboard()->setText(clipboard);
    form.ComboBox1->setFocus();

    form.findChild<QAction *>(command)->trigger();
    QCOMPARE(memo->GetTextBuf(), expectedText);
    QCOMPARE(QStringLiteral("%1+%2").arg(memo->SelStart()).arg(memo->SelLength()), expectedSelection);
    QCOMPARE(QApplication::clipboard()->text(), expectedClipboard);
    QVERIFY(dialogs.shown().isEmpty());
}

void TestEditCommands::undoBeforeTheControlExistsDoesNothing()
{
    ScriptedDialogs dialogs;
    TForm1 form; // never shown
    form.memo1->insertPlainText(QStringLiteral("typed"));
    // The typed text is an undoable change, so undo would have something to take back. The handler
    // must leave it alone and must not create the native window either, which is why the attribute
    // is checked before and after.
    QVERIFY(!form.memo1->testAttribute(Qt::WA_WState_Created));
    form.Undo1Click();
    QVERIFY(!form.memo1->testAttribute(Qt::WA_WState_Created));
    QCOMPARE(form.memo1->GetTextBuf(), QStringLiteral("typed"));
}

QTEST_MAIN(TestEditCommands)
#include "tst_editcommands.moc"
