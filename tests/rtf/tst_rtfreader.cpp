// Reading RTF into a QTextDocument: text and formats of small snippets, and bad input.
#include "rtf/ControlWords.h"
#include "rtf/Indents.h"
#include "rtf/Rtf.h"
#include "rtf/RunFormat.h"

#include "RunDescription.h"

#include <QAbstractTextDocumentLayout>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>

namespace {

// The character format at a position, as a short text: face, size, styles, colour, charset.
QString describeChars(const QTextCharFormat &f)
{
    // The format goes through RunFormat first, so the expected texts speak of what that type holds
    // and not of raw Qt properties; a property it does not take over would not show up in a
    // failure here.
    return describe(rtf::RunFormat::of(f));
}

// A paragraph's alignment, indents in twips and bullet.
QString describePara(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    QString align;
    // The mask drops vertical alignment flags, which may be set in the same value. A paragraph
    // without an alignment of its own ends up as left.
    switch (f.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignHCenter: align = QStringLiteral("center"); break;
    case Qt::AlignRight: align = QStringLiteral("right"); break;
    case Qt::AlignJustify: align = QStringLiteral("justify"); break;
    default: align = QStringLiteral("left"); break;
    }
    // The rest value counts from the first line, not from the margin: \fi-360\li720 starts the
    // first line at 720 - 360 = 360 and the others 360 further on, giving 360/360, while \fi360
    // alone gives 360/-360.
    const rtf::Indents in = rtf::indentsOf(f);
    QString s = QStringLiteral("%1 %2/%3/%4").arg(align).arg(in.first).arg(in.rest).arg(in.right);
    if (const QTextList *list = block.textList()) {
        s += QStringLiteral(" bullet");
        // A plain bullet in the expected text thus also stands for a disc at list indent 0. The
        // paragraph's own margins carry the indent, and a list indent on top of them would move
        // the text twice.
        if (list->format().style() != QTextListFormat::ListDisc || list->format().indent() != 0)
            s += QStringLiteral("(odd list format)");
    }
    return s;
}

// The blocks' text joined by line feeds; soft breaks and no-break spaces stay as they are.
QString plainText(const QTextDocument &doc)
{
    QStringList blocks;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        blocks << b.text();
    // An empty last paragraph shows as a trailing line feed, so a final \par that wrongly opened a
    // paragraph would make the comparison fail.
    return blocks.join(u'\n');
}

QTextCharFormat charsAt(QTextDocument &doc, int position)
{
    // With the character at the position selected, the cursor stands just behind it, and
    // charFormat() reports the character before the cursor. Without the selection the answer would
    // be the format of the preceding character.
    QTextCursor c(&doc);
    c.setPosition(position);
    c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    return c.charFormat();
}

QTextCharFormat base()
{
    // No font table in the snippets has this face, so seeing it in a result proves that the format
    // came from the options. Size 10 differs from the 12 points that the reader gives when called
    // without options, as in readAndWrittenBack().
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("Base")});
    f.setFontPointSize(10);
    return f;
}

} // namespace

// Runs the reader, and the writer where a round trip is checked, on byte strings built in the
// code. QTest calls each _data slot before the slot of the same name and then runs that slot once
// per row, with a new document each time, so rows do not depend on one another.
class TestRtfReader : public QObject
{
    Q_OBJECT

private slots:
    void controlWordLookup_data();
    void controlWordLookup();
    void snippet_data();
    void snippet();
    void languageKept_data();
    void languageKept();
    void readAndWrittenBack_data();
    void readAndWrittenBack();
    void indentsLaidOutInPixels_data();
    void indentsLaidOutInPixels();
    void refusesWhatIsNotRtf_data();
    void refusesWhatIsNotRtf();
    void badInputKeepsWhatWasRead_data();
    void badInputKeepsWhatWasRead();
    void loadIsNoUndoStep();
    void bulletParagraphsShareOneList();
    void longBulletRunsSplitIntoShortLists();
    void fragmentKeepsFinalBreak();
};

void TestRtfReader::controlWordLookup_data()
{
    // The word travels as an int so that QTest can store and print it without knowing the enum
    // type.
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("word");

    QTest::newRow("first entry") << QByteArray("af") << int(rtf::Word::Af);
    QTest::newRow("last entry") << QByteArray("zwnj") << int(rtf::Word::Zwnj);
    QTest::newRow("one letter") << QByteArray("b") << int(rtf::Word::B);
    QTest::newRow("eight letters") << QByteArray("listtext") << int(rtf::Word::ListText);
    // This name and the next row's agree in their first eight letters, listover, so a lookup that
    // stops at eight letters would mix them up.
    QTest::newRow("shares eight letters with a longer one") << QByteArray("listoverride") << int(rtf::Word::ListOverride);
    QTest::newRow("the longer one") << QByteArray("listoverridetable") << int(rtf::Word::ListOverrideTable);
    // The extra d is the ninth letter; the first eight, ulthdash, are themselves an underline
    // word.
    QTest::newRow("one of three with one key") << QByteArray("ulthdashd") << int(rtf::Word::UlVariant);
    QTest::newRow("before the first") << QByteArray("a") << int(rtf::Word::Unknown);
    QTest::newRow("after the last") << QByteArray("zz") << int(rtf::Word::Unknown);
    QTest::newRow("prefix of a word") << QByteArray("pa") << int(rtf::Word::Unknown);
    QTest::newRow("word with more letters") << QByteArray("pards") << int(rtf::Word::Unknown);
    // The first eight letters match two known words and the first twelve are one of them, yet the
    // whole name must match for a hit.
    QTest::newRow("long word sharing a key") << QByteArray("listoverridex") << int(rtf::Word::Unknown);
    QTest::newRow("capitals") << QByteArray("PAR") << int(rtf::Word::Unknown);
    QTest::newRow("empty") << QByteArray() << int(rtf::Word::Unknown);
}

void TestRtfReader::controlWordLookup()
{
    QFETCH(QByteArray, name);
    QFETCH(int, word);
    // The view carries its length and borrows the bytes of name, which lives until the end of the
    // slot. An empty name gives a view of length 0.
    QCOMPARE(int(rtf::lookupWord(std::string_view(name.constData(), std::size_t(name.size()))).word), word);
}

void TestRtfReader::snippet_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position"); // where the attributes are checked
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("para");

    // Font 0 is the default through \deff0. The others differ in charset, so the same byte decodes
    // differently under each: 204 is Cyrillic, 128 is Shift-JIS and 2 marks symbol fonts. Font 4
    // has a \cpg that contradicts its charset.
    const QByteArray fonts = "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 Courier New;}"
                             "{\\f2\\fnil\\fcharset2 Symbol;}{\\f3\\fnil\\fcharset128 MS Mincho;}"
                             "{\\f4\\fnil\\fcharset0\\cpg1251 Overridden;}{\\f5\\fnil\\fcharset2 Wingdings;}}";
    // The lone semicolon at the start is entry 0, the automatic colour, so \cf1 is red, \cf2 is
    // blue and higher numbers are past the table.
    const QByteArray colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";
    auto doc = [&](const QByteArray &body) { return "{\\rtf1\\ansi\\ansicpg1252\\deff0" + fonts + colors + body + "}"; };

    QTest::newRow("text in the default font") << doc("\\fs24 hello") << "hello" << 0
        << "Arial 12 cs0" << "left 0/0/0";
    QTest::newRow("no font table: the base format") << QByteArray("{\\rtf1 hello}") << "hello" << 0
        << "Base 10" << "left 0/0/0";
    // \fs counts half points, so 21 makes 10.5 points.
    QTest::newRow("font and half-point size") << doc("\\f1\\fs21 x") << "x" << 0
        << "Courier New 10.5 cs204" << "left 0/0/0";
    QTest::newRow("unknown font number: the default font") << doc("\\f9 x") << "x" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("four styles on") << doc("\\b\\i\\ul\\strike x") << "x" << 0
        << "Arial 10 b i u s cs0" << "left 0/0/0";
    QTest::newRow("styles off with 0 and ulnone") << doc("\\b\\i\\ul\\strike\\b0\\i0\\ulnone\\strike0 x")
        << "x" << 0 << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("underline variant") << doc("\\uldb x") << "x" << 0 << "Arial 10 u cs0" << "left 0/0/0";
    // Size 40 goes back to the base format's 10 points and the face to the default font, not to
    // whatever stood before \f1.
    QTest::newRow("plain resets characters") << doc("\\f1\\fs40\\b\\cf1\\plain x") << "x" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // Position 1 is the b outside the group, where bold must be gone without any \b0.
    QTest::newRow("group restores characters") << doc("{\\b a}b") << "ab" << 1 << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("colour from the table") << doc("a\\cf2 b") << "ab" << 1
        << "Arial 10 #0000ff cs0" << "left 0/0/0";
    QTest::newRow("colour 0 is automatic") << doc("\\cf1\\cf0 b") << "b" << 0 << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("colour past the table is automatic") << doc("\\cf7 b") << "b" << 0 << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("centred") << doc("\\qc x") << "x" << 0 << "Arial 10 cs0" << "center 0/0/0";
    QTest::newRow("right, then pard resets") << doc("\\qr a\\par\\pard b") << "a\nb" << 2
        << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("justified") << doc("\\qj x") << "x" << 0 << "Arial 10 cs0" << "justify 0/0/0";
    QTest::newRow("hanging indent") << doc("\\fi-360\\li720\\ri240 x") << "x" << 0
        << "Arial 10 cs0" << "left 360/360/240";
    QTest::newRow("first-line indent") << doc("\\fi360 x") << "x" << 0 << "Arial 10 cs0" << "left 360/-360/0";
    // The alignment comes after the a but before its \par. The state at the moment of the break
    // decides the paragraph's format, so a is centred although it was read first.
    QTest::newRow("paragraph format at the break counts") << doc("a\\qc\\par b") << "a\nb" << 0
        << "Arial 10 cs0" << "center 0/0/0";

    // In code page 1251 the bytes cf, f0 and e8 are the three Cyrillic letters expected.
    QTest::newRow("document code page") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}") << "При" << 0
        << "Base 10" << "left 0/0/0";
    // The one byte c0 is read twice: under font 1 it is the Cyrillic letter, under font 0 the
    // Latin A with a grave accent. Bytes therefore have to be decoded before a font change takes
    // effect.
    QTest::newRow("font charset over the document's") << doc("\\f1 \\'c0\\f0 \\'c0") << "АÀ" << 1
        << "Arial 10 cs0" << "left 0/0/0";
    // The charset 0 alone would give a Latin letter. The \cpg decides the decoding, while the
    // format still reports charset 0.
    QTest::newRow("cpg over the charset") << doc("\\f4 \\'c0") << "А" << 0
        << "Overridden 10 cs0" << "left 0/0/0";
    // The two escapes form one character only when taken together, so a lead byte has to wait for
    // the next byte, even across escapes.
    QTest::newRow("double-byte pair") << doc("\\f3 \\'82\\'a0x") << "あx" << 0
        << "MS Mincho 10 cs128" << "left 0/0/0";
    // The byte 5c is the second half of a character here. Taken as a backslash, it would join the
    // exclamation mark to a control symbol and lose both characters.
    QTest::newRow("raw double-byte with a backslash trail") << doc("\\f3 \x95\x5c!") << "表!" << 0
        << "MS Mincho 10 cs128" << "left 0/0/0";
    // Byte b7 and the letter a are glyph numbers in this font and come out as the Unicode
    // characters they draw, a bullet and an alpha.
    QTest::newRow("symbol font glyphs") << doc("\\f2 \\'b7a") << "•α" << 0
        << "Symbol 10 cs2" << "left 0/0/0";
    // The same input serves two rows. Position 0 is the Latin letter, which keeps \fs20; position
    // 1 is the character 26085, which takes font 3 and \afs28, so 14 points.
    QTest::newRow("east asian face and size after dbch: latin text") << doc("\\fs20\\dbch\\af3\\afs28 a\\u26085?")
        << "a日" << 0 << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("east asian face and size after dbch: cjk text") << doc("\\fs20\\dbch\\af3\\afs28 a\\u26085?")
        << "a日" << 1 << "MS Mincho 14 cs128" << "left 0/0/0";
    // What \af and \afs apply to depends on the word before them. After \loch they do not touch
    // the East Asian face, so the character stays in the default font and size.
    QTest::newRow("af after loch is no east asian face") << doc("\\loch\\af3\\afs28 \\u26085?")
        << "日" << 0 << "Arial 10 cs0" << "left 0/0/0";
    // Each byte lands in the private use area at F000 plus its value: a7 gives F0A7 and the letter
    // l, 6c, gives F06C.
    QTest::newRow("other symbol fonts keep their glyph codes") << doc("\\f5 \\'a7l") << "\uF0A7\uF06C" << 0
        << "Wingdings 10 cs2" << "left 0/0/0";
    QTest::newRow("mac code page") << QByteArray("{\\rtf1\\mac \\'8a}") << "ä" << 0 << "Base 10" << "left 0/0/0";
    QTest::newRow("pc code page") << QByteArray("{\\rtf1\\pc \\'82}") << "é" << 0 << "Base 10" << "left 0/0/0";

    QTest::newRow("unicode skips one fallback") << doc("\\u1055?x") << "Пx" << 0 << "Arial 10 cs0" << "left 0/0/0";
    // A hex escape counts as one fallback character, so both escapes go and the x stays.
    QTest::newRow("uc2 skips two hex fallbacks") << doc("\\uc2\\u1055\\'cf\\'cfx") << "Пx" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // Inside the group nothing is skipped after the character. Behind it the count is 1 again, and
    // the question mark is dropped.
    QTest::newRow("uc scoped by the group") << doc("{\\uc0\\u1055}\\u1056?") << "ПР" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // The parameter is a signed 16-bit number: -3913 + 65536 = 61623, which is F0B7.
    QTest::newRow("negative unicode") << doc("\\u-3913?") << QString(QChar(0xF0B7)) << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // The halves arrive as two words with a fallback between them: -10179 becomes D83D and -8694
    // becomes DE0A. They must be joined across the skipped question mark.
    QTest::newRow("surrogate pair") << doc("\\u-10179?\\u-8694?") << QStringLiteral("😊") << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // Three fallback characters are due, but the opening brace cancels the count. Otherwise a and
    // b would be swallowed.
    QTest::newRow("fallback ends at a group") << doc("\\uc3\\u1055{}ab") << "Пab" << 0
        << "Arial 10 cs0" << "left 0/0/0";

    // Position 4 is the c: the paragraph break and the soft line break take one position each.
    QTest::newRow("breaks") << doc("a\\par b\\line c\\tab d") << "a\nb\u2028c\td" << 4
        << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("backslash line end is a break") << doc("a\\\nb") << "a\nb" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("line ends in text are nothing") << doc("a\r\nb") << "ab" << 0 << "Arial 10 cs0" << "left 0/0/0";
    // The last \par closes the paragraph and opens none. rtfFragment() differs here and keeps the
    // break, see fragmentKeepsFinalBreak().
    QTest::newRow("final break adds no paragraph") << doc("a\\par") << "a" << 0 << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("empty paragraphs") << doc("\\par\\par a\\par") << "\n\na" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // The \page follows a \par directly, with no paragraph open, and adds nothing. The \sect comes
    // after b and so ends its paragraph.
    QTest::newRow("page and section break end an open paragraph") << doc("a\\par\\page b\\sect c") << "a\nb\nc"
        << 0 << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("symbols") << doc("\\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet\\~\\-\\_\\{\\}\\\\")
        << QStringLiteral("—–‘’“”•\u00a0\u00ad\u2011{}\\") << 0 << "Arial 10 cs0" << "left 0/0/0";

    // The \pntext group is the bullet spelt out for readers without lists. It is dropped because
    // the list draws its own; kept, it would show the bullet twice.
    QTest::newRow("rich-edit bullet") << doc("{\\pntext\\f2\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf2\\pnindent0{\\pntxtb\\'b7}}"
                                             "\\fi-360\\li720 item\\par")
        << "item" << 0 << "Arial 10 cs0" << "left 360/360/0 bullet";
    // The way to the bullet is indirect: \ls1 names an override, the override names list 5, and
    // that list's first level has number format 23, the bullet.
    QTest::newRow("list-table bullet")
        << doc("{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid5}}"
               "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
               "{\\listtext\\f2\\'b7\\tab}\\ls1\\ilvl0\\fi-360\\li720 item\\par")
        << "item" << 0 << "Arial 10 cs0" << "left 360/360/0 bullet";
    // No list is made for numbers, so the text of \pntext has to stay or the number would be lost.
    // Position 3 is the i, after the digit, the dot and the tab.
    QTest::newRow("numbered item keeps its number")
        << doc("{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec}\\fi-360\\li720 item\\par")
        << "1.\titem" << 3 << "Arial 10 cs0" << "left 360/360/0";
    QTest::newRow("field keeps its result")
        << doc("{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt {\\ul link}}} after")
        << "link after" << 0 << "Arial 10 u cs0" << "left 0/0/0";
    // The count covers raw bytes after the one delimiting space. The second run holds a closing
    // and an opening brace; parsed as braces, they would end the document before the b.
    QTest::newRow("binary data skipped by count") << doc("{\\*\\blob\\bin4 {}\\x}a\\bin2 }{b") << "ab" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // The picture becomes one object replacement character, so the a is at position 2.
    QTest::newRow("a picture and an object's result show, an unknown ignorable group does not")
        << doc("{\\pict\\pngblip 89504e47}{\\object{\\*\\objdata 01}{\\result r}}{\\*\\unknown z}a")
        << QStringLiteral("\uFFFCra") << 2 << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("unknown group without a star shows its text") << doc("{\\unknownword z}") << "z" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // The star marks a skippable destination only as the first thing in a group. Here \b0 comes
    // before it, so the unknown-looking group keeps its text.
    QTest::newRow("star inside a group is no destination") << doc("{\\b0\\*\\cs7 quick}") << "quick" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // The \chftn in the body text turns into the number 1, while the one inside the footnote goes
    // with the skipped footnote.
    QTest::newRow("header, footer, footnote, info skipped")
        << doc("{\\info{\\title t}}{\\header h}{\\footer f}a{\\super\\chftn}{\\footnote{\\chftn} note}") << "a1" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    QTest::newRow("unicode alternative of a text") << doc("{\\upr{a?}{\\*\\ud{a\\u1055?}}}b") << "aПb" << 0
        << "Arial 10 cs0" << "left 0/0/0";
    // A letter ends the digits of a parameter without a space, so the word is \rtf with 1 and the
    // text starts at the f.
    QTest::newRow("text right after a parameter") << QByteArray("{\\rtf1foobar}") << "foobar" << 0 << "Base 10" << "left 0/0/0";
    QTest::newRow("nested rtf group") << doc("a{\\rtf1 b}c") << "abc" << 0 << "Arial 10 cs0" << "left 0/0/0";
    // The semicolon ends an entry here, as no braces do. Without a charset in the entry, the
    // description has no cs part.
    QTest::newRow("font table without entry groups")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fnil Monospaced;\\f1\\fnil Dialog;}\\f1 x}") << "x" << 0
        << "Dialog 10" << "left 0/0/0";
    // The name's bytes are decoded with the entry's own charset: 82 6c and 82 72 are two
    // full-width letters in Shift-JIS.
    QTest::newRow("double-byte font name")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset128 \\'82\\'6c\\'82\\'72;}}\\f0 x}") << "x" << 0
        << QStringLiteral("ＭＳ 10 cs128") << "left 0/0/0";
}

void TestRtfReader::snippet()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, chars);
    QFETCH(QString, para);

    QTextDocument doc;
    rtf::ReadOptions options;
    options.baseFormat = base();
    QVERIFY(rtf::readRtf(rtf, &doc, options));
    QCOMPARE(plainText(doc), text);
    // An empty text has no character whose format could be described.
    if (text.isEmpty())
        return;
    QCOMPARE(describeChars(charsAt(doc, position)), chars);
    QCOMPARE(describePara(doc.findBlock(position)), para);
}

void TestRtfReader::languageKept_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("language"); // -1: none

    QTest::newRow("none given") << QByteArray("x") << 0 << -1;
    QTest::newRow("Russian") << QByteArray("\\lang1049 x") << 0 << 1049;
    QTest::newRow("group restores") << QByteArray("{\\lang1033 a}b") << 1 << -1;
    QTest::newRow("plain resets") << QByteArray("\\lang1049\\plain x") << 0 << -1;
    // \noproof is kept as language 1024, in place of the 1033 given before it. The next row shows
    // that \noproof0 lets a language count again.
    QTest::newRow("no proofing wins over the language") << QByteArray("\\lang1033\\noproof x") << 0 << 1024;
    QTest::newRow("no proofing off") << QByteArray("\\noproof\\noproof0\\lang1049 x") << 0 << 1049;
    // A number that does not fit a language is dropped and not cut to some other language.
    QTest::newRow("out of range") << QByteArray("\\lang99999999 x") << 0 << -1;
    QTest::newRow("no parameter") << QByteArray("\\lang x") << 0 << -1;
}

void TestRtfReader::languageKept()
{
    QFETCH(QByteArray, body);
    QFETCH(int, position);
    QFETCH(int, language);

    QTextDocument doc;
    QVERIFY(rtf::readRtf("{\\rtf1\\ansi " + body + "}", &doc));
    const QTextCharFormat f = charsAt(doc, position);
    // The property itself and RunFormat are checked separately: the document must lack the
    // property, and RunFormat must report -1 for that.
    QCOMPARE(f.hasProperty(rtf::LanguageProperty) ? f.intProperty(rtf::LanguageProperty) : -1, language);
    QCOMPARE(rtf::RunFormat::of(f).language, language);
    // Saving keeps it.
    QTextDocument again;
    QVERIFY(rtf::readRtf(rtf::writeRtf(&doc), &again));
    QCOMPARE(rtf::RunFormat::of(charsAt(again, position)).language, language);
}

void TestRtfReader::indentsLaidOutInPixels_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<qreal>("firstX"); // pixels at 96 dpi: 15 twips each
    QTest::addColumn<qreal>("otherX");
    QTest::addColumn<qreal>("rightGap");

    // In pixels the left indent is 1440 / 15 = 96, the first line starts at (1440 - 720) / 15 =
    // 48, and the right gap is 96 again.
    QTest::newRow("hanging with a right indent") << QByteArray("\\li1440\\fi-720\\ri1440") << 48.0 << 96.0 << 96.0;
    QTest::newRow("first line in") << QByteArray("\\fi360") << 24.0 << 0.0 << 0.0;
    QTest::newRow("block indented") << QByteArray("\\li720") << 48.0 << 48.0 << 0.0;
    // The hanging -360 is room for the bullet, not for text, so the first line starts at 1080 / 15
    // = 72 like the others.
    QTest::newRow("bullet: text at the left indent on every line")
        << QByteArray("{\\*\\pn\\pnlvlblt}\\li1080\\fi-360") << 72.0 << 72.0 << 0.0;
}

// Qt's document lays indents out in pixels at 96 dpi, not in points.
void TestRtfReader::indentsLaidOutInPixels()
{
    QFETCH(QByteArray, words);
    QFETCH(qreal, firstX);
    QFETCH(qreal, otherX);
    QFETCH(qreal, rightGap);
    QTextDocument doc;
    // With no margin, x counts from the document's edge and the full 400 pixels belong to the
    // text, which the right gap below relies on.
    doc.setDocumentMargin(0);
    doc.setTextWidth(400);
    // The replacement does not look again at what it inserted, so this gives 60 words of text,
    // enough to wrap at 400 pixels.
    QVERIFY(rtf::readRtf("{\\rtf1 " + words + " " + QByteArray(60, 'w').replace("w", "word ") + "\\par}", &doc));
    const QTextBlock block = doc.firstBlock();
    const QTextLayout *layout = block.layout();
    doc.documentLayout()->blockBoundingRect(block); // lays the block out
    QVERIFY(layout->lineCount() > 1);
    // Line positions are relative to their block's layout, so the block's own x is added to get
    // document coordinates.
    const qreal blockX = layout->position().x();
    QCOMPARE(blockX + layout->lineAt(0).x(), firstX);
    QCOMPARE(blockX + layout->lineAt(1).x(), otherX);
    QCOMPARE(400 - (blockX + layout->lineAt(1).x() + layout->lineAt(1).width()), rightGap);
}

// Font 1 has the Hebrew charset 177, which the right-to-left rows need. Colour 1 is red and colour
// 2 is blue.
static QByteArray withTables(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset177 David;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}" + body + "}";
}

// What the reader keeps, the writer writes, and the reader reads back the same.
void TestRtfReader::readAndWrittenBack_data()
{
    // These rows are read without a base format, so text with no \fs comes out at 12 points.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("chars");

    QTest::newRow("superscript") << withTables("a{\\super 2}") << "a2" << 1 << "Arial 12 super cs0";
    QTest::newRow("subscript") << withTables("H\\sub 2\\nosupersub O") << "H2O" << 1 << "Arial 12 sub cs0";
    QTest::newRow("nosupersub ends it") << withTables("H\\sub 2\\nosupersub O") << "H2O" << 2 << "Arial 12 cs0";
    QTest::newRow("raised by up") << withTables("{\\up6 x}") << "x" << 0 << "Arial 12 super cs0";
    QTest::newRow("lowered by dn") << withTables("{\\dn x}") << "x" << 0 << "Arial 12 sub cs0";
    QTest::newRow("super0 ends a superscript") << withTables("a\\super 2\\super0 b") << "a2b" << 2 << "Arial 12 cs0";
    QTest::newRow("sub0 leaves a superscript") << withTables("a\\super 2\\sub0 b") << "a2b" << 2
        << "Arial 12 super cs0";
    QTest::newRow("up0 is the baseline") << withTables("\\super\\up0 x") << "x" << 0 << "Arial 12 cs0";
    QTest::newRow("footnote mark") << withTables("a{\\super\\chftn}") << "a1" << 1 << "Arial 12 super cs0";
    QTest::newRow("highlight") << withTables("\\highlight1 x") << "x" << 0 << "Arial 12 on#ff0000 cs0";
    QTest::newRow("character shading") << withTables("\\chcbpat2 x") << "x" << 0 << "Arial 12 on#0000ff cs0";
    QTest::newRow("background colour") << withTables("\\cb2 x") << "x" << 0 << "Arial 12 on#0000ff cs0";
    // Shading and highlight are held apart while reading, and the highlight wins where both are
    // given.
    QTest::newRow("highlight over shading") << withTables("\\chcbpat2\\highlight1 x") << "x" << 0
        << "Arial 12 on#ff0000 cs0";
    QTest::newRow("highlight0 ends it") << withTables("\\highlight1\\highlight0 x") << "x" << 0 << "Arial 12 cs0";
    QTest::newRow("highlight past the table") << withTables("\\highlight9 x") << "x" << 0 << "Arial 12 cs0";
    QTest::newRow("hidden text is kept") << withTables("a{\\v secret}b") << "asecretb" << 1
        << "Arial 12 hidden cs0";
    QTest::newRow("v0 ends hidden text") << withTables("\\v a\\v0 b") << "ab" << 1 << "Arial 12 cs0";
    QTest::newRow("plain resets them") << withTables("\\super\\highlight1\\v\\plain x") << "x" << 0
        << "Arial 12 cs0";
    // Word's runs: the right-to-left (associated) properties first, then the run's own.
    const QByteArray hebrew = "\\u1513?\\u1500?";
    // \ab, \af1 and \afs32 follow \rtlch and are the associated set; what follows \ltrch is the
    // run's own. The Hebrew letters at positions 2 and 3 take the first set, so 32 half points
    // make 16 points.
    QTest::newRow("right-to-left letters take the associated face, size and bold")
        << withTables("{\\rtlch\\fcs1\\ab\\af1\\afs32 \\ltrch\\fcs0\\f0\\fs24 ab" + hebrew + "}")
        << QStringLiteral("abשל") << 2 << "David 16 b cs177";
    QTest::newRow("other letters of that run keep the run's own")
        << withTables("{\\rtlch\\fcs1\\ab\\af1\\afs32 \\ltrch\\fcs0\\f0\\fs24 ab" + hebrew + "}")
        << QStringLiteral("abשל") << 0 << "Arial 12 cs0";
    // The last of the two direction words tells how the run itself flows. Here it is \rtlch, so
    // even digits take the associated italic and 28 half points.
    QTest::newRow("a right-to-left run takes them for all its text")
        << withTables("{\\ltrch\\fcs1\\ai\\afs28 \\rtlch\\fcs0\\fs20 12}") << "12" << 0 << "Arial 14 i cs0";
    // The associated bold replaces the run's bold for these letters; the two are not combined.
    QTest::newRow("ab0 is not bold, whatever b says")
        << withTables("{\\rtlch\\ab0 \\ltrch\\b " + hebrew + "}") << QStringLiteral("של") << 0 << "Arial 12 cs0";
    QTest::newRow("associated words without rtlch or dbch are for nothing")
        << withTables("\\ab\\ai\\afs40 " + hebrew) << QStringLiteral("של") << 0 << "Arial 12 cs0";
    // Bytes f9 and ec are Hebrew letters in the charset of font 1. No associated size is given, so
    // the run's 12 points stay.
    QTest::newRow("raw bytes of a right-to-left font")
        << withTables("{\\rtlch\\ab\\ltrch\\f1 x\xf9\xec}") << QStringLiteral("xשל") << 1 << "David 12 b cs177";
    // Sets the properties together, so one that overwrote another on the way in or out would be
    // noticed.
    QTest::newRow("all at once") << withTables("\\b\\sub\\highlight2\\v\\cf1 x") << "x" << 0
        << "Arial 12 b sub hidden #ff0000 on#0000ff cs0";
}

void TestRtfReader::readAndWrittenBack()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QString, chars);

    QTextDocument doc;
    QVERIFY(rtf::readRtf(rtf, &doc));
    QCOMPARE(plainText(doc), text);
    QCOMPARE(describeChars(charsAt(doc, position)), chars);

    // The bytes written are not compared. The writer may choose other control words as long as a
    // second reading gives the same text and format.
    const QByteArray written = rtf::writeRtf(&doc);
    QTextDocument back;
    QVERIFY(rtf::readRtf(written, &back));
    QCOMPARE(plainText(back), text);
    QCOMPARE(describeChars(charsAt(back, position)), chars);
}

void TestRtfReader::refusesWhatIsNotRtf_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("foobar");
    // A valid header further inside does not count; the data has to begin with it.
    QTest::newRow("html") << QByteArray("<html><body>{\\rtf1}</body></html>");
    QTest::newRow("brace only") << QByteArray("{");
    QTest::newRow("other control word") << QByteArray("{\\ansi hello}");
}

void TestRtfReader::refusesWhatIsNotRtf()
{
    QFETCH(QByteArray, data);
    QTextDocument doc;
    // The old text shows that a refused input leaves the document untouched, not emptied.
    doc.setPlainText(QStringLiteral("kept"));
    QVERIFY(!rtf::readRtf(data, &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("kept"));
    QVERIFY(rtf::rtfFragment(data).isEmpty());
}

void TestRtfReader::badInputKeepsWhatWasRead_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("truncated") << QByteArray("{\\rtf1\\ansi abc\\par de") << "abc\nde";
    QTest::newRow("truncated in a control word") << QByteArray("{\\rtf1 abc\\pa") << "abc";
    QTest::newRow("truncated after a backslash") << QByteArray("{\\rtf1 abc\\") << "abc";
    QTest::newRow("truncated in a hex escape") << QByteArray("{\\rtf1 abc\\'4") << "abc";
    QTest::newRow("truncated in the font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Ari") << "";
    // The lead byte 82 never gets its second half. It becomes one replacement character and does
    // not vanish.
    QTest::newRow("truncated after a lead byte") << QByteArray("{\\rtf1\\ansicpg932 a\\'82") << "a\uFFFD";
    // Characters of a destination that shows no text stay out of the text, halves too.
    QTest::newRow("half a character in the font table") << QByteArray("{\\rtf1{\\fonttbl{\\f0\\u55357 Arial;}}\\f0 x}") << "x";
    QTest::newRow("a character that its alternative stands for")
        << QByteArray("{\\rtf1\\uc0{\\upr\\u55357\\u56832 a{\\*\\ud b}}c}") << "bc";
    // The second closing brace ends the document, and what follows it is ignored, even text.
    QTest::newRow("one closing brace too many") << QByteArray("{\\rtf1 {a}}}b}") << "a";
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {{{a\\par b") << "a\nb";
    QByteArray deep = "{\\rtf1 ";
    // At this depth a reader that called itself once per brace would run out of stack.
    deep += QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "}";
    QTest::newRow("100,000 nested groups") << deep << "deep";
    QByteArray open = "{\\rtf1 ";
    open += QByteArray(100000, '{') + "open";
    QTest::newRow("100,000 unclosed groups") << open << "open";
    QByteArray deeper = "{\\rtf1 a";
    deeper += QByteArray(300000, '{') + "\\b b" + QByteArray(300000, '}') + "c}";
    QTest::newRow("300,000 nested groups") << deeper << "abc";
    QByteArray formats = "{\\rtf1{\\colortbl;\\red1\\green2\\blue3;}";
    // Neighbouring letters never share an \fs value, so no two can be merged into one run. The
    // pairs of size and colour number repeat only after 3000 * 7 = 21,000 letters, which puts load
    // on whatever stores formats.
    for (int k = 0; k < 30000; ++k)
        formats += "\\fs" + QByteArray::number(k % 3000 + 1) + "\\cf" + QByteArray::number(k % 7) + " x";
    QTest::newRow("30,000 format changes") << QByteArray(formats + "}") << QString(30000, u'x');
    QTest::newRow("bin count beyond the end: the rest is read on") << QByteArray("{\\rtf1 a\\bin999999999 bc}") << "abc";
    QTest::newRow("negative bin count") << QByteArray("{\\rtf1 a\\bin-5 b}") << "ab";
    QTest::newRow("huge parameters")
        << QByteArray("{\\rtf1\\ansicpg99999999999999999999\\deff-99999999999{\\fonttbl{\\f99999999999999 F;}}"
                      "\\uc999999999999\\fs99999999999\\dbch\\af2147483647\\afs-99999\\fi-99999999999\\li99999999999\\ri-99999999999\\cf99999999999"
                      "\\f-99999999999 a\\u99999999999 b\\u-99999999999 c\\par}")
        << "a";
    // \'zz takes both letters with it, but a brace is never eaten by an escape: after \'4 the
    // group still opens, and after the last \' the document still closes.
    QTest::newRow("invalid hex escapes") << QByteArray("{\\rtf1 a\\'zz b\\'4{c}\\'}") << "a bc";
    QTest::newRow("NUL bytes") << QByteArray("{\\rtf1 a" + QByteArray(1, '\0') + "b\\" + QByteArray(1, '\0') + "c\\u0 dx}")
                               << "abcx";
    QTest::newRow("lone surrogates") << QByteArray("{\\rtf1 \\u-10179?a\\u-8694?}") << "\uFFFDa\uFFFD";
    QTest::newRow("unknown code page") << QByteArray("{\\rtf1\\ansicpg77777 \\'e9}") << "é";
    QTest::newRow("bad parameters of highlight, shading, raising and hiding")
        << QByteArray("{\\rtf1{\\colortbl;\\red1;}\\highlight-1 a\\highlight2147483647 b\\chcbpat-9 c"
                      "\\cb99999999999 d\\up-5 e\\dn99999999999 f\\v-1 g\\highlight\\cb\\chcbpat h}")
        << "abcdefgh";
    QTest::newRow("bad parameters of the associated words")
        << QByteArray("{\\rtf1\\rtlch\\fcs-3\\af-99999999999\\afs-5\\ab-1\\ai99999999999 a\\fcs1\\af2147483647"
                      "\\afs2147483647\\u1513?\\fcs\\af\\afs b}")
        << QStringLiteral("aשb");
    QTest::newRow("unbalanced groups around them") << QByteArray("{\\rtf1 a{\\super b}}}{\\v c") << "ab";
    QTest::newRow("unclosed hidden group") << QByteArray("{\\rtf1 a{\\v b{\\sub c") << "abc";
    // Since no list is found for number 9, the \listtext is the one source of the number and stays
    // in the text.
    QTest::newRow("list override to no list") << QByteArray("{\\rtf1 {\\listtext 1.\\tab}\\ls9 a}") << "1.\ta";
}

void TestRtfReader::badInputKeepsWhatWasRead()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument doc;
    // Damage after a proper header is no failure: the call reports success with what could be
    // read.
    QVERIFY(rtf::readRtf(rtf, &doc));
    QCOMPARE(plainText(doc), text);
}

void TestRtfReader::loadIsNoUndoStep()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("before"));
    // Puts a step on the undo stack, so that the check after loading can show it is gone.
    QTextCursor(&doc).insertText(QStringLiteral("typed "));
    QVERIFY(doc.isUndoAvailable());
    QVERIFY(rtf::readRtf("{\\rtf1 loaded}", &doc));
    QCOMPARE(doc.toPlainText(), QStringLiteral("loaded"));
    QVERIFY(doc.isUndoRedoEnabled());
    QVERIFY(!doc.isUndoAvailable());
}

void TestRtfReader::bulletParagraphsShareOneList()
{
    QTextDocument doc;
    // The \pard before c ends the bullets, and the second \pn starts new ones, so d must not join
    // the list of a and b.
    QVERIFY(rtf::readRtf("{\\rtf1{\\*\\pn\\pnlvlblt}a\\par b\\par\\pard c\\par{\\*\\pn\\pnlvlblt}d\\par}", &doc));
    QCOMPARE(doc.blockCount(), 4);
    QTextList *first = doc.findBlockByNumber(0).textList();
    QVERIFY(first);
    QCOMPARE(doc.findBlockByNumber(1).textList(), first);
    QCOMPARE(first->count(), 2);
    QVERIFY(!doc.findBlockByNumber(2).textList());
    QTextList *second = doc.findBlockByNumber(3).textList();
    QVERIFY(second && second != first);
}

// One list for thousands of bullets made reading take time by the square of its length.
void TestRtfReader::longBulletRunsSplitIntoShortLists()
{
    QByteArray rtf = "{\\rtf1{\\*\\pn\\pnlvlblt}";
    // With at most 64 items to a list, 200 bullets need four lists or more.
    for (int i = 0; i < 200; ++i)
        rtf += "item\\par ";
    rtf += "}";
    QTextDocument doc;
    QVERIFY(rtf::readRtf(rtf, &doc));
    QCOMPARE(doc.blockCount(), 200);
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QVERIFY(block.textList());
        QVERIFY(block.textList()->count() <= 64);
    }
}

void TestRtfReader::fragmentKeepsFinalBreak()
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("XY"));
    QTextCursor cursor(&doc);
    cursor.setPosition(1);
    // The paragraph break in the fragment splits X from Y and leaves the cursor in front of the Y,
    // where the next fragment goes.
    cursor.insertFragment(rtf::rtfFragment("{\\rtf1 {\\b ab}\\par}"));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Xab\nY"));
    QVERIFY(charsAt(doc, 1).fontWeight() >= QFont::Bold);

    // Without a \par the fragment adds no break, so its text runs on into the Y.
    cursor.insertFragment(rtf::rtfFragment("{\\rtf1 cd}"));
    QCOMPARE(doc.toPlainText(), QStringLiteral("Xab\ncdY"));
}

// The class with Q_OBJECT is defined in a .cpp, so its generated moc code has to be included here,
// after the class.
QTEST_MAIN(TestRtfReader)
#include "tst_rtfreader.moc"
