// The control's lines, carets, hits, scroll bars and pixels against a copy of its document
// laid out by Qt's stock layout.

#include "tst_richedit_fixture.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace richedit_test;

namespace {

// A copy of doc laid out alike by the stock Qt layout.
std::unique_ptr<QTextDocument> stockCopy(QTextDocument *doc)
{
    // The caller owns the copy. clone() does not carry over the control's layout, so the copy gets
    // Qt's own. The settings below change the widths and places of lines and must match before the
    // copy is laid out.
    std::unique_ptr<QTextDocument> stock(doc->clone());
    // A copy loses the format of an empty first paragraph.
    for (QTextBlock a = doc->firstBlock(), b = stock->firstBlock(); a.isValid() && b.isValid(); a = a.next(), b = b.next())
        if (a.charFormat() != b.charFormat())
            QTextCursor(b).setBlockCharFormat(a.charFormat());
    stock->setDocumentMargin(doc->documentMargin());
    stock->setDefaultFont(doc->defaultFont());
    QTextOption option = doc->defaultTextOption();
    // The stock layout's own way to wrap long words, which the control's layout matches.
    if (option.wrapMode() == QTextOption::WordWrap)
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    stock->setDefaultTextOption(option);
    stock->setPageSize(doc->pageSize());
    // Asking for the size makes Qt lay out the whole copy now, so callers can read its lines at
    // once, with no event loop.
    stock->documentLayout()->documentSize();
    return stock;
}

// The first place where the lines of doc differ from those of its stock copy; empty when
// there is none.
QString differenceFromStock(QTextDocument *doc)
{
    // Goes down both documents paragraph by paragraph and stops at the first difference, since one
    // wrong line moves what stands below it. The checks go from coarse to fine: line count, where
    // a line starts in the text, where it stands, then the paragraph's own place.
    const std::unique_ptr<QTextDocument> stock = stockCopy(doc);
    QTextBlock ours = doc->firstBlock();
    QTextBlock theirs = stock->firstBlock();
    for (; ours.isValid() && theirs.isValid(); ours = ours.next(), theirs = theirs.next()) {
        doc->documentLayout()->blockBoundingRect(ours);
        const QTextLayout *a = ours.layout();
        const QTextLayout *b = theirs.layout();
        stock->documentLayout()->blockBoundingRect(theirs);
        const QString where = QStringLiteral("paragraph %1: ").arg(ours.blockNumber());
        if (a->lineCount() != b->lineCount())
            return where + QStringLiteral("%1 lines, stock %2 (\"%3\")").arg(a->lineCount()).arg(b->lineCount()).arg(ours.text().left(80));
        for (int i = 0; i < a->lineCount(); ++i) {
            const QTextLine la = a->lineAt(i);
            const QTextLine lb = b->lineAt(i);
            if (la.textStart() != lb.textStart())
                return where + QStringLiteral("line %1 starts at %2, stock %3").arg(i).arg(la.textStart()).arg(lb.textStart());
            // Qt's text layout places things in steps of 1/64 px, about 0.016: a tolerance of 0.01
            // lets floating-point noise through but not a single step.
            if (std::abs(la.x() - lb.x()) > 0.01 || std::abs(la.y() - lb.y()) > 0.01)
                return where + QStringLiteral("line %1 at (%2, %3), stock (%4, %5)")
                                   .arg(i).arg(la.x()).arg(la.y()).arg(lb.x()).arg(lb.y());
        }
        // Line places count from the paragraph's own corner, so a paragraph that is shifted as a
        // whole shows up only here.
        const QRectF ra = doc->documentLayout()->blockBoundingRect(ours);
        const QRectF rb = stock->documentLayout()->blockBoundingRect(theirs);
        if (std::abs(ra.top() - rb.top()) > 0.01 || std::abs(ra.height() - rb.height()) > 0.01)
            return where + QStringLiteral("top %1 height %2, stock top %3 height %4")
                               .arg(ra.top()).arg(ra.height()).arg(rb.top()).arg(rb.height());
    }
    // The loop ends with the shorter document; a paragraph left in the other one means the counts
    // differ.
    if (ours.isValid() != theirs.isValid())
        return QStringLiteral("paragraph counts differ");
    const qreal height = doc->documentLayout()->documentSize().height();
    const qreal stockHeight = stock->documentLayout()->documentSize().height();
    if (std::abs(height - stockHeight) > 0.01)
        return QStringLiteral("document height %1, stock %2").arg(height).arg(stockHeight);
    return QString();
}

// The document as the editor paints it, with the caret in the last paragraph and a
// selection across the first two.
QImage render(QTextDocument *doc, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, which could make two equal paintings differ.
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(), size);
    context.palette.setColor(QPalette::Text, Qt::black);
    context.cursorPosition = doc->lastBlock().position() + 2;
    QAbstractTextDocumentLayout::Selection selection;
    selection.cursor = QTextCursor(doc);
    // Document positions, not the editor's: the selection starts after three characters of the
    // first paragraph, passes its end and stops three characters into the second. The document
    // therefore needs a second paragraph at least that long.
    selection.cursor.setPosition(3);
    selection.cursor.setPosition(doc->firstBlock().next().position() + 3, QTextCursor::KeepAnchor);
    selection.format.setBackground(Qt::darkBlue);
    selection.format.setForeground(Qt::white);
    context.selections.append(selection);
    doc->documentLayout()->draw(&painter, context);
    return image;
}

} // namespace

namespace {

// An editor of the given width, 300 px high, with a file of the shared corpus read into it;
// null where the corpus is missing.
std::unique_ptr<TRichEdit> corpusEditor(const QString &file, bool wrap, int width)
{
    const QString path = QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus/") + file;
    if (!QFile::exists(path))
        return nullptr;
    auto edit = makeEditor("", 0, 0, wrap);
    // Sized before the file is read, so the text is laid out for the width under test from the
    // start.
    edit->setFixedSize(width, 300);
    edit->Lines().LoadFromFile(path);
    return edit;
}

} // namespace

// Checks the control's own layout by setting it against Qt's: a test puts text into an editor,
// lets the layout finish, makes a stock copy of that same document and compares lines, caret
// places, hits or pixels. The copy is a snapshot, so an edit calls for a new one;
// differenceFromStock makes its own on each call. The scroll bar tests also hold the bars' ranges
// against the size of the document.
class TestRichEditStockLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void linesMatchTheStockLayout_data();
    void linesMatchTheStockLayout();
    void longWordsWrapAnywhere_data();
    void longWordsWrapAnywhere();
    void caretsAndHitsMatchTheStockLayout_data();
    void caretsAndHitsMatchTheStockLayout();
    void scrollBarsFollowTheText_data();
    void scrollBarsFollowTheText();
    void documentNarrowsWhenTheWideTextGoes_data();
    void documentNarrowsWhenTheWideTextGoes();
    void paintsAsTheStockLayout_data();
    void paintsAsTheStockLayout();
};

void TestRichEditStockLayout::linesMatchTheStockLayout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("wrap");
    const QDir corpus(QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus"));
    const QStringList files = corpus.entryList({"*.rtf"}, QDir::Files, QDir::Name);
    // A missing corpus is a broken set-up, not a pass.
    QVERIFY2(!files.isEmpty(), qPrintable("the shared RTF corpus is missing: " + corpus.path()));
    for (const QString &file : files) {
        // Files with tables give no rows, so this comparison covers running text only.
        if (holdsTables(corpus.filePath(file)))
            continue;
        QTest::newRow(qPrintable(file + ", wrap on")) << corpus.filePath(file) << true;
        QTest::newRow(qPrintable(file + ", wrap off")) << corpus.filePath(file) << false;
    }
}

void TestRichEditStockLayout::linesMatchTheStockLayout()
{
    QFETCH(QString, path);
    QFETCH(bool, wrap);
    auto edit = makeEditor("", 0, 0, wrap);
    edit->setFixedSize(500, 300);
    edit->Lines().LoadFromFile(path);
    // The comparison takes in the height of the whole document, so the layout must be done to its
    // end.
    edit->finishLayout();
    const QString difference = differenceFromStock(edit->document());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestRichEditStockLayout::longWordsWrapAnywhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("largeFrom"); // from there on 40 pt
    QTest::newRow("one long word") << QString(3000, 'w') << -1;
    QTest::newRow("long word after short ones") << "short words " + QString(3000, 'w') + " and more words after it" << -1;
    QTest::newRow("two long words") << QString(900, 'a') + " " + QString(900, 'b') << -1;
    // The large font starts at 3, just after "ab ", so the whole long word has it; -1 in the rows
    // above means no large part.
    QTest::newRow("long word in a larger font") << "ab " + QString(20, 'w') << 3;
}

void TestRichEditStockLayout::longWordsWrapAnywhere()
{
    // No line is wider than the editor, and the lines break where the stock layout breaks.
    QFETCH(QString, text);
    QFETCH(int, largeFrom);
    auto edit = makeEditor(text, 0, 0, true);
    if (largeFrom >= 0) {
        edit->setSelStart(largeFrom);
        edit->setSelLength(int(text.size()) - largeFrom);
        QTextCharFormat large;
        large.setFontPointSize(40);
        edit->mergeCurrentCharFormat(large);
        edit->finishLayout();
    }
    const QTextBlock block = edit->document()->firstBlock();
    const QTextLayout *layout = block.layout();
    // Makes sure the text does wrap: on a single line the loop below would prove little.
    QVERIFY(layout->lineCount() > 3);
    for (int i = 0; i < layout->lineCount(); ++i)
        QVERIFY2(layout->lineAt(i).naturalTextWidth() <= layout->lineAt(i).width() + 0.5,
                 qPrintable(QString("line %1 is %2 wide").arg(i).arg(layout->lineAt(i).naturalTextWidth())));
    const QString difference = differenceFromStock(edit->document());
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Typing in the middle keeps the lines right.
    edit->setSelStart(int(text.size()) / 2);
    QTest::keyClicks(edit.get(), "typed");
    edit->finishLayout();
    QCOMPARE(differenceFromStock(edit->document()), QString());
}

void TestRichEditStockLayout::caretsAndHitsMatchTheStockLayout_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("width");
    QTest::newRow("paragraph borders") << "d0rtf-RTF-test.rtf" << false << 500;
    QTest::newRow("lines closer than their height") << "rtfpipe-escaped_text.rtf" << true << 260;
    QTest::newRow("a line wider than the window") << "pandoc-footnote.rtf" << false << 500;
}

void TestRichEditStockLayout::caretsAndHitsMatchTheStockLayout()
{
    // The caret's place at every position, and the position a click gives on every pixel row.
    QFETCH(QString, file);
    QFETCH(bool, wrap);
    QFETCH(int, width);
    auto edit = corpusEditor(file, wrap, width);
    QVERIFY2(edit, qPrintable("the shared RTF corpus is missing: " + file));
    edit->finishLayout();
    QTextDocument *doc = edit->document();
    const std::unique_ptr<QTextDocument> stock = stockCopy(doc);
    // The caret's place in document coordinates: cursorToX and the line's y count from the
    // paragraph, so the paragraph's corner is added. Both line calls take a position within the
    // paragraph, hence the subtraction.
    const auto caret = [](QTextDocument *d, int position) {
        const QTextBlock block = d->findBlock(position);
        const QRectF bounds = d->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
        return QPointF(bounds.left() + line.cursorToX(position - block.position()), bounds.top() + line.y());
    };
    // characterCount includes the mark that ends the last paragraph, so the last position tried is
    // the end of the text.
    for (int position = 0; position < doc->characterCount(); ++position)
        QVERIFY2(caret(doc, position) == caret(stock.get(), position),
                 qPrintable(QString("caret at %1: (%2, %3), stock (%4, %5)").arg(position)
                                .arg(caret(doc, position).x()).arg(caret(doc, position).y())
                                .arg(caret(stock.get(), position).x()).arg(caret(stock.get(), position).y())));
    const qreal height = doc->documentLayout()->documentSize().height();
    for (int y = 0; y < int(height); ++y)
        for (const qreal x : {10.0, 100.0}) {
            // FuzzyHit gives the nearest position even where no text lies under the point, so
            // places between and beside the lines are compared too. The copy holds the same
            // characters, so equal numbers mean the same place.
            const int ours = doc->documentLayout()->hitTest(QPointF(x, y), Qt::FuzzyHit);
            const int theirs = stock->documentLayout()->hitTest(QPointF(x, y), Qt::FuzzyHit);
            QVERIFY2(ours == theirs, qPrintable(QString("hit at (%1, %2): %3, stock %4").arg(x).arg(y).arg(ours).arg(theirs)));
        }
}

void TestRichEditStockLayout::scrollBarsFollowTheText_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<int>("width");
    // Taller than its estimate, a little taller than the window.
    QTest::newRow("vertical") << "jstrip-TX_RTF32_18.0.541.501.rtf" << true << 260;
    QTest::newRow("horizontal, wrap off") << "pandoc-footnote.rtf" << false << 500;
}

void TestRichEditStockLayout::scrollBarsFollowTheText()
{
    // Opened as the program opens it, with nothing but the event loop after it.
    QFETCH(QString, file);
    QFETCH(bool, wrap);
    QFETCH(int, width);
    auto edit = corpusEditor(file, wrap, width);
    QVERIFY2(edit, qPrintable("the shared RTF corpus is missing: " + file));
    // Runs the event loop for 300 ms in place of finishLayout(): the layout and the scroll bar's
    // range must get there by themselves.
    QTest::qWait(300);
    const QSizeF size = edit->document()->documentLayout()->documentSize();
    QScrollBar *bar = wrap ? edit->verticalScrollBar() : edit->horizontalScrollBar();
    const int room = wrap ? edit->viewport()->height() : edit->viewport()->width();
    QVERIFY2((wrap ? size.height() : size.width()) > room, "the text fits: the case shows nothing");
    // The bar covers what does not fit: a document 350 px high in a viewport of 280 px would give
    // a maximum of 70.
    QCOMPARE(bar->maximum(), int(wrap ? size.height() : size.width()) - room);
    // A vertical bar that appears narrows the viewport, so the text must have been wrapped again
    // to the width that is left.
    if (wrap)
        QCOMPARE(edit->document()->pageSize().width(), qreal(edit->viewport()->width()));
    QCOMPARE(differenceFromStock(edit->document()), QString());
}

void TestRichEditStockLayout::documentNarrowsWhenTheWideTextGoes_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("wrap off: the widest line deleted") << false;
    QTest::newRow("wrap on: an indent past the right edge taken back") << true;
}

void TestRichEditStockLayout::documentNarrowsWhenTheWideTextGoes()
{
    // The document is as wide as its widest line now, not the widest it ever had: no room is
    // left over to scroll into nothing.
    QFETCH(bool, wrap);
    auto edit = makeEditor(QStringLiteral("short\r\nline"), 0, 0, wrap);
    // Both steps come before each measurement: the layout has to be complete for the width, and
    // pending events must run before the scroll bar's maximum is read.
    const auto width = [&] {
        edit->finishLayout();
        QApplication::processEvents();
        return edit->document()->documentLayout()->documentSize().width();
    };
    const qreal narrow = width();
    QCOMPARE(edit->horizontalScrollBar()->maximum(), 0);
    if (wrap)
        edit->Paragraph().setFirstIndent(400); // points: past the 300 px window
    else
        edit->setSelText(words(60));
    // Without this the test would pass even if nothing had ever been wide.
    QVERIFY2(width() > narrow, "the wide text does not widen the document");
    if (wrap) {
        edit->Paragraph().setFirstIndent(0);
    } else {
        edit->setSelStart(0);
        // words(60) must give the same text as in the call that inserted it, since its size sets
        // how much goes; the check of the text below tells if too much or too little went.
        edit->setSelLength(int(words(60).size()));
        edit->setSelText(QString());
    }
    QCOMPARE(edit->GetTextBuf(), QStringLiteral("short\r\nline"));
    QCOMPARE(width(), narrow);
    QCOMPARE(edit->horizontalScrollBar()->maximum(), 0);
    QCOMPARE(differenceFromStock(edit->document()), QString());
}

void TestRichEditStockLayout::paintsAsTheStockLayout_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::newRow("plain paragraphs")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 First paragraph, long enough to wrap at "
                      "this width, and a few words more.\\par Second.\\par Third.\\par}");
    // The last paragraph's indents are in twips: its lines stand 48 units in and the first one 24,
    // so the painting covers a hanging indent beside centred and right-aligned lines.
    QTest::newRow("formats, alignment, indents")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}{\\colortbl;\\red200\\green0\\blue0;}"
                      "\\f0\\fs20 Plain {\\b bold} {\\i italic} {\\ul under} {\\cf1 red} {\\f1\\fs36 big serif}.\\par"
                      "\\qc Centred line.\\par\\qr Right.\\par\\ql\\li720\\fi-360\\ri360 Indented paragraph that wraps "
                      "over more than one line at this width.\\par}");
}

void TestRichEditStockLayout::paintsAsTheStockLayout()
{
    QFETCH(QByteArray, rtf);
    QTemporaryDir dir;
    const QString path = dir.filePath("sample.rtf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(rtf);
    file.close();
    auto edit = makeEditor("", 0, 0, true);
    edit->Lines().LoadFromFile(path);
    edit->finishLayout();
    QTextDocument *doc = edit->document();
    const std::unique_ptr<QTextDocument> stock = stockCopy(doc);
    // As wide as the page the text was wrapped to, so the ends of right-aligned lines are in the
    // picture. What lies below 200 px is not compared.
    const QSize size(int(doc->pageSize().width()), 200);
    const QImage ours = render(doc, size);
    const QImage theirs = render(stock.get(), size);
    // Counts differing pixels with no tolerance, antialiased edges included; on failure the number
    // tells a stray pixel from a shifted line.
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            differing += ours.pixel(x, y) != theirs.pixel(x, y);
    QCOMPARE(differing, 0);
}

QTEST_MAIN(TestRichEditStockLayout)
#include "tst_richedit_stocklayout.moc"
