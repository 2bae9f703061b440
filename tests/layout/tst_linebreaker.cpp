// The line breaker: text, room and fonts in, line starts out, in a monospaced face whose
// advance makes the room a count of characters.

#include "layout/LineBreaker.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTest>
#include <QTextCharFormat>
#include <QTextLayout>

using namespace textlayout;

namespace {

const QFont &mono()
{
    static const QFont font(QStringLiteral("DejaVu Sans Mono"), 10);
    return font;
}

qreal advance()
{
    return QFontMetricsF(mono()).horizontalAdvance(u'x');
}

// The room of count characters (and a little, for rounding).
ParagraphShape room(qreal count, qreal firstIndent = 0)
{
    ParagraphShape shape;
    shape.available = fixed(count * advance() + 0.5);
    shape.firstIndent = fixed(firstIndent * advance());
    return shape;
}

QList<int> starts(const QTextLayout &layout, int lines)
{
    QList<int> out;
    for (int i = 0; i < lines; ++i)
        out << layout.lineAt(i).textStart();
    return out;
}

// A layout of the text in the face, its last largeFrom characters in a face twice the size.
std::unique_ptr<QTextLayout> layoutOf(const QString &text, int largeFrom = -1)
{
    auto layout = std::make_unique<QTextLayout>(text, mono());
    if (largeFrom >= 0) {
        QTextCharFormat large;
        large.setFontPointSize(20);
        layout->setFormats({{largeFrom, int(text.size()) - largeFrom, large}});
    }
    return layout;
}

} // namespace

class TestLineBreaker : public QObject
{
    Q_OBJECT
private slots:
    void lineStarts_data();
    void lineStarts();
    void breaksAtGraphemes_data();
    void breaksAtGraphemes();
    void cutLeavesLinesOut();
    void linesStandBelowEachOther();
};

void TestLineBreaker::lineStarts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("room");  // in characters
    QTest::addColumn<qreal>("indent"); // of the first line, in characters
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QList<int>>("starts");
    const QString x20(20, u'x');
    QTest::newRow("words") << "aaa bbb ccc ddd" << 8.0 << 0.0 << true << QList<int>{0, 8};
    QTest::newRow("spaces stay at the line's end") << "aaa     bbb" << 5.0 << 0.0 << true << QList<int>{0, 8};
    QTest::newRow("a word longer than the line") << x20 << 8.0 << 0.0 << true << QList<int>{0, 8, 16};
    QTest::newRow("a long word after a short one") << "ab " + x20 << 8.0 << 0.0 << true << QList<int>{0, 3, 11, 19};
    QTest::newRow("first-line indent") << "aaa bbb ccc ddd" << 8.0 << 4.0 << true << QList<int>{0, 4, 12};
    QTest::newRow("a hyphen breaks") << "aaaa-bbbb" << 6.0 << 0.0 << true << QList<int>{0, 5};
    QTest::newRow("a line separator") << QStringLiteral("ab\u2028cd ef") << 20.0 << 0.0 << true << QList<int>{0, 3};
    QTest::newRow("without wrap, one line") << "aaa bbb ccc ddd" << 8.0 << 0.0 << false << QList<int>{0};
    QTest::newRow("without wrap, at separators") << QStringLiteral("aaa bbb\u2028ccc") << 4.0 << 0.0 << false
                                                  << QList<int>{0, 8};
    // Tab stops every 80 pixels: the second tab ends where the room does.
    QTest::newRow("tabs") << "a\tb\tc\td" << 20.0 << 0.0 << true << QList<int>{0, 4};
    // No room for a character: each line is one character wide, and after it the rest
    // breaks at words only, as in the stock layout.
    QTest::newRow("no room") << "ab cd" << 0.5 << 0.0 << true << QList<int>{0, 1, 3};
    QTest::newRow("indent past the room") << "ab cd ef" << 4.0 << 6.0 << true << QList<int>{0, 1, 6};
}

void TestLineBreaker::lineStarts()
{
    QFETCH(QString, text);
    QFETCH(qreal, room);
    QFETCH(qreal, indent);
    QFETCH(bool, wrap);
    auto layout = layoutOf(text);
    BreakRules rules;
    rules.wrap = wrap;
    const BrokenLines lines = breakLines(*layout, ::room(room, indent), rules);
    QTEST(starts(*layout, lines.lines), "starts");
    QCOMPARE(lines.length, int(text.size()));
}

void TestLineBreaker::breaksAtGraphemes_data()
{
    // Lines break between whole characters, as Qt's own word-or-anywhere wrap does, in any
    // script and direction.
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("room");
    QTest::addColumn<int>("largeFrom");
    QString combining, surrogates, bidi, arabic;
    for (int i = 0; i < 30; ++i) {
        combining += QStringLiteral("e\u0301");
        surrogates += QStringLiteral("\U0001D400");
    }
    for (int i = 0; i < 6; ++i) {
        bidi += QStringLiteral("\u05E9\u05DC\u05D5\u05DD word ");
        arabic += QStringLiteral("\u0645\u0631\u062D\u0628\u0627 ");
    }
    QTest::newRow("combining marks") << combining << 8.0 << -1;
    QTest::newRow("surrogate pairs") << surrogates << 8.0 << -1;
    QTest::newRow("mixed directions") << bidi << 12.0 << -1;
    QTest::newRow("Arabic, shaped") << arabic << 9.0 << -1;
    QTest::newRow("a long word, part of it larger") << QString(10, u'w') + QString(30, u'm') << 10.0 << 20;
}

void TestLineBreaker::breaksAtGraphemes()
{
    QFETCH(QString, text);
    QFETCH(qreal, room);
    QFETCH(int, largeFrom);
    auto layout = layoutOf(text, largeFrom);
    const BrokenLines lines = breakLines(*layout, ::room(room), BreakRules());
    QVERIFY(lines.lines > 1);
    QCOMPARE(lines.length, int(text.size()));
    // The same lines as Qt's own rule, and each within its room.
    auto reference = layoutOf(text, largeFrom);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    reference->setTextOption(option);
    reference->beginLayout();
    for (QTextLine line = reference->createLine(); line.isValid(); line = reference->createLine())
        line.setLineWidth(::room(room).available);
    reference->endLayout();
    QCOMPARE(starts(*layout, lines.lines), starts(*reference, reference->lineCount()));
    for (int i = 0; i < lines.lines; ++i) {
        const QTextLine line = layout->lineAt(i);
        QVERIFY2(fixed64(line.naturalTextWidth()) <= ::room(room).available, qPrintable(QString::number(i)));
        QVERIFY2(!text.at(line.textStart()).isLowSurrogate() && text.at(line.textStart()).category() != QChar::Mark_NonSpacing,
                 qPrintable(QString::number(line.textStart())));
    }
}

void TestLineBreaker::cutLeavesLinesOut()
{
    // A line that ends past the cut stays out of the count and out of sight, and the rule
    // it would have started is not passed on.
    auto layout = layoutOf(QStringLiteral("aaa bbb ccc ddd eee"));
    BreakRules rules;
    rules.cut = 10;
    const BrokenLines lines = breakLines(*layout, room(4), rules);
    QCOMPARE(starts(*layout, lines.lines), (QList<int>{0, 4}));
    QCOMPARE(lines.length, 8);
    QVERIFY(layout->lineAt(2).x() < -1000);
    QVERIFY(!lines.wordsOnly);
}

void TestLineBreaker::linesStandBelowEachOther()
{
    // From the top given, each line where the one before ends (whole pixels, as the stock
    // layout spaces them), the widest with the indents.
    auto layout = layoutOf(QStringLiteral("aaa bbb ccc"));
    ParagraphShape shape = room(4);
    shape.left = 7;
    shape.right = 3;
    BreakRules rules;
    rules.top = 5;
    const BrokenLines lines = breakLines(*layout, shape, rules);
    QCOMPARE(lines.lines, 3);
    qreal y = 5;
    for (int i = 0; i < 3; ++i) {
        const QTextLine line = layout->lineAt(i);
        QCOMPARE(line.y(), y);
        QCOMPARE(line.x(), 7.0);
        y += std::ceil(line.ascent() + line.descent() + line.leading());
    }
    QCOMPARE(lines.next, y);
    QCOMPARE(lines.bottom, layout->lineAt(2).y() + layout->lineAt(2).height());
    QCOMPARE(lines.width, 7 + 3 * advance() + 3);
}

QTEST_MAIN(TestLineBreaker)
#include "tst_linebreaker.moc"
