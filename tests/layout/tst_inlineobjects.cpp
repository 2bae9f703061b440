// Pictures and the marks of comments and notes in the layout: the room they take in their
// line, what is drawn of them, large pictures decoded in the background, and long paragraphs
// that hold one.

#include "LayoutFixture.h"
#include "layout/DocumentLayout.h"
#include "rtf/Objects.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <memory>

using textlayout::DocumentLayout;

namespace {

QByteArray pngOf(const QImage &image)
{
    return rtf::pictureOfImage(image).data;
}

// A picture of one colour, or of noise that compresses badly when large.
rtf::Picture picture(QSize pixels, QColor color, bool noise = false)
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(color);
    if (noise) {
        QRandomGenerator rng(7);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, rng.generate() | 0xFF000000);
    }
    rtf::Picture p;
    p.kind = "pngblip";
    p.data = pngOf(image);
    p.goal = pixels * 15;
    return p;
}

void insert(QTextCursor &cursor, const rtf::Picture &p)
{
    QTextImageFormat format;
    p.applyTo(format);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

QImage render(QTextDocument *doc, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(QPointF(0, 0), size);
    doc->documentLayout()->draw(&painter, context);
    return image;
}

} // namespace

class TestInlineObjects : public QObject
{
    Q_OBJECT
private slots:
    void pictureTakesItsShownSize_data();
    void pictureTakesItsShownSize();
    void drawnAsDecodedOrAsPlaceholder();
    void largePictureShowsWhenDecoded();
    void longParagraphWithAPictureIsNotInPieces();
};

void TestInlineObjects::pictureTakesItsShownSize_data()
{
    QTest::addColumn<QSize>("goal");      // twips
    QTest::addColumn<QSize>("scale");     // percent
    QTest::addColumn<QSize>("expected");  // 96-dpi pixels
    QTest::newRow("goal size") << QSize(1440, 720) << QSize(100, 100) << QSize(96, 48);
    QTest::newRow("scaled") << QSize(1440, 720) << QSize(50, 200) << QSize(48, 96);
    QTest::newRow("no goal: its own pixels") << QSize() << QSize(100, 100) << QSize(30, 20);
    QTest::newRow("millions of twips: bounded to 22 inches") << QSize(99999999, 2147483647) << QSize(100, 100)
                                                              << QSize(98, 2112);
    QTest::newRow("zero and negative goals: its own pixels") << QSize(0, -5) << QSize(-100, 0) << QSize(30, 20);
}

void TestInlineObjects::pictureTakesItsShownSize()
{
    QFETCH(QSize, goal);
    QFETCH(QSize, scale);
    QFETCH(QSize, expected);
    auto doc = makeDocument();
    QTextCursor cursor(doc.get());
    cursor.insertText(QStringLiteral("a"));
    rtf::Picture p = picture(QSize(30, 20), Qt::red);
    p.goal = goal.isValid() ? goal : QSize(-1, -1);
    p.scaleX = scale.width();
    p.scaleY = scale.height();
    insert(cursor, p);
    cursor.insertText(QStringLiteral("b"));
    layoutOf(doc.get())->layoutAll();
    const QTextLayout *layout = doc->begin().layout();
    QCOMPARE(layout->lineCount(), 1);
    // The picture stands on the baseline: the line is as high as it is above that.
    const QTextLine line = layout->lineAt(0);
    QVERIFY2(line.ascent() >= expected.height(), qPrintable(QString::number(line.ascent())));
    QCOMPARE(qRound(line.cursorToX(2) - line.cursorToX(1)), expected.width());
}

void TestInlineObjects::drawnAsDecodedOrAsPlaceholder()
{
    auto doc = makeDocument(200);
    doc->setDocumentMargin(0);
    QTextCursor cursor(doc.get());
    insert(cursor, picture(QSize(40, 40), Qt::red));
    rtf::Picture metafile;
    metafile.kind = "wmetafile8";
    metafile.data = QByteArray(64, 'x');
    metafile.goal = QSize(600, 600);
    insert(cursor, metafile);
    layoutOf(doc.get())->layoutAll();
    const QImage image = render(doc.get(), QSize(200, 60));
    // The picture's own pixels, and the placeholder's frame around nothing.
    QCOMPARE(QColor(image.pixel(20, 20)), QColor(Qt::red));
    int frame = 0;
    for (int y = 0; y < 40; ++y)
        frame += QColor(image.pixel(40, y)) != QColor(Qt::white);
    QVERIFY2(frame > 10, qPrintable(QString::number(frame)));
    QCOMPARE(QColor(image.pixel(60, 20)), QColor(Qt::white));
}

void TestInlineObjects::largePictureShowsWhenDecoded()
{
    // Too large to decode while painting: first its place, then, when decoded, the picture.
    auto doc = makeDocument(400);
    doc->setDocumentMargin(0);
    QTextCursor cursor(doc.get());
    rtf::Picture big = picture(QSize(300, 300), Qt::black, true);
    QVERIFY(big.data.size() > textlayout::PictureCache::BackgroundBytes);
    insert(cursor, big);
    DocumentLayout *layout = layoutOf(doc.get());
    layout->layoutAll();
    QSignalSpy repaint(layout, &QAbstractTextDocumentLayout::update);
    const QImage first = render(doc.get(), QSize(300, 300));
    QCOMPARE(layout->picturesPending(), 1);
    QCOMPARE(QColor(first.pixel(150, 150)), QColor(Qt::white));
    QTRY_COMPARE(layout->picturesPending(), 0);
    QVERIFY(!repaint.isEmpty());
    const QImage second = render(doc.get(), QSize(300, 300));
    const QImage decoded = big.decode(QSize(300, 300));
    QCOMPARE(second.pixel(150, 150), decoded.pixel(150, 150));
}

void TestInlineObjects::longParagraphWithAPictureIsNotInPieces()
{
    // Pieces are layouts of their own, which Qt gives no room for objects in: a long
    // paragraph with a picture is laid out whole, the picture with its width.
    auto doc = makeDocument(300);
    QTextCursor cursor(doc.get());
    const QString words = QStringLiteral("word ").repeated(DocumentLayout::LongParagraph / 5 + 10);
    cursor.insertText(words);
    QTextBlock block = doc->begin();
    DocumentLayout *layout = layoutOf(doc.get());
    layout->layoutAll();
    QVERIFY(layout->inPieces(block));
    insert(cursor, picture(QSize(50, 50), Qt::red));
    layout->layoutAll();
    block = doc->begin();
    QVERIFY(!layout->inPieces(block));
    const textlayout::LineRef line = layout->lineFor(block, block.length() - 2);
    QVERIFY(line.isValid());
    QCOMPARE(qRound(line.line.cursorToX(block.length() - 1) - line.line.cursorToX(block.length() - 2)), 50);
}

QTEST_MAIN(TestInlineObjects)
#include "tst_inlineobjects.moc"
