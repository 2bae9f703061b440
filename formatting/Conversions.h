#pragma once

// Ruler pixels and points at a fixed 4/3 pixels per point, truncating toward zero.
int PixelsToPoints(int pixels);
int PointsToPixels(int points);
