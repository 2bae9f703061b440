// The document layout: paragraphs laid out on demand and in the background, their heights
// in an index of prefix sums, and what a change to the document lays out again.

#include "layout/DocumentLayout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace textlayout {

DocumentLayout::DocumentLayout(QTextDocument *document) : QAbstractTextDocumentLayout(document)
{
    m_background.setSingleShot(true);
    m_background.setInterval(0);
    connect(&m_background, &QTimer::timeout, this, [this] { layoutSlice(); });
    // A picture decoded in the background shows at once.
    connect(&m_pictures, &PictureCache::ready, this, [this] { emit update(); });
}

DocumentLayout::Geometry DocumentLayout::currentGeometry() const
{
    const QTextDocument *doc = document();
    Geometry g;
    g.width = doc->pageSize().width();
    g.margin = doc->documentMargin();
    const QTextOption::WrapMode mode = doc->defaultTextOption().wrapMode();
    g.wrap = g.width > 0 && mode != QTextOption::NoWrap && mode != QTextOption::ManualWrap;
    g.font = doc->defaultFont();
    return g;
}

void DocumentLayout::setGeometry(const Geometry &geometry)
{
    m_geometry = geometry;
    const QFontMetricsF metrics(geometry.font);
    m_lineSpacing = metrics.lineSpacing();
    m_averageCharWidth = metrics.averageCharWidth();
}

qreal DocumentLayout::estimatedHeight(const QTextBlock &block) const
{
    int lines = 1;
    if (m_geometry.wrap) {
        const qreal width = std::max<qreal>(1, m_geometry.width - 2 * m_geometry.margin);
        lines = std::max(1, int(std::ceil(block.length() * m_averageCharWidth / width)));
    }
    // The document counts its display lines from the paragraphs' counts: an estimate keeps
    // that count near the true one until the paragraph is laid out.
    if (block.lineCount() != lines)
        QTextBlock(block).setLineCount(lines);
    return m_lineSpacing * lines;
}

void DocumentLayout::holdLayout(bool hold)
{
    m_hold = hold;
    if (hold || !m_changedWhileHeld)
        return;
    m_changedWhileHeld = false;
    resetAll(currentGeometry());
    finishChange();
}

void DocumentLayout::finishChange()
{
    // A small text is laid out at once: its exact height decides the scroll bar, whose
    // coming or going changes the width and would start the estimates over.
    if (document()->characterCount() <= SmallDocument)
        for (QTextBlock block = document()->begin(); block.isValid() && m_pending > 0; block = block.next())
            ensureLaidOut(block);
    emit update();
    reportSize();
    scheduleBackground();
}

void DocumentLayout::reportSize()
{
    m_sizeUnreported = false;
    m_sinceReport.start();
    const QSizeF size = documentSize();
    if (size == m_reportedSize)
        return;
    m_reportedSize = size;
    emit documentSizeChanged(size);
}

void DocumentLayout::resetAll(const Geometry &geometry)
{
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    // After a new width the old heights are nearer the new ones than any estimate.
    const bool keepHeights = count == m_heights.size() && int(m_paragraphs.size()) == count && geometry.font == m_geometry.font
                             && geometry.wrap == m_geometry.wrap;
    setGeometry(geometry);
    std::vector<qreal> heights;
    heights.reserve(size_t(count));
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        // The old lines would pass for current ones in the line queries. Asking a block for
        // its layout makes one, so a text nothing was laid out in is left alone.
        if (m_anyLines)
            block.layout()->clearLayout();
        const size_t i = heights.size();
        heights.push_back(keepHeights ? m_heights.height(int(i)) : estimatedHeight(block));
    }
    m_anyLines = false;
    m_anyPieces = false;
    // The fonts of the old text go with it; probes made before keep theirs.
    m_advances = std::make_shared<AdvanceTables>();
    m_heights.assign(std::move(heights));
    m_paragraphs.assign(size_t(count), Paragraph{});
    m_pending = count;
    m_scanFrom = 0;
    m_contentWidth = 0;
    m_contentWidthStale = false;
    m_anyTables = false;
    findBands(0, count - 1, keepHeights);
}

void DocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    if (m_hold) {
        // A text being read reports each paragraph; one look at the whole comes after.
        m_changedWhileHeld = true;
        return;
    }
    QTextDocument *doc = document();
    Change change;
    change.from = from;
    change.removed = charsRemoved;
    change.added = charsAdded;
    change.firstBlock = doc->findBlock(from);
    change.lastBlock = doc->findBlock(from + charsAdded);
    const int count = doc->blockCount();
    const int known = m_heights.size();
    change.delta = count - known;
    change.first = change.firstBlock.isValid() ? change.firstBlock.blockNumber() : count - 1;
    change.last = change.lastBlock.isValid() ? change.lastBlock.blockNumber() : count - 1;
    change.replaced = change.last - change.first + 1 - change.delta;
    // The whole text reported unchanged (the layout set on a document just read, or a new
    // page size) is no edit.
    change.isEdit = charsAdded < doc->characterCount();
    const bool newText = known == 0 || change.replaced < 0 || change.first + change.replaced > known;
    const Geometry geometry = currentGeometry();
    const bool inPlace = !newText && geometry == m_geometry && change.delta == 0 && change.first == change.last;
    if (inPlace)
        m_paragraphs[size_t(change.first)].objects = -1; // the change may have brought one or taken it away
    if (inPlace && m_paragraphs[size_t(change.first)].pieces && wantsPieces(change.firstBlock)) {
        editInPieces(change);
    } else if (newText || !(geometry == m_geometry)) {
        // Everything again: a new text, or a new width, font or wrap mode. A new width
        // straight after an edit (its scroll bar came or went) keeps the edit to lay out.
        if (newText)
            m_edited = {};
        resetAll(geometry);
    } else {
        replaceParagraphs(change);
    }
    layoutEdited();
    finishChange();
}

void DocumentLayout::editInPieces(const Change &change)
{
    // A paragraph in pieces changed within itself: its pieces away from the change stay.
    Paragraph &paragraph = m_paragraphs[size_t(change.first)];
    const int at = change.from - change.firstBlock.position();
    paragraph.pieces->edit(at, change.removed, change.added, change.firstBlock.length() - 1);
    paragraph.sourceStale = true;
    if (paragraph.laidOut) {
        paragraph.laidOut = false;
        ++m_pending;
    }
    if (paragraph.width >= m_contentWidth)
        m_contentWidthStale = true;
    m_scanFrom = std::min(m_scanFrom, change.first);
    if (change.isEdit)
        m_edited = {change.first, 1, ChangeLayoutBudget, at + change.added};
}

void DocumentLayout::replaceParagraphs(const Change &change)
{
    const int first = change.first;
    std::vector<qreal> heights;
    heights.reserve(size_t(change.last - first + 1));
    QTextBlock block = change.firstBlock.isValid() ? change.firstBlock : document()->lastBlock();
    // A paragraph changed in place keeps its old height until it is laid out again: a
    // nearer guess than an estimate, and the same when a setter changed nothing.
    for (int i = first; i <= change.last && block.isValid(); ++i, block = block.next())
        heights.push_back(change.delta == 0 ? m_heights.height(i) : estimatedHeight(block));
    const auto at = m_paragraphs.begin() + first;
    const auto end = at + change.replaced;
    const std::shared_ptr<ParagraphPieces> head = change.replaced > 0 ? at->pieces : nullptr;
    const std::shared_ptr<ParagraphPieces> tail = change.replaced > 0 ? (end - 1)->pieces : nullptr;
    m_pending -= int(std::count_if(at, end, [](const Paragraph &p) { return !p.laidOut; }));
    if (std::any_of(at, end, [this](const Paragraph &p) { return p.width >= m_contentWidth; }))
        m_contentWidthStale = true;
    // As many paragraphs as before (most edits) are renewed in place: the ones after them
    // stay where they are.
    if (std::size_t(change.replaced) == heights.size()) {
        std::fill(at, end, Paragraph{});
    } else {
        m_paragraphs.erase(at, end);
        m_paragraphs.insert(m_paragraphs.begin() + first, heights.size(), Paragraph{});
    }
    m_pending += int(heights.size());
    m_heights.replace(first, change.replaced, heights);
    m_scanFrom = std::min(m_scanFrom, first);
    const int lastNew = first + int(heights.size()) - 1;
    findBands(first, lastNew, true);
    // Pieces are kept where the change ran through paragraphs only: Qt reports a table's
    // changes (its cells made, merged, moved) in ranges its paragraphs' ends do not follow.
    const bool nearTable = m_anyTables && (inBand(first - 1) || inBand(lastNew + 1)
                                           || std::any_of(m_paragraphs.begin() + first, m_paragraphs.begin() + lastNew + 1,
                                                          [](const Paragraph &p) { return p.bandBack >= 0; }));
    if ((head || tail) && change.firstBlock.isValid() && change.lastBlock.isValid() && !nearTable)
        keepPieces(change.firstBlock, change.lastBlock, change.from, change.added, head.get(), tail.get());
    // A change of formats keeps the text and, near enough, the line counts: less of it is
    // laid out at once.
    if (change.isEdit)
        m_edited = {first, int(heights.size()),
                    change.removed == change.added ? FormatLayoutBudget : ChangeLayoutBudget};
}

void DocumentLayout::layoutEdited()
{
    // What an edit touched is laid out now, up to a bound, so that the line queries count it
    // exactly at once; past the bound (a format over a large text) the background layout
    // goes on from there.
    // A paragraph in pieces is laid out around the edit only: as far as its end and a piece
    // on, where the new lines mostly meet the ones kept, and then further as it is shown.
    const auto layOut = [this](const QTextBlock &block) {
        if (ParagraphPieces *pieces = piecesOf(block)) {
            if (m_edited.end >= 0 && pieces->layoutTo(m_edited.end + ParagraphPieces::PieceLength))
                syncPieces(block, *pieces);
        } else {
            ensureLaidOut(block);
        }
    };
    if (m_edited.count <= 0)
        return;
    int budget = m_edited.budget;
    const int last = std::min(m_edited.first + m_edited.count, m_heights.size()) - 1;
    QTextBlock block = document()->findBlockByNumber(m_edited.first);
    for (int i = m_edited.first; i < last && block.isValid() && block.length() <= budget; ++i) {
        budget -= block.length();
        layOut(block);
        block = block.next();
    }
    // The paragraph the edit ends in, whatever its length: the caret is mostly there, and
    // the view that follows it needs the document's size with that paragraph's width in it
    // before the change is reported.
    layOut(document()->findBlockByNumber(last));
}

bool DocumentLayout::inStep() const
{
    return m_heights.size() == document()->blockCount() && int(m_paragraphs.size()) == m_heights.size();
}

int DocumentLayout::nextPending(int from) const
{
    const auto begin = m_paragraphs.begin();
    const auto it = std::find_if(begin + std::min<size_t>(size_t(std::max(0, from)), m_paragraphs.size()),
                                 m_paragraphs.end(), [](const Paragraph &p) { return !p.laidOut; });
    return it == m_paragraphs.end() ? -1 : int(it - begin);
}

void DocumentLayout::scheduleBackground() const
{
    if ((m_pending > 0 || m_sizeUnreported || m_edited.count > 0) && !m_background.isActive())
        m_background.start();
}

void DocumentLayout::layoutSlice()
{
    m_edited = {}; // the event loop has turned: a new width from now on is no edit's
    QElapsedTimer clock;
    clock.start();
    int n = nextPending(m_scanFrom);
    QTextBlock block = n >= 0 ? document()->findBlockByNumber(n) : QTextBlock();
    while (block.isValid() && m_pending > 0 && clock.elapsed() < SliceTime) {
        ensureLaidOut(block, &clock);
        // A paragraph in pieces the slice did not finish is where the next one starts.
        if (!m_paragraphs[size_t(n)].laidOut)
            break;
        block = block.next();
        ++n;
    }
    m_scanFrom = m_pending > 0 ? nextPending(n) : int(m_paragraphs.size());
    // While the background layout goes on, the new size goes out a few times a second: each
    // report repaints the scroll bars, which cost more than the paragraphs of a slice.
    if (m_pending == 0 || !m_sinceReport.isValid() || m_sinceReport.elapsed() >= ReportInterval)
        reportSize();
    scheduleBackground();
}

void DocumentLayout::layoutAll()
{
    m_background.stop();
    // A new height can show or hide a scroll bar, which changes the width and starts over;
    // a few rounds settle it.
    for (int round = 0; round < 4 && m_pending > 0; ++round) {
        for (QTextBlock block = document()->begin(); block.isValid() && m_pending > 0; block = block.next())
            ensureLaidOut(block);
        m_scanFrom = int(m_paragraphs.size());
        reportSize();
    }
    scheduleBackground();
}

QSizeF DocumentLayout::documentSize() const
{
    const Geometry &g = m_geometry;
    const qreal height = m_heights.total() + 2 * g.margin;
    const qreal width = std::max(g.width, contentWidth() + 2 * g.margin);
    return QSizeF(width, height);
}

QRectF DocumentLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame == document()->rootFrame())
        return QRectF(QPointF(0, 0), documentSize());
    return frame ? tableRect(frame) : QRectF();
}

} // namespace textlayout
