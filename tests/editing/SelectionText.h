#pragma once

#include "platform/RichEdit.h"

#include <QString>

// "start+length" of an editor's selection, as the search tests compare it.
inline QString selectionOf(const plat::TRichEdit *edit)
{
    return QStringLiteral("%1+%2").arg(edit->SelStart()).arg(edit->SelLength());
}
