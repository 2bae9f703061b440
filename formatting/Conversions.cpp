#include "formatting/Conversions.h"

#include <climits>
#include <cstdint>

namespace {

int clampToInt(std::int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

} // namespace

// 64-bit products, so that an indent read from a file can never overflow; C++ division
// truncates toward zero, which is the rounding the ruler relies on.
int PixelsToPoints(int pixels)
{
    return clampToInt(std::int64_t(3) * pixels / 4);
}

int PointsToPixels(int points)
{
    return clampToInt(std::int64_t(4) * points / 3);
}
