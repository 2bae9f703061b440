// The date/time picker: its entries as plain functions, and the window in the window set.
#include "tests/common/WindowSetFixture.h"

#include "insertion/DateTimeEntries.h"
#include "insertion/ListBox.h"
#include "insertion/Unit4.h"
#include "platform/Application.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using insertion::TListBox;

namespace {

QStringList listEntries()
{
    QStringList entries;
    for (int i = 0; i < Form4->ListBox1->count(); ++i)
        entries << Form4->ListBox1->item(i)->text();
    return entries;
}

const QDateTime FifthOfMarch(QDate(2004, 3, 5), QTime(14, 25, 7));

} // namespace

class tst_DateTime : public QObject
{
    Q_OBJECT

private:
    WindowSetFixture fixture;

    // Runs the menu command and waits for the picker's activation.
    bool openPicker()
    {
        Form1->DateTime1->trigger();
        return Form4->isVisible() && QTest::qWaitForWindowActive(Form4);
    }

private slots:
    void initTestCase() { plat::initApplication(); }
    void cleanup() { fixture.stop(); }

    void entries_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("5 March 2004") << QDate(2004, 3, 5) << "14:25:07"
            << QStringList{"05.03.2004", "05.03.04", "05.3.2004", "05/03/04", "2004-03-05",
                           "05 March 2004", "14:25:07"};
        QTest::newRow("two-digit month keeps entry 3 whole") << QDate(2005, 12, 21) << "09:00:00"
            << QStringList{"21.12.2005", "21.12.05", "21.12.2005", "21/12/05", "2005-12-21",
                           "21 December 2005", "09:00:00"};
        QTest::newRow("only the month loses its zero") << QDate(2006, 1, 1) << "00:00:00"
            << QStringList{"01.01.2006", "01.01.06", "01.1.2006", "01/01/06", "2006-01-01",
                           "01 January 2006", "00:00:00"};
        QTest::newRow("time as given") << QDate(2010, 10, 9) << "2:25:07 PM"
            << QStringList{"09.10.2010", "09.10.10", "09.10.2010", "09/10/10", "2010-10-09",
                           "09 October 2010", "2:25:07 PM"};
    }

    void entries()
    {
        QFETCH(QDate, date);
        QFETCH(QString, time);
        QFETCH(QStringList, expected);
        QCOMPARE(insertion::dateTimeEntries(insertion::dateString(date), time), expected);
    }

    // Cut at fixed places from the end: an unknown month names itself, and a short string
    // gives empty pieces rather than a failure.
    void piecesOfOtherStrings_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QStringList>("pieces"); // D, M, Y4, Y2, H, N
        QTest::newRow("month out of range") << "05.13.2004"
            << QStringList{"05", "13", "2004", "04", "05.13.", "13"};
        QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", ""};
    }

    void piecesOfOtherStrings()
    {
        QFETCH(QString, date);
        QFETCH(QStringList, pieces);
        const insertion::DatePieces p = insertion::datePieces(date);
        QCOMPARE((QStringList{p.day, p.month, p.year, p.shortYear, p.head, p.monthName}), pieces);
        QCOMPARE(insertion::dateTimeEntries(date, QStringLiteral("t")).size(), 7);
    }

    void timeWithoutZone_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        QTest::newRow("C") << "C" << "14:25:07";
        QTest::newRow("German") << "de_DE" << "14:25:07";
        QTest::newRow("US English") << "en_US" << "2:25:07\u202fPM";
        QTest::newRow("zone in square brackets") << "zh_HK" << "下午2:25:07";
    }

    void timeWithoutZone()
    {
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        QString time = insertion::timeString(QTime(14, 25, 7), QLocale(locale));
        time.replace(QLatin1Char(' '), QChar(0x202f)); // CLDR versions differ in the space
        QCOMPARE(time, expected);
    }

    void design()
    {
        QVERIFY(fixture.start());
        QCOMPARE(Form4->windowTitle(), QStringLiteral("Date/Time"));
        QCOMPARE(Form4->size(), QSize(177, 236));
        QCOMPARE(Form4->Label1->text(), QStringLiteral("Choose format of date or time."));
        QCOMPARE(Form4->Label1->y(), 8);
        QVERIFY(Form4->rect().contains(Form4->Label1->geometry())); // not clipped
        QCOMPARE(Form4->ListBox1->geometry(), QRect(8, 32, 161, 161));
        QCOMPARE(Form4->ListBox1->ItemHeight(), 13);
        QCOMPARE(Form4->Button1->text(), QStringLiteral("OK"));
        QCOMPARE(Form4->Button1->geometry(), QRect(8, 206, 75, 25));
        QCOMPARE(Form4->Button2->text(), QStringLiteral("Cancel"));
        QCOMPARE(Form4->Button2->geometry(), QRect(88, 206, 75, 25));
        QCOMPARE(WindowSetFixture::tabOrder(Form4), (QStringList{"ListBox1", "Button1", "Button2"}));
    }

    // Every activation reads the clock once and drops the selection, also when the user
    // comes back from the main window.
    void listRebuiltAtEachActivation()
    {
        QVERIFY(fixture.start());
        QDateTime now = FifthOfMarch;
        Form4->clock = [&now] { return now; };
        QVERIFY(openPicker());
        QCOMPARE(listEntries().size(), 7);
        QCOMPARE(listEntries().constFirst(), QStringLiteral("05.03.2004"));
        QCOMPARE(listEntries().constLast(), QStringLiteral("14:25:07"));
        QCOMPARE(Form4->ListBox1->ItemIndex(), -1);

        Form4->ListBox1->setCurrentRow(6);
        now = QDateTime(QDate(2005, 12, 21), QTime(9, 1, 2));
        QVERIFY(WindowSetFixture::activate(Form1));
        QCOMPARE(listEntries().constLast(), QStringLiteral("14:25:07")); // not until it is back
        QVERIFY(WindowSetFixture::activate(Form4));
        QCOMPARE(listEntries().constFirst(), QStringLiteral("21.12.2005"));
        QCOMPARE(listEntries().constLast(), QStringLiteral("09:01:02"));
        QCOMPARE(Form4->ListBox1->ItemIndex(), -1);

        // The command on a shown window brings it to the front and rebuilds the list.
        now = FifthOfMarch;
        QVERIFY(WindowSetFixture::activate(Form1));
        QVERIFY(openPicker());
        QCOMPARE(listEntries().constFirst(), QStringLiteral("05.03.2004"));
    }

    // The list has the focus; the first arrow key selects the first entry, Enter and
    // Escape do nothing beyond what the list makes of them.
    void keyboard()
    {
        QVERIFY(fixture.start());
        QVERIFY(openPicker());
        QTRY_COMPARE(QApplication::focusWidget(), Form4->ListBox1);
        QTest::keyClick(Form4->ListBox1, Qt::Key_Down);
        QCOMPARE(Form4->ListBox1->ItemIndex(), 0);
        QTest::keyClick(Form4->ListBox1, Qt::Key_Down);
        QCOMPARE(Form4->ListBox1->ItemIndex(), 1);
        QTest::keyClick(Form4->ListBox1, Qt::Key_Return);
        QTest::keyClick(Form4->ListBox1, Qt::Key_Escape);
        QVERIFY(Form4->isVisible());
        QCOMPARE(WindowSetFixture::memo()->toPlainText(), QStringLiteral("abc def"));
    }

    // OK inserts at the editor's selection of the moment, which may have moved since.
    void okUsesTheSelectionOfTheMoment()
    {
        QVERIFY(fixture.start());
        Form4->clock = [] { return FifthOfMarch; };
        QVERIFY(openPicker());
        Form4->ListBox1->setCurrentRow(4);
        WindowSetFixture::memo()->setSelStart(7);
        Form4->Button1->click();
        QCOMPARE(WindowSetFixture::memo()->toPlainText(), QStringLiteral("abc def2004-03-05"));
    }
};

QTEST_MAIN(tst_DateTime)
#include "tst_datetime.moc"
