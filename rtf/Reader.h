#pragma once

#include "rtf/BodyText.h"
#include "rtf/ControlWords.h"
#include "rtf/ReaderHandlers.h"
#include "rtf/ReaderState.h"
#include "rtf/Rtf.h"
#include "rtf/Tokenizer.h"

#include <array>
#include <string_view>

class QTextDocument;

// Reading RTF into a QTextDocument. Internal to the library.
namespace rtf::reader {

// Reads one document: keeps the groups' state, takes each control word by its kind and hands
// text and words to the handler of the destination they belong to. The character and
// paragraph properties, which every destination's groups carry, are its own
// (rtf/ReaderProperties.cpp).
class Reader
{
public:
    Reader(QTextDocument *document, const ReadOptions &options);

    void run(std::string_view data);
    // Whether the last paragraph was ended by a break.
    bool endedWithBreak() const { return m_body.endedWithBreak(); }

private:
    GroupState &group() { return m_state.group(); }
    Destination &destination() { return *m_handlers[std::size_t(group().dest)]; }

    void openGroup();
    void closeGroup();
    void text(Token &t);
    void hex(Token &t);
    void controlSymbol(Token &t);
    void controlWord(Token &t);
    void beginDestination(Word word);
    void setDestination(Dest dest);
    bool standsForUnicode(Token &t, Word word = Word::Unknown)
    {
        return m_fallback > 0 && takeFallback(t, word);
    }
    bool takeFallback(Token &t, Word word);
    bool documentWord(Word word, const Token &t);
    void unicode(const Token &t);
    void skipBinary(const Token &t);

    void setDocumentCodePage(int number);
    void updateCodePage();

    // The group's properties, by the kind of word (rtf/ReaderProperties.cpp).
    void flag(Word word);
    void toggle(Word word, bool on);
    void value(Word word, const Token &t);
    void charValue(Word word, const Token &t);

    ReadState m_state;
    BodyText m_body;
    FontTable m_fontTable;
    ColorTable m_colorTable;
    ListTables m_lists;
    Destination m_skipped;
    std::array<Destination *, DestCount> m_handlers{};
    Tokenizer *m_tokenizer = nullptr;

    // Between tokens; a brace resets them.
    int m_fallback = 0; // characters still to come that stand for the last \uN
    bool m_starPending = false;
    bool m_groupFresh = false; // nothing read yet in the group just opened

    std::size_t m_overflow = 0; // groups opened beyond MaxDepth
    bool m_done = false;
    int m_codePageFont = -2; // the font m_state.codePage is for; -3: the font table's names
};

} // namespace rtf::reader
