// A document captured in steps, edited between them, writes as the document itself does.
#include "recovery/DocumentCapture.h"
#include "rtf/Indents.h"
#include "rtf/Rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QThread>

#include <functional>
#include <memory>

namespace {

// The macro has to be a string literal, since the compiler joins it with the folder name.
const QString corpusDir = QStringLiteral(VEMRA_SHARED_DIR "/rtf-corpus");

// A document reports its edits only to a document with a layout; this one lays out nothing,
// so the tests need no fonts and run no layout in the background.
class NoLayout : public QAbstractTextDocumentLayout
{
public:
    using QAbstractTextDocumentLayout::QAbstractTextDocumentLayout;
    void draw(QPainter *, const PaintContext &) override { }
    int hitTest(const QPointF &, Qt::HitTestAccuracy) const override { return -1; }
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override { return {}; }
    QRectF frameBoundingRect(QTextFrame *) const override { return {}; }
    QRectF blockBoundingRect(const QTextBlock &) const override { return {}; }

protected:
    void documentChanged(int, int, int) override { }
};

// The document owns the layout and deletes it with itself, so the caller holds only the document.
std::unique_ptr<QTextDocument> newDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDocumentLayout(new NoLayout(doc.get()));
    return doc;
}

// Sixty paragraphs: plain ones, bold and coloured runs, a centred one, a list of bullets
// and empty ones.
std::unique_ptr<QTextDocument> sampleDocument()
{
    auto doc = newDocument();
    QTextCursor cursor(doc.get());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    red.setFontPointSize(16);
    QTextList *list = nullptr;
    for (int i = 0; i < 60; ++i) {
        // A new document already has one empty paragraph, which serves as number 0; a block
        // inserted there too would make sixty-one.
        if (i > 0)
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        // Leaves 7, 18, 29, 40 and 51 empty. It comes before the centring and the list, so 29 is
        // not centred and 40 gets no bullet.
        if (i % 11 == 7)
            continue; // empty
        if (i % 13 == 3) {
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignHCenter);
            cursor.setBlockFormat(centred);
        }
        // With 40 skipped above, the list starts at 41 and holds five paragraphs, 41 to 45. Number
        // 42 is centred as well (42 % 13 is 3).
        if (i >= 40 && i < 46) {
            if (list)
                list->add(cursor.block());
            else
                list = cursor.createList(rtf::bulletListFormat());
        }
        cursor.insertText(QStringLiteral("Paragraph %1 with ").arg(i));
        cursor.insertText(QStringLiteral("bold words"), bold);
        // Text inserted without a format takes the one at the cursor, so " and " is bold like the
        // run before it. The last run passes an empty format, or it would stay red.
        cursor.insertText(QStringLiteral(" and "));
        cursor.insertText(QStringLiteral("red ones"), red);
        cursor.insertText(QStringLiteral(" in it."), QTextCharFormat());
    }
    return doc;
}

// Selects from one position to the other, with the anchor at from; equal values give a bare caret
// for inserting. characterCount() includes the separator that ends the last paragraph, so the last
// valid position is one less: 0 in an empty document. Clamping lets edits name places that an
// earlier edit has removed.
QTextCursor range(QTextDocument *doc, int from, int to)
{
    QTextCursor cursor(doc);
    const int end = doc->characterCount() - 1;
    cursor.setPosition(std::clamp(from, 0, end));
    cursor.setPosition(std::clamp(to, 0, end), QTextCursor::KeepAnchor);
    return cursor;
}

// Paragraphs count from 0. One position before a paragraph's start lies just ahead of the
// separator that ends the previous one, so selecting from there to the start and deleting joins
// the two.
int startOf(QTextDocument *doc, int paragraph)
{
    return doc->findBlockByNumber(paragraph).position();
}

// One random edit of the kinds a user makes.
void randomEdit(QTextDocument *doc, QRandomGenerator &random)
{
    const int end = doc->characterCount() - 1;
    // The bound is exclusive, so end + 1 lets the caret also fall at the very end of the document.
    const int at = random.bounded(end + 1);
    const int to = std::min(end, at + random.bounded(400));
    // Draws 0 to 6: six kinds of edit, and undo for the 6. Undo can also reach back into the
    // building of the sample, as the document records that too.
    switch (random.bounded(7)) {
    case 0:
        range(doc, at, at).insertText(QStringLiteral("x"));
        break;
    case 1:
        range(doc, at, at).insertBlock();
        break;
    case 2:
        range(doc, at, to).removeSelectedText();
        break;
    case 3: {
        QTextCharFormat format;
        format.setFontItalic(random.bounded(2) == 0);
        format.setFontPointSize(8 + random.bounded(20));
        range(doc, at, to).mergeCharFormat(format);
        break;
    }
    case 4: {
        QTextBlockFormat format;
        format.setAlignment(random.bounded(2) ? Qt::AlignRight : Qt::AlignLeft);
        range(doc, at, to).mergeBlockFormat(format);
        break;
    }
    case 5:
        range(doc, at, at).insertFragment(QTextDocumentFragment::fromPlainText(QStringLiteral("one\ntwo\nthree")));
        break;
    default:
        doc->undo();
        break;
    }
}

using Edit = std::function<void(QTextDocument *)>;

// Captures doc one paragraph a step, makes the edit after the given number of steps, and
// returns the finished snapshot's RTF, written in a thread of its own as the keeper does.
// It follows the edit without starting again.
QByteArray captureAround(QTextDocument *doc, int stepsBefore, const Edit &edit)
{
    recovery::DocumentCapture capture(doc);
    const QDeadlineTimer spent(0); // a step then takes exactly one paragraph
    // The result of these steps is ignored, so the count is for a capture still under way: the
    // callers pass 0, or 30 with sixty paragraphs.
    for (int i = 0; i < stepsBefore; ++i)
        capture.step(spent);
    edit(doc);
    std::shared_ptr<const recovery::Snapshot> snapshot;
    // The guard ends the loop if the capture never finishes, so that the test fails instead of
    // hanging.
    for (int guard = 0; !snapshot && guard < 100000; ++guard)
        if (capture.step(spent))
            snapshot = capture.take();
    // Neither this text nor the one below can equal real RTF, so the caller's comparison fails and
    // its output shows the reason.
    if (!snapshot)
        return "<no snapshot>";
    if (capture.restarts() > 0)
        return "<started again>";
    QByteArray rtf;
    // The lambda refers to rtf and snapshot on this stack, so wait() has to come before the
    // return. It also makes sure that the bytes are complete when they are read here.
    std::unique_ptr<QThread> writer(QThread::create([&] { rtf = snapshot->rtf(); }));
    writer->start();
    writer->wait();
    return rtf;
}

} // namespace

// One rule runs through the tests: the capture must give the same bytes as rtf::writeRtf on the
// document as it stands when the capture ends. The corpus varies the content without edits, the
// table places one edit at a known point, and the random test edits throughout.
class TestDocumentCapture : public QObject
{
    Q_OBJECT
private slots:
    void corpus_data();
    void corpus();
    void editsBetweenSteps_data();
    void editsBetweenSteps();
    void randomEditsBetweenSteps();
};

void TestDocumentCapture::corpus_data()
{
    QTest::addColumn<QString>("file");
    const QStringList files = QDir(corpusDir).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name);
    // A missing or empty corpus folder fails here with its path, instead of leaving the test
    // without rows.
    QVERIFY2(!files.isEmpty(), qPrintable(corpusDir));
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << file;
}

void TestDocumentCapture::corpus()
{
    QFETCH(QString, file);
    QFile input(corpusDir + u'/' + file);
    QVERIFY(input.open(QIODevice::ReadOnly));
    const auto doc = newDocument();
    const QByteArray data = input.readAll();
    // A file that the RTF reader refuses is loaded as plain text, so it still gives a document to
    // compare.
    if (!rtf::readRtf(data, doc.get()))
        rtf::readPlainText(data, doc.get());
    QCOMPARE(captureAround(doc.get(), 0, [](QTextDocument *) { }), rtf::writeRtf(doc.get()));
}

void TestDocumentCapture::editsBetweenSteps_data()
{
    QTest::addColumn<Edit>("edit");
    // Thirty paragraphs are captured when the edit comes.
    QTest::newRow("typing in a captured paragraph")
        << Edit([](QTextDocument *d) { range(d, startOf(d, 5) + 3, startOf(d, 5) + 3).insertText(QStringLiteral("typed")); });
    QTest::newRow("typing ahead of the capture")
        << Edit([](QTextDocument *d) { range(d, startOf(d, 50), startOf(d, 50)).insertText(QStringLiteral("typed")); });
    // Numbers 0 to 29 are captured after thirty steps, so paragraph 30 is the very next one.
    QTest::newRow("typing in the first paragraph not captured")
        << Edit([](QTextDocument *d) { range(d, startOf(d, 30), startOf(d, 30)).insertText(QStringLiteral("typed")); });
    QTest::newRow("Enter in a captured paragraph")
        << Edit([](QTextDocument *d) { range(d, startOf(d, 5) + 4, startOf(d, 5) + 4).insertBlock(); });
    QTest::newRow("Backspace joining two captured paragraphs")
        << Edit([](QTextDocument *d) { range(d, startOf(d, 10) - 1, startOf(d, 10)).removeSelectedText(); });
    QTest::newRow("Backspace joining the last captured paragraph with the next")
        << Edit([](QTextDocument *d) { range(d, startOf(d, 30) - 1, startOf(d, 30)).removeSelectedText(); });
    // Paragraph 40 is empty, one separator long, so five positions past its start fall four
    // characters into bullet 41. The deletion thus also ends inside the list.
    QTest::newRow("deleting across the end of the captured part")
        << Edit([](QTextDocument *d) { range(d, startOf(d, 20) + 5, startOf(d, 40) + 5).removeSelectedText(); });
    QTest::newRow("bold across the end of the captured part") << Edit([](QTextDocument *d) {
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        range(d, startOf(d, 25), startOf(d, 35)).mergeCharFormat(bold);
    });
    QTest::newRow("a captured paragraph centred") << Edit([](QTextDocument *d) {
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        range(d, startOf(d, 2), startOf(d, 2)).mergeBlockFormat(centred);
    });
    QTest::newRow("captured paragraphs made bullets")
        << Edit([](QTextDocument *d) { range(d, startOf(d, 3), startOf(d, 6)).createList(rtf::bulletListFormat()); });
    // Paragraph 42 lies in the list of 41 to 45, so textList() is not null here.
    QTest::newRow("a bullet taken out of its list ahead of the capture") << Edit([](QTextDocument *d) {
        QTextBlock block = d->findBlockByNumber(42);
        block.textList()->remove(block);
    });
    // The selection from 8 to 12 is replaced, so this one edit removes captured paragraphs and
    // brings in new ones, with a bold run and a new list.
    QTest::newRow("paragraphs pasted into the captured part") << Edit([](QTextDocument *d) {
        range(d, startOf(d, 8) + 2, startOf(d, 12) + 2)
            .insertFragment(QTextDocumentFragment::fromHtml(QStringLiteral("<p>one <b>two</b></p><p>three</p><ul><li>four</li></ul>")));
    });
    // One empty paragraph remains, far fewer than the thirty already captured.
    QTest::newRow("everything selected and deleted")
        << Edit([](QTextDocument *d) { range(d, 0, d->characterCount() - 1).removeSelectedText(); });
    QTest::newRow("the document cleared") << Edit([](QTextDocument *d) { d->clear(); });
    // The text ends as it began, but the capture has to follow two changes within one gap.
    QTest::newRow("a captured edit undone") << Edit([](QTextDocument *d) {
        range(d, startOf(d, 4), startOf(d, 9)).removeSelectedText();
        d->undo();
    });
    QTest::newRow("the default font changed") << Edit([](QTextDocument *d) { d->setDefaultFont(QFont(QStringLiteral("Liberation Serif"), 15)); });
}

void TestDocumentCapture::editsBetweenSteps()
{
    QFETCH(Edit, edit);
    const auto doc = sampleDocument();
    // Kept in a variable because the edit happens in this call: writeRtf must see the document
    // afterwards, and the order of two arguments in one comparison is not fixed.
    const QByteArray captured = captureAround(doc.get(), 30, edit);
    QCOMPARE(captured, rtf::writeRtf(doc.get()));
}

void TestDocumentCapture::randomEditsBetweenSteps()
{
    // Edits of every kind between every two steps, where the capture happens to be.
    for (const quint32 seed : {1u, 2u, 3u, 4u, 5u}) {
        const auto doc = sampleDocument();
        // Fixed seeds give the same edits on each run, so a failure that names its seed can be
        // repeated.
        QRandomGenerator random(seed);
        recovery::DocumentCapture capture(doc.get());
        std::shared_ptr<const recovery::Snapshot> snapshot;
        for (int i = 0; i < 400 && !snapshot; ++i) {
            // Edits can add paragraphs faster than a step takes one: the pasted text alone adds
            // two. The last hundred rounds make no edits, so that the capture can catch up.
            if (i < 300)
                randomEdit(doc.get(), random);
            if (capture.step(QDeadlineTimer(0)))
                snapshot = capture.take();
        }
        QVERIFY2(snapshot, qPrintable(QStringLiteral("seed %1").arg(seed)));
        // The loop ends as soon as the snapshot is taken, so no edit comes between it and this
        // comparison.
        QCOMPARE(snapshot->rtf(), rtf::writeRtf(doc.get()));
        QCOMPARE(capture.restarts(), 0);
    }
}

// Text documents with fonts need a GUI application object, which this macro provides.
QTEST_MAIN(TestDocumentCapture)
#include "tst_documentcapture.moc"
