#include "editing/Search.h"

namespace editing {

qsizetype findForward(QStringView text, QStringView what, qsizetype from)
{
    if (what.isEmpty() || from < 0 || from > text.size() || what.size() > text.size() - from)
        return -1;
    return text.indexOf(what, from, Qt::CaseSensitive);
}

ReplacePlan planReplace(QStringView text, qsizetype selStart, qsizetype selLength,
                        QStringView what, qsizetype replacementLength, bool all)
{
    ReplacePlan plan;
    const qsizetype growth = replacementLength - what.size();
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
        plan.starts.append(start);
        start += length;
        length = 0;
        if (!all)
            break;
    }
    if (!plan.starts.isEmpty())
        plan.caret = plan.starts.constLast() + what.size() + growth * plan.starts.size();
    return plan;
}

} // namespace editing
