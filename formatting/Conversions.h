#pragma once

#include "platform/Convert.h"

// Ruler pixels and points at a fixed 4/3 pixels per point, truncating toward zero.
// Results beyond the range of int are clamped to it.
int PixelsToPoints(int pixels);
int PointsToPixels(int points);

// The size box is read with the platform's conversion.
using plat::StrToInt;
