/*
 * Checks the ruler arithmetic as plain functions, with no window: indents in points to marker
 * places in pixels, places back to indents, and the place of a marker being dragged. Three points
 * make four pixels; the left end counts from pixel 2 and the right marker from 14 pixels inside
 * the strip's width. Reading back also takes the grab offset, and the left indent needs the
 * first-line indent worked out before it. Tables fix single cases, and a loop checks that both
 * directions agree.
 */
#include "formatting/RulerGeometry.h"

#include <QTest>

#include <climits>

using ruler::Places;

// Lets a data column store the struct and QFETCH read it back by type.
Q_DECLARE_METATYPE(Places)

namespace QTest {
// Used by QCOMPARE to print both values when they differ, as first/left/right. It has to stand
// before the first comparison of this type, and the returned buffer is freed by QTest.
template <>
char *toString(const Places &p)
{
    return QTest::toString(QStringLiteral("%1/%2/%3").arg(p.first).arg(p.left).arg(p.right));
}
} // namespace QTest

class TestRulerGeometry : public QObject
{
    Q_OBJECT
private slots:
    void placesForIndents_data();
    void placesForIndents();
    void indentsAtPlaces_data();
    void indentsAtPlaces();
    void grabOffsetFiveKeepsIndents();
    void dragStopsAtTheLeftEnd_data();
    void dragStopsAtTheLeftEnd();
};

void TestRulerGeometry::placesForIndents_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<Places>("expected");
    QTest::newRow("all zero") << 0 << 0 << 0 << 601 << Places{2, 2, 587};
    // 9 points are 12 pixels, so the first marker is at 2 + 12 = 14; the left marker adds its 0 to
    // the first-line indent and lands there too. 7 points come to 9 whole pixels, and 601 - 14 - 9
    // = 578.
    QTest::newRow("first 9, right 7") << 9 << 0 << 7 << 601 << Places{14, 14, 578};
    // The left indent is relative to the first line: 18 - 18 = 0 puts its marker back at 2, while
    // the first-line marker is at 2 + 24 = 26.
    QTest::newRow("hanging") << 18 << -18 << 30 << 601 << Places{26, 2, 547};
    QTest::newRow("wider strip moves only the right marker") << 9 << 0 << 7 << 641 << Places{14, 14, 618};
    QTest::newRow("negative first line") << -3 << 3 << 0 << 601 << Places{-2, 2, 587};
    // Adding or scaling such values would overflow an int, so the result is held at the limit. A
    // hugely negative right indent pushes its marker to the right, hence the positive limit in the
    // third place.
    QTest::newRow("huge indents from a file stay placeable")
        << INT_MAX << INT_MAX << INT_MIN << 601
        << Places{ruler::MaxPlace, ruler::MaxPlace, ruler::MaxPlace};
    QTest::newRow("huge negative indents") << INT_MIN << INT_MIN << INT_MAX << 601
        << Places{-ruler::MaxPlace, -ruler::MaxPlace, -ruler::MaxPlace};
}

void TestRulerGeometry::placesForIndents()
{
    QFETCH(int, first);
    QFETCH(int, left);
    QFETCH(int, right);
    QFETCH(int, clientWidth);
    QFETCH(Places, expected);
    QCOMPARE(ruler::placesFor(first, left, right, clientWidth), expected);
}

void TestRulerGeometry::indentsAtPlaces_data()
{
    QTest::addColumn<Places>("places");
    QTest::addColumn<int>("grabOffset");
    QTest::addColumn<int>("clientWidth");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("right");
    // The left indent is taken relative to the first-line indent computed here, as the editor
    // keeps whatever it is given.
    QTest::newRow("design places, offset 0") << Places{2, 2, 578} << 0 << 601 << -3 << 0 << 3;
    QTest::newRow("design places, offset 5") << Places{2, 2, 578} << 5 << 601 << 0 << 0 << 7;
    // Left marker: 27 + 5 - 7 = 25 pixels, read as 19 points from the margin; less the first-line
    // indent of 9 that leaves 10.
    QTest::newRow("first-line marker dropped at 13") << Places{13, 27, 542} << 5 << 601 << 9 << 10 << 34;
    QTest::newRow("40 pixels wider adds 30 points") << Places{2, 2, 578} << 5 << 641 << 0 << 0 << 37;
    QTest::newRow("right marker far left") << Places{2, 2, 2} << 5 << 601 << 0 << 0 << 439;
    QTest::newRow("left marker left of the first") << Places{26, 2, 587} << 5 << 601 << 18 << -18 << 0;
    // Both left-hand markers share a place, so their difference is 0 even at the limit. The
    // expected values are computed with 3LL because 3 * INT_MAX does not fit in an int.
    QTest::newRow("places near int's end do not overflow")
        << Places{INT_MAX, INT_MAX, INT_MIN} << INT_MAX << INT_MAX
        << int(3LL * INT_MAX / 4) << 0 << int(3LL * INT_MAX / 4) - 12;
}

void TestRulerGeometry::indentsAtPlaces()
{
    QFETCH(Places, places);
    QFETCH(int, grabOffset);
    QFETCH(int, clientWidth);
    QFETCH(int, first);
    QFETCH(int, left);
    QFETCH(int, right);
    // Computed first because leftIndentAt subtracts it; the same value serves both checks.
    const int f = ruler::firstIndentAt(places.first, grabOffset);
    QCOMPARE(f, first);
    QCOMPARE(ruler::leftIndentAt(places.left, grabOffset, f), left);
    QCOMPARE(ruler::rightIndentAt(places.right, grabOffset, clientWidth), right);
}

// Placing a paragraph's markers and reading them back with the first-line marker's half
// width as offset gives the same indents, for any indents at or right of the margins; with
// offset 0 it takes 3 points off where the indent is a multiple of 3 (or 1 or 2), 4 otherwise.
void TestRulerGeometry::grabOffsetFiveKeepsIndents()
{
    for (int first = 0; first <= 300; ++first) {
        // -first is a full hanging indent, which puts the left marker back at the margin whatever
        // the first line does.
        for (int left : {-first, 0, 7, 100}) {
            // Runs through multiples of 7 from 0 to 294, so the right indent varies independently
            // of the first without a third loop.
            const int right = (first * 7) % 301;
            const Places p = ruler::placesFor(first, left, right, 601);
            const int f = ruler::firstIndentAt(p.first, 5);
            QCOMPARE(f, first);
            QCOMPARE(ruler::leftIndentAt(p.left, 5, f), left);
            QCOMPARE(ruler::rightIndentAt(p.right, 5, 601), right);

            // For first = 4 the marker is 5 pixels in, at 7. Offset 5 reads that back as 4, offset
            // 0 as 0, so 4 points are lost; for first = 3 it is at 6 and reads 0, losing 3.
            const int lost = (first % 3 == 0 || first < 3) ? 3 : 4;
            QCOMPARE(ruler::firstIndentAt(p.first, 0), first - lost);
            const int rightLost = (right % 3 == 0 || right < 3) ? 3 : 4;
            QCOMPARE(ruler::rightIndentAt(p.right, 0, 601), right - rightLost);
        }
    }
}

void TestRulerGeometry::dragStopsAtTheLeftEnd_data()
{
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("grabOffset");
    QTest::addColumn<int>("expected");
    // 2 + 16 - 5 = 13: x is measured from the marker's own left edge, so its current place is
    // added before the grab offset comes off.
    QTest::newRow("left edge grabOffset left of the pointer") << 2 << 16 << 5 << 13;
    QTest::newRow("offset 0: left edge under the pointer") << 30 << 3 << 0 << 33;
    // 10 - 700 - 5 = -695 is raised to the stop, while the next row's 10 - 3 - 5 = 2 checks the
    // edge itself.
    QTest::newRow("past the left end") << 10 << -700 << 5 << ruler::LeftStop;
    QTest::newRow("just onto the stop") << 10 << -3 << 5 << ruler::LeftStop;
    QTest::newRow("no right bound") << 578 << 105 << 5 << 678;
}

void TestRulerGeometry::dragStopsAtTheLeftEnd()
{
    QFETCH(int, place);
    QFETCH(int, x);
    QFETCH(int, grabOffset);
    QFETCH(int, expected);
    QCOMPARE(ruler::draggedPlace(place, x, grabOffset), expected);
}

// Needs no application object, as nothing here touches widgets or an event loop.
QTEST_APPLESS_MAIN(TestRulerGeometry)
#include "tst_rulergeometry.moc"
