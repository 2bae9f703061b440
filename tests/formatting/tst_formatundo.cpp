#include "FormFixture.h"
#include "Indents.h"

#include "formatting/FormatBarState.h"
#include "formatting/RulerGeometry.h"
#include "platform/Application.h"
#include "platform/Menus.h"

#include <QAction>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// What the formatting bar shows, read back from its controls.
FormatBarState shownBy(const TForm1 &form)
{
    FormatBarState shown;
    shown.fontName = form.ComboBox1->currentText();
    shown.size = form.Edit1->currentText().toInt();
    shown.style.setFlag(plat::fsBold, form.ToolButton18->Down());
    shown.style.setFlag(plat::fsItalic, form.ToolButton19->Down());
    shown.style.setFlag(plat::fsUnderline, form.ToolButton20->Down());
    shown.style.setFlag(plat::fsStrikeOut, form.ToolButton21->Down());
    shown.bullets = form.ToolButton25->Down();
    if (form.ToolButton16->Down())
        shown.alignment = plat::taLeftJustify;
    else if (form.ToolButton22->Down())
        shown.alignment = plat::taCenter;
    else if (form.ToolButton23->Down())
        shown.alignment = plat::taRightJustify;
    return shown;
}

struct Selection
{
    int anchor, position; // Qt's positions
    bool operator==(const Selection &) const = default;
};

char *toString(const Selection &s)
{
    return QTest::toString(QStringLiteral("%1..%2").arg(s.anchor).arg(s.position));
}

} // namespace

// Found by QCOMPARE next to the type it prints.
char *toString(const FormatBarState &s)
{
    return QTest::toString(QStringLiteral("%1 %2 style %3%4 align %5")
                               .arg(s.fontName)
                               .arg(s.size)
                               .arg(int(s.style))
                               .arg(s.bullets ? " bullets" : "")
                               .arg(s.alignment ? int(*s.alignment) : -1));
}

class TestFormatUndo : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void commandIsOneUndoStep_data();
    void commandIsOneUndoStep();
    void typingAfterAnUndoneFormatIsUndoneAsTyping();

private:
    FormFixture f;
    void run(const QString &command);
    Selection selection() const;
    void select(Selection s);
    void pressUndo() { QTest::keyClick(f.memo(), Qt::Key_Z, Qt::ControlModifier); }
    void pressRedo() { QTest::keySequence(f.memo(), QKeySequence::keyBindings(QKeySequence::Redo).constFirst()); }
    // The bar shows the selection's format and the ruler its paragraph's indents.
    void verifyBarAndRuler();
};

Selection TestFormatUndo::selection() const
{
    const QTextCursor cursor = f.memo()->textCursor();
    return {cursor.anchor(), cursor.position()};
}

void TestFormatUndo::select(Selection s)
{
    QTextCursor cursor = f.memo()->textCursor();
    cursor.setPosition(s.anchor);
    cursor.setPosition(s.position, QTextCursor::KeepAnchor);
    f.memo()->setTextCursor(cursor);
}

void TestFormatUndo::verifyBarAndRuler()
{
    TForm1 &form = *f.form;
    QCOMPARE(shownBy(form), formatBarStateOf(*f.memo()));
    const Indents i = indentsOf(f.memo());
    const ruler::Places places{form.Label1->Left(), form.Label2->Left(), form.Label5->Left()};
    QCOMPARE(places, ruler::placesFor(i.first, i.left, i.right, 601));
}

// A marker name drags that marker; a number clicks that ToolButton; another name runs that
// menu item; the rest are the boxes and the dialogs, answered at once.
void TestFormatUndo::run(const QString &command)
{
    TForm1 &form = *f.form;
    if (command.startsWith(QLatin1String("Label"))) {
        plat::TArrowMarker *marker = form.findChild<plat::TArrowMarker *>(command);
        const int by = command == QLatin1String("Label5") ? -20 : 8;
        QTest::mousePress(marker, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(marker, QPoint(5 + by, 5));
        QTest::mouseRelease(marker, Qt::LeftButton, {}, QPoint(5 + by, 5));
    } else if (command.front().isDigit()) {
        QTest::mouseClick(form.findChild<plat::TToolButton *>(QStringLiteral("ToolButton") + command),
                          Qt::LeftButton);
    } else if (command == QLatin1String("font box")) {
        f.fillFontList();
        FormFixture::typeInto(form.ComboBox1, QString(), QStringLiteral("L"));
    } else if (command == QLatin1String("size box")) {
        FormFixture::typeInto(form.Edit1, QStringLiteral("1"), QStringLiteral("6"));
    } else if (command == QLatin1String("up-down")) {
        QTest::mouseClick(form.UpDown1->upArrow(), Qt::LeftButton);
    } else if (command == QLatin1String("colour")) {
        f.dialogs->answerColor(QColor(200, 30, 40));
        QTest::mouseClick(form.ToolButton14, Qt::LeftButton);
    } else if (command == QLatin1String("font dialog")) {
        QFont font(QStringLiteral("Liberation Mono"));
        font.setPointSize(20);
        font.setBold(true);
        font.setItalic(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        f.dialogs->answerFont(font, QColor(10, 120, 200));
        plat::RunMenuItem(form.Font1);
    } else {
        form.findChild<QAction *>(command)->trigger();
    }
}

void TestFormatUndo::commandIsOneUndoStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("backward"); // the caret at the selection's start

    QTest::newRow("first-line marker dropped") << "Label1" << false;
    QTest::newRow("left marker dropped, backward selection") << "Label2" << true;
    QTest::newRow("right marker dropped") << "Label5" << false;
    QTest::newRow("font box") << "font box" << false;
    QTest::newRow("size box") << "size box" << true;
    QTest::newRow("up-down") << "up-down" << false;
    QTest::newRow("Bold") << "18" << false;
    QTest::newRow("Italic") << "19" << true;
    QTest::newRow("Underline") << "20" << false;
    QTest::newRow("Strikeout") << "21" << false;
    QTest::newRow("font colour") << "colour" << false;
    QTest::newRow("font dialog") << "font dialog" << false;
    QTest::newRow("font dialog, backward selection") << "font dialog" << true;
    QTest::newRow("centre button") << "22" << false;
    QTest::newRow("Right item") << "Right1" << true;
    QTest::newRow("Markers button") << "25" << false;
    QTest::newRow("Marker item") << "Marker1" << true;
}

// One command, one undo step: Undo brings back exactly the document before it (so no state
// in between), with the selection the command was made on even after the caret moved away;
// Redo puts the change back alike. After each, the bar and the ruler show the selection.
void TestFormatUndo::commandIsOneUndoStep()
{
    QFETCH(QString, command);
    QFETCH(bool, backward);
    QTextDocument *doc = f.memo()->document();
    doc->clearUndoRedoStacks();
    f.memo()->setSelStart(f.memo()->GetTextLen());
    f.memo()->setFocus();
    QTest::keyClicks(f.memo(), QStringLiteral("!")); // a change before, which Undo must keep
    // From "pha" in the first paragraph into "Be" of the second.
    const Selection made = backward ? Selection{8, 2} : Selection{2, 8};
    select(made);
    const QString before = doc->toHtml();

    run(command);
    const QString after = doc->toHtml();
    QVERIFY(after != before);
    QCOMPARE(shownBy(*f.form), formatBarStateOf(*f.memo()));

    f.memo()->setSelStart(f.memo()->LineIndex(2)); // the user clicks elsewhere
    pressUndo();
    QCOMPARE(doc->toHtml(), before);
    QCOMPARE(selection(), made);
    verifyBarAndRuler();

    f.memo()->setSelStart(0);
    pressRedo();
    QCOMPARE(doc->toHtml(), after);
    QCOMPARE(selection(), made);
    verifyBarAndRuler();
    QVERIFY(f.dialogs->unexpected().isEmpty());
}

// The record of an undone format change goes with the history it belonged to: Undo of what
// is typed afterwards takes back the typing and leaves the caret there.
void TestFormatUndo::typingAfterAnUndoneFormatIsUndoneAsTyping()
{
    select({2, 8});
    QTest::mouseClick(f.form->ToolButton18, Qt::LeftButton);
    pressUndo();
    const QString before = f.memo()->document()->toHtml();
    f.memo()->setSelStart(f.memo()->GetTextLen());
    QTest::keyClicks(f.memo(), QStringLiteral("xy"));

    pressUndo();
    QCOMPARE(f.memo()->document()->toHtml(), before);
    QCOMPARE(f.memo()->SelStart(), f.memo()->GetTextLen());
    QCOMPARE(f.memo()->SelLength(), 0);
}

QTEST_MAIN(TestFormatUndo)
#include "tst_formatundo.moc"
