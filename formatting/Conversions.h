#pragma once

#include <QString>

// Ruler pixels and points at a fixed 4/3 pixels per point, truncating toward zero.
// Results beyond the range of int are clamped to it.
int PixelsToPoints(int pixels);
int PointsToPixels(int points);

// The whole decimal number a box holds: an optional sign and decimal digits, nothing else.
// Raises plat::Error "'<text>' is not a valid integer value" for any other text, the empty
// one included, and for numbers beyond the range of int.
int StrToInt(const QString &text);
