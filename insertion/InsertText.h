#pragma once

#include <QString>

namespace plat {
class TRichEdit;
}

namespace insertion {

// Puts text right after the editor's selection, as if typed there: the selected text keeps
// its place and its formatting, the caret ends after the new text with nothing selected.
// Not undoable, and the document counts as changed.
void insertAfterSelection(plat::TRichEdit &editor, const QString &text);

} // namespace insertion
