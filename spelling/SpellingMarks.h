#pragma once

#include "layout/DocumentLayout.h"
#include "spelling/DocumentChecker.h"

namespace spelling {

// The checker's marks as the layout draws them: a red wave under each misspelt word. The
// paragraphs painted are the ones checked first.
class SpellingMarks final : public textlayout::Decorations
{
public:
    explicit SpellingMarks(DocumentChecker &checker) : m_checker(checker) { }

    void decorate(const QTextBlock &block, std::vector<textlayout::Decoration> &out) override;
    void painted(int firstBlock, int lastBlock) override;

    // The paragraphs the last paint drew; empty before the first.
    int firstPainted() const { return m_first; }
    int lastPainted() const { return m_last; }

private:
    DocumentChecker &m_checker;
    int m_first = 0;
    int m_last = -1;
};

} // namespace spelling
