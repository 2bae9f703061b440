#pragma once

// The one place where a paragraph's lines are broken and placed, for a paragraph laid out
// whole and for each piece of a long one alike.

#include "layout/Advances.h"

#include <QTextLayout>

#include <memory>
#include <vector>

namespace textlayout {

// A length as the stock layout holds it, in 64ths of a pixel, cut and rounded.
qreal fixed(qreal v);
qreal fixed64(qreal v);

// The visual alignment of a paragraph of the given direction: leading and trailing turned
// into left and right, as Qt's layouts draw them.
Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment);

// What decides where a paragraph's lines break and stand besides its text.
struct ParagraphShape
{
    qreal left = 0;        // the left indent
    qreal right = 0;       // the right indent
    qreal available = 0;   // a line's room without the first-line indent
    qreal firstIndent = 0;
    int alignment = 0;
    int direction = 0;
    friend bool operator==(const ParagraphShape &, const ParagraphShape &) = default;
};

struct BreakRules
{
    bool wrap = true;       // false: lines end only at the text's line separators
    bool firstLine = true;  // the layout's first line is the paragraph's (its indent)
    qreal top = 0;          // where the first line stands
    int cut = -1;           // >= 0: a line ending past this many characters is left out
    bool wordsOnly = false; // a line before did not fit its room: the rest breaks at words
    // The paragraph's text and fonts, and where the layout's text starts in it: a line that
    // starts with a word longer than the line is broken anywhere, without Qt's search for
    // the word's end (which grows with the square of its length, and makes the line as high
    // as the largest character of the rest of the word). Without one, Qt's own rule.
    const WordProbe *probe = nullptr;
    int offset = 0;
    // Where lines kept from before an edit start (in the layout's text, ascending), with the
    // rule each was broken by: the lines stop where one ends at such a start under the same
    // rule, since from there on they would come out as before.
    struct Join
    {
        int at;
        bool wordsOnly;
    };
    const std::vector<Join> *joins = nullptr;
};

// What the lines laid out came to.
struct BrokenLines
{
    int lines = 0;          // kept
    int length = 0;         // the characters of the kept lines
    qreal next = 0;         // where a line after them stands
    qreal bottom = 0;       // of the last kept line
    qreal width = 0;        // of the widest kept line with the indents
    bool wordsOnly = false; // the rule for the lines after them
};

// Lays out the layout's lines (its text, formats and text option set) to the shape: words
// longer than a line break anywhere (see BreakRules::probe), a line whose last glyph
// overhangs its room counts as too wide, tabs and directions are Qt's. A line with no room
// for its text is as wide as its text and broken anywhere, and the rest break at words
// only, as in the stock layout. A line left out by the cut stays in the layout, out of
// sight.
BrokenLines breakLines(QTextLayout &layout, const ParagraphShape &shape, const BreakRules &rules);

// The first of a layout's first lines whose rectangle holds y: where lines overlap (a
// negative leading), the upper one, as in the stock layout.
int lineIndexAtY(const QTextLayout &layout, int lines, qreal y);

// A display line of a paragraph: the line of a layout that holds offset characters before
// its text, and whose lines' y count from top in the paragraph.
struct LineRef
{
    LineRef() = default;
    LineRef(QTextLine line, int offset, qreal top, int number, std::shared_ptr<QTextLayout> layout = {})
        : line(line), offset(offset), top(top), number(number), layout(std::move(layout))
    {
    }
    QTextLine line;
    int offset = 0;
    qreal top = 0;
    int number = 0; // in the paragraph
    // The line's layout when it is not the paragraph's own: held, so that the line stays
    // valid whatever is laid out again meanwhile.
    std::shared_ptr<QTextLayout> layout;
    bool isValid() const { return line.isValid(); }
};

} // namespace textlayout
