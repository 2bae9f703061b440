// Writing RTF: what the writer writes is what the reader reads back, for every attribute
// the editor can set, and the written form is one other readers understand.
#include "rtf/Indents.h"
#include "rtf/Rtf.h"
#include "rtf/RunFormat.h"

#include "RunDescription.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

namespace {

const QStringList faces = {QStringLiteral("Arial"), QStringLiteral("Times New Roman"),
                           QStringLiteral("Courier New"), QStringLiteral("MS Sans Serif")};
const QList<qreal> sizes = {8, 10, 12, 14, 36, 72};
const QList<QColor> colors = {QColor(), QColor(Qt::red), QColor(0, 128, 0), QColor(0x12, 0x34, 0x56)};
const QList<Qt::Alignment> alignments = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
const QStringList texts = {
    QStringLiteral("plain"), QStringLiteral("1st digit"), QStringLiteral("Привет, мир"), QStringLiteral("Ελληνικά"),
    QStringLiteral("日本語"), QStringLiteral("emoji 😊"), QStringLiteral("a\tb"),
    QStringLiteral("soft\u2028break"), QStringLiteral("{braces} and \\back\\slashes"),
    QStringLiteral("№ «кавычки» — €"), QStringLiteral("no\u00a0break"), QStringLiteral("ĄŁŻ čř"),
    QStringLiteral("שלום, world"), QStringLiteral("مرحبا"),
};

QTextCharFormat charFormat(QRandomGenerator &rng)
{
    QTextCharFormat f;
    f.setFontFamilies({faces[rng.bounded(int(faces.size()))]});
    f.setFontPointSize(sizes[rng.bounded(int(sizes.size()))]);
    const int styles = rng.bounded(16);
    f.setFontWeight(styles & 1 ? QFont::Bold : QFont::Normal);
    f.setFontItalic(styles & 2);
    f.setFontUnderline(styles & 4);
    f.setFontStrikeOut(styles & 8);
    const QColor color = colors[rng.bounded(int(colors.size()))];
    if (color.isValid())
        f.setForeground(color);
    // Rarer attributes, each on a few runs.
    const int rare = rng.bounded(12);
    if (rare == 1)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    if (rare == 2)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (rare == 3 || rare == 4)
        f.setBackground(colors[rng.bounded(1, int(colors.size()))]);
    if (rare == 4 || rare == 5)
        f.setProperty(rtf::HiddenTextProperty, true);
    return f;
}

// A document as the editor builds it, from a seed.
void generate(QTextDocument &doc, quint32 seed)
{
    QRandomGenerator rng(seed);
    QTextCursor cursor(&doc);
    const int paragraphs = 1 + rng.bounded(12);
    QTextList *list = nullptr;
    for (int p = 0; p < paragraphs; ++p) {
        QTextBlockFormat block;
        block.setAlignment(alignments[rng.bounded(int(alignments.size()))]);
        const bool bullet = rng.bounded(3) == 0;
        rtf::Indents indents;
        indents.first = 20 * rng.bounded(0, 72);
        indents.rest = 20 * rng.bounded(-36, 72);
        indents.right = 20 * rng.bounded(0, 36);
        rtf::applyIndents(block, indents, bullet);
        const QTextCharFormat first = charFormat(rng);
        if (p == 0) {
            cursor.setBlockFormat(block);
            cursor.setBlockCharFormat(first);
        } else {
            cursor.insertBlock(block, first);
        }
        if (bullet) {
            if (list) {
                list->add(cursor.block());
            } else {
                list = cursor.createList(rtf::bulletListFormat());
            }
        } else {
            list = nullptr;
        }
        const int runs = rng.bounded(4); // 0: an empty paragraph
        for (int r = 0; r < runs; ++r)
            cursor.insertText(texts[rng.bounded(int(texts.size()))], r == 0 ? first : charFormat(rng));
    }
}

// The run's format; a face's character set is left out, as the writer gives every face one.
QString describeRun(const QTextCharFormat &f)
{
    rtf::RunFormat run = rtf::RunFormat::of(f);
    run.charset = -1;
    return describe(run);
}

// Everything the editor can see of a document: each paragraph's format, then its text in
// runs of one character format.
QStringList dump(const QTextDocument &doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const rtf::Indents in = rtf::indentsOf(b.blockFormat());
        QString para = QStringLiteral("para align=%1 indents=%2/%3/%4")
                           .arg(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
                           .arg(in.first).arg(in.rest).arg(in.right);
        if (const QTextList *list = b.textList())
            para += QStringLiteral(" bullet style=%1 indent=%2").arg(list->format().style()).arg(list->format().indent());
        out << para;
        QString runText;
        QString runFormat;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QString f = describeRun(it.fragment().charFormat());
            if (f != runFormat && !runText.isEmpty()) {
                out << QStringLiteral("  [%1] %2").arg(runFormat, runText);
                runText.clear();
            }
            runFormat = f;
            runText += it.fragment().text();
        }
        if (!runText.isEmpty())
            out << QStringLiteral("  [%1] %2").arg(runFormat, runText);
    }
    return out;
}

} // namespace

class TestRtfWriter : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void roundTripKeepsConsecutiveBulletsInOneList();
    void writtenForm_data();
    void writtenForm();
    void raisedTextEnds_data();
    void raisedTextEnds();
    void highlightInAGroupOfItsOwn();
    void selection_data();
    void selection();
    void fontCharsetSurvives();
    void symbolFontTextSurvives();
    void rightToLeftRunsKeepTheirStyles_data();
    void rightToLeftRunsKeepTheirStyles();
};

void TestRtfWriter::roundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 60; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("generated document %1").arg(seed))) << seed;
}

void TestRtfWriter::roundTrip()
{
    QFETCH(quint32, seed);
    QTextDocument original;
    generate(original, seed);
    const QByteArray rtf = rtf::writeRtf(&original);
    QTextDocument back;
    QVERIFY(rtf::readRtf(rtf, &back));
    QCOMPARE(dump(back), dump(original));
    // Writing what was read gives the same bytes again.
    const QByteArray again = rtf::writeRtf(&back);
    qsizetype at = 0;
    while (at < rtf.size() && at < again.size() && rtf[at] == again[at])
        ++at;
    QCOMPARE(again.mid(at > 60 ? at - 60 : 0, 160), rtf.mid(at > 60 ? at - 60 : 0, 160));
}

void TestRtfWriter::roundTripKeepsConsecutiveBulletsInOneList()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText(QStringLiteral("one"));
    cursor.createList(rtf::bulletListFormat());
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));
    QTextDocument back;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&doc), &back));
    QCOMPARE(back.blockCount(), 2);
    QVERIFY(back.begin().textList());
    QCOMPARE(back.begin().textList(), back.begin().next().textList());
}

void TestRtfWriter::writtenForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("face");
    QTest::addColumn<QByteArray>("expected"); // must occur in the output

    QTest::newRow("header") << "x" << "Arial" << QByteArray("{\\rtf1\\ansi\\ansicpg1251");
    QTest::newRow("cyrillic base font") << "x" << "Arial" << QByteArray("\\fcharset204 Arial;");
    QTest::newRow("cyrillic as unicode with code-page fallback") << "Жж" << "Arial"
        << QByteArray("\\u1046\\'c6\\u1078\\'e6");
    QTest::newRow("other characters as unicode with fallback") << "ά😊" << "Arial"
        << QByteArray("\\u940?\\u-10179?\\u-8694?");
    QTest::newRow("escapes") << "a\\{b}" << "Arial" << QByteArray("a\\\\\\{b\\}");
    QTest::newRow("tab and soft break") << "a\tb\u2028c" << "Arial" << QByteArray("a\\tab b\\line c");
    QTest::newRow("cyrillic face name") << "x" << "Шрифт" << QByteArray("\\'d8\\'f0\\'e8\\'f4\\'f2;");
}

void TestRtfWriter::writtenForm()
{
    QFETCH(QString, text);
    QFETCH(QString, face);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    QTextCharFormat f;
    f.setFontFamilies({face});
    QTextCursor(&doc).insertText(text, f);
    const QByteArray rtf = rtf::writeRtf(&doc);
    QVERIFY2(rtf.contains(expected), rtf.constData());
}

// A superscript or subscript is written in a group of its own, the one form every reader
// ends where it ends: one drops raised text after \pard that no group holds, one ignores
// \nosupersub.
void TestRtfWriter::raisedTextEnds_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::addColumn<QByteArray>("expected");

    const int super = QTextCharFormat::AlignSuperScript, sub = QTextCharFormat::AlignSubScript,
              normal = QTextCharFormat::AlignNormal;
    QTest::newRow("superscript to normal") << super << normal << QByteArray("a{\\super x}y");
    QTest::newRow("subscript to normal") << sub << normal << QByteArray("a{\\sub x}y");
    QTest::newRow("superscript to subscript") << super << sub << QByteArray("a{\\super x}{\\sub y}");
    QTest::newRow("normal to superscript") << normal << super << QByteArray("ax{\\super y}");
}

void TestRtfWriter::raisedTextEnds()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(QByteArray, expected);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat f;
    cursor.insertText(QStringLiteral("a"), f);
    f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(first));
    cursor.insertText(QStringLiteral("x"), f);
    f.setVerticalAlignment(QTextCharFormat::VerticalAlignment(second));
    cursor.insertText(QStringLiteral("y"), f);
    const QByteArray rtf = rtf::writeRtf(&doc);
    QVERIFY2(rtf.contains(expected), rtf.constData());
    QVERIFY2(!rtf.contains("\\nosupersub"), rtf.constData());
}

// One reader takes \highlight0 for black: a highlight ends with its group instead.
void TestRtfWriter::highlightInAGroupOfItsOwn()
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat plain, marked;
    marked.setBackground(QColor(Qt::yellow));
    cursor.insertText(QStringLiteral("a "), plain);
    cursor.insertText(QStringLiteral("marked"), marked);
    cursor.insertText(QStringLiteral(" b"), plain);
    cursor.insertBlock(QTextBlockFormat(), marked); // an empty paragraph with the highlight
    cursor.insertBlock(QTextBlockFormat(), plain);
    cursor.insertText(QStringLiteral("c"), plain);
    const QByteArray rtf = rtf::writeRtf(&doc);
    QVERIFY2(rtf.contains("a {\\highlight1 marked} b"), rtf.constData());
    QVERIFY2(!rtf.contains("\\highlight0"), rtf.constData());

    QTextDocument back;
    QVERIFY(rtf::readRtf(rtf, &back));
    QCOMPARE(back.toPlainText(), QStringLiteral("a marked b\n\nc"));
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().hasProperty(QTextFormat::BackgroundBrush),
                     it.fragment().text() == QStringLiteral("marked"));
}

void TestRtfWriter::selection_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("pasted"); // into "[]" at the caret

    // The document is "ab\ncd\nef".
    QTest::newRow("inside a paragraph") << 1 << 2 << "[b]";
    QTest::newRow("across a break") << 1 << 4 << "[b\nc]";
    QTest::newRow("up to the next paragraph's start") << 0 << 3 << "[ab\n]";
    QTest::newRow("everything") << 0 << 8 << "[ab\ncd\nef]";
}

void TestRtfWriter::selection()
{
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, pasted);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("ab\ncd\nef"), bold);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    const QByteArray rtf = rtf::writeRtf(cursor);

    QTextDocument target;
    QTextCursor at(&target);
    at.insertText(QStringLiteral("[]"));
    at.setPosition(1);
    at.insertFragment(rtf::rtfFragment(rtf));
    QCOMPARE(target.toPlainText(), pasted);
    QTextCursor probe(&target);
    probe.setPosition(2);
    QVERIFY(probe.charFormat().fontWeight() >= QFont::Bold);
}

void TestRtfWriter::fontCharsetSurvives()
{
    // A Western face read from a file keeps its charset, and its accents their code page.
    QTextDocument doc;
    QVERIFY(rtf::readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset238 Tahoma;}}"
                         "\\f0 \\'e9\\f1 \\'e8}", &doc));
    const QByteArray rtf = rtf::writeRtf(&doc);
    QVERIFY2(rtf.contains("\\fcharset0 Arial;"), rtf.constData());
    QVERIFY2(rtf.contains("\\'e9"), rtf.constData());
    QVERIFY2(rtf.contains("\\fcharset238 Tahoma;"), rtf.constData());
    QTextDocument back;
    QVERIFY(rtf::readRtf(rtf, &back));
    QCOMPARE(back.toPlainText(), QStringLiteral("éč"));
    QCOMPARE(dump(back), dump(doc));
}

void TestRtfWriter::symbolFontTextSurvives()
{
    // A symbol font's bytes are glyphs: what was read as Greek stays Greek, and plain
    // letters and escapes typed in that font stay what they are.
    QTextDocument doc;
    QVERIFY(rtf::readRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 a\\'b7}", &doc));
    QTextCharFormat symbol;
    symbol.setFontFamilies({QStringLiteral("Symbol")});
    symbol.setProperty(rtf::FontCharsetProperty, 2);
    symbol.setFontPointSize(12);
    QTextCursor cursor(&doc);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("a\\{}\t"), symbol);
    QCOMPARE(doc.toPlainText(), QStringLiteral("α•a\\{}\t"));
    QTextDocument back;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&doc), &back));
    QCOMPARE(back.toPlainText(), doc.toPlainText());
    QCOMPARE(dump(back), dump(doc));
}

namespace {

// The format of every character of the first occurrence of word, or an empty text when the
// word is missing or its characters differ.
QString formatOfWord(const QTextDocument &doc, const QString &word)
{
    const int at = int(doc.toPlainText().indexOf(word));
    if (at < 0)
        return QString();
    QString format;
    for (int k = at; k < at + word.size(); ++k) {
        QTextCursor c(const_cast<QTextDocument *>(&doc));
        c.setPosition(k);
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        const QString one = describe(rtf::RunFormat::of(c.charFormat()));
        if (!format.isEmpty() && one != format)
            return QString();
        format = one;
    }
    return format;
}

// The words that open the group the written text at is in; empty when it is in none.
QByteArray groupOpening(const QByteArray &rtf, qsizetype at)
{
    for (qsizetype k = at - 1; k >= 0; --k) {
        if (rtf[k] == '}')
            return QByteArray();
        if (rtf[k] == '{')
            return rtf.mid(k + 1, at - k - 1);
    }
    return QByteArray();
}

} // namespace

// Word processors show right-to-left letters in the face, size and styles given after
// \rtlch, not in those of \f, \fs, \b and \i: a file as one writes them keeps both, and so
// must the file saved from it.
void TestRtfWriter::rightToLeftRunsKeepTheirStyles_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("written"); // the word as written
    QTest::addColumn<QByteArray>("associated"); // what its group opens with

    // Face 0 is the document's default; Times New Roman and Arial follow.
    QTest::newRow("bold Hebrew") << "שלום" << "Times New Roman 12 b cs0" << QByteArray("\\u1513?")
        << QByteArray("\\rtlch\\fcs1\\af1\\afs24\\ab\\ltrch\\fcs0");
    QTest::newRow("bold Arabic in a face of its own") << "سلام" << "Arial 12 b cs0" << QByteArray("\\u1587?")
        << QByteArray("\\rtlch\\fcs1\\af2\\afs24\\ab\\ltrch\\fcs0");
    QTest::newRow("italic Hebrew at 16 points") << "עברית" << "Times New Roman 16 i cs0" << QByteArray("\\u1506?")
        << QByteArray("\\rtlch\\fcs1\\af1\\afs32\\ai\\ltrch\\fcs0");
    // Left-to-right text is written without associated words.
    QTest::newRow("bold italic Latin") << "bold italic Latin" << "Times New Roman 12 b i cs0"
        << QByteArray("bold italic Latin") << QByteArray();
}

void TestRtfWriter::rightToLeftRunsKeepTheirStyles()
{
    QFETCH(QString, word);
    QFETCH(QString, format);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, associated);
    QFile file(QStringLiteral(VEMRA_SOURCE_DIR "/tests/rtf/data/bold-right-to-left.rtf"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QTextDocument doc;
    QVERIFY(rtf::readRtf(file.readAll(), &doc));
    QCOMPARE(formatOfWord(doc, word), format);

    const QByteArray rtf = rtf::writeRtf(&doc);
    const qsizetype at = rtf.indexOf(written);
    QVERIFY2(at >= 0, rtf.constData());
    const QByteArray opening = groupOpening(rtf, at);
    QVERIFY2(associated.isEmpty() ? !opening.contains("\\rtlch") : opening.startsWith(associated),
             opening.constData());

    QTextDocument back;
    QVERIFY(rtf::readRtf(rtf, &back));
    QCOMPARE(formatOfWord(back, word), format);
}

QTEST_MAIN(TestRtfWriter)
#include "tst_rtfwriter.moc"
