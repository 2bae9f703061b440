#include "editing/Search.h"

#include <cstdint>
#include <cstring>

namespace editing {

namespace {

// Candidates are the places where both the first and the last character of what match,
// eight places at a time; only those are compared in full. Vector extensions of GCC and
// Clang, so it builds on any target they serve.
qsizetype findLong(QStringView text, QStringView what, qsizetype from)
{
    using Lanes = std::uint16_t __attribute__((vector_size(16)));
    static_assert(sizeof(QChar) == sizeof(std::uint16_t));
    const auto *hay = reinterpret_cast<const std::uint16_t *>(text.utf16());
    const auto *needle = reinterpret_cast<const std::uint16_t *>(what.utf16());
    const qsizetype m = what.size();
    const qsizetype lastStart = text.size() - m;
    const Lanes first = Lanes{} + needle[0];
    const Lanes last = Lanes{} + needle[m - 1];
    const std::size_t middleBytes = std::size_t(m - 2) * sizeof(std::uint16_t);
    qsizetype i = from;
    for (; i + 7 <= lastStart; i += 8) {
        Lanes heads, tails;
        std::memcpy(&heads, hay + i, sizeof heads);
        std::memcpy(&tails, hay + i + m - 1, sizeof tails);
        const auto hits = (heads == first) & (tails == last);
        std::uint64_t halves[2];
        std::memcpy(halves, &hits, sizeof halves);
        if ((halves[0] | halves[1]) == 0)
            continue;
        for (int k = 0; k < 8; ++k)
            if (hits[k] && std::memcmp(hay + i + k + 1, needle + 1, middleBytes) == 0)
                return i + k;
    }
    for (; i <= lastStart; ++i)
        if (hay[i] == needle[0] && hay[i + m - 1] == needle[m - 1]
            && std::memcmp(hay + i + 1, needle + 1, middleBytes) == 0)
            return i;
    return -1;
}

} // namespace

qsizetype findForward(QStringView text, QStringView what, qsizetype from)
{
    if (what.isEmpty() || from < 0 || from > text.size() || what.size() > text.size() - from)
        return -1;
    if (what.size() == 1)
        return text.indexOf(what.front(), from, Qt::CaseSensitive);
    return findLong(text, what, from);
}

ReplacePlan planReplace(QStringView text, qsizetype selStart, qsizetype selLength,
                        QStringView what, bool all, qsizetype maxCount)
{
    ReplacePlan plan;
    qsizetype start = selStart;
    qsizetype length = selLength;
    for (;;) {
        // An empty find text "is" an empty selection; the step after it then stops.
        const bool selectionMatches = start >= 0 && length >= 0 && start + length <= text.size()
                                      && text.sliced(start, length) == what;
        if (!selectionMatches) {
            const qsizetype found = findForward(text, what, start + length);
            if (found < 0) {
                plan.beep = true;
                break;
            }
            start = found;
            length = what.size();
        }
        if (length == 0)
            break;
        if (plan.starts.size() >= maxCount) {
            plan.beep = true;
            break;
        }
        plan.starts.append(start);
        start += length;
        length = 0;
        if (!all)
            break;
    }
    return plan;
}

} // namespace editing
