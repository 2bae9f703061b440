#pragma once

namespace plat {
class TRichEdit;
}

namespace editing {

// Puts the caret at the first position of line n (counted from 1) of the editor's display
// lines, or of the last line for n <= 0, in one move. Returns false, moving nothing, when n
// is above the line count; a document of fewer than two lines is left alone.
bool goToLine(plat::TRichEdit &edit, int n);

} // namespace editing
