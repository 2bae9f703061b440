/*
 * Converts between indents in points and marker places in pixels, in both directions, without
 * keeping any state. Sums are taken in 64 bits and clamped to int, so extreme indents or pointer
 * columns saturate instead of overflowing. Computed places are clamped further, to MaxPlace either
 * side of zero.
 */
#include "formatting/RulerGeometry.h"

#include "formatting/Conversions.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace ruler {

namespace {

int toPlace(std::int64_t pixels)
{
    return int(std::clamp<std::int64_t>(pixels, -MaxPlace, MaxPlace));
}

// Sums in 64 bits, clamped to int: indents read from a file may lie near int's ends.
int sum(std::int64_t a, std::int64_t b)
{
    return int(std::clamp<std::int64_t>(a + b, INT_MIN, INT_MAX));
}

} // namespace

Places placesFor(int firstIndent, int leftIndent, int rightIndent, int clientWidth)
{
    Places p;
    p.first = toPlace(std::int64_t(PointsToPixels(firstIndent)) + LeftStop);
    p.left = toPlace(std::int64_t(PointsToPixels(sum(leftIndent, firstIndent))) + LeftStop);
    p.right = toPlace(std::int64_t(clientWidth) - RightPlaceInset
                      - PointsToPixels(sum(rightIndent, RightPlaceExtraPoints)));
    return p;
}

int firstIndentAt(int firstPlace, int grabOffset)
{
    return PixelsToPoints(sum(firstPlace, std::int64_t(grabOffset) - LeftReadInset));
}

int leftIndentAt(int leftPlace, int grabOffset, int firstIndent)
{
    // The left marker stands for both indents together, so the first-line indent is taken off
    // after the conversion: a place worth 30 points with firstIndent 10 gives 20.
    return sum(PixelsToPoints(sum(leftPlace, std::int64_t(grabOffset) - LeftReadInset)),
               -std::int64_t(firstIndent));
}

int rightIndentAt(int rightPlace, int grabOffset, int clientWidth)
{
    const int pixels = sum(std::int64_t(clientWidth) - rightPlace, std::int64_t(grabOffset) - RightReadInset);
    return sum(PixelsToPoints(pixels), -RightReadExtraPoints);
}

int draggedPlace(int place, int x, int grabOffset)
{
    return std::max(LeftStop, sum(place, std::int64_t(x) - grabOffset));
}

} // namespace ruler
