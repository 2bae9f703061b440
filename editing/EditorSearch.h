#pragma once

#include <QString>

namespace plat {
class TRichEdit;
}

// Find next, Replace and Replace All carried out on the editor control: the search runs on a
// fresh copy of the control's text, from the end of its selection, never wrapping round; a
// search that finds nothing sounds the platform's beep and leaves the selection alone.
namespace editing {

// Brings the search's copy of the editor's text up to date ahead of the first search: a
// dialog that is about to search calls it while the user types the find text.
void prepareSearch(plat::TRichEdit &edit);

// Selects the next occurrence of what behind the selection and scrolls it into view.
// Returns false, after the beep, when there is none.
bool findNext(plat::TRichEdit &edit, const QString &what);

// Replaces the selection when it is what, else the next occurrence behind it; with all, then
// every further occurrence up to the end in the same pass. Replacements are not undoable and
// leave the caret just behind the last one. Returns how many were replaced.
int replace(plat::TRichEdit &edit, const QString &what, const QString &replacement, bool all);

} // namespace editing
