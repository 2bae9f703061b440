// Tables in the control: positions and lines through cells, the caret's moves into, within
// and out of cells, edits that keep the table, the clipboard, and the cells laid out side by
// side and painted.

#include "tst_richedit_fixture.h"

#include "../rtf/TableDescription.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextTable>

using namespace richedit_test;

namespace {

// Font 0 is Arial, colour 1 is red (the empty entry before it is colour 0) and \fs20 counts
// half-points, so 10 pt. The bodies refer to these numbers, as \clcbpat1 does for a red cell.
QByteArray rtfDoc(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs20 " + body + "}";
}

// x, a table of two rows (a | bb, c | d) with columns of 100 px, y.
const QByteArray TwoByTwo = rtfDoc("x\\par"
                                   "\\trowd\\cellx1500\\cellx3000\\pard\\intbl a\\cell bb\\cell\\row"
                                   "\\trowd\\cellx1500\\cellx3000\\pard\\intbl c\\cell d\\cell\\row\\pard y\\par");
// The same document as the editor counts it, with CR LF at the end of a cell. Positions used in
// the tests come from here: x 0, a 3, bb 6, c 10, d 13, y 16, 17 characters in all.
const QString TwoByTwoText = QStringLiteral("x\r\na\r\nbb\r\nc\r\nd\r\ny");

QRectF rectAt(TRichEdit &edit, int editorPosition)
{
    // Moves the caret to find the paragraph, and leaves it there. The rectangle is in document
    // coordinates, which are also the viewport's as long as nothing is scrolled.
    edit.setSelStart(editorPosition);
    return edit.document()->documentLayout()->blockBoundingRect(edit.textCursor().block());
}

QString structure(TRichEdit &edit)
{
    // Gives the document as a string to compare: [ ] around a table, | between cells, / between
    // rows, a line break between paragraphs, {r2} for a cell two rows high and ^ where such a cell
    // covers a place.
    return tables::structureOf(*edit.document());
}

} // namespace

// Loads small RTF tables and checks them through the editor's flat text, where a cell's end counts
// as CR LF, and through structure(), which shows whether the cells survived. Positions in the
// tests are counted in that flat text, so a changed table body means counting them again. A
// document that starts with a table has an empty paragraph before it, which puts the first cell's
// text at position 2.
class TestRichEditTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void positionsCountACellEndAsAParagraphEnd();
    void caretMoves_data();
    void caretMoves();
    void clickPutsTheCaretInTheCell();
    void editsKeepTheTable_data();
    void editsKeepTheTable();
    void copyAndPaste_data();
    void copyAndPaste();
    void cellsStandSideBySide();
    void rowsAreAsTallAsTheirTallestCell();
    void mergedCellsSpanAndAlign();
    void wideTableScrolls();
    void bordersAndShadingArePainted();
};

void TestRichEditTables::positionsCountACellEndAsAParagraphEnd()
{
    auto edit = rtfEditor(TwoByTwo);
    QCOMPARE(edit->GetTextBuf(), TwoByTwoText);
    QCOMPARE(edit->GetTextLen(), int(TwoByTwoText.size()));
    const QString text = TwoByTwoText;
    for (int p = 0; p <= text.size(); ++p) {
        edit->setSelStart(p);
        // A position between CR and LF is not one the caret can hold: 2, after the CR at 1, reads
        // back as 1.
        const bool betweenCrAndLf = p > 0 && text[p - 1] == u'\r';
        QCOMPARE(edit->SelStart(), betweenCrAndLf ? p - 1 : p);
        if (p < text.size() && text[p].isLetter()) {
            edit->setSelLength(1);
            QCOMPARE(edit->SelText(), text.mid(p, 1));
        }
    }
    // Every cell's paragraph is a line.
    QCOMPARE(edit->Lines().Count(), 6);
    const QList<int> starts{0, 3, 6, 10, 13, 16};
    for (int line = 0; line < starts.size(); ++line) {
        QCOMPARE(edit->LineIndex(line), starts[line]);
        QCOMPARE(edit->LineFromChar(starts[line]), line);
        QCOMPARE(edit->Lines().Strings(line), text.mid(starts[line]).section(u'\r', 0, 0));
    }
    edit->setSelStart(13);
    QCOMPARE(edit->CaretPosY(), 4);
}

void TestRichEditTables::caretMoves_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("right from before the table into its first cell") << 1 << int(Qt::Key_Right) << 3;
    QTest::newRow("right at a cell's end to the next cell") << 4 << int(Qt::Key_Right) << 6;
    QTest::newRow("right at a row's end to the next row") << 8 << int(Qt::Key_Right) << 10;
    QTest::newRow("left at a cell's start to the cell before") << 10 << int(Qt::Key_Left) << 8;
    // Down goes by what is seen, not by the order of the text, in which bb at 6 follows a.
    QTest::newRow("down to the cell below") << 3 << int(Qt::Key_Down) << 10;
    QTest::newRow("up to the cell above") << 13 << int(Qt::Key_Up) << 6;
    QTest::newRow("down from the last row out of the table") << 10 << int(Qt::Key_Down) << 16;
    QTest::newRow("up from the first row out of the table") << 6 << int(Qt::Key_Up) << 0;
    QTest::newRow("down into the table") << 0 << int(Qt::Key_Down) << 3;
    QTest::newRow("end to the cell's end") << 6 << int(Qt::Key_End) << 8;
    QTest::newRow("home to the cell's start") << 7 << int(Qt::Key_Home) << 6;
}

void TestRichEditTables::caretMoves()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    auto edit = rtfEditor(TwoByTwo);
    edit->setSelStart(from);
    QTest::keyClick(edit.get(), Qt::Key(key));
    QCOMPARE(edit->SelStart(), to);
}

void TestRichEditTables::clickPutsTheCaretInTheCell()
{
    auto edit = rtfEditor(TwoByTwo);
    const QRectF d = rectAt(*edit, 13);
    edit->setSelStart(0);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, d.center().toPoint());
    // The click may put the caret before or after d, 13 or 14; any other position is outside the
    // cell.
    QVERIFY2(edit->SelStart() >= 13 && edit->SelStart() <= 14, qPrintable(QString::number(edit->SelStart())));
    // Right of the table, in a row: the row's last cell.
    const QRectF bb = rectAt(*edit, 6);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(int(bb.right()) + 40, int(bb.center().y())));
    QVERIFY2(edit->SelStart() >= 6 && edit->SelStart() <= 8, qPrintable(QString::number(edit->SelStart())));
}

void TestRichEditTables::editsKeepTheTable_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("keys"); // B: Backspace, D: Delete, else typed
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("structure");
    const QString table = QStringLiteral("x\n[a | bb / c | d]\ny");
    // In this row and the three after it the key would have to join a cell with its neighbour or
    // with text outside the table; nothing may change.
    QTest::newRow("backspace at a cell's start") << 10 << 0 << "B" << TwoByTwoText << table;
    QTest::newRow("delete at a cell's end") << 8 << 0 << "D" << TwoByTwoText << table;
    QTest::newRow("backspace at the start of the paragraph after") << 16 << 0 << "B" << TwoByTwoText << table;
    QTest::newRow("delete at the end of the paragraph before") << 1 << 0 << "D" << TwoByTwoText << table;
    QTest::newRow("typing in a cell") << 7 << 0 << "zz" << "x\r\na\r\nbzzb\r\nc\r\nd\r\ny"
                                      << "x\n[a | bzzb / c | d]\ny";
    QTest::newRow("a new paragraph in a cell") << 13 << 0 << "\r" << "x\r\na\r\nbb\r\nc\r\n\r\nd\r\ny"
                                               << "x\n[a | bb / c | \nd]\ny";
    // 3 to 14 runs from a to the end of d, the cell ends between them included. The letters go,
    // the four cells stay.
    QTest::newRow("cells selected and deleted are emptied") << 3 << 11 << "D" << "x\r\n\r\n\r\n\r\n\r\ny"
                                                            << "x\n[ |  /  | ]\ny";
    // 1 to 16 takes in the table with the paragraph ends on both sides, so the table goes and x
    // and y meet.
    QTest::newRow("the whole table selected and deleted") << 1 << 15 << "D" << "xy" << "xy";
    QTest::newRow("everything deleted") << 0 << 17 << "D" << "" << "";
}

void TestRichEditTables::editsKeepTheTable()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    QFETCH(QString, keys);
    auto edit = rtfEditor(TwoByTwo);
    edit->setSelStart(selStart);
    edit->setSelLength(selLength);
    for (const QChar k : keys) {
        if (k == u'B')
            QTest::keyClick(edit.get(), Qt::Key_Backspace);
        else if (k == u'D')
            QTest::keyClick(edit.get(), Qt::Key_Delete);
        else if (k == u'\r')
            QTest::keyClick(edit.get(), Qt::Key_Return);
        else
            QTest::keyClicks(edit.get(), QString(k));
    }
    QFETCH(QString, text);
    QFETCH(QString, structure);
    QCOMPARE(edit->GetTextBuf(), text);
    // The fetched variable hides the helper of the same name; the leading :: reaches the helper.
    QCOMPARE(::structure(*edit), structure);
    // The layout follows: each paragraph laid out where the table puts it.
    edit->finishLayout();
    QVERIFY(allLaidOut(edit->document()));
    // Undo takes it all back.
    while (edit->document()->isUndoAvailable())
        edit->Undo();
    QCOMPARE(edit->GetTextBuf(), TwoByTwoText);
    QCOMPARE(::structure(*edit), QStringLiteral("x\n[a | bb / c | d]\ny"));
}

void TestRichEditTables::copyAndPaste_data()
{
    QTest::addColumn<int>("selStart");
    QTest::addColumn<int>("selLength");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("pasted");
    QTest::newRow("a row's cells") << 10 << 4 << "c\td" << "[c | d]";
    // 6 to 14 holds c in the order of the text, yet bb and d alone are copied: a selection over
    // several cells is a rectangle of cells. In the plain text a tab parts cells and a line break
    // parts rows.
    QTest::newRow("a column's cells") << 6 << 8 << "bb\nd" << "[bb / d]";
    QTest::newRow("within a cell") << 6 << 2 << "bb" << "bb";
    QTest::newRow("the table and the text around it") << 0 << 17 << "x\na\tbb\nc\td\ny" << "x\n[a | bb / c | d]\ny";
}

void TestRichEditTables::copyAndPaste()
{
    QFETCH(int, selStart);
    QFETCH(int, selLength);
    auto edit = rtfEditor(TwoByTwo);
    edit->setSelStart(selStart);
    edit->setSelLength(selLength);
    edit->CopyToClipboard();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QFETCH(QString, plain);
    QCOMPARE(data->text(), plain);
    QVERIFY(data->data("text/rtf").startsWith("{\\rtf1"));

    auto target = makeEditor("");
    target->PasteFromClipboard();
    QFETCH(QString, pasted);
    // A table pasted at the start of a paragraph comes after it, and Qt's paragraph after
    // the table stays.
    QString got = structure(*target);
    // One break at most is taken off at each end, so a second stray paragraph still fails the
    // comparison.
    if (got.startsWith(u'\n'))
        got.remove(0, 1);
    if (got.endsWith(u'\n'))
        got.chop(1);
    QCOMPARE(got, pasted);
}

void TestRichEditTables::cellsStandSideBySide()
{
    auto edit = rtfEditor(TwoByTwo);
    const QRectF a = rectAt(*edit, 3), bb = rectAt(*edit, 6), c = rectAt(*edit, 10), d = rectAt(*edit, 13);
    QCOMPARE(a.top(), bb.top());
    QCOMPARE(c.top(), d.top());
    QVERIFY(c.top() >= a.bottom());
    // 1500 twips are 100 units.
    QCOMPARE(qRound(bb.left() - a.left()), 100);
    QCOMPARE(qRound(d.left() - c.left()), 100);
    QVERIFY(rectAt(*edit, 16).top() >= d.bottom());

    // A cell's text wraps to the cell, whatever the editor's wrap.
    for (const bool wrap : {true, false}) {
        auto narrow = rtfEditor(rtfDoc("\\trowd\\cellx1500\\pard\\intbl " + QByteArray("word ").repeated(20) + "\\cell\\row"),
                                wrap);
        // 5 is inside the first word: the empty paragraph before the table takes 0 and 1.
        narrow->setSelStart(5);
        const QTextBlock block = narrow->textCursor().block();
        QVERIFY(block.layout()->lineCount() > 3);
        for (int i = 0; i < block.layout()->lineCount(); ++i)
            QVERIFY(block.layout()->lineAt(i).naturalTextWidth() <= 100);
        QCOMPARE(narrow->Lines().Count(), block.layout()->lineCount() + 1);
    }
}

void TestRichEditTables::rowsAreAsTallAsTheirTallestCell()
{
    auto edit = rtfEditor(rtfDoc("\\trowd\\cellx1500\\cellx3000\\pard\\intbl a\\cell one\\par two\\par three\\cell\\row"
                                 "\\trowd\\trrh900\\cellx1500\\cellx3000\\pard\\intbl c\\cell d\\cell\\row"
                                 "\\trowd\\cellx1500\\cellx3000\\pard\\intbl e\\cell f\\cell\\row"));
    // Editor text: "", a, one, two, three, c, d, e, f, "".
    const QRectF three = rectAt(*edit, 16), c = rectAt(*edit, 23), e = rectAt(*edit, 29);
    // three is the last paragraph of the row's tallest cell; a row only as tall as the cell with a
    // would let c overlap it.
    QVERIFY(c.top() >= three.bottom());
    // A row of at least 900 twips: 60 units.
    QVERIFY2(e.top() - c.top() >= 60, qPrintable(QString::number(e.top() - c.top())));

    // An exact height too small for the text stretches: no text hides or runs on.
    auto exact = rtfEditor(rtfDoc("\\trowd\\trrh-20\\cellx1500\\pard\\intbl one\\par two\\cell\\row"
                                  "\\trowd\\cellx1500\\pard\\intbl three\\cell\\row"));
    // A negative \trrh is an exact height: 20 twips are little more than 1 px, yet two must still
    // end above three.
    QVERIFY(rectAt(*exact, 12).top() >= rectAt(*exact, 7).bottom());
}

void TestRichEditTables::mergedCellsSpanAndAlign()
{
    auto edit = rtfEditor(rtfDoc("\\trowd\\clvmgf\\clvertalc\\cellx1500\\cellx3000\\pard\\intbl m\\cell b\\cell\\row"
                                 "\\trowd\\clvmrg\\cellx1500\\cellx3000\\pard\\intbl\\cell one\\par two\\par three\\cell\\row"));
    // The covered cell of the second row takes up no position, so one follows b directly in the
    // text, at 8.
    QCOMPARE(structure(*edit), QStringLiteral("[m{r2} | b / ^ | one\ntwo\nthree]"));
    // Editor text: "", m, b, one, two, three, "".
    const QRectF m = rectAt(*edit, 2), b = rectAt(*edit, 5), three = rectAt(*edit, 18);
    // Centred in the height of both rows.
    const qreal middle = (b.top() + three.bottom()) / 2;
    // The second column fills both rows, so the top of b and the bottom of three mark the height m
    // is centred in. Less than 3 px off is accepted.
    QVERIFY2(qAbs(m.center().y() - middle) < 3, qPrintable(QStringLiteral("%1 %2").arg(m.center().y()).arg(middle)));
}

void TestRichEditTables::wideTableScrolls()
{
    // Three columns of 3000 twips make 600 px. Wrap is on, but it must not squeeze the table into
    // the window.
    auto edit = rtfEditor(rtfDoc("\\trowd\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl a\\cell b\\cell far\\cell\\row"), true);
    QVERIFY(edit->horizontalScrollBar()->isVisible());
    QVERIFY(edit->horizontalScrollBar()->maximum() > 0);
    // Without a table, wrapped text needs none.
    auto plain = rtfEditor(rtfDoc(QByteArray("word ").repeated(200)), true);
    QVERIFY(!plain->horizontalScrollBar()->isVisible());
    // The caret in the far cell is scrolled into view (editor text: "", a, b, far, "").
    edit->setSelStart(9);
    // 9 is inside far, whose cell starts 400 px to the right of the first one.
    edit->ensureCursorVisible();
    QVERIFY(edit->horizontalScrollBar()->value() > 0);
}

void TestRichEditTables::bordersAndShadingArePainted()
{
    auto edit = rtfEditor(rtfDoc("\\trowd\\trgaph100\\clbrdrl\\brdrs\\brdrw45\\cellx1500\\clcbpat1\\cellx3000"
                                 "\\pard\\intbl a\\par\\par\\cell b\\cell\\row"), false);
    // Grabbed before rectAt moves the caret. Nothing is scrolled, so the rectangles below can
    // serve as places in the image.
    const QImage image = edit->viewport()->grab().toImage();
    // Editor text: "", a, "", "", b, "".
    const QRectF a = rectAt(*edit, 2), b = rectAt(*edit, 9);
    // The left border stands on the cell's left edge, 100 twips left of its text.
    const int edge = qRound(a.left() - 100.0 / 15);
    // The border is 45 twips, or 3 px, wide, so an edge rounded to a whole pixel should still fall
    // on it.
    const QColor border = image.pixelColor(edge, qRound(a.center().y()));
    QVERIFY2(border.lightness() < 100, qPrintable(border.name()));
    // The second cell is red behind its text, down to the row's end.
    const QColor shaded = image.pixelColor(qRound(b.right()) - 3, qRound(b.top() + 30));
    // 30 px down is below b's single line, but the first cell has three paragraphs and makes the
    // row taller. Red at this place shows that the shading fills the cell and not just the line of
    // text.
    QCOMPARE(shaded.name(), QStringLiteral("#ff0000"));
}

QTEST_MAIN(TestRichEditTables)
#include "tst_richedit_tables.moc"
