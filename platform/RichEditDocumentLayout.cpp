// The control's document layout: paragraphs laid out on demand and in the background, their
// heights in an index of prefix sums.

#include "platform/RichEditDocumentLayout.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace plat::richedit {

// ---- the height index ----

void HeightIndex::assign(std::vector<qreal> heights)
{
    m_heights = std::move(heights);
    m_stale = true;
}

void HeightIndex::set(int i, qreal height)
{
    const qreal delta = height - m_heights[size_t(i)];
    m_heights[size_t(i)] = height;
    if (m_stale || delta == 0)
        return;
    for (size_t k = size_t(i) + 1; k < m_tree.size(); k += k & (~k + 1))
        m_tree[k] += delta;
}

void HeightIndex::replace(int first, int count, const std::vector<qreal> &heights)
{
    const auto at = m_heights.begin() + first;
    if (count == int(heights.size())) {
        for (int i = 0; i < count; ++i)
            set(first + i, heights[size_t(i)]);
        return;
    }
    m_heights.erase(at, at + count);
    m_heights.insert(m_heights.begin() + first, heights.begin(), heights.end());
    m_stale = true;
}

void HeightIndex::rebuild() const
{
    const size_t n = m_heights.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_heights[i - 1];
        const size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
    m_stale = false;
}

qreal HeightIndex::top(int i) const
{
    if (m_stale)
        rebuild();
    qreal sum = 0;
    for (size_t k = size_t(i); k > 0; k -= k & (~k + 1))
        sum += m_tree[k];
    return sum;
}

int HeightIndex::at(qreal y) const
{
    if (m_stale)
        rebuild();
    const size_t n = m_heights.size();
    if (n == 0)
        return 0;
    size_t step = 1;
    while (step * 2 <= n)
        step *= 2;
    size_t pos = 0;
    qreal rest = y;
    for (; step > 0; step /= 2) {
        if (pos + step <= n && m_tree[pos + step] <= rest) {
            pos += step;
            rest -= m_tree[pos];
        }
    }
    return int(std::min(pos, n - 1));
}

// ---- line breaking ----

namespace {

// Where Qt's word wrap may break besides spaces (a rough set: the probe below only decides
// whether the first word of a line is longer than the line).
bool breaksAfter(QChar c)
{
    return c.isSpace() || c == u'-' || c.unicode() >= 0x2E80;
}

} // namespace

// Qt's word wrap would give a word longer than the line a line of its own however long, and
// its wrap-anywhere-else mode scans the rest of the word for every line, so such a line is
// broken anywhere instead.
bool longWordAt(const QString &text, int start, qreal width, const std::vector<Run> &runs,
                const AdvanceTables &tables)
{
    size_t run = 0;
    while (run + 1 < runs.size() && runs[run + 1].start <= start)
        ++run;
    const auto advance = [&](qsizetype i) {
        while (run + 1 < runs.size() && runs[run + 1].start <= i)
            ++run;
        return tables.at(runs[run].table).of(text.at(i));
    };
    qreal sum = 0;
    qsizetype i = start;
    // Spaces at the start of a line stay on it, before the word.
    for (; i < text.size() && text.at(i) == u' '; ++i)
        sum += advance(i);
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (breaksAfter(c))
            return false;
        sum += advance(i);
        if (sum > width)
            return true;
    }
    return false;
}

// A length as the stock layout holds it, in 64ths of a pixel: the widths of the lines come
// out the same to the last bit, and with them the breaks.
qreal fixed(qreal v)
{
    return std::trunc(v * 64) / 64;
}

// A measured width as the stock layout compares it: rounded to 64ths of a pixel.
qreal fixed64(qreal v)
{
    return std::round(v * 64) / 64;
}

Advances::Advances(const QFont &font) : m_metrics(font)
{
    m_ascii.fill(-1);
}

qreal Advances::of(QChar c) const
{
    const ushort u = c.unicode();
    if (u >= m_ascii.size())
        return m_metrics.horizontalAdvance(c);
    if (m_ascii[u] < 0)
        m_ascii[u] = m_metrics.horizontalAdvance(c);
    return m_ascii[u];
}

int AdvanceTables::indexOf(const QFont &font)
{
    const auto it = m_index.constFind(font);
    if (it != m_index.constEnd())
        return *it;
    m_tables.push_back(std::make_unique<Advances>(font));
    m_index.insert(font, size() - 1);
    return size() - 1;
}

// ---- the layout ----

DocumentLayout::DocumentLayout(QTextDocument *document) : QAbstractTextDocumentLayout(document)
{
    m_background.setSingleShot(true);
    m_background.setInterval(0);
    connect(&m_background, &QTimer::timeout, this, [this] { layoutSlice(); });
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
    // The fonts of the old text go with it; sources made before keep theirs.
    m_advances = std::make_shared<AdvanceTables>();
    m_heights.assign(std::move(heights));
    m_paragraphs.assign(size_t(count), Paragraph{});
    m_pending = count;
    m_scanFrom = 0;
    m_contentWidth = 0;
    m_contentWidthStale = false;
}

void DocumentLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    if (m_hold) {
        // A text being read reports each paragraph; one look at the whole comes after.
        m_changedWhileHeld = true;
        return;
    }
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    const Geometry geometry = currentGeometry();
    const int known = m_heights.size();
    const int delta = count - known;
    QTextBlock firstBlock = doc->findBlock(from);
    QTextBlock lastBlock = doc->findBlock(from + charsAdded);
    const int first = firstBlock.isValid() ? firstBlock.blockNumber() : count - 1;
    const int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
    const int replaced = last - first + 1 - delta;
    const bool newText = known == 0 || replaced < 0 || first + replaced > known;

    Paragraph *inPlace = !newText && geometry == m_geometry && delta == 0 && first == last
                             ? &m_paragraphs[size_t(first)] : nullptr;
    if (inPlace && inPlace->pieces && wantsPieces(firstBlock)) {
        // A paragraph in pieces changed within itself: its pieces away from the change stay.
        inPlace->pieces->edit(from - firstBlock.position(), charsRemoved, charsAdded, firstBlock.length() - 1);
        inPlace->sourceStale = true;
        if (inPlace->laidOut) {
            inPlace->laidOut = false;
            ++m_pending;
        }
        if (inPlace->width >= m_contentWidth)
            m_contentWidthStale = true;
        m_scanFrom = std::min(m_scanFrom, first);
        if (charsAdded < doc->characterCount())
            m_edited = {first, 1, ChangeLayoutBudget, from - firstBlock.position() + charsAdded};
    } else if (newText || !(geometry == m_geometry)) {
        // Everything again: a new text, or a new width, font or wrap mode. A new width
        // straight after an edit (its scroll bar came or went) keeps the edit to lay out.
        if (newText)
            m_edited = {};
        resetAll(geometry);
    } else {
        std::vector<qreal> heights;
        heights.reserve(size_t(last - first + 1));
        QTextBlock block = firstBlock.isValid() ? firstBlock : doc->lastBlock();
        // A paragraph changed in place keeps its old height until it is laid out again: a
        // nearer guess than an estimate, and the same when a setter changed nothing.
        for (int i = first; i <= last && block.isValid(); ++i, block = block.next())
            heights.push_back(delta == 0 ? m_heights.height(i) : estimatedHeight(block));
        const auto at = m_paragraphs.begin() + first;
        const auto end = at + replaced;
        const std::shared_ptr<ParagraphPieces> head = replaced > 0 ? at->pieces : nullptr;
        const std::shared_ptr<ParagraphPieces> tail = replaced > 0 ? (end - 1)->pieces : nullptr;
        m_pending -= int(std::count_if(at, end, [](const Paragraph &p) { return !p.laidOut; }));
        if (std::any_of(at, end, [this](const Paragraph &p) { return p.width >= m_contentWidth; }))
            m_contentWidthStale = true;
        m_paragraphs.erase(at, end);
        m_paragraphs.insert(m_paragraphs.begin() + first, heights.size(), Paragraph{});
        m_pending += int(heights.size());
        m_heights.replace(first, replaced, heights);
        m_scanFrom = std::min(m_scanFrom, first);
        if ((head || tail) && firstBlock.isValid() && lastBlock.isValid())
            keepPieces(firstBlock, lastBlock, from, charsAdded, head.get(), tail.get());
        // The whole text reported unchanged (the layout set on a document just read, or a
        // new page size) is no edit. A change of formats keeps the text and, near enough,
        // the line counts: less of it is laid out at once.
        if (charsAdded < doc->characterCount())
            m_edited = {first, int(heights.size()),
                        charsRemoved == charsAdded ? FormatLayoutBudget : ChangeLayoutBudget};
    }
    layoutEdited();
    finishChange();
}

void DocumentLayout::layoutEdited()
{
    // What an edit touched is laid out now, up to a bound, so that the line queries count it
    // exactly at once; past the bound (a format over a large text) the background layout
    // goes on from there.
    // A paragraph in pieces is laid out around the edit only: as far as its end and a piece
    // on, where the new lines mostly meet the ones kept, and then further as it is shown.
    int budget = m_edited.budget;
    const int end = std::min(m_edited.first + m_edited.count, m_heights.size());
    QTextBlock block = document()->findBlockByNumber(m_edited.first);
    for (int i = m_edited.first; i < end && block.isValid() && block.length() <= budget; ++i) {
        budget -= block.length();
        if (ParagraphPieces *pieces = piecesOf(block)) {
            if (m_edited.end >= 0 && pieces->layoutTo(m_edited.end + ParagraphPieces::PieceLength))
                syncPieces(block, *pieces);
        } else {
            ensureLaidOut(block);
        }
        block = block.next();
    }
}

bool DocumentLayout::inStep() const
{
    return m_heights.size() == document()->blockCount() && int(m_paragraphs.size()) == m_heights.size();
}

bool DocumentLayout::ensureLaidOut(const QTextBlock &block, const QElapsedTimer *clock) const
{
    if (!block.isValid() || m_hold)
        return false;
    if (!inStep()) {
        // Asked in the middle of a change, before it is reported: lines for the asker now,
        // the books are kept when the change arrives. A long paragraph waits for it.
        if (block.layout()->lineCount() == 0 && !wantsPieces(block))
            layoutLines(block);
        return false;
    }
    const int n = block.blockNumber();
    if (n < 0 || n >= int(m_paragraphs.size()) || m_paragraphs[size_t(n)].laidOut)
        return false;
    if (ParagraphPieces *pieces = piecesOf(block)) {
        while (pieces->step())
            if (clock && clock->elapsed() >= PieceSliceTime)
                break;
        syncPieces(block, *pieces);
        return m_paragraphs[size_t(n)].laidOut;
    }
    layoutBlock(block);
    return true;
}

bool DocumentLayout::prepare(const QTextBlock &block) const
{
    if (piecesOf(block))
        return false;
    return ensureLaidOut(block);
}

bool DocumentLayout::wantsPieces(const QTextBlock &block) const
{
    return m_geometry.wrap && block.length() - 1 > LongParagraph && !block.blockFormat().nonBreakableLines();
}

ParagraphPieces *DocumentLayout::piecesOf(const QTextBlock &block) const
{
    if (!block.isValid() || m_hold || !inStep() || !wantsPieces(block))
        return nullptr;
    const int n = block.blockNumber();
    if (n < 0 || n >= int(m_paragraphs.size()))
        return nullptr;
    Paragraph &paragraph = m_paragraphs[size_t(n)];
    if (!paragraph.pieces) {
        // Lines of its own from before would pass for current ones.
        if (block.layout()->lineCount() > 0)
            block.layout()->clearLayout();
        paragraph.pieces = std::make_shared<ParagraphPieces>();
        m_anyPieces = true;
        paragraph.sourceStale = true;
    }
    if (paragraph.sourceStale) {
        paragraph.pieces->setSource(pieceSource(block));
        paragraph.sourceStale = false;
    }
    return paragraph.pieces.get();
}

PieceSource DocumentLayout::pieceSource(const QTextBlock &block) const
{
    const QTextBlockFormat format = block.blockFormat();
    PieceSource s;
    s.text = block.text();
    s.font = document()->defaultFont();
    s.option = paragraphOption(block);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCharFormat charFormat = fragment.charFormat();
        const int start = fragment.position() - block.position();
        s.runs.push_back({start, m_advances->indexOf(charFormat.font().resolve(s.font))});
        // As in a long paragraph of one layout: text that needs no shaping goes without.
        charFormat.setFontStyleStrategy(QFont::PreferNoShaping);
        s.formats.append({start, fragment.length(), charFormat});
    }
    s.advances = m_advances;
    s.shape = pieceShape(block, s.option);
    s.top = format.topMargin();
    s.lineSpacing = m_lineSpacing;
    s.charWidth = m_averageCharWidth;
    return s;
}

PieceShape DocumentLayout::pieceShape(const QTextBlock &block, const QTextOption &option) const
{
    const Geometry &g = m_geometry;
    const QTextBlockFormat format = block.blockFormat();
    PieceShape shape;
    shape.left = fixed(format.leftMargin());
    shape.right = fixed(format.rightMargin());
    shape.available = fixed(g.width) - 2 * fixed(g.margin) - shape.left - shape.right;
    shape.firstIndent = fixed(format.textIndent());
    shape.alignment = int(option.alignment());
    shape.direction = int(option.textDirection());
    return shape;
}

void DocumentLayout::keepPieces(const QTextBlock &firstBlock, const QTextBlock &lastBlock, int from,
                                int charsAdded, const ParagraphPieces *head, const ParagraphPieces *tail)
{
    const int changeEnd = from + charsAdded;
    const auto give = [&](const QTextBlock &block, const ParagraphPieces *before, int keep, const ParagraphPieces *after) {
        if (!wantsPieces(block))
            return;
        // Joined to a paragraph of other indents or alignment, the pieces' lines would not do.
        const PieceShape shape = pieceShape(block, paragraphOption(block));
        if (before && !(before->source().shape == shape))
            before = nullptr;
        if (after && !(after->source().shape == shape))
            after = nullptr;
        const int length = block.length() - 1;
        const int tailLength = after ? std::max(0, block.position() + length - changeEnd) : 0;
        auto pieces = std::make_shared<ParagraphPieces>();
        pieces->splice(before, keep, after, after ? after->length() - tailLength : 0, length);
        Paragraph &paragraph = m_paragraphs[size_t(block.blockNumber())];
        if (block.layout()->lineCount() > 0)
            block.layout()->clearLayout();
        paragraph.pieces = std::move(pieces);
        paragraph.sourceStale = true;
        m_anyPieces = true;
        if (ParagraphPieces *kept = piecesOf(block))
            syncPieces(block, *kept);
    };
    const int keep = from - firstBlock.position();
    if (firstBlock == lastBlock) {
        give(firstBlock, head, keep, tail);
    } else {
        give(firstBlock, head, keep, nullptr);
        give(lastBlock, nullptr, 0, tail);
    }
}

void DocumentLayout::syncPieces(const QTextBlock &block, const ParagraphPieces &pieces) const
{
    const int n = block.blockNumber();
    Paragraph &paragraph = m_paragraphs[size_t(n)];
    const int lines = pieces.lineCount();
    if (block.lineCount() != lines)
        QTextBlock(block).setLineCount(lines);
    const bool done = pieces.complete();
    if (done != paragraph.laidOut) {
        m_pending += done ? -1 : 1;
        paragraph.laidOut = done;
    }
    setWidth(n, pieces.width());
    const qreal height = pieces.bottom() + block.blockFormat().bottomMargin();
    if (height != m_heights.height(n)) {
        m_heights.set(n, height);
        m_sizeUnreported = true;
    }
    scheduleBackground();
}

int DocumentLayout::lineCount(const QTextBlock &block) const
{
    if (const ParagraphPieces *pieces = piecesOf(block))
        return pieces->lineCount();
    ensureLaidOut(block);
    return block.layout()->lineCount();
}

namespace {

DocumentLayout::LineRef refOf(const ParagraphPieces::Line &line)
{
    if (!line.isValid())
        return {};
    return {line.line, line.piece->start, line.piece->y, line.number};
}

} // namespace

DocumentLayout::LineRef DocumentLayout::ownLineAt(const QTextLayout &layout, int number)
{
    if (number < 0 || number >= layout.lineCount())
        return {};
    return {layout.lineAt(number), 0, 0, number};
}

DocumentLayout::LineRef DocumentLayout::ownLineFor(const QTextLayout &layout, int position)
{
    if (layout.lineCount() == 0)
        return {};
    QTextLine line = layout.lineForTextPosition(position);
    if (!line.isValid())
        line = layout.lineAt(layout.lineCount() - 1);
    return {line, 0, 0, line.lineNumber()};
}

DocumentLayout::LineRef DocumentLayout::lineAt(const QTextBlock &block, int number) const
{
    if (ParagraphPieces *pieces = piecesOf(block)) {
        if (pieces->layoutToLine(number))
            syncPieces(block, *pieces);
        return refOf(pieces->lineAt(number));
    }
    ensureLaidOut(block);
    return ownLineAt(*block.layout(), number);
}

DocumentLayout::LineRef DocumentLayout::lineFor(const QTextBlock &block, int position) const
{
    if (ParagraphPieces *pieces = piecesOf(block)) {
        if (pieces->layoutTo(position))
            syncPieces(block, *pieces);
        return refOf(pieces->lineFor(position));
    }
    ensureLaidOut(block);
    return ownLineFor(*block.layout(), position);
}

DocumentLayout::LineRef DocumentLayout::composedLine(const QTextBlock &block, int offset) const
{
    ParagraphPieces *pieces = piecesOf(block);
    const QTextLayout *own = block.layout();
    if (!pieces || own->preeditAreaText().isEmpty())
        return {};
    const ParagraphPieces::Preedit preedit{own->preeditAreaPosition(), own->preeditAreaText(), own->formats()};
    if (pieces->layoutTo(preedit.position))
        syncPieces(block, *pieces);
    int index = -1;
    const ParagraphPieces::Piece piece = pieces->withPreedit(preedit, &index);
    if (index < 0)
        return {};
    const QTextLine line = piece.layout->lineForTextPosition(preedit.position - piece.start + offset);
    return {line, piece.start, pieces->piece(index).y, 0, piece.layout};
}

bool DocumentLayout::inPieces(const QTextBlock &block) const
{
    return piecesOf(block) != nullptr;
}

void DocumentLayout::layoutBlock(const QTextBlock &block) const
{
    const int n = block.blockNumber();
    qreal width = 0;
    const qreal height = layoutLines(block, &width);
    QTextBlock(block).setLineCount(block.layout()->lineCount());
    m_paragraphs[size_t(n)].laidOut = true;
    setWidth(n, width);
    --m_pending;
    if (height != m_heights.height(n)) {
        m_heights.set(n, height);
        // Asked from a query, the new size goes out from the event loop, not from inside it.
        m_sizeUnreported = true;
        scheduleBackground();
    }
}

void DocumentLayout::setWidth(int n, qreal width) const
{
    qreal &old = m_paragraphs[size_t(n)].width;
    if (width >= m_contentWidth)
        m_contentWidth = width;
    else if (old >= m_contentWidth)
        m_contentWidthStale = true;
    old = width;
}

qreal DocumentLayout::contentWidth() const
{
    if (m_contentWidthStale) {
        m_contentWidth = 0;
        for (const Paragraph &p : m_paragraphs)
            m_contentWidth = std::max(m_contentWidth, p.width);
        m_contentWidthStale = false;
    }
    return m_contentWidth;
}

QTextOption DocumentLayout::paragraphOption(const QTextBlock &block) const
{
    const Qt::LayoutDirection direction = block.textDirection();
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(direction);
    option.setAlignment(QStyle::visualAlignment(direction, block.blockFormat().alignment()));
    return option;
}

qreal DocumentLayout::layoutLines(const QTextBlock &block, qreal *widest) const
{
    const Geometry &g = m_geometry;
    QTextLayout *layout = block.layout();
    m_anyLines = true;
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = paragraphOption(block);
    const bool wrap = g.wrap && !format.nonBreakableLines();
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    layout->setTextOption(option);
    // A long paragraph keeps its shaped glyphs after the layout: the caret's place and the
    // painting would otherwise shape and analyse the whole text again, each of them.
    const bool longParagraph = block.length() - 1 > LongParagraph;
    layout->setCacheEnabled(longParagraph);
    // Shaping (kerning, ligatures) a long paragraph costs three times the rest of its layout,
    // again after each keystroke in it; text that needs no shaping is measured without.
    // While an input method composes text, the formats are the text control's, showing it.
    if (layout->preeditAreaText().isEmpty() && longParagraph != !layout->formats().isEmpty()) {
        QList<QTextLayout::FormatRange> formats;
        if (longParagraph) {
            QTextCharFormat unshaped;
            unshaped.setFontStyleStrategy(QFont::PreferNoShaping);
            formats.append({0, std::numeric_limits<int>::max() / 2, unshaped});
        }
        layout->setFormats(formats);
    }

    const PieceShape shape = pieceShape(block, option);
    qreal y = format.topMargin();
    qreal bottom = y;
    bool overflowed = false;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true); // as the stock layout spaces lines
        const qreal indent = line.lineNumber() == 0 ? shape.firstIndent : 0;
        const qreal width = shape.available - indent;
        if (wrap) {
            // Breaks as the stock layout does, Qt measuring the shaped glyphs (overhangs
            // included); after a line that did not fit, the rest of the paragraph breaks at
            // words only, as in the stock layout. (A long wrapped paragraph is in pieces.)
            const QTextOption::WrapMode mode = overflowed ? QTextOption::WordWrap
                                                          : QTextOption::WrapAtWordBoundaryOrAnywhere;
            if (mode != option.wrapMode()) {
                option.setWrapMode(mode);
                layout->setTextOption(option);
            }
        }
        line.setLineWidth(width);
        // A line wider than the room it has (unwrapped, or indents leaving no room for a
        // character) is as wide as its text, broken anywhere, and the document widens to
        // show it whole.
        if (fixed64(line.naturalTextWidth()) > width) {
            if (wrap) {
                option.setWrapMode(QTextOption::WrapAnywhere);
                layout->setTextOption(option);
                overflowed = true;
            }
            line.setLineWidth(std::max(line.naturalTextWidth(), width));
        }
        line.setPosition(QPointF(shape.left + indent, y));
        // As the stock layout spaces them: a font's negative leading brings the next line
        // closer, though each line is as high as without it.
        bottom = y + line.height();
        y += std::ceil(line.ascent() + line.descent() + line.leading());
        if (widest)
            *widest = std::max(*widest, shape.left + indent + line.naturalTextWidth() + shape.right);
    }
    layout->endLayout();
    return bottom + format.bottomMargin();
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
    if (frame != document()->rootFrame())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF DocumentLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!block.isValid() || block.document() != document())
        return QRectF();
    // Qt's control asks for this after every step of the caret: a paragraph in pieces is
    // not laid out further for it.
    const bool pieces = inStep() && wantsPieces(block);
    if (!pieces)
        ensureLaidOut(block);
    const QRectF bounds = pieces ? QRectF(0, 0, m_geometry.width - 2 * m_geometry.margin, 0) : block.layout()->boundingRect();
    const int n = std::min(block.blockNumber(), m_heights.size());
    const qreal top = m_geometry.margin + m_heights.top(n);
    const qreal height = inStep() ? m_heights.height(n) : bounds.bottom() + block.blockFormat().bottomMargin();
    return QRectF(m_geometry.margin, top, std::max<qreal>(0, bounds.right()), height);
}

int DocumentLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    const QTextDocument *doc = document();
    if (m_heights.size() == 0 || !inStep())
        return -1;
    const qreal y = point.y() - m_geometry.margin;
    // The row where one paragraph ends and the next begins belongs to the upper one, as in
    // the stock layout.
    const auto paragraphAt = [this](qreal y) {
        const int n = m_heights.at(y);
        return n > 0 && y <= m_heights.top(n) ? n - 1 : n;
    };
    int n = paragraphAt(y);
    QTextBlock block = doc->findBlockByNumber(n);
    // Laying a paragraph out changes its height: look again until the one at y is laid out.
    while (prepare(block)) {
        n = paragraphAt(y);
        block = doc->findBlockByNumber(n);
    }
    const QPointF at = point - QPointF(m_geometry.margin, m_geometry.margin + m_heights.top(n));
    // The paragraph's first line, its last one's bottom and the line at y; a paragraph in
    // pieces is laid out as far as y first.
    LineRef line;
    qreal firstTop = 0;
    qreal lastBottom = 0;
    if (ParagraphPieces *pieces = piecesOf(block)) {
        if (pieces->layoutToY(at.y()))
            syncPieces(block, *pieces);
        if (pieces->laidOut() == 0)
            return block.position();
        line = refOf(pieces->lineAtY(at.y()));
        firstTop = pieces->piece(0).y;
        const ParagraphPieces::Piece &last = pieces->piece(pieces->laidOut() - 1);
        lastBottom = pieces->complete() ? last.y + last.bottom : std::numeric_limits<qreal>::max();
    } else {
        const QTextLayout *layout = block.layout();
        if (layout->lineCount() == 0)
            return block.position();
        firstTop = layout->lineAt(0).y();
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        lastBottom = last.y() + last.height();
        const int i = lineIndexAtY(*layout, layout->lineCount(), at.y());
        line = {layout->lineAt(i), 0, 0, i};
    }
    const bool above = at.y() < firstTop;
    const bool below = at.y() >= m_heights.height(n);
    if (accuracy == Qt::ExactHit && (above || below || y < 0))
        return -1;
    if (y < 0)
        return 0;
    // Past its last line (on the border to the next paragraph, or in its space below), the
    // end of the paragraph, as in the stock layout.
    if (below || at.y() >= lastBottom)
        return block.position() + block.length() - 1;
    const QTextLine &l = line.line;
    if (accuracy == Qt::ExactHit && (at.x() < l.x() || at.x() > l.x() + l.naturalTextWidth()))
        return -1;
    return block.position() + line.offset + l.xToCursor(at.x());
}

} // namespace plat::richedit
