// The document layout on documents of its own, without a window: laid out again after
// changes, it gives the lines a fresh layout of the same document gives.

#include "LayoutFixture.h"
#include "layout/DocumentLayout.h"

#include <QGuiApplication>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

using textlayout::DocumentLayout;

namespace {

// Where each display line starts (Qt positions), and its top, by the layout's line queries.
QString lines(const QTextDocument *doc)
{
    DocumentLayout *layout = layoutOf(doc);
    layout->layoutAll();
    QStringList out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const qreal top = layout->blockBoundingRect(block).top();
        for (int i = 0; i < layout->lineCount(block); ++i) {
            const DocumentLayout::LineRef ref = layout->lineAt(block, i);
            out << QStringLiteral("%1@%2").arg(block.position() + ref.offset + ref.line.textStart())
                       .arg(top + ref.top + ref.line.y());
        }
    }
    return out.join(u' ');
}

// Words of a few letters up to length characters, each word in the next of sizes font sizes;
// one change to the layout.
void fill(QTextDocument *doc, int length, int sizes)
{
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (int i = 0; cursor.position() < length; ++i) {
        QTextCharFormat format;
        format.setFontPointSize(6 + i % sizes);
        cursor.insertText(QStringLiteral("word%1 ").arg(i), format);
    }
    cursor.endEditBlock();
}

} // namespace

class TestDocumentLayout : public QObject
{
    Q_OBJECT
private slots:
    void newWidthMatchesAFreshLayout_data();
    void newWidthMatchesAFreshLayout();
};

void TestDocumentLayout::newWidthMatchesAFreshLayout_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("sizes");
    // More fonts than the layout ever kept measured at once: the pieces read the tables of
    // all of them after a new width.
    QTest::newRow("long paragraph, 80 font sizes") << 6000 << 80;
    QTest::newRow("long paragraph, one font") << 6000 << 1;
    QTest::newRow("short paragraph, 80 font sizes") << 1500 << 80;
}

void TestDocumentLayout::newWidthMatchesAFreshLayout()
{
    QFETCH(int, length);
    QFETCH(int, sizes);
    auto doc = makeDocument(500);
    fill(doc.get(), length, sizes);
    lines(doc.get());
    doc->setPageSize(QSizeF(250, -1));
    lines(doc.get());
    doc->setPageSize(QSizeF(420, -1));
    auto fresh = makeDocument(420);
    fill(fresh.get(), length, sizes);
    QCOMPARE(lines(doc.get()), lines(fresh.get()));
}

QTEST_MAIN(TestDocumentLayout)
#include "tst_documentlayout.moc"
