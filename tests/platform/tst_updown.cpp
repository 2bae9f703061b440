/*
 * Drives a pair of up and down arrows tied to an editable combo box and checks that the box's
 * text, the stored position and the click signal agree. The table-driven test types a text, clicks
 * one arrow and compares all three. The other two send arrow keys to the box, or step from code
 * while watching the box's own signals. Each test builds its own window and ties the box before it
 * sets a position or steps.
 */
#include "platform/Application.h"
#include "platform/UpDown.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using plat::TUpDown;

class TestUpDown : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test, when QTEST_MAIN has already built the application object.
    void initTestCase() { plat::initApplication(); }
    void steps_data();
    void steps();
    void arrowKeysInTheBox();
    void writingIsNoEditOfTheBox();
};

void TestUpDown::steps_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("expected");

    QTest::newRow("up from the start") << "12" << true << "13";
    QTest::newRow("down from the start") << "12" << false << "11";
    // The tests set no range, so this row and the next pin the control's own limits, 10000 and 0.
    QTest::newRow("stops at the top, no wrap") << "10000" << true << "10000";
    QTest::newRow("stops at zero, no wrap") << "0" << false << "0";
    QTest::newRow("a thousand without grouping") << "999" << true << "1000";
    QTest::newRow("starts from a typed number") << "40" << true << "41";
    QTest::newRow("typed beyond the top is brought in") << "99999" << true << "10000";
    // The stored position is 12 and the text gives no number to start from, so one step up makes
    // 13.
    QTest::newRow("text that is no number keeps the position") << "1,5" << true << "13";
}

// Each click writes the new number into the box and then reports the click.
void TestUpDown::steps()
{
    QFETCH(QString, boxText);
    QFETCH(bool, up);
    QFETCH(QString, expected);

    QWidget window;
    auto *box = new QComboBox(&window);
    box->setEditable(true);
    auto *upDown = new TUpDown(&window);
    upDown->move(60, 0);
    upDown->setAssociate(box);
    upDown->setPosition(12);
    QCOMPARE(box->currentText(), QStringLiteral("12"));
    // Set after the position, so box and control disagree: with "40" against 12, only a step that
    // reads the box gives 41.
    box->setEditText(boxText);
    window.show();

    // Kept at the moment of the signal: a box written only after the report would leave the old
    // text here.
    QString textAtClick;
    connect(upDown, &TUpDown::OnClick, this, [&] { textAtClick = box->currentText(); });
    QSignalSpy clicks(upDown, &TUpDown::OnClick);
    QTest::mouseClick(up ? upDown->upArrow() : upDown->downArrow(), Qt::LeftButton);

    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks[0][0].value<TUpDown::Button>(), up ? TUpDown::Button::Up : TUpDown::Button::Down);
    QCOMPARE(textAtClick, expected);
    QCOMPARE(upDown->Position(), expected.toInt());
}

void TestUpDown::arrowKeysInTheBox()
{
    QWidget window;
    auto *box = new QComboBox(&window);
    box->setEditable(true);
    box->addItems({QStringLiteral("8"), QStringLiteral("12"), QStringLiteral("72")});
    auto *upDown = new TUpDown(&window);
    upDown->setAssociate(box);
    upDown->setPosition(12);
    window.show();
    QSignalSpy clicks(upDown, &TUpDown::OnClick);

    // From 12 the keys lead to 13, 14 and back to 13.
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Down);
    QCOMPARE(box->currentText(), QStringLiteral("13"));
    QCOMPARE(clicks.size(), 3);
    // The box's own list stepping would have shown "72" or "8".
    QCOMPARE(upDown->Position(), 13);
}

// Code writes the number: the box reports no user edit and no list choice.
void TestUpDown::writingIsNoEditOfTheBox()
{
    QWidget window;
    auto *box = new QComboBox(&window);
    box->setEditable(true);
    box->addItems({QStringLiteral("12"), QStringLiteral("13")});
    auto *upDown = new TUpDown(&window);
    upDown->setAssociate(box);
    window.show();
    QSignalSpy edits(box->lineEdit(), &QLineEdit::textEdited);
    QSignalSpy choices(box, &QComboBox::activated);
    box->setEditText(QStringLiteral("12"));
    upDown->clickButton(TUpDown::Button::Up);
    QCOMPARE(box->currentText(), QStringLiteral("13"));
    QCOMPARE(edits.size(), 0);
    QCOMPARE(choices.size(), 0);
}

QTEST_MAIN(TestUpDown)
#include "tst_updown.moc"
