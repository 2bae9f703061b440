// The control's own document layout against Qt's stock one after edits: random runs of
// edits, a large document edited in the middle, queries at once after a paste, and the caret
// keys.

#include "LayoutPair.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QMenu>

using namespace equivalence;

namespace {

using Edit = std::function<void(TRichEdit &)>;

// An edit of the text of the given kind (0 to 4) at at, of span characters.
Edit randomTextEdit(QRandomGenerator &random, int kind, int length, int at, int span, QString *what)
{
    switch (kind) {
    case 0: {
        const QString text = words(random, 8) + u' ';
        *what = QStringLiteral("type %1 chars at %2").arg(text.size()).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); QTest::keyClicks(&e, text); };
    }
    case 1:
        *what = QStringLiteral("Enter at %1").arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); QTest::keyClick(&e, Qt::Key_Return); };
    case 2:
        *what = QStringLiteral("delete %1 chars at %2").arg(span).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); QTest::keyClick(&e, Qt::Key_Delete); };
    case 3: {
        const int to = random.bounded(length + 1);
        *what = QStringLiteral("copy %1 chars at %2, paste at %3").arg(span).arg(at).arg(to);
        return [=](TRichEdit &e) {
            e.setSelStart(at); e.setSelLength(span); e.CopyToClipboard();
            e.setSelStart(to); e.PasteFromClipboard();
        };
    }
    case 4: {
        const QString text = words(random, 30) + "\r\n" + words(random, 30);
        *what = QStringLiteral("paste two paragraphs at %1").arg(at);
        return [=](TRichEdit &e) { QApplication::clipboard()->setText(text); e.setSelStart(at); e.PasteFromClipboard(); };
    }
    }
    return {};
}

// A change of formats (kinds 5 to 10) on span characters at at, a new width (11) or Undo.
Edit randomFormatEdit(QRandomGenerator &random, int kind, int at, int span, QString *what)
{
    switch (kind) {
    case 5: {
        const plat::TFontStyles style(random.bounded(16));
        *what = QStringLiteral("style %1 on %2 chars at %3").arg(int(style)).arg(span).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.SelAttributes().setStyle(style); };
    }
    case 6: {
        const int size = 6 + random.bounded(40);
        *what = QStringLiteral("size %1 on %2 chars at %3").arg(size).arg(span).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.SelAttributes().setSize(size); };
    }
    case 7: {
        const QString name = random.bounded(2) ? QStringLiteral("Times New Roman") : QStringLiteral("Courier New");
        *what = QStringLiteral("font %1 on %2 chars at %3").arg(name).arg(span).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.SelAttributes().setName(name); };
    }
    case 8: {
        const int first = random.bounded(60), left = random.bounded(60) - 20, right = random.bounded(60);
        *what = QStringLiteral("indents %1/%2/%3 on %4 chars at %5").arg(first).arg(left).arg(right).arg(span).arg(at);
        return [=](TRichEdit &e) {
            e.setSelStart(at); e.setSelLength(span);
            e.Paragraph().setFirstIndent(first); e.Paragraph().setLeftIndent(left); e.Paragraph().setRightIndent(right);
        };
    }
    case 9: {
        const auto alignment = plat::TAlignment(random.bounded(3));
        *what = QStringLiteral("alignment %1 on %2 chars at %3").arg(int(alignment)).arg(span).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.Paragraph().setAlignment(alignment); };
    }
    case 10: {
        const auto numbering = plat::TNumberingStyle(random.bounded(2));
        *what = QStringLiteral("numbering %1 on %2 chars at %3").arg(int(numbering)).arg(span).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.Paragraph().setNumbering(numbering); };
    }
    case 11: {
        const int width = 150 + random.bounded(500);
        const bool wrap = random.bounded(4) != 0;
        *what = QStringLiteral("width %1, wrap %2").arg(width).arg(wrap ? "on" : "off");
        return [=](TRichEdit &e) { e.setFixedWidth(width); e.setWordWrap(wrap); };
    }
    case 12:
        *what = QStringLiteral("undo");
        return [](TRichEdit &e) { e.Undo(); };
    }
    return {};
}

// One of the edits a user makes, at random, in a text of length characters; what it does is
// put in *what.
Edit randomEdit(QRandomGenerator &random, int length, QString *what)
{
    const int at = random.bounded(length + 1);
    const int span = random.bounded(std::max(1, length - at) + 1);
    const int kind = random.bounded(13);
    return kind < 5 ? randomTextEdit(random, kind, length, at, span, what) : randomFormatEdit(random, kind, at, span, what);
}

} // namespace

class TestLayoutEquivalenceEdits : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void randomEdits_data();
    void randomEdits();
    void largeDocument_data();
    void largeDocument();
    void queriesExactAtOnce_data();
    void queriesExactAtOnce();
    void keysMoveAlike_data();
    void keysMoveAlike();
};

void TestLayoutEquivalenceEdits::initTestCase()
{
    plat::initApplication();
    // A steady caret, so that both renders show it.
    QApplication::setCursorFlashTime(0);
}

void TestLayoutEquivalenceEdits::randomEdits_data()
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

void TestLayoutEquivalenceEdits::randomEdits()
{
    QFETCH(quint32, seed);
    QFETCH(bool, settled);
    QRandomGenerator random(seed);
    Pair pair(QSize(420, 300), true);
    const QString text = generatedText(random);
    pair.apply([&](TRichEdit &edit) { edit.setSelText(text); });

    QStringList log; // the steps so far, for the failure message
    for (int step = 0; step < 40; ++step) {
        QString what;
        const std::function<void(TRichEdit &)> edit = randomEdit(random, pair.ours().GetTextLen(), &what);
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

void TestLayoutEquivalenceEdits::largeDocument_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("wrap on") << true;
    QTest::newRow("wrap off") << false;
}

void TestLayoutEquivalenceEdits::largeDocument()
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

void TestLayoutEquivalenceEdits::queriesExactAtOnce_data()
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

void TestLayoutEquivalenceEdits::queriesExactAtOnce()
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

void TestLayoutEquivalenceEdits::keysMoveAlike_data()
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

void TestLayoutEquivalenceEdits::keysMoveAlike()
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
        QVERIFY2(QFile::exists(corpusFile(file)), qPrintable("the shared RTF corpus is missing: " + corpusFile(file)));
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

QTEST_MAIN(TestLayoutEquivalenceEdits)
#include "tst_layout_equivalence_edits.moc"
