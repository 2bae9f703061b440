#pragma once

// Where the ruler's three markers stand for a paragraph's indents, and which indents a
// marker's place stands for. Places are a marker's Left in pixels inside the ruler's client
// area (clientWidth wide); indents are whole points. The two directions agree when the grab
// offset is the first-line marker's half width (5), and lose 3 or 4 points with offset 0.
namespace ruler {

// The lowest Left a marker takes, and where a left indent of zero puts the left markers.
constexpr int LeftStop = 2;
// A left marker's Left plus the grab offset, less this, is the pixel column of its indent.
constexpr int LeftReadInset = 6;
// The right marker for right indent r stands at (clientWidth - RightPlaceInset) less the
// pixels of (r + RightPlaceExtraPoints).
constexpr int RightPlaceInset = 6;
constexpr int RightPlaceExtraPoints = 6;
// Read back: the points of (clientWidth - Left + offset - RightReadInset), less
// RightReadExtraPoints.
constexpr int RightReadInset = 2;
constexpr int RightReadExtraPoints = 12;

// Marker places stay well inside what a widget's geometry can hold, whatever indent a file
// brought in.
constexpr int MaxPlace = 1 << 22;

struct Places
{
    int first = 0, left = 0, right = 0; // Label1, Label2, Label5
    bool operator==(const Places &) const = default;
};

// The markers' places for a paragraph's first-line, left (relative to the first line) and
// right indents.
Places placesFor(int firstIndent, int leftIndent, int rightIndent, int clientWidth);

// The first-line indent the first-line marker's place stands for.
int firstIndentAt(int firstPlace, int grabOffset);
// The left indent the left marker stands for, relative to the first-line indent the editor
// kept (which may differ from what firstIndentAt gave it).
int leftIndentAt(int leftPlace, int grabOffset, int firstIndent);
int rightIndentAt(int rightPlace, int grabOffset, int clientWidth);

// A held marker's new place when the pointer is at column x of the marker: its left edge
// comes to lie grabOffset pixels left of the pointer, never left of LeftStop.
int draggedPlace(int place, int x, int grabOffset);

} // namespace ruler
