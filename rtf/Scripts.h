#pragma once

// The scripts whose characters RTF gives properties of their own. Internal to the library.
namespace rtf {

// Hangul, CJK and the full-width forms: the characters \dbch's face and size are for.
constexpr bool isEastAsian(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F)
        || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFFEF);
}

// Hebrew, Arabic and the other right-to-left scripts: the characters \rtlch's associated
// face, size and styles are for.
// Without branches (the writer looks at every character with it): U+0590..U+08FF,
// U+FB1D..U+FDFF and U+FE70..U+FEFF.
constexpr bool isRightToLeft(char16_t c)
{
    return (char16_t(c - 0x0590) <= 0x08FF - 0x0590) | (char16_t(c - 0xFB1D) <= 0xFDFF - 0xFB1D)
        | (char16_t(c - 0xFE70) <= 0xFEFF - 0xFE70);
}

} // namespace rtf
