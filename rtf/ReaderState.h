#pragma once

#include "rtf/CodePage.h"
#include "rtf/RunFormat.h"

#include <QColor>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The reader's state, grouped by what resets it: a group's end, \plain, \pard, a paragraph's
// end, or nothing before the document's end. Internal to the library.
namespace rtf::reader {

// Where the text and the words of a group go: each has its handler (rtf/ReaderHandlers.h).
enum class Dest : std::uint8_t {
    Body,
    Marker, // \pntext, \listtext: the list marker as text
    Skip,
    Upr, // text with a Unicode alternative: only the alternative (\ud) shows
    FontTable,
    ColorTable,
    ListTable,
    List,
    ListLevel,
    ListOverrideTable,
    ListOverride,
    Pn,
    // rtf/ReaderObjects.cpp
    Picture,      // \pict: a picture's words and data
    Instruction,  // \fldinst: a field's instruction
    Part,         // a note's, a comment's or a header's text, to the part being read
    Kept,         // a group kept as it came where it stands: nothing in it is read
    KeptDocument, // the same, for the whole document
    Shape,        // \shp: kept as it came, or as its picture
    Object,       // \object: kept as it came, its \result shown
    Info,         // \info
    Collect,      // an information entry's, or a comment's name's, text and words
};
inline constexpr int DestCount = int(Dest::Collect) + 1;

// Destinations whose groups are read no further: kept as they came, or left out.
constexpr bool readsNothing(Dest dest)
{
    return dest == Dest::Skip || dest == Dest::Kept || dest == Dest::KeptDocument || dest == Dest::Shape
           || dest == Dest::Object;
}

using Vertical = RunFormat::Vertical;

// Reset by \plain.
struct CharProps
{
    int font = -1; // -1: the document's default font
    int halfPoints = -1; // -1: not given
    int color = 0;
    int highlight = 0; // colour table entries; 0: none
    int shading = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    Vertical vertical = Vertical::Normal;
    int language = -1; // \lang; -1: not given
    bool noProof = false;
    // Given after \dbch: the face and size of East Asian characters.
    int asianFont = -1;
    int asianHalfPoints = -1;
    // Given after \rtlch: the face, size and styles of right-to-left text (-1: not given).
    int rtlFont = -1;
    int rtlHalfPoints = -1;
    std::int8_t rtlBold = -1;
    std::int8_t rtlItalic = -1;
    bool rtlRun = false; // \rtlch, not \ltrch: every character is right-to-left text
    bool hasRtlProps() const { return rtlFont >= 0 || rtlHalfPoints > 0 || rtlBold >= 0 || rtlItalic >= 0; }
    friend bool operator==(const CharProps &, const CharProps &) = default;
};

struct CharPropsHash
{
    std::size_t operator()(const CharProps &c) const
    {
        std::size_t h = std::hash<int>()(c.font);
        h = h * 31 + std::hash<int>()(c.halfPoints);
        h = h * 31 + std::hash<int>()(c.color);
        h = h * 31 + std::hash<int>()(c.highlight);
        h = h * 31 + std::hash<int>()(c.shading);
        h = h * 31 + std::hash<int>()(c.asianFont);
        h = h * 31 + std::hash<int>()(c.asianHalfPoints);
        h = h * 31 + std::hash<int>()(c.rtlFont);
        h = h * 31 + std::hash<int>()(c.rtlHalfPoints);
        h = h * 31 + std::hash<int>()(c.rtlBold * 4 + c.rtlItalic * 2 + c.rtlRun);
        h = h * 31 + std::hash<int>()(c.language * 2 + c.noProof);
        return h * 128 + (c.bold ? 1 : 0) + (c.italic ? 2 : 0) + (c.underline ? 4 : 0) + (c.strike ? 8 : 0)
            + (c.hidden ? 16 : 0) + int(c.vertical) * 32;
    }
};

// Reset by \pard.
struct ParaProps
{
    Qt::Alignment align = Qt::AlignLeft;
    int fi = 0;
    int li = 0;
    int ri = 0;
    int ls = 0;
    int ilvl = 0;
    bool pnBullet = false;
    bool inTable = false; // \intbl
    int itap = -1;        // the table depth \itap gives; -1: none given
};

enum class Associated : std::uint8_t { None, EastAsian, RightToLeft };

// Pushed at '{', restored at '}'.
struct GroupState
{
    Dest dest = Dest::Body;
    bool ownsDest = false; // this group opened dest (and commits it when it closes)
    std::size_t start = 0; // where the group's brace stands in the input
    bool pnBullet = false; // inside {\*\pn}: \pnlvlblt seen
    bool nestProps = false; // inside {\*\nesttableprops}: the row defined is a nested one
    int uc = 1;
    // What \af, \afs, \ab and \ai speak of: East Asian text after \dbch, right-to-left
    // text after \rtlch (as Word writes them, before the run's own \ltrch words).
    Associated associated = Associated::None;
    CharProps chars;
    ParaProps para;
};

struct Font
{
    QString name;
    int charset = -1;
    int cpg = 0;
};

struct Color
{
    bool automatic = true;
    QColor color;
};

// Nothing is kept per section: \sect and \page only end the open paragraph.

// Kept for the whole document.
struct DocumentState
{
    int codePage = 1252; // \ansi, \mac, \pc, \pca, \ansicpgN
    int defaultFont = -1; // \deffN
    std::map<int, Font> fonts;
    std::vector<Color> colors;
    std::map<int, std::vector<int>> lists; // \listid -> nfc of each level
    std::map<int, int> overrides; // \ls -> \listid
    int footnotes = 0;

    // The font table's entry for a font number, the default font's when it has none.
    const Font *font(int number) const;
    // The code page of a font's text.
    const CodePage *codePageOfFont(int number) const;
};

// What every handler of one reading shares.
struct ReadState
{
    std::vector<GroupState> groups; // back(): the group being read
    DocumentState document;
    const CodePage *codePage = nullptr; // of the text being read
    CodePageConverter converter;

    GroupState &group() { return groups.back(); }
    const GroupState &group() const { return groups.back(); }
};

} // namespace rtf::reader
