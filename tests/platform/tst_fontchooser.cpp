// The font dialog: it opens on exactly the font it is given and gives it back unchanged on OK;
// Enter confirms and Esc cancels from every control; and the font family list it offers.
#include "platform/Application.h"
#include "platform/FontChooser.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class tst_FontChooser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { plat::initApplication(); }

    void okWithoutChangeGivesTheFontBack_data();
    void okWithoutChangeGivesTheFontBack();
    void enterConfirmsAndEscCancelsEverywhere_data();
    void enterConfirmsAndEscCancelsEverywhere();
    void typedFace_data();
    void typedFace();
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
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(describe(chooser.chosenFont()), describe(font));
    QCOMPARE(chooser.chosenColor(), color);
    QCOMPARE(chooser.findChild<QLineEdit *>(QStringLiteral("styleEdit"))->text(),
             plat::FontChooser::styleNames().at((font.bold() ? 2 : 0) + (font.italic() ? 1 : 0)));
}

void tst_FontChooser::enterConfirmsAndEscCancelsEverywhere_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    const QStringList controls = {"faceEdit", "faceList", "styleEdit", "styleList", "sizeEdit",
                                  "sizeList", "strikeOut", "underline", "color"};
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
    QVERIFY(QTest::qWaitFor([&] { return widget->hasFocus(); }));
    bool finished = false;
    connect(&chooser, &QDialog::finished, this, [&] { finished = true; });

    QTest::keyClick(widget, Qt::Key(key));

    QVERIFY(finished);
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), result);
    QCOMPARE(describe(chooser.chosenFont()), describe(font));
}

void tst_FontChooser::typedFace_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // empty: OK is not offered
    QTest::newRow("whole name in other case") << "liberation serif" << "Liberation Serif";
    QTest::newRow("beginning of a name only") << "Liberation Se" << "";
    QTest::newRow("no such face") << "Nonexistent Face" << "";
    QTest::newRow("the given face again") << "Arial" << "Arial";
}

// A typed face is taken in the list's spelling; a name no installed family has is refused,
// so neither Enter nor OK can apply it.
void tst_FontChooser::typedFace()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    plat::FontChooser chooser;
    chooser.setChoice(fontOf(QStringLiteral("Arial"), 12, false, false, false, false), Qt::black);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowActive(&chooser));
    auto *edit = chooser.findChild<QLineEdit *>(QStringLiteral("faceEdit"));
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);

    QPushButton *ok = chooser.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    if (chosen.isEmpty()) {
        QVERIFY(!ok->isEnabled());
        QVERIFY(chooser.isVisible());
        QCOMPARE(chooser.result(), int(QDialog::Rejected));
    } else {
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        QCOMPARE(chooser.chosenFont().family(), chosen);
    }
}

void tst_FontChooser::bareFamilyName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bare");
    QTest::newRow("foundry tag") << "C059 [UKWN]" << "C059";
    QTest::newRow("lower-case foundry") << "C059 [urw]" << "C059";
    QTest::newRow("no tag") << "DejaVu Sans" << "DejaVu Sans";
    QTest::newRow("bracket inside the name") << "Odd [x] Face" << "Odd [x] Face";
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
        QCOMPARE(names.count(names[i]), 1);
    }
}

QTEST_MAIN(tst_FontChooser)
#include "tst_fontchooser.moc"
