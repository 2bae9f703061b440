// Tables read from RTF and written back: rows, cells, widths, merges and nesting of small
// snippets, the same after a round trip, the shared corpus's tables against a plain
// description of each, and bad tables that must keep every character.
#include "rtf/Rtf.h"
#include "rtf/TableFormat.h"

#include "CorpusDescriptions.h"
#include "TableDescription.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace {

const QString corpusDir = QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus");

// Colour 1 is red, 2 is blue and 3 is yellow; the border and shading rows below use these numbers.
QByteArray doc(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;\\red255\\green255\\blue0;}"
           + body + "}";
}

QString read(const QByteArray &rtf, QTextDocument &document)
{
    // No expected structure reads like this, so a refused input shows up as an ordinary mismatch
    // in the caller's comparison.
    if (!rtf::readRtf(rtf, &document))
        return QStringLiteral("not read");
    return tables::structureOf(document);
}

QString roundTrip(const QTextDocument &document, QTextDocument &again)
{
    // The second document is handed in by the caller, who owns it and can look into it afterwards.
    return read(rtf::writeRtf(&document), again);
}

// What a file's text holds, without what RTF uses to structure it: the characters a
// reading must keep, in order.
QString charactersOf(const QTextDocument &document)
{
    QString out;
    // Walking the blocks passes through table cells too, in document order. Nothing is put between
    // blocks, so moving text to another cell or paragraph makes no difference as long as the order
    // holds.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
        out += b.text();
    out.remove(u' ');
    return out;
}

} // namespace

// Checks tables three ways: small snippets against a short notation, shared files against a
// description, and damaged files for lost characters. These tests also write the document and read
// it again, except the one for paragraph formats; tables that survive one direction alone
// therefore fail.
class TestRtfTables : public QObject
{
    Q_OBJECT

private slots:
    void structure_data();
    void structure();
    void properties_data();
    void properties();
    void paragraphsInCellsKeepTheirFormats();
    void corpusTables_data();
    void corpusTables();
    void badTablesKeepEveryCharacter_data();
    void badTablesKeepEveryCharacter();
};

void TestRtfTables::structure_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // In this notation a bar separates cells, a slash separates rows and a line feed separates
    // paragraphs. {c2} and {r2} are spans over columns and rows, ^ is a place covered from above,
    // and - is a filler that the file did not have.
    QTest::addColumn<QString>("structure");

    const QByteArray row2 = "\\trowd\\cellx1000\\cellx2000";
    QTest::newRow("two by two between paragraphs")
        << doc("before\\par" + row2 + "\\pard\\intbl a\\cell b\\cell\\row" + row2 + "\\intbl c\\cell d\\cell\\row\\pard after\\par")
        << "before\n[a | b / c | d]\nafter";
    // A QTextDocument has a paragraph before and after a table. Here both are empty and must not
    // appear in the structure.
    QTest::newRow("table first and last in the document")
        << doc(row2 + "\\intbl a\\cell b\\cell\\row") << "[a | b]";
    QTest::newRow("paragraphs in a cell")
        << doc(row2 + "\\intbl one\\par two\\cell\\cell\\row") << "[one\ntwo | ]";
    QTest::newRow("cells without intbl")
        << doc(row2 + " a\\cell b\\cell\\row after") << "[a | b]\nafter";
    // \pard takes away \intbl, but the row is still open, so b and c belong to its second cell.
    QTest::newRow("a paragraph without intbl within a row stays in its cell")
        << doc(row2 + "\\intbl a\\cell\\pard b\\par c\\cell\\row") << "[a | b\nc]";
    // \row closes the cell that was still open, as if a \cell stood before it.
    QTest::newRow("text after the last cell is a cell")
        << doc(row2 + "\\intbl a\\cell b\\row") << "[a | b]";
    QTest::newRow("row without trowd takes the last definition")
        << doc(row2 + "\\intbl a\\cell b\\cell\\row\\intbl c\\cell d\\cell\\row") << "[a | b / c | d]";
    QTest::newRow("row without any definition")
        << doc("\\intbl a\\cell b\\cell\\row") << "[a | b]";
    QTest::newRow("cell outside any row")
        << doc("x\\par a\\cell\\row\\pard y") << "x\n[a]\ny";
    // No \row ever comes, so the y counts as the text of the row's next cell in spite of \pard.
    QTest::newRow("a row left open takes the paragraphs after it")
        << doc("a\\cell\\pard y") << "[a | y]";
    QTest::newRow("a row with no cell is nothing")
        << doc("\\trowd\\row x") << "x";
    QTest::newRow("table left open at the end")
        << doc(row2 + "\\intbl a\\cell b") << "[a | b]";
    // The number of \cell marks decides how many cells there are. Surplus cells get made-up edges,
    // and in the next row surplus edges make no cells.
    QTest::newRow("more cells than edges")
        << doc("\\trowd\\cellx1000\\intbl a\\cell b\\cell c\\cell\\row") << "[a | b | c]";
    QTest::newRow("fewer cells than edges")
        << doc("\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell\\row") << "[a]";
    // Qt's tables are rectangular, so the second row needs something in its second column. It is
    // told apart from an empty cell, and must still be so after writing.
    QTest::newRow("a shorter row leaves a filler")
        << doc(row2 + "\\intbl a\\cell b\\cell\\row\\trowd\\cellx1000\\intbl c\\cell\\row") << "[a | b / c | -]";
    // Columns come from the edges of all rows taken together: 1000 and 2000. A cell that ends at
    // 2000 covers both.
    QTest::newRow("a wider cell spans the columns of the rows around it")
        << doc(row2 + "\\intbl a\\cell b\\cell\\row\\trowd\\cellx2000\\intbl c\\cell\\row") << "[a | b / c{c2}]";
    // A merged cell still has its own \cell mark, which is why two follow the a.
    QTest::newRow("merged across")
        << doc("\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl a\\cell\\cell c\\cell\\row") << "[a{c2} | c]";
    // Text in a cell that is merged away moves to the cell it merges into, as a further paragraph.
    QTest::newRow("merged across keeps the text of the cells merged")
        << doc("\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl a\\cell b\\cell\\row") << "[a\nb{c2}]";
    QTest::newRow("merged down")
        << doc("\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
               "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell d\\cell\\row")
        << "[a{r2} | b / ^ | d]";
    QTest::newRow("merged down and across")
        << doc("\\trowd\\clmgf\\clvmgf\\cellx1000\\clmrg\\clvmgf\\cellx2000\\cellx3000\\intbl a\\cell\\cell c\\cell\\row"
               "\\trowd\\clmgf\\clvmrg\\cellx1000\\clmrg\\clvmrg\\cellx2000\\cellx3000\\intbl\\cell\\cell f\\cell\\row")
        << "[a{c2}{r2} | c / ^ | f]";
    // The first cell has nothing to its left and the second has nothing above it, so both marks
    // are ignored.
    QTest::newRow("merges that point at no cell")
        << doc("\\trowd\\clmrg\\cellx1000\\clvmrg\\cellx2000\\intbl a\\cell b\\cell\\row") << "[a | b]";
    // The first mark has no cell to join and is dropped, which makes that cell the start for the
    // second.
    QTest::newRow("merged across after a cell that merges too")
        << doc("\\trowd\\clmrg\\cellx1000\\clmrg\\cellx2000\\intbl a\\cell b\\cell\\row") << "[a\nb{c2}]";
    // The cell below ends at 2000 and the one above at 1000. They do not cover the same columns,
    // so c stays a cell of its own, two columns wide.
    QTest::newRow("merged down into a cell of another width")
        << doc("\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
               "\\trowd\\clvmrg\\cellx2000\\intbl c\\cell\\row")
        << "[a | b / c{c2}]";
    // A nested row's definition comes after its cells, so the cells have to be held until
    // \nestrow. The \nonesttables text is for readers without nesting and is left out.
    QTest::newRow("nested, the row defined after its cells")
        << doc("\\trowd\\cellx5000\\pard\\intbl\\itap1 before\\par"
               "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
               "{\\nonesttables fallback\\par}\\pard\\intbl\\itap1 after\\cell\\row\\pard out")
        << "[before\n[x | y]\nafter]\nout";
    // Each outer cell holds a table followed by its own empty paragraph, hence the line feed
    // before the closing brackets.
    QTest::newRow("nested first in its cell, two levels")
        << doc("\\trowd\\cellx5000\\pard\\intbl\\itap3 d\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}"
               "\\pard\\intbl\\itap2 \\nestcell{\\*\\nesttableprops\\trowd\\cellx2000\\nestrow}\\pard\\intbl\\itap1 \\cell\\row")
        << "[[[d]\n]\n]";
    // Text inside the properties group is still text: x and y become nested cells and are not
    // skipped with the group.
    QTest::newRow("nested cells among a nested row's properties")
        << doc("\\intbl a\\cell{\\*\\nesttableprops\\trowd\\cellx100 x\\nestcell{\\b y}\\nestcell\\nestrow}"
               "{\\nonesttables z}b\\cell\\row")
        << "[a | [x | y]\nb]";
    // The input ends with groups and rows open. The second \nestrow finds no new cell and adds no
    // row; b and c, though in different groups, meet in one cell.
    QTest::newRow("nested row properties inside themselves, unclosed")
        << QByteArray("{\\rtf1\\intbl a\\cell{\\*\\nesttableprops{\\*\\nesttableprops x\\nestcell}\\nestrow\\nestrow}"
                      "b{\\*\\nesttableprops c\\nestcell")
        << "[a | [x / bc]\n]";
    QByteArray widest = "\\trowd\\clmgf\\cellx100\\clmrg\\cellx200";
    QByteArray cells = "\\pard\\intbl c0\\cell\\cell";
    QStringList texts{QStringLiteral("c0{c2}")};
    for (int c = 1; c < 65; ++c) {
        // The edges go on from 200 in steps of 100: c1 ends at 300 and c64 at 6600.
        widest += "\\cellx" + QByteArray::number(200 + 100 * c);
        cells += " c" + QByteArray::number(c) + "\\cell";
        texts << QStringLiteral("c%1").arg(c);
    }
    texts[63] = QStringLiteral("c63\nc64"); // past the cells a row keeps
    // The cells c0 to c63 make 64 cells over 65 columns, as c0 covers two. The text of c64 goes
    // into the last one as a second paragraph, so no character is lost.
    QTest::newRow("a row of the most cells, one merged across") << doc(widest + cells + "\\row")
                                                                 << u'[' + texts.mid(0, 64).join(QStringLiteral(" | ")) + u']';
    QString deep = QStringLiteral("[a\nb]"); // the deepest table kept
    // Fourteen rounds around the innermost table, plus the outer one added below, make 16 levels.
    // The input asks for level 20, so a and b end up as two paragraphs of one cell at level 16.
    for (int depth = 15; depth >= 2; --depth)
        deep = u'[' + deep + QStringLiteral("\n]"); // each cell's paragraph after its table
    QTest::newRow("nested deeper than kept: cells as paragraphs")
        << doc("\\trowd\\cellx5000\\pard\\intbl\\itap20 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd\\cellx100\\nestrow}"
               "\\pard\\intbl\\itap1 c\\cell\\row")
        << u'[' + deep + QStringLiteral("\nc]");
}

void TestRtfTables::structure()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, structure);
    QTextDocument document;
    QCOMPARE(read(rtf, document), structure);
    // Written and read again, the same.
    QTextDocument again;
    // The comparison is with the expected text again, not with the first reading, so both readings
    // have to be right.
    QCOMPARE(roundTrip(document, again), structure);
}

void TestRtfTables::properties_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // The grid lists the left edge and then the column edges in twips. After it comes one part per
    // row, and then a part for a cell, by row and column, where it has borders, shading, vertical
    // alignment or a merge.
    QTest::addColumn<QString>("props");

    QTest::newRow("edges, gap and left")
        << doc("\\trowd\\trgaph108\\trleft-108\\cellx1000\\cellx2500\\intbl a\\cell b\\cell\\row")
        << "grid -108 1000 2500; row left -108 gap 108";
    // Both rows share one grid although their alignment and height differ. The sign of the height
    // is kept, since RTF uses a negative one for an exact height.
    QTest::newRow("rows of their own")
        << doc("\\trowd\\trqc\\trrh400\\trhdr\\cellx1000\\intbl a\\cell\\row\\trowd\\trqr\\trrh-300\\cellx1000\\intbl b\\cell\\row")
        << "grid 0 1000; row left 0 gap 0 height 400 centre header; row left 0 gap 0 height -300 right";
    // An edge that does not lie to the right of the one before is replaced by that one plus a
    // width, 1440 if none is given: 3000, then 4440 and 5880. The last cell has a width of 500, so
    // it ends at 6380.
    QTest::newRow("edges out of order, negative and missing")
        << doc("\\trowd\\cellx3000\\cellx1000\\cellx-50\\clftsWidth3\\clwWidth500\\cellx\\intbl a\\cell b\\cell c\\cell d\\cell\\row")
        << "grid 0 3000 4440 5880 6380; row left 0 gap 0";
    // The limit is 4194304 twips, which is 2 to the power of 22.
    QTest::newRow("huge edges are cut")
        << doc("\\trowd\\cellx999999999\\intbl a\\cell\\row") << "grid 0 4194304; row left 0 gap 0";
    // A border without \brdrw is 15 wide, as the dotted one shows. \brdrnone takes back the \brdrs
    // before it, so there is no right border.
    QTest::newRow("borders")
        << doc("\\trowd\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrdb\\brdrw30\\brdrcf1\\clbrdrb\\brdrdot"
               "\\clbrdrr\\brdrs\\brdrnone\\cellx1000\\intbl a\\cell\\row")
        << "grid 0 1000; row left 0 gap 0; 0,0: t10s l30db#ff0000 b15dot";
    // \brdrt starts a border of the paragraph, so the double line after it must not change the
    // cell's top border from single to double.
    QTest::newRow("a paragraph's border is no cell's")
        << doc("\\trowd\\clbrdrt\\brdrs\\brdrt\\brdrdb\\cellx1000\\intbl a\\cell\\row")
        << "grid 0 1000; row left 0 gap 0; 0,0: t15s";
    // The row's inner vertical line becomes the right border of the first cell and the left border
    // of the second. The first cell's own left border stays, and the top applies to both.
    QTest::newRow("the row's borders where the cells give none")
        << doc("\\trowd\\trbrdrt\\brdrs\\trbrdrv\\brdrdash\\clbrdrl\\brdrdb\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row")
        << "grid 0 1000 2000; row left 0 gap 0; 0,0: t15s l15db r15dash; 0,1: t15s l15dash";
    QTest::newRow("shading and vertical alignment")
        << doc("\\trowd\\clcbpat3\\clcfpat2\\clshdng2500\\clvertalc\\cellx1000\\clvertalb\\cellx2000\\intbl a\\cell b\\cell\\row")
        << "grid 0 1000 2000; row left 0 gap 0; 0,0: bg#ffff00 pat#0000ff sh2500 vc; 0,1: vb";
    // The edge at 1000 stays in the grid, and the mark tells this cell from one that is merely
    // wide.
    QTest::newRow("merged across is kept as such")
        << doc("\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\intbl a\\cell\\cell\\row")
        << "grid 0 1000 2000; row left 0 gap 0; 0,0: across";
    // The lower line of a merged cell is drawn under its last row, so the double border given
    // there replaces the single one of the first row.
    QTest::newRow("a merged cell's lower border is its last row's")
        << doc("\\trowd\\clvmgf\\clbrdrb\\brdrs\\cellx1000\\intbl a\\cell\\row\\trowd\\clvmrg\\clbrdrb\\brdrdb\\cellx1000\\intbl\\cell\\row")
        << "grid 0 1000; row left 0 gap 0; row left 0 gap 0; 0,0: b15db";
}

void TestRtfTables::properties()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, props);
    QTextDocument document;
    QVERIFY(rtf::readRtf(rtf, &document));
    QTextTable *table = tables::firstTable(document);
    QVERIFY(table);
    QCOMPARE(tables::propsOf(table), props);
    QTextDocument again;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&document), &again));
    // Checked before use: without a table the next line would hand on a null pointer.
    QVERIFY(tables::firstTable(again));
    QCOMPARE(tables::propsOf(tables::firstTable(again)), props);
}

void TestRtfTables::paragraphsInCellsKeepTheirFormats()
{
    QTextDocument document;
    // Two paragraphs of one cell differ in alignment, indent, weight and size, so a cell that took
    // over one format for all its text would fail.
    QVERIFY(rtf::readRtf(doc("\\trowd\\clcbpat1\\cellx2000\\pard\\intbl\\qc\\li200 {\\b bold}\\par\\pard\\intbl\\qr\\fs40 big\\cell\\row"),
                         &document));
    QTextTable *table = tables::firstTable(document);
    QVERIFY(table);
    const QTextTableCell cell = table->cellAt(0, 0);
    const QTextBlock first = cell.firstCursorPosition().block();
    QCOMPARE(first.text(), QStringLiteral("bold"));
    QCOMPARE(first.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QVERIFY(first.blockFormat().leftMargin() > 0);
    QCOMPARE(first.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    const QTextBlock second = first.next();
    QCOMPARE(second.text(), QStringLiteral("big"));
    QCOMPARE(second.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(second.begin().fragment().charFormat().fontPointSize(), 20.0);
    // The cell's shading is no highlight of its text.
    QVERIFY(!first.begin().fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush));
    // The block's own character format, which text typed into an empty paragraph would take, is
    // checked apart from the fragment's.
    QVERIFY(!first.charFormat().hasProperty(QTextFormat::BackgroundBrush));
}

void TestRtfTables::corpusTables_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("index");
    QString error;
    const QList<corpus::Described> all = corpus::readDescriptions(
        QStringLiteral(VEMRA_SOURCE_DIR "/tests/rtf/data/corpus-tables.txt"), &error);
    // A description file that is missing or malformed fails here with its message; otherwise the
    // test would run without rows and look fine.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!all.isEmpty());
    // The row carries the position in the list, and corpusTables() reads the descriptions again to
    // find its entry.
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(qPrintable(all[i].file)) << all[i].file << i;
}

namespace {

// The tables a corpus file's description lists.
QList<tables::FileTable> expectedTables(const corpus::Described &described)
{
    QList<tables::FileTable> expected;
    for (const corpus::Line &line : described.lines) {
        if (line.keyword == u"table") {
            // The first value is the table's id. The second is passed over, and the rest, joined
            // by spaces, tells what the table is inside of. The left edge is 0 until a left line
            // sets it.
            expected.append({line.values.value(0), line.values.mid(2).join(u' '), 0, {}});
        } else if (line.keyword == u"left") {
            expected.last().left = line.values.value(0).toInt();
        } else if (line.keyword == u"row") {
            tables::FileRow row;
            row.cells = line.values;
            // Cells span one column unless a spans line follows, which replaces the whole list.
            row.spans = QList<int>(line.values.size(), 1);
            expected.last().rows.append(row);
        } else if (line.keyword == u"edges") {
            expected.last().rows.last().edges = line.values;
        } else if (line.keyword == u"spans") {
            QList<int> spans;
            for (const QString &v : line.values)
                spans << v.toInt();
            expected.last().rows.last().spans = spans;
        } else if (line.keyword == u"merge") {
            expected.last().rows.last().merges << line.values.join(u' ');
        }
    }
    return expected;
}

} // namespace

void TestRtfTables::corpusTables()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    QString error;
    const corpus::Described described = corpus::readDescriptions(
        QStringLiteral(VEMRA_SOURCE_DIR "/tests/rtf/data/corpus-tables.txt"), &error).value(index);
    const QList<tables::FileTable> expected = expectedTables(described);

    QFile f(corpusDir + u'/' + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    QTextDocument document;
    QVERIFY(rtf::readRtf(f.readAll(), &document));
    QTextDocument written;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&document), &written));

    // Both documents are held against the same description, and the prefix tells which of them
    // failed. The loop variable hides the read() helper inside the loop.
    for (const QTextDocument *read : {&document, &written}) {
        const QString which = read == &document ? QStringLiteral("read: ") : QStringLiteral("written and read: ");
        const QList<tables::FileTable> ours = tables::fileTables(*read);
        // The sizes have to agree before the loops below index both lists with one counter; the
        // same holds for the rows further down.
        QCOMPARE(ours.size(), expected.size());
        // Pictures are compared once the reader keeps them.
        const bool pictures = read->toRawText().contains(QChar(0xFFFC));
        for (qsizetype t = 0; t < expected.size(); ++t) {
            const tables::FileTable &want = expected[t];
            const tables::FileTable &got = ours[t];
            const QString at = which + QStringLiteral("table ") + want.id;
            QVERIFY2(got.id == want.id && got.inside == want.inside,
                     qPrintable(at + QStringLiteral(" is table %1 inside \"%2\"").arg(got.id, got.inside)));
            QVERIFY2(got.left == want.left, qPrintable(at + QStringLiteral(" left %1").arg(got.left)));
            QVERIFY2(got.rows.size() == want.rows.size(),
                     qPrintable(at + QStringLiteral(" has %1 rows").arg(got.rows.size())));
            for (qsizetype r = 0; r < want.rows.size(); ++r) {
                const QString inRow = at + QStringLiteral(" row %1").arg(r + 1);
                QStringList cells = want.rows[r].cells;
                if (!pictures)
                    for (QString &c : cells)
                        c = c.remove(QStringLiteral("[picture]")).trimmed();
                QVERIFY2(got.rows[r].cells == cells,
                         qPrintable(inRow + QStringLiteral(": \"") + got.rows[r].cells.join(QStringLiteral("\" \"")) + u'"'));
                // A dash in the description makes no demand on that edge. An edge missing from the
                // result reads as empty text and so fails where a value is expected.
                for (qsizetype c = 0; c < want.rows[r].edges.size(); ++c)
                    if (want.rows[r].edges[c] != u"-")
                        QVERIFY2(got.rows[r].edges.value(c) == want.rows[r].edges[c],
                                 qPrintable(inRow + QStringLiteral(": edges ") + got.rows[r].edges.join(u' ')));
                QVERIFY2(got.rows[r].spans == want.rows[r].spans, qPrintable(inRow + QStringLiteral(": spans")));
                QVERIFY2(got.rows[r].merges == want.rows[r].merges,
                         qPrintable(inRow + QStringLiteral(": merges ") + got.rows[r].merges.join(u',')));
            }
        }
    }
}

void TestRtfTables::badTablesKeepEveryCharacter_data()
{
    QTest::addColumn<QString>("path");
    const QDir dir(QStringLiteral(VEMRA_SOURCE_DIR "/fuzz/corpus"));
    const QStringList files = dir.entryList({QStringLiteral("table-*")}, QDir::Files, QDir::Name);
    // A wrong directory would give no rows, and the test would pass without having read a file.
    QVERIFY(!files.isEmpty());
    for (const QString &f : files)
        QTest::newRow(qPrintable(f)) << dir.filePath(f);
}

void TestRtfTables::badTablesKeepEveryCharacter()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The text of these small files is plain letters among control words: what is left
    // without the words, the braces and the fallback for readers without nested tables.
    QString expected = QString::fromLatin1(data);
    // This has to come first, while the braces that mark the end of the fallback are still there.
    // The match stops at the first closing brace, so the fallback text must not contain groups.
    expected.remove(QRegularExpression(QStringLiteral(R"(\{\\nonesttables[^}]*\})")));
    // A control word goes with its number and the one space that ends it: from "\intbl a\cell
    // b\cell" the letters ab are left. Other white space goes too, which is why charactersOf()
    // removes spaces.
    expected.remove(QRegularExpression(QStringLiteral(R"(\\\*|\\[a-zA-Z]+-?[0-9]* ?|[{}\s])")));
    QTextDocument document;
    QVERIFY(rtf::readRtf(data, &document));
    QCOMPARE(charactersOf(document), expected);
    QTextDocument again;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&document), &again));
    QCOMPARE(charactersOf(again), expected);
    // No expected structure is given for damaged files; it is enough that writing and reading
    // again does not change what the first reading made of them.
    QCOMPARE(tables::structureOf(again), tables::structureOf(document));
}

QTEST_MAIN(TestRtfTables)
#include "tst_rtftables.moc"
