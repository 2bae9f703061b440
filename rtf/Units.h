#pragma once

#include <QtGlobal>

#include <cmath>

// The units the document model shares with RTF and the editor control.
namespace rtf {

// RTF and the editor keep sizes and indents in twentieths of a point (twips).
inline constexpr int TwipsPerPoint = 20;

// Twips from points, rounded to the nearest twip.
inline int twips(qreal points)
{
    return int(std::lround(points * TwipsPerPoint));
}

// Points from twips, exact (every twip is a multiple of 1/20).
constexpr qreal points(qint64 twips)
{
    return qreal(twips) / TwipsPerPoint;
}

// Qt's document lays margins and indents out in its own units, pixels at 96 dpi, and scales
// them to the paint device: a point is 4/3 of a unit, so a twip is 1/15 of one.
inline constexpr int TwipsPerDocumentUnit = 15;

// Document units from twips.
constexpr qreal documentUnits(qint64 twips)
{
    return qreal(twips) / TwipsPerDocumentUnit;
}

// Twips from document units, rounded to the nearest twip.
inline int twipsOfDocumentUnits(qreal units)
{
    return int(std::lround(units * TwipsPerDocumentUnit));
}

// The RTF character set of the editor's base font (\fcharset204, code page 1251).
inline constexpr int CyrillicCharset = 204;

} // namespace rtf
