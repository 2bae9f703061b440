// What the control draws beyond Qt's own painting.

#include "tst_richedit_fixture.h"

using namespace richedit_test;

class TestRichEditPaint : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void bulletIsVisible_data();
    void bulletIsVisible();
};

void TestRichEditPaint::bulletIsVisible_data()
{
    QTest::addColumn<qreal>("textAt"); // points from the margin, as a file may give it
    QTest::newRow("switched on at the margin") << -1.0;
    QTest::newRow("text at the margin") << 0.0;
    QTest::newRow("text 3 pt in") << 3.0;
}

void TestRichEditPaint::bulletIsVisible()
{
    // With the first line at the margin the marker sits in the 10 pt before the text.
    QFETCH(qreal, textAt);
    auto edit = makeEditor("item", 0, 0);
    edit->Paragraph().setNumbering(plat::nsBullet);
    QCOMPARE(edit->Paragraph().FirstIndent(), 0);
    if (textAt >= 0) {
        QTextBlockFormat format = edit->document()->firstBlock().blockFormat();
        format.setLeftMargin(textAt);
        QTextCursor(edit->document()).setBlockFormat(format);
    }
    edit->setSelStart(0);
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

QTEST_MAIN(TestRichEditPaint)
#include "tst_richedit_paint.moc"
