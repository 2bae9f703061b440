#pragma once

#include <QString>

#include <array>
#include <memory>
#include <utility>
#include <vector>

struct UConverter;

// Code pages by their Windows numbers, converted through ICU. Internal to the library.
namespace rtf {

inline constexpr int SymbolCodePage = 42; // bytes are glyph codes of a symbol font
// The Symbol font's glyphs as Unicode characters; other symbol fonts keep each glyph's
// private-use code (U+F000 + byte), as their glyphs have no Unicode meaning of their own.
inline constexpr int SymbolFontGlyphs = 43;

// The code page of an RTF font character set (\fcharsetN); 0 for "the document's".
int codePageOfCharset(int charset);
// The RTF character set that stands for a code page, or -1.
int charsetOfCodePage(int codePage);

// A code page's tables, shared by every conversion and never changed once made.
class CodePage
{
public:
    // Made once and kept; never null (an unknown code page falls back to 1252).
    static const CodePage *get(int number);

    int number() const { return m_number; }
    bool isDoubleByte() const { return m_doubleByte; }
    bool isLeadByte(unsigned char byte) const { return m_lead[byte]; }
    const bool *leadBytes() const { return m_lead.data(); }

    // One byte of a single-byte code page (or a byte that leads nothing in a double-byte one).
    char16_t toUnicode(unsigned char byte) const { return m_table[byte]; }

private:
    friend class CodePageConverter;
    explicit CodePage(int number);

    int m_number;
    bool m_doubleByte = false;
    std::array<char16_t, 256> m_table{};
    std::array<bool, 256> m_lead{};
    std::unique_ptr<unsigned char[]> m_reverse; // UTF-16 unit -> byte, single-byte pages
};

// What a double-byte page needs beyond the tables: an ICU converter, whose state changes
// with every use. Each reading or writing holds its own, so two documents converted at once
// never share one; it opens a converter for a page the first time the page asks for it.
class CodePageConverter
{
public:
    CodePageConverter();
    ~CodePageConverter();
    CodePageConverter(const CodePageConverter &) = delete;
    CodePageConverter &operator=(const CodePageConverter &) = delete;

    // A lead byte and its trail byte; appends the character(s) to out.
    void appendPair(const CodePage &page, unsigned char lead, unsigned char trail, QString &out);

    // The byte(s) of c in the page, or 0 when it has none (ASCII is never asked).
    // Returns the number of bytes written to out (1 or 2).
    int fromUnicode(const CodePage &page, char32_t c, unsigned char out[4]);

private:
    struct CloseConverter
    {
        void operator()(UConverter *converter) const;
    };
    using Converter = std::unique_ptr<UConverter, CloseConverter>;
    UConverter *converterOf(const CodePage &page);

    std::vector<std::pair<int, Converter>> m_converters; // by page number
};

} // namespace rtf
