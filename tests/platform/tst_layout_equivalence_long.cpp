// The control's own document layout against Qt's stock one on long paragraphs, which it
// lays out in pieces: lines, carets, hits and renders across the pieces' seams, edits that
// do not wait for the layout, composed text and the keyboard's context menu.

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

// One of the edits a user makes in long paragraphs, at random, in the text of edit; what it
// does is put in *what, and *resized is set when it gives the editor a new width. None when
// it finds nothing to do.
std::function<void(TRichEdit &)> longParagraphEdit(QRandomGenerator &random, TRichEdit &edit, QString *what,
                                                   bool *resized)
{
    const int length = edit.GetTextLen();
    const int at = random.bounded(length);
    const int span = random.bounded(1, 400);
    switch (random.bounded(10)) {
    case 7:
        *what = QStringLiteral("Shift+Enter at %1").arg(at);
        return [at](TRichEdit &e) { e.setSelStart(at); QTest::keyClick(&e, Qt::Key_Return, Qt::ShiftModifier); };
    case 8: {
        const int to = random.bounded(length);
        *what = QStringLiteral("copy %1 at %2, paste at %3").arg(span).arg(at).arg(to);
        return [=](TRichEdit &e) {
            e.setSelStart(at); e.setSelLength(span); e.CopyToClipboard();
            e.setSelStart(to); e.PasteFromClipboard();
        };
    }
    case 9: {
        const int width = 200 + random.bounded(400);
        *what = QStringLiteral("width %1").arg(width);
        *resized = true;
        return [width](TRichEdit &e) { e.setFixedWidth(width); };
    }
    case 6:
        *what = QStringLiteral("undo");
        return [](TRichEdit &e) { e.Undo(); };
    case 4:
        *what = QStringLiteral("Enter at %1").arg(at);
        return [at](TRichEdit &e) { e.setSelStart(at); QTest::keyClick(&e, Qt::Key_Return); };
    case 5: {
        const int next = int(edit.GetTextBuf().indexOf(QStringLiteral("\r\n"), at));
        if (next < 0)
            return {};
        *what = QStringLiteral("join at %1").arg(next);
        return [next](TRichEdit &e) { e.setSelStart(next + 2); QTest::keyClick(&e, Qt::Key_Backspace); };
    }
    case 0:
        *what = QStringLiteral("type at %1").arg(at);
        return [at](TRichEdit &e) { e.setSelStart(at); QTest::keyClicks(&e, QStringLiteral("some words ")); };
    case 1:
        *what = QStringLiteral("backspace 5 at %1").arg(at);
        return [at](TRichEdit &e) { e.setSelStart(at); for (int i = 0; i < 5; ++i) QTest::keyClick(&e, Qt::Key_Backspace); };
    case 2:
        *what = QStringLiteral("delete %1 at %2").arg(span).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); QTest::keyClick(&e, Qt::Key_Delete); };
    case 3:
        *what = QStringLiteral("bold %1 at %2").arg(span).arg(at);
        return [=](TRichEdit &e) { e.setSelStart(at); e.setSelLength(span); e.SelAttributes().setStyle(plat::fsBold); };
    }
    return {};
}

// Cuts the first word of lines after the start of the paragraph of words to its first
// letter, one line after the other, until the lines differ: the word then fits on the line
// before, also where that line is the last one of a piece. The first difference.
QString firstWordsCut(Pair &pair)
{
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
    return movedUp;
}

} // namespace

class TestLayoutEquivalenceLong : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void longParagraphs_data();
    void longParagraphs();
    void composingShows_data();
    void composingShows();
    void keyboardMenuAtCaret();
    void longParagraphEdits_data();
    void longParagraphEdits();
};

void TestLayoutEquivalenceLong::initTestCase()
{
    plat::initApplication();
    // A steady caret, so that both renders show it.
    QApplication::setCursorFlashTime(0);
}

void TestLayoutEquivalenceLong::longParagraphs_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rightToLeft"); // the right-to-left sample
    QTest::newRow("260 px") << 260 << false;
    QTest::newRow("640 px") << 640 << false;
    QTest::newRow("right-to-left, 260 px") << 260 << true;
}

void TestLayoutEquivalenceLong::longParagraphs()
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
    const QString movedUp = firstWordsCut(pair);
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

void TestLayoutEquivalenceLong::composingShows_data()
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

void TestLayoutEquivalenceLong::composingShows()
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

void TestLayoutEquivalenceLong::keyboardMenuAtCaret()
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

void TestLayoutEquivalenceLong::longParagraphEdits_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 31; seed <= 36; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TestLayoutEquivalenceLong::longParagraphEdits()
{
    // Edits in long paragraphs one after the other, none waiting for the layout to finish
    // the last: the caret's line is right after each, and all lines and pixels at the end.
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    Pair pair(QSize(300, 300), true);
    pair.apply(longSample);
    QStringList log;
    for (int step = 0; step < 16; ++step) {
        QString what;
        bool resized = false;
        const std::function<void(TRichEdit &)> edit = longParagraphEdit(random, pair.ours(), &what, &resized);
        if (!edit)
            continue;
        log << what;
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

QTEST_MAIN(TestLayoutEquivalenceLong)
#include "tst_layout_equivalence_long.moc"
