// The buttons of the four secondary windows, pressed every way a user presses them: a click,
// Enter or Space on the focused button. Esc, and Enter in a list or a text box, do nothing:
// none of the windows has a default or a cancel button. For the pickers the table holds what
// OK and Cancel do to the document.
#include "tests/common/WindowSetFixture.h"

#include "editing/Unit2.h"
#include "insertion/ListBox.h"
#include "insertion/SymbolTable.h"
#include "insertion/Unit4.h"
#include "insertion/Unit5.h"
#include "platform/Application.h"
#include "status/Unit3.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// A one-digit day and month and an afternoon hour, so the entries show zero padding and the
// 24-hour clock: 05.03.04 and 14:25:07.
const QDateTime FifthOfMarch(QDate(2004, 3, 5), QTime(14, 25, 7));

int symbolIndex(const QString &symbol)
{
    // indexOf gives -1 for a symbol that is not in the list, the same value the table uses for "no
    // entry".
    return int(insertion::symbolEntries().indexOf(symbol));
}

// The secondary window a row names, shown by its menu command.
QWidget *openWindow(const QString &name)
{
    if (name == "Form4") {
        // The clock is replaced before the command shows the window, because the expected texts in
        // the table are built from this fixed date.
        Form4->clock = [] { return FifthOfMarch; };
        Form1->DateTime1->trigger();
    } else if (name == "Form5") {
        Form1->Symbols1->trigger();
    } else if (name == "Form3") {
        Form1->About1->trigger();
    } else {
        Form1->Goto1->trigger();
        Goto_dialog->Edit1->setText(QStringLiteral("1"));
    }
    // Windows are found by object name among all top-level widgets. The loop has no break, so the
    // last match counts; without a match the first top-level widget stays.
    QWidget *window = QApplication::topLevelWidgets().value(0);
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == name)
            window = w;
    window->activateWindow();
    // Keyboard focus needs an active window, so a window that does not become active in time is
    // returned as null, which ends the row at QVERIFY(shown).
    return QTest::qWaitForWindowActive(window) ? window : nullptr;
}

} // namespace

// One data-driven test: QtTest runs press() once for each row of press_data(). Each run starts the
// fixture, sets a selection in the document, opens the row's window, presses one control and
// compares window and document with the row.
class tst_SecondaryButtons : public QObject
{
    Q_OBJECT

private:
    WindowSetFixture fixture;

private slots:
    void initTestCase() { plat::initApplication(); }
    // Runs after each row, also when a failed check has left press() early, so the next start()
    // does not meet windows of the row before.
    void cleanup() { fixture.stop(); }

    void press_data();
    void press();
};

// The values of a row are streamed in the order of the columns added here and must match their
// types; press() fetches them by name.
void tst_SecondaryButtons::press_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control"); // takes the key, or the click
    QTest::addColumn<int>("key");         // 0: a mouse click
    QTest::addColumn<int>("entry");       // the list entry chosen first; -1: none
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("text");
    // One mark per character of text: B for bold, a dot for not bold.
    QTest::addColumn<QString>("bold");
    QTest::addColumn<int>("startAfter");  // the selection afterwards
    QTest::addColumn<int>("lengthAfter");
    QTest::addColumn<bool>("modified");

    const int click = 0, enter = Qt::Key_Return, space = Qt::Key_Space, esc = Qt::Key_Escape;
    // The document before the press, seven characters with the first three bold. Rows expecting
    // these two values and false for modified state that nothing was changed.
    const QString same = QStringLiteral("abc def"), sameBold = QStringLiteral("BBB....");

    // The date/time picker (entries of 5 March 2004, 14:25:07).
    QTest::newRow("date/time OK after the selection") << "Form4" << "Button1" << click << 1 << 0 << 3
        << true << "abc05.03.04 def" << "BBBBBBBBBBB...." << 11 << 0 << true;
    // The 13 characters of the entry go in at 4, so the caret ends at 17. They are plain, like the
    // space before them.
    QTest::newRow("date/time OK at the caret") << "Form4" << "Button1" << click << 5 << 4 << 0
        << true << "abc 05 March 2004def" << "BBB................." << 17 << 0 << true;
    // The selection covers "c d", positions 2 to 5. It is not replaced: the eight characters go in
    // at its end and leave the caret at 13, plain like the d before them although the selection
    // begins in bold.
    QTest::newRow("date/time OK over a mixed selection") << "Form4" << "Button1" << click << 6 << 2 << 3
        << true << "abc d14:25:07ef" << "BBB............" << 13 << 0 << true;
    QTest::newRow("date/time OK with no entry") << "Form4" << "Button1" << click << -1 << 0 << 3
        << true << same << sameBold << 0 << 3 << false;
    QTest::newRow("date/time Enter on OK") << "Form4" << "Button1" << enter << 1 << 0 << 3
        << true << "abc05.03.04 def" << "BBBBBBBBBBB...." << 11 << 0 << true;
    QTest::newRow("date/time Space on OK") << "Form4" << "Button1" << space << 1 << 0 << 3
        << true << "abc05.03.04 def" << "BBBBBBBBBBB...." << 11 << 0 << true;
    // The selection runs from bold into plain text, so a change to its extent or its formatting
    // would show.
    QTest::newRow("date/time Cancel") << "Form4" << "Button2" << click << 0 << 1 << 4
        << true << same << sameBold << 1 << 4 << false;
    QTest::newRow("date/time Enter on Cancel") << "Form4" << "Button2" << enter << 0 << 1 << 4
        << true << same << sameBold << 1 << 4 << false;
    QTest::newRow("date/time Esc on OK") << "Form4" << "Button1" << esc << 1 << 0 << 3
        << false << same << sameBold << 0 << 3 << false;
    QTest::newRow("date/time Enter in the list") << "Form4" << "ListBox1" << enter << 1 << 0 << 3
        << false << same << sameBold << 0 << 3 << false;

    // The symbol picker.
    const int copyright = symbolIndex(QStringLiteral(u"©"));
    QTest::newRow("symbols OK after the selection") << "Form5" << "Button1" << click << copyright << 0 << 3
        << true << QStringLiteral(u"abc© def") << "BBBB...." << 4 << 0 << true;
    // At the end of the text the new character takes the plain format of the f before it, and the
    // caret moves from 7 to 8.
    QTest::newRow("symbols OK at the caret") << "Form5" << "Button1" << click << 0 << 7 << 0
        << true << QStringLiteral(u"abc defЂ") << "BBB....." << 8 << 0 << true;
    QTest::newRow("symbols OK with no entry") << "Form5" << "Button1" << click << -1 << 0 << 3
        << true << same << sameBold << 0 << 3 << false;
    // The entry is looked up as the first empty string in the symbol list. OK still hides the
    // window but inserts nothing.
    QTest::newRow("symbols OK on the unassigned code") << "Form5" << "Button1" << click << symbolIndex(QString())
        << 0 << 3 << true << same << sameBold << 0 << 3 << false;
    QTest::newRow("symbols Enter on OK") << "Form5" << "Button1" << enter << copyright << 0 << 3
        << true << QStringLiteral(u"abc© def") << "BBBB...." << 4 << 0 << true;
    // Cancel keeps the selection's mixed formatting and the flag.
    QTest::newRow("symbols Cancel") << "Form5" << "Button2" << click << 0 << 1 << 4
        << true << same << sameBold << 1 << 4 << false;
    QTest::newRow("symbols Enter on Cancel") << "Form5" << "Button2" << enter << 0 << 1 << 4
        << true << same << sameBold << 1 << 4 << false;
    QTest::newRow("symbols Esc on Cancel") << "Form5" << "Button2" << esc << 0 << 1 << 4
        << false << same << sameBold << 1 << 4 << false;

    // The About window and the go-to window ("1" in its box).
    QTest::newRow("About Enter on OK") << "Form3" << "Button1" << enter << -1 << 5 << 0
        << true << same << sameBold << 5 << 0 << false;
    QTest::newRow("About Space on OK") << "Form3" << "Button1" << space << -1 << 5 << 0
        << true << same << sameBold << 5 << 0 << false;
    QTest::newRow("About Esc on OK") << "Form3" << "Button1" << esc << -1 << 5 << 0
        << false << same << sameBold << 5 << 0 << false;
    // Line 1 of a one-line document: OK only hides the window.
    QTest::newRow("go to Enter on OK") << "Goto_dialog" << "Button1" << enter << -1 << 5 << 0
        << true << same << sameBold << 5 << 0 << false;
    QTest::newRow("go to Space on OK") << "Goto_dialog" << "Button1" << space << -1 << 5 << 0
        << true << same << sameBold << 5 << 0 << false;
    QTest::newRow("go to Esc on OK") << "Goto_dialog" << "Button1" << esc << -1 << 5 << 0
        << false << same << sameBold << 5 << 0 << false;
    QTest::newRow("go to Enter in the box") << "Goto_dialog" << "Edit1" << enter << -1 << 5 << 0
        << false << same << sameBold << 5 << 0 << false;
}

void tst_SecondaryButtons::press()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, entry);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QVERIFY(fixture.start());
    // Selected before the window opens, since the pickers insert at the end of this selection.
    WindowSetFixture::select(selStart, selLength);
    QWidget *shown = openWindow(window);
    QVERIFY(shown);
    // Rows with -1 skip the lookup, so windows without a list box can share this code.
    if (entry >= 0)
        shown->findChild<insertion::TListBox *>(QStringLiteral("ListBox1"))->setCurrentRow(entry);
    auto *target = shown->findChild<QWidget *>(control);
    QVERIFY(target);
    if (key == 0) {
        QTest::mouseClick(target, Qt::LeftButton);
    } else {
        target->setFocus(Qt::TabFocusReason);
        // keyClick delivers to the widget it is given, focused or not; waiting for the focus first
        // makes the key press one a user could make.
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key(key));
    }

    QFETCH(bool, hidden);
    QFETCH(QString, text);
    QFETCH(QString, bold);
    QFETCH(int, startAfter);
    QFETCH(int, lengthAfter);
    QFETCH(bool, modified);
    // The window is still read after the press, so its buttons must hide it and not delete it.
    QCOMPARE(shown->isHidden(), hidden);
    plat::TRichEdit *memo = WindowSetFixture::memo();
    QCOMPARE(memo->toPlainText(), text);
    QCOMPARE(memo->SelStart(), startAfter);
    QCOMPARE(memo->SelLength(), lengthAfter);
    QCOMPARE(memo->Modified(), modified);
    QCOMPARE(WindowSetFixture::boldMask(), bold);
    // Comes after the other checks of the document, as an undo that did something could change
    // what they read.
    memo->Undo(); // an insertion is not undoable
    QCOMPARE(memo->toPlainText(), text);
    QVERIFY2(fixture.dialogs->unexpected().isEmpty(), qPrintable(fixture.dialogs->unexpected().join(", ")));
}

QTEST_MAIN(tst_SecondaryButtons)
#include "tst_secondarybuttons.moc"
