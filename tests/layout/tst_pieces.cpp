// A long paragraph in pieces against one layout of the whole paragraph, broken by the same
// rules: the same line starts and tops, also after edits that keep pieces.

#include "layout/ParagraphPieces.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCharFormat>

#include <set>

using namespace textlayout;

namespace {

// The probe of long words over the source's text and formats, as the document layout
// makes it.
WordProbe probeOf(const PieceSource &s)
{
    auto tables = std::make_shared<AdvanceTables>();
    WordProbe probe;
    probe.text = s.text;
    probe.runs.push_back({0, tables->indexOf(s.font)});
    for (const QTextLayout::FormatRange &f : s.formats) {
        probe.runs.push_back({f.start, tables->indexOf(f.format.font().resolve(s.font))});
        probe.runs.push_back({f.start + f.length, tables->indexOf(s.font)});
    }
    probe.tables = tables;
    return probe;
}

// A paragraph of kind: words, one long word, words in many sizes, one long word in many
// sizes, or mixed directions.
PieceSource source(const QString &kind, int length, qreal room)
{
    PieceSource s;
    s.font = QFont(QStringLiteral("Arial"), 12);
    QRandomGenerator random(5);
    while (s.text.size() < length) {
        if (kind.startsWith("long word")) {
            if (kind == "long word, sizes" && s.text.size() % 300 == 0) {
                QTextCharFormat format;
                format.setFontPointSize(8 + s.text.size() / 300 % 40);
                s.formats.append({int(s.text.size()), 300, format});
            }
            s.text += QChar(char16_t(u'a' + s.text.size() % 26));
            continue;
        }
        const bool hebrew = kind == "mixed directions" && random.bounded(3) == 0;
        QString word;
        for (int i = 1 + random.bounded(9); i > 0; --i)
            word += hebrew ? QChar(char16_t(0x05D0 + random.bounded(27))) : QChar(char16_t(u'a' + random.bounded(26)));
        if (kind == "sizes") {
            QTextCharFormat format;
            format.setFontPointSize(6 + s.formats.size() % 30);
            s.formats.append({int(s.text.size()), int(word.size()), format});
        }
        s.text += word + u' ';
    }
    s.option.setTextDirection(kind == "right to left" ? Qt::RightToLeft : Qt::LeftToRight);
    s.shape.available = room;
    s.shape.left = 6;
    s.shape.firstIndent = 20;
    s.lineSpacing = 18;
    s.charWidth = 7;
    s.probe = probeOf(s);
    return s;
}

// Each line's start and top in the paragraph.
QStringList lines(const ParagraphPieces &pieces)
{
    QStringList out;
    for (int i = 0;; ++i) {
        const LineRef ref = pieces.lineAt(i);
        if (!ref.isValid())
            return out;
        out << QStringLiteral("%1@%2").arg(ref.offset + ref.line.textStart()).arg(ref.top + ref.line.y());
    }
}

// The same from one layout of the whole text.
QStringList wholeLines(const PieceSource &s)
{
    QTextLayout layout(s.text, s.font);
    layout.setTextOption(s.option);
    layout.setFormats(s.formats);
    BreakRules rules;
    rules.top = s.top;
    rules.probe = &s.probe;
    const BrokenLines broken = breakLines(layout, s.shape, rules);
    QStringList out;
    for (int i = 0; i < broken.lines; ++i)
        out << QStringLiteral("%1@%2").arg(layout.lineAt(i).textStart()).arg(layout.lineAt(i).y());
    return out;
}

} // namespace

class TestPieces : public QObject
{
    Q_OBJECT
private slots:
    void sameAsOneLayout_data();
    void sameAsOneLayout();
    void editsKeepTheRest_data();
    void editsKeepTheRest();
    void estimatesUntilLaidOut();
};

void TestPieces::sameAsOneLayout_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qreal>("room");
    for (const char *kind : {"words", "long word", "sizes", "long word, sizes", "mixed directions", "right to left"})
        for (const qreal room : {120.0, 500.0})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 px").arg(kind).arg(room))) << QString(kind) << room;
    // More than a piece's characters fit on one line: pieces grow to hold a line.
    QTest::newRow("words, 30,000 px") << "words" << 30000.0;
}

void TestPieces::sameAsOneLayout()
{
    QFETCH(QString, kind);
    QFETCH(qreal, room);
    const PieceSource s = source(kind, 12000, room);
    ParagraphPieces pieces;
    pieces.setSource(s);
    pieces.layoutAll();
    QVERIFY(pieces.complete());
    QVERIFY(room > 10000 || pieces.laidOut() > 3);
    QCOMPARE(lines(pieces), wholeLines(s));
    QCOMPARE(pieces.lineCount(), int(wholeLines(s).size()));
}

void TestPieces::editsKeepTheRest_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("at");       // where, from the start
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("added");
    // Where the new lines meet the old ones again, the pieces after that are kept: at most
    // this many are laid out anew (-1: every line after the change moved).
    QTest::addColumn<int>("laidOutAgain");
    QTest::newRow("a letter typed in the middle") << "words" << 6000 << 0 << "x" << 2;
    QTest::newRow("a word deleted") << "words" << 3000 << 40 << "" << 2;
    QTest::newRow("typed in the first line") << "words" << 3 << 0 << "some words " << 2;
    QTest::newRow("typed at the end") << "words" << 12000 << 0 << " more" << 1;
    QTest::newRow("a letter in a long word") << "long word" << 5000 << 0 << "y" << -1;
    QTest::newRow("a space into a long word") << "long word" << 5000 << 0 << " " << -1;
    QTest::newRow("a thousand characters replaced") << "sizes" << 4000 << 1000 << "short " << 2;
    // Lines of a long word are as high as their own characters, wherever a piece was cut.
    QTest::newRow("a letter in a long word of many sizes") << "long word, sizes" << 6000 << 0 << "y" << -1;
}

void TestPieces::editsKeepTheRest()
{
    // Laid out, edited, laid out again: as one layout of the new text.
    QFETCH(QString, kind);
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, added);
    QFETCH(int, laidOutAgain);
    PieceSource s = source(kind, 12000, 200);
    ParagraphPieces pieces;
    pieces.setSource(s);
    pieces.layoutAll();
    std::set<const QTextLayout *> before;
    for (int i = 0; i < pieces.laidOut(); ++i)
        before.insert(pieces.piece(i).layout.get());
    at = std::min<int>(at, int(s.text.size()));
    s.text.replace(at, removed, added);
    // Formats as the document moves them: those after the change move by its length.
    for (QTextLayout::FormatRange &f : s.formats)
        if (f.start >= at + removed)
            f.start += int(added.size()) - removed;
    pieces.edit(at, removed, int(added.size()), int(s.text.size()));
    s.probe = probeOf(s);
    pieces.setSource(s);
    pieces.layoutAll();
    QCOMPARE(lines(pieces), wholeLines(s));
    int fresh = 0;
    for (int i = 0; i < pieces.laidOut(); ++i)
        fresh += before.count(pieces.piece(i).layout.get()) == 0;
    if (laidOutAgain >= 0)
        QVERIFY2(fresh <= laidOutAgain, qPrintable(QStringLiteral("%1 of %2 pieces laid out again").arg(fresh).arg(pieces.laidOut())));
}

void TestPieces::estimatesUntilLaidOut()
{
    // Before the end is laid out the count is an estimate that grows no stranger than the
    // text; laid out as far as asked, the lines up to there are exact.
    const PieceSource s = source("words", 40000, 300);
    ParagraphPieces pieces;
    pieces.setSource(s);
    QVERIFY(!pieces.complete());
    QVERIFY(pieces.lineCount() >= 1);
    pieces.layoutTo(5000);
    QVERIFY(!pieces.complete());
    const QStringList whole = wholeLines(s);
    const QStringList some = lines(pieces);
    QVERIFY(!some.isEmpty() && some.size() < whole.size());
    QCOMPARE(some, whole.mid(0, some.size()));
    QVERIFY(pieces.lineFor(5000).isValid());
    QVERIFY(!pieces.lineFor(30000).isValid());
    pieces.layoutAll();
    QCOMPARE(pieces.lineCount(), int(whole.size()));
}

QTEST_MAIN(TestPieces)
#include "tst_pieces.moc"
