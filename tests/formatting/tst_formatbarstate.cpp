/*
 * Checks that formatBarStateOf reads font, size, style, bullets and alignment from the selection
 * of a bare editor, without a form. Each row formats the second of two paragraphs, compares the
 * state field by field, then moves to the first paragraph to see that nothing spilled over. The
 * selection has to be set before the formatting, because both the attributes and the paragraph
 * settings apply to it.
 */
#include "formatting/FormatBarState.h"
#include "platform/Application.h"

#include <QTest>

using plat::TFontStyles;

class TestFormatBarState : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void stateOfTheSelection_data();
    void stateOfTheSelection();
};

void TestFormatBarState::stateOfTheSelection_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("bullets");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("shownAlignment"); // -1: no button stands for it
    QTest::newRow("bold and italic, left") << int(plat::fsBold | plat::fsItalic) << false
                                           << int(plat::taLeftJustify) << int(plat::taLeftJustify);
    QTest::newRow("underline and strike-out, bullets, centred")
        << int(plat::fsUnderline | plat::fsStrikeOut) << true << int(plat::taCenter) << int(plat::taCenter);
    QTest::newRow("plain, right") << 0 << false << int(plat::taRightJustify) << int(plat::taRightJustify);
    // Style 15 sets all four style flags together. Only the alignment is missing for justified
    // text; style and bullets must still be reported.
    QTest::newRow("justified shows no alignment") << 15 << true << int(plat::taJustify) << -1;
}

void TestFormatBarState::stateOfTheSelection()
{
    QFETCH(int, style);
    QFETCH(bool, bullets);
    QFETCH(int, alignment);
    QFETCH(int, shownAlignment);
    plat::TRichEdit editor;
    editor.setSelText(QStringLiteral("Alpha\r\nBeta"));
    // LineIndex(1) is where the second line starts, so a length of 4 selects exactly "Beta".
    editor.setSelStart(editor.LineIndex(1));
    editor.setSelLength(4);
    editor.SelAttributes().setName(QStringLiteral("Liberation Serif"));
    editor.SelAttributes().setSize(17);
    editor.SelAttributes().setStyle(TFontStyles(style));
    editor.Paragraph().setNumbering(bullets ? plat::nsBullet : plat::nsNone);
    editor.Paragraph().setAlignment(plat::TAlignment(alignment));

    FormatBarState expected;
    expected.fontName = QStringLiteral("Liberation Serif");
    expected.size = 17;
    expected.style = TFontStyles(style);
    expected.bullets = bullets;
    // For -1 the optional stays empty, and the comparison below then demands that the state has no
    // alignment either, rather than some default.
    if (shownAlignment >= 0)
        expected.alignment = plat::TAlignment(shownAlignment);
    const FormatBarState state = formatBarStateOf(editor);
    QCOMPARE(state.fontName, expected.fontName);
    QCOMPARE(state.size, expected.size);
    QCOMPARE(int(state.style), int(expected.style));
    QCOMPARE(state.bullets, expected.bullets);
    QCOMPARE(state.alignment, expected.alignment);

    // The first paragraph keeps its own plain state.
    editor.setSelStart(0);
    const FormatBarState first = formatBarStateOf(editor);
    QCOMPARE(int(first.style), 0);
    QVERIFY(!first.bullets);
    // The expected value is wrapped in an optional to match the field's type; an empty alignment
    // would fail here, since left does have a button.
    QCOMPARE(first.alignment, std::optional(plat::taLeftJustify));
}

QTEST_MAIN(TestFormatBarState)
#include "tst_formatbarstate.moc"
