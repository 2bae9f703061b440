/*
 * Tests the Find and Replace dialogs as parts of a real main window, from their captions and
 * default buttons to the searches they start in the editor. Most tests begin with a helper that
 * shows a new form, fills its editor and puts the caret at the start; they then click buttons or
 * send keys and read back selection, text and beep count. The rule for where a dialog may stand is
 * checked twice, first as plain rectangle arithmetic and then with real windows on the screen.
 */
#include "editing/FindDialogs.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/RichEdit.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/editing/SelectionText.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <memory>

// The Find and Replace dialogs in the main window: their design, their buttons and keys, and
// where they stand.
class TestFindDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void init();
    void cleanup();

    void dialogDesign();
    void dialogKeepsItsTextsAndPlace();
    void dialogButtonsRunTheHandlers();
    void userFindsAndReplacesWithTheKeyboard();
    void placeClearOf_data();
    void placeClearOf();
    void dialogMovesOffWhatItFinds_data();
    void dialogMovesOffWhatItFinds();

private:
    // Declared before the form so that the form goes first when the members are destroyed, the
    // same order cleanup() uses.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;

    // Returns false when the window never becomes active. Callers wrap it in QVERIFY, because a
    // failed check inside the helper would end the helper and not the test.
    bool showForm(const QString &text);
};

void TestFindDialogs::init()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

// Runs after each test function and each data row, also after a failed one, so no form is carried
// over into the next.
void TestFindDialogs::cleanup()
{
    m_form.reset();
    m_dialogs.reset();
}

bool TestFindDialogs::showForm(const QString &text)
{
    m_form = std::make_unique<TForm1>();
    m_form->show();
    if (!QTest::qWaitForWindowActive(m_form.get()))
        return false;
    m_form->memo1->SelectAll();
    m_form->memo1->setSelText(text);
    m_form->memo1->setSelStart(0);
    // Drops what was recorded while the form came up, so the beeps a test counts are its own.
    m_dialogs->clear();
    return true;
}

void TestFindDialogs::dialogDesign()
{
    QVERIFY(showForm(QString()));
    TFindDialog *find = m_form->FindDialog1;
    TReplaceDialog *replace = m_form->ReplaceDialog1;
    QCOMPARE(find->parent(), m_form.get());
    QCOMPARE(replace->parent(), m_form.get());
    QVERIFY(find->isHidden() && replace->isHidden());
    QCOMPARE(find->windowTitle(), QStringLiteral("Find"));
    QCOMPARE(replace->windowTitle(), QStringLiteral("Replace"));
    // Down starts set, matching the ticked radio button below, and the whole-word choice is
    // hidden, so the captions listed below contain none for it.
    QCOMPARE(find->Options(), TFindOptions(frDown | frHideWholeWord));

    // Collects label and button captions with their mnemonics. Sorting makes the result
    // independent of the order the widgets were created in; the expected lists follow character
    // codes, so "Re&place with:" comes before "Replace &All" because & sorts before p.
    auto texts = [](QWidget *dialog) {
        QStringList list;
        for (auto *label : dialog->findChildren<QLabel *>())
            list << label->text();
        for (auto *button : dialog->findChildren<QAbstractButton *>())
            list << button->text();
        std::sort(list.begin(), list.end());
        return list;
    };
    QCOMPARE(texts(find), (QStringList{"&Down", "&Find Next", "&Up", "Cancel", "Fi&nd what:",
                                       "Match &case"}));
    QCOMPARE(texts(replace), (QStringList{"&Find Next", "&Replace", "Cancel", "Fi&nd what:",
                                          "Match &case", "Re&place with:", "Replace &All"}));
    for (QDialog *dialog : {static_cast<QDialog *>(find), static_cast<QDialog *>(replace)}) {
        QVERIFY(!dialog->isModal());
        QVERIFY(dialog->findChild<QPushButton *>("FindNext")->isDefault());
        QVERIFY(!dialog->findChild<QCheckBox *>("MatchCase")->isChecked());
        for (auto *box : dialog->findChildren<QLineEdit *>())
            QCOMPARE(box->maxLength(), 255);
    }
    QVERIFY(find->findChild<QRadioButton *>("Down")->isChecked());

    // Nothing to find: the buttons that search wait for a text.
    auto *findNext = replace->findChild<QPushButton *>("FindNext");
    auto *replaceAll = replace->findChild<QPushButton *>("ReplaceAll");
    QVERIFY(!findNext->isEnabled() && !replaceAll->isEnabled());
    replace->setFindText(QStringLiteral("a"));
    QVERIFY(findNext->isEnabled() && replaceAll->isEnabled());
}

// Opens Replace, fills it, moves it, closes it with Cancel and opens it again: texts, tick and
// position must survive because the form keeps one dialog object and hides it.
void TestFindDialogs::dialogKeepsItsTextsAndPlace()
{
    QVERIFY(showForm(QString()));
    TReplaceDialog *dialog = m_form->ReplaceDialog1;
    m_form->Replace1Click();
    QVERIFY(dialog->isVisible());
    dialog->setFindText(QStringLiteral("old"));
    dialog->setReplaceText(QStringLiteral("new"));
    dialog->findChild<QCheckBox *>("MatchCase")->setChecked(true);
    // Moved away from where it first opened, so that a dialog put back at its opening position
    // would be noticed.
    dialog->move(dialog->pos() + QPoint(40, 30));
    const QPoint place = dialog->pos();

    // Executing an open dialog changes nothing in it.
    m_form->Replace1Click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->FindText(), QStringLiteral("old"));

    QTest::mouseClick(dialog->findChild<QPushButton *>("Cancel"), Qt::LeftButton);
    QVERIFY(dialog->isHidden());
    m_form->Replace1Click();
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->FindText(), QStringLiteral("old"));
    QCOMPARE(dialog->ReplaceText(), QStringLiteral("new"));
    QVERIFY(dialog->findChild<QCheckBox *>("MatchCase")->isChecked());
    QCOMPARE(dialog->pos(), place);
    // Closing raised no event.
    QCOMPARE(m_form->memo1->GetTextBuf(), QString());
    QCOMPARE(m_dialogs->beeps(), 0);
}

// Clicks the buttons of both dialogs in turn on one text, "Cat cat cat", whose words start at 0, 4
// and 8. The caret carries over from step to step, so the order of the clicks matters.
void TestFindDialogs::dialogButtonsRunTheHandlers()
{
    QVERIFY(showForm(QStringLiteral("Cat cat cat")));
    plat::TRichEdit *memo = m_form->memo1;
    memo->setSelStart(5);

    // Up and Match case unticked change nothing: forward, case-sensitive.
    TFindDialog *find = m_form->FindDialog1;
    m_form->Find1Click();
    find->setFindText(QStringLiteral("Cat"));
    find->findChild<QRadioButton *>("Up")->setChecked(true);
    QTest::mouseClick(find->findChild<QPushButton *>("FindNext"), Qt::LeftButton);
    QVERIFY(!find->Options().testFlag(frDown));
    // From 5 there is no "Cat" ahead. A search upwards would have hit 0 and one ignoring case
    // would have hit 8, so the unmoved caret and the beep rule out both.
    QCOMPARE(selectionOf(memo), QStringLiteral("5+0"));
    QCOMPARE(m_dialogs->beeps(), 1);

    TReplaceDialog *replace = m_form->ReplaceDialog1;
    m_form->Replace1Click();
    replace->setFindText(QStringLiteral("cat"));
    replace->setReplaceText(QStringLiteral("dog"));
    QTest::mouseClick(replace->findChild<QPushButton *>("FindNext"), Qt::LeftButton);
    // The word at 4 starts before the caret at 5, so the next match is the one at 8.
    QCOMPARE(selectionOf(memo), QStringLiteral("8+3"));
    memo->setSelStart(0);
    QTest::mouseClick(replace->findChild<QPushButton *>("Replace"), Qt::LeftButton);
    // The mask keeps the two flags that tell the buttons apart; a click must set its own and clear
    // the other.
    QCOMPARE(replace->Options() & (frReplace | frReplaceAll), TFindOptions(frReplace));
    QCOMPARE(memo->GetTextBuf(), QStringLiteral("Cat dog cat"));
    // Starts behind the "dog" just inserted, so one "cat" is left to replace. The capitalised word
    // stays, and the end of the pass gives the second beep.
    QTest::mouseClick(replace->findChild<QPushButton *>("ReplaceAll"), Qt::LeftButton);
    QCOMPARE(replace->Options() & (frReplace | frReplaceAll), TFindOptions(frReplaceAll));
    QCOMPARE(memo->GetTextBuf(), QStringLiteral("Cat dog dog"));
    QCOMPARE(m_dialogs->beeps(), 2);
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestFindDialogs::userFindsAndReplacesWithTheKeyboard()
{
    QVERIFY(showForm(QStringLiteral("one fish\r\ntwo fish\r\nred fish")));
    QTest::keyClick(m_form->memo1, Qt::Key_F, Qt::ControlModifier);
    TFindDialog *find = m_form->FindDialog1;
    QVERIFY(find->isVisible());
    // Activation arrives through the event loop, and until then focusWidget() may still be in the
    // main window.
    QTRY_VERIFY(find->isActiveWindow());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fish"));
    QStringList hits;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        hits << selectionOf(m_form->memo1);
    }
    // Each line is eight characters plus a break of two, which puts the matches at 4, 14 and 24.
    // The fourth Return finds nothing, beeps and leaves the last match selected.
    QCOMPARE(hits, (QStringList{"4+4", "14+4", "24+4", "24+4"}));
    QCOMPARE(m_dialogs->beeps(), 1);
    // Escape closes the dialog and the main window has the keys again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(find->isHidden());
    QTRY_VERIFY(m_form->isActiveWindow());
    // Back to the start, since Replace All works from the caret onwards and would otherwise miss
    // the first lines.
    m_form->memo1->setSelStart(0);
    QTest::keyClick(m_form->memo1, Qt::Key_H, Qt::ControlModifier);
    TReplaceDialog *replace = m_form->ReplaceDialog1;
    QTRY_VERIFY(replace->isActiveWindow());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fish"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("cat"));
    // A mnemonic presses its button after a short animation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(m_form->memo1->GetTextBuf(), QStringLiteral("one cat\r\ntwo cat\r\nred cat"));
    // One beep from the fourth Find Next and one from the end of Replace All.
    QCOMPARE(m_dialogs->beeps(), 2);
}

// The screen in these rows is 1000 by 800, and a dialog that moves keeps a gap of 8 to the area.
// Going above takes the dialog's height plus the gap.
void TestFindDialogs::placeClearOf_data()
{
    QTest::addColumn<QRect>("dialog");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("covers nothing: stays") << QRect(100, 100, 300, 150) << QRect(500, 500, 40, 16) << QPoint(100, 100);
    // The area ends at 120 + 16 = 136, and the gap gives 144. Above would need 120 - 150 - 8 =
    // -38, off the screen.
    QTest::newRow("covers the area, no room above: goes below it") << QRect(100, 100, 300, 150)
                                                                   << QRect(150, 120, 40, 16) << QPoint(100, 144);
    // Below would end at 700 + 16 + 8 + 150 = 874, past 800, so the dialog goes to 700 - 150 - 8 =
    // 542.
    QTest::newRow("no room below: goes above") << QRect(100, 600, 300, 150) << QRect(150, 700, 40, 16)
                                               << QPoint(100, 542);
    // Both places fit: 262 above is 38 away from 300, while 444 below is 144 away.
    QTest::newRow("above is nearer") << QRect(100, 300, 300, 150) << QRect(150, 420, 40, 16)
                                     << QPoint(100, 262);
    // Neither above nor below has room for a height of 150, and the left has none for a width of
    // 300. The right side gives 150 + 40 + 8 = 198 with the height on screen unchanged.
    QTest::newRow("a tall area: goes beside it") << QRect(100, 300, 300, 150) << QRect(150, 100, 40, 650)
                                                 << QPoint(198, 300);
    // The right edge would be at 1100, so x comes back to 1000 - 300 = 700 as well as y going
    // below the area.
    QTest::newRow("partly off the screen: comes on it") << QRect(800, 100, 300, 150) << QRect(850, 120, 40, 16)
                                                        << QPoint(700, 144);
    QTest::newRow("no place clear: stays") << QRect(100, 100, 300, 150) << QRect(0, 0, 1000, 800) << QPoint(100, 100);
}

void TestFindDialogs::placeClearOf()
{
    QFETCH(QRect, dialog);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(editing::placeClearOf(dialog, area, QRect(0, 0, 1000, 800)), place);
}

void TestFindDialogs::dialogMovesOffWhatItFinds_data()
{
    QTest::addColumn<bool>("replaceDialog");
    QTest::addColumn<bool>("overTheMatch"); // the dialog placed over the match first
    QTest::newRow("find, over the match") << false << true;
    QTest::newRow("find, elsewhere") << false << false;
    QTest::newRow("replace, over the match") << true << true;
}

// A dialog over the text a search selects moves off it, staying on the screen; one that
// covers nothing stays where the user put it.
void TestFindDialogs::dialogMovesOffWhatItFinds()
{
    QFETCH(bool, replaceDialog);
    QFETCH(bool, overTheMatch);
    QVERIFY(showForm(QStringLiteral("one two three\r\nfour five six")));
    // Both dialogs are handled through TFindDialog, which the replace dialog derives from, so the
    // steps below serve either.
    TFindDialog *dialog = replaceDialog ? m_form->ReplaceDialog1 : m_form->FindDialog1;
    if (replaceDialog)
        m_form->Replace1Click();
    else
        m_form->Find1Click();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->setFindText(QStringLiteral("five"));
    plat::TRichEdit *memo = m_form->memo1;
    QTextCursor match(memo->document());
    // A document position, where a paragraph break counts one: 13 + 1 + 5 = 19. The editor counts
    // the break as two, hence 20+4 for the same word further down.
    match.setPosition(19);
    const QPoint matchAt = memo->viewport()->mapToGlobal(memo->cursorRect(match).topLeft());
    // Ten pixels up and left of the match puts the dialog over it. The other start lies left of
    // the main window with 20 pixels between them, clear of the text.
    const QPoint start = overTheMatch ? matchAt - QPoint(10, 10) : m_form->frameGeometry().topLeft() - QPoint(dialog->width() + 20, 0);
    dialog->move(start);
    // The window system may carry out the move later, so the test waits for the position before it
    // searches.
    QTRY_COMPARE(dialog->frameGeometry().topLeft(), start);

    QTest::mouseClick(dialog->findChild<QPushButton *>("FindNext"), Qt::LeftButton);
    QCOMPARE(selectionOf(memo), QStringLiteral("20+4"));
    QTextCursor end = match;
    end.setPosition(23);
    // From the top of the first letter to the foot of the caret behind the last. Caret rectangles
    // are in viewport coordinates and have to be mapped to the screen to compare with the dialog's
    // frame.
    const QRect found(matchAt, memo->viewport()->mapToGlobal(memo->cursorRect(end).bottomLeft()));
    // Waits for the dialog to leave the match; in the row where it never covered it, the second
    // half is true at once and the exact position is checked instead.
    QTRY_VERIFY(!dialog->frameGeometry().intersects(found) || !overTheMatch);
    if (overTheMatch) {
        QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
        QVERIFY(dialog->frameGeometry().topLeft() != start);
    } else {
        QCOMPARE(dialog->frameGeometry().topLeft(), start);
    }
}

QTEST_MAIN(TestFindDialogs)
#include "tst_finddialogs.moc"
