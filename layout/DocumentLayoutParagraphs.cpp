// Laying out one paragraph: with its own QTextLayout, or in pieces when it is long and
// wrapped, and the books the document layout keeps of it afterwards.

#include "layout/DocumentLayout.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>

namespace textlayout {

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
    if (m_paragraphs[size_t(n)].bandBack >= 0) {
        layOutBand(bandHead(n));
        return true;
    }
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
    option.setAlignment(visualAlignment(direction, block.blockFormat().alignment()));
    return option;
}

ParagraphShape DocumentLayout::paragraphShape(const QTextBlock &block, const QTextOption &option, qreal room) const
{
    const Geometry &g = m_geometry;
    const QTextBlockFormat format = block.blockFormat();
    ParagraphShape shape;
    shape.left = fixed(format.leftMargin());
    shape.right = fixed(format.rightMargin());
    shape.available = (room >= 0 ? fixed(room) : fixed(g.width) - 2 * fixed(g.margin)) - shape.left - shape.right;
    shape.firstIndent = fixed(format.textIndent());
    shape.alignment = int(option.alignment());
    shape.direction = int(option.textDirection());
    return shape;
}

qreal DocumentLayout::layoutLines(const QTextBlock &block, qreal *widest, qreal room) const
{
    const Geometry &g = m_geometry;
    QTextLayout *layout = block.layout();
    m_anyLines = true;
    const QTextBlockFormat format = block.blockFormat();
    QTextOption option = paragraphOption(block);
    // A cell's text wraps to the cell, whatever the wrap mode.
    const bool wrap = room >= 0 || (g.wrap && !format.nonBreakableLines());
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

    BreakRules rules;
    rules.wrap = wrap;
    rules.top = format.topMargin();
    WordProbe probe;
    if (wrap) {
        probe = wordProbe(block);
        rules.probe = &probe;
    }
    const BrokenLines lines = breakLines(*layout, paragraphShape(block, option, room), rules);
    if (widest)
        *widest = std::max(*widest, lines.width);
    return lines.bottom + format.bottomMargin();
}

bool DocumentLayout::wantsPieces(const QTextBlock &block) const
{
    // A paragraph in a cell is laid out with its band, whole.
    return m_geometry.wrap && block.length() - 1 > LongParagraph && !block.blockFormat().nonBreakableLines()
           && !(m_anyTables && inBand(block.blockNumber())) && !holdsObjects(block);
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

WordProbe DocumentLayout::wordProbe(const QTextBlock &block) const
{
    WordProbe probe;
    probe.text = block.text();
    probe.tables = m_advances;
    const QFont base = document()->defaultFont();
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        probe.runs.push_back(
            {fragment.position() - block.position(), m_advances->indexOf(fragment.charFormat().font().resolve(base))});
    }
    return probe;
}

PieceSource DocumentLayout::pieceSource(const QTextBlock &block) const
{
    const QTextBlockFormat format = block.blockFormat();
    PieceSource s;
    s.probe = wordProbe(block);
    s.text = s.probe.text;
    s.font = document()->defaultFont();
    s.option = paragraphOption(block);
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        QTextCharFormat charFormat = fragment.charFormat();
        const int start = fragment.position() - block.position();
        // As in a long paragraph of one layout: text that needs no shaping goes without.
        charFormat.setFontStyleStrategy(QFont::PreferNoShaping);
        s.formats.append({start, fragment.length(), charFormat});
    }
    s.shape = paragraphShape(block, s.option);
    s.top = format.topMargin();
    s.lineSpacing = m_lineSpacing;
    s.charWidth = m_averageCharWidth;
    return s;
}

void DocumentLayout::keepPieces(const QTextBlock &firstBlock, const QTextBlock &lastBlock, int from,
                                int charsAdded, const ParagraphPieces *head, const ParagraphPieces *tail)
{
    const int changeEnd = from + charsAdded;
    const auto give = [&](const QTextBlock &block, const ParagraphPieces *before, int keep, const ParagraphPieces *after) {
        if (!wantsPieces(block))
            return;
        // Joined to a paragraph of other indents or alignment, the pieces' lines would not do.
        const ParagraphShape shape = paragraphShape(block, paragraphOption(block));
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

} // namespace textlayout
