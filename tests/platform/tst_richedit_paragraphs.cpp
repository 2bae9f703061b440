// Paragraph attributes: indents, alignment and bullets of the paragraphs the selection touches.

#include "tst_richedit_fixture.h"

#include <QTextList>

using namespace richedit_test;

// Sets paragraph attributes through Paragraph() and checks them twice: as the control reads them
// back, in whole points, and as they stand in Qt's block formats and lists. FirstIndent runs from
// the margin to the first line, LeftIndent from the first line to the others, so Qt's leftMargin
// holds their sum and textIndent the negated LeftIndent. In bullet paragraphs textIndent is 0
// instead. Each test builds an editor of its own, so none depends on another.
class TestRichEditParagraphs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void indents_data();
    void indents();
    void indentsOfEveryTouchedParagraph();
    void numbering();
    void rewritingTheSameParagraphFormatChangesNothing();
};

void TestRichEditParagraphs::indents_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // What the control gives back. Where a row differs here from the value set, the control has
    // limited it.
    QTest::addColumn<int>("readFirst");
    QTest::addColumn<int>("readLeft");
    QTest::addColumn<int>("readRight");
    // Qt's block format holds them in its document units: 4/3 of a point.
    QTest::addColumn<qreal>("qtLeftMargin");
    QTest::addColumn<qreal>("qtTextIndent");
    QTest::addColumn<qreal>("qtRightMargin");

    QTest::newRow("plain") << 0 << 0 << 0 << 0 << 0 << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("first line in") << 18 << -18 << 0 << 18 << -18 << 0 << 0.0 << 24.0 << 0.0;
    // 18 + 18 = 36 pt make a left margin of 48 units, and the first line goes back by 18 pt, which
    // is -24; 6 pt on the right are 8.
    QTest::newRow("hanging") << 18 << 18 << 6 << 18 << 18 << 6 << 48.0 << -24.0 << 8.0;
    QTest::newRow("block indented") << 36 << 0 << 0 << 36 << 0 << 0 << 48.0 << 0.0 << 0.0;
    QTest::newRow("negative first line is raised to 0") << -3 << 0 << 0 << 0 << 0 << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("other lines stay right of the margin") << 12 << -24 << 0 << 12 << -12 << 0 << 0.0 << 16.0 << 0.0;
    QTest::newRow("negative right indent is raised to 0") << 0 << 0 << -7 << 0 << 0 << 0 << 0.0 << 0.0 << 0.0;
}

void TestRichEditParagraphs::indents()
{
    QFETCH(int, first);
    QFETCH(int, left);
    QFETCH(int, right);
    auto edit = makeEditor("one\r\ntwo", 0, 0);
    // FirstIndent goes first: a LeftIndent of -18 needs a first line that is already 18 pt in, or
    // the limit at the margin would cut it to 0.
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
    QFETCH(qreal, qtRightMargin);
    QCOMPARE(format.leftMargin(), qtLeftMargin);
    QCOMPARE(format.textIndent(), qtTextIndent);
    QCOMPARE(format.rightMargin(), qtRightMargin);
    // The second paragraph is not touched.
    QCOMPARE(edit->document()->lastBlock().blockFormat().leftMargin(), 0.0);
}

void TestRichEditParagraphs::indentsOfEveryTouchedParagraph()
{
    // The selection runs from 2 to 8, from inside the first paragraph to the end of the second;
    // the third starts at 10. 21 pt are 28 units.
    auto edit = makeEditor("one\r\ntwo\r\nthree", 2, 6);
    edit->Paragraph().setFirstIndent(21);
    for (QTextBlock block = edit->document()->firstBlock(); block.isValid(); block = block.next())
        QCOMPARE(block.blockFormat().leftMargin(), block.blockNumber() < 2 ? 28.0 : 0.0);
    // Twentieths of a point are dropped when read: 283 twips are 14 pt.
    QTextBlockFormat format;
    // One unit is 15 twips, so 283 twips are 18.87 units or 14.15 pt, and the read gives 14.
    format.setLeftMargin(283.0 / 15);
    edit->textCursor().mergeBlockFormat(format);
    QCOMPARE(edit->Paragraph().FirstIndent(), 14);
}

void TestRichEditParagraphs::numbering()
{
    auto edit = makeEditor("one\r\ntwo\r\nthree", 0, 6);
    edit->Paragraph().setFirstIndent(5);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(int(edit->Paragraph().Numbering()), 1);
    // LeftIndent was 0: switching bullets on raises it to 10, the room the bullet stands in. With
    // FirstIndent 5 the text starts 15 pt in, the 20 units checked below.
    QCOMPARE(edit->Paragraph().LeftIndent(), 10);
    QCOMPARE(edit->Paragraph().FirstIndent(), 5);
    const QTextBlock first = edit->document()->firstBlock();
    const QTextBlock second = first.next();
    QVERIFY(first.textList());
    QCOMPARE(first.textList(), second.textList());
    QCOMPARE(first.textList()->format().style(), QTextListFormat::ListDisc);
    // Qt adds a list's own indent to the paragraph's margin; at 0 the block format alone places
    // the text.
    QCOMPARE(first.textList()->format().indent(), 0);
    QVERIFY(!second.next().textList());
    // The text of a bullet paragraph starts at FirstIndent + LeftIndent on every line.
    QCOMPARE(first.blockFormat().leftMargin(), 20.0);
    QCOMPARE(first.blockFormat().textIndent(), 0.0);

    // A larger LeftIndent is kept; a paragraph joining the list below joins the same list.
    edit->Paragraph().setLeftIndent(20);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(edit->Paragraph().LeftIndent(), 20);
    edit->setSelStart(12);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(edit->document()->lastBlock().textList(), first.textList());

    // Switching bullets off sets LeftIndent to 0 first.
    edit->setSelStart(0);
    edit->Paragraph().setNumbering(plat::nsNone);
    QCOMPARE(int(edit->Paragraph().Numbering()), 0);
    QCOMPARE(edit->Paragraph().LeftIndent(), 0);
    QCOMPARE(edit->Paragraph().FirstIndent(), 5);
    QVERIFY(!edit->document()->firstBlock().textList());
    QCOMPARE(edit->document()->firstBlock().blockFormat().leftMargin(), 20.0 / 3);
    QVERIFY(edit->document()->lastBlock().textList());
}

void TestRichEditParagraphs::rewritingTheSameParagraphFormatChangesNothing()
{
    // The ruler writes the indents back at every activation of the main window.
    auto edit = makeEditor("one\r\ntwo", 0, 5);
    edit->Paragraph().setNumbering(plat::nsBullet);
    edit->Paragraph().setFirstIndent(4);
    edit->Paragraph().setAlignment(plat::taCenter);
    // The changes so far have set the flag; from here on it shows just what the repeated calls do.
    // 10 is the LeftIndent the bullet brought.
    edit->setModified(false);
    edit->Paragraph().setFirstIndent(4);
    edit->Paragraph().setLeftIndent(10);
    edit->Paragraph().setRightIndent(0);
    edit->Paragraph().setAlignment(plat::taCenter);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QVERIFY(!edit->Modified());
    // A real change must still set the flag, or the check above would pass with a flag that no
    // longer works.
    edit->Paragraph().setLeftIndent(12);
    QVERIFY(edit->Modified());
}

QTEST_MAIN(TestRichEditParagraphs)
#include "tst_richedit_paragraphs.moc"
