#include "insertion/InsertText.h"

#include "platform/RichEdit.h"

namespace insertion {

void insertAfterSelection(plat::TRichEdit &editor, const QString &text)
{
    // A caret at the selection's end: the selected text is not rewritten (its formatting
    // stays), and the new text takes the format typing gets there.
    editor.setSelStart(editor.SelStart() + editor.SelLength());
    editor.setSelText(text);
}

} // namespace insertion
