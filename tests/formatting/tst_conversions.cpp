/*
 * Checks the conversions between pixels and points and the parsing of text into an int. The
 * table-driven slots come in pairs: the _data slot fills named columns, and the slot of the same
 * name runs once per row and fetches them, so names and types must agree on both sides. The round
 * trip has no table and walks a range of point values, tying the two conversions together.
 */
#include "formatting/Conversions.h"
#include "platform/Application.h"
#include "platform/Errors.h"

#include <QTest>

#include <climits>

class TestConversions : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }
    void pixelsToPoints_data();
    void pixelsToPoints();
    void pointsToPixels_data();
    void pointsToPixels();
    void roundTripKeepsPoints();
    void strToInt_data();
    void strToInt();
};

// The expected value is pixels * 3 / 4 with the fraction dropped toward zero: 13 gives 39 / 4 = 9,
// and -3 gives -9 / 4 = -2, not -3.
void TestConversions::pixelsToPoints_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("points");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel is no point") << 1 << 0;
    QTest::newRow("four pixels are three points") << 4 << 3;
    QTest::newRow("thirteen truncates") << 13 << 9;
    QTest::newRow("negative truncates toward zero") << -3 << -2;
    QTest::newRow("minus four") << -4 << -3;
    QTest::newRow("minus one is zero") << -1 << 0;
    // 3LL makes the product 64 bits wide, because 3 * INT_MAX does not fit an int; the quotient,
    // 1610612735, does.
    QTest::newRow("largest int, no overflow") << INT_MAX << int((3LL * INT_MAX) / 4);
    QTest::newRow("smallest int, no overflow") << INT_MIN << int((3LL * INT_MIN) / 4);
}

void TestConversions::pixelsToPoints()
{
    QFETCH(int, pixels);
    QFETCH(int, points);
    QCOMPARE(PixelsToPoints(pixels), points);
}

// The expected value is points * 4 / 3, truncated toward zero: 13 gives 52 / 3 = 17. The result
// can outgrow an int, so the extremes must stop at INT_MAX and INT_MIN instead of wrapping.
void TestConversions::pointsToPixels_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("nine points") << 9 << 12;
    QTest::newRow("thirteen points truncate") << 13 << 17;
    QTest::newRow("one point") << 1 << 1;
    QTest::newRow("negative truncates toward zero") << -1 << -1;
    QTest::newRow("minus two") << -2 << -2;
    QTest::newRow("minus three") << -3 << -4;
    QTest::newRow("beyond int is clamped") << INT_MAX << INT_MAX;
    QTest::newRow("below int is clamped") << INT_MIN << INT_MIN;
}

void TestConversions::pointsToPixels()
{
    QFETCH(int, points);
    QFETCH(int, pixels);
    QCOMPARE(PointsToPixels(points), pixels);
}

// What the ruler relies on: a point value turned into pixels, nudged by the ruler's offsets,
// comes back as the same point value.
void TestConversions::roundTripKeepsPoints()
{
    // The added pixel makes up for truncating twice: 1 point becomes 1 pixel, which alone would
    // return as 0 points, while 2 pixels give 6 / 4 = 1.
    for (int q = 0; q <= 2000; ++q)
        QCOMPARE(PixelsToPoints(PointsToPixels(q) + 1), q);
}

// Where valid is false, value is a filler: StrToInt must throw, so nothing is compared with it.
void TestConversions::strToInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("ten thousand") << "10000" << true << 10000;
    QTest::newRow("signed") << "-5" << true << -5;
    QTest::newRow("largest int") << "2147483647" << true << INT_MAX;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("comma") << "1,5" << false << 0;
    QTest::newRow("trailing comma") << "12," << false << 0;
    QTest::newRow("grouped thousands") << "1,000" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("beyond int") << "2147483648" << false << 0;
    QTest::newRow("many digits") << "99999999999999999999999" << false << 0;
    QTest::newRow("letters") << "12pt" << false << 0;
}

void TestConversions::strToInt()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    try {
        QCOMPARE(StrToInt(text), value);
        // Reached only when StrToInt returned, so a row marked invalid fails here even if the
        // returned number happened to match its filler 0.
        QVERIFY2(valid, "no error raised");
    } catch (const plat::Error &e) {
        QVERIFY2(!valid, qPrintable(e.message()));
        QCOMPARE(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
    }
}

QTEST_MAIN(TestConversions)
#include "tst_conversions.moc"
