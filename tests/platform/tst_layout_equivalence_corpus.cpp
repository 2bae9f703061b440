// The control's own document layout against Qt's stock one on the shared corpus and a
// formatted sample: lines, hits, carets, the background layout's end and the renders.

#include "LayoutPair.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMenu>

using namespace equivalence;

class TestLayoutEquivalenceCorpus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void corpusLines_data();
    void corpusLines();
    void backgroundLayoutSettles_data();
    void backgroundLayoutSettles();
    void corpusPaint_data() { addCorpusRows(); }
    void corpusPaint();
    void samplePaint_data();
    void samplePaint();
};

void TestLayoutEquivalenceCorpus::initTestCase()
{
    plat::initApplication();
    // A steady caret, so that both renders show it.
    QApplication::setCursorFlashTime(0);
}

void TestLayoutEquivalenceCorpus::corpusLines_data()
{
    addCorpusRows();
}

void TestLayoutEquivalenceCorpus::corpusLines()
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

void TestLayoutEquivalenceCorpus::backgroundLayoutSettles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("taller than the window") << "jstrip-TX_RTF32_18.0.541.501.rtf" << 260 << true;
    QTest::newRow("wider than the window") << "pandoc-footnote.rtf" << 500 << false;
    QTest::newRow("fits the window") << "rtfpipe-minimal.rtf" << 500 << true;
}

void TestLayoutEquivalenceCorpus::backgroundLayoutSettles()
{
    // As the program opens a file: only the event loop lays it out, and the document's size
    // and the scroll bars end up as with the stock layout.
    QFETCH(QString, file);
    QFETCH(int, width);
    QFETCH(bool, wrap);
    Pair pair(QSize(width, 300), wrap);
    QVERIFY2(QFile::exists(corpusFile(file)), qPrintable("the shared RTF corpus is missing: " + corpusFile(file)));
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

void TestLayoutEquivalenceCorpus::corpusPaint()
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

void TestLayoutEquivalenceCorpus::samplePaint_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wrap");
    QTest::newRow("300 px, wrap on") << 300 << true;
    QTest::newRow("640 px, wrap on") << 640 << true;
    QTest::newRow("500 px, wrap off") << 500 << false;
}

void TestLayoutEquivalenceCorpus::samplePaint()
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

QTEST_MAIN(TestLayoutEquivalenceCorpus)
#include "tst_layout_equivalence_corpus.moc"
