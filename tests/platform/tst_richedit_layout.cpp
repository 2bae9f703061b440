// Positions and display lines: the editor's positions (CR LF counts two), the line queries and how they follow edits and Qt's background layout.

#include "tst_richedit_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QRandomGenerator>
#include <QScrollBar>

using namespace richedit_test;

// Checks the editor's positions and display lines against its own text and against the lines Qt
// has laid out. Every test builds a fresh editor through the fixture, so no document passes from
// one test to the next, and the table-driven ones take their rows from the matching _data slot.
// Most line checks follow finishLayout; the tests that edit while the layout is still running poll
// until every block has lines. Expected values come from offsets in the CR LF text or from a walk
// over the document's blocks, not from the line queries under test.
class TestRichEditLayout : public QObject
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
    void caretStaysInViewWithoutWrap_data();
    void caretStaysInViewWithoutWrap();
};

void TestRichEditLayout::positions_data()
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
    // Offset 4 lies between the CR at 3 and the LF at 4, where no caret can stand, so it reads
    // back as 3.
    QTest::newRow("between CR and LF") << "one\r\ntwo" << 4 << 3 << 0 << 0 << 2;
    QTest::newRow("caret after a final break") << "ab\r\ncd\r\n" << 8 << 8 << 2 << 8 << 2;
    QTest::newRow("empty paragraphs") << "\r\n\r\n\r\n" << 4 << 4 << 2 << 4 << 3;
    QTest::newRow("empty document") << "" << 0 << 0 << 0 << 0 << 0;
    // Positions out of range are clamped: 99 becomes the text length 6, and -5 in the next row
    // becomes 0.
    QTest::newRow("past the end") << "ab\r\ncd" << 99 << 6 << 1 << 4 << 2;
    QTest::newRow("negative") << "ab" << -5 << 0 << 0 << 0 << 1;
    QTest::newRow("soft line break counts one") << QString("ab\vcd\r\nef") << 7 << 7 << 2 << 7 << 3;
}

// The text has to come back unchanged first, since the positions in the table are offsets into it.
// The line is then asked for at the position read back, not at the one requested, because the two
// differ for clamped rows and for the row between CR and LF.
void TestRichEditLayout::positions()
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
    QCOMPARE(edit->LineFromChar(edit->SelStart()), line);
    QCOMPARE(edit->CaretPosY(), line);
    QFETCH(int, lineIndex);
    QCOMPARE(edit->LineIndex(line), lineIndex);
    QFETCH(int, count);
    QCOMPARE(edit->Lines().Count(), count);
}

// One editor walked position by position, as the go-to command walks it, before and after
// an edit: consecutive moves reuse the previous look-up, which an edit must invalidate.
void TestRichEditLayout::caretWalkThroughEveryPosition()
{
    auto edit = makeEditor("one\r\n\r\ntwo three\r\nfour");
    for (int round = 0; round < 2; ++round) {
        const QString text = edit->GetTextBuf();
        for (int p = 0; p <= text.size(); ++p) {
            edit->setSelStart(p);
            const bool betweenCrAndLf = p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
            QCOMPARE(edit->SelStart(), betweenCrAndLf ? p - 1 : p);
        }
        // Backwards this time, with a selection made at each stop: a length of 1 must not move the
        // start, not even where the start was pulled back in front of a CR.
        for (int p = text.size(); p >= 0; --p) {
            edit->setSelStart(p);
            edit->setSelLength(1);
            const bool betweenCrAndLf = p > 0 && p < text.size() && text[p - 1] == u'\r' && text[p] == u'\n';
            QCOMPARE(edit->SelStart(), betweenCrAndLf ? p - 1 : p);
        }
        // The insertion shifts everything from offset 2 on by six positions and adds a paragraph
        // break. A look-up remembered from the first round would therefore give wrong answers in
        // the second, which reads the text afresh.
        edit->setSelStart(2);
        edit->setSelText("xx\r\nyy");
    }
}

void TestRichEditLayout::findInBuffer()
{
    // A search works on GetTextBuf offsets and selects with SelStart/SelLength.
    auto edit = makeEditor("first line\r\nsecond line\r\nthe needle is here\r\n");
    const QString buffer = edit->GetTextBuf();
    // The two lines before take 12 and 13 positions with their breaks, and four more characters
    // precede the word, so it is found at 29. The same number serves as the selection start
    // without conversion.
    const int at = buffer.indexOf("needle");
    edit->setSelStart(at);
    edit->setSelLength(6);
    QCOMPARE(edit->SelStart(), at);
    QCOMPARE(edit->SelLength(), 6);
    QCOMPARE(edit->SelText(), QString("needle"));
    QCOMPARE(edit->LineFromChar(at), 2);

    edit->setSelStart(0);
    edit->setSelLength(buffer.size());
    QCOMPARE(edit->SelText(), buffer);
    QCOMPARE(edit->SelLength(), buffer.size());
}

void TestRichEditLayout::displayLines_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("wrap off") << false;
    QTest::newRow("wrap on") << true;
}

void TestRichEditLayout::displayLines()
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
    // The first and last lines are left out, as they belong to the short paragraphs. With wrapping
    // off the loop runs once, for the whole long paragraph.
    for (int line = 1; line < count - 1; ++line) {
        joined += edit->Lines().Strings(line);
        const int first = edit->LineIndex(line);
        QCOMPARE(edit->LineFromChar(first), line);
        QCOMPARE(edit->LineFromChar(first + 1), line);
        // The long paragraph starts at 7, after the five letters of short and its CR LF. Since
        // joined already includes the current line, that line's length is taken off again. This
        // holds only if the lines keep the spaces they wrap at.
        QCOMPARE(first, 7 + joined.size() - edit->Lines().Strings(line).size());
    }
    QCOMPARE(joined, longParagraph);
    QCOMPARE(edit->Lines().Strings(0), QString("short"));
    QCOMPARE(edit->Lines().Strings(count - 1), QString("last"));
    QCOMPARE(edit->LineIndex(count), -1);

    // Switching the wrap mode recounts once the layout has caught up.
    edit->setWordWrap(!wrap);
    edit->finishLayout();
    // After the switch, the run that began wrapped must be down to three lines and the one that
    // began unwrapped must have more.
    QCOMPARE(edit->Lines().Count() == 3, wrap);
    edit->setSelStart(edit->GetTextLen());
    QCOMPARE(edit->CaretPosY(), edit->Lines().Count() - 1);
}

void TestRichEditLayout::linesFollowEdits_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("edits, formats and resizes, seed 1") << quint32(1);
    QTest::newRow("edits, formats and resizes, seed 2") << quint32(2);
    QTest::newRow("edits, formats and resizes, seed 3") << quint32(3);
}

void TestRichEditLayout::linesFollowEdits()
{
    // The running line count against a count of every block's laid-out lines.
    QFETCH(quint32, seed);
    // A fixed seed repeats the same sequence of edits on each run, so a failing row can be
    // replayed.
    QRandomGenerator random(seed);
    QStringList paragraphs;
    for (int i = 0; i < 60; ++i)
        paragraphs << words(random.bounded(25));
    auto edit = makeEditor(paragraphs.join("\r\n"), 0, 0, true);
    QTextDocument *doc = edit->document();
    for (int step = 0; step < 120; ++step) {
        QTextCursor cursor(doc);
        // characterCount includes the final block's separator, so the last position a cursor can
        // take is one less. The ends of the selections below are clamped to it.
        const int length = doc->characterCount() - 1;
        cursor.setPosition(random.bounded(length + 1));
        switch (random.bounded(7)) {
        case 0: cursor.insertText(words(random.bounded(12)) + " "); break;
        case 1: cursor.insertBlock(); break;
        case 2:
            cursor.setPosition(std::min(length, cursor.position() + random.bounded(200)), QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        case 3: {
            cursor.setPosition(std::min(length, cursor.position() + random.bounded(300)), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setFontPointSize(8 + random.bounded(30));
            cursor.mergeCharFormat(format);
            break;
        }
        case 4: edit->setFixedWidth(150 + random.bounded(400)); break;
        case 5: edit->setWordWrap(!edit->WordWrap()); break;
        case 6: edit->undo(); break;
        }
        // Events run on about one step in three, so several edits can pile up before the
        // background layout gets a turn.
        if (random.bounded(3) == 0)
            QApplication::processEvents();
        if (random.bounded(2) == 0)
            edit->Lines().Count(); // a query while the layout may lag behind
        // The full comparison runs after steps 19, 39 and so on up to 119, six times in all.
        if (step % 20 != 19)
            continue;
        // The background layout completes, and no paragraph is left without lines.
        QTRY_VERIFY_WITH_TIMEOUT(allLaidOut(doc), 5000);
        QList<int> starts;
        for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            // Qt counts a paragraph break as one position and the editor as two, so a block's
            // number is added to make up for the breaks before it. In ab, CR LF, cd the second
            // block is at Qt position 3 and has number 1, which gives the editor's 4.
            for (int i = 0; i < layout->lineCount(); ++i)
                starts << block.position() + layout->lineAt(i).textStart() + block.blockNumber();
        }
        // A last block of length 1 holds nothing but its separator. Count leaves out its line,
        // though LineIndex and LineFromChar still answer for it, as the loop below checks.
        const int count = int(starts.size()) - (doc->lastBlock().length() == 1 ? 1 : 0);
        QCOMPARE(edit->Lines().Count(), count);
        for (int line = 0; line < starts.size(); ++line) {
            QCOMPARE(edit->LineIndex(line), starts[line]);
            QCOMPARE(edit->LineFromChar(starts[line]), line);
        }
        QCOMPARE(edit->LineIndex(int(starts.size())), -1);
    }
}

void TestRichEditLayout::linesAfterQtsOwnSetters()
{
    // Qt's own setters replace the content too; the line queries follow them.
    auto edit = makeEditor("one", 0, 0, true);
    edit->setPlainText("a\nb\n" + words(80));
    edit->finishLayout();
    QVERIFY(edit->Lines().Count() > 3);
    // The text was set with single LFs, yet the index counts two for each break: a at 0, b at 3,
    // the words at 6.
    QCOMPARE(edit->LineIndex(2), 6);
    edit->setHtml("<p>x</p><p>y</p>");
    edit->finishLayout();
    QCOMPARE(edit->Lines().Count(), 2);
    edit->clear();
    QCOMPARE(edit->Lines().Count(), 0);
}

void TestRichEditLayout::editsDuringRelayoutAreAllLaidOut()
{
    // Qt leaves the paragraphs after such edits without lines (shown as nothing) unless
    // the control lays them out again; 400 KB take several slices of that repair.
    QStringList paragraphs;
    for (int i = 0; i < 4000; ++i)
        paragraphs << words(12);
    auto edit = makeEditor(paragraphs.join("\r\n"), 0, 0, true);
    QTextDocument *doc = edit->document();
    // The new width makes all 4,000 paragraphs wrap again. The two edits follow without any events
    // being run in between, so they meet a layout that is still under way.
    edit->setFixedWidth(200);
    QTextCursor cursor(doc);
    cursor.setPosition(doc->characterCount() / 3);
    cursor.insertText("typed while relaying ");
    cursor.setPosition(doc->characterCount() / 2);
    cursor.insertBlock();
    QTRY_VERIFY_WITH_TIMEOUT(allLaidOut(doc), 20000);
    int lines = 0;
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next())
        lines += block.layout()->lineCount();
    QCOMPARE(edit->Lines().Count(), lines);
    // The line count alone would miss a wrong height. The last paragraph has to end exactly one
    // document margin above the bottom of the document.
    QCOMPARE(doc->documentLayout()->blockBoundingRect(doc->lastBlock()).bottom(),
             doc->documentLayout()->documentSize().height() - doc->documentMargin());
}

void TestRichEditLayout::longLineIsCut()
{
    auto edit = makeEditor(QString(5000, 'x') + "\r\nshort", 0, 0);
    QCOMPARE(edit->Lines().Strings(0), QString(4096, 'x'));
    QCOMPARE(edit->Lines().Strings(1), QString("short"));
    QCOMPARE(edit->Lines().Strings(2), QString());
}

void TestRichEditLayout::caretStaysInViewWithoutWrap_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("typed"); // a letter typed at the end; else only the paste
    // Longer than an edit lays out at once by its budget.
    QTest::newRow("pasted, 210,000 characters") << 210000 << false;
    QTest::newRow("typed at the end, 210,000 characters") << 210000 << true;
    QTest::newRow("typed at the end, 2,000 characters") << 2000 << true;
}

void TestRichEditLayout::caretStaysInViewWithoutWrap()
{
    // The view follows the caret to the end of one long line at once.
    QFETCH(int, length);
    QFETCH(bool, typed);
    auto edit = makeEditor("", 0, 0, false);
    QString line;
    while (line.size() < length)
        line += QStringLiteral("word ");
    QApplication::clipboard()->setText(line.left(length));
    edit->PasteFromClipboard();
    if (typed) {
        // Home takes the caret back to the start of the line, so End has to bring the far end into
        // view again before the letter is typed.
        QTest::keyClick(edit.get(), Qt::Key_Home);
        QTest::keyClick(edit.get(), Qt::Key_End);
        QTest::keyClick(edit.get(), Qt::Key_A);
    }
    QCOMPARE(edit->SelStart(), length + (typed ? 1 : 0));
    // cursorRect is in viewport coordinates, so the bounds are 0 and the viewport's width however
    // far the view has scrolled. There is no finishLayout before it: the view must be right as
    // soon as the paste or the key has been handled.
    const QRect caret = edit->cursorRect();
    QVERIFY2(caret.left() >= 0 && caret.right() <= edit->viewport()->width(),
             qPrintable(QStringLiteral("caret at x %1, scrolled %2").arg(caret.left()).arg(edit->horizontalScrollBar()->value())));
}

QTEST_MAIN(TestRichEditLayout)
#include "tst_richedit_layout.moc"
