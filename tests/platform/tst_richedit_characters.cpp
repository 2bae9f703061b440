// Character attributes of the selection: name, size, style and colour.

#include "tst_richedit_fixture.h"

using namespace richedit_test;

// Checks the selection's character attributes by writing them through SelAttributes and reading
// them back, either there or in Qt's own character format beneath. Each test builds its own editor
// with "abc def", so no state passes between rows or methods. Several tests then move the
// selection, to show that a write reached the chosen characters and left the others alone. Name,
// size and style take their cases from _data tables, while color() runs one fixed sequence.
class TestRichEditCharacters : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void name_data();
    void name();
    void size_data();
    void size();
    void style_data();
    void style();
    void color();
};

void TestRichEditCharacters::name_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("read");
    QTest::newRow("plain") << "Times New Roman" << "Times New Roman";
    QTest::newRow("31 characters") << QString(31, 'N') << QString(31, 'N');
    QTest::newRow("40 characters are cut to 31") << QString(40, 'N') << QString(31, 'N');
}

void TestRichEditCharacters::name()
{
    QFETCH(QString, name);
    QFETCH(QString, read);
    auto edit = makeEditor("abc def", 0, 3);
    QCOMPARE(edit->SelAttributes().Name(), QString("Arial"));
    edit->SelAttributes().setName(name);
    QCOMPARE(edit->SelAttributes().Name(), read);
    // Offset 5 lies inside "def", outside the three characters just renamed, so a write that
    // spread beyond the selection would show here.
    edit->setSelStart(5);
    QCOMPARE(edit->SelAttributes().Name(), QString("Arial"));
}

void TestRichEditCharacters::size_data()
{
    QTest::addColumn<qreal>("qtSize");
    QTest::addColumn<int>("points");
    QTest::newRow("whole") << qreal(14) << 14;
    // Fractions are cut off, not rounded: 14.95 reads as 14 although 15 is nearer.
    QTest::newRow("nineteen twentieths are dropped") << qreal(14.95) << 14;
    QTest::newRow("half point") << qreal(10.5) << 10;
}

void TestRichEditCharacters::size()
{
    QFETCH(qreal, qtSize);
    QFETCH(int, points);
    auto edit = makeEditor("abc def", 0, 3);
    QCOMPARE(edit->SelAttributes().Size(), 12);
    QTextCharFormat format;
    format.setFontPointSize(qtSize);
    // The fractional size goes in through Qt's own format, because setSize() is only given whole
    // points here.
    edit->mergeCurrentCharFormat(format);
    QCOMPARE(edit->SelAttributes().Size(), points);
    // The new size differs from the one just read, so a write without effect cannot pass: the row
    // with 14.95 reads 14 and then writes 16.
    edit->SelAttributes().setSize(points + 2);
    QCOMPARE(edit->textCursor().charFormat().fontPointSize(), qreal(points + 2));
    QCOMPARE(edit->SelAttributes().Size(), points + 2);
}

void TestRichEditCharacters::style_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("none") << 0;
    QTest::newRow("bold") << 1;
    // The styles add up as bits: bold is 1 and strike-out 8, so 6 is the two flags between them.
    QTest::newRow("italic and underline") << 6;
    QTest::newRow("strike-out") << 8;
    QTest::newRow("all four") << 15;
}

void TestRichEditCharacters::style()
{
    QFETCH(int, style);
    auto edit = makeEditor("abc def", 0, 7);
    // All four flags are set on the whole text first, so that the row "none" has something to
    // clear and "def" keeps 15 for the last read.
    edit->SelAttributes().setStyle(plat::TFontStyles(15));
    // Writing replaces all four flags; a mixed selection reads at its start.
    edit->setSelStart(0);
    edit->setSelLength(3);
    edit->SelAttributes().setStyle(plat::TFontStyles(style));
    QCOMPARE(int(edit->SelAttributes().Style()), style);
    edit->setSelStart(0);
    edit->setSelLength(7);
    QCOMPARE(int(edit->SelAttributes().Style()), style);
    edit->setSelStart(4);
    edit->setSelLength(3);
    QCOMPARE(int(edit->SelAttributes().Style()), 15);
    // With nothing selected: what typed text gets.
    edit->setSelStart(7);
    edit->SelAttributes().setStyle(plat::fsItalic);
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsItalic));
    QTest::keyClicks(edit.get(), "x");
    edit->setSelStart(7);
    edit->setSelLength(1);
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsItalic));
}

void TestRichEditCharacters::color()
{
    auto edit = makeEditor("abc def", 0, 7);
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    QCOMPARE(edit->SelAttributes().Color(), windowText);
    edit->SelAttributes().setColor(Qt::red);
    QCOMPARE(edit->SelAttributes().Color(), QColor(Qt::red));
    edit->setSelStart(4);
    edit->setSelLength(3);
    edit->SelAttributes().setColor(windowText);
    QCOMPARE(edit->SelAttributes().Color(), windowText);
    // The window-text colour is the automatic colour: no colour of its own.
    QTextCursor at(edit->document());
    // A cursor's charFormat() describes the character before it: position 6 reads the "e" of
    // "def", position 2 the "b" of "abc".
    at.setPosition(6);
    QVERIFY(!at.charFormat().hasProperty(QTextFormat::ForegroundBrush));
    at.setPosition(2);
    QCOMPARE(at.charFormat().foreground().color(), QColor(Qt::red));
    // Typed text after the automatic colour is chosen with nothing selected.
    edit->setSelStart(2);
    edit->SelAttributes().setColor(windowText);
    QCOMPARE(edit->SelAttributes().Color(), windowText);
    QVERIFY(!edit->currentCharFormat().hasProperty(QTextFormat::ForegroundBrush));
}

QTEST_MAIN(TestRichEditCharacters)
#include "tst_richedit_characters.moc"
