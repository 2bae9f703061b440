#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <limits>

// The program's own search over the editor's text as the control hands it out (a paragraph
// break is CR LF, two positions), so that every offset is a selection position as it is.
namespace editing {

// The first offset at or after from where text holds what, comparing character codes
// exactly (case matters, nothing is folded). -1 when there is none; an empty what is never
// found.
qsizetype findForward(QStringView text, QStringView what, qsizetype from);

// What Replace (all = false) or Replace All (all = true) does to a text with the given
// selection: the occurrences it replaces and whether it beeps. Replace takes the selection
// when it already is the find text, else the next occurrence after it; Replace All goes on
// from behind each replacement until a search fails. The search never sees the text it has
// just inserted, so the occurrences are those of the original text, found front to back
// without overlapping. At most maxCount replacements are made; reaching it ends the pass as a
// failed search does.
struct ReplacePlan
{
    QList<qsizetype> starts; // offsets in the original text, ascending
    bool beep = false;       // the last search found nothing
};

ReplacePlan planReplace(QStringView text, qsizetype selStart, qsizetype selLength,
                        QStringView what, bool all,
                        qsizetype maxCount = std::numeric_limits<qsizetype>::max());

} // namespace editing
