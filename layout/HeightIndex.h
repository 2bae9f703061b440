#pragma once

#include <QtGlobal>

#include <vector>

namespace textlayout {

// Prefix sums over the paragraphs' heights, by paragraph number: the top of a paragraph and
// the paragraph at a height in O(log n).
class HeightIndex
{
public:
    void assign(std::vector<qreal> heights);
    int size() const { return int(m_heights.size()); }
    qreal height(int i) const { return m_heights[size_t(i)]; }
    void set(int i, qreal height);
    // Replaces count entries from first with the given heights.
    void replace(int first, int count, const std::vector<qreal> &heights);
    qreal top(int i) const; // sum of the heights before i
    qreal total() const { return top(size()); }
    // The paragraph holding height y (the last one for y past the end).
    int at(qreal y) const;

private:
    void rebuild() const;
    std::vector<qreal> m_heights;
    mutable std::vector<qreal> m_tree; // Fenwick tree over m_heights
    mutable bool m_stale = true;
};

} // namespace textlayout
