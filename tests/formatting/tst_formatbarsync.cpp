/*
 * Checks on a real form that the ruler markers and the toolbar follow the selection, and that
 * ApplyRulerAndSyncBar writes the ruler back without altering the paragraph. Tests format the memo
 * through its own interface, cause a selection change or an apply, then read the controls or the
 * paragraph. The fixture is opened and closed around every row, so no formatting carries over.
 */
#include "FormFixture.h"
#include "Indents.h"

#include "platform/Application.h"

#include <QFile>
#include <QTemporaryDir>

using plat::TFontStyles;

class TestFormatBarSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void markersFollowTheSelection_data();
    void markersFollowTheSelection();
    void applyKeepsIndents_data();
    void applyKeepsIndents();
    void toolbarShowsTheSelection_data();
    void toolbarShowsTheSelection();
    void justifiedParagraphLeavesAlignmentButtons();
    void openedDocumentKeepsItsIndents();

private:
    FormFixture f;
    void selectionChange(); // caret away and back, as a user's clicks would do
    QList<int> places() const;
};

// Leaves for the start of the third line and restores the same start and length, so the form gets
// selection changes while the test's selection ends up as it was. The document therefore needs at
// least three lines.
void TestFormatBarSync::selectionChange()
{
    const int at = f.memo()->SelStart();
    const int length = f.memo()->SelLength();
    f.memo()->setSelStart(f.memo()->LineIndex(2));
    f.select(at, length);
}

// Left edges in the order first-line marker, left marker, right marker, matching the expected
// lists.
QList<int> TestFormatBarSync::places() const
{
    return {f.form->Label1->Left(), f.form->Label2->Left(), f.form->Label5->Left()};
}

// Indents are in points and given as first, left, right, with left counted from first. The first
// marker stands at 2 plus the first indent in pixels, the left one at 2 plus first and left
// together: {18, 18, 0} gives 24 + 2 = 26 and 48 + 2 = 50. The right marker stands at the bar's
// width less 14 and less the right indent: 7 points are 9 pixels, so 601 - 14 - 9 = 578.
void TestFormatBarSync::markersFollowTheSelection_data()
{
    QTest::addColumn<Indents>("given");
    QTest::addColumn<int>("widthChange");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("first 9, right 7") << Indents{9, 0, 7} << 0 << QList<int>{14, 14, 578};
    QTest::newRow("all zero") << Indents{0, 0, 0} << 0 << QList<int>{2, 2, 587};
    QTest::newRow("hanging list item") << Indents{18, 18, 0} << 0 << QList<int>{26, 50, 587};
    QTest::newRow("first line in") << Indents{18, -18, 30} << 0 << QList<int>{26, 2, 547};
    QTest::newRow("wider window, right marker keeps its distance")
        << Indents{9, 0, 7} << 40 << QList<int>{14, 14, 618};
}

void TestFormatBarSync::markersFollowTheSelection()
{
    QFETCH(Indents, given);
    QFETCH(int, widthChange);
    QFETCH(QList<int>, expected);
    f.form->resize(f.form->width() + widthChange, f.form->height());
    // Resizing reaches the bar through layout, which may need the event loop. Without this wait
    // the markers could be placed by the old width.
    QTRY_COMPARE(f.form->CoolBar1->contentsRect().width(), 601 + widthChange);
    setIndents(f.memo(), given);
    selectionChange();
    QCOMPARE(places(), expected);
}

void TestFormatBarSync::applyKeepsIndents_data()
{
    QTest::addColumn<Indents>("given");
    QTest::newRow("all zero") << Indents{0, 0, 0};
    QTest::newRow("first 9, right 7") << Indents{9, 0, 7};
    // Small values show rounding losses soonest: 1 point is 1 pixel, and 1 pixel converted
    // straight back is 0 points.
    QTest::newRow("small first indents") << Indents{1, 1, 2};
    QTest::newRow("hanging list item") << Indents{18, 18, 0};
    QTest::newRow("first line in") << Indents{20, -20, 11};
    QTest::newRow("large") << Indents{301, 77, 123};
}

// What an activation does with untouched markers: the paragraph keeps its indents, also
// before the first-line marker was ever pressed, however often it happens.
void TestFormatBarSync::applyKeepsIndents()
{
    QFETCH(Indents, given);
    setIndents(f.memo(), given);
    selectionChange();
    // Repeated because a loss in one pass would be fed into the next, letting the indents creep.
    for (int activation = 0; activation < 3; ++activation) {
        f.form->ApplyRulerAndSyncBar();
        QCOMPARE(indentsOf(f.memo()), given);
    }
}

void TestFormatBarSync::toolbarShowsTheSelection_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("bullets");
    QTest::addColumn<bool>("byApply"); // ApplyRulerAndSyncBar rather than a selection change
    QTest::addColumn<QString>("down"); // B I U S and M(arkers) buttons down

    QTest::newRow("bold and italic") << int(plat::fsBold | plat::fsItalic) << false << false << "BI";
    QTest::newRow("underline, strike-out, bullets")
        << int(plat::fsUnderline | plat::fsStrikeOut) << true << false << "USM";
    QTest::newRow("plain") << 0 << false << false << "";
    QTest::newRow("all four, by an apply") << 15 << true << true << "BIUSM";
}

// The boxes and buttons show the selection; writing them is no edit: the unlisted face
// stays on the selection and the focus stays where it was.
void TestFormatBarSync::toolbarShowsTheSelection()
{
    QFETCH(int, style);
    QFETCH(bool, bullets);
    QFETCH(bool, byApply);
    QFETCH(QString, down);
    TForm1 &form = *f.form;
    // Liberation Serif is left out of the list on purpose, so the box has to show a face it does
    // not offer.
    form.ComboBox1->clear();
    form.ComboBox1->addItems({QStringLiteral("Default"), QStringLiteral("DejaVu Sans")});
    plat::TTextAttributes &attributes = f.memo()->SelAttributes();
    f.select(7, 4);
    attributes.setName(QStringLiteral("Liberation Serif"));
    attributes.setSize(17);
    attributes.setStyle(TFontStyles(style));
    f.memo()->Paragraph().setNumbering(bullets ? plat::nsBullet : plat::nsNone);
    const QList<QPair<plat::TToolButton *, char>> buttons = {
        {form.ToolButton18, 'B'}, {form.ToolButton19, 'I'}, {form.ToolButton20, 'U'},
        {form.ToolButton21, 'S'}, {form.ToolButton25, 'M'}};
    // Everything shows the opposite until the sync runs.
    for (const auto &[button, letter] : buttons)
        button->setDown(!down.contains(QLatin1Char(letter)));
    form.ComboBox1->setEditText(QStringLiteral("Default"));
    form.Edit1->setEditText(QStringLiteral("8"));
    // Focus sits in a box that the sync itself writes to, which lets the last check notice if the
    // update moves it.
    form.Edit1->setFocus();

    if (byApply)
        form.ApplyRulerAndSyncBar();
    else
        selectionChange();

    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("Liberation Serif"));
    QCOMPARE(form.Edit1->currentText(), QStringLiteral("17"));
    // Letters are collected in the order of the buttons list, so the down column has to keep the
    // order BIUSM.
    QString shown;
    for (const auto &[button, letter] : buttons)
        if (button->Down())
            shown += QLatin1Char(letter);
    QCOMPARE(shown, down);
    // Had writing the boxes counted as an edit, the selection's own face or size could have
    // changed; these two lines read them back from the memo.
    QCOMPARE(attributes.Name(), QStringLiteral("Liberation Serif"));
    QCOMPARE(attributes.Size(), 17);
    QVERIFY(form.Edit1->hasFocus());
}

// No button stands for justified text: the buttons stay as the last selection left them.
void TestFormatBarSync::justifiedParagraphLeavesAlignmentButtons()
{
    TForm1 &form = *f.form;
    f.memo()->setSelStart(f.memo()->LineIndex(1));
    f.memo()->Paragraph().setAlignment(plat::taJustify);
    f.memo()->setSelStart(f.memo()->LineIndex(2));
    f.memo()->Paragraph().setAlignment(plat::taCenter);
    // Going to the start and back makes the bar take up the centred paragraph through a selection
    // change, which gives a known state before the justified one is visited.
    f.memo()->setSelStart(0);
    f.memo()->setSelStart(f.memo()->LineIndex(2));
    QVERIFY(!form.ToolButton16->Down() && form.ToolButton22->Down() && !form.ToolButton23->Down());

    f.memo()->setSelStart(f.memo()->LineIndex(1));
    // Confirms that the caret really is in justified text; otherwise unchanged buttons would prove
    // nothing.
    QCOMPARE(int(f.memo()->Paragraph().Alignment()), int(plat::taJustify));
    QVERIFY(!form.ToolButton16->Down() && form.ToolButton22->Down() && !form.ToolButton23->Down());
}

// A file read into the editor shows its first paragraph's indents on the ruler, so the
// activation that follows writes them back unchanged.
void TestFormatBarSync::openedDocumentKeepsItsIndents()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("indents.rtf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // RTF indents are in twips, 20 to a point, and \fi counts from \li. The first line starts at
    // (720 - 360) / 20 = 18 points, the left indent lies 18 further in, and 140 / 20 = 7 on the
    // right. \pard resets these for the second paragraph.
    file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24"
               "\\pard\\fi-360\\li720\\ri140 First\\par\\pard Second\\par}");
    // Closing flushes the buffered text, so the editor reads the complete file.
    file.close();

    f.memo()->Lines().LoadFromFile(path);
    QCOMPARE(f.memo()->SelStart(), 0);
    // No selectionChange() comes before this: loading alone must move the markers, or the apply
    // below would write stale places into the paragraph.
    QCOMPARE(places(), (QList<int>{26, 50, 578}));
    f.form->ApplyRulerAndSyncBar();
    QCOMPARE(indentsOf(f.memo()), (Indents{18, 18, 7}));
}

QTEST_MAIN(TestFormatBarSync)
#include "tst_formatbarsync.moc"
