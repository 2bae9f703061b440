// The height index against a plain list of heights and its prefix sums.

#include "layout/HeightIndex.h"

#include <QRandomGenerator>
#include <QTest>

#include <numeric>

using textlayout::HeightIndex;

namespace {

// The first difference between the index and the heights it should hold; empty if none.
QString differenceFrom(const HeightIndex &index, const std::vector<qreal> &heights)
{
    if (index.size() != int(heights.size()))
        return QStringLiteral("%1 entries, expected %2").arg(index.size()).arg(heights.size());
    qreal top = 0;
    for (int i = 0; i < index.size(); ++i) {
        if (index.height(i) != heights[size_t(i)] || index.top(i) != top)
            return QStringLiteral("entry %1: height %2 top %3, expected %4 and %5")
                .arg(i).arg(index.height(i)).arg(index.top(i)).arg(heights[size_t(i)]).arg(top);
        // Inside the entry, and at its top, the entry holds the height (an empty one is
        // passed over: the next one starts at the same height).
        if (heights[size_t(i)] > 0 && (index.at(top) != i || index.at(top + heights[size_t(i)] / 2) != i))
            return QStringLiteral("the entry at %1 is %2, expected %3").arg(top).arg(index.at(top)).arg(i);
        top += heights[size_t(i)];
    }
    if (index.total() != top)
        return QStringLiteral("total %1, expected %2").arg(index.total()).arg(top);
    if (index.size() > 0 && (index.at(top + 10) != index.size() - 1 || index.at(-5) != 0))
        return QStringLiteral("past the ends: %1 and %2").arg(index.at(-5)).arg(index.at(top + 10));
    return QString();
}

} // namespace

class TestHeightIndex : public QObject
{
    Q_OBJECT
private slots:
    void edits_data();
    void edits();
    void manyEntries();
};

void TestHeightIndex::edits_data()
{
    // Heights to start from, then an edit: set (first, height), or replace (first, count,
    // heights), done after a first query so that the index is built and must follow.
    QTest::addColumn<QList<qreal>>("start");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("count"); // -1: set entry first to the one height
    QTest::addColumn<QList<qreal>>("heights");
    const QList<qreal> five{10, 20, 30, 40, 50};
    QTest::newRow("resize one") << five << 2 << -1 << QList<qreal>{5};
    QTest::newRow("resize the last") << five << 4 << -1 << QList<qreal>{0};
    QTest::newRow("replace in place") << five << 1 << 2 << QList<qreal>{1, 2};
    QTest::newRow("insert") << five << 2 << 0 << QList<qreal>{7, 8, 9};
    QTest::newRow("insert at the end") << five << 5 << 0 << QList<qreal>{7};
    QTest::newRow("remove") << five << 1 << 3 << QList<qreal>{};
    QTest::newRow("remove all") << five << 0 << 5 << QList<qreal>{};
    QTest::newRow("remove two, insert one") << five << 0 << 2 << QList<qreal>{3.5};
    QTest::newRow("into an empty index") << QList<qreal>{} << 0 << 0 << QList<qreal>{4, 4};
    QTest::newRow("empty entries") << QList<qreal>{0, 0, 10, 0} << 3 << -1 << QList<qreal>{6};
}

void TestHeightIndex::edits()
{
    QFETCH(QList<qreal>, start);
    QFETCH(int, first);
    QFETCH(int, count);
    QFETCH(QList<qreal>, heights);
    std::vector<qreal> expected(start.begin(), start.end());
    HeightIndex index;
    index.assign(expected);
    QCOMPARE(differenceFrom(index, expected), QString());
    const std::vector<qreal> added(heights.begin(), heights.end());
    if (count < 0) {
        index.set(first, added.front());
        expected[size_t(first)] = added.front();
    } else {
        index.replace(first, count, added);
        expected.erase(expected.begin() + first, expected.begin() + first + count);
        expected.insert(expected.begin() + first, added.begin(), added.end());
    }
    QCOMPARE(differenceFrom(index, expected), QString());
}

void TestHeightIndex::manyEntries()
{
    // 100,000 entries and a mix of edits, each followed by queries.
    QRandomGenerator random(7);
    std::vector<qreal> expected(100000);
    for (qreal &h : expected)
        h = random.bounded(40);
    HeightIndex index;
    index.assign(expected);
    for (int round = 0; round < 200; ++round) {
        const int first = random.bounded(int(expected.size()));
        if (round % 4 == 3) {
            const int count = std::min<int>(random.bounded(5), int(expected.size()) - first);
            const std::vector<qreal> added(size_t(random.bounded(5)), qreal(random.bounded(30)));
            index.replace(first, count, added);
            expected.erase(expected.begin() + first, expected.begin() + first + count);
            expected.insert(expected.begin() + first, added.begin(), added.end());
        } else {
            const qreal h = random.bounded(60);
            index.set(first, h);
            expected[size_t(first)] = h;
        }
        const int probe = random.bounded(int(expected.size()));
        const qreal top = std::accumulate(expected.begin(), expected.begin() + probe, qreal(0));
        QCOMPARE(index.top(probe), top);
        if (expected[size_t(probe)] > 0)
            QCOMPARE(index.at(top), probe);
    }
    QCOMPARE(differenceFrom(index, expected), QString());
}

QTEST_MAIN(TestHeightIndex)
#include "tst_heightindex.moc"
