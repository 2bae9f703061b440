/*
 * Calls the search, replace and go-to functions directly on an editor of its own, without the main
 * window or its dialogs. Tables cover single cases: where a match is selected, when a beep sounds,
 * how far Replace All goes and what table cells allow. Other tests mix searches with edits made in
 * different ways, to show that a search works on the text as it stands, and look at undo,
 * formatting and scrolling. Positions and lengths are the editor's own, in which a line break
 * counts two.
 */
#include "editing/EditorSearch.h"
#include "editing/GoTo.h"
#include "editing/Search.h"
#include "platform/Application.h"
#include "platform/RichEdit.h"
#include "platform/RichEditText.h"
#include "rtf/Rtf.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/editing/SelectionText.h"

#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextTable>

#include <algorithm>
#include <memory>

// Find and replace in the editor control: what a search selects, what a replacement changes.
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

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<plat::TRichEdit> m_edit;

    // The editor stays owned by m_edit, so the returned pointer is good until the next call or
    // until cleanup().
    plat::TRichEdit *makeEditor(const QString &text, int selStart, int selLength = 0);
};

void TestFindReplace::init()
{
    m_dialogs = std::make_unique<ScriptedDialogs>();
}

void TestFindReplace::cleanup()
{
    m_edit.reset();
    m_dialogs.reset();
}

plat::TRichEdit *TestFindReplace::makeEditor(const QString &text, int selStart, int selLength)
{
    m_edit = std::make_unique<plat::TRichEdit>();
    m_edit->SelectAll();
    m_edit->setSelText(text);
    m_edit->setSelStart(selStart);
    // Set after the start, since the length is measured from it.
    m_edit->setSelLength(selLength);
    return m_edit.get();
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
    // The second search starts at 2, behind the selected match, where a single "a" is left.
    // Starting at 1 would have found 1+2.
    QTest::newRow("no overlap with the selected match")
        << "aaa" << 0 << 0 << "aa" << QStringList{"0+2", "beep"};
    QTest::newRow("caret behind the last occurrence")
        << "find the end" << 12 << 0 << "end" << QStringList{"beep"};
    // The caret is inside the second word, so neither word starts ahead of it, and a second press
    // does not go back to the top either.
    QTest::newRow("no wrap-around to the start")
        << "abc abc" << 5 << 0 << "abc" << QStringList{"beep", "beep"};
    // Each of the first two lines takes 3 + 2 characters, so the third starts at 10.
    QTest::newRow("third line, breaks count two")
        << "one\r\ntwo\r\nthree" << 0 << 0 << "three" << QStringList{"10+5"};
    QTest::newRow("across a line break")
        << "one\r\ntwo\r\none" << 0 << 0 << "e\r\nt" << QStringList{"2+4", "beep"};
    // The selection 0+5 ends inside the second word. The search goes on from 5, passes over the
    // match at 4 and lands on 8.
    QTest::newRow("search starts behind the selection")
        << "abc abc abc" << 0 << 5 << "abc" << QStringList{"8+3", "beep"};
}

// Repeats the search as often as the row lists presses. A hit must be silent, a miss must beep
// once and leave the selection alone, and the text must be the same at the end.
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
        const QString before = selectionOf(edit);
        const int beeps = m_dialogs->beeps();
        const bool found = editing::findNext(*edit, what);
        QCOMPARE(m_dialogs->beeps() - beeps, found ? 0 : 1);
        if (!found)
            QCOMPARE(selectionOf(edit), before);
        seen << (found ? selectionOf(edit) : QStringLiteral("beep"));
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
    // Nothing matching is selected, so one call both finds the occurrence at 1 and replaces it,
    // leaving the caret at 2 behind the new text.
    QTest::newRow("next occurrence when the selection is none")
        << "xabcabc" << 0 << 0 << "abc" << "Z" << false << "xZabc" << 0 << "2+0" << 0;
    QTest::newRow("other text selected, no occurrence after it")
        << "abc xyz" << 4 << 3 << "abc" << "Z" << false << "abc xyz" << 1 << "4+3" << 0;
    // "ABC" is not taken for a match of "abc", so the replacement falls on the next occurrence, at
    // 4.
    QTest::newRow("selection differs only in case")
        << "ABC abc" << 0 << 3 << "abc" << "Z" << false << "ABC Z" << 0 << "5+0" << 0;

    // Replace All.
    QTest::newRow("replacement holding the find text, one beep")
        << "a a a" << 0 << 0 << "a" << "aa" << true << "aa aa aa" << 1 << "8+0" << 0;
    // The occurrence before the caret stays. The others become "aa", and the search resumes behind
    // each replacement; looking into the new text would find "a" again without end.
    QTest::newRow("from the caret in the middle")
        << "a a a" << 2 << 0 << "a" << "aa" << true << "a aa aa" << 1 << "7+0" << 0;
    QTest::newRow("selected match first, then the rest")
        << "abc abc abc" << 4 << 3 << "abc" << "Z" << true << "abc Z Z" << 1 << "7+0" << 0;
    // With nothing replaced there is no new caret position, so the original selection is still
    // there after the beep.
    QTest::newRow("none at all: selection stays")
        << "abc" << 1 << 1 << "x" << "y" << true << "abc" << 1 << "1+1" << 0;
    // Matches are taken at 0 and 2 of the original text, and the single "a" left over is too short
    // for a third. The caret ends behind the second b.
    QTest::newRow("overlapping occurrences, front to back")
        << "aaaaa" << 0 << 0 << "aa" << "b" << true << "bba" << 1 << "2+0" << 0;
    QTest::newRow("to nothing") << "a-b-c" << 0 << 0 << "-" << "" << true << "abc" << 1 << "2+0" << 0;
    // The new text is 1 + 2 + 3 + 2 + 1 = 9 long, and the caret stands behind the last
    // replacement, which is also the end.
    QTest::newRow("over several lines")
        << "one\r\ntwo\r\none" << 0 << 0 << "one" << "1" << true << "1\r\ntwo\r\n1" << 1 << "9+0" << 0;
    QTest::newRow("line breaks replaced")
        << "a\r\nb\r\nc" << 0 << 0 << "\r\n" << " " << true << "a b c" << 1 << "4+0" << 0;
    // Each break adds two, so the caret behind the second one is at 1 + 2 + 1 + 2 = 6.
    QTest::newRow("line break in the replacement")
        << "a;b;c" << 0 << 0 << ";" << "\r\n" << true << "a\r\nb\r\nc" << 1 << "6+0" << 0;

    // The text never grows past the control's limit; the pass ends there, as at the end.
    QTest::newRow("replace all up to the text limit")
        << "a a a" << 0 << 0 << "a" << "aa" << true << "aa aa a" << 1 << "5+0" << 7;
    // One character more than the limit of 3 would be needed, so the replacement is refused with a
    // beep and the match stays selected. In the row above, two replacements bring 5 characters to
    // 7 and the third would make 8.
    QTest::newRow("replace at the text limit")
        << "abc" << 0 << 3 << "abc" << "abcd" << false << "abc" << 1 << "0+3" << 3;
    // A text already at its limit can still be shortened.
    QTest::newRow("shrinking past a full document")
        << "abc" << 0 << 0 << "b" << "" << true << "ac" << 1 << "1+0" << 3;

    // An empty find text: nothing selected "is" a match and nothing happens.
    QTest::newRow("empty find text, no selection")
        << "abc" << 1 << 0 << "" << "x" << true << "abc" << 0 << "1+0" << 0;
    QTest::newRow("empty find text with a selection beeps")
        << "abc" << 0 << 1 << "" << "x" << true << "abc" << 1 << "0+1" << 0;
}

// Each row checks text, beeps, selection and the modified flag together, the last against the
// count of replacements that replace() returns.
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
    // The limit is set once the text is in, so it bears on the replacement alone.
    edit->LimitText(limit > 0 ? limit : plat::TRichEdit::DefaultTextLimit);
    // Cleared after the editor has been filled, so that the flag at the end tells about the
    // replacement and not the setup.
    edit->setModified(false);
    const int count = editing::replace(*edit, what, with, all);
    QCOMPARE(edit->GetTextBuf(), expected);
    QCOMPARE(m_dialogs->beeps(), beeps);
    QCOMPARE(selectionOf(edit), selectionAfter);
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
    // The editor hands out "d" and "y" as neighbouring lines, but "d" is in the last cell and "y"
    // in the paragraph after the table, so the match cannot be selected.
    QTest::newRow("not across the table's end") << "d\r\ny" << "" << "beep";
    // A match that runs over a cell's end is passed over, leaving the text as it was.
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
    // Pins down the text that the positions in the rows rely on: with breaks of two, "bb" is at 6
    // and "cone" at 10, and "cone\r\ntwo" is 4 + 2 + 3 = 9 long.
    QCOMPARE(edit->GetTextBuf(), QStringLiteral("x\r\na\r\nbb\r\ncone\r\ntwo\r\nd\r\ny"));
    edit->setSelStart(0);
    // An empty replacement marks a find-only row, so this table cannot express replacing with
    // nothing.
    if (with.isEmpty()) {
        if (!editing::findNext(*edit, what)) {
            QCOMPARE(QStringLiteral("beep"), expected);
            QCOMPARE(m_dialogs->beeps(), 1);
            return;
        }
        QCOMPARE(selectionOf(edit), expected);
        QCOMPARE(edit->SelText(), what);
        return;
    }
    editing::replace(*edit, what, with, true);
    QCOMPARE(edit->GetTextBuf(), expected);
    // The table is the root frame's first child frame. Two rows of two cells must be left, which
    // shows that replacing kept the structure and not just the text.
    QTextTable *table = qobject_cast<QTextTable *>(edit->document()->rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows() * table->columns(), 4);
}

// Changes the text by insertion, undo, replacement, selection text and clearing, and searches for
// "x" after each. A result based on the text before the change would give a wrong position or a
// wrong beep.
void TestFindReplace::searchSeesEveryChange()
{
    plat::TRichEdit *edit = makeEditor(QStringLiteral("abc"), 0);
    const auto findFromStart = [&](const QString &what) {
        edit->setSelStart(0);
        return editing::findNext(*edit, what) ? selectionOf(edit) : QStringLiteral("beep");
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
    // A fixed seed gives the same edits in each run, so the step number in a failure message can
    // be reached again.
    QRandomGenerator random(20261222);
    const QStringList pieces = {"a", "b ", "\r\n", "xyz", "alpha", "\r\nnew line\r\n", "é"};
    // Gives a number from 0 to limit, both included; bounded() itself excludes its upper end,
    // hence the + 1.
    auto at = [&](int limit) { return limit > 0 ? int(random.bounded(limit + 1)) : 0; };
    for (int step = 0; step < 400; ++step) {
        QTextCursor c(edit->document());
        // The count includes the document's final paragraph separator, so one less is the last
        // position a cursor can take.
        const int length = edit->document()->characterCount() - 1;
        c.setPosition(at(length));
        // Cases 0 and 1 share the insertion, which makes it twice as likely as the others and
        // helps the text grow against the removals.
        switch (random.bounded(7)) {
        case 0:
        case 1:
            // The pieces carry the editor's two-character breaks and are converted before they go
            // into the document through a cursor.
            c.insertText(plat::text::fromEditorText(pieces[random.bounded(pieces.size())]));
            break;
        case 2:
            c.setPosition(std::min(length, c.position() + at(6)), QTextCursor::KeepAnchor);
            c.removeSelectedText();
            break;
        // Changes formatting and leaves the characters alone, which must not disturb a later
        // search.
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
            // This edit goes through the editor's own selection and its positions, whereas the
            // cursor cases work on document positions.
            edit->setSelStart(at(edit->GetTextLen()));
            edit->setSelLength(at(4));
            edit->setSelText(pieces[random.bounded(pieces.size())]);
            break;
        default:
            editing::replace(*edit, QStringLiteral("a"), QStringLiteral("A\r\n"), false);
            break;
        }
        const QString text = edit->GetTextBuf();
        // An empty text has no piece to look for, and its size minus one would be no valid
        // position.
        for (int probe = 0; probe < 3 && !text.isEmpty(); ++probe) {
            const int from = at(int(text.size()) - 1);
            QString what = text.mid(from, 1 + at(5));
            // A piece may not hold half of a line break: "ab\r" is cut to "ab", and one that
            // starts with \n is skipped.
            if (what.endsWith(u'\r'))
                what.chop(1);
            if (what.isEmpty() || what.startsWith(u'\n'))
                continue;
            // At or before the piece, so that the search has at least one occurrence ahead of it.
            const int start = at(from);
            edit->setSelStart(start);
            // A start inside a line break counts from the line's end, as the editor has it.
            const qsizetype expected = editing::findForward(text, what, edit->SelStart());
            // Checks the probe itself before the editor's search is held against it. The position
            // may be earlier than the piece's own when the same characters also occur nearer to
            // the start.
            QVERIFY(expected >= 0);
            QVERIFY2(editing::findNext(*edit, what),
                     qPrintable(QStringLiteral("step %1: '%2' from %3").arg(step).arg(what).arg(start)));
            QCOMPARE(edit->SelStart(), int(expected));
            QCOMPARE(edit->SelText(), what);
        }
    }
}

// After each replacement Undo is called and must change nothing. The text " one" was inserted as
// an undoable step, and it too must survive: the first pass gives "1 two one", the second "1 two
// 1".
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
    // Positions 4 to 11 cover "two one", so the first "one" is normal and the last one bold before
    // the replacement.
    QTextCursor bold(edit->document());
    bold.setPosition(4);
    bold.setPosition(11, QTextCursor::KeepAnchor);
    QTextCharFormat heavy;
    heavy.setFontWeight(QFont::Bold);
    bold.mergeCharFormat(heavy);

    editing::replace(*edit, QStringLiteral("one"), QStringLiteral("1"), true);
    QCOMPARE(edit->GetTextBuf(), QStringLiteral("1 two 1"));
    // A cursor reports the format of the character before it, so the character at a position is
    // read with the cursor one further on.
    auto weightAt = [&](int position) {
        QTextCursor c(edit->document());
        c.setPosition(position + 1);
        return c.charFormat().fontWeight();
    };
    QCOMPARE(weightAt(0), int(QFont::Normal));
    QCOMPARE(weightAt(2), int(QFont::Bold)); // untouched text keeps its format
    // The last "1" took the place of a bold word and must be bold, while the first "1" above must
    // not.
    QCOMPARE(weightAt(6), int(QFont::Bold));
    // Also compares the font families at the start of the text, so that a replacement that fell
    // back to some other default font would show.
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
    // Index 250 is the 251st line. Go To counts from one and is given 251, while LineFromChar
    // counts from zero and must answer 250.
    lines[250] += QStringLiteral(" needle");
    plat::TRichEdit *edit = makeEditor(lines.join(QStringLiteral("\r\n")), 0);
    edit->resize(300, 200);
    edit->show();
    // Scroll positions and caret rectangles are read below, so the editor has to be on screen at
    // its real size first.
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    // Starts from the top, so that a scroll value above zero at the end comes from the command.
    edit->verticalScrollBar()->setValue(0);
    if (command == "find")
        QVERIFY(editing::findNext(*edit, QStringLiteral("needle")));
    else if (command == "replace")
        QCOMPARE(editing::replace(*edit, QStringLiteral("needle"), QStringLiteral("pin"), true), 1);
    else
        QVERIFY(editing::goToLine(*edit, 251));
    QCOMPARE(edit->LineFromChar(edit->SelStart()), 250);
    QVERIFY(edit->verticalScrollBar()->value() > 0);
    // A moved scroll bar alone could still leave the caret outside, so its whole rectangle must
    // lie within the viewport.
    QVERIFY2(edit->viewport()->rect().contains(edit->cursorRect()),
             qPrintable(QStringLiteral("caret at %1, %2").arg(edit->cursorRect().x()).arg(edit->cursorRect().y())));
}

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"
