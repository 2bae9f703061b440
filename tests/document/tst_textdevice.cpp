/*
 * Checks where doc::TextDevice places text, which it is given line by line, and when it changes
 * pages. A fake page target supplies simple fixed metrics and records what is drawn and how many
 * pages are begun, so expected positions can be worked out by hand. One table-driven test covers
 * wrapping, tabs, control characters and page ends; another feeds one very long line to check that
 * nothing is lost and that measuring stays cheap.
 */
#include "document/TextDevice.h"

#include <QtTest>

namespace {

// Every character is 10 pixels wide, a full stop 1; text is 12 high, an empty line 9, and
// the average character 6 wide (a tab stop every 48 pixels).
class Recorder : public doc::PageTarget
{
public:
    // Counts each call as well as measuring, which is why the counter is mutable. The sum runs
    // over UTF-16 units, so a surrogate pair is 20 wide.
    int textWidth(const QString &text) const override
    {
        ++measured;
        int width = 0;
        for (QChar c : text)
            width += c == u'.' ? 1 : 10;
        return width;
    }
    int textHeight() const override { return 12; }
    int charHeight() const override { return 9; }
    int averageCharWidth() const override { return 6; }
    void drawText(int x, int y, const QString &text) override
    {
        // The page is noted at the moment of drawing, so a page left blank shows up only in the
        // page count. The text is substituted last, so a percent sign in it is not taken for a
        // placeholder.
        drawn << QStringLiteral("%1:%2,%3:%4").arg(page).arg(x).arg(y).arg(text);
        texts << text;
    }
    void newPage() override { ++page; }

    // Starts at 1 because the first page exists without a newPage() call.
    int page = 1;
    QStringList drawn; // "page:x,y:text"
    QStringList texts;
    mutable int measured = 0;
};

} // namespace

class tst_TextDevice : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void longLineWithoutBlanks();
};

// The expected column holds the recorded draws joined by spaces, so the sample texts contain no
// blanks themselves.
void tst_TextDevice::placement_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("pages");

    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // A text line is 14 high (12 + 2): on a page 56 high the third line still starts at 28.
    QTest::newRow("empty document is one blank page") << 100 << 56 << QStringList() << "" << 1;
    QTest::newRow("text lines move down by text height plus two")
        << 100 << 56 << QStringList{"abc", "de"} << "1:0,0:abc 1:0,14:de" << 1;
    QTest::newRow("an empty line moves down by the character height")
        << 100 << 56 << QStringList{"", "ab"} << "1:0,9:ab" << 1;
    QTest::newRow("wrap splits after the last character that fits")
        << 100 << 56 << QStringList{"abcdefghijkl"} << "1:0,0:abcdefghij 1:0,14:kl" << 1;
    QTest::newRow("exact fit stays on the line")
        << 100 << 56 << QStringList{"abcdefghij", "k"} << "1:0,0:abcdefghij 1:0,14:k" << 1;
    // "ab" ends at 20 and the tab moves to 48; five more characters reach 98, and a sixth would
    // reach 108.
    QTest::newRow("text after a tab wraps at the width")
        << 100 << 56 << QStringList{"ab\tcdefghijkl"} << "1:0,0:ab 1:48,0:cdefg 1:0,14:hijkl" << 1;
    QTest::newRow("tab from 46 stops at 48")
        << 200 << 56 << QStringList{"aaaa......\tb"} << "1:0,0:aaaa...... 1:48,0:b" << 1;
    // Four letters and seven stops end at 47. A stop one pixel away is passed over, while from 46
    // the stop at 48 is still taken.
    QTest::newRow("tab from 47 skips to 96")
        << 200 << 56 << QStringList{"aaaa.......\tb"} << "1:0,0:aaaa....... 1:96,0:b" << 1;
    // The text ends at 90 and the next stop, 96, is already beyond the width.
    QTest::newRow("tab past the width starts a new line")
        << 90 << 56 << QStringList{"aaaaaaaaa\tb"} << "1:0,0:aaaaaaaaa 1:0,14:b" << 1;
    // Here the stop at 96 is within the width, but "b" would end at 106.
    QTest::newRow("text that no longer fits after a tab goes to the next line")
        << 100 << 56 << QStringList{"aaaaaaaaa\tb"} << "1:0,0:aaaaaaaaa 1:0,14:b" << 1;
    QTest::newRow("form feed begins a page")
        << 100 << 56 << QStringList{"ab\fcd", "ef"} << "1:0,0:ab 2:0,0:cd 2:0,14:ef" << 2;
    QTest::newRow("form feeds in a row leave a blank page")
        << 100 << 56 << QStringList{"ab\f\fcd"} << "1:0,0:ab 3:0,0:cd" << 3;
    // After "c" y is 42, past the limit of 28, yet the page changes only when more text follows.
    QTest::newRow("no blank page after text that ends at the foot of a page")
        << 100 << 56 << QStringList{"a", "b", "c"} << "1:0,0:a 1:0,14:b 1:0,28:c" << 1;
    QTest::newRow("no blank page after a closing form feed")
        << 100 << 56 << QStringList{"ab\f"} << "1:0,0:ab" << 1;
    QTest::newRow("carriage return prints nothing")
        << 100 << 56 << QStringList{"ab\rcd"} << "1:0,0:ab 1:20,0:cd" << 1;
    QTest::newRow("line feed inside a line breaks it")
        << 100 << 56 << QStringList{"ab\ncd"} << "1:0,0:ab 1:0,14:cd" << 1;
    // h is the full line step of 14, so the limit is 56 - 28 = 28: "c" at 28 stays and "d" at 42
    // moves on.
    QTest::newRow("after text the page holds while y is at most P - 2h")
        << 100 << 56 << QStringList{"a", "b", "c", "d"} << "1:0,0:a 1:0,14:b 1:0,28:c 2:0,0:d" << 2;
    QTest::newRow("after text the page changes once y exceeds P - 2h")
        << 100 << 55 << QStringList{"a", "b", "c"} << "1:0,0:a 1:0,14:b 2:0,0:c" << 2;
    // Three empty lines bring y to exactly 27, the page height, and the text is still drawn there.
    QTest::newRow("after empty lines the page holds while y is at most P")
        << 100 << 27 << QStringList{"", "", "", "x"} << "1:0,27:x" << 1;
    QTest::newRow("after empty lines the page changes once y exceeds P")
        << 100 << 26 << QStringList{"", "", "", "x"} << "2:0,0:x" << 2;
    QTest::newRow("a wrapped line can change the page")
        << 100 << 30 << QStringList{"abcdefghijkl"} << "1:0,0:abcdefghij 2:0,0:kl" << 2;
    QTest::newRow("a character wider than the page prints alone")
        << 5 << 56 << QStringList{"ab"} << "1:0,0:a 1:0,14:b" << 1;
    // Nine letters take 90 and the pair needs 20. Half of it would fit exactly at 100, so a split
    // would show here.
    QTest::newRow("a surrogate pair is never split")
        << 100 << 56 << QStringList{"aaaaaaaaa" + emoji} << "1:0,0:aaaaaaaaa 1:0,14:" + emoji << 1;
}

// One device takes all lines of a row, so the position carries over from line to line.
void tst_TextDevice::placement()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    QFETCH(int, pages);

    Recorder recorder;
    doc::TextDevice device(recorder, width, height);
    for (const QString &line : lines)
        device.writeLine(line);
    QCOMPARE(recorder.drawn.join(u' '), expected);
    QCOMPARE(device.pages(), pages);
    // The device's own count must agree with the newPage() calls the target received.
    QCOMPARE(recorder.page, pages);
}

// 100,000 characters and no blank: every character printed once, in order, ten to a line,
// with a few measurements a line rather than one a character.
void tst_TextDevice::longLineWithoutBlanks()
{
    QString line;
    for (int i = 0; i < 100000; ++i)
        line += QChar(u'a' + i % 26);
    Recorder recorder;
    // The page is tall enough for 10,000 lines of 14, or 140,000, so no page change interferes.
    doc::TextDevice device(recorder, 100, 1000000000);
    device.writeLine(line);
    QCOMPARE(recorder.texts.size(), 10000);
    QCOMPARE(recorder.texts.join(QString()), line);
    // The bound is 50,000 calls, half of what one measurement per character would take.
    QVERIFY2(recorder.measured < 5 * recorder.texts.size(), qPrintable(QString::number(recorder.measured)));
}

QTEST_GUILESS_MAIN(tst_TextDevice)
#include "tst_textdevice.moc"
