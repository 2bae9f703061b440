/*
 * Tests the window that takes a line number and moves an editor's caret to the start of that line.
 * init() builds scripted dialogs, a wrapping editor 300 pixels wide and a window wired to that
 * editor; pressOk() then plays the user, and the tests read back the caret and the recorded
 * message boxes. Positions count a line break as two characters. Lines are those on display, so a
 * wrapped paragraph holds several and each table cell starts its own. The last test leaves this
 * wiring and goes through the main window and the global Goto_dialog.
 */
#include "editing/Unit2.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/RichEdit.h"
#include "rtf/Rtf.h"
#include "tests/common/ScriptedDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <memory>

class TestGoto : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void init();
    void cleanup();

    void design();
    void goTo_data();
    void goTo();
    void wrappedParagraphCountsItsDisplayLines();
    void eachCellsLineIsALine();
    void menuShowsTheWindowAndOkMovesTheMainEditor();

private:
    // Declared in the order they are built, so implicit destruction would also take the window
    // before the editor it was given, and the scripted dialogs last.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<plat::TRichEdit> m_edit;
    std::unique_ptr<TGoto_dialog> m_window;

    // Types number into the shown window and presses OK.
    void pressOk(const QString &number);
};

void TestGoto::init()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_edit = std::make_unique<plat::TRichEdit>();
    m_edit->setFixedSize(300, 200);
    m_edit->setWordWrap(true);
    m_window = std::make_unique<TGoto_dialog>();
    m_window->setEditor(m_edit.get());
}

void TestGoto::cleanup()
{
    // Reverse of init(): the window was handed a plain pointer to the editor, so it goes while the
    // editor still exists.
    m_window.reset();
    m_edit.reset();
    m_dialogs.reset();
}

void TestGoto::pressOk(const QString &number)
{
    // OK hides the window, also after an error, so it is shown again for each number;
    // eachCellsLineIsALine() presses OK three times this way.
    m_window->show();
    m_window->Edit1->setText(number);
    QTest::mouseClick(m_window->Button1, Qt::LeftButton);
}

void TestGoto::design()
{
    TGoto_dialog &w = *m_window;
    QCOMPARE(w.windowTitle(), QStringLiteral("Go to string"));
    QCOMPARE(w.size(), QSize(270, 112));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QCOMPARE(w.Label1->text(), QStringLiteral("Enter string number"));
    // The whole label shows, left of the box, whatever the standing-in face's width.
    QCOMPARE(w.Label1->pos(), QPoint(16, 16));
    QCOMPARE(w.Label1->height(), 13);
    QVERIFY(w.Label1->width() >= 91);
    QVERIFY(w.Label1->fontMetrics().horizontalAdvance(w.Label1->text()) <= w.Label1->width());
    // The label starts at x 16 and is at least 91 wide, so its right edge is 106 or more and has
    // to stay below the box's 120.
    QVERIFY(w.Label1->geometry().right() < w.Edit1->x());
    QCOMPARE(w.Edit1->geometry(), QRect(120, 8, 137, 21));
    QCOMPARE(w.Edit1->text(), QString());
    QCOMPARE(w.Button1->text(), QStringLiteral("OK"));
    QCOMPARE(w.Button1->geometry(), QRect(96, 56, 75, 25));
    QVERIFY(!w.Button1->isDefault() && !w.Button1->autoDefault());
    QCOMPARE(w.Button1->nextInFocusChain(), w.Edit1);
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QCOMPARE(QApplication::focusWidget(), w.Button1);
}

void TestGoto::goTo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("expected"); // the caret afterwards
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("error");

    // The lines start at 0, 5 and 10: three letters plus the two characters of \r\n make five
    // positions for each of the first two.
    const QString three = QStringLiteral("one\r\ntwo\r\nthree");
    QTest::newRow("first line") << three << 12 << "1" << 0 << "" << "";
    QTest::newRow("third line, breaks count two") << three << 0 << "3" << 10 << "" << "";
    QTest::newRow("already on the line: to its start") << three << 13 << "3" << 10 << "" << "";
    QTest::newRow("zero: the last line") << three << 1 << "0" << 10 << "" << "";
    QTest::newRow("negative: the last line") << three << 1 << "-5" << 10 << "" << "";
    QTest::newRow("above the count") << three << 1 << "4" << 1 << "No such string" << "";
    QTest::newRow("final line break is no line")
        << three + "\r\n" << 1 << "4" << 1 << "No such string" << "";
    QTest::newRow("final line break, last line") << three + "\r\n" << 1 << "3" << 10 << "" << "";
    QTest::newRow("empty document, line 1") << "" << 0 << "1" << 0 << "No such string" << "";
    QTest::newRow("empty document, line 0") << "" << 0 << "0" << 0 << "" << "";
    QTest::newRow("one line, line 1: nothing") << "single" << 3 << "1" << 3 << "" << "";
    QTest::newRow("one line, line 2") << "single" << 3 << "2" << 3 << "No such string" << "";
    QTest::newRow("not a number")
        << three << 1 << "abc" << 1 << "" << "'abc' is not a valid integer value.";
    QTest::newRow("empty box") << three << 1 << "" << 1 << "" << "'' is not a valid integer value.";
    // One more than the largest signed 32-bit integer, 2147483647, so it is refused with the same
    // error as letters.
    QTest::newRow("beyond 32 bits")
        << three << 1 << "2147483648" << 1 << "" << "'2147483648' is not a valid integer value.";
}

void TestGoto::goTo()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, number);
    QFETCH(int, expected);
    QFETCH(QString, message);
    QFETCH(QString, error);
    m_edit->setSelText(text);
    m_edit->setSelStart(caret);
    int changes = 0;
    // Connected after the caret is placed, so only the effect of OK is counted: one change when
    // the caret moves, as from 13 to 10, none when it ends where it was.
    connect(m_edit.get(), &plat::TRichEdit::OnSelectionChange, this, [&] { ++changes; });

    pressOk(number);
    QVERIFY(m_window->isHidden());
    QCOMPARE(m_edit->SelStart(), expected);
    QCOMPARE(m_edit->SelLength(), 0);
    QCOMPARE(changes, expected != caret ? 1 : 0);
    // Whole lists are compared, so a repeated box or one of the other kind fails the row as well.
    QCOMPARE(m_dialogs->messages(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(m_dialogs->errors(), error.isEmpty() ? QStringList() : QStringList{error});
    if (!message.isEmpty())
        QCOMPARE(m_dialogs->shown().constFirst().caption, QStringLiteral("Vemra Revo"));
    QCOMPARE(m_edit->GetTextBuf(), text);
    // The box keeps its text for the next time.
    QCOMPARE(m_window->Edit1->text(), number);
}

void TestGoto::wrappedParagraphCountsItsDisplayLines()
{
    m_edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_edit.get()));
    const QString words = QStringLiteral("word ").repeated(60);
    m_edit->setSelText(words + QStringLiteral("\r\nlast"));
    m_edit->finishLayout();
    QVERIFY(m_edit->LineFromChar(words.size() - 1) >= 2); // wrapped over three lines or more

    pressOk(QStringLiteral("2"));
    const int position = m_edit->SelStart();
    QVERIFY(position > 0 && position < words.size());
    QCOMPARE(m_edit->LineFromChar(position), 1);
    QCOMPARE(m_edit->LineFromChar(position - 1), 0);
}

void TestGoto::eachCellsLineIsALine()
{
    QTextCursor(m_edit->document())
        .insertFragment(rtf::rtfFragment("{\\rtf1\\ansi x\\par\\trowd\\cellx1500\\cellx3000\\pard\\intbl a\\cell bb\\cell\\row"
                                         "\\trowd\\cellx1500\\cellx3000\\pard\\intbl c\\cell d\\cell\\row\\pard y}"));
    // The lines in order are x, a, bb, c, d and y. So 5 is d, and 6 is y three positions on: the
    // letter d and two for the break behind it. A seventh line does not exist.
    pressOk(QStringLiteral("5"));
    QCOMPARE(m_edit->SelStart(), 13); // d, in the second row's second cell
    pressOk(QStringLiteral("6"));
    QCOMPARE(m_edit->SelStart(), 16);
    pressOk(QStringLiteral("7"));
    QCOMPARE(m_dialogs->messages(), QStringList{QStringLiteral("No such string")});
}

void TestGoto::menuShowsTheWindowAndOkMovesTheMainEditor()
{
    m_window.reset();
    TForm1 form;
    TGoto_dialog window;
    // The menu command reaches the window through this global. The test makes no setEditor() call
    // here, yet OK has to move form.memo1.
    Goto_dialog = &window;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.memo1->setSelText(QStringLiteral("a\r\nb\r\nc"));
    QTest::keyClick(form.memo1, Qt::Key_G, Qt::ControlModifier);
    QVERIFY(window.isVisible());
    window.activateWindow();
    QTRY_VERIFY(window.isActiveWindow());
    window.Edit1->setText(QStringLiteral("2"));
    QTest::mouseClick(window.Button1, Qt::LeftButton);
    QVERIFY(window.isHidden());
    QCOMPARE(form.memo1->SelStart(), 3);
    QTRY_VERIFY(form.isActiveWindow()); // the caret shows where it went
    // window is a local and ends with this function, so the global must not go on pointing at it.
    Goto_dialog = nullptr;
}

QTEST_MAIN(TestGoto)
#include "tst_goto.moc"
