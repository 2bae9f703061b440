#include "rtf/Rtf.h"

#include "rtf/CodePage.h"
#include "rtf/ControlWords.h"
#include "rtf/DocumentScopes.h"
#include "rtf/Indents.h"
#include "rtf/Tokenizer.h"

#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace rtf {

namespace {

enum class Dest {
    Normal,
    Skip,
    FontTable,
    ColorTable,
    ListTable,
    List,
    ListLevel,
    ListOverrideTable,
    ListOverride,
    Marker, // \pntext, \listtext: the list marker as text
    Pn,
    Upr, // text with a Unicode alternative: only the alternative (\ud) shows
};

enum class Vertical : std::uint8_t { Normal, Super, Sub };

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
        return h * 128 + (c.bold ? 1 : 0) + (c.italic ? 2 : 0) + (c.underline ? 4 : 0) + (c.strike ? 8 : 0)
            + (c.hidden ? 16 : 0) + int(c.vertical) * 32;
    }
};

// What a character format shows, for finding equal formats.
struct FormatKey
{
    QString family;
    int charset;
    qreal size;
    int styles;
    int color; // -1: automatic
    int background; // -1: none
    bool operator<(const FormatKey &o) const
    {
        if (charset != o.charset)
            return charset < o.charset;
        if (size != o.size)
            return size < o.size;
        if (styles != o.styles)
            return styles < o.styles;
        if (color != o.color)
            return color < o.color;
        if (background != o.background)
            return background < o.background;
        return family < o.family;
    }
};

FormatKey keyOf(const QTextCharFormat &f)
{
    const QStringList families = f.fontFamilies().toStringList();
    return {families.value(0),
            f.hasProperty(FontCharsetProperty) ? f.intProperty(FontCharsetProperty) : -1,
            f.fontPointSize(),
            (f.fontWeight() >= QFont::Bold ? 1 : 0) + (f.fontItalic() ? 2 : 0)
                + (f.fontUnderline() ? 4 : 0) + (f.fontStrikeOut() ? 8 : 0)
                + (f.boolProperty(HiddenTextProperty) ? 16 : 0) + int(f.verticalAlignment()) * 32,
            f.hasProperty(QTextFormat::ForegroundBrush) ? int(f.foreground().color().rgb() & 0xFFFFFF) : -1,
            f.hasProperty(QTextFormat::BackgroundBrush) ? int(f.background().color().rgb() & 0xFFFFFF) : -1};
}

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
};

enum class Associated : std::uint8_t { None, EastAsian, RightToLeft };

struct State
{
    Dest dest = Dest::Normal;
    bool ownsDest = false; // this group opened dest (and commits it when it closes)
    bool pnBullet = false; // inside {\*\pn}: \pnlvlblt seen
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

struct Segment
{
    qsizetype start;
    int format; // index into m_formats
};

constexpr int BulletNfc = 23;
constexpr std::size_t MaxDepth = 200000;

// Hangul, CJK and the full-width forms: the characters \dbch's face and size are for.
bool isEastAsian(char16_t c)
{
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F)
        || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
        || (c >= 0xFF00 && c <= 0xFFEF);
}

// Hebrew, Arabic and the other right-to-left scripts: the characters \rtlch's associated
// face, size and styles are for.
bool isRightToLeft(char16_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

// Control characters in RTF text carry no meaning, except a tab.
bool isControl(char16_t c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F;
}
constexpr int MaxListLevels = 9;

// The code page that \ansi, \mac, \pc or \pca names for the document.
constexpr int codePageOf(Word word)
{
    switch (word) {
    case Word::Mac: return 10000;
    case Word::Pc: return 437;
    case Word::Pca: return 850;
    default: return 1252;
    }
}

class Importer
{
public:
    bool endedWithBreak() const { return m_endedWithBreak; }

    Importer(QTextDocument *document, const ReadOptions &options)
        : m_cursor(document)
        , m_base(options.baseFormat)
    {
    }

    void run(std::string_view data);

private:
    State &state() { return m_stack.back(); }

    void handleText(std::string_view text);
    void handleByte(unsigned char byte);
    // A control word, by its kind in the table (rtf/ControlWords.h).
    void handleWord(const Token &token);
    void handleDestination(Word word);
    void handleFlag(Word word);
    void handleToggle(Word word, bool on);
    void handleValue(Word word, const Token &token);
    void handleSymbolWord(Word word);
    void skipBinary(const Token &token);
    void setDocumentCodePage(int number);
    void handleSymbol(char symbol);
    void openGroup();
    void closeGroup();
    void setDestination(Dest dest);

    void appendChar(char16_t c);
    // The properties character c is shown with: chars, or own filled with chars and the
    // East Asian or right-to-left properties that are given for it.
    static const CharProps &charsOf(char16_t c, const CharProps &chars, CharProps &own);
    static const CharProps &rightToLeftChars(const CharProps &chars, CharProps &own);
    void appendUnicode(int value);
    void flushSurrogate();
    void flushLead();
    void beforeText(const CharProps &chars);
    int formatIndex(const CharProps &chars);
    QTextCharFormat makeFormat(const CharProps &chars) const;
    // The colour table's entry, or null for none, the automatic colour or one past the table.
    const QColor *colorAt(int index) const;
    void endParagraph();
    void insertParagraph();
    bool isBullet(const ParaProps &para) const;

    const CodePage *codePageOfFont(int number) const;
    void updateCodePage();
    void commitFont();

    QTextCursor m_cursor;
    QTextCharFormat m_base;
    Tokenizer *m_tokenizer = nullptr;

    std::vector<State> m_stack;
    std::size_t m_overflow = 0; // groups opened beyond MaxDepth
    bool m_done = false;
    bool m_starPending = false;
    bool m_groupFresh = false; // nothing read yet in the group just opened
    int m_skip = 0; // \uN fallback characters still to skip
    char16_t m_highSurrogate = 0;
    int m_docCodePage = 1252;
    int m_defaultFont = -1;
    const CodePage *m_codePage = nullptr;
    int m_codePageFont = -2;
    int m_pendingLead = -1; // a double-byte lead byte waiting for its trail

    std::map<int, Font> m_fonts;
    bool m_fontPending = false;
    int m_fontNumber = 0;
    Font m_font;
    QByteArray m_fontName;

    std::vector<Color> m_colors;
    Color m_color;

    std::map<int, std::vector<int>> m_lists; // \listid -> nfc of each level
    std::map<int, int> m_overrides; // \ls -> \listid
    std::vector<int> m_listLevels;
    int m_listId = 0;
    int m_levelNfc = 0;
    int m_overrideList = 0;
    int m_overrideLs = 0;

    // The paragraph being read: its text, the runs' formats, a list marker.
    QString m_text;
    std::vector<Segment> m_segments;
    QString m_marker;
    int m_markerFormat = -1;
    int m_pendingCells = 0;
    int m_footnotes = 0;
    bool m_nestedRowEnded = false;
    bool m_anyParagraph = false;
    bool m_endedWithBreak = false;
    ParaProps m_lastPara;

    std::vector<QTextCharFormat> m_formats;
    std::unordered_map<CharProps, int, CharPropsHash> m_formatByProps;
    std::map<FormatKey, int> m_formatByKey;
    int m_lastFormat = -1;
    CharProps m_lastChars;

    QTextList *m_list = nullptr;
};

void Importer::run(std::string_view data)
{
    Tokenizer tokenizer(data);
    m_tokenizer = &tokenizer;
    const auto forgetTokenizer = qScopeGuard([this] { m_tokenizer = nullptr; });
    m_stack.reserve(64);
    m_stack.emplace_back();
    const EditBlock block(m_cursor);
    m_text.reserve(4096);
    updateCodePage();

    // The first group is the document itself.
    Token t = tokenizer.next();
    Q_ASSERT(t.type == Token::GroupOpen);

    while (!m_done) {
        tokenizer.next(t);
        switch (t.type) {
        case Token::End:
            m_done = true;
            break;
        case Token::GroupOpen:
            openGroup();
            break;
        case Token::GroupClose:
            closeGroup();
            break;
        case Token::ControlWord:
            if (t.name.size() == 1 && t.name[0] == 'u' && t.hasParameter && !m_starPending
                && m_skip == 0 && m_pendingLead < 0 && state().dest == Dest::Normal) {
                // The commonest word of all, with its usual \'hh fallback, straight through.
                m_groupFresh = false;
                if (t.parameter >= -32768 && t.parameter <= 65535)
                    appendUnicode(t.parameter);
                int skip = state().uc;
                while (skip > 0 && tokenizer.skipHexEscape())
                    --skip;
                m_skip = skip;
                break;
            }
            handleWord(t);
            break;
        case Token::ControlSymbol:
            handleSymbol(t.symbol);
            break;
        case Token::Hex:
            m_starPending = false;
            m_groupFresh = false;
            if (m_skip > 0) {
                --m_skip;
            } else if (!t.invalid) {
                handleByte(t.byte);
            }
            break;
        case Token::Text:
            m_starPending = false;
            m_groupFresh = false;
            handleText(t.text);
            break;
        }
    }
    // Truncated input keeps what was read: the open paragraph is kept if it holds anything.
    flushLead();
    flushSurrogate();
    m_endedWithBreak = m_anyParagraph && m_text.isEmpty();
    if (!m_text.isEmpty() || !m_anyParagraph)
        insertParagraph();
}

void Importer::flushLead()
{
    // A lead byte whose trail never came.
    if (m_pendingLead >= 0) {
        m_pendingLead = -1;
        appendChar(0xFFFD);
    }
}

void Importer::openGroup()
{
    flushLead();
    m_groupFresh = true;
    m_starPending = false;
    m_skip = 0;
    if (m_stack.size() >= MaxDepth) {
        // Nesting this deep is no document: the innermost groups share one state, so
        // memory stays bounded.
        ++m_overflow;
        return;
    }
    if (m_stack.size() >= m_stack.capacity())
        m_stack.reserve(m_stack.capacity() * 2);
    m_stack.push_back(m_stack.back());
    State &s = m_stack.back();
    s.ownsDest = false;
}

void Importer::closeGroup()
{
    flushLead();
    m_starPending = false;
    m_skip = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.size() <= 1) {
        // The document's own group has closed: whatever follows is not part of it.
        m_done = true;
        return;
    }
    const State closing = m_stack.back();
    m_stack.pop_back();
    State &parent = m_stack.back();
    if (closing.dest == Dest::FontTable && m_fontPending)
        commitFont();
    if (closing.ownsDest) {
        switch (closing.dest) {
        case Dest::ListLevel:
            m_listLevels.push_back(m_levelNfc);
            break;
        case Dest::List:
            m_lists[m_listId] = m_listLevels;
            break;
        case Dest::ListOverride:
            m_overrides[m_overrideLs] = m_overrideList;
            break;
        case Dest::Pn:
            parent.para.pnBullet = closing.pnBullet;
            break;
        default:
            break;
        }
    }
    if (closing.dest == Dest::FontTable && closing.ownsDest)
        m_codePage = nullptr; // the fonts' code pages are known now
    updateCodePage();
}

void Importer::setDestination(Dest dest)
{
    State &s = state();
    s.dest = dest;
    s.ownsDest = true;
}

const CodePage *Importer::codePageOfFont(int number) const
{
    auto it = m_fonts.find(number < 0 ? m_defaultFont : number);
    if (it == m_fonts.end())
        it = m_fonts.find(m_defaultFont);
    int cp = m_docCodePage;
    if (it != m_fonts.end()) {
        if (it->second.cpg > 0) {
            cp = it->second.cpg;
        } else if (it->second.charset >= 0) {
            const int byCharset = codePageOfCharset(it->second.charset);
            if (byCharset > 0)
                cp = byCharset;
            if (cp == SymbolCodePage && it->second.name.compare(u"Symbol", Qt::CaseInsensitive) == 0)
                cp = SymbolFontGlyphs;
        }
    }
    return CodePage::get(cp);
}

void Importer::updateCodePage()
{
    const int font = state().dest == Dest::FontTable ? -3 : state().chars.font;
    if (m_codePage && font == m_codePageFont)
        return;
    m_codePageFont = font;
    if (font == -3) {
        m_codePage = CodePage::get(m_docCodePage);
    } else {
        m_codePage = codePageOfFont(font);
    }
    m_tokenizer->setLeadBytes(m_codePage->isDoubleByte() ? m_codePage->leadBytes() : nullptr);
}

void Importer::commitFont()
{
    if (m_fontPending) {
        const int cp = m_font.cpg > 0 ? m_font.cpg
                                      : (m_font.charset >= 0 ? codePageOfCharset(m_font.charset) : 0);
        const CodePage *page = CodePage::get(cp > 0 && cp != SymbolCodePage ? cp : m_docCodePage);
        QString name;
        for (qsizetype i = 0; i < m_fontName.size(); ++i) {
            const auto b = static_cast<unsigned char>(m_fontName[i]);
            if (page->isDoubleByte() && page->isLeadByte(b) && i + 1 < m_fontName.size()) {
                page->appendPair(b, static_cast<unsigned char>(m_fontName[i + 1]), name);
                ++i;
            } else {
                name.append(QChar(page->toUnicode(b)));
            }
        }
        m_font.name = name.trimmed();
        m_fonts[m_fontNumber] = m_font;
    }
    m_fontPending = false;
    m_font = Font();
    m_fontName.clear();
}

void Importer::handleText(std::string_view text)
{
    const Dest dest = state().dest;
    if (dest == Dest::FontTable) {
        for (const char c : text) {
            if (m_skip > 0) {
                --m_skip;
            } else if (c == ';') {
                commitFont();
            } else if (m_fontPending) {
                m_fontName.append(c);
            }
        }
        return;
    }
    if (dest == Dest::ColorTable) {
        for (const char c : text) {
            if (c == ';') {
                m_colors.push_back(m_color);
                m_color = Color();
            }
        }
        return;
    }
    if (dest != Dest::Normal && dest != Dest::Marker)
        return;
    std::size_t i = 0;
    while (m_skip > 0 && i < text.size()) {
        --m_skip;
        ++i;
    }
    if (i >= text.size())
        return;
    // A right-to-left run shows all its text with its right-to-left properties; elsewhere
    // they are for right-to-left letters only, which then go one by one.
    const CharProps &chars = state().chars;
    CharProps own;
    const bool rtlProps = chars.hasRtlProps();
    beforeText(rtlProps && chars.rtlRun ? rightToLeftChars(chars, own) : chars);
    const bool watchRtl = rtlProps && !chars.rtlRun;
    QString &out = dest == Dest::Marker ? m_marker : m_text;
    const CodePage *page = m_codePage;
    if (!page->isDoubleByte() && m_pendingLead < 0) {
        const qsizetype at = out.size();
        out.resize(at + qsizetype(text.size() - i));
        QChar *p = out.data() + at;
        for (; i < text.size(); ++i) {
            const auto b = static_cast<unsigned char>(text[i]);
            // Raw control characters in RTF text carry no meaning, except a tab.
            const char16_t c = page->toUnicode(b);
            if (isControl(c))
                continue;
            if (watchRtl && c >= 0x0590 && isRightToLeft(c))
                break;
            *p++ = QChar(c);
        }
        out.truncate(p - out.data());
        if (i == text.size())
            return;
    }
    for (; i < text.size(); ++i)
        handleByte(static_cast<unsigned char>(text[i]));
}

void Importer::handleByte(unsigned char byte)
{
    const Dest dest = state().dest;
    if (dest == Dest::FontTable) {
        if (m_fontPending)
            m_fontName.append(static_cast<char>(byte));
        return;
    }
    if (dest != Dest::Normal && dest != Dest::Marker)
        return;
    const CodePage *page = m_codePage;
    if (m_pendingLead >= 0) {
        const auto lead = static_cast<unsigned char>(m_pendingLead);
        m_pendingLead = -1;
        QString pair;
        page->appendPair(lead, byte, pair);
        for (const QChar c : pair)
            appendChar(c.unicode());
        return;
    }
    if (page->isDoubleByte() && page->isLeadByte(byte)) {
        m_pendingLead = byte;
        return;
    }
    const char16_t c = page->toUnicode(byte);
    if (isControl(c))
        return;
    appendChar(c);
}

void Importer::beforeText(const CharProps &chars)
{
    flushSurrogate();
    if (state().dest == Dest::Marker) {
        if (m_markerFormat < 0)
            m_markerFormat = formatIndex(chars);
        return;
    }
    if (m_pendingCells > 0) {
        // Cells of a table row are kept apart by tabs; the last cell's is not written.
        const int cells = m_pendingCells;
        m_pendingCells = 0;
        for (int k = 0; k < cells; ++k)
            appendChar('\t');
    }
    if (m_lastFormat < 0 || !(chars == m_lastChars)) {
        m_lastFormat = formatIndex(chars);
        m_lastChars = chars;
    }
    if (m_segments.empty() || m_segments.back().format != m_lastFormat) {
        if (!m_segments.empty() && m_segments.back().start == m_text.size())
            m_segments.back().format = m_lastFormat;
        else
            m_segments.push_back({m_text.size(), m_lastFormat});
    }
}

const CharProps &Importer::charsOf(char16_t c, const CharProps &chars, CharProps &own)
{
    if (c >= 0x1100 && (chars.asianFont >= 0 || chars.asianHalfPoints > 0) && isEastAsian(c)) {
        own = chars;
        if (own.asianFont >= 0)
            own.font = own.asianFont;
        if (own.asianHalfPoints > 0)
            own.halfPoints = own.asianHalfPoints;
        return own;
    }
    if ((chars.rtlRun || (c >= 0x0590 && isRightToLeft(c))) && chars.hasRtlProps())
        return rightToLeftChars(chars, own);
    return chars;
}

const CharProps &Importer::rightToLeftChars(const CharProps &chars, CharProps &own)
{
    own = chars;
    if (own.rtlFont >= 0)
        own.font = own.rtlFont;
    if (own.rtlHalfPoints > 0)
        own.halfPoints = own.rtlHalfPoints;
    if (own.rtlBold >= 0)
        own.bold = own.rtlBold;
    if (own.rtlItalic >= 0)
        own.italic = own.rtlItalic;
    return own;
}

void Importer::appendChar(char16_t c)
{
    const State &s = state();
    CharProps own;
    const CharProps *chars = &charsOf(c, s.chars, own);
    if (s.dest == Dest::Normal && !m_highSurrogate && !m_pendingCells && m_lastFormat >= 0
        && !m_segments.empty() && m_segments.back().format == m_lastFormat && *chars == m_lastChars) {
        m_text.append(QChar(c)); // the same run goes on
        return;
    }
    const Dest dest = s.dest;
    if (dest != Dest::Normal && dest != Dest::Marker)
        return;
    beforeText(*chars);
    (dest == Dest::Marker ? m_marker : m_text).append(QChar(c));
}

void Importer::flushSurrogate()
{
    if (m_highSurrogate) {
        m_highSurrogate = 0;
        appendChar(0xFFFD);
    }
}

void Importer::appendUnicode(int value)
{
    // RTF 1.9.1: \uN is a signed 16-bit number.
    const auto unit = static_cast<char16_t>(value < 0 ? value + 65536 : value);
    if (QChar::isLowSurrogate(unit)) {
        if (m_highSurrogate) {
            const char16_t high = m_highSurrogate;
            m_highSurrogate = 0;
            beforeText(state().chars);
            QString &out = state().dest == Dest::Marker ? m_marker : m_text;
            out.append(QChar(high));
            out.append(QChar(unit));
        } else {
            appendChar(0xFFFD);
        }
        return;
    }
    flushSurrogate();
    if (QChar::isHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    // Control characters and the markers Qt keeps for frames and objects are no text.
    if (isControl(unit) || unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1
        || unit == 0xFFFC)
        return;
    appendChar(unit);
}

int Importer::formatIndex(const CharProps &chars)
{
    const auto known = m_formatByProps.find(chars);
    if (known != m_formatByProps.end())
        return known->second;
    // Different words can give the same format; runs of equal formats are one run.
    QTextCharFormat format = makeFormat(chars);
    const FormatKey key = keyOf(format);
    int index;
    const auto same = m_formatByKey.find(key);
    if (same != m_formatByKey.end()) {
        index = same->second;
    } else {
        index = int(m_formats.size());
        m_formats.push_back(std::move(format));
        m_formatByKey.emplace(key, index);
    }
    m_formatByProps.emplace(chars, index);
    return index;
}

QTextCharFormat Importer::makeFormat(const CharProps &chars) const
{
    QTextCharFormat f = m_base;
    auto font = m_fonts.find(chars.font >= 0 ? chars.font : m_defaultFont);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end()) {
        if (!font->second.name.isEmpty())
            f.setFontFamilies({font->second.name});
        if (font->second.charset >= 0)
            f.setProperty(FontCharsetProperty, font->second.charset);
        else
            f.clearProperty(FontCharsetProperty);
    }
    if (chars.halfPoints > 0)
        f.setFontPointSize(chars.halfPoints / 2.0);
    else if (!(f.fontPointSize() > 0))
        f.setFontPointSize(12);
    f.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chars.italic);
    f.setFontUnderline(chars.underline);
    f.setFontStrikeOut(chars.strike);
    if (const QColor *color = colorAt(chars.color))
        f.setForeground(*color);
    else
        f.clearForeground();
    // A highlight lies over the character's shading.
    const QColor *background = colorAt(chars.highlight);
    if (!background)
        background = colorAt(chars.shading);
    if (background)
        f.setBackground(*background);
    else
        f.clearBackground();
    if (chars.vertical == Vertical::Super)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (chars.vertical == Vertical::Sub)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else
        f.clearProperty(QTextFormat::TextVerticalAlignment);
    if (chars.hidden)
        f.setProperty(HiddenTextProperty, true);
    else
        f.clearProperty(HiddenTextProperty);
    return f;
}

const QColor *Importer::colorAt(int index) const
{
    if (index <= 0 || std::size_t(index) >= m_colors.size() || m_colors[std::size_t(index)].automatic)
        return nullptr;
    return &m_colors[std::size_t(index)].color;
}

bool Importer::isBullet(const ParaProps &para) const
{
    if (para.ls > 0) {
        const auto o = m_overrides.find(para.ls);
        if (o != m_overrides.end()) {
            const auto l = m_lists.find(o->second);
            if (l != m_lists.end()) {
                const std::vector<int> &levels = l->second;
                const int level = std::clamp(para.ilvl, 0, MaxListLevels - 1);
                if (std::size_t(level) < levels.size())
                    return levels[std::size_t(level)] == BulletNfc;
                return false;
            }
        }
    }
    return para.pnBullet;
}

void Importer::endParagraph()
{
    flushLead();
    flushSurrogate();
    m_pendingCells = 0;
    insertParagraph();
}

void Importer::insertParagraph()
{
    const ParaProps &para = state().para;
    const bool bullet = isBullet(para);
    QTextBlockFormat block;
    block.setAlignment(para.align);
    Indents indents;
    indents.first = int(std::clamp<qint64>(qint64(para.li) + para.fi, -(1 << 24), 1 << 24));
    indents.rest = int(std::clamp<qint64>(-qint64(para.fi), -(1 << 24), 1 << 24));
    indents.right = para.ri;
    applyIndents(block, indents, bullet);

    if (!bullet && !m_marker.isEmpty()) {
        // A numbered item keeps its number as text: our lists have bullets only.
        const int format = m_markerFormat >= 0 ? m_markerFormat : 0;
        if (m_formats.empty())
            formatIndex(CharProps());
        m_text.prepend(m_marker);
        for (Segment &s : m_segments)
            s.start += m_marker.size();
        m_segments.insert(m_segments.begin(), Segment{0, format});
    }
    m_marker.clear();
    m_markerFormat = -1;

    if (m_list && m_list->count() >= MaxBulletListRun)
        m_list = nullptr;
    if (bullet && m_list)
        block.setObjectIndex(m_list->objectIndex());

    const int firstFormat = m_segments.empty() ? formatIndex(state().chars) : m_segments.front().format;
    const QTextCharFormat blockChars = m_formats[std::size_t(firstFormat)];
    if (!m_anyParagraph) {
        m_cursor.setBlockFormat(block);
        m_cursor.setBlockCharFormat(blockChars);
    } else {
        m_cursor.insertBlock(block, blockChars);
    }
    m_anyParagraph = true;
    for (std::size_t k = 0; k < m_segments.size(); ++k) {
        const qsizetype start = m_segments[k].start;
        const qsizetype end = k + 1 < m_segments.size() ? m_segments[k + 1].start : m_text.size();
        if (end > start)
            // Qt copies the text in: a view of our buffer saves a copy of each run.
            m_cursor.insertText(QString::fromRawData(m_text.constData() + start, end - start),
                                m_formats[std::size_t(m_segments[k].format)]);
    }
    if (bullet) {
        if (!m_list)
            m_list = m_cursor.createList(bulletListFormat());
    } else {
        m_list = nullptr;
    }
    m_text.resize(0); // keeps its buffer for the next paragraph
    m_segments.clear();
}

void Importer::handleSymbol(char symbol)
{
    flushLead();
    m_starPending = false;
    if (symbol == '*') {
        // RTF 1.9.1: \* marks a destination, so only at the start of a group. Elsewhere
        // (some writers put it before a style word) it is ignored.
        m_starPending = m_groupFresh;
        m_groupFresh = false;
        return;
    }
    m_groupFresh = false;
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}':
        handleByte(static_cast<unsigned char>(symbol));
        break;
    case '~':
        appendChar(0x00A0);
        break;
    case '-':
        appendChar(0x00AD);
        break;
    case '_':
        appendChar(0x2011);
        break;
    case '\r':
    case '\n':
        if (state().dest == Dest::Normal)
            endParagraph();
        break;
    case '\t':
        appendChar('\t');
        break;
    default:
        break;
    }
}

void Importer::handleWord(const Token &t)
{
    flushLead();
    const bool star = m_starPending;
    m_starPending = false;
    m_groupFresh = false;
    const WordInfo info = lookupWord(t.name);

    if (info.kind == WordKind::Destination || (star && info.word == Word::Unknown)) {
        m_skip = 0;
        if (state().dest != Dest::Skip)
            handleDestination(info.word);
        return;
    }
    if (state().dest == Dest::Skip) {
        if (info.word == Word::Bin)
            skipBinary(t);
        return;
    }
    if (m_skip > 0) {
        // RTF 1.9.1: a control word counts as one fallback character of \uN.
        if (info.word != Word::Par && info.word != Word::Pard && info.word != Word::Plain
            && info.word != Word::Cell && info.word != Word::Row) {
            --m_skip;
            if (info.word == Word::Bin)
                skipBinary(t);
            return;
        }
        m_skip = 0;
    }

    switch (info.kind) {
    case WordKind::Flag:
        handleFlag(info.word);
        break;
    case WordKind::Toggle:
        handleToggle(info.word, !t.hasParameter || t.parameter != 0);
        break;
    case WordKind::Value:
        handleValue(info.word, t);
        break;
    case WordKind::Symbol:
        handleSymbolWord(info.word);
        break;
    case WordKind::Destination:
        break; // started above
    }
}

void Importer::skipBinary(const Token &t)
{
    if (t.parameter > 0)
        m_tokenizer->skipBinary(t.parameter);
}

void Importer::handleDestination(Word word)
{
    State &s = state();
    switch (word) {
    case Word::FontTable:
        setDestination(Dest::FontTable);
        updateCodePage();
        return;
    case Word::ColorTable:
        setDestination(Dest::ColorTable);
        m_colors.clear();
        m_color = Color();
        return;
    case Word::ListTable:
        setDestination(Dest::ListTable);
        return;
    case Word::List:
        if (s.dest == Dest::ListTable) {
            setDestination(Dest::List);
            m_listLevels.clear();
            m_listId = 0;
        } else {
            setDestination(Dest::Skip);
        }
        return;
    case Word::ListLevel:
        if (s.dest == Dest::List) {
            setDestination(Dest::ListLevel);
            m_levelNfc = 0;
        } else {
            setDestination(Dest::Skip);
        }
        return;
    case Word::ListOverrideTable:
        setDestination(Dest::ListOverrideTable);
        return;
    case Word::ListOverride:
        if (s.dest == Dest::ListOverrideTable) {
            setDestination(Dest::ListOverride);
            m_overrideList = 0;
            m_overrideLs = 0;
        } else {
            setDestination(Dest::Skip);
        }
        return;
    case Word::PnText:
    case Word::ListText:
        if (s.dest == Dest::Normal) {
            setDestination(Dest::Marker);
            m_marker.clear();
            m_markerFormat = -1;
        } else {
            setDestination(Dest::Skip);
        }
        return;
    case Word::Pn:
        if (s.dest == Dest::Normal) {
            setDestination(Dest::Pn);
            s.pnBullet = false;
        } else {
            setDestination(Dest::Skip);
        }
        return;
    case Word::Upr:
        setDestination(s.dest == Dest::Normal ? Dest::Upr : Dest::Skip);
        return;
    case Word::Ud:
        if (s.dest == Dest::Upr)
            setDestination(Dest::Normal);
        return;
    case Word::FieldResult:
    case Word::NestTableProps:
        // Text that shows (writers put whole nested cells among a nested row's properties):
        // stays in the enclosing destination.
        return;
    default:
        setDestination(Dest::Skip);
        return;
    }
}

void Importer::setDocumentCodePage(int number)
{
    m_docCodePage = CodePage::get(number)->number();
    m_codePage = nullptr;
    updateCodePage();
}

void Importer::handleFlag(Word word)
{
    State &s = state();
    switch (word) {
    case Word::Ansi:
    case Word::Mac:
    case Word::Pc:
    case Word::Pca:
        setDocumentCodePage(codePageOf(word));
        break;
    case Word::PnLvlBlt:
        s.pnBullet = true;
        break;
    case Word::PnLvlBody:
    case Word::PnLvlCont:
        s.pnBullet = false;
        break;
    case Word::Plain:
        s.chars = CharProps();
        s.associated = Associated::None;
        updateCodePage();
        break;
    case Word::Dbch:
        s.associated = Associated::EastAsian;
        break;
    case Word::NotDbch:
        s.associated = Associated::None;
        break;
    case Word::RtlCh:
        s.associated = Associated::RightToLeft;
        s.chars.rtlRun = true;
        break;
    case Word::LtrCh:
        s.associated = Associated::None;
        s.chars.rtlRun = false;
        break;
    case Word::UlNone:
        s.chars.underline = false;
        break;
    case Word::NoSuperSub:
        s.chars.vertical = Vertical::Normal;
        break;
    case Word::Pard:
        s.para = ParaProps();
        break;
    case Word::Ql:
        s.para.align = Qt::AlignLeft;
        break;
    case Word::Qc:
        s.para.align = Qt::AlignHCenter;
        break;
    case Word::Qr:
        s.para.align = Qt::AlignRight;
        break;
    case Word::Qj:
        s.para.align = Qt::AlignJustify;
        break;
    default: // unknown words, and \intbl: cells are told by \cell
        break;
    }
}

void Importer::handleToggle(Word word, bool on)
{
    CharProps &chars = state().chars;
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
    case Word::Super:
    case Word::Sub: {
        // \super0 and \sub0 end only their own kind, as \nosupersub ends both.
        const Vertical kind = word == Word::Super ? Vertical::Super : Vertical::Sub;
        if (on)
            chars.vertical = kind;
        else if (chars.vertical == kind)
            chars.vertical = Vertical::Normal;
        break;
    }
    case Word::Ab:
    case Word::Ai:
        if (state().associated == Associated::RightToLeft)
            (word == Word::Ab ? chars.rtlBold : chars.rtlItalic) = on ? 1 : 0;
        break;
    default:
        break;
    }
}

void Importer::handleValue(Word word, const Token &t)
{
    State &s = state();
    const int p = t.parameter;
    // A size of 0, a negative one or none at all leaves the size to the font.
    const int halfPoints = t.hasParameter && p > 0 ? std::min(p, 3276) : -1;
    switch (word) {
    case Word::Bin:
        skipBinary(t);
        break;
    case Word::AnsiCpg:
        if (t.hasParameter && p > 0)
            setDocumentCodePage(p);
        break;
    case Word::Deff:
        m_defaultFont = p;
        m_codePage = nullptr;
        updateCodePage();
        break;
    case Word::Uc:
        s.uc = std::clamp(p, 0, 16);
        break;
    case Word::U:
        if (p >= -32768 && p <= 65535)
            appendUnicode(p);
        m_skip = s.uc;
        break;
    case Word::F:
        if (s.dest == Dest::FontTable) {
            commitFont();
            m_fontPending = true;
            m_fontNumber = p;
        } else {
            s.chars.font = p;
            updateCodePage();
        }
        break;
    case Word::FCharset:
        if (s.dest == Dest::FontTable)
            m_font.charset = p;
        break;
    case Word::Cpg:
        if (s.dest == Dest::FontTable)
            m_font.cpg = p;
        break;
    case Word::Red:
    case Word::Green:
    case Word::Blue:
        if (s.dest == Dest::ColorTable) {
            if (m_color.automatic) {
                m_color.automatic = false;
                m_color.color = QColor(0, 0, 0);
            }
            const int v = std::clamp(p, 0, 255);
            if (word == Word::Red)
                m_color.color.setRed(v);
            else if (word == Word::Green)
                m_color.color.setGreen(v);
            else
                m_color.color.setBlue(v);
        }
        break;
    case Word::ListId:
        if (s.dest == Dest::List)
            m_listId = p;
        else if (s.dest == Dest::ListOverride)
            m_overrideList = p;
        break;
    case Word::LevelNfc:
    case Word::LevelNfcN:
        if (s.dest == Dest::ListLevel)
            m_levelNfc = p;
        break;
    case Word::Ls:
        if (s.dest == Dest::ListOverride)
            m_overrideLs = p;
        else
            s.para.ls = p;
        break;
    case Word::Ilvl:
        s.para.ilvl = p;
        break;
    case Word::PnLvl:
        s.pnBullet = false;
        break;
    case Word::Af:
        if (s.dest == Dest::FontTable)
            break;
        if (s.associated == Associated::EastAsian)
            s.chars.asianFont = p;
        else if (s.associated == Associated::RightToLeft)
            s.chars.rtlFont = p;
        break;
    case Word::Afs:
        if (s.associated == Associated::EastAsian)
            s.chars.asianHalfPoints = halfPoints;
        else if (s.associated == Associated::RightToLeft)
            s.chars.rtlHalfPoints = halfPoints;
        break;
    case Word::Fcs:
        // Word's \fcs1 says the associated words that follow are for right-to-left text.
        if (p == 1)
            s.associated = Associated::RightToLeft;
        else if (s.associated == Associated::RightToLeft)
            s.associated = Associated::None;
        break;
    case Word::Fs:
        s.chars.halfPoints = halfPoints;
        break;
    case Word::Cf:
        s.chars.color = std::max(p, 0);
        break;
    case Word::Highlight:
        s.chars.highlight = std::max(p, 0);
        break;
    case Word::Shading:
        s.chars.shading = std::max(p, 0);
        break;
    case Word::Up:
    case Word::Dn:
        // Raised or lowered by a number of half points (6 when not given): drawn as a
        // superscript or subscript, which is what such text is.
        if (!t.hasParameter || p > 0)
            s.chars.vertical = word == Word::Up ? Vertical::Super : Vertical::Sub;
        else if (p == 0)
            s.chars.vertical = Vertical::Normal;
        break;
    case Word::Fi:
        s.para.fi = p;
        break;
    case Word::Li:
        s.para.li = p;
        break;
    case Word::Ri:
        s.para.ri = p;
        break;
    default: // \rtf
        break;
    }
}

// The character a symbol word stands for, or 0 for the breaks.
char16_t characterOf(Word word)
{
    switch (word) {
    case Word::Line: return 0x2028;
    case Word::Tab: return '\t';
    case Word::EmDash: return 0x2014;
    case Word::EnDash: return 0x2013;
    case Word::EmSpace: return 0x2003;
    case Word::EnSpace: return 0x2002;
    case Word::LQuote: return 0x2018;
    case Word::RQuote: return 0x2019;
    case Word::LDblQuote: return 0x201C;
    case Word::RDblQuote: return 0x201D;
    case Word::Bullet: return 0x2022;
    case Word::Zwj: return 0x200D;
    case Word::Zwnj: return 0x200C;
    case Word::LtrMark: return 0x200E;
    case Word::RtlMark: return 0x200F;
    default: return 0;
    }
}

void Importer::handleSymbolWord(Word word)
{
    const Dest dest = state().dest;
    switch (word) {
    case Word::Par:
        if (dest == Dest::Normal)
            endParagraph();
        break;
    case Word::Row:
    case Word::NestRow:
        if (dest == Dest::Normal) {
            // A row that held only a nested table was ended with that table's last row.
            if (!m_text.isEmpty() || !m_nestedRowEnded)
                endParagraph();
            m_nestedRowEnded = word == Word::NestRow;
        }
        break;
    case Word::Sect:
    case Word::Page:
        // A page or section break ends a paragraph that is still open; it adds none.
        if (dest == Dest::Normal && !m_text.isEmpty())
            endParagraph();
        break;
    case Word::Cell:
    case Word::NestCell:
        if (dest == Dest::Normal)
            ++m_pendingCells;
        break;
    case Word::FootnoteMark:
        // The footnote's number in the text; the footnote itself is not kept.
        if (dest == Dest::Normal) {
            const QString number = QString::number(++m_footnotes);
            for (const QChar c : number)
                appendChar(c.unicode());
        }
        break;
    default:
        if (const char16_t c = characterOf(word))
            appendChar(c);
        break;
    }
}

bool looksLikeRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf");
}

// Returns whether the last paragraph was ended by a break.
bool import(QByteArrayView data, QTextDocument *document, const ReadOptions &options)
{
    const UndoOff undoOff(document);
    document->clear();
    Importer importer(document, options);
    importer.run(std::string_view(data.data(), std::size_t(data.size())));
    return importer.endedWithBreak();
}

} // namespace

bool readRtf(QByteArrayView data, QTextDocument *document, const ReadOptions &options)
{
    if (!looksLikeRtf(data) || !document)
        return false;
    import(data, document, options);
    return true;
}

QTextDocumentFragment rtfFragment(QByteArrayView data, const ReadOptions &options)
{
    if (!looksLikeRtf(data))
        return QTextDocumentFragment();
    QTextDocument document;
    if (import(data, &document, options)) {
        // A copied paragraph break is pasted as one: the fragment ends in an empty block.
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
    }
    return QTextDocumentFragment(&document);
}

} // namespace rtf
