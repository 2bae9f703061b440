// The height index: a Fenwick tree over the paragraphs' heights, rebuilt in one pass after
// paragraphs come or go, updated in place when one changes height.

#include "layout/HeightIndex.h"

#include <algorithm>

namespace textlayout {

void HeightIndex::assign(std::vector<qreal> heights)
{
    m_heights = std::move(heights);
    m_stale = true;
}

void HeightIndex::set(int i, qreal height)
{
    const qreal delta = height - m_heights[size_t(i)];
    m_heights[size_t(i)] = height;
    // A stale tree may still have its old size; the next query rebuilds it from m_heights, so
    // storing the height is enough.
    if (m_stale || delta == 0)
        return;
    // k & (~k + 1) is k's lowest set bit: for i = 4 this visits nodes 5, 6, 8 and so on, those
    // whose sums include the entry.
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
    // The erase invalidated at, so the place is worked out again.
    m_heights.insert(m_heights.begin() + first, heights.begin(), heights.end());
    m_stale = true;
}

void HeightIndex::rebuild() const
{
    const size_t n = m_heights.size();
    m_tree.assign(n + 1, 0);
    // Children have lower numbers than their parent, so m_tree[i] is complete when it is passed
    // up.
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
    // top(6) adds node 6 (entries 4 and 5) and node 4 (entries 0 to 3).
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
        // With <=, a y on a boundary belongs to the paragraph below: heights 10, 20, 30 and y = 10
        // give 1.
        if (pos + step <= n && m_tree[pos + step] <= rest) {
            pos += step;
            rest -= m_tree[pos];
        }
    }
    return int(std::min(pos, n - 1));
}

} // namespace textlayout
