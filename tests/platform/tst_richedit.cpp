/*
 * Tests the rich text editor as a real, shown widget: offsets and line numbers, character and
 * paragraph formatting, the text limit, notifications, files and the clipboard. Most tests get an
 * editor from makeEditor, act on it through its own calls or simulated input, and compare what it
 * reads back, sometimes with the Qt document beneath it. Offsets count a paragraph break as two
 * characters, CR and LF, where Qt's document counts one, and much of the arithmetic below comes
 * from that difference. Layout can run behind the edits, so line counts are mostly compared after
 * finishLayout or a wait. The clipboard is shared by the whole process, so tests that paste fill
 * it first.
 */
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/RichEdit.h"
#include "rtf/Rtf.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QTextLayout>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QVBoxLayout>

#include <memory>
#include <csignal>
#include <sys/resource.h>

using plat::TRichEdit;

namespace {

// A shown editor of a fixed size holding text (CR LF between paragraphs), laid out, with
// the given selection.
std::unique_ptr<TRichEdit> makeEditor(const QString &text, int selStart = 0, int selLength = 0,
                                      bool wrap = false)
{
    auto edit = std::make_unique<TRichEdit>();
    // The fixed size gives every test the same wrap width. How many lines a long paragraph wraps
    // into still depends on the fonts installed, so tests on long wrapped text compare with the
    // layout itself or with a lower bound.
    edit->setFixedSize(300, 200);
    edit->setWordWrap(wrap);
    edit->show();
    // Only a warning, because QVERIFY leaves its function with a plain return and this one has to
    // return an editor.
    if (!QTest::qWaitForWindowExposed(edit.get()))
        qWarning("editor not exposed");
    edit->setSelText(text);
    // Inserting the text counts as a modification (selTextIsNotUndoable checks that), so the flag
    // is cleared here and a test that reads Modified sees its own changes only.
    edit->setModified(false);
    edit->finishLayout();
    // Start before length: writing the start collapses the selection, and the length is then
    // counted from that start.
    edit->setSelStart(selStart);
    edit->setSelLength(selLength);
    return edit;
}

// Builds "word0 word1 word2" and so on, with no space at the end; a count of 0 gives an empty
// string, hence an empty paragraph. The numbers make the words differ, so text read back in the
// wrong order would not compare equal.
QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("word%1").arg(i);
    return list.join(u' ');
}

// A paragraph that has been laid out has at least one line even when it is empty, so a line count
// of 0 means that the layout has not reached the block or has dropped it.
bool allLaidOut(const QTextDocument *doc)
{
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
        if (block.layout()->lineCount() == 0)
            return false;
    return true;
}

// Runs f and hands back the message of a plat::Error, so that a test can compare it in one line.
// An empty result means that f ended without such an error.
QString errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const plat::Error &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and a slot with a matching
// _data slot once for each row. There is no init or cleanup: each test makes its own editor, so no
// document state passes from one test to the next.
class TestRichEdit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void positions_data();
    void positions();
    void caretWalkThroughEveryPosition();
    void findInBuffer();
    void displayLines_data();
    void displayLines();
    void linesFollowEdits_data();
    void linesFollowEdits();
    void linesAfterQtsOwnSetters();
    void editsDuringRelayoutAreAllLaidOut();
    void longLineIsCut();
    void clearEmptiesAndResets();
    void name_data();
    void name();
    void size_data();
    void size();
    void style_data();
    void style();
    void color();
    void indents_data();
    void indents();
    void indentsOfEveryTouchedParagraph();
    void numbering();
    void rewritingTheSameParagraphFormatChangesNothing();
    void bulletIsVisible_data();
    void bulletIsVisible();
    void textLimit_data();
    void textLimit();
    void selTextIsNotUndoable();
    void selTextTakesTheFormatAtTheSelection();
    void selectionChangeFiresOnce_data();
    void selectionChangeFiresOnce();
    void mouseDown();
    void tabMovesFocus();
    void designSettings();
    void fileErrors();
    void failedSaveKeepsTheOldFile();
    void loadReplacesTheDocument();
    void formattingRightAfterLargeLoad();
    void fileRoundTripKeepsTheAttributes();
    void readMayExceedTheTextLimit();
    void copyOffersRtfAndPlainText();
    void pastePrefersRtf();
    void richPasteIsCutToTheLimit();
};

void TestRichEdit::positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("selStart"); // as read back
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("lineIndex");
    QTest::addColumn<int>("count");

    QTest::newRow("start of the third paragraph") << "one\r\ntwo\r\nthree" << 10 << 10 << 2 << 10 << 3;
    QTest::newRow("inside the third paragraph") << "one\r\ntwo\r\nthree" << 13 << 13 << 2 << 10 << 3;
    QTest::newRow("end of the first paragraph") << "one\r\ntwo\r\nthree" << 3 << 3 << 0 << 0 << 3;
    QTest::newRow("between CR and LF") << "one\r\ntwo" << 4 << 3 << 0 << 0 << 2;
    QTest::newRow("caret after a final break") << "ab\r\ncd\r\n" << 8 << 8 << 2 << 8 << 2;
    QTest::newRow("empty paragraphs") << "\r\n\r\n\r\n" << 4 << 4 << 2 << 4 << 3;
    QTest::newRow("empty document") << "" << 0 << 0 << 0 << 0 << 0;
    QTest::newRow("past the end") << "ab\r\ncd" << 99 << 6 << 1 << 4 << 2;
    QTest::newRow("negative") << "ab" << -5 << 0 << 0 << 0 << 1;
    // The soft break splits the line but takes one character: ab is 0 and 1, the break 2, cd 3 and
    // 4, CR LF 5 and 6, so ef starts at 7 on the third line.
    QTest::newRow("soft line break counts one") << QString("ab\vcd\r\nef") << 7 << 7 << 2 << 7 << 3;
}

void TestRichEdit::positions()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    auto edit = makeEditor(text);
    QCOMPARE(edit->GetTextLen(), text.size());
    QCOMPARE(edit->GetTextBuf(), text);
    edit->setSelStart(position);
    QFETCH(int, selStart);
    QCOMPARE(edit->SelStart(), selStart);
    QCOMPARE(edit->SelLength(), 0);
    QFETCH(int, line);
    // The line is asked for in two ways, from an offset and from the caret, and both must agree.
    QCOMPARE(edit->LineFromChar(edit->SelStart()), line);
    QCOMPARE(edit->CaretPosY(), line);
    QFETCH(int, lineIndex);
    QCOMPARE(edit->LineIndex(line), lineIndex);
    QFETCH(int, count);
    QCOMPARE(edit->Lines().Count(), count);
}

// One editor walked position by position, as the go-to command walks it, before and after
// an edit: consecutive moves reuse the previous look-up, which an edit must invalidate.
void TestRichEdit::caretWalkThroughEveryPosition()
{
    auto edit = makeEditor("one\r\n\r\ntwo three\r\nfour");
    for (int round = 0; round < 2; ++round) {
        // Read again in each round, because the edit at the end of the first round changes both
        // the text and the places of its breaks.
        const QString text = edit->GetTextBuf();
        for (int p = 0; p <= text.size(); ++p) {
            edit->setSelStart(p);
            const bool betweenCrAndLf = p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
            QCOMPARE(edit->SelStart(), betweenCrAndLf ? p - 1 : p);
        }
        // The way back also selects one character at each stop, which must leave the start where
        // it was. At the end of the text there is nothing left to select.
        for (int p = text.size(); p >= 0; --p) {
            edit->setSelStart(p);
            edit->setSelLength(1);
            const bool betweenCrAndLf = p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
            QCOMPARE(edit->SelStart(), betweenCrAndLf ? p - 1 : p);
        }
        // Puts a new paragraph break near the start, so that every later offset shifts and a
        // look-up remembered from the first round would give wrong positions in the second.
        edit->setSelStart(2);
        edit->setSelText("xx\r\nyy");
    }
}

void TestRichEdit::findInBuffer()
{
    // A search works on GetTextBuf offsets and selects with SelStart/SelLength.
    auto edit = makeEditor("first line\r\nsecond line\r\nthe needle is here\r\n");
    const QString buffer = edit->GetTextBuf();
    // The needle is at 29 in the buffer: 12 characters for the first line with its break, 13 for
    // the second and 4 for "the ". In Qt's document it is at 27, so an offset passed on without
    // conversion would select text two characters too far on.
    const int at = buffer.indexOf("needle");
    edit->setSelStart(at);
    edit->setSelLength(6);
    QCOMPARE(edit->SelStart(), at);
    QCOMPARE(edit->SelLength(), 6);
    QCOMPARE(edit->SelText(), QString("needle"));
    QCOMPARE(edit->LineFromChar(at), 2);

    // The whole buffer, final break included, must survive the trip through a selection; here the
    // length spans three breaks and has to be converted as well as the start.
    edit->setSelStart(0);
    edit->setSelLength(buffer.size());
    QCOMPARE(edit->SelText(), buffer);
    QCOMPARE(edit->SelLength(), buffer.size());
}

void TestRichEdit::displayLines_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("wrap off") << false;
    QTest::newRow("wrap on") << true;
}

// Runs the same text with wrapping off and on. Unwrapped, each paragraph is one line, so there are
// 3; wrapped, the 409 characters of the middle one need several lines in 300 pixels.
void TestRichEdit::displayLines()
{
    QFETCH(bool, wrap);
    const QString longParagraph = words(60);
    const QString text = "short\r\n" + longParagraph + "\r\nlast";
    auto edit = makeEditor(text, 0, 0, wrap);
    const int count = edit->Lines().Count();
    if (!wrap) {
        QCOMPARE(count, 3);
    } else {
        QVERIFY2(count > 4, qPrintable(QString::number(count)));
    }
    // The lines of the long paragraph, read one by one, give the paragraph back, and each
    // line's first character maps back to that line.
    QString joined;
    // Leaves out the first and the last line, which are the short paragraphs. Since the pieces
    // join to the original paragraph, the space at which a line wraps must belong to one of the
    // lines and not get lost.
    for (int line = 1; line < count - 1; ++line) {
        joined += edit->Lines().Strings(line);
        const int first = edit->LineIndex(line);
        QCOMPARE(edit->LineFromChar(first), line);
        QCOMPARE(edit->LineFromChar(first + 1), line);
        // The long paragraph starts at 7, after the five letters of "short" and CR LF. The current
        // line is already part of joined, so its size is taken off again to get the offset where
        // it starts.
        QCOMPARE(first, 7 + joined.size() - edit->Lines().Strings(line).size());
    }
    QCOMPARE(joined, longParagraph);
    QCOMPARE(edit->Lines().Strings(0), QString("short"));
    QCOMPARE(edit->Lines().Strings(count - 1), QString("last"));
    // Lines are numbered from 0, so the count itself is the first number without a line, and it
    // gives -1.
    QCOMPARE(edit->LineIndex(count), -1);

    // Switching the wrap mode recounts once the layout has caught up.
    edit->setWordWrap(!wrap);
    edit->finishLayout();
    // After the switch the count is 3 exactly if wrapping was on before, so comparing with the old
    // mode covers both rows.
    QCOMPARE(edit->Lines().Count() == 3, wrap);
    edit->setSelStart(edit->GetTextLen());
    QCOMPARE(edit->CaretPosY(), edit->Lines().Count() - 1);
}

// The seeds are fixed, so a failing row fails again with the same sequence of random choices.
void TestRichEdit::linesFollowEdits_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("edits, formats and resizes, seed 1") << quint32(1);
    QTest::newRow("edits, formats and resizes, seed 2") << quint32(2);
    QTest::newRow("edits, formats and resizes, seed 3") << quint32(3);
}

// Makes 120 random changes through Qt's own cursor and the editor, and after every 20 compares the
// editor's line numbers with a list built from scratch out of the laid-out blocks. In between,
// events are handled and lines are asked for only at random, so changes meet the layout in
// different states of completion.
void TestRichEdit::linesFollowEdits()
{
    // The running line count against a count of every block's laid-out lines.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QStringList paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs << words(random.bounded(25));
    auto edit = makeEditor(paragraphs.join("\r\n"), 0, 0, true);
    QTextDocument *doc = edit->document();
    for (int step = 0; step < 120; ++step) {
        QTextCursor cursor(doc);
        // Qt's character count includes the separator that ends the last paragraph, after which no
        // caret can stand; the largest valid position is one less.
        const int length = doc->characterCount() - 1;
        cursor.setPosition(random.bounded(length + 1));
        switch (random.bounded(7)) {
        case 0: cursor.insertText(words(random.bounded(12)) + " "); break;
        case 1: cursor.insertBlock(); break;
        case 2:
            // The end is held to the last valid position, as QTextCursor refuses a position
            // outside the document and would leave the cursor where it was.
            cursor.setPosition(std::min(length, cursor.position() + random.bounded(200)), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        case 3: {
            cursor.setPosition(std::min(length, cursor.position() + random.bounded(300)), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            // Sizes from 8 to 37 points change the width of the text, so paragraphs wrap anew
            // though no character is added or removed.
            format.setFontPointSize(8 + random.bounded(30));
            cursor.mergeCharFormat(format);
            break;
        }
        case 4: edit->setFixedWidth(150 + random.bounded(400)); break;
        case 5: edit->setWordWrap(!edit->WordWrap()); break;
        // Undo can bring back or take out several paragraphs in one step, which a running count
        // has to follow as well.
        case 6: edit->undo(); break;
        }
        // Handled only about one time in three, so that several changes often pile up before
        // background layout gets a turn.
        if (random.bounded(3) == 0)
            QApplication::processEvents();
        if (random.bounded(2) == 0)
            edit->Lines().Count(); // a query while the layout may lag behind
        // Checks after steps 19, 39 and so on up to 119, six times in a run.
        if (step % 20 != 19)
            continue;
        // The background layout completes, and no paragraph is left without lines.
        QTRY_VERIFY_WITH_TIMEOUT(allLaidOut(doc), 5000);
        QList<int> starts;
        for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
            // Each start is Qt's position of the line plus one for each paragraph before it, since
            // the editor counts a break as two characters and Qt as one. The second line of block
            // 3, starting 40 characters into a block at position 100, is at 100 + 40 + 3 = 143.
            const QTextLayout *layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i)
                starts << block.position() + layout->lineAt(i).textStart() + block.blockNumber();
        }
        // A last block of length 1 holds nothing but its separator, so it is the empty paragraph
        // that Count leaves out. Its start stays in the list, because LineIndex and LineFromChar
        // do answer for it.
        const int count = int(starts.size()) - (doc->lastBlock().length() == 1 ? 1 : 0);
        QCOMPARE(edit->Lines().Count(), count);
        for (int line = 0; line < starts.size(); ++line) {
            QCOMPARE(edit->LineIndex(line), starts[line]);
            QCOMPARE(edit->LineFromChar(starts[line]), line);
        }
        QCOMPARE(edit->LineIndex(int(starts.size())), -1);
    }
}

void TestRichEdit::linesAfterQtsOwnSetters()
{
    // Qt's own setters replace the content too; the line queries follow them.
    auto edit = makeEditor("one", 0, 0, true);
    // The editor's offsets count CR LF for Qt's line feeds too: a is at 0, b at 3, and the long
    // paragraph starts at 6, where Qt's own position would be 4.
    edit->setPlainText("a\nb\n" + words(80));
    edit->finishLayout();
    QVERIFY(edit->Lines().Count() > 3);
    QCOMPARE(edit->LineIndex(2), 6);
    edit->setHtml("<p>x</p><p>y</p>");
    edit->finishLayout();
    QCOMPARE(edit->Lines().Count(), 2);
    // Qt's clear leaves one empty paragraph behind, which counts as no line.
    edit->clear();
    QCOMPARE(edit->Lines().Count(), 0);
}

void TestRichEdit::editsDuringRelayoutAreAllLaidOut()
{
    // Qt leaves the paragraphs after such edits without lines (shown as nothing) unless
    // the control lays them out again; 400 KB take several slices of that repair.
    QStringList paragraphs;
    for (int i = 0; i < 4000; ++i)
        paragraphs << words(12);
    auto edit = makeEditor(paragraphs.join("\r\n"), 0, 0, true);
    QTextDocument *doc = edit->document();
    // The new width makes every paragraph wrap again. The two insertions follow at once, with no
    // events handled in between, so they meet a layout that is still under way, one at a third and
    // one at half of the text.
    edit->setFixedWidth(200);
    QTextCursor cursor(doc);
    cursor.setPosition(doc->characterCount() / 3);
    cursor.insertText("typed while relaying ");
    cursor.setPosition(doc->characterCount() / 2);
    cursor.insertBlock();
    // The wait runs the event loop, which the background layout needs to get on; a plain loop over
    // the blocks here would never see it finish.
    QTRY_VERIFY_WITH_TIMEOUT(allLaidOut(doc), 20000);
    int lines = 0;
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    // No empty last paragraph has to be taken off here: the text ends with words, and the inserted
    // break is in the middle.
    QCOMPARE(edit->Lines().Count(), lines);
    // Having lines is not enough: the last paragraph must also end exactly one margin above the
    // document's bottom, or the blocks and the total height would come from different layouts.
    QCOMPARE(doc->documentLayout()->blockBoundingRect(doc->lastBlock()).bottom(),
             doc->documentLayout()->documentSize().height() - doc->documentMargin());
}

// Strings returns at most 4096 characters of a line, so 5000 come back cut. Wrapping is off, which
// keeps them on one line. The number 2 is past the last line and reads as an empty string, not as
// an error.
void TestRichEdit::longLineIsCut()
{
    auto edit = makeEditor(QString(5000, 'x') + "\r\nshort", 0, 0);
    QCOMPARE(edit->Lines().Strings(0), QString(4096, 'x'));
    QCOMPARE(edit->Lines().Strings(1), QString("short"));
    QCOMPARE(edit->Lines().Strings(2), QString());
}

// Gives the first paragraph formatting that differs from the defaults, so that the checks after
// Clear show it being reset and not merely unused. Clear changes text, caret and format, yet has
// to report one selection change, and it leaves the document unmodified.
void TestRichEdit::clearEmptiesAndResets()
{
    auto edit = makeEditor("text\r\nmore", 0, 4);
    edit->SelAttributes().setStyle(plat::fsBold);
    edit->SelAttributes().setSize(30);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QSignalSpy spy(edit.get(), &TRichEdit::OnSelectionChange);
    edit->Lines().Clear();
    QCOMPARE(spy.count(), 1);
    QCOMPARE(edit->GetTextLen(), 0);
    QCOMPARE(edit->Lines().Count(), 0);
    QVERIFY(!edit->Modified());
    QCOMPARE(int(edit->SelAttributes().Style()), 0);
    QCOMPARE(edit->SelAttributes().Size(), 12);
    QCOMPARE(int(edit->Paragraph().Numbering()), 0);
    // Typing must work from the reset state: it marks the document modified, and the new text
    // carries the same charset property that designSettings finds in a new editor.
    QTest::keyClicks(edit.get(), "new");
    QVERIFY(edit->Modified());
    QCOMPARE(edit->currentCharFormat().property(rtf::FontCharsetProperty).toInt(), 204);
}

void TestRichEdit::name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << "Times New Roman" << "Times New Roman";
    QTest::newRow("31 characters") << QString(31, 'N') << QString(31, 'N');
    // The name is cut without an error, so a caller that compares the name it wrote with the one
    // it reads can find them different.
    QTest::newRow("40 characters are cut to 31") << QString(40, 'N') << QString(31, 'N');
}

void TestRichEdit::name()
{
    QFETCH(QString, name);
    QFETCH(QString, read);
    auto edit = makeEditor("abc def", 0, 3);
    QCOMPARE(edit->SelAttributes().Name(), QString("Arial"));
    edit->SelAttributes().setName(name);
    QCOMPARE(edit->SelAttributes().Name(), read);
    // Position 5 is in the unselected word, which shows that the write stayed within the
    // selection.
    edit->setSelStart(5);
    QCOMPARE(edit->SelAttributes().Name(), QString("Arial"));
}

void TestRichEdit::size_data()
{
    QTest::addColumn<qreal>("qtSize");
    QTest::addColumn<int>("points");
    QTest::newRow("whole") << qreal(14) << 14;
    // Sizes are cut down, not rounded: 14.95 reads as 14 although 15 is nearer.
    QTest::newRow("nineteen twentieths are dropped") << qreal(14.95) << 14;
    QTest::newRow("half point") << qreal(10.5) << 10;
}

void TestRichEdit::size()
{
    QFETCH(qreal, qtSize);
    QFETCH(int, points);
    auto edit = makeEditor("abc def", 0, 3);
    QCOMPARE(edit->SelAttributes().Size(), 12);
    QTextCharFormat format;
    format.setFontPointSize(qtSize);
    // Sets the size through Qt, since the editor's own setSize takes whole points and could not
    // produce a fraction.
    edit->mergeCurrentCharFormat(format);
    QCOMPARE(edit->SelAttributes().Size(), points);
    edit->SelAttributes().setSize(points + 2);
    QCOMPARE(edit->textCursor().charFormat().fontPointSize(), qreal(points + 2));
    QCOMPARE(edit->SelAttributes().Size(), points + 2);
}

void TestRichEdit::style_data()
{
    QTest::addColumn<int>("style");
    // The numbers are the style flags added up: 1 is bold, 2 and 4 are italic and underline, 8 is
    // strike-out, so 6 is the middle two and 15 all of them.
    QTest::newRow("none") << 0;
    QTest::newRow("bold") << 1;
    QTest::newRow("italic and underline") << 6;
    QTest::newRow("strike-out") << 8;
    QTest::newRow("all four") << 15;
}

void TestRichEdit::style()
{
    QFETCH(int, style);
    auto edit = makeEditor("abc def", 0, 7);
    // Starts with all four flags on the whole text, so that a write which only added flags would
    // be noticed: the row "none" must bring the first word from 15 down to 0.
    edit->SelAttributes().setStyle(plat::TFontStyles(15));
    // Writing replaces all four flags; a mixed selection reads at its start.
    edit->setSelStart(0);
    edit->setSelLength(3);
    edit->SelAttributes().setStyle(plat::TFontStyles(style));
    QCOMPARE(int(edit->SelAttributes().Style()), style);
    edit->setSelStart(0);
    edit->setSelLength(7);
    QCOMPARE(int(edit->SelAttributes().Style()), style);
    edit->setSelStart(4);
    edit->setSelLength(3);
    QCOMPARE(int(edit->SelAttributes().Style()), 15);
    // With nothing selected: what typed text gets.
    edit->setSelStart(7);
    // The caret is at the end with nothing selected, so the style goes to the text typed next; the
    // x is then selected and read, which shows that it really arrived in the document.
    edit->SelAttributes().setStyle(plat::fsItalic);
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsItalic));
    QTest::keyClicks(edit.get(), "x");
    edit->setSelStart(7);
    edit->setSelLength(1);
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsItalic));
}

void TestRichEdit::color()
{
    auto edit = makeEditor("abc def", 0, 7);
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    QCOMPARE(edit->SelAttributes().Color(), windowText);
    edit->SelAttributes().setColor(Qt::red);
    QCOMPARE(edit->SelAttributes().Color(), QColor(Qt::red));
    edit->setSelStart(4);
    edit->setSelLength(3);
    // Writing the window-text colour over red must take the colour away from the text, not store
    // that same colour, though both would read alike through Color.
    edit->SelAttributes().setColor(windowText);
    QCOMPARE(edit->SelAttributes().Color(), windowText);
    // The window-text colour is the automatic colour: no colour of its own.
    QTextCursor at(edit->document());
    // A cursor without a selection reports the format of the character before it, so position 6
    // looks at the e of "def" and position 2 at the b of "abc".
    at.setPosition(6);
    QVERIFY(!at.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    at.setPosition(2);
    QCOMPARE(at.charFormat().foreground().color(), QColor(Qt::red));
    // Typed text after the automatic colour is chosen with nothing selected.
    edit->setSelStart(2);
    // The caret is inside red text here. Merging a format can overwrite a brush but not remove it,
    // so the property has to be cleared from the current format for the typed text to be
    // automatic.
    edit->SelAttributes().setColor(windowText);
    QCOMPARE(edit->SelAttributes().Color(), windowText);
    QVERIFY(!edit->currentCharFormat().hasProperty(QTextFormat::ForegroundBrush));
}

// FirstIndent is where the first line starts and LeftIndent how far the other lines are from it.
// Qt's left margin is therefore their sum and its text indent the negative of LeftIndent: 18 and
// 18 give a margin of 36 and an indent of -18, which puts the first line at 18.
void TestRichEdit::indents_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("readFirst");
    QTest::addColumn<int>("readLeft");
    QTest::addColumn<int>("readRight");
    QTest::addColumn<qreal>("qtLeftMargin");
    QTest::addColumn<qreal>("qtTextIndent");

    QTest::newRow("plain") << 0 << 0 << 0 << 0 << 0 << 0 << 0.0 << 0.0;
    QTest::newRow("first line in") << 18 << -18 << 0 << 18 << -18 << 0 << 0.0 << 18.0;
    QTest::newRow("hanging") << 18 << 18 << 5 << 18 << 18 << 5 << 36.0 << -18.0;
    QTest::newRow("block indented") << 36 << 0 << 0 << 36 << 0 << 0 << 36.0 << 0.0;
    QTest::newRow("negative first line is raised to 0") << -3 << 0 << 0 << 0 << 0 << 0 << 0.0 << 0.0;
    // With the first line at 10, a LeftIndent of -20 would put the other lines at -10, outside the
    // margin. It is raised to -10, which puts them at 0.
    QTest::newRow("other lines stay right of the margin") << 10 << -20 << 0 << 10 << -10 << 0 << 0.0 << 10.0;
    QTest::newRow("negative right indent is raised to 0") << 0 << 0 << -7 << 0 << 0 << 0 << 0.0 << 0.0;
}

void TestRichEdit::indents()
{
    QFETCH(int, first);
    QFETCH(int, left);
    QFETCH(int, right);
    auto edit = makeEditor("one\r\ntwo", 0, 0);
    // FirstIndent goes first, because it sets how far down LeftIndent may go; with the first line
    // still at 0, a LeftIndent of -18 would be out of range.
    edit->Paragraph().setFirstIndent(first);
    edit->Paragraph().setLeftIndent(left);
    edit->Paragraph().setRightIndent(right);
    QFETCH(int, readFirst);
    QFETCH(int, readLeft);
    QFETCH(int, readRight);
    QCOMPARE(edit->Paragraph().FirstIndent(), readFirst);
    QCOMPARE(edit->Paragraph().LeftIndent(), readLeft);
    QCOMPARE(edit->Paragraph().RightIndent(), readRight);
    const QTextBlockFormat format = edit->document()->firstBlock().blockFormat();
    QFETCH(qreal, qtLeftMargin);
    QFETCH(qreal, qtTextIndent);
    QCOMPARE(format.leftMargin(), qtLeftMargin);
    QCOMPARE(format.textIndent(), qtTextIndent);
    QCOMPARE(format.rightMargin(), qreal(readRight));
    // The second paragraph is not touched.
    QCOMPARE(edit->document()->lastBlock().blockFormat().leftMargin(), 0.0);
}

void TestRichEdit::indentsOfEveryTouchedParagraph()
{
    // The selection runs from offset 2 to 8, from inside the first paragraph to the end of the
    // second. Both get the indent whole though the first is selected only in part, and the third
    // keeps 0.
    auto edit = makeEditor("one\r\ntwo\r\nthree", 2, 6);
    edit->Paragraph().setFirstIndent(20);
    for (QTextBlock block = edit->document()->firstBlock(); block.isValid(); block = block.next())
        QCOMPARE(block.blockFormat().leftMargin(), block.blockNumber() < 2 ? 20.0 : 0.0);
    // Twentieths of a point are dropped when read: 283 twips are 14 pt.
    QTextBlockFormat format;
    // 14.15 points are 283 twentieths. Set through Qt, since the editor's indents are whole
    // points.
    format.setLeftMargin(14.15);
    edit->textCursor().mergeBlockFormat(format);
    QCOMPARE(edit->Paragraph().FirstIndent(), 14);
}

void TestRichEdit::numbering()
{
    // Six characters reach just past the first letter of the second paragraph, so two of the three
    // paragraphs become bullets.
    auto edit = makeEditor("one\r\ntwo\r\nthree", 0, 6);
    edit->Paragraph().setFirstIndent(5);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(int(edit->Paragraph().Numbering()), 1);
    // Switching bullets on raised LeftIndent from 0 to 10 to make room for the marker and left
    // FirstIndent alone.
    QCOMPARE(edit->Paragraph().LeftIndent(), 10);
    QCOMPARE(edit->Paragraph().FirstIndent(), 5);
    const QTextBlock first = edit->document()->firstBlock();
    const QTextBlock second = first.next();
    QVERIFY(first.textList());
    QCOMPARE(first.textList(), second.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDisc);
    // The list adds no indentation of its own, so the place of the text comes from the paragraph's
    // margin alone: 5 + 10 = 15.
    QCOMPARE(first.textList()->format().indent(), 0);
    QVERIFY(!second.next().textList());
    // The text of a bullet paragraph starts at FirstIndent + LeftIndent on every line.
    QCOMPARE(first.blockFormat().leftMargin(), 15.0);
    QCOMPARE(first.blockFormat().textIndent(), 0.0);

    // A larger LeftIndent is kept; a paragraph joining the list below joins the same list.
    edit->Paragraph().setLeftIndent(20);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(edit->Paragraph().LeftIndent(), 20);
    // Offset 12 is in "three", just below the list, with nothing selected.
    edit->setSelStart(12);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(edit->document()->lastBlock().textList(), first.textList());

    // Switching bullets off sets LeftIndent to 0 first.
    edit->setSelStart(0);
    edit->Paragraph().setNumbering(plat::nsNone);
    QCOMPARE(int(edit->Paragraph().Numbering()), 0);
    QCOMPARE(edit->Paragraph().LeftIndent(), 0);
    QCOMPARE(edit->Paragraph().FirstIndent(), 5);
    // Only the paragraph with the caret leaves the list; the last one stays in it.
    QVERIFY(!edit->document()->firstBlock().textList());
    QCOMPARE(edit->document()->firstBlock().blockFormat().leftMargin(), 5.0);
    QVERIFY(edit->document()->lastBlock().textList());
}

void TestRichEdit::rewritingTheSameParagraphFormatChangesNothing()
{
    // The ruler writes the indents back at every activation of the main window.
    auto edit = makeEditor("one\r\ntwo", 0, 5);
    edit->Paragraph().setNumbering(plat::nsBullet);
    edit->Paragraph().setFirstIndent(4);
    edit->Paragraph().setAlignment(plat::taCenter);
    edit->setModified(false);
    edit->Paragraph().setFirstIndent(4);
    // 10 is the value that switching the bullets on gave, so writing it back is no change. Were it
    // taken for one, the document would become modified without any edit by the user.
    edit->Paragraph().setLeftIndent(10);
    edit->Paragraph().setRightIndent(0);
    edit->Paragraph().setAlignment(plat::taCenter);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QVERIFY(!edit->Modified());
    // A value that does differ must still set the flag, which shows that the writes above were
    // compared and not just ignored.
    edit->Paragraph().setLeftIndent(12);
    QVERIFY(edit->Modified());
}

void TestRichEdit::bulletIsVisible_data()
{
    QTest::addColumn<qreal>("textAt"); // points from the margin, as a file may give it
    // The -1 tells the test to leave the margin as setNumbering made it; the other rows overwrite
    // it.
    QTest::newRow("switched on at the margin") << -1.0;
    QTest::newRow("text at the margin") << 0.0;
    QTest::newRow("text 3 pt in") << 3.0;
}

void TestRichEdit::bulletIsVisible()
{
    // With the first line at the margin the marker sits in the 10 pt before the text.
    QFETCH(qreal, textAt);
    auto edit = makeEditor("item", 0, 0);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(edit->Paragraph().FirstIndent(), 0);
    // Writes the margin through Qt, past the editor's own indent rules, as the format of a
    // paragraph read from a file could have it. The block stays in its list.
    if (textAt >= 0) {
        QTextBlockFormat format = edit->document()->firstBlock().blockFormat();
        format.setLeftMargin(textAt);
        QTextCursor(edit->document()).setBlockFormat(format);
    }
    edit->setSelStart(0);
    edit->setSelLength(0);
    // Without the focus no blinking caret is drawn, which could otherwise be counted as part of
    // the marker.
    edit->clearFocus();
    QApplication::processEvents();
    const QImage image = edit->viewport()->grab().toImage();
    const QRect text = edit->cursorRect(edit->textCursor());
    int dark = 0;
    // Looks only at the strip left of the first letter, at the height of the text line, and stops
    // a little before the text so that the letter's own edge is not counted. More than four dark
    // pixels there mean that a marker was painted.
    for (int x = 0; x < text.left() - 1; ++x)
        for (int y = text.top(); y <= text.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    QVERIFY2(dark > 4, qPrintable(QString("dark pixels left of the text: %1, text at %2").arg(dark).arg(text.left())));
}

void TestRichEdit::textLimit_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("typing") << "type";
    QTest::newRow("typing after word wrap off and on") << "rewrap";
    QTest::newRow("Enter counts two") << "enter";
    QTest::newRow("plain paste is cut") << "paste";
    QTest::newRow("paste over a selection") << "pasteOver";
}

// Starts with five characters and the caret at the end, under a limit of 10, so there is room for
// five more. The limit counts as GetTextLen does, with two characters for a paragraph break.
void TestRichEdit::textLimit()
{
    QFETCH(QString, how);
    auto edit = makeEditor("abcde", 5, 0);
    edit->LimitText(10);
    QCOMPARE(edit->TextLimit(), 10);
    if (how == "type" || how == "rewrap") {
        // The limit has to outlast a change of the wrap mode; the typing that follows is the same
        // as in the first row.
        if (how == "rewrap") {
            edit->setWordWrap(false);
            edit->setWordWrap(true);
        }
        QTest::keyClicks(edit.get(), "1234567");
        QCOMPARE(edit->GetTextBuf(), QString("abcde12345"));
    } else if (how == "enter") {
        QTest::keyClicks(edit.get(), "123");
        QCOMPARE(edit->GetTextLen(), 8);
        // At 8 characters the break just fits and fills the limit. The second Return and the
        // letter then find no room and are dropped.
        QTest::keyClick(edit.get(), Qt::Key_Return);
        QCOMPARE(edit->GetTextLen(), 10);
        QTest::keyClick(edit.get(), Qt::Key_Return);
        QTest::keyClick(edit.get(), Qt::Key_A);
        QCOMPARE(edit->GetTextBuf(), QString("abcde123\r\n"));
    } else if (how == "paste") {
        // Room for five: 123 takes three and the line feed two, since it becomes CR LF. The rest
        // is dropped and the caret ends after the break, at 10.
        QApplication::clipboard()->setText("123\n456789");
        edit->PasteFromClipboard();
        QCOMPARE(edit->GetTextBuf(), QString("abcde123\r\n"));
        QCOMPARE(edit->SelStart(), 10);
    } else if (how == "pasteOver") {
        // The three selected characters are replaced, so they do not count against the limit: a
        // and e remain, and eight of the nine pasted characters fit between them.
        edit->setSelStart(1);
        edit->setSelLength(3);
        QApplication::clipboard()->setText("123456789");
        edit->PasteFromClipboard();
        QCOMPARE(edit->GetTextBuf(), QString("a12345678e"));
    }
}

void TestRichEdit::selTextIsNotUndoable()
{
    auto edit = makeEditor("", 0, 0);
    QTest::keyClicks(edit.get(), "abc");
    QVERIFY(edit->Modified());
    edit->setModified(false);
    edit->setSelStart(1);
    edit->setSelLength(1);
    edit->setSelText("XY\r\nZ");
    QCOMPARE(edit->GetTextBuf(), QString("aXY\r\nZc"));
    QVERIFY(edit->Modified());
    // The caret ends after the inserted text: it began at 1 and is five characters long, CR and LF
    // included.
    QCOMPARE(edit->SelStart(), 6);
    QCOMPARE(edit->SelLength(), 0);
    // Undo takes back neither the replacement nor the typing before it, so a write to SelText also
    // ends the undo history that was there.
    edit->Undo();
    QCOMPARE(edit->GetTextBuf(), QString("aXY\r\nZc"));
    // Later typing is undoable again.
    QTest::keyClicks(edit.get(), "q");
    edit->Undo();
    QCOMPARE(edit->GetTextBuf(), QString("aXY\r\nZc"));
}

void TestRichEdit::selTextTakesTheFormatAtTheSelection()
{
    auto edit = makeEditor("plain bold", 6, 4);
    edit->SelAttributes().setStyle(plat::fsBold);
    edit->SelAttributes().setSize(20);
    // The new text takes on the bold 20 point format of the word it replaces, though only plain
    // characters are passed in.
    edit->setSelText("new");
    edit->setSelStart(6);
    edit->setSelLength(3);
    QCOMPARE(edit->SelText(), QString("new"));
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsBold));
    QCOMPARE(edit->SelAttributes().Size(), 20);
}

void TestRichEdit::selectionChangeFiresOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("typing") << "type";
    QTest::newRow("arrow key") << "right";
    QTest::newRow("shift arrow") << "shiftRight";
    QTest::newRow("click") << "click";
    QTest::newRow("SelStart write") << "selStart";
    QTest::newRow("SelLength write") << "selLength";
    QTest::newRow("SelText write") << "selText";
    QTest::newRow("select all") << "selectAll";
    QTest::newRow("paste") << "paste";
    QTest::newRow("cut") << "cut";
    QTest::newRow("undo") << "undo";
}

// Each action has to report one selection change, no matter how many of Qt's own signals it sets
// off. What an action needs beforehand, clipboard text or typing to undo, is prepared before the
// spy exists, so it is not counted.
void TestRichEdit::selectionChangeFiresOnce()
{
    QFETCH(QString, action);
    // Cut needs a selection, as without one it would change nothing; the other actions start from
    // a plain caret at 2.
    auto edit = makeEditor("one two\r\nthree four", 2, action == "cut" ? 3 : 0);
    if (action == "paste")
        QApplication::clipboard()->setText("pasted");
    if (action == "undo")
        QTest::keyClicks(edit.get(), "xyz");
    QSignalSpy spy(edit.get(), &TRichEdit::OnSelectionChange);
    if (action == "type")
        QTest::keyClick(edit.get(), Qt::Key_X);
    else if (action == "right")
        QTest::keyClick(edit.get(), Qt::Key_Right);
    else if (action == "shiftRight")
        QTest::keyClick(edit.get(), Qt::Key_Right, Qt::ShiftModifier);
    else if (action == "click")
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(100, 40));
    else if (action == "selStart")
        edit->setSelStart(12);
    else if (action == "selLength")
        edit->setSelLength(3);
    else if (action == "selText")
        edit->setSelText("inserted");
    else if (action == "selectAll")
        edit->SelectAll();
    else if (action == "paste")
        edit->PasteFromClipboard();
    else if (action == "cut")
        edit->CutToClipboard();
    else if (action == "undo")
        edit->Undo();
    // Gives a notification that was put off until the event loop a chance to arrive, so that a
    // late second one would be counted too.
    QApplication::processEvents();
    QCOMPARE(spy.count(), 1);
}

// The press is reported once and the release not at all. The coordinates are those of the whole
// editor and not of its viewport, so they include the frame, which mapTo adds to the expected
// point.
void TestRichEdit::mouseDown()
{
    auto edit = makeEditor("one two", 0, 0);
    QSignalSpy spy(edit.get(), &TRichEdit::OnMouseDown);
    QTest::mousePress(edit->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
    QTest::mouseRelease(edit->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
    QCOMPARE(spy.count(), 1);
    const QPoint expected = edit->viewport()->mapTo(edit.get(), QPoint(20, 10));
    QCOMPARE(spy.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(spy.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(spy.at(0).at(2).toInt(), expected.x());
    QCOMPARE(spy.at(0).at(3).toInt(), expected.y());
}

void TestRichEdit::tabMovesFocus()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The layout makes the window the parent of both controls, so they go with it at the end of
    // the test.
    auto *edit = new TRichEdit;
    auto *next = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->SetFocus();
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    // Tab went to the focus chain alone: no tab character got into the text.
    QCOMPARE(edit->GetTextLen(), 0);
}

void TestRichEdit::designSettings()
{
    // Made directly and not by makeEditor, which writes text and clears the modified flag and
    // would so hide the state that the constructor leaves.
    TRichEdit edit;
    QCOMPARE(edit.Font().family(), QString("Arial"));
    QCOMPARE(edit.Font().pointSize(), 12);
    QCOMPARE(edit.SelAttributes().Name(), QString("Arial"));
    QCOMPARE(edit.SelAttributes().Size(), 12);
    QCOMPARE(edit.currentCharFormat().property(rtf::FontCharsetProperty).toInt(), 204);
    QVERIFY(!edit.Modified());
    QVERIFY(!edit.ReadOnly());
    QCOMPARE(edit.Lines().Count(), 0);
    // A selection keeps the same highlight while another window has the focus.
    QCOMPARE(edit.palette().color(QPalette::Inactive, QPalette::Highlight),
             edit.palette().color(QPalette::Active, QPalette::Highlight));
    edit.setColor(Qt::yellow);
    QCOMPARE(edit.Color(), QColor(Qt::yellow));
    edit.setReadOnlyState(true);
    QVERIFY(edit.ReadOnly());
}

void TestRichEdit::fileErrors()
{
    QTemporaryDir dir;
    auto edit = makeEditor("keep me", 0, 0);
    // Set on purpose: a load that fails must leave the flag as well as the text alone, or unsaved
    // work would pass for saved.
    edit->setModified(true);
    const QString missing = dir.filePath("missing.rtf");
    QCOMPARE(errorOf([&] { edit->Lines().LoadFromFile(missing); }), "Cannot open file " + missing);
    QCOMPARE(edit->GetTextBuf(), QString("keep me"));
    QVERIFY(edit->Modified());
    const QString noFolder = dir.filePath("no/such/folder.rtf");
    QCOMPARE(errorOf([&] { edit->Lines().SaveToFile(noFolder); }), "Cannot create file " + noFolder);
    QCOMPARE(errorOf([&] { edit->Lines().SaveToFile(dir.path()); }), "Cannot create file " + dir.path());
    const QString folderError = errorOf([&] { edit->Lines().LoadFromFile(dir.path()); });
    // Two messages are accepted for a folder, as the failure may come when it is opened or only
    // when it is read.
    QVERIFY2(folderError == "Cannot open file " + dir.path() || folderError == "Failed to Load Stream",
             qPrintable(folderError));
    QCOMPARE(edit->GetTextBuf(), QString("keep me"));

    // A file too large for a document is refused, not read.
    const QString huge = dir.filePath("huge.txt");
    {
        QFile file(huge);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte more than 2 to the 30th, 1073741825 in all.
        QVERIFY(file.resize((qint64(1) << 30) + 1)); // sparse: no disk space taken
    }
    QCOMPARE(errorOf([&] { edit->Lines().LoadFromFile(huge); }), QString("Failed to Load Stream"));
    QCOMPARE(edit->GetTextBuf(), QString("keep me"));
}

void TestRichEdit::failedSaveKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.rtf");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    auto edit = makeEditor(words(100), 0, 0);
    // A file size limit makes the write fail half-way, for the super-user too.
    signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Lowers only the soft limit, which a process may raise again up to the hard one; a lowered
    // hard limit could not be put back without privileges. The hundred words are far more than 64
    // bytes.
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    const QString error = errorOf([&] { edit->Lines().SaveToFile(path); });
    // Restored before anything is compared, because a failing QCOMPARE leaves the function at once
    // and would keep the limit for all later tests.
    setrlimit(RLIMIT_FSIZE, &old);
    QCOMPARE(error, QString("Failed to Save Stream"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old content"));
    // The folder holds the old file and nothing else, so the failed save left no partial file
    // beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.rtf"});
}

void TestRichEdit::loadReplacesTheDocument()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plain.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Mixes the three kinds of line end, LF, CR LF and CR alone; each is read as one paragraph
        // break and comes back as CR LF.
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
    edit->finishLayout();
    QCOMPARE(edit->Lines().Count(), 4);
    // Lines follow edits of the new document.
    edit->setSelStart(edit->GetTextLen());
    // The line count has to follow edits of the loaded document without finishLayout being called
    // again.
    QTest::keyClick(edit.get(), Qt::Key_Return);
    QTest::keyClicks(edit.get(), "fifth");
    QCOMPARE(edit->Lines().Count(), 5);
    QCOMPARE(edit->Lines().Strings(4), QString("fifth"));

    const QString saved = dir.filePath("saved.rtf");
    edit->Lines().SaveToFile(saved);
    auto other = makeEditor("", 0, 0);
    other->Lines().LoadFromFile(saved);
    QCOMPARE(other->GetTextBuf(), edit->GetTextBuf());
}

void TestRichEdit::formattingRightAfterLargeLoad()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("large.txt");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Each line ends with a line feed, so the document has 20000 paragraphs of text and an
        // empty one at the end.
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
    // The last two characters are the final break, so this is three characters before the end of
    // the last paragraph that has text, a place the layout is unlikely to have reached yet.
    edit->setSelStart(edit->GetTextLen() - 5);
    edit->Paragraph().setAlignment(plat::taCenter);
    // Lets some of the layout run before the typing, so that the edit at the start falls into a
    // document laid out only in part.
    QTest::qWait(30);
    edit->setSelStart(0);
    QTest::keyClicks(edit.get(), "abc");
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsBold));
    edit->finishLayout();
    QVERIFY(edit->Lines().Count() > 20000);
    // The last counted line ends two characters before the end of the text: after it come only the
    // final CR LF and the empty paragraph that Count leaves out.
    QCOMPARE(edit->LineIndex(edit->Lines().Count() - 1) + int(edit->Lines().Strings(edit->Lines().Count() - 1).size()),
             edit->GetTextLen() - 2);
}

void TestRichEdit::fileRoundTripKeepsTheAttributes()
{
    // The paragraphs start at 0, 10, 23 and 31, so the offsets 12, 26 and 34 used below are inside
    // the second, third and fourth. The Cyrillic letters check that text outside Latin survives
    // the file as well.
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
    // The second paragraph was never given a font, size or colour, so the defaults here show that
    // the formatting of the first did not run on past its end.
    QCOMPARE(back->SelAttributes().Name(), QString("Arial"));
    QCOMPARE(back->SelAttributes().Size(), 12);
    QCOMPARE(back->SelAttributes().Color(), QApplication::palette().color(QPalette::WindowText));
    back->setSelStart(26);
    QCOMPARE(int(back->Paragraph().Numbering()), int(plat::nsBullet));
    QCOMPARE(back->Paragraph().FirstIndent(), 6);
    QCOMPARE(back->Paragraph().LeftIndent(), 10);
    back->setSelStart(34);
    // The paragraph after the bullet must read back without one, and with its own negative
    // LeftIndent instead of the bullet's 10.
    QCOMPARE(int(back->Paragraph().Numbering()), int(plat::nsNone));
    QCOMPARE(back->Paragraph().FirstIndent(), 18);
    QCOMPARE(back->Paragraph().LeftIndent(), -18);
    QCOMPARE(back->Paragraph().RightIndent(), 9);
}

// The limit holds for typing and pasting, not for reading a file: all 100 characters come in, and
// the limit of 10 stays as it was and is not raised to fit.
void TestRichEdit::readMayExceedTheTextLimit()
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
    QCOMPARE(edit->GetTextLen(), 100);
    QCOMPARE(edit->TextLimit(), 10);
}

void TestRichEdit::copyOffersRtfAndPlainText()
{
    auto edit = makeEditor("plain BOLD\r\nnext", 6, 10);
    // Shortens the selection to BOLD from the same start, formats it, and widens it again over the
    // break to the end, so that the copied piece holds both bold and plain text.
    edit->setSelLength(4);
    edit->SelAttributes().setStyle(plat::fsBold);
    edit->setSelLength(10);
    edit->CopyToClipboard();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat("text/rtf"));
    QVERIFY(data->data("text/rtf").startsWith("{\\rtf1"));
    // The plain form has a line feed between paragraphs, not the CR LF that GetTextBuf gives.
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
    // The paste put 10 characters before "plain ", so this is inside the old text, which must not
    // have picked up the bold.
    edit->setSelStart(12);
    edit->setSelLength(5);
    QCOMPARE(int(edit->SelAttributes().Style()), 0);
}

void TestRichEdit::pastePrefersRtf()
{
    auto edit = makeEditor("", 0, 0);
    auto *data = new QMimeData;
    // Each form on the clipboard carries different words, so the text that arrives tells which of
    // them was used.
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
    // A new object for each case, as the clipboard owns the one it was given and deletes it when
    // it is replaced.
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

// Three characters and a limit of 9 leave room for six: "one" takes three, the break two and the t
// one. The cut must count the break as two, in formatted text as in plain. The second paste finds
// the limit reached and adds nothing.
void TestRichEdit::richPasteIsCutToTheLimit()
{
    auto edit = makeEditor("abc", 3, 0);
    edit->LimitText(9);
    auto *data = new QMimeData;
    data->setData("text/rtf", "{\\rtf1\\ansi {\\b one}\\par two three}");
    QApplication::clipboard()->setMimeData(data);
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextBuf(), QString("abcone\r\nt"));
    edit->PasteFromClipboard();
    QCOMPARE(edit->GetTextLen(), 9);
}

// Supplies a main that creates the application object before the tests run, which widgets and the
// clipboard need. The moc file has to be included below because the class with Q_OBJECT is defined
// in this source file and not in a header.
QTEST_MAIN(TestRichEdit)
#include "tst_richedit.moc"
