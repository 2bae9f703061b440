/*
 * Drives the form's paragraph commands through its toolbar buttons and menu items, then compares
 * what the user sees (buttons down, the image on a menu item) with what the editor's paragraph
 * holds. The two can differ: a click flips a button by itself, and the alignment buttons match the
 * paragraph again only after the next selection change. The order of checks therefore matters, as
 * moving the caret to look at another paragraph also resets those buttons. The commands go through
 * one helper that looks the control up by name.
 */
#include "FormFixture.h"

#include "platform/Application.h"
#include "platform/Menus.h"

#include <QTextCursor>
#include <QTextDocument>

using plat::TAlignment;

namespace {
// Which alignment buttons are down, as "L", "C", "R" in that order ("" for none).
QString alignmentButtons(const TForm1 &form)
{
    // Letters add up, so two buttons down at once would give "LC" and fail a comparison instead of
    // passing as either one.
    QString down;
    if (form.ToolButton16->Down())
        down += QLatin1Char('L');
    if (form.ToolButton22->Down())
        down += QLatin1Char('C');
    if (form.ToolButton23->Down())
        down += QLatin1Char('R');
    return down;
}
} // namespace

class TestParaFormatting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    // Runs before each data row as well as each test, so no row inherits buttons, alignment or
    // text from the row before it.
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void alignment_data();
    void alignment();
    void bulletsButtonAndMenu();
    void wordWrapKeepsTheDocument();

private:
    FormFixture f;
    void command(const QString &name);
};

// "16", "22", "23", "25": a user's click on that toolbar button; "Left1"... : that menu item.
void TestParaFormatting::command(const QString &name)
{
    // The first character picks the route, so the name must not be empty. A failed QVERIFY below
    // records the failure but returns only from this helper; the calling test carries on.
    if (name.front().isDigit()) {
        auto *button = f.form->findChild<plat::TToolButton *>(QStringLiteral("ToolButton") + name);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        auto *item = f.form->findChild<QAction *>(name);
        QVERIFY(item);
        item->trigger();
    }
}

void TestParaFormatting::alignment_data()
{
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<int>("alignment");

    QTest::newRow("centre button") << QStringList{"22"} << "C" << int(plat::taCenter);
    QTest::newRow("right button") << QStringList{"23"} << "R" << int(plat::taRightJustify);
    QTest::newRow("centre then left") << QStringList{"22", "16"} << "L" << int(plat::taLeftJustify);
    // The new document is left aligned with its left button down, so one click lifts that button
    // while the alignment stays left.
    QTest::newRow("the button already down flips up, the rest stay up")
        << QStringList{"16"} << "" << int(plat::taLeftJustify);
    // The first click sets right alignment and presses the button; the second only lifts it. The
    // paragraph stays right aligned with no button down.
    QTest::newRow("clicked twice") << QStringList{"23", "23"} << "" << int(plat::taRightJustify);
    QTest::newRow("Center item") << QStringList{"Center1"} << "C" << int(plat::taCenter);
    QTest::newRow("Right item") << QStringList{"Right1"} << "R" << int(plat::taRightJustify);
    QTest::newRow("Left item after the right button")
        << QStringList{"23", "Left1"} << "L" << int(plat::taLeftJustify);
    // Unlike a second click on the button, a repeated menu command does not toggle anything.
    QTest::newRow("an item keeps its button down")
        << QStringList{"Center1", "Center1"} << "C" << int(plat::taCenter);
}

// Each command sets the alignment of every paragraph the selection touches.
void TestParaFormatting::alignment()
{
    QFETCH(QStringList, commands);
    QFETCH(QString, buttons);
    QFETCH(int, alignment);
    f.select(2, 8); // "pha", the break, "Beta"... into the second paragraph

    for (const QString &c : commands)
        command(c);

    // Must come before the caret moves below, since those set the buttons from the paragraph and
    // would hide the state the commands left.
    QCOMPARE(alignmentButtons(*f.form), buttons);
    QCOMPARE(int(f.memo()->Paragraph().Alignment()), alignment);
    f.memo()->setSelStart(f.memo()->LineIndex(2));
    QCOMPARE(int(f.memo()->Paragraph().Alignment()), int(plat::taLeftJustify)); // untouched
    f.memo()->setSelStart(f.memo()->LineIndex(1));
    QCOMPARE(int(f.memo()->Paragraph().Alignment()), alignment);
    // The next selection change shows the paragraph's own alignment again.
    QCOMPARE(alignmentButtons(*f.form), alignment == plat::taCenter        ? "C"
                                        : alignment == plat::taRightJustify ? "R"
                                                                            : "L");
}

// The Markers button and the "Marker" item each keep their own state.
void TestParaFormatting::bulletsButtonAndMenu()
{
    // Fetched by position, while command() finds its item by name; the image checks hold only if
    // both reach the same item.
    QAction *item = plat::MenuItemAt(f.form->MainMenu1, 2, 3);
    plat::TParaAttributes &paragraph = f.memo()->Paragraph();
    // Any indent other than 10 and 0 will do: it shows that switching bullets on overwrites the
    // indent with 10, and that switching them off gives 0, not the earlier 4.
    paragraph.setLeftIndent(4);

    command("25");
    QVERIFY(f.form->ToolButton25->Down());
    QCOMPARE(int(paragraph.Numbering()), int(plat::nsBullet));
    QCOMPARE(paragraph.LeftIndent(), 10);
    QCOMPARE(plat::ImageIndex(item), -1);

    // The item still shows no check, so it switches bullets on although the button already did;
    // numbering and button stay as they were.
    command("Marker1");
    QCOMPARE(plat::ImageIndex(item), plat::CheckImage);
    QVERIFY(f.form->ToolButton25->Down());
    QCOMPARE(int(paragraph.Numbering()), int(plat::nsBullet));

    command("Marker1");
    QCOMPARE(plat::ImageIndex(item), -1);
    QVERIFY(!f.form->ToolButton25->Down());
    QCOMPARE(int(paragraph.Numbering()), int(plat::nsNone));
    QCOMPARE(paragraph.LeftIndent(), 0);

    // Off by the button while the item shows on: the item still decides by its own image.
    command("Marker1");
    // The button removes the bullets but leaves the item's check image. The next "Marker1" sees
    // that image, takes it as a request to switch off, and so only clears the image.
    command("25");
    QCOMPARE(int(paragraph.Numbering()), int(plat::nsNone));
    command("Marker1");
    QCOMPARE(plat::ImageIndex(item), -1);
    QCOMPARE(int(paragraph.Numbering()), int(plat::nsNone));
}

void TestParaFormatting::wordWrapKeepsTheDocument()
{
    QAction *item = plat::MenuItemAt(f.form->MainMenu1, 2, 2);
    f.select(0, 5);
    f.memo()->SelAttributes().setStyle(plat::fsBold);
    f.memo()->Paragraph().setAlignment(plat::taCenter);
    // Cleared after the formatting above, so that a modified flag seen in the loop can only come
    // from toggling the wrap.
    f.memo()->setModified(false);
    const QString html = f.memo()->document()->toHtml();
    QVERIFY(f.memo()->WordWrap());

    // Wrap starts on, so the first toggle must give false and the second true. The HTML taken
    // beforehand includes the bold and centred text, so lost formatting shows up as well as lost
    // words.
    for (bool wrap : {false, true}) {
        command("Wordwrap1");
        QCOMPARE(f.memo()->WordWrap(), wrap);
        QCOMPARE(plat::ImageIndex(item), wrap ? plat::CheckImage : -1);
        QCOMPARE(f.memo()->document()->toHtml(), html);
        QVERIFY(!f.memo()->Modified());
        QCOMPARE(f.memo()->TextLimit(), 9999999);
    }
}

QTEST_MAIN(TestParaFormatting)
#include "tst_paraformatting.moc"
