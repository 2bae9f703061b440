#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Splits RTF into groups, control words, control symbols, hex escapes and runs of text.
// It knows nothing of what the words mean. Internal to the library.
namespace rtf {

struct Token
{
    enum Type {
        End,
        GroupOpen,
        GroupClose,
        ControlWord, // name, hasParameter, parameter
        ControlSymbol, // symbol: the character after the backslash
        Hex,         // byte; invalid when the two characters were not hex digits
        Text,        // text: bytes without braces, backslashes or line ends
    };
    Type type = End;
    std::string_view name;
    std::string_view text;
    bool hasParameter = false;
    bool invalid = false;
    int32_t parameter = 0;
    unsigned char byte = 0;
    char symbol = 0;
};

class Tokenizer
{
public:
    explicit Tokenizer(std::string_view data)
        : m_data(data)
    {
    }

    // When set, a byte for which it is true takes the next byte with it in a text run,
    // whatever that byte is (raw double-byte text can hold a backslash as trail byte).
    void setLeadBytes(const bool *leadBytes) { m_lead = leadBytes; }

    // Reads the next token into t (only the fields of its type are meaningful).
    void next(Token &t);
    Token next()
    {
        Token t;
        next(t);
        return t;
    }

    // Skips count bytes of binary data (\binN); stops at the end of the input.
    void skipBinary(int64_t count)
    {
        const std::size_t left = m_data.size() - m_pos;
        m_pos += count < 0 ? 0 : (std::size_t(count) > left ? left : std::size_t(count));
    }

    // Takes count bytes of binary data (\binN); none, and nothing taken, when fewer are left.
    std::optional<std::string_view> takeBinary(std::size_t count)
    {
        if (count > m_data.size() - m_pos)
            return std::nullopt;
        const std::string_view bytes = m_data.substr(m_pos, count);
        m_pos += count;
        return bytes;
    }

    // Skips one \'hh escape if it comes next (the fallback of a \uN); returns whether it did.
    bool skipHexEscape()
    {
        if (m_pos + 3 < m_data.size() && m_data[m_pos] == '\\' && m_data[m_pos + 1] == '\''
            && hexDigit(m_data[m_pos + 2]) && hexDigit(m_data[m_pos + 3])) {
            m_pos += 4;
            return true;
        }
        return false;
    }

    std::size_t position() const { return m_pos; }

private:
    void readWord(Token &t);
    void readHex(Token &t);
    void readText(Token &t);
    static bool hexDigit(char c)
    {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    }

    std::string_view m_data;
    std::size_t m_pos = 0;
    const bool *m_lead = nullptr;
};

// Bytes that end a run of text.
struct TextStops
{
    bool stop[256] = {};
    constexpr TextStops()
    {
        stop[static_cast<unsigned char>('{')] = true;
        stop[static_cast<unsigned char>('}')] = true;
        stop[static_cast<unsigned char>('\\')] = true;
        stop[static_cast<unsigned char>('\r')] = true;
        stop[static_cast<unsigned char>('\n')] = true;
    }
};
inline constexpr TextStops textStops;

inline bool isAsciiLetter(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline int hexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

inline void Tokenizer::next(Token &t)
{
    const std::size_t size = m_data.size();
    const char *d = m_data.data();
    // Line ends between tokens carry no meaning.
    while (m_pos < size && (d[m_pos] == '\r' || d[m_pos] == '\n'))
        ++m_pos;
    if (m_pos >= size) {
        t.type = Token::End;
        return;
    }
    switch (d[m_pos]) {
    case '{':
        ++m_pos;
        t.type = Token::GroupOpen;
        return;
    case '}':
        ++m_pos;
        t.type = Token::GroupClose;
        return;
    case '\\':
        ++m_pos;
        if (m_pos >= size) {
            t.type = Token::End;
        } else if (isAsciiLetter(static_cast<unsigned char>(d[m_pos]))) {
            readWord(t);
        } else if (d[m_pos] == '\'') {
            ++m_pos;
            readHex(t);
        } else {
            t.type = Token::ControlSymbol;
            t.symbol = d[m_pos++];
        }
        return;
    default:
        readText(t);
        return;
    }
}

inline void Tokenizer::readWord(Token &t)
{
    const std::size_t size = m_data.size();
    const char *d = m_data.data();
    const std::size_t start = m_pos;
    while (m_pos < size && isAsciiLetter(static_cast<unsigned char>(d[m_pos])))
        ++m_pos;
    t.type = Token::ControlWord;
    t.name = std::string_view(d + start, m_pos - start);
    t.hasParameter = false;
    t.parameter = 0;
    bool negative = false;
    if (m_pos + 1 < size && d[m_pos] == '-' && d[m_pos + 1] >= '0' && d[m_pos + 1] <= '9') {
        negative = true;
        ++m_pos;
    }
    if (m_pos < size && d[m_pos] >= '0' && d[m_pos] <= '9') {
        // Saturate instead of overflowing: huge parameters are nonsense, not errors.
        int64_t value = 0;
        while (m_pos < size && d[m_pos] >= '0' && d[m_pos] <= '9') {
            if (value < INT64_C(1) << 40)
                value = value * 10 + (d[m_pos] - '0');
            ++m_pos;
        }
        if (negative)
            value = -value;
        if (value > INT32_MAX)
            value = INT32_MAX;
        if (value < -INT32_MAX)
            value = -INT32_MAX;
        t.hasParameter = true;
        t.parameter = int32_t(value);
    }
    if (m_pos < size && d[m_pos] == ' ')
        ++m_pos;
}

inline void Tokenizer::readHex(Token &t)
{
    const std::size_t size = m_data.size();
    const char *d = m_data.data();
    t.type = Token::Hex;
    t.invalid = false;
    const int hi = m_pos < size ? hexValue(static_cast<unsigned char>(d[m_pos])) : -1;
    const int lo = m_pos + 1 < size ? hexValue(static_cast<unsigned char>(d[m_pos + 1])) : -1;
    if (hi >= 0 && lo >= 0) {
        t.byte = static_cast<unsigned char>(hi * 16 + lo);
        m_pos += 2;
        return;
    }
    // A broken escape takes up to two characters with it, never a brace or a backslash.
    t.invalid = true;
    for (int i = 0; i < 2 && m_pos < size; ++i) {
        const char x = d[m_pos];
        if (x == '{' || x == '}' || x == '\\')
            break;
        ++m_pos;
    }
}

inline void Tokenizer::readText(Token &t)
{
    const std::size_t size = m_data.size();
    const char *d = m_data.data();
    const std::size_t start = m_pos;
    if (!m_lead) {
        while (m_pos < size && !textStops.stop[static_cast<unsigned char>(d[m_pos])])
            ++m_pos;
    } else {
        while (m_pos < size) {
            const unsigned char x = static_cast<unsigned char>(d[m_pos]);
            if (textStops.stop[x])
                break;
            if (m_lead[x] && m_pos + 1 < size)
                ++m_pos;
            ++m_pos;
        }
    }
    t.type = Token::Text;
    t.text = std::string_view(d + start, m_pos - start);
}

} // namespace rtf
