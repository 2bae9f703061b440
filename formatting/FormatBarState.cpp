/*
 * Reads the selection's character and paragraph format into one value for the toolbar to show.
 */
#include "formatting/FormatBarState.h"

FormatBarState formatBarStateOf(plat::TRichEdit &editor)
{
    FormatBarState state;
    state.fontName = editor.SelAttributes().Name();
    state.size = editor.SelAttributes().Size();
    state.style = editor.SelAttributes().Style();
    plat::TParaAttributes &paragraph = editor.Paragraph();
    // Any numbering kind other than nsNone counts as bullets, not nsBullet alone.
    state.bullets = paragraph.Numbering() != plat::nsNone;
    switch (const plat::TAlignment alignment = paragraph.Alignment()) {
    case plat::taLeftJustify:
    case plat::taCenter:
    case plat::taRightJustify:
        state.alignment = alignment;
        break;
    default:
        break;
    }
    return state;
}
