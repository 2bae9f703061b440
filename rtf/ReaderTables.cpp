// The destinations that fill the document's tables: fonts, colours and lists.

#include "rtf/ReaderHandlers.h"

#include <algorithm>

namespace rtf::reader {

// Collects the font, colour and list entries of the input into the document's tables, and resolves
// a font number to its entry and code page. Each handler gathers one entry in its own members as
// words and text arrive, and stores it only when the entry ends: fonts at a ';', the next \f or a
// group's end, colours at a ';', list entries when the group that opened them closes. The list
// handler also picks the destination for its groups, which the reader then sets on the current
// group.
const Font *DocumentState::font(int number) const
{
    auto it = fonts.find(number < 0 ? defaultFont : number);
    if (it == fonts.end())
        it = fonts.find(defaultFont);
    return it == fonts.end() ? nullptr : &it->second;
}

// A positive \cpg wins over the character set, and the document's code page remains when neither
// gives one.
const CodePage *DocumentState::codePageOfFont(int number) const
{
    int cp = codePage;
    if (const Font *f = font(number)) {
        if (f->cpg > 0) {
            cp = f->cpg;
        } else if (f->charset >= 0) {
            const int byCharset = codePageOfCharset(f->charset);
            if (byCharset > 0)
                cp = byCharset;
            // Only a face named Symbol, in any letter case, takes the glyph mapping; other faces
            // of that character set keep SymbolCodePage.
            if (cp == SymbolCodePage && f->name.compare(u"Symbol", Qt::CaseInsensitive) == 0)
                cp = SymbolFontGlyphs;
        }
    }
    return CodePage::get(cp);
}

// Text before the first \f of an entry is dropped.
void FontTable::text(std::string_view text)
{
    for (const char c : text) {
        if (c == ';')
            commit();
        else if (m_pending)
            m_name.append(c);
    }
}

// An escaped byte joins the name even when it is a ';', which ends an entry only as plain text.
void FontTable::byte(unsigned char byte)
{
    if (m_pending)
        m_name.append(static_cast<char>(byte));
}

bool FontTable::word(Word word, const Token &t)
{
    switch (word) {
    case Word::F:
        // The previous entry may lack its ';', so it is stored before its number is overwritten.
        commit();
        m_pending = true;
        m_number = t.parameter;
        return true;
    case Word::FCharset:
        m_font.charset = t.parameter;
        return true;
    case Word::Cpg:
        m_font.cpg = t.parameter;
        return true;
    case Word::Af:
        return true; // a face's own alternative face: not kept
    default:
        return false;
    }
}

void FontTable::groupClosed(const GroupState &, GroupState &)
{
    // An entry in a group of its own may end without its ';'.
    commit();
}

void FontTable::character(char16_t unit)
{
    if (!m_pending)
        return;
    // Bytes gathered so far are decoded first, so that the name keeps its order.
    decodeName();
    m_decoded.append(QChar(unit));
}

// Decoding waits until here because \fcharset or \cpg may follow \f and decides how the bytes
// read. A symbol character set falls back to the document's code page.
void FontTable::decodeName()
{
    const int cp = m_font.cpg > 0 ? m_font.cpg : (m_font.charset >= 0 ? codePageOfCharset(m_font.charset) : 0);
    const CodePage *page = CodePage::get(cp > 0 && cp != SymbolCodePage ? cp : m_state.document.codePage);
    for (qsizetype i = 0; i < m_name.size(); ++i) {
        const auto b = static_cast<unsigned char>(m_name[i]);
        // A lead byte that ends the name has no partner and is decoded alone.
        if (page->isDoubleByte() && page->isLeadByte(b) && i + 1 < m_name.size()) {
            m_state.converter.appendPair(*page, b, static_cast<unsigned char>(m_name[i + 1]), m_decoded);
            ++i;
        } else {
            m_decoded.append(QChar(page->toUnicode(b)));
        }
    }
    m_name.clear();
}

void FontTable::commit()
{
    if (m_pending) {
        decodeName();
        // Control characters are no part of a name, as of no text: written back, the name
        // would read without them.
        m_decoded.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
        m_font.name = m_decoded.trimmed();
        // A number defined twice keeps its last entry.
        m_state.document.fonts[m_number] = m_font;
    }
    m_pending = false;
    m_font = Font();
    m_name.clear();
    m_decoded.clear();
}

void ColorTable::begin()
{
    m_state.document.colors.clear();
    m_color = Color();
}

// An entry's index is its position: ";\red255;" stores the automatic colour as 0 and red as 1.
void ColorTable::text(std::string_view text)
{
    for (const char c : text) {
        if (c == ';') {
            m_state.document.colors.push_back(m_color);
            m_color = Color();
        }
    }
}

bool ColorTable::word(Word word, const Token &t)
{
    if (word != Word::Red && word != Word::Green && word != Word::Blue)
        return false;
    // The first component turns the automatic colour into black, so components not given stay 0:
    // "\green128;" gives 0, 128, 0.
    if (m_color.automatic) {
        m_color.automatic = false;
        m_color.color = QColor(0, 0, 0);
    }
    const int v = std::clamp(t.parameter, 0, 255);
    if (word == Word::Red)
        m_color.color.setRed(v);
    else if (word == Word::Green)
        m_color.color.setGreen(v);
    else
        m_color.color.setBlue(v);
    return true;
}

// The group still has its parent's destination here, so an entry outside its own table is skipped.
Dest ListTables::begin(Word word)
{
    GroupState &g = m_state.group();
    switch (word) {
    case Word::ListTable:
        return Dest::ListTable;
    case Word::ListOverrideTable:
        return Dest::ListOverrideTable;
    case Word::List:
        if (g.dest != Dest::ListTable)
            return Dest::Skip;
        m_levels.clear();
        m_listId = 0;
        return Dest::List;
    case Word::ListLevel:
        if (g.dest != Dest::List)
            return Dest::Skip;
        m_levelNfc = 0;
        return Dest::ListLevel;
    case Word::ListOverride:
        if (g.dest != Dest::ListOverrideTable)
            return Dest::Skip;
        m_overrideList = 0;
        m_overrideLs = 0;
        return Dest::ListOverride;
    case Word::Pn:
        if (g.dest != Dest::Body)
            return Dest::Skip;
        g.pnBullet = false;
        return Dest::Pn;
    default:
        return Dest::Skip;
    }
}

bool ListTables::word(Word word, const Token &t)
{
    GroupState &g = m_state.group();
    const int p = t.parameter;
    switch (word) {
    case Word::ListId:
        if (g.dest == Dest::List)
            m_listId = p;
        else if (g.dest == Dest::ListOverride)
            m_overrideList = p;
        return true;
    case Word::LevelNfc:
    case Word::LevelNfcN:
        if (g.dest == Dest::ListLevel)
            m_levelNfc = p;
        return true;
    case Word::Ls:
        // False lets the reader apply the word to the group's properties instead.
        if (g.dest != Dest::ListOverride)
            return false; // a paragraph's list
        m_overrideLs = p;
        return true;
    case Word::PnLvlBlt:
        g.pnBullet = true;
        return true;
    case Word::PnLvlBody:
    case Word::PnLvlCont:
    case Word::PnLvl:
        g.pnBullet = false;
        return true;
    default:
        return false;
    }
}

void ListTables::groupClosed(const GroupState &closing, GroupState &parent)
{
    // Nested groups inherit the destination without owning it; committing at their end would store
    // an entry twice or too early.
    if (!closing.ownsDest)
        return;
    switch (closing.dest) {
    case Dest::ListLevel:
        m_levels.push_back(m_levelNfc);
        break;
    case Dest::List:
        // The id is known for certain only at the group's end, as it may follow the levels.
        m_state.document.lists[m_listId] = m_levels;
        break;
    case Dest::ListOverride:
        // With \listid5 and \ls1 this maps 1 to 5, the key of the levels in lists.
        m_state.document.overrides[m_overrideLs] = m_overrideList;
        break;
    case Dest::Pn:
        // The closing group's state is already popped, so the bullet must go to the parent to
        // outlast it.
        parent.para.pnBullet = closing.pnBullet;
        break;
    default:
        break;
    }
}

} // namespace rtf::reader
