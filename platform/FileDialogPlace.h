#pragma once

class QFileDialog;

namespace plat {

// Gives a file dialog the size, splitter and column widths the user left its kind (open or
// save) at earlier in the run; the first time, a size at which the name, size, type and date
// columns show whole.
void placeFileDialog(QFileDialog &dialog);

// Keeps the dialog's size and column widths for the next opening of its kind in this run.
void keepFileDialogPlace(const QFileDialog &dialog);

} // namespace plat
