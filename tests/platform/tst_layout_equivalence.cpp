// The control's own document layout against Qt's stock one, side by side in two controls
// holding the same document: the display lines of the line queries, the caret and the hit
// test, and the pixels each one paints.

#include "tst_richedit_fixture.h"

#include "rtf/DocumentScopes.h"


#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QDir>
#include <QRandomGenerator>
#include <QInputMethodEvent>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>

#include <functional>
#include <vector>

using namespace richedit_test;

namespace {

// Editor positions (CR LF counts two) where each display line of doc starts, from the lines
// its layout gave each paragraph.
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
class Pair
{
public:
    Pair(QSize size, bool wrap)
    {
        for (auto *edit : {&m_ours, &m_stock}) {
            *edit = std::make_unique<TRichEdit>();
            (*edit)->setFixedSize(size);
            (*edit)->setWordWrap(wrap);
            (*edit)->show();
        }
        useStockLayout();
        if (!QTest::qWaitForWindowExposed(m_ours.get()) || !QTest::qWaitForWindowExposed(m_stock.get()))
            qWarning("editors not exposed");
    }

    TRichEdit &ours() { return *m_ours; }
    TRichEdit &stock() { return *m_stock; }

    void apply(const std::function<void(TRichEdit &)> &edit)
    {
        edit(*m_ours);
        edit(*m_stock);
        settle();
    }

    // The edit in both, and the event loop once: what is pending in the layouts stays so.
    void applyUnsettled(const std::function<void(TRichEdit &)> &edit)
    {
        edit(*m_ours);
        edit(*m_stock);
        QApplication::processEvents();
    }

    // Reads the file into both, as the program does; settled unless the event loop alone is
    // to finish the layout.
    void load(const QString &path, bool settled = true)
    {
        m_ours->Lines().LoadFromFile(path);
        m_stock->Lines().LoadFromFile(path);
        // Every document the control reads gets its own layout.
        useStockLayout();
        if (settled)
            settle();
    }

    // Both laid out completely, their scroll bars and viewports settled.
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            m_ours->finishLayout();
            m_stock->document()->documentLayout()->documentSize();
            QApplication::processEvents();
        }
    }

    // Lines wrap at the viewport's width: a scroll bar shown on one side only changes them all.
    QString viewportDifference() const
    {
        const QSize a = m_ours->viewport()->size();
        const QSize b = m_stock->viewport()->size();
        if (a == b)
            return QString();
        return QStringLiteral("viewport %1 x %2, stock %3 x %4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height());
    }

    // The first difference between what the line queries of the control report and the
    // lines the stock layout gives; empty if none. The stock layout does not keep the
    // document's line count, so its lines are read from each paragraph's QTextLayout.
    QString lineDifference()
    {
        const QList<int> starts = lineStarts(m_stock->document());
        const QTextDocument *doc = m_stock->document();
        const int count = int(starts.size()) - (doc->lastBlock().length() == 1 ? 1 : 0);
        const int ourCount = m_ours->Lines().Count();
        for (int line = 0; line < std::min(count, ourCount); ++line) {
            const auto at = [&] { return QStringLiteral("line %1 (\"%2\"): ").arg(line).arg(m_ours->Lines().Strings(line).left(40)); };
            if (m_ours->LineIndex(line) != starts[line])
                return at() + QStringLiteral("starts at %1, stock %2").arg(m_ours->LineIndex(line)).arg(starts[line]);
            if (m_ours->LineFromChar(starts[line]) != line)
                return at() + QStringLiteral("its start is on line %1").arg(m_ours->LineFromChar(starts[line]));
            if (line > 0 && m_ours->LineFromChar(starts[line] - 1) != line - 1)
                return at() + QStringLiteral("the character before it is on line %1").arg(m_ours->LineFromChar(starts[line] - 1));
        }
        if (ourCount != count)
            return QStringLiteral("%1 lines, stock %2").arg(ourCount).arg(count);
        if (m_ours->LineIndex(int(starts.size())) != -1)
            return QStringLiteral("a line past the last one starts at %1").arg(m_ours->LineIndex(int(starts.size())));
        return QString();
    }

    // The caret's line and its start by the line queries, and the view scrolled to it, at
    // once, before the layouts have finished in the background.
    QString caretLineDifference()
    {
        m_stock->document()->documentLayout()->documentSize();
        const QList<int> starts = lineStarts(m_stock->document());
        const int line = int(std::upper_bound(starts.begin(), starts.end(), m_stock->SelStart()) - starts.begin()) - 1;
        const int ours = m_ours->LineFromChar(-1);
        if (ours != line || m_ours->LineIndex(ours) != starts.value(line))
            return QStringLiteral("the caret's line %1 starts at %2, stock: line %3 at %4")
                .arg(ours).arg(m_ours->LineIndex(ours)).arg(line).arg(starts.value(line));
        const int a = m_ours->verticalScrollBar()->value();
        const int b = m_stock->verticalScrollBar()->value();
        if (a != b)
            return QStringLiteral("scrolled to %1, stock %2").arg(a).arg(b);
        return QString();
    }

    // The caret's rectangle at the start, middle and end of some lines.
    QString caretDifference()
    {
        const QList<int> starts = lineStarts(m_stock->document());
        const int step = std::max<int>(1, int(starts.size()) / 6);
        for (int line = 0; line < starts.size(); line += step) {
            const int end = line + 1 < starts.size() ? starts[line + 1] : m_stock->GetTextLen();
            for (int p : {starts[line], (starts[line] + end) / 2, end}) {
                const QRect a = caretRect(*m_ours, p);
                const QRect b = caretRect(*m_stock, p);
                if (a != b)
                    return QStringLiteral("caret at %1: %2, stock %3").arg(p).arg(rectText(a), rectText(b));
            }
        }
        return QString();
    }

    // The position under points spread over the viewport.
    // The caret at place and scrolled into view first.
    QString hitDifference(int place = 0)
    {
        apply([place](TRichEdit &e) { e.setSelStart(place); });
        const QSize size = m_stock->viewport()->size();
        for (int y = 2; y < size.height(); y += 23) {
            for (int x = 1; x < size.width(); x += 37) {
                const int a = m_ours->cursorForPosition(QPoint(x, y)).position();
                const int b = m_stock->cursorForPosition(QPoint(x, y)).position();
                if (a != b)
                    return QStringLiteral("hit at (%1,%2) scrolled %3: %4, stock %5")
                        .arg(x).arg(y).arg(m_stock->verticalScrollBar()->value()).arg(a).arg(b);
            }
        }
        return QString();
    }

    QImage paintOurs() { return paint(*m_ours); }
    QImage paintStock() { return paint(*m_stock); }
    // The viewport as it paints now, without a turn of the event loop.
    static QImage grab(TRichEdit &edit) { return edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

private:
    // Where input methods are told the caret is: the control's own place for it also in
    // paragraphs its text control cannot place it in.
    static QRect caretRect(TRichEdit &edit, int position)
    {
        edit.setSelStart(position);
        return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    }

    static QImage paint(TRichEdit &edit)
    {
        // Only the active window's editor shows its caret.
        edit.activateWindow();
        if (!QTest::qWaitForWindowActive(&edit))
            qWarning("editor not active");
        edit.SetFocus();
        edit.viewport()->repaint();
        return grab(edit);
    }

    void useStockLayout()
    {
        QTextDocument *doc = m_stock->document();
        doc->setDocumentLayout(nullptr);
        doc->documentLayout(); // Qt makes its stock layout when none is set
        // The editor sets the new layout's page width on its next relayout.
        m_stock->setWordWrap(!m_stock->WordWrap());
        m_stock->setWordWrap(!m_stock->WordWrap());
    }

    std::unique_ptr<TRichEdit> m_ours;
    std::unique_ptr<TRichEdit> m_stock;
};

QString corpusFile(const QString &name)
{
    return QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus/") + name;
}

QStringList corpusFiles()
{
    const QDir corpus(QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus"));
    QStringList paths;
    for (const QString &file : corpus.entryList({"*.rtf"}, QDir::Files, QDir::Name))
        paths << corpus.filePath(file);
    return paths;
}

// Where two renders differ: the number of pixels beyond the tolerance and their bounds.
struct PixelDifference
{
    int count = 0;
    QRect bounds;
};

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

// The most a colour channel of a pixel may differ. Both controls draw through Qt's own
// QTextLayout with the same fonts, so the renders must agree exactly.
constexpr int PaintTolerance = 0;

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

// Marks the next check as an expected failure when the current row is listed for it;
// `passes` is whether that check will pass.
void expectKnownFault(const QString &check, bool passes = false)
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
    if (files.isEmpty())
        QSKIP("the shared RTF corpus is missing");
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

// What the hit test and the renders show with the caret at places, gathered for the end.
struct Looks
{
    Pair &pair;
    QString hits;
    QString paints;

    // The caret at place, the characters after it selected when selected > 0.
    void at(int place, int selected = 0)
    {
        hits += pair.hitDifference(place);
        if (selected > 0)
            pair.apply([=](TRichEdit &e) { e.setSelStart(place); e.setSelLength(selected); });
        const QString paint = paintDifference(pair);
        if (!paint.isEmpty())
            paints += QStringLiteral("caret at %1: %2; ").arg(place).arg(paint);
    }
};

} // namespace

class TestLayoutEquivalence : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    void corpusLines_data();
    void corpusLines();
    void backgroundLayoutSettles_data();
    void backgroundLayoutSettles();
    void randomEdits_data();
    void randomEdits();
    void largeDocument_data();
    void largeDocument();
    void queriesExactAtOnce_data();
    void queriesExactAtOnce();
    void keysMoveAlike_data();
    void keysMoveAlike();
    void longParagraphs_data();
    void longParagraphs();
    void composingShows_data();
    void composingShows();
    void keyboardMenuAtCaret();
    void longParagraphEdits_data();
    void longParagraphEdits();
    void corpusPaint_data() { addCorpusRows(); }
    void corpusPaint();
    void samplePaint_data();
    void samplePaint();
};

void TestLayoutEquivalence::initTestCase()
{
    plat::initApplication();
    // A steady caret, so that both renders show it.
    QApplication::setCursorFlashTime(0);
}

void TestLayoutEquivalence::corpusLines_data()
{
    addCorpusRows();
}

void TestLayoutEquivalence::corpusLines()
{
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(bool, wrap);
    Pair pair(QSize(width, 300), wrap);
    pair.load(path);
    QCOMPARE(pair.ours().GetTextBuf(), pair.stock().GetTextBuf());
    const QString viewport = pair.viewportDifference();
    expectKnownFault("viewport", viewport.isEmpty());
    QVERIFY2(viewport.isEmpty(), qPrintable(viewport));
    if (!viewport.isEmpty())
        return; // every line wraps at another width
    const QString lines = pair.lineDifference();
    expectKnownFault("lines");
    QVERIFY2(lines.isEmpty(), qPrintable(lines));
    const QString hit = pair.hitDifference();
    expectKnownFault("hit");
    QVERIFY2(hit.isEmpty(), qPrintable(hit));
    const QString caret = pair.caretDifference();
    expectKnownFault("caret");
    QVERIFY2(caret.isEmpty(), qPrintable(caret));
}

void TestLayoutEquivalence::backgroundLayoutSettles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("taller than the window") << "jstrip-TX_RTF32_18.0.541.501.rtf" << 260 << true;
    QTest::newRow("wider than the window") << "pandoc-footnote.rtf" << 500 << false;
    QTest::newRow("fits the window") << "rtfpipe-minimal.rtf" << 500 << true;
}

void TestLayoutEquivalence::backgroundLayoutSettles()
{
    // As the program opens a file: only the event loop lays it out, and the document's size
    // and the scroll bars end up as with the stock layout.
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(bool, wrap);
    Pair pair(QSize(width, 300), wrap);
    if (!QFile::exists(corpusFile(file)))
        QSKIP("the shared RTF corpus is missing");
    pair.load(corpusFile(file), false);
    pair.stock().document()->documentLayout()->documentSize();
    const auto size = [](TRichEdit &e) { return e.document()->documentLayout()->documentSize().toSize(); };
    expectKnownFault("background");
    QTRY_VERIFY2_WITH_TIMEOUT(size(pair.ours()) == size(pair.stock()) && pair.viewportDifference().isEmpty(),
                              qPrintable(QStringLiteral("document %1 x %2, stock %3 x %4; %5")
                                             .arg(size(pair.ours()).width()).arg(size(pair.ours()).height())
                                             .arg(size(pair.stock()).width()).arg(size(pair.stock()).height())
                                             .arg(pair.viewportDifference())),
                              1000);
}

void TestLayoutEquivalence::randomEdits_data()
{
    // Settled: both laid out completely after every step. Unsettled: the steps come while
    // the layouts are still at work in the background, compared every ten steps.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("settled");
    for (quint32 seed = 11; seed <= 20; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << true;
    for (quint32 seed = 21; seed <= 23; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1, unsettled").arg(seed))) << seed << false;
}

void TestLayoutEquivalence::randomEdits()
{
    QFETCH(quint32, seed);
    QFETCH(bool, settled);
    QRandomGenerator random(seed);
    const auto someWords = [&random](int most) { return words(random, most); };
    Pair pair(QSize(420, 300), true);
    const QString text = generatedText(random);
    pair.apply([&](TRichEdit &edit) { edit.setSelText(text); });

    QStringList log; // the steps so far, for the failure message
    for (int step = 0; step < 40; ++step) {
        const int length = pair.ours().GetTextLen();
        const int at = random.bounded(length + 1);
        const int span = random.bounded(std::max(1, length - at) + 1);
        std::function<void(TRichEdit &)> edit;
        QString what;
        switch (random.bounded(13)) {
        case 0: {
            const QString text = someWords(8) + u' ';
            what = QStringLiteral("type %1 chars at %2").arg(text.size()).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); QTest::keyClicks(&e, text); };
            break;
        }
        case 1:
            what = QStringLiteral("Enter at %1").arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); QTest::keyClick(&e, Qt::Key_Return); };
            break;
        case 2:
            what = QStringLiteral("delete %1 chars at %2").arg(span).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); QTest::keyClick(&e, Qt::Key_Delete); };
            break;
        case 3: {
            const int to = random.bounded(length + 1);
            what = QStringLiteral("copy %1 chars at %2, paste at %3").arg(span).arg(at).arg(to);
            edit = [=](TRichEdit &e) {
                e.setSelStart(at); e.setSelLength(span); e.CopyToClipboard();
                e.setSelStart(to); e.PasteFromClipboard();
            };
            break;
        }
        case 4: {
            const QString text = someWords(30) + "\r\n" + someWords(30);
            what = QStringLiteral("paste two paragraphs at %1").arg(at);
            edit = [=](TRichEdit &e) { QApplication::clipboard()->setText(text); e.setSelStart(at); e.PasteFromClipboard(); };
            break;
        }
        case 5: {
            const plat::TFontStyles style(random.bounded(16));
            what = QStringLiteral("style %1 on %2 chars at %3").arg(int(style)).arg(span).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.SelAttributes().setStyle(style); };
            break;
        }
        case 6: {
            const int size = 6 + random.bounded(40);
            what = QStringLiteral("size %1 on %2 chars at %3").arg(size).arg(span).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.SelAttributes().setSize(size); };
            break;
        }
        case 7: {
            const QString name = random.bounded(2) ? QStringLiteral("Times New Roman") : QStringLiteral("Courier New");
            what = QStringLiteral("font %1 on %2 chars at %3").arg(name).arg(span).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.SelAttributes().setName(name); };
            break;
        }
        case 8: {
            const int first = random.bounded(60), left = random.bounded(60) - 20, right = random.bounded(60);
            what = QStringLiteral("indents %1/%2/%3 on %4 chars at %5").arg(first).arg(left).arg(right).arg(span).arg(at);
            edit = [=](TRichEdit &e) {
                e.setSelStart(at); e.setSelLength(span);
                e.Paragraph().setFirstIndent(first); e.Paragraph().setLeftIndent(left); e.Paragraph().setRightIndent(right);
            };
            break;
        }
        case 9: {
            const auto alignment = plat::TAlignment(random.bounded(3));
            what = QStringLiteral("alignment %1 on %2 chars at %3").arg(int(alignment)).arg(span).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.Paragraph().setAlignment(alignment); };
            break;
        }
        case 10: {
            const auto numbering = plat::TNumberingStyle(random.bounded(2));
            what = QStringLiteral("numbering %1 on %2 chars at %3").arg(int(numbering)).arg(span).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.Paragraph().setNumbering(numbering); };
            break;
        }
        case 11: {
            const int width = 150 + random.bounded(500);
            const bool wrap = random.bounded(4) != 0;
            what = QStringLiteral("width %1, wrap %2").arg(width).arg(wrap ? "on" : "off");
            edit = [=](TRichEdit &e) { e.setFixedWidth(width); e.setWordWrap(wrap); };
            break;
        }
        case 12:
            what = QStringLiteral("undo");
            edit = [](TRichEdit &e) { e.Undo(); };
            break;
        }
        log << what;
        if (settled) {
            pair.apply(edit);
        } else {
            pair.applyUnsettled(edit);
            if (step % 10 != 9)
                continue;
            pair.settle();
        }
        const QString where = QStringLiteral(" (seed %1, step %2)").arg(seed).arg(step);
        const bool sameText = pair.ours().GetTextBuf() == pair.stock().GetTextBuf();
        QString difference = sameText ? pair.viewportDifference() : QStringLiteral("texts differ");
        if (difference.isEmpty())
            difference = pair.lineDifference();
        if (!difference.isEmpty()) // QtTest cuts long messages: the steps to replay go apart
            qInfo().noquote() << QStringLiteral("seed %1, steps: %2").arg(seed).arg(log.join("; "));
        expectKnownFault(QStringLiteral("step %1").arg(step));
        QVERIFY2(difference.isEmpty(), qPrintable(difference + where));
        if (!difference.isEmpty())
            return; // the next steps start from different lines
    }
    const QString hit = pair.hitDifference();
    expectKnownFault("hit");
    QVERIFY2(hit.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(hit)));
    const QString caret = pair.caretDifference();
    expectKnownFault("caret");
    QVERIFY2(caret.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(caret)));
    // What the edits left, scrolled to the middle.
    pair.apply([](TRichEdit &e) { e.setSelStart(e.GetTextLen() / 2); e.setSelLength(30); });
    const QString paint = paintDifference(pair);
    expectKnownFault("paint");
    QVERIFY2(paint.isEmpty(), qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(paint)));
}

void TestLayoutEquivalence::largeDocument_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("wrap on") << true;
    QTest::newRow("wrap off") << false;
}

void TestLayoutEquivalence::largeDocument()
{
    // 3,000 paragraphs: lines, hits and paint far down as well as at the top, and after
    // edits in the middle.
    QFETCH(bool, wrap);
    QRandomGenerator random(5);
    QStringList parts;
    for (int i = 0; i < 100; ++i)
        parts << generatedText(random);
    const QString text = parts.join("\r\n");
    Pair pair(QSize(420, 300), wrap);
    pair.apply([&](TRichEdit &e) { e.setSelText(text); });
    const QString viewport = pair.viewportDifference();
    expectKnownFault("viewport");
    QVERIFY2(viewport.isEmpty(), qPrintable(viewport));
    if (!viewport.isEmpty())
        return;
    // Each check gathers what it finds at every place, before and after the edits.
    QString lines = pair.lineDifference();
    Looks looks{pair, {}, {}};
    const int length = pair.ours().GetTextLen();
    for (int place : {length / 3, 2 * length / 3, length})
        looks.at(place);
    pair.apply([length](TRichEdit &e) {
        e.setSelStart(length / 2);
        QTest::keyClicks(&e, QStringLiteral("typed in the middle "));
        QTest::keyClick(&e, Qt::Key_Return);
        e.setSelStart(length / 3);
        e.setSelLength(700);
        QTest::keyClick(&e, Qt::Key_Delete);
    });
    lines += pair.lineDifference();
    looks.at(length / 2);
    expectKnownFault("lines");
    QVERIFY2(lines.isEmpty(), qPrintable(lines));
    expectKnownFault("hit");
    QVERIFY2(looks.hits.isEmpty(), qPrintable(looks.hits));
    expectKnownFault("paint");
    QVERIFY2(looks.paints.isEmpty(), qPrintable(looks.paints));
}

void TestLayoutEquivalence::queriesExactAtOnce_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pieces"); // of 30 generated paragraphs each
    QTest::addColumn<bool>("resizeLater"); // after a turn of the event loop, not with the paste
    QTest::addColumn<bool>("overAll"); // pasted over a whole text selected
    QTest::newRow("wrap on, pasted") << true << 420 << 20 << false << false;
    QTest::newRow("wrap on, pasted over everything") << true << 420 << 20 << false << true;
    QTest::newRow("wrap on, a large paste") << true << 420 << 100 << false << false;
    QTest::newRow("wrap on, pasted and resized") << true << 360 << 20 << false << false;
    QTest::newRow("wrap on, resized later") << true << 360 << 20 << true << false;
    QTest::newRow("wrap off") << false << 420 << 100 << false << false;
}

void TestLayoutEquivalence::queriesExactAtOnce()
{
    // The line queries count what a paste brought in at once, before the background layout
    // has run, and what is in view is painted right at once, also after a resize.
    QFETCH(bool, wrap);
    QFETCH(int, width);
    QFETCH(int, pieces);
    QFETCH(bool, resizeLater);
    QFETCH(bool, overAll);
    QRandomGenerator random(9);
    QStringList parts;
    for (int i = 0; i < pieces; ++i)
        parts << generatedText(random);
    const QString text = parts.join("\r\n");
    Pair pair(QSize(420, 300), wrap);
    const auto resize = [&](TRichEdit &e) { e.setFixedWidth(width); };
    if (overAll)
        pair.apply([](TRichEdit &e) { e.setSelText(QStringLiteral("An old text\r\nof two paragraphs")); });
    pair.applyUnsettled([&](TRichEdit &e) {
        if (overAll) {
            e.setSelStart(0);
            e.setSelLength(e.GetTextLen());
        }
        e.setSelText(text);
        e.setSelStart(0);
        if (!resizeLater)
            resize(e);
    });
    if (resizeLater)
        pair.applyUnsettled(resize);
    // Rendered without the event loop, which would let the background layout go on.
    const QImage ours = Pair::grab(pair.ours());
    pair.stock().document()->documentLayout()->documentSize();
    const QImage stock = Pair::grab(pair.stock());
    const QString lines = pair.lineDifference();
    const PixelDifference d = compareImages(ours, stock, PaintTolerance);
    expectKnownFault("paint");
    QVERIFY2(d.count == 0, qPrintable(QStringLiteral("%1 pixels differ within %2").arg(d.count).arg(rectText(d.bounds))));
    expectKnownFault("lines");
    QVERIFY2(lines.isEmpty(), qPrintable(lines));
}

void TestLayoutEquivalence::keysMoveAlike_data()
{
    QTest::addColumn<QString>("file"); // empty: a generated document; "long": long paragraphs
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("pages"); // Page Up and Down among the keys
    QTest::newRow("generated, wrap on") << QString() << true << true;
    QTest::newRow("generated, wrap off") << QString() << false << true;
    QTest::newRow("pandoc-writer.rtf, wrap on") << "pandoc-writer.rtf" << true << true;
    QTest::newRow("long paragraphs, wrap on") << "long" << true << true;
    // Paging there may end a line or two from where one layout's does (see docs/performance.md).
    QTest::newRow("long right-to-left paragraphs, wrap on") << "long bidi" << true << false;
}

void TestLayoutEquivalence::keysMoveAlike()
{
    // The caret keys find the lines above and below, and Page Up/Down the position a page
    // away, through the layout.
    QFETCH(QString, file);
    QFETCH(bool, wrap);
    QFETCH(bool, pages);
    Pair pair(QSize(420, 300), wrap);
    if (file.isEmpty()) {
        QRandomGenerator random(7);
        const QString text = generatedText(random);
        pair.apply([&](TRichEdit &e) { e.setSelText(text); });
    } else if (file == "long") {
        pair.apply(longSample);
    } else if (file == "long bidi") {
        pair.apply(longBidiSample);
    } else {
        if (!QFile::exists(corpusFile(file)))
            QSKIP("the shared RTF corpus is missing");
        pair.load(corpusFile(file));
    }
    pair.apply([](TRichEdit &e) { e.setSelStart(0); });
    struct Press
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int times;
    };
    const Press presses[] = {
        {Qt::Key_Down, Qt::NoModifier, 15}, {Qt::Key_PageDown, Qt::NoModifier, 3}, {Qt::Key_End, Qt::NoModifier, 1},
        {Qt::Key_Up, Qt::NoModifier, 4},    {Qt::Key_PageUp, Qt::NoModifier, 1},   {Qt::Key_Home, Qt::NoModifier, 1},
        {Qt::Key_Right, Qt::NoModifier, 30}, {Qt::Key_Down, Qt::ShiftModifier, 5}, {Qt::Key_PageDown, Qt::ShiftModifier, 1},
        {Qt::Key_End, Qt::ControlModifier, 1}, {Qt::Key_PageUp, Qt::NoModifier, 2}, {Qt::Key_Up, Qt::NoModifier, 3},
        {Qt::Key_Home, Qt::ControlModifier, 1},
    };
    const auto state = [](TRichEdit &e) {
        return QStringLiteral("caret %1, selected %2, scrolled %3")
            .arg(e.SelStart()).arg(e.SelLength()).arg(e.verticalScrollBar()->value());
    };
    int n = 0;
    for (const Press &press : presses) {
        if (!pages && (press.key == Qt::Key_PageDown || press.key == Qt::Key_PageUp))
            continue;
        for (int i = 0; i < press.times; ++i, ++n) {
            QTest::keyClick(&pair.ours(), press.key, press.modifiers);
            QTest::keyClick(&pair.stock(), press.key, press.modifiers);
            const QString ours = state(pair.ours());
            const QString stock = state(pair.stock());
            expectKnownFault(QStringLiteral("key %1").arg(n));
            QVERIFY2(ours == stock, qPrintable(QStringLiteral("key %1 (%2): %3; stock %4")
                                                   .arg(n).arg(QKeySequence(press.key | press.modifiers).toString(), ours, stock)));
        }
    }
}

void TestLayoutEquivalence::longParagraphs_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rightToLeft"); // the right-to-left sample
    QTest::newRow("260 px") << 260 << false;
    QTest::newRow("640 px") << 640 << false;
    QTest::newRow("right-to-left, 260 px") << 260 << true;
}

void TestLayoutEquivalence::longParagraphs()
{
    // Paragraphs laid out in pieces break, place the caret, hit and paint as one layout
    // does, also across the pieces' seams and after edits in them.
    QFETCH(int, width);
    QFETCH(bool, rightToLeft);
    Pair pair(QSize(width, 300), true);
    pair.apply(rightToLeft ? longBidiSample : longSample);
    QString lines = pair.lineDifference();
    Looks looks{pair, {}, {}};
    const int length = pair.ours().GetTextLen();
    // Selections across the pieces' seams.
    for (int place : {length / 5, length / 2, 4 * length / 5})
        looks.at(place, 3000);
    const QString caret = pair.caretDifference();
    // A double click selects the word under it.
    QString word;
    for (TRichEdit *e : {&pair.ours(), &pair.stock()})
        QTest::mouseDClick(e->viewport(), Qt::LeftButton, {}, QPoint(width / 2, 150));
    if (pair.ours().SelText() != pair.stock().SelText() || pair.ours().SelStart() != pair.stock().SelStart())
        word = QStringLiteral("double click selects \"%1\" at %2, stock \"%3\" at %4")
                   .arg(pair.ours().SelText()).arg(pair.ours().SelStart()).arg(pair.stock().SelText()).arg(pair.stock().SelStart());

    // Typing: the lines up to the caret are exact at once, all of them once laid out.
    pair.applyUnsettled([length](TRichEdit &e) {
        e.setSelStart(length / 3);
        QTest::keyClicks(&e, QStringLiteral("typed in a long paragraph "));
    });
    const QString typed = pair.caretLineDifference();
    pair.apply([length](TRichEdit &e) {
        e.setSelStart(length / 2);
        e.setSelLength(500);
        QTest::keyClick(&e, Qt::Key_Delete);
        e.setSelStart(2 * length / 3);
        e.setSelLength(900);
        e.SelAttributes().setStyle(plat::fsItalic);
        QTest::keyClick(&e, Qt::Key_Right);
        QTest::keyClicks(&e, QStringLiteral("more"));
    });
    lines += pair.lineDifference();
    looks.at(length / 2, 3000);
    // A line's first word cut to a letter fits on the line before, also where that line is
    // the last one of a piece.
    QString movedUp;
    const int words = int(pair.stock().GetTextBuf().indexOf(QStringLiteral(" \r\n"))) + 3; // the paragraph of words
    for (int n = 0; n < 40 && movedUp.isEmpty(); ++n) {
        const QList<int> starts = lineStarts(pair.stock().document());
        const int line = int(std::lower_bound(starts.begin(), starts.end(), words + 1500) - starts.begin()) + n;
        const int start = starts.value(line);
        const int end = int(pair.stock().GetTextBuf().indexOf(u' ', start));
        if (end - start < 2)
            continue;
        pair.apply([=](TRichEdit &e) { e.setSelStart(start + 1); e.setSelLength(end - start - 1); QTest::keyClick(&e, Qt::Key_Delete); });
        movedUp = pair.lineDifference();
    }
    // Without wrap, one layout each again; wrapped anew at another width, pieces again.
    pair.apply([](TRichEdit &e) { e.setWordWrap(false); });
    QString rewrapped = pair.lineDifference();
    pair.apply([width](TRichEdit &e) { e.setWordWrap(true); e.setFixedWidth(width + 50); });
    rewrapped += pair.lineDifference();
    QVERIFY2(lines.isEmpty(), qPrintable(lines));
    QVERIFY2(movedUp.isEmpty(), qPrintable(movedUp));
    QVERIFY2(rewrapped.isEmpty(), qPrintable(rewrapped));
    QVERIFY2(typed.isEmpty(), qPrintable(typed));
    QVERIFY2(word.isEmpty(), qPrintable(word));
    expectKnownFault("caret");
    QVERIFY2(caret.isEmpty(), qPrintable(caret));
    QVERIFY2(looks.hits.isEmpty(), qPrintable(looks.hits));
    QVERIFY2(looks.paints.isEmpty(), qPrintable(looks.paints));
}

void TestLayoutEquivalence::composingShows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursor"); // in the composed text
    QString words;
    while (words.size() < 6000)
        words += QStringLiteral("word ");
    for (int cursor : {2, 0}) {
        QTest::newRow(qPrintable(QStringLiteral("a short paragraph, cursor %1").arg(cursor)))
            << QStringLiteral("Some short text here") << cursor;
        QTest::newRow(qPrintable(QStringLiteral("a long paragraph, cursor %1").arg(cursor))) << words << cursor;
    }
}

void TestLayoutEquivalence::composingShows()
{
    // Text an input method is composing shows in its formats with its cursor, and the input
    // method is told where that cursor is.
    QFETCH(QString, text);
    QFETCH(int, cursor);
    Pair pair(QSize(300, 200), true);
    pair.apply([&](TRichEdit &e) { e.setSelText(text); e.setSelStart(10); });
    pair.apply([cursor](TRichEdit &e) {
        QTextCharFormat underlined;
        underlined.setFontUnderline(true);
        const QList<QInputMethodEvent::Attribute> attributes{
            {QInputMethodEvent::Cursor, cursor, 1, QVariant()},
            {QInputMethodEvent::TextFormat, 0, 6, underlined}};
        QInputMethodEvent composing(QStringLiteral("COMPOSED"), attributes);
        QApplication::sendEvent(&e, &composing);
    });
    const QRectF ours = pair.ours().inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    const QRectF stock = pair.stock().inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    QCOMPARE(ours, stock);
    const QString paint = paintDifference(pair);
    QVERIFY2(paint.isEmpty(), qPrintable(paint));
}

void TestLayoutEquivalence::keyboardMenuAtCaret()
{
    // The context menu opened from the keyboard opens where the caret is, deep in a long
    // paragraph too (Qt's text control would open it at the paragraph's corner there).
    Pair pair(QSize(300, 300), true);
    pair.apply(longSample);
    pair.apply([](TRichEdit &edit) { edit.setSelStart(6000); });
    TRichEdit &e = pair.ours();
    const QPoint caret = e.inputMethodQuery(Qt::ImCursorRectangle).toRectF().center().toPoint();
    QContextMenuEvent fromKeyboard(QContextMenuEvent::Keyboard, QPoint(1, 1), e.viewport()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(e.viewport(), &fromKeyboard);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
    const QPoint at = menu->pos();
    menu->close();
    QCOMPARE(at, e.viewport()->mapToGlobal(caret));
}

void TestLayoutEquivalence::longParagraphEdits_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 31; seed <= 36; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestLayoutEquivalence::longParagraphEdits()
{
    // Edits in long paragraphs one after the other, none waiting for the layout to finish
    // the last: the caret's line is right after each, and all lines and pixels at the end.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    Pair pair(QSize(300, 300), true);
    pair.apply(longSample);
    QStringList log;
    for (int step = 0; step < 16; ++step) {
        const int length = pair.ours().GetTextLen();
        const int at = random.bounded(length);
        const int span = random.bounded(1, 400);
        std::function<void(TRichEdit &)> edit;
        bool resized = false;
        switch (random.bounded(10)) {
        case 7:
            log << QStringLiteral("Shift+Enter at %1").arg(at);
            edit = [at](TRichEdit &e) { e.setSelStart(at); QTest::keyClick(&e, Qt::Key_Return, Qt::ShiftModifier); };
            break;
        case 8: {
            const int to = random.bounded(length);
            log << QStringLiteral("copy %1 at %2, paste at %3").arg(span).arg(at).arg(to);
            edit = [=](TRichEdit &e) {
                e.setSelStart(at); e.setSelLength(span); e.CopyToClipboard();
                e.setSelStart(to); e.PasteFromClipboard();
            };
            break;
        }
        case 9: {
            const int width = 200 + random.bounded(400);
            log << QStringLiteral("width %1").arg(width);
            edit = [width](TRichEdit &e) { e.setFixedWidth(width); };
            resized = true;
            break;
        }
        case 6:
            log << QStringLiteral("undo");
            edit = [](TRichEdit &e) { e.Undo(); };
            break;
        case 4:
            log << QStringLiteral("Enter at %1").arg(at);
            edit = [at](TRichEdit &e) { e.setSelStart(at); QTest::keyClick(&e, Qt::Key_Return); };
            break;
        case 5: {
            const int next = int(pair.ours().GetTextBuf().indexOf(QStringLiteral("\r\n"), at));
            if (next < 0)
                continue;
            log << QStringLiteral("join at %1").arg(next);
            edit = [next](TRichEdit &e) { e.setSelStart(next + 2); QTest::keyClick(&e, Qt::Key_Backspace); };
            break;
        }
        case 0:
            log << QStringLiteral("type at %1").arg(at);
            edit = [at](TRichEdit &e) { e.setSelStart(at); QTest::keyClicks(&e, QStringLiteral("some words ")); };
            break;
        case 1:
            log << QStringLiteral("backspace 5 at %1").arg(at);
            edit = [at](TRichEdit &e) { e.setSelStart(at); for (int i = 0; i < 5; ++i) QTest::keyClick(&e, Qt::Key_Backspace); };
            break;
        case 2:
            log << QStringLiteral("delete %1 at %2").arg(span).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); QTest::keyClick(&e, Qt::Key_Delete); };
            break;
        case 3:
            log << QStringLiteral("bold %1 at %2").arg(span).arg(at);
            edit = [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.SelAttributes().setStyle(plat::fsBold); };
            break;
        }
        // Without a turn of the event loop: the background layout has not gone on.
        edit(pair.ours());
        edit(pair.stock());
        // After a new width every paragraph above counts estimated lines until laid out.
        if (resized)
            pair.settle();
        const QString caret = pair.caretLineDifference();
        QVERIFY2(caret.isEmpty(), qPrintable(caret + QStringLiteral(" after ") + log.join("; ")));
    }
    pair.settle();
    const QString lines = pair.lineDifference();
    QVERIFY2(lines.isEmpty(), qPrintable(lines + QStringLiteral(" after ") + log.join("; ")));
    const QString paint = paintDifference(pair);
    QVERIFY2(paint.isEmpty(), qPrintable(paint));
}

void TestLayoutEquivalence::corpusPaint()
{
    QFETCH(QString, path);
    QFETCH(int, width);
    QFETCH(bool, wrap);
    Pair pair(QSize(width, 300), wrap);
    pair.load(path);
    // The caret and a selection across lines, the same in both.
    pair.apply([](TRichEdit &e) {
        e.setSelStart(std::min(3, e.GetTextLen()));
        e.setSelLength(std::min(40, e.GetTextLen()));
    });
    const QString difference = paintDifference(pair);
    expectKnownFault("paint", difference.isEmpty());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestLayoutEquivalence::samplePaint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("300 px, wrap on") << 300 << true;
    QTest::newRow("640 px, wrap on") << 640 << true;
    QTest::newRow("500 px, wrap off") << 500 << false;
}

void TestLayoutEquivalence::samplePaint()
{
    QFETCH(int, width);
    QFETCH(bool, wrap);
    Pair pair(QSize(width, 300), wrap);
    pair.apply(formatSample);
    // Without wrap, QTextEdit gives the stock layout the window's width only when a paragraph
    // is aligned at its last relayout, so that alignments set since then would show at the
    // left; a relayout makes it use them, as it does after a resize.
    pair.apply([](TRichEdit &e) { e.setWordWrap(!e.WordWrap()); e.setWordWrap(!e.WordWrap()); });
    const QString difference = paintDifference(pair);
    expectKnownFault("paint");
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(TestLayoutEquivalence)
#include "tst_layout_equivalence.moc"
