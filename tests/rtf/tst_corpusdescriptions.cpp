// The plain descriptions of the shared corpus (tests/rtf/data) hold together: every line reads,
// every file they name is in the corpus, every corpus file with a table or an object is
// described, and each table's lines agree with each other. Tests of the reader compare with
// these descriptions, so a slip here would pass for a fault there.
#include "CorpusDescriptions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

// Reads each description file through described() and checks it line by line, without running the
// RTF reader. coversTheCorpus() runs once for each row of its data function and compares names in
// both directions: described files must exist, and corpus files with certain control words must be
// described. The other two tests look inside the lines, one at table structure, the other at the
// fields of objects. A failed check returns from its test function at once, so later statements
// may index with values checked before them.
const QString corpusDir = QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus");
const QString dataDir = QStringLiteral(VEMRA_SOURCE_DIR "/tests/rtf/data");

QList<corpus::Described> described(const QString &name)
{
    QString error;
    const QList<corpus::Described> all = corpus::readDescriptions(dataDir + u'/' + name, &error);
    if (!error.isEmpty())
        qWarning().noquote() << error;
    // Entries read before an error are dropped too, so a description that does not parse comes
    // back empty, which coversTheCorpus() fails on.
    return error.isEmpty() ? all : QList<corpus::Described>();
}

QString where(const corpus::Described &d, const corpus::Line &line)
{
    return QStringLiteral("%1 (line %2)").arg(d.file).arg(line.number);
}

} // namespace

class TestCorpusDescriptions : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a description file with the control words that make a description necessary
    // and the keywords its lines may use. The closing \b in the patterns keeps longer control
    // words out: \shp does not match \shptxt.
    void coversTheCorpus_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("keywords");
        QTest::newRow("tables") << QStringLiteral("corpus-tables.txt") << QStringLiteral(R"(\\trowd\b)")
                                << QStringList{"table", "left", "row", "edges", "spans", "merge", "note"};
        QTest::newRow("objects")
            << QStringLiteral("corpus-objects.txt")
            << QStringLiteral(R"(\\(pict|shppict|nonshppict|field|footnote|annotation|atnid|header[lrf]?|footer[lrf]?|bkmkstart|shp|object)\b)")
            << QStringList{"picture", "alternative", "link", "field", "footnote", "endnote", "comment",
                           "header", "footer", "bookmark", "shape", "info", "note"};
    }

    void coversTheCorpus()
    {
        QFETCH(QString, data);
        QFETCH(QString, pattern);
        QFETCH(QStringList, keywords);
        const QList<corpus::Described> all = described(data);
        QVERIFY(!all.isEmpty());

        QSet<QString> names;
        for (const corpus::Described &d : all) {
            QVERIFY2(QFile::exists(corpusDir + u'/' + d.file), qPrintable(d.file));
            QVERIFY2(!names.contains(d.file), qPrintable(d.file + QStringLiteral(" described twice")));
            names.insert(d.file);
            for (const corpus::Line &line : d.lines)
                QVERIFY2(keywords.contains(line.keyword), qPrintable(where(d, line) + u' ' + line.keyword));
        }
        const QRegularExpression holds(pattern);
        for (const QString &f : QDir(corpusDir).entryList({QStringLiteral("*.rtf")}, QDir::Files)) {
            QFile file(corpusDir + u'/' + f);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Latin-1 gives each byte one character, so binary picture data cannot spoil the
            // decoding. A described file without such a control word is no failure here.
            if (holds.match(QString::fromLatin1(file.readAll())).hasMatch())
                QVERIFY2(names.contains(f), qPrintable(f + QStringLiteral(" is not described")));
        }
    }

    // Rows, edges, spans and merges of one table agree, and a nested table stands in the cell
    // its "inside" names.
    void tablesHoldTogether()
    {
        for (const corpus::Described &d : described(QStringLiteral("corpus-tables.txt"))) {
            // By table ID, the cells of each row read so far. It starts empty for each file, so an
            // ID has to be unique only within its file.
            QHash<QString, QList<QStringList>> rows;
            QString table;
            for (const corpus::Line &line : d.lines) {
                const QString at = where(d, line);
                if (line.keyword == u"table") {
                    table = line.values.value(0);
                    QVERIFY2(!rows.contains(table), qPrintable(at));
                    // Makes an empty entry, so that a second table line with this ID is caught
                    // even before the first has a row.
                    rows[table];
                    if (line.values.size() > 1) {
                        // For "table 1.1 inside 1 row 2 cell 3" the parent is at index 2, the row
                        // at 4 and the cell at 6, the ID itself being at 0.
                        QCOMPARE(line.values.size(), 7); // ID inside PARENT row R cell C
                        const QList<QStringList> parent = rows.value(line.values[2]);
                        const int row = line.values[4].toInt(), cell = line.values[6].toInt();
                        // Rows and cells count from 1. An unknown parent gives an empty list and
                        // fails here, so the parent's row has to come before the table nested in
                        // it.
                        QVERIFY2(row >= 1 && row <= parent.size(), qPrintable(at));
                        QVERIFY2(cell >= 1 && cell <= parent[row - 1].size(), qPrintable(at));
                        QVERIFY2(parent[row - 1][cell - 1].contains(QStringLiteral("[table %1]").arg(table)),
                                 qPrintable(at));
                    }
                    continue;
                }
                QVERIFY2(!table.isEmpty(), qPrintable(at));
                QList<QStringList> &ofTable = rows[table];
                if (line.keyword == u"row") {
                    ofTable.append(line.values);
                } else if (line.keyword == u"edges" || line.keyword == u"spans") {
                    // Measured against the latest row: a row of 3 cells needs 3 edges and 3 spans,
                    // and those lines have to come before the next row.
                    QVERIFY2(!ofTable.isEmpty() && line.values.size() == ofTable.last().size(), qPrintable(at));
                } else if (line.keyword == u"merge") {
                    QVERIFY2(!ofTable.isEmpty(), qPrintable(at));
                    // For "2 down 3" cell is 2 and count 3. A missing or unreadable number becomes
                    // 0 and fails the next check.
                    const int cell = line.values.value(0).toInt(), count = line.values.value(2).toInt();
                    QVERIFY2(cell >= 1 && cell <= ofTable.last().size() && count >= 2, qPrintable(at));
                    QVERIFY2(line.values.value(1) == u"down" || line.values.value(1) == u"across", qPrintable(at));
                }
            }
        }
    }

    void objectsHaveTheirFields()
    {
        const QHash<QString, QStringList> required = {
            {QStringLiteral("picture"), {"format", "goal", "bytes", "sha256"}},
            {QStringLiteral("alternative"), {"format", "goal", "bytes", "sha256"}},
            {QStringLiteral("link"), {"target", "text", "instruction"}},
            {QStringLiteral("field"), {"instruction", "result"}},
            {QStringLiteral("footnote"), {"mark", "text"}},
            {QStringLiteral("endnote"), {"mark", "text"}},
            {QStringLiteral("header"), {"kind", "text"}},
            {QStringLiteral("footer"), {"kind", "text"}},
            {QStringLiteral("bookmark"), {"name", "end"}},
            {QStringLiteral("shape"), {"place", "type", "text"}},
        };
        const QRegularExpression sha256(QStringLiteral("^[0-9a-f]{64}$"));
        for (const corpus::Described &d : described(QStringLiteral("corpus-objects.txt"))) {
            for (const corpus::Line &line : d.lines) {
                // Keywords not in the table above, such as comment, get an empty list and need no
                // fields.
                for (const QString &key : required.value(line.keyword))
                    QVERIFY2(line.fields.contains(key), qPrintable(where(d, line) + u' ' + key));
                if (line.fields.contains(QStringLiteral("sha256"))) {
                    QVERIFY2(sha256.match(line.fields.value(QStringLiteral("sha256"))).hasMatch(), qPrintable(where(d, line)));
                    // toInt() gives 0 for a missing or unreadable count, so that fails along with
                    // a count of zero.
                    QVERIFY2(line.fields.value(QStringLiteral("bytes")).toInt() > 0, qPrintable(where(d, line)));
                }
                if (line.keyword == u"info")
                    QCOMPARE(line.fields.size(), 1);
            }
        }
    }
};

QTEST_MAIN(TestCorpusDescriptions)
#include "tst_corpusdescriptions.moc"
