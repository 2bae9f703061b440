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
constexpr bool isRightToLeft(char16_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

} // namespace rtf
