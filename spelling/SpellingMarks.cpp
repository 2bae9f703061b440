/*
 * Hands the checker's marks to the layout as red waves, and tells the checker which paragraphs
 * were painted.
 */
#include "spelling/SpellingMarks.h"

namespace spelling {

void SpellingMarks::decorate(const QTextBlock &block, std::vector<textlayout::Decoration> &out)
{
    for (const Mark &m : m_checker.marks(block))
        out.push_back({m.start, m.length, QColor(Qt::red), textlayout::Decoration::Style::WavyUnderline});
}

void SpellingMarks::painted(int firstBlock, int lastBlock)
{
    // Kept for EditorSpelling::repaint(), which limits its updates to this range.
    m_first = firstBlock;
    m_last = lastBlock;
    m_checker.setVisibleBlocks(firstBlock, lastBlock);
}

} // namespace spelling
