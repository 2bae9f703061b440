// Inputs of the table and picture benchmarks, made deterministically so that every run and
// every machine measures the same bytes; written into the build tree by make_bench_inputs.
#pragma once

#include <QByteArray>
#include <QImage>

namespace benchinputs {

// An RTF document: a heading paragraph, then one table of rows x columns cells of a few words
// each (bordered, fixed widths, as word processors write them), then a closing paragraph.
QByteArray tableRtf(int rows, int columns);

// A picture of about the given PNG size: smooth shapes under grain, so that it compresses like
// a photograph rather than like a flat drawing. The same seed gives the same pixels.
QImage photoLikeImage(quint32 seed, int pngBytes);

// PNG bytes of photoLikeImage().
QByteArray pngOf(const QImage &image);

// An RTF document of count paragraphs of text, each followed by a paragraph holding one PNG
// picture (\pngblip, hex data) of about pngBytes bytes; every picture differs.
QByteArray picturesRtf(int count, int pngBytes);

} // namespace benchinputs
