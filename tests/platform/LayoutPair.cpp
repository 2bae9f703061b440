// What the equivalence tests share: line starts, renders, the known faults and the samples.

#include "LayoutPair.h"

#include "rtf/DocumentScopes.h"
#include "rtf/Objects.h"

#include <QDir>
#include <QTextBlock>
#include <QUrl>

#include <vector>

namespace equivalence {

void Pair::givePictures(QTextDocument *doc)
{
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
            if (const std::optional<rtf::Picture> p = rtf::Picture::of(f))
                doc->addResource(QTextDocument::ImageResource, QUrl(f.name()),
                                 p->decode(QSize(qRound(f.width()), qRound(f.height()))));
        }
}

QList<int> lineStarts(const QTextDocument *doc)
{
    QList<int> starts;
    for (QTextBlock block = doc->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        const int paragraph = block.position() + block.blockNumber();
        for (int i = 0; i < layout->lineCount(); ++i)
            starts << paragraph + layout->lineAt(i).textStart();
    }
    return starts;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Two controls of one size and wrap mode, given the same documents and the same edits; the
// second paints and lays out with Qt's stock layout.

QString corpusFile(const QString &name)
{
    return QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus/") + name;
}

QStringList corpusFiles()
{
    const QDir corpus(QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus"));
    QStringList paths;
    for (const QString &file : corpus.entryList({"*.rtf"}, QDir::Files, QDir::Name))
        if (!richedit_test::holdsTables(corpus.filePath(file)))
            paths << corpus.filePath(file);
    return paths;
}


PixelDifference compareImages(const QImage &a, const QImage &b, int tolerance)
{
    PixelDifference d;
    if (a.size() != b.size()) {
        d.count = -1;
        return d;
    }
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int delta = std::max({std::abs(qRed(la[x]) - qRed(lb[x])), std::abs(qGreen(la[x]) - qGreen(lb[x])),
                                        std::abs(qBlue(la[x]) - qBlue(lb[x]))});
            if (delta > tolerance) {
                ++d.count;
                d.bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return d;
}


namespace {

// Differences from the stock layout found and not fixed yet: the check, the rows it fails in
// (test function, a slash and the start of their data tags) and why. A listed row that
// passes fails as XPASS: remove it. A row marked as either of two consistent states (which
// one depends on the machine's fonts) may pass or fail.
struct KnownFault
{
    const char *check;
    const char *rows;
    const char *reason;
    bool eitherState = false;
};

const std::vector<KnownFault> knownFaults = {
#include "tst_layout_equivalence_faults.inc"
};

} // namespace

// Marks the next check as an expected failure when the current row is listed for it;
// `passes` is whether that check will pass.
void expectKnownFault(const QString &check, bool passes)
{
    const QString tag = QString::fromUtf8(QTest::currentTestFunction()) + u'/' + QString::fromUtf8(QTest::currentDataTag());
    for (const KnownFault &fault : knownFaults) {
        if (check == QLatin1String(fault.check) && tag.startsWith(QString::fromUtf8(fault.rows))) {
            if (!(fault.eitherState && passes))
                QEXPECT_FAIL("", fault.reason, Continue);
            return;
        }
    }
}

// Rows of the corpus: two widths with word wrap, one without.
void addCorpusRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrap");
    const QStringList files = corpusFiles();
    // A missing corpus is a broken set-up, not a pass.
    QVERIFY2(!files.isEmpty(), "the shared RTF corpus is missing: " VEMRA_SHARED_DIR "/rtf-corpus");
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        for (int width : {260, 640})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 px, wrap on").arg(name).arg(width))) << path << width << true;
        QTest::newRow(qPrintable(name + ", wrap off")) << path << 500 << false;
    }
}

// Up to most words of one repeated letter each, 1 to 12 long.
QString words(QRandomGenerator &random, int most)
{
    QStringList list;
    const int count = 1 + random.bounded(most);
    for (int i = 0; i < count; ++i)
        list << QString(1 + random.bounded(12), QChar(u'a' + random.bounded(26)));
    return list.join(u' ');
}

// 30 paragraphs of up to 40 words, a fifth of them empty.
QString generatedText(QRandomGenerator &random)
{
    QStringList paragraphs;
    for (int i = 0; i < 30; ++i)
        paragraphs << (random.bounded(5) == 0 ? QString() : words(random, 40));
    return paragraphs.join("\r\n");
}

// Long paragraphs are laid out without shaping: the whole text gets the same for the stock
// layout, beyond what Undo reaches (undone, the stock layout would shape it again). The caret
// goes to the start.
void unshapeAll(TRichEdit &e)
{
    {
        const rtf::UndoOff undoOff(e.document());
        QTextCursor all(e.document());
        all.select(QTextCursor::Document);
        QTextCharFormat unshaped;
        unshaped.setFontStyleStrategy(QFont::PreferNoShaping);
        all.mergeCharFormat(unshaped);
    }
    e.setSelStart(0);
}

// A paragraph of words, at least length characters long.
QString longParagraph(QRandomGenerator &random, int length)
{
    QString text;
    while (text.size() < length)
        text += words(random, 40) + u' ';
    return text;
}

// Two short paragraphs around long ones: of words, one of a single long word, and words in
// several fonts and sizes, indented, justified and bulleted; unshaped.
void longSample(TRichEdit &e)
{
    QRandomGenerator random(3);
    QString word(9000, u'x');
    for (qsizetype i = 0; i < word.size(); i += 7)
        word[i] = QChar(char16_t(u'a' + i % 26));
    const QString formatted = longParagraph(random, 12000);
    // The long word stays away from the larger fonts: run on into them (joined, or its end
    // deleted), Qt's own breaking of such a word, which the control's does not follow
    // there, makes every line of it as high as the largest.
    e.setSelText(QStringLiteral("Before\r\n") + word + " \r\n" + longParagraph(random, 14000) + "\r\n" + formatted
                 + "\r\nAfter");
    const int start = int(e.GetTextBuf().indexOf(formatted));
    for (int at = start; at < start + 11000; at += 1700) {
        e.setSelStart(at);
        e.setSelLength(300);
        e.SelAttributes().setSize(8 + at % 17);
        e.setSelLength(120);
        e.SelAttributes().setStyle(plat::fsBold);
    }
    e.setSelStart(start + 5000);
    e.setSelLength(200);
    e.SelAttributes().setName(QStringLiteral("Times New Roman"));
    e.Paragraph().setFirstIndent(30);
    e.Paragraph().setLeftIndent(-15);
    e.Paragraph().setRightIndent(40);
    e.Paragraph().setAlignment(plat::taJustify);
    e.Paragraph().setNumbering(plat::nsBullet);
    unshapeAll(e);
}

// Long paragraphs of Hebrew words with some Latin ones among them; unshaped.
void longBidiSample(TRichEdit &e)
{
    QRandomGenerator random(4);
    QString text = QStringLiteral("Before\r\n");
    for (int paragraph = 0; paragraph < 2; ++paragraph) {
        QString words;
        while (words.size() < 6000) {
            QString word;
            const bool latin = random.bounded(6) == 0;
            for (int i = 1 + random.bounded(8); i > 0; --i)
                word += latin ? QChar(char16_t(u'a' + random.bounded(26))) : QChar(char16_t(0x05D0 + random.bounded(27)));
            words += word + u' ';
        }
        text += words + "\r\n";
    }
    e.setSelText(text + "After");
    unshapeAll(e);
}

// Selects the first occurrence of text.
void select(TRichEdit &edit, const QString &text)
{
    edit.setSelStart(int(edit.GetTextBuf().indexOf(text)));
    edit.setSelLength(int(text.size()));
}

// A document formatted as a user would, through the control's own properties.
void formatSample(TRichEdit &e)
{
    e.setSelText(QStringLiteral(
        "A centred heading\r\n"
        "\u05E4\u05E1\u05E7\u05D4 \u05E2\u05DD \u05EA\u05D1\u05DC\u05D9\u05D8\r\n" // a right-to-left bullet
        "Body text in a serif face, long enough to wrap at the narrower width of the two editors.\r\n"
        "Right-aligned and underlined\r\n"
        "First bullet\r\n"
        "Second bullet, also long enough to wrap onto a second line when the editor is narrow.\r\n"
        "An indented paragraph: first line further in, the rest less, and room kept on the right.\r\n"
        "Monospaced, small and struck out"));
    select(e, "A centred heading");
    e.SelAttributes().setSize(20);
    e.SelAttributes().setStyle(plat::fsBold);
    e.SelAttributes().setColor(QColor(0, 0, 160));
    e.Paragraph().setAlignment(plat::taCenter);
    select(e, "Body text in a serif face");
    e.SelAttributes().setName(QStringLiteral("Times New Roman"));
    e.SelAttributes().setSize(14);
    select(e, "serif face");
    e.SelAttributes().setStyle(plat::fsItalic);
    select(e, "Right-aligned and underlined");
    e.SelAttributes().setStyle(plat::fsUnderline);
    e.SelAttributes().setColor(QColor(180, 0, 0));
    e.Paragraph().setAlignment(plat::taRightJustify);
    select(e, "First bullet\r\nSecond bullet");
    e.Paragraph().setNumbering(plat::nsBullet);
    select(e, "An indented paragraph");
    e.Paragraph().setFirstIndent(30);
    e.Paragraph().setLeftIndent(-15);
    e.Paragraph().setRightIndent(40);
    select(e, QStringLiteral("\u05E4\u05E1\u05E7\u05D4"));
    e.Paragraph().setNumbering(plat::nsBullet);
    select(e, "Monospaced, small and struck out");
    e.SelAttributes().setName(QStringLiteral("Courier New"));
    e.SelAttributes().setSize(9);
    e.SelAttributes().setStyle(plat::fsStrikeOut);
    // A selection across paragraphs, shown in both.
    e.setSelStart(int(e.GetTextBuf().indexOf("wrap at")));
    e.setSelLength(60);
}

// The same pixels within the tolerance; the renders are written where VEMRA_LAYOUT_RENDERS
// points, to be looked at, when they differ.
QString paintDifference(Pair &pair)
{
    const QImage ours = pair.paintOurs();
    const QImage stock = pair.paintStock();
    const PixelDifference d = compareImages(ours, stock, PaintTolerance);
    if (d.count == 0)
        return QString();
    if (qEnvironmentVariableIsSet("VEMRA_LAYOUT_RENDERS")) {
        const QString base = qEnvironmentVariable("VEMRA_LAYOUT_RENDERS") + u'/' + QTest::currentTestFunction()
                             + u' ' + QTest::currentDataTag();
        ours.save(base + " ours.png");
        stock.save(base + " stock.png");
    }
    if (d.count < 0)
        return QStringLiteral("renders of different sizes");
    return QStringLiteral("%1 pixels differ within %2").arg(d.count).arg(rectText(d.bounds));
}

} // namespace equivalence
