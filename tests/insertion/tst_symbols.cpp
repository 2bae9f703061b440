// The special-symbol picker: its table, its list's layout and face (OK and Cancel are in the
// secondary windows' button table, tests/main_window/tst_secondarybuttons.cpp).
#include "tests/common/WindowSetFixture.h"

#include "insertion/ListBox.h"
#include "insertion/SymbolTable.h"
#include "insertion/Unit5.h"
#include "platform/Application.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

namespace {

// In list order; the empty entry is code 98, which the page leaves unassigned.
const QStringList Expected = [] {
    QStringList list;
    for (const QChar c : QStringLiteral(u"ЂЃ‚ѓ„…†‡€‰Љ‹ЊЌЋЏђ‘’“”•—"))
        list << QString(c);
    list << QString();
    for (const QChar c : QStringLiteral(u"™љ›њќћџЎў¤Ґ¦§©Є«¬®Ї°±ґµ¶·є»ї"))
        list << QString(c);
    return list;
}();

QStringList listEntries()
{
    QStringList entries;
    for (int i = 0; i < Form5->ListBox1->count(); ++i)
        entries << Form5->ListBox1->item(i)->text();
    return entries;
}

} // namespace

class tst_Symbols : public QObject
{
    Q_OBJECT

private:
    WindowSetFixture fixture;

    bool openPicker()
    {
        Form1->Symbols1->trigger();
        return Form5->isVisible() && QTest::qWaitForWindowActive(Form5);
    }

    // Sets the face of [start, start + length) and puts the caret back at 0.
    static void setFace(int start, int length, const QString &face)
    {
        WindowSetFixture::select(start, length);
        WindowSetFixture::memo()->SelAttributes().setName(face);
        WindowSetFixture::memo()->setSelStart(0);
    }

private slots:
    void initTestCase() { plat::initApplication(); }
    void cleanup() { fixture.stop(); }

    void table()
    {
        QCOMPARE(insertion::symbolEntries(), Expected);
        const QList<unsigned char> codes = insertion::symbolCodes();
        QCOMPARE(codes.size(), 52);
        QCOMPARE(codes.constFirst(), 0x80);
        QCOMPARE(codes.constLast(), 0xBF);
        QVERIFY(std::is_sorted(codes.begin(), codes.end()));
        for (const int left : {0x96, 0xA0, 0xA3, 0xA8, 0xAD, 0xB2, 0xB3, 0xB8, 0xB9, 0xBC, 0xBD, 0xBE})
            QVERIFY2(!codes.contains(left), qPrintable(QString::number(left, 16)));
    }

    void design()
    {
        QVERIFY(fixture.start());
        QCOMPARE(Form5->windowTitle(), QStringLiteral("Special symbols"));
        QCOMPARE(Form5->Label1->text(), QStringLiteral("Select symbol you want to insert."));
        QCOMPARE(Form5->Label1->pos(), QPoint(62, 18));
        QCOMPARE(Form5->ListBox1->geometry(), QRect(12, 42, 323, 209));
        QCOMPARE(Form5->Button1->text(), QStringLiteral("OK"));
        QCOMPARE(Form5->Button1->geometry(), QRect(72, 262, 75, 25));
        QCOMPARE(Form5->Button2->text(), QStringLiteral("Cancel"));
        QCOMPARE(Form5->Button2->geometry(), QRect(206, 262, 75, 25));
        QCOMPARE(WindowSetFixture::tabOrder(Form5), (QStringList{"ListBox1", "Button1", "Button2"}));
        const QFont font = Form5->ListBox1->font();
        QCOMPARE(font.family(), QStringLiteral("Times New Roman"));
        QCOMPARE(font.pixelSize(), 16);
        // Resizing leaves the controls where they are.
        Form5->resize(500, 400);
        QCOMPARE(Form5->ListBox1->geometry(), QRect(12, 42, 323, 209));
    }

    // Five columns a fifth of the inner width each, filled top to bottom; the 52 entries
    // need more, so the list scrolls sideways.
    void columns()
    {
        QVERIFY(fixture.start());
        QVERIFY(openPicker());
        insertion::TListBox *list = Form5->ListBox1;
        QCOMPARE(list->gridSize(), QSize(qRound(list->contentsRect().width() / 5.0), 19));
        const QRect first = list->visualItemRect(list->item(0));
        const QRect second = list->visualItemRect(list->item(1));
        QCOMPARE(second.left(), first.left());
        QCOMPARE(second.top(), first.top() + 19);
        int perColumn = 1;
        while (list->visualItemRect(list->item(perColumn)).left() == first.left())
            ++perColumn;
        QCOMPARE(list->visualItemRect(list->item(perColumn)).left(), first.left() + list->gridSize().width());
        QVERIFY(52 > 5 * perColumn);
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
        QVERIFY(!list->verticalScrollBar()->isVisible());
    }

    // The command empties and refills the list in the face of the selection of its moment.
    void faceFollowsTheSelection()
    {
        QVERIFY(fixture.start());
        setFace(0, 3, QStringLiteral("Courier New"));
        setFace(4, 3, QStringLiteral("DejaVu Serif"));
        WindowSetFixture::memo()->setSelStart(1);
        QVERIFY(openPicker());
        QCOMPARE(Form5->ListBox1->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(Form5->ListBox1->font().pixelSize(), 16);
        QCOMPARE(listEntries(), Expected);
        QCOMPARE(Form5->ListBox1->ItemIndex(), -1);

        Form5->ListBox1->setCurrentRow(3);
        QVERIFY(WindowSetFixture::activate(Form1));
        WindowSetFixture::memo()->setSelStart(5);
        // Coming back changes nothing; the command does.
        QVERIFY(WindowSetFixture::activate(Form5));
        QCOMPARE(Form5->ListBox1->ItemIndex(), 3);
        QVERIFY(WindowSetFixture::activate(Form1));
        QVERIFY(openPicker());
        QCOMPARE(Form5->ListBox1->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(listEntries(), Expected);
        QCOMPARE(Form5->ListBox1->ItemIndex(), -1);

        // An empty face keeps the last one.
        Form5->FillList(QString());
        QCOMPARE(Form5->ListBox1->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(listEntries().size(), 52);
    }
};

QTEST_MAIN(tst_Symbols)
#include "tst_symbols.moc"
