#include "rtf/KeptGroups.h"

#include "rtf/Tokenizer.h"

#include <QByteArray>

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

void rewriteGroup(std::string_view rtf, Buffer &out, const Renumber &renumber)
{
    static const char hex[] = "0123456789abcdef";
    Tokenizer tokens(rtf);
    bool delimit = false; // a word was written last: text after it needs a space
    for (Token t = tokens.next(); t.type != Token::End; tokens.next(t)) {
        // A broken escape is left out, and what follows it follows the word before it.
        if (t.type == Token::Hex && t.invalid)
            continue;
        if (t.type == Token::Text && delimit)
            out.append(' ');
        delimit = false;
        switch (t.type) {
        case Token::GroupOpen:
            out.append('{');
            break;
        case Token::GroupClose:
            out.append('}');
            break;
        case Token::ControlWord: {
            out.append('\\');
            out.append(t.name.data(), qsizetype(t.name.size()));
            delimit = true;
            if (!t.hasParameter)
                break;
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
                    delimit = false;
                }
            }
            break;
        }
        case Token::ControlSymbol:
            out.append('\\');
            out.append(t.symbol);
            break;
        case Token::Hex: {
            const char esc[4] = {'\\', '\'', hex[t.byte >> 4], hex[t.byte & 15]};
            out.append(esc, 4);
            break;
        }
        case Token::Text:
            out.append(t.text.data(), qsizetype(t.text.size()));
            break;
        case Token::End:
            break;
        }
    }
}

} // namespace rtf
