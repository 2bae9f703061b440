// The words every destination's groups carry: the character and paragraph properties.

#include "rtf/Reader.h"

#include <algorithm>

namespace rtf::reader {

// Takes the words that act by their presence alone; no parameter reaches it. Each changes only the
// state of the group being read, and a word without a case here leaves that state as it was.
void Reader::flag(Word word)
{
    GroupState &g = group();
    switch (word) {
    case Word::Plain:
        // Character properties go back to their defaults as a whole, the font number among them,
        // so the code page has to be worked out again just as after \f. Paragraph properties stay.
        g.chars = CharProps();
        g.associated = Associated::None;
        updateCodePage();
        break;
    case Word::Dbch:
        g.associated = Associated::EastAsian;
        break;
    case Word::NotDbch:
        g.associated = Associated::None;
        break;
    case Word::RtlCh:
        // Two separate things are set: g.associated decides where the \af, \afs, \ab and \ai that
        // follow are stored, while rtlRun marks the text itself. \ltrch resets both; \fcs changes
        // only the first.
        g.associated = Associated::RightToLeft;
        g.chars.rtlRun = true;
        break;
    case Word::LtrCh:
        g.associated = Associated::None;
        g.chars.rtlRun = false;
        break;
    case Word::UlNone:
        g.chars.underline = false;
        break;
    case Word::NoSuperSub:
        g.chars.vertical = Vertical::Normal;
        break;
    case Word::Pard:
        // List number and level are paragraph properties too, so \pard also takes the paragraph
        // out of its list.
        g.para = ParaProps();
        break;
    case Word::Ql:
        g.para.align = Qt::AlignLeft;
        break;
    case Word::Qc:
        g.para.align = Qt::AlignHCenter;
        break;
    case Word::Qr:
        g.para.align = Qt::AlignRight;
        break;
    case Word::Qj:
        g.para.align = Qt::AlignJustify;
        break;
    default: // unknown words
        break;
    }
}

void Reader::toggle(Word word, bool on)
{
    CharProps &chars = group().chars;
    switch (word) {
    case Word::B:
        chars.bold = on;
        break;
    case Word::I:
        chars.italic = on;
        break;
    case Word::Ul:
    case Word::UlVariant:
        chars.underline = on;
        break;
    case Word::Strike:
        chars.strike = on;
        break;
    case Word::Hidden:
        chars.hidden = on;
        break;
    case Word::NoProof:
        chars.noProof = on;
        break;
    case Word::Super:
    case Word::Sub: {
        // \super0 and \sub0 end only their own kind, as \nosupersub ends both.
        const Vertical kind = word == Word::Super ? Vertical::Super : Vertical::Sub;
        // After \super, \sub0 changes nothing, but \sub replaces the superscript, since one field
        // holds both.
        if (on)
            chars.vertical = kind;
        else if (chars.vertical == kind)
            chars.vertical = Vertical::Normal;
        break;
    }
    case Word::Ab:
    case Word::Ai:
        // Without right-to-left in effect the word is dropped, and the run's ordinary bold and
        // italic stay untouched.
        if (group().associated == Associated::RightToLeft)
            (word == Word::Ab ? chars.rtlBold : chars.rtlItalic) = on ? 1 : 0;
        break;
    default:
        break;
    }
}

// Paragraph numbers are stored as they come, negative ones included, so \fi-360 gives a hanging
// first line. Other words go on to charValue.
void Reader::value(Word word, const Token &t)
{
    GroupState &g = group();
    const int p = t.parameter;
    switch (word) {
    case Word::Fi:
        g.para.fi = p;
        break;
    case Word::Li:
        g.para.li = p;
        break;
    case Word::Ri:
        g.para.ri = p;
        break;
    case Word::Ls:
        g.para.ls = p;
        break;
    case Word::Ilvl:
        g.para.ilvl = p;
        break;
    default:
        charValue(word, t);
        break;
    }
}

void Reader::charValue(Word word, const Token &t)
{
    GroupState &g = group();
    CharProps &chars = g.chars;
    const int p = t.parameter;
    // A size of 0, a negative one or none at all leaves the size to the font.
    const int halfPoints = t.hasParameter && p > 0 ? std::min(p, 3276) : -1;
    switch (word) {
    case Word::F:
        chars.font = p;
        // Must follow the assignment, as the code page is that of the font now set.
        updateCodePage();
        break;
    case Word::Fs:
        // \fs24 is stored as 24 (12 points), \fs5000 as 3276 and \fs0 as -1.
        chars.halfPoints = halfPoints;
        break;
    case Word::Af:
        // \dbch\af5 sets asianFont to 5 and \rtlch\af5 sets rtlFont; after \ltrch, \af5 sets
        // neither.
        if (g.associated == Associated::EastAsian)
            chars.asianFont = p;
        else if (g.associated == Associated::RightToLeft)
            chars.rtlFont = p;
        break;
    case Word::Afs:
        if (g.associated == Associated::EastAsian)
            chars.asianHalfPoints = halfPoints;
        else if (g.associated == Associated::RightToLeft)
            chars.rtlHalfPoints = halfPoints;
        break;
    // \fcs0 ends only the right-to-left state, so East Asian stays in effect after \dbch\fcs0.
    case Word::Fcs:
        // Word's \fcs1 says the associated words that follow are for right-to-left text.
        if (p == 1)
            g.associated = Associated::RightToLeft;
        else if (g.associated == Associated::RightToLeft)
            g.associated = Associated::None;
        break;
    case Word::Cf:
        chars.color = std::max(p, 0);
        break;
    case Word::Lang:
        // \lang1033 is stored as 1033; 0, a missing number or one above 65535 becomes -1.
        chars.language = t.hasParameter && p > 0 && p <= 0xFFFF ? p : -1;
        break;
    case Word::Highlight:
        chars.highlight = std::max(p, 0);
        break;
    case Word::Shading:
        chars.shading = std::max(p, 0);
        break;
    case Word::Up:
    case Word::Dn:
        // Raised or lowered by a number of half points (6 when not given): drawn as a
        // superscript or subscript, which is what such text is.
        if (!t.hasParameter || p > 0)
            chars.vertical = word == Word::Up ? Vertical::Super : Vertical::Sub;
        else if (p == 0)
            chars.vertical = Vertical::Normal;
        break;
    default: // \rtf
        break;
    }
}

} // namespace rtf::reader
