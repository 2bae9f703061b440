#include "rtf/KeptGroups.h"

#include "rtf/Tokenizer.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <vector>

namespace rtf {

bool namesFont(std::string_view word)
{
    return word == "f" || word == "af" || word == "pnf";
}

bool namesColor(std::string_view word)
{
    for (const std::string_view w : {"cf", "cb", "chcbpat", "chcfpat", "highlight", "ulc", "brdrcf", "cbpat", "cfpat",
                                     "clcbpat", "clcfpat", "trcbpat", "trcfpat", "clcbpatraw", "clcfpatraw"})
        if (word == w)
            return true;
    return false;
}

namespace {

// A byte as the escape \'hh.
void appendHex(Buffer &out, unsigned char byte)
{
    static const char hex[] = "0123456789abcdef";
    const char esc[4] = {'\\', '\'', hex[byte >> 4], hex[byte & 15]};
    out.append(esc, 4);
}

// Where \'hh are numbers, not characters (a list level's text counts its length in one).
bool holdsBytes(std::string_view word)
{
    return word == "leveltext" || word == "levelnumbers";
}

// The group's non-ASCII text as \uN, each with as many fallback characters as \ucN asks.
class Characters
{
public:
    Characters(Buffer &out, Decoding decoding) : m_out(out), m_decoding(decoding) { }

    bool active() const { return m_decoding.page && m_decoding.converter && !m_bytes.back(); }
    void open()
    {
        m_uc.push_back(m_uc.back());
        m_bytes.push_back(m_bytes.back());
    }
    void close()
    {
        if (m_uc.size() > 1) {
            m_uc.pop_back();
            m_bytes.pop_back();
        }
    }
    void word(std::string_view name, bool hasParameter, int parameter, bool first)
    {
        if (name == "uc" && hasParameter)
            m_uc.back() = std::clamp(parameter, 0, 16);
        if (first && holdsBytes(name))
            m_bytes.back() = true;
    }
    // A byte of text: false when it is to be written as it came (ASCII, or unmapped).
    bool byte(unsigned char b, bool &delimit)
    {
        const CodePage &page = *m_decoding.page;
        QString chars;
        if (m_lead >= 0) {
            m_decoding.converter->appendPair(page, static_cast<unsigned char>(m_lead), b, chars);
            m_lead = -1;
        } else if (b < 0x80) {
            return false;
        } else if (page.isDoubleByte() && page.isLeadByte(b)) {
            m_lead = b;
            return true;
        } else if (const char16_t c = page.toUnicode(b); c >= 0x20) {
            chars = QChar(c);
        } else {
            return false;
        }
        for (const QChar c : chars) {
            m_out.append("\\u");
            const QByteArray number = QByteArray::number(int(qint16(c.unicode())));
            m_out.append(number.constData(), number.size());
            // As a group is written again: a space ends the word before its fallback.
            if (m_uc.back() > 0)
                m_out.append(' ');
            for (int k = 0; k < m_uc.back(); ++k)
                m_out.append('?');
            delimit = m_uc.back() == 0;
        }
        return true;
    }
    // A lead byte whose trail did not come is written as it came.
    void flushLead(bool &delimit)
    {
        if (m_lead < 0)
            return;
        appendHex(m_out, static_cast<unsigned char>(m_lead));
        m_lead = -1;
        delimit = false;
    }
    // Text: its 8-bit characters as \uN, the rest as it came.
    void text(std::string_view text, bool &delimit)
    {
        for (const char c : text) {
            if (byte(static_cast<unsigned char>(c), delimit))
                continue;
            if (delimit)
                m_out.append(' ');
            delimit = false;
            m_out.append(c);
        }
    }

private:
    Buffer &m_out;
    Decoding m_decoding;
    int m_lead = -1;
    std::vector<int> m_uc{1};
    std::vector<bool> m_bytes{false};
};

// A word, its font or colour renumbered; binary data after \bin with it. Whether text after
// it needs a space.
bool writeWord(const Token &t, Tokenizer &tokens, Buffer &out, const Renumber &renumber)
{
    out.append('\\');
    out.append(t.name.data(), qsizetype(t.name.size()));
    if (!t.hasParameter)
        return true;
    int value = t.parameter;
    if (renumber && (namesFont(t.name) || namesColor(t.name)))
        value = renumber(t.name, value);
    const QByteArray number = QByteArray::number(value);
    out.append(number.constData(), number.size());
    if (t.name == "bin" && value > 0) {
        // Binary bytes follow the word's one space.
        if (const std::optional<std::string_view> bytes = tokens.takeBinary(std::size_t(value))) {
            out.append(' ');
            out.append(bytes->data(), qsizetype(bytes->size()));
            return false;
        }
    }
    return true;
}

} // namespace

void rewriteGroup(std::string_view rtf, Buffer &out, const Renumber &renumber, Decoding decoding)
{
    Characters characters(out, decoding);
    Tokenizer tokens(rtf);
    bool delimit = false; // a word was written last: text after it needs a space
    bool groupStart = false;
    for (Token t = tokens.next(); t.type != Token::End; tokens.next(t)) {
        // A broken escape is left out, and what follows it follows the word before it.
        if (t.type == Token::Hex && t.invalid)
            continue;
        const bool first = groupStart;
        groupStart = t.type == Token::GroupOpen || (first && t.type == Token::ControlSymbol && t.symbol == '*');
        if (t.type == Token::Hex && characters.active() && characters.byte(t.byte, delimit))
            continue;
        if (t.type != Token::Text)
            characters.flushLead(delimit);
        if (t.type == Token::Text && delimit)
            out.append(' ');
        delimit = false;
        switch (t.type) {
        case Token::GroupOpen:
            out.append('{');
            characters.open();
            break;
        case Token::GroupClose:
            out.append('}');
            characters.close();
            break;
        case Token::ControlWord:
            characters.word(t.name, t.hasParameter, t.parameter, first);
            delimit = writeWord(t, tokens, out, renumber);
            break;
        case Token::ControlSymbol:
            out.append('\\');
            out.append(t.symbol);
            break;
        case Token::Hex:
            appendHex(out, t.byte);
            break;
        case Token::Text:
            if (characters.active())
                characters.text(t.text, delimit);
            else
                out.append(t.text.data(), qsizetype(t.text.size()));
            break;
        case Token::End:
            break;
        }
    }
    characters.flushLead(delimit);
}

} // namespace rtf
