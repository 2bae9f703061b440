// What the control draws beyond Qt's own painting.

#include "tst_richedit_fixture.h"

#include "rtf/Rtf.h"

#include <QTextList>

using namespace richedit_test;

class TestRichEditPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void bulletIsVisible_data();
    void bulletIsVisible();
    void bulletParagraphLinesFollowTheMarkers_data();
    void bulletParagraphLinesFollowTheMarkers();
};

void TestRichEditPaint::bulletIsVisible_data()
{
    QTest::addColumn<qreal>("textAt"); // points from the margin, as a file may give it
    QTest::addColumn<int>("before");   // paragraphs above it, scrolled past, and as many below
    QTest::newRow("switched on at the margin") << -1.0 << 0;
    QTest::newRow("text at the margin") << 0.0 << 0;
    QTest::newRow("text 3 pt in") << 3.0 << 0;
    QTest::newRow("text at the margin, deep in a long document") << 0.0 << 3000;
}

void TestRichEditPaint::bulletIsVisible()
{
    // With the first line at the margin the marker sits in the 10 pt before the text.
    QFETCH(qreal, textAt);
    QFETCH(int, before);
    const QString above = QStringLiteral("line\r\n").repeated(before);
    const QString below = QStringLiteral("\r\nline").repeated(before);
    auto edit = makeEditor(above + QStringLiteral("item") + below, above.size(), 0);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(edit->Paragraph().FirstIndent(), 0);
    if (textAt >= 0) {
        const QTextBlock item = edit->document()->findBlockByNumber(before);
        QTextBlockFormat format = item.blockFormat();
        format.setLeftMargin(textAt);
        QTextCursor(item).setBlockFormat(format);
    }
    edit->setSelStart(above.size());
    edit->setSelLength(0);
    edit->clearFocus();
    QApplication::processEvents();
    const QImage image = edit->viewport()->grab().toImage();
    const QRect text = edit->cursorRect(edit->textCursor());
    int dark = 0;
    for (int x = 0; x < text.left() - 1; ++x)
        for (int y = text.top(); y <= text.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    QVERIFY2(dark > 4, qPrintable(QString("dark pixels left of the text: %1, text at %2").arg(dark).arg(text.left())));
}

void TestRichEditPaint::bulletParagraphLinesFollowTheMarkers_data()
{
    // Indents as the ruler sets them, in points; the first line's text comes after the
    // bullet, which sits at the first-line marker.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("left");
    QTest::addColumn<QByteArray>("rtf"); // what the file holds
    QTest::newRow("switched on") << 0 << 10 << QByteArray("\\fi-200\\li200");
    QTest::newRow("hanging further") << 20 << 30 << QByteArray("\\fi-600\\li1000");
    QTest::newRow("first-line marker dragged right") << 69 << -59 << QByteArray("\\fi1180\\li200");
    QTest::newRow("first line right of a block indent") << 30 << 0 << QByteArray("\\li600");
}

void TestRichEditPaint::bulletParagraphLinesFollowTheMarkers()
{
    QFETCH(int, first);
    QFETCH(int, left);
    // A bullet paragraph and a plain one that should show its lines at the same places.
    const QString paragraph = words(40);
    auto edit = makeEditor(paragraph + "\r\n" + paragraph + "\r\nmarker", 0, 0, true);
    edit->Paragraph().setNumbering(plat::nsBullet);
    edit->Paragraph().setFirstIndent(first);
    edit->Paragraph().setLeftIndent(left);
    const int firstText = first + std::max(left, 10);
    edit->setSelStart(paragraph.size() + 2);
    edit->Paragraph().setFirstIndent(firstText);
    edit->Paragraph().setLeftIndent(first + left - firstText);
    // A short paragraph starting where the first-line marker stands.
    edit->setSelStart(edit->GetTextLen());
    edit->Paragraph().setFirstIndent(first);
    edit->finishLayout();

    const QTextBlock bullet = edit->document()->firstBlock();
    const QTextBlock plain = bullet.next();
    QVERIFY(bullet.textList());
    QVERIFY(bullet.layout()->lineCount() > 1);
    QCOMPARE(bullet.layout()->lineCount(), plain.layout()->lineCount());
    auto lineX = [&](const QTextBlock &block, int line) {
        QTextCursor at(block);
        at.setPosition(block.position() + block.layout()->lineAt(line).textStart());
        return edit->cursorRect(at).left();
    };
    QCOMPARE(lineX(bullet, 0), lineX(plain, 0));
    QCOMPARE(lineX(bullet, 1), lineX(plain, 1));

    // The bullet shows between the first-line marker and the text, and nowhere left of it.
    edit->setSelStart(0);
    edit->clearFocus();
    QApplication::processEvents();
    const QImage image = edit->viewport()->grab().toImage();
    const int marker = lineX(plain.next(), 0);
    const int text = lineX(bullet, 0);
    const QRect line = edit->cursorRect(QTextCursor(bullet));
    int inGap = 0;
    int leftOfMarker = 0;
    for (int x = 0; x < text - 1; ++x)
        for (int y = line.top(); y <= line.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 128)
                ++(x < marker - 2 ? leftOfMarker : inGap);
    QVERIFY2(inGap > 4 && leftOfMarker == 0,
             qPrintable(QString("dark pixels in the bullet's gap %1, left of the marker %2 (marker at %3, text at %4)")
                            .arg(inGap).arg(leftOfMarker).arg(marker).arg(text)));

    // The file keeps the indents as the ruler set them.
    QFETCH(QByteArray, rtf);
    const QByteArray written = rtf::writeRtf(edit->document());
    QVERIFY2(written.contains(rtf + "\\"), written.left(400).constData());
}

QTEST_MAIN(TestRichEditPaint)
#include "tst_richedit_paint.moc"
