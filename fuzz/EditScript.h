#pragma once

// Bytes read as a script of edits to the editor control, run on a shown control, with the
// layout's invariants checked after each step. Used by the edit fuzzer and by the replay of
// its corpus in the tests.

#include <QByteArrayView>
#include <QString>

namespace editscript {

// Runs the script on a fresh control (a QApplication must exist) and returns the first
// broken invariant with the steps that led to it; empty when all held.
QString run(QByteArrayView script);

} // namespace editscript
