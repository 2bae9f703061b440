// The special-symbol picker: its table, its list's layout and face, OK and Cancel.
#include "InsertionFixture.h"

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
    InsertionFixture fixture;

    bool openPicker()
    {
        Form1->Symbols1->trigger();
        return Form5->isVisible() && QTest::qWaitForWindowActive(Form5);
    }

    // Sets the face of [start, start + length) and puts the caret back at 0.
    static void setFace(int start, int length, const QString &face)
    {
        InsertionFixture::select(start, length);
        InsertionFixture::memo()->SelAttributes().setName(face);
        InsertionFixture::memo()->setSelStart(0);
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
        QCOMPARE(InsertionFixture::tabOrder(Form5), (QStringList{"ListBox1", "Button1", "Button2"}));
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
        InsertionFixture::memo()->setSelStart(1);
        QVERIFY(openPicker());
        QCOMPARE(Form5->ListBox1->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(Form5->ListBox1->font().pixelSize(), 16);
        QCOMPARE(listEntries(), Expected);
        QCOMPARE(Form5->ListBox1->ItemIndex(), -1);

        Form5->ListBox1->setCurrentRow(3);
        QVERIFY(InsertionFixture::activate(Form1));
        InsertionFixture::memo()->setSelStart(5);
        // Coming back changes nothing; the command does.
        QVERIFY(InsertionFixture::activate(Form5));
        QCOMPARE(Form5->ListBox1->ItemIndex(), 3);
        QVERIFY(InsertionFixture::activate(Form1));
        QVERIFY(openPicker());
        QCOMPARE(Form5->ListBox1->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(listEntries(), Expected);
        QCOMPARE(Form5->ListBox1->ItemIndex(), -1);

        // An empty face keeps the last one.
        Form5->FillList(QString());
        QCOMPARE(Form5->ListBox1->font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(listEntries().size(), 52);
    }

    void ok_data()
    {
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<int>("entry"); // -1: none selected
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("bold");
        QTest::addColumn<bool>("modified");
        QTest::newRow("copyright after abc") << 0 << 3 << int(Expected.indexOf(QStringLiteral(u"©"))) << QStringLiteral(u"abc© def")
                                             << "BBBB...." << true;
        QTest::newRow("at the caret") << 7 << 0 << 0 << QStringLiteral(u"abc defЂ") << "BBB....." << true;
        QTest::newRow("no entry selected") << 0 << 3 << -1 << "abc def" << "BBB...." << false;
        QTest::newRow("unassigned code") << 0 << 3 << int(Expected.indexOf(QString())) << "abc def"
                                         << "BBB...." << false;
    }

    void ok()
    {
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(int, entry);
        QFETCH(QString, text);
        QFETCH(QString, bold);
        QFETCH(bool, modified);
        QVERIFY(fixture.start());
        InsertionFixture::select(selStart, selLength);
        QVERIFY(openPicker());
        if (entry >= 0)
            Form5->ListBox1->setCurrentRow(entry);
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);

        QVERIFY(Form5->isHidden());
        plat::TRichEdit *memo = InsertionFixture::memo();
        QCOMPARE(memo->toPlainText(), text);
        QCOMPARE(memo->Modified(), modified);
        if (modified) {
            QCOMPARE(memo->SelStart(), selStart + selLength + 1);
            QCOMPARE(memo->SelLength(), 0);
        }
        QCOMPARE(InsertionFixture::boldMask(), bold);
        memo->Undo(); // not undoable
        QCOMPARE(memo->toPlainText(), text);
    }

    // Cancel leaves the text, its mixed formatting, the selection and the flag alone.
    void cancelOnlyHides()
    {
        QVERIFY(fixture.start());
        InsertionFixture::select(1, 4);
        QVERIFY(openPicker());
        Form5->ListBox1->setCurrentRow(0);
        QTest::mouseClick(Form5->Button2, Qt::LeftButton);
        QVERIFY(Form5->isHidden());
        plat::TRichEdit *memo = InsertionFixture::memo();
        QCOMPARE(memo->toPlainText(), QStringLiteral("abc def"));
        QCOMPARE(memo->SelStart(), 1);
        QCOMPARE(memo->SelLength(), 4);
        QCOMPARE(InsertionFixture::boldMask(), QStringLiteral("BBB...."));
        QVERIFY(!memo->Modified());
    }
};

QTEST_MAIN(tst_Symbols)
#include "tst_symbols.moc"
