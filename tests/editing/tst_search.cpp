/*
 * Tests a forward text search that returns the position of the first match starting at or after a
 * given position, or -1. The rows pin down exact, case-sensitive comparison and the limits at both
 * ends of the text; no editor or window takes part.
 */
#include "editing/Search.h"

#include <QTest>

class TestSearch : public QObject
{
    Q_OBJECT
private slots:
    void findForward_data();
    void findForward();
};

void TestSearch::findForward_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("expected"); // -1: not found

    QTest::newRow("first of two") << "xabcabc" << "abc" << 0 << 1;
    QTest::newRow("second of two, from behind the first") << "xabcabc" << "abc" << 4 << 4;
    QTest::newRow("none behind the second") << "xabcabc" << "abc" << 7 << -1;
    QTest::newRow("one position into a match misses it") << "xabcabc" << "abc" << 2 << 4;
    QTest::newRow("case differs") << "abc" << "ABC" << 0 << -1;
    // From 2 only one "a" is left, too short for "aa"; the match at 1 starts before the search
    // does.
    QTest::newRow("overlap behind a match is not found") << "aaa" << "aa" << 2 << -1;
    QTest::newRow("overlapping, first") << "aaa" << "aa" << 0 << 0;
    QTest::newRow("at the very end") << "the end" << "end" << 4 << 4;
    QTest::newRow("caret behind the last match") << "the end" << "end" << 7 << -1;
    QTest::newRow("third line, breaks count two") << "one\r\ntwo\r\nthree" << "ree" << 0 << 12;
    QTest::newRow("across a line break") << "one\r\ntwo" << "e\r\nt" << 0 << 2;
    QTest::newRow("empty find text") << "abc" << "" << 0 << -1;
    QTest::newRow("longer than the rest") << "abcd" << "cde" << 2 << -1;
    QTest::newRow("start past the end") << "abc" << "c" << 9 << -1;
    QTest::newRow("empty text") << "" << "a" << 0 << -1;
    QTest::newRow("no folding of accents") << "café" << "cafe" << 0 << -1;
    // Positions are UTF-16 units: a is 0, the first emoji 1 and 2, b 3, the second emoji 4.
    QTest::newRow("non-BMP character") << "a\U0001F600b\U0001F600" << "\U0001F600" << 3 << 4;
}

void TestSearch::findForward()
{
    QFETCH(QString, text);
    QFETCH(QString, what);
    QFETCH(int, from);
    QFETCH(int, expected);
    // QCOMPARE wants the same type on both sides, hence the conversion of the int column.
    QCOMPARE(editing::findForward(text, what, from), qsizetype(expected));
}

QTEST_APPLESS_MAIN(TestSearch)
#include "tst_search.moc"
