/*
 * Tests the character formatting commands of the main window: font box, size box with its arrows,
 * style buttons, colour and font dialogs. For each test the fixture opens a fresh form holding
 * Alpha, Beta and Gamma. A typical test selects Alpha (positions 0 to 5), sets a known format
 * through SelAttributes(), drives one control and reads the format back from the same selection.
 * Dialog answers are queued before the command runs, because the scripted dialogs reply while it
 * is running. Many tests also check where the focus ends, since that decides where the user's next
 * key goes.
 */
#include "FormFixture.h"

#include "platform/Application.h"
#include "rtf/Rtf.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QToolButton>

using plat::TFontStyles;

class TestCharFormatting : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    // A failing QVERIFY in init() makes Qt Test skip the test function, so no test runs on a
    // half-built form.
    void init() { QVERIFY(f.open()); }
    void cleanup() { f.close(); }

    void fontBox_data();
    void fontBox();
    void fontBoxListChoice();
    void typingANameKeepsTheSelection_data();
    void typingANameKeepsTheSelection();
    void sizeBoxTyping_data();
    void sizeBoxTyping();
    void sizeChangeShowsBold_data();
    void sizeChangeShowsBold();
    void upDown_data();
    void upDown();
    void hugeSizeKeepsTheWindowResponsive();
    void styleClickOnMixedSelection();
    void colour_data();
    void colour();
    void fontDialog_data();
    void fontDialog();
    void fontDialogOkWithoutChange_data();
    void fontDialogOkWithoutChange();
    void commandsKeepWhatFilesCarry_data();
    void commandsKeepWhatFilesCarry();

private:
    FormFixture f;
    void fillFontList() { f.fillFontList(); }
    static void typeInto(QComboBox *box, const QString &start, const QString &keys)
    {
        FormFixture::typeInto(box, start, keys);
    }
};

void TestCharFormatting::fontBox_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("applied");

    // Completion takes the first entry in list order that begins with the typed text: for "L" that
    // is Liberation Sans, which stands before Liberation Serif.
    QTest::newRow("first letter completes to the first entry") << "" << "L" << "Liberation Sans";
    QTest::newRow("completion past the first match") << "Liberation Se" << "r" << "Liberation Serif";
    // Matching is case-sensitive: no entry begins with a small "l", so the box and the selection
    // both go to Default.
    QTest::newRow("completion in the wrong case falls back") << "" << "l" << "Default";
    QTest::newRow("name differing only in case falls back") << "liberation seri" << "f" << "Default";
    QTest::newRow("name in no entry falls back") << "" << "Q" << "Default";
    QTest::newRow("deleting back to a listed name") << "DejaVu Sansx" << "\b" << "DejaVu Sans";
    QTest::newRow("Enter moves the focus and applies nothing") << "Liberation Serif" << "\r" << "";
}

// Whatever is typed, the selection gets a listed name; the focus stays in the box until Enter.
void TestCharFormatting::fontBox()
{
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, applied); // empty: nothing applied
    fillFontList();
    f.select(0, 5);
    // Kept for the Enter row, where the selection must still have the face it had before typing.
    const QString before = f.memo()->SelAttributes().Name();

    typeInto(f.form->ComboBox1, start, typed);

    QCOMPARE(f.form->ComboBox1->currentText(), applied.isEmpty() ? start : applied);
    QCOMPARE(f.memo()->SelAttributes().Name(), applied.isEmpty() ? before : applied);
    // Enter is the one key in these rows that hands the focus to the editor; it is also the one
    // that applies nothing, so one column decides both.
    QCOMPARE(f.memo()->hasFocus(), applied.isEmpty());
    QCOMPARE(f.form->ComboBox1->hasFocus(), !applied.isEmpty());
    QVERIFY(f.dialogs->errors().isEmpty());
}

void TestCharFormatting::typingANameKeepsTheSelection_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    // Each row changes one property of a selection set to DejaVu Sans 20, and the other must
    // survive: 24 typed in the size box leaves the face, a face typed in the font box leaves 20.
    QTest::newRow("size box") << "Edit1" << "24" << "DejaVu Sans" << 24;
    QTest::newRow("font box") << "ComboBox1" << "Liberation Serif" << "Liberation Serif" << 20;
}

// Each key goes where the focus is, as a user's would: the whole name or number lands in the
// box, the selected word keeps its text and takes the typed format; Enter returns to it.
void TestCharFormatting::typingANameKeepsTheSelection()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    QFETCH(int, size);
    fillFontList();
    f.select(0, 5);
    f.memo()->SelAttributes().setName(QStringLiteral("DejaVu Sans"));
    f.memo()->SelAttributes().setSize(20);
    auto *target = f.form->findChild<QComboBox *>(box);
    target->setFocus();
    // With the old text selected, the first key replaces it instead of being added to it.
    target->lineEdit()->selectAll();

    // The focus widget is asked again for every key. If applying a format moved the focus to the
    // editor, the next letter would replace the selected Alpha, which the text checks below would
    // catch.
    for (QChar c : typed)
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QVERIFY(target->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QVERIFY(f.memo()->hasFocus());
    QCOMPARE(f.memo()->SelText(), QStringLiteral("Alpha"));
    QCOMPARE(f.memo()->SelAttributes().Name(), name);
    QCOMPARE(f.memo()->SelAttributes().Size(), size);
    // toPlainText() separates paragraphs with \n, unlike the \r\n the fixture joins them with.
    QCOMPARE(f.memo()->toPlainText(), QStringLiteral("Alpha\nBeta\nGamma"));
}

void TestCharFormatting::fontBoxListChoice()
{
    fillFontList();
    f.select(0, 5);
    QComboBox *box = f.form->ComboBox1;
    box->setFocus();
    box->showPopup();
    QAbstractItemView *list = box->view();
    // The popup may take a moment to appear, so the test waits before sending it keys.
    QTRY_VERIFY(list->isVisible());
    // Row 3, counted from 0, is Liberation Serif, the last of the four entries from
    // fillFontList().
    list->setCurrentIndex(list->model()->index(3, 0));
    QTest::keyClick(list, Qt::Key_Return);

    QCOMPARE(box->currentText(), QStringLiteral("Liberation Serif"));
    QCOMPARE(f.memo()->SelAttributes().Name(), QStringLiteral("Liberation Serif"));
    // A choice from the list returns the focus to the editor at once, whereas typing a name keeps
    // it in the box until Enter.
    QVERIFY(f.memo()->hasFocus());
}

void TestCharFormatting::sizeBoxTyping_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<int>("size");     // of the selection afterwards; it starts at 12
    QTest::addColumn<QString>("error"); // the error box's text, empty for none
    QTest::addColumn<bool>("editorFocused");

    QTest::newRow("digit completes to the first entry") << "" << "1" << "10" << 10 << "" << false;
    QTest::newRow("digit typed to a listed size") << "1" << "4" << "14" << 14 << "" << false;
    QTest::newRow("digit typed to an unlisted size") << "10" << "0" << "100" << 100 << "" << false;
    // The box starts at 14 and the selection at 12, so a size still at 12 shows that a dropped key
    // does not even apply the number already in the box.
    QTest::newRow("letter dropped") << "14" << "a" << "14" << 12 << "" << false;
    QTest::newRow("minus dropped") << "14" << "-" << "14" << 12 << "" << false;
    QTest::newRow("space dropped") << "14" << " " << "14" << 12 << "" << false;
    QTest::newRow("Escape dropped") << "14" << "\x1b" << "14" << 12 << "" << false;
    // The comma is let in and the text is then converted as a whole: "14," is no integer, so an
    // error appears and the selection keeps 12.
    QTest::newRow("first comma enters and fails")
        << "14" << "," << "14," << 12 << "'14,' is not a valid integer value." << false;
    // One comma is already there, so the key is refused; the text does not change and no
    // conversion is tried, hence no error.
    QTest::newRow("second comma not inserted") << "1,4" << "," << "1,4" << 12 << "" << false;
    QTest::newRow("Enter moves the focus and applies nothing") << "14" << "\r" << "14" << 12 << ""
                                                               << true;
    // Deleting does not complete: the remaining "1" is applied as size 1, though typing "1" into
    // an empty box gives 10.
    QTest::newRow("Backspace applies what is left") << "14" << "\b" << "1" << 1 << "" << false;
    QTest::newRow("Backspace to empty fails")
        << "1" << "\b" << "" << 12 << "'' is not a valid integer value." << false;
}

void TestCharFormatting::sizeBoxTyping()
{
    QFETCH(QString, start);
    QFETCH(QString, typed);
    QFETCH(QString, boxText);
    QFETCH(int, size);
    QFETCH(QString, error);
    QFETCH(bool, editorFocused);
    f.select(0, 5);
    // No row expects 12 from its typed number, so 12 afterwards means that nothing was applied.
    f.memo()->SelAttributes().setSize(12);

    typeInto(f.form->Edit1, start, typed);

    QCOMPARE(f.form->Edit1->currentText(), boxText);
    QCOMPARE(f.memo()->SelAttributes().Size(), size);
    // At most one error per key: a conversion reported twice would make the list longer and fail.
    QCOMPARE(f.dialogs->errors(), error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(f.memo()->hasFocus(), editorFocused);
    QCOMPARE(f.form->Edit1->hasFocus(), !editorFocused);
}

void TestCharFormatting::sizeChangeShowsBold_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("bold and italic text") << int(plat::fsBold | plat::fsItalic);
    QTest::newRow("italic text") << int(plat::fsItalic);
}

// After the size change the style buttons show the selection, whatever they showed before.
void TestCharFormatting::sizeChangeShowsBold()
{
    QFETCH(int, style);
    f.select(0, 5);
    f.memo()->SelAttributes().setStyle(TFontStyles(style));
    // Each button is first set to the opposite of the selection's style. For italic text, bold
    // starts down and italic up, so the checks at the end pass only if the size change refreshed
    // both.
    f.form->ToolButton18->setDown(!(style & plat::fsBold));
    f.form->ToolButton19->setDown(!(style & plat::fsItalic));

    typeInto(f.form->Edit1, "2", "0");

    QCOMPARE(f.memo()->SelAttributes().Size(), 20);
    QCOMPARE(f.form->ToolButton18->Down(), bool(style & plat::fsBold));
    QCOMPARE(f.form->ToolButton19->Down(), bool(style & plat::fsItalic));
}

void TestCharFormatting::upDown_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<QString>("boxText");

    QTest::newRow("up arrow") << "12" << true << false << "13";
    QTest::newRow("down arrow") << "12" << false << false << "11";
    QTest::newRow("up key") << "12" << true << true << "13";
    QTest::newRow("down key") << "12" << false << true << "11";
    // The range is 0 to 10000 and its ends hold: down from 0 stays 0 and up from 10000 stays
    // 10000, without an error box.
    QTest::newRow("stops at zero") << "0" << false << false << "0";
    QTest::newRow("stops at 10000") << "10000" << true << true << "10000";
    // 999 goes to 1000 written without a thousands separator; a separator would keep the text from
    // converting to an integer.
    QTest::newRow("a thousand is applied") << "999" << true << false << "1000";
}

// The arrows write the box and apply its number; the focus goes to the editor.
void TestCharFormatting::upDown()
{
    QFETCH(QString, start);
    QFETCH(bool, up);
    QFETCH(bool, byKey);
    QFETCH(QString, boxText);
    f.select(0, 5);
    f.memo()->SelAttributes().setStyle(plat::fsBold);
    // Put out of step with the bold selection on purpose, so that finding it down later shows the
    // bar was refreshed.
    f.form->ToolButton18->setDown(false);
    f.form->Edit1->setFocus();
    f.form->Edit1->setEditText(start);

    // Both ways must give the same result: the Up and Down keys pressed in the box itself, and a
    // click on the arrow beside it.
    if (byKey)
        QTest::keyClick(f.form->Edit1, up ? Qt::Key_Up : Qt::Key_Down);
    else
        QTest::mouseClick(up ? f.form->UpDown1->upArrow() : f.form->UpDown1->downArrow(),
                          Qt::LeftButton);

    QCOMPARE(f.form->Edit1->currentText(), boxText);
    QVERIFY(f.dialogs->errors().isEmpty());
    QVERIFY(f.memo()->hasFocus());
    QVERIFY(f.form->ToolButton18->Down()); // the bar shows the bold selection again
    // The number reached the editor, which keeps what it can of it.
    const int applied = f.memo()->SelAttributes().Size();
    // The editor may not store the exact number, so the box's number is set directly and read
    // back. For the row that ends at 0, this compares with whatever the editor makes of 0 instead
    // of assuming a value.
    f.memo()->SelAttributes().setSize(boxText.toInt());
    QCOMPARE(applied, f.memo()->SelAttributes().Size());
    // The comparison above would also pass if setting a size had no effect at all; no row ends at
    // 12, so a size of 12 here is a failure.
    QCOMPARE_NE(applied, 12);
}

// The largest sizes reach the editor, which may draw them smaller; drawing must not hang.
void TestCharFormatting::hugeSizeKeepsTheWindowResponsive()
{
    f.memo()->SelectAll();
    typeInto(f.form->Edit1, "1000", "0");
    QCOMPARE(f.form->Edit1->currentText(), QStringLiteral("10000"));
    // Gives 999999999, still below the 32-bit limit of 2147483647, so the conversion succeeds and
    // no error may appear.
    typeInto(f.form->Edit1, "99999999", "9");
    QVERIFY(f.dialogs->errors().isEmpty());
    // Collapses the selection of the whole text to a caret at the end; otherwise the typed words
    // would replace the document.
    f.memo()->setSelStart(f.memo()->GetTextLen());
    QTest::keyClicks(f.memo(), QStringLiteral("more text"));
    // grab() paints the window within the call, so the huge text is really laid out and drawn
    // here.
    QVERIFY(!f.form->grab().isNull());
    QVERIFY(f.memo()->GetTextBuf().endsWith(QStringLiteral("more text")));
}

// The style set read for the selection is written back whole with bold added, so the other
// three flags become those the selection reports.
void TestCharFormatting::styleClickOnMixedSelection()
{
    // Fetched once, but it follows the selection: after each select() the same reference reads and
    // writes the new range.
    plat::TTextAttributes &attributes = f.memo()->SelAttributes();
    f.select(0, 1);
    attributes.setStyle(plat::fsItalic);
    f.select(1, 1);
    attributes.setStyle(plat::fsUnderline | plat::fsStrikeOut);
    f.select(0, 5);
    // Characters 0 and 1 differ and 2 to 4 are untouched, so what a mixed selection reports is the
    // editor's choice. The test takes that answer as the base instead of fixing one.
    const TFontStyles reported = attributes.Style();
    f.form->ToolButton18->setDown(false);

    QTest::mouseClick(f.form->ToolButton18, Qt::LeftButton);

    QVERIFY(f.form->ToolButton18->Down());
    // One character at a time, because a style read over all five could hide a difference between
    // them.
    for (int i = 0; i < 5; ++i) {
        f.select(i, 1);
        QCOMPARE(attributes.Style(), reported | plat::fsBold);
    }
    f.select(0, 5);
    QTest::mouseClick(f.form->ToolButton18, Qt::LeftButton);
    QVERIFY(!f.form->ToolButton18->Down());
    // The second click takes away bold alone; the other reported flags stay as the first click
    // wrote them.
    QCOMPARE(attributes.Style(), reported & ~TFontStyles(plat::fsBold));
}

void TestCharFormatting::colour_data()
{
    QTest::addColumn<bool>("fromMenu");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("button, OK") << false << true;
    QTest::newRow("menu, OK") << true << true;
    QTest::newRow("button, Cancel") << false << false;
    QTest::newRow("menu, Cancel") << true << false;
}

// OK colours the selection and is remembered for the next opening; Cancel changes nothing.
void TestCharFormatting::colour()
{
    QFETCH(bool, fromMenu);
    QFETCH(bool, confirm);
    f.select(0, 5);
    f.memo()->SelAttributes().setColor(Qt::blue);
    const QColor chosen(200, 30, 40);
    if (confirm)
        f.dialogs->answerColor(chosen);
    else
        f.dialogs->cancelColor();
    // Answers are used in order, one per opening. This one ends the second opening without a
    // change, so the final colour comes from the first.
    f.dialogs->cancelColor(); // the second opening

    for (int i = 0; i < 2; ++i) {
        if (fromMenu)
            plat::RunMenuItem(plat::MenuItemAt(f.form->MainMenu1, 2, 1));
        else
            QTest::mouseClick(f.form->ToolButton14, Qt::LeftButton);
    }

    const QColor expected = confirm ? chosen : QColor(Qt::blue);
    QCOMPARE(f.memo()->SelAttributes().Color(), expected);
    // The first opening shows black although the selection is blue, so the dialog starts from its
    // own last colour and not from the text. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    QCOMPARE(f.dialogs->colorOpenedWith,
             (QList<QColor>{Qt::black, confirm ? chosen : QColor(Qt::black)}));
    // Nothing left in the queue shows that the dialog really opened both times.
    QCOMPARE(f.dialogs->pending(), 0);
}

void TestCharFormatting::fontDialog_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

// The dialog opens on the selection's font; OK applies its face, size, styles and colour.
void TestCharFormatting::fontDialog()
{
    QFETCH(bool, confirm);
    plat::TTextAttributes &attributes = f.memo()->SelAttributes();
    f.select(0, 5);
    attributes.setName(QStringLiteral("Liberation Serif"));
    attributes.setSize(14);
    attributes.setStyle(plat::fsItalic | plat::fsUnderline);
    attributes.setColor(Qt::darkGreen);
    // Differs from the selection in face, size, every style flag and colour, so a property that OK
    // failed to apply would show.
    QFont answer(QStringLiteral("DejaVu Sans"));
    answer.setPointSize(20);
    answer.setBold(true);
    answer.setStrikeOut(true);
    if (confirm)
        f.dialogs->answerFont(answer, Qt::red);
    else
        f.dialogs->cancelFont();
    // Away from the editor, so the last check proves that the command moves the focus there, after
    // Cancel too.
    f.form->ComboBox1->setFocus();

    plat::RunMenuItem(plat::MenuItemAt(f.form->MainMenu1, 2, 0));

    QCOMPARE(f.dialogs->fontOpenedWith.size(), 1);
    const QFont opened = f.dialogs->fontOpenedWith.constFirst();
    QCOMPARE(opened.family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(opened.pointSize(), 14);
    QVERIFY(!opened.bold() && opened.italic() && opened.underline() && !opened.strikeOut());
    // After Cancel the dialog still holds dark green, which shows that the selection's colour was
    // loaded into it before it opened.
    QCOMPARE(f.form->FontDialog1.Color, confirm ? QColor(Qt::red) : QColor(Qt::darkGreen));

    QCOMPARE(attributes.Name(), confirm ? "DejaVu Sans" : "Liberation Serif");
    QCOMPARE(attributes.Size(), confirm ? 20 : 14);
    // The dialog's styles replace the old ones: italic and underline are gone after OK, not joined
    // by bold and strikeout.
    QCOMPARE(attributes.Style(), confirm ? TFontStyles(plat::fsBold | plat::fsStrikeOut)
                                         : TFontStyles(plat::fsItalic | plat::fsUnderline));
    QCOMPARE(attributes.Color(), confirm ? QColor(Qt::red) : QColor(Qt::darkGreen));
    QVERIFY(f.memo()->hasFocus());
}

void TestCharFormatting::fontDialogOkWithoutChange_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("style");
    QTest::addColumn<QColor>("color");
    QTest::newRow("plain") << "DejaVu Sans" << 12 << 0 << QColor(Qt::black);
    QTest::newRow("bold italic") << "Liberation Serif" << 14 << int(plat::fsBold | plat::fsItalic)
                                 << QColor(Qt::black);
    QTest::newRow("coloured, underlined, struck out")
        << "Liberation Sans" << 9 << int(plat::fsUnderline | plat::fsStrikeOut) << QColor(10, 120, 200);
    // The requested name has to come back as Arial, not as the face that is drawn in its place.
    QTest::newRow("face only a substitute provides") << "Arial" << 13 << 0 << QColor(Qt::black);
}

// Format > Font, then OK on the dialog as it opened: the text is as it was.
void TestCharFormatting::fontDialogOkWithoutChange()
{
    QFETCH(QString, face);
    QFETCH(int, size);
    QFETCH(int, style);
    QFETCH(QColor, color);
    plat::TTextAttributes &attributes = f.memo()->SelAttributes();
    f.select(0, 5);
    attributes.setName(face);
    attributes.setSize(size);
    attributes.setStyle(TFontStyles(style));
    attributes.setColor(color);
    // Answers OK with the very font the dialog was opened with, so a loss on the way into the
    // dialog or back shows up in the text.
    f.dialogs->confirmFontAsOpened();

    f.form->Font1Click();

    QCOMPARE(attributes.Name(), face);
    QCOMPARE(attributes.Size(), size);
    QCOMPARE(attributes.Style(), TFontStyles(style));
    QCOMPARE(attributes.Color(), color);
    QCOMPARE(f.dialogs->pending(), 0);
}

void TestCharFormatting::commandsKeepWhatFilesCarry_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("face") << "face";
    QTest::newRow("size") << "size";
    QTest::newRow("styles") << "styles";
    QTest::newRow("colour") << "colour";
    QTest::newRow("automatic colour") << "automatic";
    QTest::newRow("font dialog") << "dialog";
}

// A highlight, a superscript and hidden text read from a file are not the formatting
// commands' to change: losing them would lose them on save.
void TestCharFormatting::commandsKeepWhatFilesCarry()
{
    QFETCH(QString, command);
    QTextCursor carried(f.memo()->document());
    // A new cursor stands at 0, so keeping the anchor selects 0 to 5, the word Alpha.
    carried.setPosition(5, QTextCursor::KeepAnchor);
    QTextCharFormat read;
    read.setBackground(QColor(Qt::yellow));
    read.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    read.setProperty(rtf::HiddenTextProperty, true);
    read.setForeground(QColor(Qt::blue));
    // Written to the document directly, as the formatting commands have no way here to set a
    // highlight, superscript or hidden text.
    carried.mergeCharFormat(read);
    f.select(0, 5);

    plat::TTextAttributes &attributes = f.memo()->SelAttributes();
    if (command == "face") {
        attributes.setName(QStringLiteral("Liberation Serif"));
    } else if (command == "size") {
        attributes.setSize(20);
    } else if (command == "styles") {
        attributes.setStyle(plat::fsBold | plat::fsStrikeOut);
    } else if (command == "colour") {
        attributes.setColor(Qt::red);
    } else if (command == "automatic") {
        // The palette's text colour stands for automatic colour. It is a case of its own because
        // going back to it could clear more of the format than the foreground.
        attributes.setColor(QApplication::palette().color(QPalette::WindowText));
    } else {
        QFont answer(QStringLiteral("DejaVu Sans"));
        answer.setPointSize(20);
        f.dialogs->answerFont(answer, Qt::red);
        f.form->Font1Click();
    }

    QTextCursor at(f.memo()->document());
    // charFormat() describes the character before the cursor, so position 3 reads the "p", well
    // inside the formatted word.
    at.setPosition(3);
    const QTextCharFormat kept = at.charFormat();
    // The blue foreground is left unchecked, since three of the commands are meant to change it.
    QCOMPARE(kept.background().color(), QColor(Qt::yellow));
    QCOMPARE(kept.verticalAlignment(), QTextCharFormat::AlignSuperScript);
    QVERIFY(kept.boolProperty(rtf::HiddenTextProperty));
}

QTEST_MAIN(TestCharFormatting)
#include "tst_charformatting.moc"
