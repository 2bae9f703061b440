// Pictures, fields and links, notes, comments, kept groups and the document's parts: each
// construct as read, and again after it was written and read back; the shared corpus's as
// its descriptions state them; bad input keeps the text around it.
#include "rtf/Objects.h"
#include "rtf/Rtf.h"
#include "rtf/RunFormat.h"

#include "CorpusDescriptions.h"
#include "ObjectDescription.h"

#include <QDir>
#include <QImage>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using objects_test::describe;

namespace {

const QString corpusDir = QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus");

// A 1x1 PNG, 69 bytes.
const QByteArray png = "89504e470d0a1a0a0000000d4948445200000001000000010802000000907753de0000000c4944415478"
                       "9c63f8cfc0000003010100c9fe92ef0000000049454e44ae426082";

// Wraps a body in a minimal document whose tables the rows rely on: \f1 is Courier New, \cf1 is
// red because the entry before the first semicolon is colour 0, and \'e9 is é through code page
// 1252.
QByteArray doc(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
           "{\\colortbl;\\red255\\green0\\blue0;}" + body + "}";
}

// Returns a fixed string when reading fails, so the comparison in construct() fails with a
// readable value instead of describing a half-filled document.
QString read(const QByteArray &rtf, QTextDocument &document)
{
    if (!rtf::readRtf(rtf, &document))
        return QStringLiteral("not read");
    return describe(document);
}

// The text a reader shows, objects left out: what bad input must keep.
QString textOf(const QTextDocument &document)
{
    // Pictures and other objects stand in the text as object replacement characters. Removing them
    // leaves the letters alone, so the expected text need not count the objects.
    return document.toPlainText().remove(QChar::ObjectReplacementCharacter);
}

} // namespace

// Most tests work in the same way: read RTF, describe the document as text, write it, read the
// result into a second document and describe that too. Comparing descriptions rather than RTF
// leaves the writer free to number tables and order words differently, as long as the meaning
// survives.
class TestRtfObjects : public QObject
{
    Q_OBJECT

private slots:
    void construct_data();
    void construct();
    void picturesDecodedWhereQtCan_data();
    void picturesDecodedWhereQtCan();
    void keptGroupsNameTheNewTables();
    void partsWrittenWithTheDocumentsTables();
    void badInputKeepsTheTextAround_data();
    void badInputKeepsTheTextAround();
    void corpusAsDescribed_data();
    void corpusAsDescribed();
};

// The expected description serves both for the first reading and for the one after writing. A row
// therefore has to state what survives a round trip, not the exact spelling of its input.
void TestRtfObjects::construct_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Pictures
    QTest::newRow("picture with goal, scale and crop")
        << doc("{\\pict\\pngblip\\picw1\\pich1\\picwgoal1440\\pichgoal720\\picscalex50\\picscaley200\\piccropl10"
               "\\piccropr20\\piccropt30\\piccropb40 " + png + "}")
        << "[picture pngblip 69 bytes b1ff9c8e goal 1440x720 scale 50x200 crop 10,20,30,40]";
    // The space after \bin4 ends the word and the next four bytes are taken as they are. ABCD is
    // thus four bytes of data, not two bytes of hex.
    QTest::newRow("picture in binary") << doc("a{\\pict\\jpegblip\\bin4 ABCD}b") << "a[picture jpegblip 4 bytes e12e115a]b";
    // Both groups carry the same picture for different readers. Showing both would double it, so
    // only the first one's two bytes are expected.
    QTest::newRow("the picture of \\shppict, not of \\nonshppict")
        << doc("{\\*\\shppict{\\pict\\emfblip 0102}}{\\nonshppict{\\pict\\wmetafile8 0304}}")
        << "[picture emfblip 2 bytes a12871fe]";
    // The word naming the kind leaves the list, while the words and groups not turned into fields
    // of the picture stay in their order, so that they can be written again.
    QTest::newRow("a picture's own words and groups")
        << doc("{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\wmetafile8\\picbmp\\picbpp4\\bliptag5 0a0b}")
        << "[picture wmetafile8 2 bytes bea0b72e words {\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\picbmp\\picbpp4\\bliptag5]";
    // Characters that are no hex digits are skipped and the digits around them join up: 0a, 0b and
    // 0c make three bytes, and the last 0 has no partner and is dropped.
    QTest::newRow("odd hex and stray characters") << doc("{\\pict\\pngblip 0a0bzz 0c!0}")
                                                  << "[picture pngblip 3 bytes 9909ec83]";
    // The picture comes from the pib property; the one in \shprslt is a substitute for readers
    // without shapes and must not appear as a second picture.
    QTest::newRow("a shape with a picture is the picture")
        << doc("x{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\pngblip 0102}}}}{\\shprslt{\\pict\\wmetafile8 03}}}y")
        << "x[picture pngblip 2 bytes a12871fe]y";
    // The whole group is kept, its fallback included, so the z inside \shprslt must not show up as
    // text of the document.
    QTest::newRow("a shape without one is kept")
        << doc("{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}}{\\shprslt z}}b")
        << "{kept {\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 202}}}{\\shprslt z}}}b";
    QTest::newRow("an object shows its result")
        << doc("{\\object\\objemb{\\*\\objclass Paint}{\\*\\objdata 0102}{\\result {\\pict\\pngblip 0304}}}")
        << "[picture pngblip 2 bytes 0ce3940b]{object 81 bytes}";
    QTest::newRow("an object without a result is kept")
        << doc("a{\\object{\\*\\objdata 01}}b") << "a{kept {\\object{\\*\\objdata 01}}}b";

    // Fields
    QTest::newRow("link") << doc("{\\field{\\*\\fldinst HYPERLINK \"http://a.example/\"}{\\fldrslt {\\b go}}}")
                          << "go{field 1 HYPERLINK \"http://a.example/\"; link http://a.example/}";
    // Two backslashes in RTF are one backslash of text, so the instruction proper is HYPERLINK \l
    // "mark". The \l switch names a place inside the document, which gives a target starting with
    // #.
    QTest::newRow("link to a place") << doc("{\\field{\\*\\fldinst HYPERLINK \\\\l \"mark\"}{\\fldrslt here}}")
                                     << "here{field 1 HYPERLINK \\\\l \"mark\"; link #mark}";
    QTest::newRow("instruction in a group of its own, as TextEdit writes it")
        << doc("{\\field{\\*\\fldinst{HYPERLINK \"x.dev\"}}{\\fldrslt x}}") << "x{field 1 HYPERLINK \"x.dev\"; link x.dev}";
    QTest::newRow("field and its flags") << doc("{\\field\\flddirty{\\*\\fldinst PAGE}{\\fldrslt 7}}") << "7{field 1 PAGE\\flddirty}";
    // Equal instructions do not make one field: the differing ids keep neighbouring links apart,
    // where equal formats alone would run them together.
    QTest::newRow("two links side by side stay two")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt a}}{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt b}}")
        << "a{field 1 HYPERLINK \"x\"; link x}b{field 2 HYPERLINK \"x\"; link x}";
    // The text 42 lies in both fields and carries both, the outer one first. The inner field is no
    // link, so the link of the outer one still holds.
    QTest::newRow("a field in a link's result")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"#t\"}{\\fldrslt {\\field{\\*\\fldinst PAGEREF t}{\\fldrslt 42}}}}")
        << "42{field 1 HYPERLINK \"#t\"; field 2 PAGEREF t; link #t}";
    // The paragraph break falls inside the result. Both pieces carry id 1, by which they are known
    // as one field, and the text after the group carries none.
    QTest::newRow("a result over two paragraphs")
        << doc("{\\field{\\*\\fldinst TOC}{\\fldrslt one\\par two}} after")
        << "one{field 1 TOC}\ntwo{field 1 TOC} after";
    QTest::newRow("an instruction's groups are kept")
        << doc("{\\field{\\*\\fldinst FORMTEXT {\\*\\formfield{\\fftype0}}}{\\fldrslt x}}")
        << "x{field 1 FORMTEXT {\\*\\formfield{\\fftype0}}}";
    QTest::newRow("an instruction's own characters")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"http://b\\'e9.example/a\\\\\\\\b\"}{\\fldrslt x}}")
        << "x{field 1 HYPERLINK \"http://b\\u233?.example/a\\\\\\\\b\"; link http://bé.example/a\\b}";
    // With no result there is no text to carry the field, so the group is kept as it came and put
    // before the b that follows.
    QTest::newRow("a field without a result is kept")
        << doc("a{\\field{\\*\\fldinst PAGE}{\\fldrslt}}b") << "a{kept {\\field{\\*\\fldinst PAGE}{\\fldrslt}}}b";
    QTest::newRow("a field without an instruction is its result") << doc("{\\field{\\fldrslt shown}}") << "shown";
    // The result is read before its instruction is known, so the field has to reach text that has
    // already been inserted.
    QTest::newRow("an instruction after the result")
        << doc("{\\field{\\fldrslt x}{\\*\\fldinst HYPERLINK \"late\"}}") << "x{field 1 HYPERLINK \"late\"; link late}";

    // Notes
    QTest::newRow("footnote on its number")
        << doc("a{\\super\\chftn}{\\footnote\\pard{\\super\\chftn} note text}b") << "a1{number; footnote note text}b";
    // \chftn becomes a real digit in the text, marked as an automatic number, and each later one
    // counts on from the one before.
    QTest::newRow("notes numbered in turn")
        << doc("{\\chftn}{\\footnote one}{\\chftn}{\\footnote two}")
        << "1{number; footnote one}2{number; footnote two}";
    // Without \chftn the character just before the note becomes its mark, here the x. The word
    // \ftnalt is what makes it an endnote.
    QTest::newRow("endnote") << doc("x{\\footnote\\ftnalt end}") << "x{endnote end}";
    QTest::newRow("a mark of its own") << doc("{\\super *}{\\footnote star}") << "*{footnote star}";
    // Nothing stands before this note, so a mark is put in to carry it; otherwise its text would
    // have nowhere to hang.
    QTest::newRow("a note without a mark") << doc("{\\footnote lone}") << "[mark]{footnote lone}";
    // The inner note is dropped with its text, while the outer note and the b after it stay.
    QTest::newRow("a note in a note") << doc("a{\\footnote one{\\footnote two}}b") << "a{footnote one}b";

    // Comments
    QTest::newRow("comment on a range")
        << doc("{\\*\\atrfstart 1}word{\\*\\atrfend 1}{\\*\\atnid JD}{\\*\\atnauthor Jane}\\chatn"
               "{\\*\\annotation{\\*\\atnref 1}{\\*\\atndate 123} remark}")
        << "word{commented 1}[comment JD Jane ref 1: remark]";

    // Kept as they came
    QTest::newRow("bookmark") << doc("{\\*\\bkmkstart b}x{\\*\\bkmkend b}")
                              << "{kept {\\*\\bkmkstart b}}x{kept at end {\\*\\bkmkend b}}";
    // The \* tells a reader that it may skip a group it does not know. It is kept here and tied to
    // the text that follows, so saving does not lose it.
    QTest::newRow("unknown ignorable group") << doc("a{\\*\\unknownword bar}b") << "a{kept {\\*\\unknownword bar}}b";
    // A kept group's letters are kept as characters: the file is saved in another code page.
    QTest::newRow("a kept group's accented letters")
        << doc("{\\*\\bkmkstart R\\'e9sum\\'e9}x{\\*\\bkmkend R\\'e9sum\\'e9}")
        << "{kept {\\*\\bkmkstart R\\u233 ?sum\\u233 ?}}x{kept at end {\\*\\bkmkend R\\u233 ?sum\\u233 ?}}";
    QTest::newRow("a kept group's double-byte letter, no fallback asked")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0 Gothic;}}{\\*\\unknownword\\uc0 \\'82\\'a0 1}x}")
        << "{kept {\\*\\unknownword\\uc0\\u12354  1}}x"; // a space ends the word, one is text
    // The space in the source only ends the word \xe. A brace ends it as well, so the kept group
    // has none.
    QTest::newRow("index entry") << doc("a{\\xe {\\v entry}}b") << "a{kept {\\xe{\\v entry}}}b";
    // The group goes with its x, although it has no \* to say that it may be skipped.
    QTest::newRow("a group the standard says to drop") << doc("a{\\nonesttables x}b") << "ab";

    // The document's parts
    QTest::newRow("header and footer") << doc("{\\header\\pard head}{\\footerl foot}body")
                                       << "body\nheader: head\nfooterl: foot";
    // The description starts with a line break because the body is empty. The words of the
    // creation time are kept as they are, not turned into a date.
    QTest::newRow("information")
        << doc("{\\info{\\title T}{\\author A}{\\creatim\\yr2020\\mo1\\dy2\\hr3\\min4}\\version2}")
        << "\ninfo title: T\ninfo author: A\ninfo creatim: \\yr2020\\mo1\\dy2\\hr3\\min4\ninfo version: \\version2";
    QTest::newRow("information in its Unicode form")
        << doc("{\\info{\\upr{\\company aaa}{\\*\\ud{\\company b\\u233?}}}}") << "\ninfo company: bé";
    QTest::newRow("a group of the document's") << doc("{\\*\\userprops{\\propname p}}x")
                                                << "x\ndocument kept {\\*\\userprops{\\propname p}}";
    QTest::newRow("the writer's name is not kept") << doc("{\\*\\generator x}y") << "y";
}

void TestRtfObjects::construct()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QTextDocument document;
    // The first comparison covers the reader alone; the one after writing covers the writer and
    // reader together. A failure in the second only points to what was written.
    QCOMPARE(read(rtf, document), expected);
    QTextDocument again;
    const QByteArray written = rtf::writeRtf(&document);
    QVERIFY2(rtf::readRtf(written, &again), written.constData());
    QCOMPARE(describe(again), expected);
}

// Each pict value is what follows \pict in a group, with a space between its words and its data.
// Decoded pixels and shown size are separate columns because a picture that cannot be decoded
// still needs a size in the layout.
void TestRtfObjects::picturesDecodedWhereQtCan_data()
{
    QTest::addColumn<QByteArray>("pict");
    QTest::addColumn<QString>("pixels"); // the top left and bottom right pixels; empty: not decoded
    QTest::addColumn<QSize>("shown");    // in 96-dpi pixels
    QTest::newRow("PNG at its own size") << "\\pngblip " + png << "#ff0000 #ff0000" << QSize(1, 1);
    // The size shown comes from the goal, not from the bitmap: a twip is 1/1440 inch, so at 96 dpi
    // 15 twips make a pixel, and 600 by 300 give 40 by 20.
    QTest::newRow("a device-independent bitmap (bottom row first)")
        << QByteArray("\\dibitmap0\\picwgoal600\\pichgoal300 280000000200000002000000010018000000000000000000000000000000000000"
                      "000000000000000000ff00ff000000ff0000ffffff0000")
        << "#0000ff #00ff00" << QSize(40, 20);
    // No goal is given, so the pixel size from \picw and \pich is the size shown.
    QTest::newRow("a monochrome device bitmap") << QByteArray("\\wbitmap0\\picw8\\pich2\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2 7f00fe00")
                                                << "#000000 #000000" << QSize(8, 2);
    QTest::newRow("a metafile: a placeholder of its goal") << QByteArray("\\wmetafile8\\picwgoal1440\\pichgoal720 0100") << ""
                                                           << QSize(96, 48);
    // For a metafile \picw and \pich are lengths, not pixels: 2540 hundredths of a millimetre are
    // 25.4 mm, one inch, hence 96 pixels, and 1270 give 48.
    QTest::newRow("a metafile of no goal: of its size in 0.01 mm") << QByteArray("\\emfblip\\picw2540\\pich1270 0100") << ""
                                                                   << QSize(96, 48);
    // Neither the words nor the data give a size, so the fixed 96 by 96 is used.
    QTest::newRow("bytes that are no PNG") << QByteArray("\\pngblip ffd8ffe000104a464946") << "" << QSize(96, 96);
    // At 24 bits a pixel, 800 by 600 need 1,440,000 bytes and two are there. Decoding must give no
    // image, while the stated size still holds.
    QTest::newRow("a bitmap too short for its size") << QByteArray("\\wbitmap0\\picw800\\pich600\\wbmbitspixel24 0011") << ""
                                                      << QSize(800, 600);
}

void TestRtfObjects::picturesDecodedWhereQtCan()
{
    QFETCH(QByteArray, pict);
    QFETCH(QString, pixels);
    QFETCH(QSize, shown);
    QTextDocument document;
    QVERIFY(rtf::readRtf(doc("{\\pict" + pict + "}"), &document));
    QTextCursor c(&document);
    // Selects the first character, which is the picture, since the body holds nothing else before
    // it. A cursor's character format is that of the character before its position.
    c.setPosition(1, QTextCursor::KeepAnchor);
    const std::optional<rtf::Picture> picture = rtf::Picture::of(c.charFormat());
    QVERIFY(picture);
    QCOMPARE(picture->shownSize().toSize(), shown);
    const QImage image = picture->decode();
    QString got;
    // A null image leaves the string empty, which is just what the rows that cannot be decoded
    // expect.
    if (!image.isNull())
        got = QStringLiteral("%1 %2").arg(QColor(image.pixel(0, 0)).name(), QColor(image.pixel(image.width() - 1, image.height() - 1)).name());
    QCOMPARE(got, pixels);
}

// The writer builds its own font and colour tables, so \f1 and \cf1 may mean something else in the
// new file. The test looks up where Courier New and red ended up and expects the kept group to use
// those numbers.
void TestRtfObjects::keptGroupsNameTheNewTables()
{
    // A kept group's fonts and colours are the ones its numbers named in the file read.
    QTextDocument document;
    QVERIFY(rtf::readRtf(doc("{\\*\\unknownword{\\f1\\cf1 t}}x"), &document));
    const QByteArray written = rtf::writeRtf(&document);
    const QRegularExpression font(QStringLiteral(R"(\{\\f(\d+)\\fnil\\fcharset\d+ Courier New;\})"));
    // The capture starts after the first semicolon, which leaves out the empty entry for the
    // automatic colour.
    const QRegularExpression color(QStringLiteral(R"(\{\\colortbl;((?:\\red\d+\\green\d+\\blue\d+;)*)\})"));
    const QRegularExpressionMatch f = font.match(QString::fromLatin1(written));
    const QRegularExpressionMatch c = color.match(QString::fromLatin1(written));
    QVERIFY2(f.hasMatch() && c.hasMatch(), written.constData());
    const QStringList colors = c.captured(1).split(u';', Qt::SkipEmptyParts);
    // The list lacks colour 0, so its first entry is number 1. If red is not found, indexOf gives
    // -1 and the sum is 0, which the next check rejects.
    const int red = int(colors.indexOf(QStringLiteral("\\red255\\green0\\blue0"))) + 1;
    QVERIFY2(red > 0, written.constData());
    QVERIFY2(written.contains(QStringLiteral("{\\*\\unknownword{\\f%1\\cf%2 t}}").arg(f.captured(1)).arg(red).toLatin1()),
             written.constData());
}

void TestRtfObjects::partsWrittenWithTheDocumentsTables()
{
    // A note's text in a face and colour of its own: written with the document's tables,
    // which name them, and read back so.
    QTextDocument document;
    QVERIFY(rtf::readRtf(doc("a{\\chftn}{\\footnote\\pard\\f1\\cf1 red courier}b"), &document));
    QTextDocument again;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&document), &again));
    QTextCursor c(&again);
    c.setPosition(1);
    // The text is a1b and the note hangs on its number, so the character between positions 1 and 2
    // is the one that carries it.
    c.setPosition(2, QTextCursor::KeepAnchor);
    const std::optional<rtf::Note> note = rtf::Note::of(c.charFormat());
    QVERIFY(note);
    QTextDocument text;
    // A note's content is stored as RTF that can be read alone. This works only if it brings the
    // tables its font and colour numbers refer to.
    QVERIFY(rtf::readRtf(note->rtf, &text));
    QTextCursor inNote(&text);
    // At the end the cursor reports the format of the last character, which belongs to the words
    // "red courier".
    inNote.movePosition(QTextCursor::End);
    const rtf::RunFormat run = rtf::RunFormat::of(inNote.charFormat());
    QCOMPARE(run.face, QStringLiteral("Courier New"));
    // qRgb sets the alpha byte, giving FFFF0000. The run holds its colour without alpha, so the
    // mask brings the expected value to 00FF0000.
    QCOMPARE(run.color, std::optional<QRgb>(qRgb(255, 0, 0) & 0xFFFFFF));
}

// The inputs are files of the fuzzing corpus, and the letters around each damaged construct are
// the measure: they must all be there, in order, whatever became of the construct itself.
void TestRtfObjects::badInputKeepsTheTextAround_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::newRow("bin huge") << "picture-bin-huge.rtf" << "abc";
    QTest::newRow("bin negative") << "picture-bin-negative.rtf" << "abc";
    QTest::newRow("bin truncated") << "picture-bin-truncated.rtf" << "a";
    QTest::newRow("goal huge") << "picture-goal-huge.rtf" << "ab";
    QTest::newRow("goal negative") << "picture-goal-negative.rtf" << "ab";
    QTest::newRow("goal zero") << "picture-goal-zero.rtf" << "ab";
    QTest::newRow("hex odd length") << "picture-hex-odd-length.rtf" << "ab";
    QTest::newRow("hex stray characters") << "picture-hex-stray-characters.rtf" << "ab";
    QTest::newRow("bytes not the format") << "picture-not-its-format.rtf" << "abcdefg";
    QTest::newRow("field without instruction") << "field-without-instruction.rtf" << "ashownbalsocxd";
    QTest::newRow("field without result") << "field-without-result.rtf" << "abcd";
    QTest::newRow("notes in notes") << "note-in-note.rtf" << "ab1d";
}

void TestRtfObjects::badInputKeepsTheTextAround()
{
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFile f(QStringLiteral(VEMRA_SOURCE_DIR "/fuzz/corpus/") + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    QTextDocument document;
    // Damage inside a group is no reason to refuse the file; reading has to succeed before the
    // text is even looked at.
    QVERIFY(rtf::readRtf(f.readAll(), &document));
    QCOMPARE(textOf(document), text);
    // Whatever was kept of it is written so that it reads back the same.
    QTextDocument again;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&document), &again));
    // What the damaged construct turned into is not laid down here, only that writing and reading
    // again does not change it further.
    QCOMPARE(describe(again), describe(document));
}

namespace {

// What the descriptions (tests/rtf/data/corpus-objects.txt) state of a file, in their terms,
// and the same of a document read: one line a thing, sorted by kind.
QString collapsed(QString text)
{
    // Paragraphs keep their breaks, but empty ones go and whitespace inside each is reduced to
    // single spaces: " a  b", an empty line and " c" become "a b" and "c" on two lines.
    QStringList paragraphs;
    for (const QString &p : text.replace(QChar::Nbsp, u' ').split(u'\n'))
        if (!p.simplified().isEmpty())
            paragraphs << p.simplified();
    return paragraphs.join(u'\n');
}

// The common form of both sides of the corpus comparison. Each thing found is one line starting
// with its kind, and both sides have to build the same thing with the same wording, or equal
// contents will not compare equal.
struct Things
{
    QStringList lines;

    void add(const QString &kind, const QString &text) { lines << kind + u' ' + text; }
    // Sorting makes the order of finding irrelevant, while duplicates stay: two equal pictures on
    // one side and one on the other still differ. It works on a copy, so lines can be added
    // afterwards.
    QString sorted() const
    {
        QStringList s = lines;
        s.sort();
        return s.join(u'\n');
    }
};

// Turns \yr2020\mo1\dy2\hr3\min4 into 2020-01-02T03:04, padding with zeros. A word that is absent
// counts as 0, so a date without a time ends in T00:00.
QString creation(const QByteArray &words)
{
    const auto number = [&](const char *word) {
        const QRegularExpression re(QStringLiteral("\\\\%1(\\d+)").arg(QLatin1String(word)));
        return re.match(QString::fromLatin1(words)).captured(1).toInt();
    };
    return QStringLiteral("%1-%2-%3T%4:%5")
        .arg(number("yr"), 4, 10, QChar(u'0'))
        .arg(number("mo"), 2, 10, QChar(u'0'))
        .arg(number("dy"), 2, 10, QChar(u'0'))
        .arg(number("hr"), 2, 10, QChar(u'0'))
        .arg(number("min"), 2, 10, QChar(u'0'));
}

void collectDocument(const QTextDocument &doc, Things &things);

// Sorts a kept group by how its RTF begins. Bookmark starts and ends go into one list, an end with
// a slash before its name, because they can only be paired once the whole document has been seen.
// Groups of other kinds are passed over.
void collectKept(const rtf::KeptGroup &g, QStringList &bookmarks, Things &things)
{
    const QString rtf = QString::fromLatin1(g.rtf);
    static const QRegularExpression start(QStringLiteral(R"(^\{\\\*\\bkmkstart (.*)\}$)"));
    static const QRegularExpression end(QStringLiteral(R"(^\{\\\*\\bkmkend (.*)\}$)"));
    if (const auto m = start.match(rtf); m.hasMatch())
        bookmarks << m.captured(1);
    else if (const auto m2 = end.match(rtf); m2.hasMatch())
        bookmarks << u'/' + m2.captured(1);
    else if (rtf.startsWith(QLatin1String("{\\shp")))
        things.add(QStringLiteral("shape"), QStringLiteral("body"));
    else if (rtf.startsWith(QLatin1String("{\\field")))
        things.add(QStringLiteral("field"), QStringLiteral("without result"));
}

// Each link and field once, with its whole result; notes, their links too.
void collectDocument(const QTextDocument &doc, Things &things)
{
    // Local to this call, so the body, each note and each header pair up bookmarks among
    // themselves only.
    QStringList bookmarks;
    QHash<int, QString> results;
    // Ids in the order first met, as a QHash keeps none.
    QList<int> order;
    QHash<int, rtf::Field> fields;
    // The last field listed on the latest fragment that had one; it tells whether a result is
    // going on when a new block begins.
    int lastField = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat format = f.charFormat();
            // Kept groups have no character of their own and hang on the format of the text after
            // them, so they are collected from each fragment before its content.
            for (const rtf::KeptGroup &g : rtf::keptBefore(format))
                collectKept(g, bookmarks, things);
            if (const auto picture = rtf::Picture::of(format)) {
                // Equal pictures side by side have equal formats and Qt joins them into one
                // fragment, so there is one picture for each character, not for each fragment.
                for (int k = 0; k < f.length(); ++k)
                    things.add(QStringLiteral("picture"),
                               QStringLiteral("%1 %2 %3 goal %4").arg(QString::fromLatin1(picture->kind)).arg(picture->data.size())
                                   .arg(objects_test::sha256(picture->data))
                                   .arg(picture->goal.width() > 0 ? QStringLiteral("%1x%2").arg(picture->goal.width()).arg(picture->goal.height())
                                                                  : QStringLiteral("-")));
            }
            if (const auto note = rtf::Note::of(format)) {
                // The note is read as a document of its own, so the call below can collect the
                // links, fields and pictures in it just as in the body.
                QTextDocument text;
                rtf::readRtf(note->rtf, &text);
                things.add(note->endnote ? QStringLiteral("endnote") : QStringLiteral("footnote"),
                           QStringLiteral("%1 %2").arg(rtf::isAutoNumber(format) ? QStringLiteral("auto") : f.text(),
                                                       collapsed(rtf::plainTextOfRtf(note->rtf))));
                collectDocument(text, things);
            }
            // A fragment may lie in several nested fields. Its text is added to the result of
            // each, so an outer link's text includes what an inner field shows.
            for (const rtf::Field &field : rtf::fieldsOf(format)) {
                if (!fields.contains(field.id)) {
                    fields.insert(field.id, field);
                    order << field.id;
                } else if (lastField == field.id && !results[field.id].isEmpty() && f.position() == b.position()) {
                    // The field goes on in the first fragment of a new block, so the paragraph
                    // break is part of its result: "one" and "two" become two lines. Pieces split
                    // only by a change of format are joined without a break.
                    results[field.id] += u'\n';
                }
                // Pictures are listed apart, so their replacement characters are left out and a
                // link around a picture alone has an empty text.
                results[field.id] += QString(f.text()).remove(QChar::ObjectReplacementCharacter);
            }
            if (!rtf::fieldsOf(format).isEmpty())
                lastField = rtf::fieldsOf(format).last().id;
        }
        // A group after the last text of a paragraph has no following fragment to hang on and is
        // stored in the block's format instead. Leaving these out would lose bookmark ends in that
        // place.
        for (const rtf::KeptGroup &g : rtf::keptAtEnd(b.blockFormat()))
            collectKept(g, bookmarks, things);
    }
    // Done after the walk, since a result is complete only when its last fragment has been seen.
    for (const int id : order) {
        const rtf::Field &field = fields[id];
        const QString instruction = field.instructionText().simplified();
        const QString target = rtf::linkTarget(instruction);
        // A link is reported by its target, any other field by its instruction. The keyword may be
        // in any case.
        if (instruction.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
            things.add(QStringLiteral("link"), QStringLiteral("%1 %2").arg(target, collapsed(results[id])));
        else
            things.add(QStringLiteral("field"), QStringLiteral("%1 %2").arg(instruction, collapsed(results[id])));
    }
    // A start b has its end if /b is in the list. Ends themselves give no line, so one without a
    // start goes unreported.
    for (const QString &b : bookmarks)
        if (!b.startsWith(u'/'))
            things.add(QStringLiteral("bookmark"),
                       QStringLiteral("%1 end=%2").arg(b, bookmarks.contains(u'/' + b) ? u"yes" : u"no"));
}

// Collects the body first and then what lies outside the text: headers and footers, information
// entries and kept groups of the document, which have to be fetched through DocumentParts.
Things ofDocument(const QTextDocument &doc)
{
    Things things;
    collectDocument(doc, things);
    const rtf::DocumentParts parts = rtf::DocumentParts::of(&doc);
    for (const rtf::DocumentParts::Part &p : parts.parts) {
        const QString word = QString::fromLatin1(p.word);
        // The word itself stays in the text, so headers of different kinds, such as headerl and
        // headerr, remain distinct though the kind is the same.
        things.add(word.startsWith(u"header") ? QStringLiteral("header") : QStringLiteral("footer"),
                   QStringLiteral("%1 %2").arg(word, collapsed(rtf::plainTextOfRtf(p.rtf))));
        QTextDocument text;
        // Besides its plain text, a header or footer is searched for pictures, links and fields of
        // its own.
        rtf::readRtf(p.rtf, &text);
        collectDocument(text, things);
    }
    // Entries not named here, apart from the creation time, are left out of the comparison;
    // \version is one of them.
    static const QStringList infoWords = {"title", "subject", "author", "operator", "keywords", "comment", "doccomm", "company"};
    for (const rtf::DocumentParts::InfoEntry &e : parts.info) {
        const QString word = QString::fromLatin1(e.word);
        if (infoWords.contains(word))
            things.add(QStringLiteral("info"), QStringLiteral("%1 %2").arg(word, collapsed(e.text)));
        else if (word == u"creatim")
            things.add(QStringLiteral("info"), QStringLiteral("created %1").arg(creation(e.words)));
    }
    for (const rtf::KeptGroup &g : parts.kept)
        if (g.rtf.startsWith("{\\*\\background"))
            things.add(QStringLiteral("shape"), QStringLiteral("background"));
    return things;
}

// A key the line does not have gives an empty string, not an error.
QString field(const corpus::Line &line, const char *key)
{
    return line.fields.value(QLatin1String(key));
}

// The counterpart of ofDocument() for a description. Its texts must keep the same order and
// spacing as the ones built there; a change to either has to be made in both.
Things ofDescription(const corpus::Described &d)
{
    Things things;
    // A field with an empty result becomes "without result", as collectKept() words it, unless its
    // instruction starts with PAGE; that one keeps its instruction. An info line gives one thing
    // for each key it holds, and lines with other keywords are skipped.
    for (const corpus::Line &line : d.lines) {
        const QString &k = line.keyword;
        if (k == u"picture")
            things.add(k, QStringLiteral("%1 %2 %3 goal %4").arg(field(line, "format"), field(line, "bytes"), field(line, "sha256"),
                                                                field(line, "goal")));
        else if (k == u"link")
            things.add(k, QStringLiteral("%1 %2").arg(field(line, "target"), collapsed(field(line, "text"))));
        else if (k == u"field")
            things.add(k, field(line, "result").isEmpty() && !field(line, "instruction").startsWith(u"PAGE")
                              ? QStringLiteral("without result")
                              : QStringLiteral("%1 %2").arg(field(line, "instruction"), collapsed(field(line, "result"))));
        else if (k == u"footnote" || k == u"endnote")
            things.add(k, QStringLiteral("%1 %2").arg(field(line, "mark"), collapsed(field(line, "text"))));
        else if (k == u"header" || k == u"footer")
            things.add(k, QStringLiteral("%1 %2").arg(field(line, "kind"), collapsed(field(line, "text"))));
        else if (k == u"bookmark")
            things.add(k, QStringLiteral("%1 end=%2").arg(field(line, "name"), field(line, "end")));
        else if (k == u"shape")
            things.add(k, field(line, "place"));
        else if (k == u"info")
            for (auto it = line.fields.constBegin(); it != line.fields.constEnd(); ++it)
                things.add(k, QStringLiteral("%1 %2").arg(it.key(), collapsed(it.value())));
    }
    return things;
}

} // namespace

void TestRtfObjects::corpusAsDescribed_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");
    QString error;
    const QList<corpus::Described> all =
        corpus::readDescriptions(QStringLiteral(VEMRA_SOURCE_DIR "/tests/rtf/data/corpus-objects.txt"), &error);
    // A description file that cannot be read stops here, before any row is made from part of it.
    QVERIFY2(error.isEmpty(), qPrintable(error));
    for (const corpus::Described &d : all)
        QTest::newRow(qPrintable(d.file)) << d.file << ofDescription(d).sorted();
}

void TestRtfObjects::corpusAsDescribed()
{
    QFETCH(QString, file);
    QFETCH(QString, expected);
    // A description with nothing recognised in it would match a document in which nothing was
    // found, so an empty one is refused.
    QVERIFY(!expected.isEmpty());
    QFile f(corpusDir + u'/' + file);
    QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(f.fileName()));
    QTextDocument document;
    QVERIFY(rtf::readRtf(f.readAll(), &document));
    QCOMPARE(ofDocument(document).sorted(), expected);
    // Saved and read again, it holds the same.
    QTextDocument again;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&document), &again));
    // Compared with the description again, not with the first reading, so the saved file has to
    // meet the same outside statement.
    QCOMPARE(ofDocument(again).sorted(), expected);
}

QTEST_MAIN(TestRtfObjects)
#include "tst_rtfobjects.moc"
