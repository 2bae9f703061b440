#include "editing/GoTo.h"

#include "platform/RichEdit.h"

namespace editing {

bool goToLine(plat::TRichEdit &edit, int n)
{
    const int count = edit.Lines().Count();
    if (n > count)
        return false;
    if (count < 2)
        return true;
    // The line the one-position-at-a-time walk stops on: the requested one, or the last one
    // for a number whose line never comes.
    const int line = n >= 1 ? n - 1 : count - 1;
    edit.setSelStart(edit.LineIndex(line));
    edit.setSelLength(0); // scrolls the caret into view
    return true;
}

} // namespace editing
