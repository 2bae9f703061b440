/*
 * Converts between the bytes of Windows code pages and Unicode, and between RTF character sets and
 * code page numbers. A CodePage is a set of tables filled once from ICU, or from the Symbol
 * arrays, and shared through get() under a lock. Single bytes are answered from those tables in
 * both directions. Pairs of a double-byte page need a live ICU converter, which CodePageConverter
 * opens on first use and keeps for itself, so the shared tables stay constant while converter
 * state stays with one reader or writer.
 */
#include "rtf/CodePage.h"

#include <unicode/ucnv.h>

#include <map>
#include <mutex>

namespace rtf {

namespace {

struct CharsetEntry
{
    int charset;
    int codePage;
};

// RTF \fcharsetN to Windows code pages; 1 (default) resolves to the document's \ansicpg.
constexpr CharsetEntry charsets[] = {
    {0, 1252},   {1, 0},      {2, SymbolCodePage}, {77, 10000}, {78, 10001}, {128, 932},
    {129, 949},  {130, 1361}, {134, 936},          {136, 950},  {161, 1253}, {162, 1254},
    {163, 1258}, {177, 1255}, {178, 1256},         {186, 1257}, {204, 1251}, {222, 874},
    {238, 1250}, {255, 437},
};

const char *icuName(int codePage)
{
    switch (codePage) {
    case 437: return "ibm-437";
    case 850: return "ibm-850";
    case 874: return "windows-874";
    case 932: return "windows-932";
    case 936: return "windows-936";
    case 949: return "windows-949";
    case 950: return "windows-950";
    // ICU has no Johab table; the Korean Windows page is the nearest it has.
    case 1361: return "windows-949";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    // Mac Japanese is Shift-JIS with a few extra symbols.
    case 10001: return "windows-932";
    default: return nullptr;
    }
}

// The Symbol font's glyphs by code (0x20..0xFF), as Unicode.
constexpr char16_t symbolHigh[] = {
    // 0xA0
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    // 0xB0
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5,
    // 0xC0
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    // 0xD0
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    // 0xE0
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C,
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA,
    // 0xF0
    0xF8FF, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F,
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD, 0xF0FF,
};

constexpr char16_t symbolLetters[] = {
    // 0x40..0x5F
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    // 0x60..0x7F
    0xF8E5, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x007F,
};

// Codes below 0x40 are ASCII except for the five listed. Letters go through symbolLetters: 0x61
// gives entry 0x21, U+03B1 (alpha). The 0xA0 test has to come before the 0x80 one, which then
// covers just 0x80 to 0x9F.
char16_t symbolGlyph(unsigned char b)
{
    switch (b) {
    case 0x22: return 0x2200;
    case 0x24: return 0x2203;
    case 0x27: return 0x220B;
    case 0x2A: return 0x2217;
    case 0x2D: return 0x2212;
    default: break;
    }
    if (b >= 0x40 && b < 0x80)
        return symbolLetters[b - 0x40];
    if (b >= 0xA0)
        return symbolHigh[b - 0xA0];
    if (b >= 0x80)
        return char16_t(0xF000 + b); // unassigned: the private-use code of the glyph
    return b;
}

} // namespace

int codePageOfCharset(int charset)
{
    for (const CharsetEntry &e : charsets) {
        if (e.charset == charset)
            return e.codePage;
    }
    // An unknown character set gives the same 0 as character set 1, so both resolve to the
    // document's page.
    return 0;
}

// Rows with code page 0 are passed over, so asking for 0 gives -1 and not character set 1.
int charsetOfCodePage(int codePage)
{
    for (const CharsetEntry &e : charsets) {
        if (e.codePage == codePage && e.codePage != 0)
            return e.charset;
    }
    return -1;
}

// Fills the tables in one of three ways. The two symbol pages use no ICU and leave m_lead and
// m_reverse empty, which is why fromUnicode() turns them away at the start.
CodePage::CodePage(int number)
    : m_number(number)
{
    if (number == SymbolFontGlyphs) {
        for (int b = 0; b < 256; ++b)
            m_table[b] = symbolGlyph(static_cast<unsigned char>(b));
    } else if (number == SymbolCodePage) {
        for (int b = 0; b < 256; ++b)
            m_table[b] = b < 0x20 ? char16_t(b) : char16_t(0xF000 + b);
    } else {
        UErrorCode error = U_ZERO_ERROR;
        UConverter *cnv = ucnv_open(icuName(number), &error);
        if (U_FAILURE(error) || !cnv) {
            error = U_ZERO_ERROR;
            // number() then reports 1252, the page really loaded, and converterOf() opens the
            // matching converter.
            m_number = 1252;
            cnv = ucnv_open("windows-1252", &error);
        }
        // The tables are made once, under get()'s lock: this converter is theirs alone.
        const std::unique_ptr<UConverter, decltype(&ucnv_close)> owned(cnv, ucnv_close);
        const UConverterType type = ucnv_getType(cnv);
        m_doubleByte = type == UCNV_DBCS || type == UCNV_MBCS;
        if (m_doubleByte) {
            UBool starters[256] = {};
            error = U_ZERO_ERROR;
            ucnv_getStarters(cnv, starters, &error);
            // ICU's type is just a first guess: the page counts as double-byte when at least one
            // byte from 0x80 up starts a pair. If ICU reports no starters, the zeroed array makes
            // it a single-byte page.
            m_doubleByte = false;
            for (int b = 0; b < 256; ++b) {
                m_lead[b] = starters[b] && b >= 0x80;
                m_doubleByte = m_doubleByte || m_lead[b];
            }
        }
        for (int b = 0; b < 256; ++b) {
            const char in = static_cast<char>(b);
            UChar out[4];
            error = U_ZERO_ERROR;
            // Each byte is converted alone, so a lead byte from the round before must not linger
            // in the converter and join with this one.
            ucnv_reset(cnv);
            const int32_t n = ucnv_toUChars(cnv, out, 4, &in, 1, &error);
            m_table[b] = (U_SUCCESS(error) && n == 1) ? char16_t(out[0]) : char16_t(0xFFFD);
            // ICU's substitute for an unmapped byte is SUB in some tables.
            if (m_table[b] == 0x1A && b != 0x1A)
                m_table[b] = 0xFFFD;
            if (b < 0x80 && !m_lead[b] && m_table[b] == 0xFFFD)
                m_table[b] = char16_t(b);
        }
        // Pairs are converted as they come (CodePageConverter); single-byte pages need only
        // the tables.
        if (!m_doubleByte) {
            // Indexed by UTF-16 unit, with 0 meaning no byte, so the array must start zeroed. In
            // 1252, byte 0x80 is U+20AC, so m_reverse[0x20AC] becomes 0x80. If two bytes give the
            // same character, the lower one is kept.
            m_reverse.reset(new unsigned char[65536]());
            for (int b = 0x80; b < 256; ++b) {
                if (m_table[b] != 0xFFFD && !m_reverse[m_table[b]])
                    m_reverse[m_table[b]] = static_cast<unsigned char>(b);
            }
        }
    }
}

// Unknown numbers become 1252 before the lookup, so they share one entry. The lock is held while a
// page is built, so other threads wait for the finished tables. Entries are not removed, which
// keeps the returned pointers valid while the program runs.
const CodePage *CodePage::get(int number)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> pages;
    std::lock_guard lock(mutex);
    if (number != SymbolCodePage && number != SymbolFontGlyphs && !icuName(number))
        number = 1252;
    std::unique_ptr<CodePage> &page = pages[number];
    if (!page)
        page.reset(new CodePage(number));
    return page.get();
}

CodePageConverter::CodePageConverter() = default;
CodePageConverter::~CodePageConverter() = default;

// Defined here so that the header can do with a forward declaration of UConverter.
void CodePageConverter::CloseConverter::operator()(UConverter *converter) const
{
    ucnv_close(converter);
}

// A failed open is stored as null too, so ICU is asked once per page and callers fall back to the
// tables. The returned pointer survives growth of the vector, which moves the owners and not the
// converters.
UConverter *CodePageConverter::converterOf(const CodePage &page)
{
    for (const auto &[number, converter] : m_converters) {
        if (number == page.m_number)
            return converter.get();
    }
    UErrorCode error = U_ZERO_ERROR;
    Converter converter(ucnv_open(icuName(page.m_number), &error));
    if (U_FAILURE(error))
        converter.reset();
    UConverter *opened = converter.get();
    m_converters.emplace_back(page.m_number, std::move(converter));
    return opened;
}

void CodePageConverter::appendPair(const CodePage &page, unsigned char lead, unsigned char trail, QString &out)
{
    // Without a converter the two bytes are looked up separately and give two characters.
    UConverter *cnv = page.m_doubleByte ? converterOf(page) : nullptr;
    if (!cnv) {
        out.append(QChar(page.m_table[lead]));
        out.append(QChar(page.m_table[trail]));
        return;
    }
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    UChar buf[8];
    UErrorCode error = U_ZERO_ERROR;
    ucnv_reset(cnv);
    const int32_t n = ucnv_toUChars(cnv, buf, 8, in, 2, &error);
    if (U_FAILURE(error) || n <= 0) {
        // A pair that fails as a whole leaves one replacement character, not one for each byte.
        out.append(QChar(0xFFFD));
        return;
    }
    for (int32_t k = 0; k < n; ++k) {
        // Unmapped pairs come back as SUB; control characters are no text either.
        const char16_t c = buf[k];
        if ((c < 0x20 && c != '\t') || c == 0x7F)
            out.append(QChar(0xFFFD));
        else
            out.append(QChar(c));
    }
}

// Returning 0 leaves it to the caller to write the character some other way.
int CodePageConverter::fromUnicode(const CodePage &page, char32_t c, unsigned char out[4])
{
    if (page.m_number == SymbolCodePage || page.m_number == SymbolFontGlyphs)
        return 0;
    UConverter *cnv = page.m_doubleByte ? converterOf(page) : nullptr;
    if (!cnv) {
        // m_reverse has 65536 entries, so a larger c must be stopped here. It is null for a
        // double-byte page whose converter could not be opened.
        if (c > 0xFFFF || !page.m_reverse)
            return 0;
        out[0] = page.m_reverse[c];
        return out[0] ? 1 : 0;
    }
    UChar in[2];
    int32_t inLength = 1;
    if (c > 0xFFFF) {
        // Splits c into a surrogate pair: U+1F600 gives 0xD7C0 + 0x7D = 0xD83D and 0xDC00 | 0x200
        // = 0xDE00.
        in[0] = UChar(0xD7C0 + (c >> 10));
        in[1] = UChar(0xDC00 | (c & 0x3FF));
        inLength = 2;
    } else {
        in[0] = UChar(c);
    }
    char buf[8];
    UErrorCode error = U_ZERO_ERROR;
    // The callback set below stays on the converter, but it governs conversion from Unicode alone,
    // so appendPair() is unaffected.
    ucnv_reset(cnv);
    // Report unmappable characters as errors instead of writing a substitute.
    ucnv_setFromUCallBack(cnv, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    error = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(cnv, buf, sizeof buf, in, inLength, &error);
    if (U_FAILURE(error) || n < 1 || n > 2)
        return 0;
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<unsigned char>(buf[i]);
    return n;
}

} // namespace rtf
