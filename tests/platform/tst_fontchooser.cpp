// The font dialog: it opens on exactly the font it is given and gives it back unchanged on OK;
// what the keys make of it; Enter confirms and Esc cancels from every control; its Tab order
// and focus; and the font family list it offers.
#include "platform/Application.h"
#include "platform/FontChooser.h"
#include "platform/Fonts.h"
#include "tests/common/ScriptedDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

// Opens a fresh chooser for each row, gives it a font and colour, drives it with key presses and
// reads back the result, the chosen font and any message shown. Controls are found by object name,
// so the names in the rows must match those the chooser sets. Most tests wait for the window to be
// active first, since focus and key handling depend on it. The last two tests leave the dialog out
// and check the family name functions that the keys rows also draw on.
class tst_FontChooser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { plat::initApplication(); }

    void okWithoutChangeGivesTheFontBack_data();
    void okWithoutChangeGivesTheFontBack();
    void enterConfirmsAndEscCancelsEverywhere_data();
    void enterConfirmsAndEscCancelsEverywhere();
    void keys_data();
    void keys();
    void tabOrderFollowsTheLayout();
    void focusShowsInTheLists_data();
    void focusShowsInTheLists();
    void bareFamilyName_data();
    void bareFamilyName();
    void familyListHasBareNamesOnceSorted();
};

namespace {

QFont fontOf(const QString &family, int size, bool bold, bool italic, bool underline, bool strikeOut)
{
    QFont font;
    font.setFamily(family);
    font.setPointSize(size);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);
    return font;
}

// Reduces a font to the properties the tests compare, so that other attributes cannot cause a
// mismatch and a failure reads plainly, as in "DejaVu Sans 12pt italic". The size is in whole
// points; keys() compares pointSizeF() instead because it deals in half points.
QString describe(const QFont &font)
{
    return QStringLiteral("%1 %2pt%3%4%5%6")
        .arg(font.family())
        .arg(font.pointSize())
        .arg(font.bold() ? " bold" : "", font.italic() ? " italic" : "",
             font.underline() ? " underline" : "", font.strikeOut() ? " strike-out" : "");
}

} // namespace

void tst_FontChooser::okWithoutChangeGivesTheFontBack_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QColor>("color");
    QTest::newRow("plain text")
        << fontOf(QStringLiteral("DejaVu Sans"), 12, false, false, false, false) << QColor(Qt::black);
    QTest::newRow("bold italic underlined")
        << fontOf(QStringLiteral("Liberation Serif"), 14, true, true, true, false) << QColor(Qt::black);
    QTest::newRow("italic struck out, one of the sixteen colours")
        << fontOf(QStringLiteral("DejaVu Serif"), 20, false, true, false, true) << QColor(128, 0, 0);
    QTest::newRow("colour outside the sixteen")
        << fontOf(QStringLiteral("Liberation Sans"), 9, true, false, false, false) << QColor(10, 200, 30);
    // A face read from a file need not be installed ("Arial" resolves to a substitute).
    QTest::newRow("face not installed, size not listed")
        << fontOf(QStringLiteral("Arial"), 13, false, false, false, false) << QColor(Qt::black);
    // The given spelling has to come back as it was, whereas a name typed into the face field
    // takes the installed spelling.
    QTest::newRow("face in other letter case than installed")
        << fontOf(QStringLiteral("dejavu sans"), 72, false, false, false, false) << QColor(Qt::white);
}

// OK pressed on the dialog as it opened: the same face, size, styles and colour come back.
void tst_FontChooser::okWithoutChangeGivesTheFontBack()
{
    QFETCH(QFont, font);
    QFETCH(QColor, color);
    plat::FontChooser chooser;
    chooser.setChoice(font, color);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    // Sent to whichever control has the focus on opening, so this also covers the initial focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(describe(chooser.chosenFont()), describe(font));
    QCOMPARE(chooser.chosenColor(), color);
    // The index counts 2 for bold and 1 for italic: plain is 0, italic 1, bold 2 and bold italic 2
    // + 1 = 3. The chooser's style names must stay in that order.
    QCOMPARE(chooser.findChild<QLineEdit *>(QStringLiteral("styleEdit"))->text(),
             plat::FontChooser::styleNames().at((font.bold() ? 2 : 0) + (font.italic() ? 1 : 0)));
}

void tst_FontChooser::enterConfirmsAndEscCancelsEverywhere_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // Object names, looked up with findChild. Eight controls with two keys each give 16 rows.
    const QStringList controls = {"faceEdit", "faceList", "styleList", "sizeEdit", "sizeList",
                                  "strikeOut", "underline", "color"};
    for (const QString &control : controls) {
        QTest::addRow("Enter in %s", qPrintable(control)) << control << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::addRow("Esc in %s", qPrintable(control)) << control << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
}

// The whole dialog closes, with OK or Cancel; no part of it closes on its own.
void tst_FontChooser::enterConfirmsAndEscCancelsEverywhere()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, result);
    const QFont font = fontOf(QStringLiteral("DejaVu Sans"), 12, false, true, false, false);
    plat::FontChooser chooser;
    chooser.setChoice(font, Qt::black);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    auto *widget = chooser.findChild<QWidget *>(control);
    QVERIFY(widget);
    widget->setFocus();
    // Focus may arrive only through the event loop, and the key has to meet the control that is
    // being tested.
    QVERIFY(QTest::qWaitFor([&] { return widget->hasFocus(); }));
    bool finished = false;
    // A new dialog's result is already 0, the value of Rejected, so the Esc rows could pass on the
    // result alone with nothing having happened. The signal shows that the dialog really finished.
    connect(&chooser, &QDialog::finished, this, [&] { finished = true; });

    QTest::keyClick(widget, Qt::Key(key));

    QVERIFY(finished);
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), result);
    // Checked after Esc as well: neither key may alter the choice on its way through a control.
    QCOMPARE(describe(chooser.chosenFont()), describe(font));
}

void tst_FontChooser::keys_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QStringList>("steps");   // ScriptedDialogs::workFontChooser's
    // Empty when OK is expected to succeed. Otherwise keys() stops after checking the message, and
    // the face, points and styles of the row are mere fillers.
    QTest::addColumn<QString>("refusal");     // the message of a refused OK, the dialog open
    QTest::addColumn<QString>("face");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("styles");
    const QFont arial13 = fontOf(QStringLiteral("Arial"), 13, false, false, false, false);
    const QFont dejaVu12 = fontOf(QStringLiteral("DejaVu Sans"), 12, false, false, false, false);
    const QString noSize = QStringLiteral("The size must be a number from 1 to 1638.");
    const QStringList families = plat::fontFamilies();
    // If DejaVu Sans is missing, indexOf gives -1 and this is the first family; if it is the last
    // one, value() gives an empty string instead of reading past the end.
    const QString afterDejaVu = families.value(families.indexOf(QStringLiteral("DejaVu Sans")) + 1);

    // A face and a size the lists do not hold stay as given, however the focus passes them.
    QTest::newRow("Tab out of the face field") << arial13 << QStringList{"focus:faceEdit", "Tab", "Return"}
                                               << "" << "Arial" << 13.0 << "";
    // Ten Tabs pass the nine other stops and return to the face field, where Return confirms. Nine
    // would end on Cancel. A stop added to the dialog needs another Tab here.
    QTest::newRow("Tab through every control") << arial13
        << QStringList{"focus:faceEdit", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Tab", "Return"}
        << "" << "Arial" << 13.0 << "";
    QTest::newRow("typed size not listed, then Tab") << dejaVu12
        << QStringList{"focus:sizeEdit", "type:13", "Tab", "Return"} << "" << "DejaVu Sans" << 13.0 << "";
    // Sizes in half points.
    QTest::newRow("decimal size") << dejaVu12 << QStringList{"focus:sizeEdit", "type:10.5", "Return"}
                                  << "" << "DejaVu Sans" << 10.5 << "";
    QTest::newRow("decimal comma") << dejaVu12 << QStringList{"focus:sizeEdit", "type:12,5", "Return"}
                                   << "" << "DejaVu Sans" << 12.5 << "";
    // 10.3 is 0.2 away from 10.5 and 0.3 away from 10, so it goes up.
    QTest::newRow("to the nearest half point") << dejaVu12 << QStringList{"focus:sizeEdit", "type:10.3", "Return"}
                                               << "" << "DejaVu Sans" << 10.5 << "";
    QTest::newRow("smallest size") << dejaVu12 << QStringList{"focus:sizeEdit", "type:1", "Return"}
                                   << "" << "DejaVu Sans" << 1.0 << "";
    // With the rows around it this pins both ends of the range: 1 and 1638 are taken, 0 and 1639
    // refused.
    QTest::newRow("largest size") << dejaVu12 << QStringList{"focus:sizeEdit", "type:1638", "Return"}
                                  << "" << "DejaVu Sans" << 1638.0 << "";
    QTest::newRow("size too large") << dejaVu12 << QStringList{"focus:sizeEdit", "type:1639", "Return"}
                                    << noSize << "" << 0.0 << "";
    QTest::newRow("size 0") << dejaVu12 << QStringList{"focus:sizeEdit", "type:0", "Return"}
                            << noSize << "" << 0.0 << "";
    // The whole text must be a number; the leading 12 is not picked out of it.
    QTest::newRow("size not a number") << dejaVu12 << QStringList{"focus:sizeEdit", "type:12pt", "Return"}
                                       << noSize << "" << 0.0 << "";
    // The step types a single space, which counts as no size rather than leaving the old 12 in
    // force.
    QTest::newRow("no size") << dejaVu12 << QStringList{"focus:sizeEdit", "type: ", "Return"}
                             << noSize << "" << 0.0 << "";
    // A typed face is taken in the list's spelling; a name no family has is refused.
    QTest::newRow("typed face in other case") << arial13 << QStringList{"focus:faceEdit", "type:liberation serif", "Return"}
                                              << "" << "Liberation Serif" << 13.0 << "";
    // A prefix is not completed to the family it begins, even though Liberation Serif would fit.
    QTest::newRow("beginning of a face only") << arial13 << QStringList{"focus:faceEdit", "type:Liberation Se", "Return"}
        << "There is no font named \"Liberation Se\". Choose a font from the list." << "" << 0.0 << "";
    // The face the dialog was given is accepted when typed, even where the list lacks it, so the
    // refusal of unknown names has to make an exception for it.
    QTest::newRow("the given face typed again") << arial13 << QStringList{"focus:faceEdit", "type:Arial", "Return"}
                                                << "" << "Arial" << 13.0 << "";
    // The lists choose by keys.
    QTest::newRow("next face in the list") << dejaVu12 << QStringList{"focus:faceEdit", "Tab", "Down", "Return"}
                                           << "" << afterDejaVu << 12.0 << "";
    // Taking the focus puts the list's cursor on its first entry; Space chooses it.
    QTest::newRow("first size in the list") << arial13 << QStringList{"focus:sizeList", "Space", "Return"}
                                            << "" << "Arial" << 8.0 << "";
    // Three steps down from the plain style, entry 0, reach entry 3, bold italic.
    QTest::newRow("bold italic in the list") << dejaVu12 << QStringList{"focus:styleList", "Down", "Down", "Down", "Return"}
                                             << "" << "DejaVu Sans" << 12.0 << " bold italic";
}

void tst_FontChooser::keys()
{
    QFETCH(QFont, font);
    QFETCH(QStringList, steps);
    QFETCH(QString, refusal);
    ScriptedDialogs dialogs;
    plat::FontChooser chooser;
    chooser.setChoice(font, Qt::black);
    const bool accepted = ScriptedDialogs::workFontChooser(chooser, steps);
    // A refused OK leaves the dialog open with exactly one message. Returning here keeps the
    // filler columns from being compared.
    if (!refusal.isEmpty()) {
        QVERIFY(!accepted);
        QVERIFY(chooser.isVisible());
        QCOMPARE(dialogs.messages(), QStringList{refusal});
        return;
    }
    QVERIFY(accepted);
    // An accepted choice must not have raised any message on the way.
    QCOMPARE(dialogs.messages(), QStringList());
    QFETCH(QString, face);
    QFETCH(double, points);
    QFETCH(QString, styles);
    const QFont chosen = chooser.chosenFont();
    QCOMPARE(chosen.family(), face);
    QCOMPARE(chosen.pointSizeF(), points);
    // left() takes either the whole word or nothing: 5 and 7 are the lengths of " bold" and "
    // italic" with their leading spaces. Both set give " bold italic", neither gives an empty
    // string.
    QCOMPARE(QString(QStringLiteral(" bold").left(chosen.bold() ? 5 : 0) + QStringLiteral(" italic").left(chosen.italic() ? 7 : 0)),
             styles);
}

// Tab goes through the dialog as it is laid out: face, style, size, effects, colour, OK, Cancel.
void tst_FontChooser::tabOrderFollowsTheLayout()
{
    plat::FontChooser chooser;
    chooser.setChoice(fontOf(QStringLiteral("DejaVu Sans"), 12, false, false, false, false), Qt::black);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    chooser.findChild<QWidget *>(QStringLiteral("faceEdit"))->setFocus(Qt::TabFocusReason);
    QStringList order;
    // Ten stops and one more round, which shows that Tab after Cancel wraps to the face field.
    for (int i = 0; i < 11; ++i) {
        QWidget *focused = QApplication::focusWidget();
        const auto *button = qobject_cast<QAbstractButton *>(focused);
        // The OK and Cancel buttons have no object name, so they are recorded by their text
        // without the mnemonic mark: "&Cancel" becomes "Cancel".
        order << (focused->objectName().isEmpty() && button ? button->text().remove('&') : focused->objectName());
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QCOMPARE(order, (QStringList{"faceEdit", "faceList", "styleList", "sizeEdit", "sizeList", "strikeOut",
                                 "underline", "color", "OK", "Cancel", "faceEdit"}));
}

void tst_FontChooser::focusShowsInTheLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("faces, the given face not listed") << "faceList";
    QTest::newRow("styles") << "styleList";
    QTest::newRow("sizes, the given size not listed") << "sizeList";
}

// A list with the keyboard focus looks different from one without, also when it holds no
// chosen entry.
void tst_FontChooser::focusShowsInTheLists()
{
    QFETCH(QString, list);
    plat::FontChooser chooser;
    // Neither this face nor this size need be in its list, so those two lists are seen without a
    // chosen entry, while the style list has one.
    chooser.setChoice(fontOf(QStringLiteral("Arial"), 13, false, false, false, false), Qt::black);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    auto *view = chooser.findChild<QListWidget *>(list);
    // The focus is first moved elsewhere, because the list under test could have it already and
    // both pictures would then be alike.
    chooser.findChild<QWidget *>(QStringLiteral("color"))->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!view->hasFocus());
    const QImage without = view->grab().toImage();
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    // Any differing pixel is enough; how the focus is drawn is left open.
    QVERIFY(view->grab().toImage() != without);
}

void tst_FontChooser::bareFamilyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bare");
    QTest::newRow("foundry tag") << "C059 [UKWN]" << "C059";
    QTest::newRow("lower-case foundry") << "C059 [urw]" << "C059";
    QTest::newRow("no tag") << "DejaVu Sans" << "DejaVu Sans";
    // Only a bracketed tag at the very end is cut off; one in the middle belongs to the name.
    QTest::newRow("bracket inside the name") << "Odd [x] Face" << "Odd [x] Face";
    // Cutting this tag would leave an empty name, so it stays whole.
    QTest::newRow("only a tag") << "[urw]" << "[urw]";
}

void tst_FontChooser::bareFamilyName()
{
    QFETCH(QString, name);
    QFETCH(QString, bare);
    QCOMPARE(plat::bareFamilyName(name), bare);
}

void tst_FontChooser::familyListHasBareNamesOnceSorted()
{
    const QStringList names = plat::fontFamilies();
    QVERIFY(names.contains(QStringLiteral("DejaVu Sans")));
    for (qsizetype i = 0; i < names.size(); ++i) {
        QVERIFY2(!names[i].endsWith(QLatin1Char(']')), qPrintable(names[i]));
        if (i > 0)
            QVERIFY2(QString::compare(names[i - 1], names[i], Qt::CaseInsensitive) <= 0,
                     qPrintable(names[i - 1] + " before " + names[i]));
        // This count does regard case: two spellings of one name pass as different entries, an
        // exact repeat fails.
        QCOMPARE(names.count(names[i]), 1);
    }
}

QTEST_MAIN(tst_FontChooser)
#include "tst_fontchooser.moc"
