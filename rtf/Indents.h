#pragma once

#include <QTextBlockFormat>
#include <QTextListFormat>

namespace rtf {

// A paragraph's indents in twips (1/20 pt), as the editor and RTF speak of them:
// first = the first line's indent from the left margin, rest = the other lines' indent
// counted from the first line's, right = from the right margin.
// RTF: \li = first + rest, \fi = -rest, \ri = right.
struct Indents
{
    int first = 0;
    int rest = 0;
    int right = 0;
    friend bool operator==(const Indents &, const Indents &) = default;
};

// Bullet paragraphs keep their first-line indent here (in document units). The bullet sits
// at the first-line indent; the other lines start at first + rest, and the first line's
// text at first + max(rest, BulletGap), after the bullet.
inline constexpr int BulletFirstIndentProperty = QTextFormat::UserProperty + 1;

// The room a bullet takes before the first line's text, in twips (the editor's default
// LeftIndent of a bullet paragraph).
inline constexpr int BulletGap = 200;

// How the indents sit in a block format. Plain paragraphs: leftMargin = first + rest,
// textIndent = -rest. Bullet paragraphs: leftMargin = first + rest, textIndent =
// max(0, BulletGap - rest), first kept in BulletFirstIndentProperty. rightMargin = right.
// Every value in Qt's document units, which the layout draws at 4/3 pixel a point on a
// 96-dpi screen (rtf/Units.h).
Indents indentsOf(const QTextBlockFormat &format);
void applyIndents(QTextBlockFormat &format, const Indents &indents, bool bullet);

// The list a bullet paragraph belongs to: discs, adding nothing to the block's margins.
QTextListFormat bulletListFormat();

// Qt marks every paragraph of a list changed whenever one joins or leaves it, so one list
// for a long run of bullets costs time by the square of its length. Bullets need no
// numbering: runs of bullet paragraphs share lists of at most this many.
inline constexpr int MaxBulletListRun = 64;

} // namespace rtf
