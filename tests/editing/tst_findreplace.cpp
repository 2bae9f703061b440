#include "editing/EditorSearch.h"
#include "editing/FindDialogs.h"
#include "editing/GoTo.h"
#include "editing/Search.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/RichEdit.h"
#include "platform/RichEditText.h"
#include "rtf/Rtf.h"
#include "tests/common/ScriptedDialogs.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <memory>

class TestFindReplace : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void init();
    void cleanup();

    void findNext_data();
    void findNext();
    void replace_data();
    void replace();
    void searchFindsTextInCells_data();
    void searchFindsTextInCells();
    void searchSeesEveryChange();
    void searchFollowsManyEdits();
    void replacementIsNotUndoable();
    void replacementTakesTheFormatOfWhatItReplaces();
    void resultIsScrolledIntoView_data();
    void resultIsScrolledIntoView();

    void dialogDesign();
    void dialogKeepsItsTextsAndPlace();
    void dialogButtonsRunTheHandlers();
    void userFindsAndReplacesWithTheKeyboard();
    void placeClearOf_data();
    void placeClearOf();
    void dialogMovesOffWhatItFinds_data();
    void dialogMovesOffWhatItFinds();

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<plat::TRichEdit> m_edit;
    std::unique_ptr<TForm1> m_form;

    plat::TRichEdit *makeEditor(const QString &text, int selStart, int selLength = 0);
    bool showForm(const QString &text);
    static QString selection(const plat::TRichEdit *edit);
};

void TestFindReplace::init()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestFindReplace::cleanup()
{
    m_form.reset();
    m_edit.reset();
    m_dialogs.reset();
}

plat::TRichEdit *TestFindReplace::makeEditor(const QString &text, int selStart, int selLength)
{
    m_edit = std::make_unique<plat::TRichEdit>();
    m_edit->SelectAll();
    m_edit->setSelText(text);
    m_edit->setSelStart(selStart);
    m_edit->setSelLength(selLength);
    return m_edit.get();
}

bool TestFindReplace::showForm(const QString &text)
{
    m_form = std::make_unique<TForm1>();
    m_form->show();
    if (!QTest::qWaitForWindowActive(m_form.get()))
        return false;
    m_form->memo1->SelectAll();
    m_form->memo1->setSelText(text);
    m_form->memo1->setSelStart(0);
    m_dialogs->clear();
    return true;
}

// "start+length" of the editor's selection.
QString TestFindReplace::selection(const plat::TRichEdit *edit)
{
    return QStringLiteral("%1+%2").arg(edit->SelStart()).arg(edit->SelLength());
}

void TestFindReplace::findNext_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("what");
    // The selection after each press, "beep" where the press found nothing.
    QTest::addColumn<QStringList>("presses");

    QTest::newRow("each next occurrence, then a beep")
        << "xabcabc" << 0 << 0 << "abc" << QStringList{"1+3", "4+3", "beep"};
    QTest::newRow("case always matters") << "abc" << 0 << 0 << "ABC" << QStringList{"beep"};
    QTest::newRow("no overlap with the selected match")
        << "aaa" << 0 << 0 << "aa" << QStringList{"0+2", "beep"};
    QTest::newRow("caret behind the last occurrence")
        << "find the end" << 12 << 0 << "end" << QStringList{"beep"};
    QTest::newRow("no wrap-around to the start")
        << "abc abc" << 5 << 0 << "abc" << QStringList{"beep", "beep"};
    QTest::newRow("third line, breaks count two")
        << "one\r\ntwo\r\nthree" << 0 << 0 << "three" << QStringList{"10+5"};
    QTest::newRow("across a line break")
        << "one\r\ntwo\r\none" << 0 << 0 << "e\r\nt" << QStringList{"2+4", "beep"};
    QTest::newRow("search starts behind the selection")
        << "abc abc abc" << 0 << 5 << "abc" << QStringList{"8+3", "beep"};
}

void TestFindReplace::findNext()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, what);
    QFETCH(QStringList, presses);
    plat::TRichEdit *edit = makeEditor(text, selStart, selLength);
    QStringList seen;
    for (int i = 0; i < presses.size(); ++i) {
        const QString before = selection(edit);
        const int beeps = m_dialogs->beeps();
        const bool found = editing::findNext(*edit, what);
        QCOMPARE(m_dialogs->beeps() - beeps, found ? 0 : 1);
        if (!found)
            QCOMPARE(selection(edit), before);
        seen << (found ? selection(edit) : QStringLiteral("beep"));
    }
    QCOMPARE(seen, presses);
    QCOMPARE(edit->GetTextBuf(), text);
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestFindReplace::replace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("beeps");
    QTest::addColumn<QString>("selectionAfter");
    QTest::addColumn<int>("limit"); // the control's text limit, 0 for the program's

    // Replace: one occurrence.
    QTest::newRow("selected match replaced without a search")
        << "abc abc" << 4 << 3 << "abc" << "Z" << false << "abc Z" << 0 << "5+0" << 0;
    QTest::newRow("next occurrence when the selection is none")
        << "xabcabc" << 0 << 0 << "abc" << "Z" << false << "xZabc" << 0 << "2+0" << 0;
    QTest::newRow("other text selected, no occurrence after it")
        << "abc xyz" << 4 << 3 << "abc" << "Z" << false << "abc xyz" << 1 << "4+3" << 0;
    QTest::newRow("selection differs only in case")
        << "ABC abc" << 0 << 3 << "abc" << "Z" << false << "ABC Z" << 0 << "5+0" << 0;

    // Replace All.
    QTest::newRow("replacement holding the find text, one beep")
        << "a a a" << 0 << 0 << "a" << "aa" << true << "aa aa aa" << 1 << "8+0" << 0;
    QTest::newRow("from the caret in the middle")
        << "a a a" << 2 << 0 << "a" << "aa" << true << "a aa aa" << 1 << "7+0" << 0;
    QTest::newRow("selected match first, then the rest")
        << "abc abc abc" << 4 << 3 << "abc" << "Z" << true << "abc Z Z" << 1 << "7+0" << 0;
    QTest::newRow("none at all: selection stays")
        << "abc" << 1 << 1 << "x" << "y" << true << "abc" << 1 << "1+1" << 0;
    QTest::newRow("overlapping occurrences, front to back")
        << "aaaaa" << 0 << 0 << "aa" << "b" << true << "bba" << 1 << "2+0" << 0;
    QTest::newRow("to nothing") << "a-b-c" << 0 << 0 << "-" << "" << true << "abc" << 1 << "2+0" << 0;
    QTest::newRow("over several lines")
        << "one\r\ntwo\r\none" << 0 << 0 << "one" << "1" << true << "1\r\ntwo\r\n1" << 1 << "9+0" << 0;
    QTest::newRow("line breaks replaced")
        << "a\r\nb\r\nc" << 0 << 0 << "\r\n" << " " << true << "a b c" << 1 << "4+0" << 0;
    QTest::newRow("line break in the replacement")
        << "a;b;c" << 0 << 0 << ";" << "\r\n" << true << "a\r\nb\r\nc" << 1 << "6+0" << 0;

    // The text never grows past the control's limit; the pass ends there, as at the end.
    QTest::newRow("replace all up to the text limit")
        << "a a a" << 0 << 0 << "a" << "aa" << true << "aa aa a" << 1 << "5+0" << 7;
    QTest::newRow("replace at the text limit")
        << "abc" << 0 << 3 << "abc" << "abcd" << false << "abc" << 1 << "0+3" << 3;
    QTest::newRow("shrinking past a full document")
        << "abc" << 0 << 0 << "b" << "" << true << "ac" << 1 << "1+0" << 3;

    // An empty find text: nothing selected "is" a match and nothing happens.
    QTest::newRow("empty find text, no selection")
        << "abc" << 1 << 0 << "" << "x" << true << "abc" << 0 << "1+0" << 0;
    QTest::newRow("empty find text with a selection beeps")
        << "abc" << 0 << 1 << "" << "x" << true << "abc" << 1 << "0+1" << 0;
}

void TestFindReplace::replace()
{
    QFETCH(QString, text);
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(bool, all);
    QFETCH(QString, expected);
    QFETCH(int, beeps);
    QFETCH(QString, selectionAfter);
    QFETCH(int, limit);
    plat::TRichEdit *edit = makeEditor(text, selStart, selLength);
    edit->LimitText(limit > 0 ? limit : plat::TRichEdit::DefaultTextLimit);
    edit->setModified(false);
    const int count = editing::replace(*edit, what, with, all);
    QCOMPARE(edit->GetTextBuf(), expected);
    QCOMPARE(m_dialogs->beeps(), beeps);
    QCOMPARE(selection(edit), selectionAfter);
    QCOMPARE(edit->Modified(), count > 0);
}

void TestFindReplace::searchFindsTextInCells_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("with"); // empty: find only
    QTest::addColumn<QString>("expected"); // the selection found, or the text replaced
    QTest::newRow("in a cell") << "bb" << "" << "6+2";
    QTest::newRow("across the paragraphs of a cell") << "cone\r\ntwo" << "" << "10+9";
    // A selection cannot end in another cell, nor outside the table it starts in.
    QTest::newRow("not across a cell's end") << "a\r\nbb" << "" << "beep";
    QTest::newRow("not across the table's end") << "d\r\ny" << "" << "beep";
    QTest::newRow("replace all leaves the cells' ends") << "d\r\ny" << "z" << "x\r\na\r\nbb\r\ncone\r\ntwo\r\nd\r\ny";
    QTest::newRow("replace all in every cell") << "b" << "QQ" << "x\r\na\r\nQQQQ\r\ncone\r\ntwo\r\nd\r\ny";
}

// A cell's end counts as a paragraph's: the search sees the cells' text as the editor hands
// it out, and replacing keeps the table.
void TestFindReplace::searchFindsTextInCells()
{
    QFETCH(QString, what);
    QFETCH(QString, with);
    QFETCH(QString, expected);
    plat::TRichEdit *edit = makeEditor(QString(), 0);
    QTextCursor(edit->document())
        .insertFragment(rtf::rtfFragment("{\\rtf1\\ansi x\\par\\trowd\\cellx1500\\cellx3000\\pard\\intbl a\\cell bb\\cell\\row"
                                         "\\trowd\\cellx1500\\cellx3000\\pard\\intbl cone\\par two\\cell d\\cell\\row\\pard y}"));
    QCOMPARE(edit->GetTextBuf(), QStringLiteral("x\r\na\r\nbb\r\ncone\r\ntwo\r\nd\r\ny"));
    edit->setSelStart(0);
    if (with.isEmpty()) {
        if (!editing::findNext(*edit, what)) {
            QCOMPARE(QStringLiteral("beep"), expected);
            QCOMPARE(m_dialogs->beeps(), 1);
            return;
        }
        QCOMPARE(selection(edit), expected);
        QCOMPARE(edit->SelText(), what);
        return;
    }
    editing::replace(*edit, what, with, true);
    QCOMPARE(edit->GetTextBuf(), expected);
    QTextTable *table = qobject_cast<QTextTable *>(edit->document()->rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows() * table->columns(), 4);
}

void TestFindReplace::searchSeesEveryChange()
{
    plat::TRichEdit *edit = makeEditor(QStringLiteral("abc"), 0);
    const auto findFromStart = [&](const QString &what) {
        edit->setSelStart(0);
        return editing::findNext(*edit, what) ? selection(edit) : QStringLiteral("beep");
    };
    QCOMPARE(findFromStart("x"), QStringLiteral("beep"));
    edit->setSelStart(3);
    edit->insertPlainText(QStringLiteral("x"));
    QCOMPARE(findFromStart("x"), QStringLiteral("3+1"));
    edit->Undo();
    QCOMPARE(findFromStart("x"), QStringLiteral("beep"));
    editing::replace(*edit, QStringLiteral("b"), QStringLiteral("x"), true);
    QCOMPARE(findFromStart("x"), QStringLiteral("1+1"));
    edit->SelectAll();
    edit->setSelText(QStringLiteral("new x"));
    QCOMPARE(findFromStart("x"), QStringLiteral("4+1"));
    edit->Lines().Clear();
    QCOMPARE(findFromStart("x"), QStringLiteral("beep"));
}

// Edits of every kind, each followed by searches for pieces of the text as it now is: every
// search must land where a search of the editor's own text does.
void TestFindReplace::searchFollowsManyEdits()
{
    plat::TRichEdit *edit = makeEditor(QStringLiteral("alpha beta\r\ngamma delta\r\nepsilon"), 0);
    QRandomGenerator random(20261222);
    const QStringList pieces = {"a", "b ", "\r\n", "xyz", "alpha", "\r\nnew line\r\n", "é"};
    auto at = [&](int limit) { return limit > 0 ? int(random.bounded(limit + 1)) : 0; };
    for (int step = 0; step < 400; ++step) {
        QTextCursor c(edit->document());
        const int length = edit->document()->characterCount() - 1;
        c.setPosition(at(length));
        switch (random.bounded(7)) {
        case 0:
        case 1:
            c.insertText(plat::text::fromEditorText(pieces[random.bounded(pieces.size())]));
            break;
        case 2:
            c.setPosition(std::min(length, c.position() + at(6)), QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        case 3: {
            QTextCharFormat bold;
            bold.setFontWeight(random.bounded(2) ? QFont::Bold : QFont::Normal);
            c.setPosition(std::min(length, c.position() + at(8)), QTextCursor::KeepAnchor);
            c.mergeCharFormat(bold);
            break;
        }
        case 4:
            edit->document()->undo();
            break;
        case 5:
            edit->setSelStart(at(edit->GetTextLen()));
            edit->setSelLength(at(4));
            edit->setSelText(pieces[random.bounded(pieces.size())]);
            break;
        default:
            editing::replace(*edit, QStringLiteral("a"), QStringLiteral("A\r\n"), false);
            break;
        }
        const QString text = edit->GetTextBuf();
        for (int probe = 0; probe < 3 && !text.isEmpty(); ++probe) {
            const int from = at(int(text.size()) - 1);
            QString what = text.mid(from, 1 + at(5));
            if (what.endsWith(u'\r'))
                what.chop(1);
            if (what.isEmpty() || what.startsWith(u'\n'))
                continue;
            const int start = at(from);
            edit->setSelStart(start);
            // A start inside a line break counts from the line's end, as the editor has it.
            const qsizetype expected = editing::findForward(text, what, edit->SelStart());
            QVERIFY(expected >= 0);
            QVERIFY2(editing::findNext(*edit, what),
                     qPrintable(QStringLiteral("step %1: '%2' from %3").arg(step).arg(what).arg(start)));
            QCOMPARE(edit->SelStart(), int(expected));
            QCOMPARE(edit->SelText(), what);
        }
    }
}

void TestFindReplace::replacementIsNotUndoable()
{
    plat::TRichEdit *edit = makeEditor(QStringLiteral("one two"), 7);
    edit->insertPlainText(QStringLiteral(" one")); // an undoable change first
    QVERIFY(edit->document()->isUndoAvailable());
    for (bool all : {false, true}) {
        edit->setSelStart(0);
        editing::replace(*edit, QStringLiteral("one"), QStringLiteral("1"), all);
        edit->Undo();
    }
    QCOMPARE(edit->GetTextBuf(), QStringLiteral("1 two 1"));
}

void TestFindReplace::replacementTakesTheFormatOfWhatItReplaces()
{
    plat::TRichEdit *edit = makeEditor(QStringLiteral("one two one"), 0);
    QTextCursor bold(edit->document());
    bold.setPosition(4);
    bold.setPosition(11, QTextCursor::KeepAnchor);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(heavy);

    editing::replace(*edit, QStringLiteral("one"), QStringLiteral("1"), true);
    QCOMPARE(edit->GetTextBuf(), QStringLiteral("1 two 1"));
    auto weightAt = [&](int position) {
        QTextCursor c(edit->document());
        c.setPosition(position + 1);
        return c.charFormat().fontWeight();
    };
    QCOMPARE(weightAt(0), int(QFont::Normal));
    QCOMPARE(weightAt(2), int(QFont::Bold)); // untouched text keeps its format
    QCOMPARE(weightAt(6), int(QFont::Bold));
    QCOMPARE(QTextCursor(edit->document()).charFormat().fontFamilies(),
             plat::TRichEdit::baseCharFormat().fontFamilies());
}

void TestFindReplace::resultIsScrolledIntoView_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("find next") << "find";
    QTest::newRow("replace all") << "replace";
    QTest::newRow("go to line") << "goto";
}

// A match, the caret behind a replacement and a go-to target far below the first page all
// end up on screen.
void TestFindReplace::resultIsScrolledIntoView()
{
    QFETCH(QString, command);
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    lines[250] += QStringLiteral(" needle");
    plat::TRichEdit *edit = makeEditor(lines.join(QStringLiteral("\r\n")), 0);
    edit->resize(300, 200);
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    edit->verticalScrollBar()->setValue(0);
    if (command == "find")
        QVERIFY(editing::findNext(*edit, QStringLiteral("needle")));
    else if (command == "replace")
        QCOMPARE(editing::replace(*edit, QStringLiteral("needle"), QStringLiteral("pin"), true), 1);
    else
        QVERIFY(editing::goToLine(*edit, 251));
    QCOMPARE(edit->LineFromChar(edit->SelStart()), 250);
    QVERIFY(edit->verticalScrollBar()->value() > 0);
    QVERIFY2(edit->viewport()->rect().contains(edit->cursorRect()),
             qPrintable(QStringLiteral("caret at %1, %2").arg(edit->cursorRect().x()).arg(edit->cursorRect().y())));
}

void TestFindReplace::dialogDesign()
{
    QVERIFY(showForm(QString()));
    TFindDialog *find = m_form->FindDialog1;
    TReplaceDialog *replace = m_form->ReplaceDialog1;
    QCOMPARE(find->parent(), m_form.get());
    QCOMPARE(replace->parent(), m_form.get());
    QVERIFY(find->isHidden() && replace->isHidden());
    QCOMPARE(find->windowTitle(), QStringLiteral("Find"));
    QCOMPARE(replace->windowTitle(), QStringLiteral("Replace"));
    QCOMPARE(find->Options(), TFindOptions(frDown | frHideWholeWord));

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

void TestFindReplace::dialogKeepsItsTextsAndPlace()
{
    QVERIFY(showForm(QString()));
    TReplaceDialog *dialog = m_form->ReplaceDialog1;
    m_form->Replace1Click();
    QVERIFY(dialog->isVisible());
    dialog->setFindText(QStringLiteral("old"));
    dialog->setReplaceText(QStringLiteral("new"));
    dialog->findChild<QCheckBox *>("MatchCase")->setChecked(true);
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

void TestFindReplace::dialogButtonsRunTheHandlers()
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
    QCOMPARE(selection(memo), QStringLiteral("5+0"));
    QCOMPARE(m_dialogs->beeps(), 1);

    TReplaceDialog *replace = m_form->ReplaceDialog1;
    m_form->Replace1Click();
    replace->setFindText(QStringLiteral("cat"));
    replace->setReplaceText(QStringLiteral("dog"));
    QTest::mouseClick(replace->findChild<QPushButton *>("FindNext"), Qt::LeftButton);
    QCOMPARE(selection(memo), QStringLiteral("8+3"));
    memo->setSelStart(0);
    QTest::mouseClick(replace->findChild<QPushButton *>("Replace"), Qt::LeftButton);
    QCOMPARE(replace->Options() & (frReplace | frReplaceAll), TFindOptions(frReplace));
    QCOMPARE(memo->GetTextBuf(), QStringLiteral("Cat dog cat"));
    QTest::mouseClick(replace->findChild<QPushButton *>("ReplaceAll"), Qt::LeftButton);
    QCOMPARE(replace->Options() & (frReplace | frReplaceAll), TFindOptions(frReplaceAll));
    QCOMPARE(memo->GetTextBuf(), QStringLiteral("Cat dog dog"));
    QCOMPARE(m_dialogs->beeps(), 2);
    QVERIFY(m_dialogs->shown().isEmpty());
}

void TestFindReplace::userFindsAndReplacesWithTheKeyboard()
{
    QVERIFY(showForm(QStringLiteral("one fish\r\ntwo fish\r\nred fish")));
    QTest::keyClick(m_form->memo1, Qt::Key_F, Qt::ControlModifier);
    TFindDialog *find = m_form->FindDialog1;
    QVERIFY(find->isVisible());
    QTRY_VERIFY(find->isActiveWindow());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("fish"));
    QStringList hits;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        hits << selection(m_form->memo1);
    }
    QCOMPARE(hits, (QStringList{"4+4", "14+4", "24+4", "24+4"}));
    QCOMPARE(m_dialogs->beeps(), 1);
    // Escape closes the dialog and the main window has the keys again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(find->isHidden());
    QTRY_VERIFY(m_form->isActiveWindow());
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
    QCOMPARE(m_dialogs->beeps(), 2);
}

void TestFindReplace::placeClearOf_data()
{
    QTest::addColumn<QRect>("dialog");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("covers nothing: stays") << QRect(100, 100, 300, 150) << QRect(500, 500, 40, 16) << QPoint(100, 100);
    QTest::newRow("covers the area, no room above: goes below it") << QRect(100, 100, 300, 150)
                                                                   << QRect(150, 120, 40, 16) << QPoint(100, 144);
    QTest::newRow("no room below: goes above") << QRect(100, 600, 300, 150) << QRect(150, 700, 40, 16)
                                               << QPoint(100, 542);
    QTest::newRow("above is nearer") << QRect(100, 300, 300, 150) << QRect(150, 420, 40, 16)
                                     << QPoint(100, 262);
    QTest::newRow("a tall area: goes beside it") << QRect(100, 300, 300, 150) << QRect(150, 100, 40, 650)
                                                 << QPoint(198, 300);
    QTest::newRow("partly off the screen: comes on it") << QRect(800, 100, 300, 150) << QRect(850, 120, 40, 16)
                                                        << QPoint(700, 144);
    QTest::newRow("no place clear: stays") << QRect(100, 100, 300, 150) << QRect(0, 0, 1000, 800) << QPoint(100, 100);
}

void TestFindReplace::placeClearOf()
{
    QFETCH(QRect, dialog);
    QFETCH(QRect, area);
    QFETCH(QPoint, place);
    QCOMPARE(editing::placeClearOf(dialog, area, QRect(0, 0, 1000, 800)), place);
}

void TestFindReplace::dialogMovesOffWhatItFinds_data()
{
    QTest::addColumn<bool>("replaceDialog");
    QTest::addColumn<bool>("overTheMatch"); // the dialog placed over the match first
    QTest::newRow("find, over the match") << false << true;
    QTest::newRow("find, elsewhere") << false << false;
    QTest::newRow("replace, over the match") << true << true;
}

// A dialog over the text a search selects moves off it, staying on the screen; one that
// covers nothing stays where the user put it.
void TestFindReplace::dialogMovesOffWhatItFinds()
{
    QFETCH(bool, replaceDialog);
    QFETCH(bool, overTheMatch);
    QVERIFY(showForm(QStringLiteral("one two three\r\nfour five six")));
    TFindDialog *dialog = replaceDialog ? m_form->ReplaceDialog1 : m_form->FindDialog1;
    if (replaceDialog)
        m_form->Replace1Click();
    else
        m_form->Find1Click();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    dialog->setFindText(QStringLiteral("five"));
    plat::TRichEdit *memo = m_form->memo1;
    QTextCursor match(memo->document());
    match.setPosition(19);
    const QPoint matchAt = memo->viewport()->mapToGlobal(memo->cursorRect(match).topLeft());
    const QPoint start = overTheMatch ? matchAt - QPoint(10, 10) : m_form->frameGeometry().topLeft() - QPoint(dialog->width() + 20, 0);
    dialog->move(start);
    QTRY_COMPARE(dialog->frameGeometry().topLeft(), start);

    QTest::mouseClick(dialog->findChild<QPushButton *>("FindNext"), Qt::LeftButton);
    QCOMPARE(selection(memo), QStringLiteral("20+4"));
    QTextCursor end = match;
    end.setPosition(23);
    const QRect found(matchAt, memo->viewport()->mapToGlobal(memo->cursorRect(end).bottomLeft()));
    QTRY_VERIFY(!dialog->frameGeometry().intersects(found) || !overTheMatch);
    if (overTheMatch) {
        QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
        QVERIFY(dialog->frameGeometry().topLeft() != start);
    } else {
        QCOMPARE(dialog->frameGeometry().topLeft(), start);
    }
}

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
