#pragma once

#include "rtf/ControlWords.h"
#include "rtf/ReaderState.h"
#include "rtf/Tokenizer.h"

#include <QByteArray>

#include <string_view>

// The handlers of the destinations that hold no text of the document: each is given the
// text and the words of the groups it reads. A new destination is a Dest value, a handler
// derived from Destination, its place in the reader's table of handlers and the word that
// begins it (Reader::beginDestination). Internal to the library.
namespace rtf::reader {

// A destination's reading. This one takes nothing: skipped groups, and \upr's text, which
// its \ud alternative stands for.
class Destination
{
public:
    virtual ~Destination() = default;

    // Bytes of text, after the fallback of a \uN; never empty.
    virtual void text(std::string_view) { }
    // A \'hh escape, or an escaped brace or backslash.
    virtual void byte(unsigned char) { }
    // A character from a \uN or a control symbol.
    virtual void character(char16_t) { }
    // A control word that is no destination; false when it is not this destination's to
    // take, and so speaks of the group's character and paragraph properties.
    virtual bool word(Word, const Token &) { return false; }
    // A group whose destination is this one has ended; closing.ownsDest when it was the
    // group that began the destination.
    virtual void groupClosed(const GroupState &, GroupState &) { }
};

// \fonttbl: each entry's number, character set, code page and name.
class FontTable final : public Destination
{
public:
    explicit FontTable(ReadState &state) : m_state(state) { }

    void text(std::string_view text) override;
    void byte(unsigned char byte) override;
    // A \uN in a name, for a character the font's code page lacks.
    void character(char16_t unit) override;
    bool word(Word word, const Token &token) override;
    void groupClosed(const GroupState &closing, GroupState &parent) override;

private:
    void commit();
    // The name's bytes read so far, decoded onto m_decoded.
    void decodeName();

    ReadState &m_state;
    bool m_pending = false;
    int m_number = 0;
    Font m_font;
    QByteArray m_name; // in the font's code page, known when the entry ends
    QString m_decoded; // the name before a \uN in it
};

// \colortbl: the colours, the automatic one where an entry gives none.
class ColorTable final : public Destination
{
public:
    explicit ColorTable(ReadState &state) : m_state(state) { }

    void begin();
    void text(std::string_view text) override;
    bool word(Word word, const Token &token) override;

private:
    ReadState &m_state;
    Color m_color;
};

// \listtable and \listoverridetable, and the older paragraph numbering (\pn): which list
// levels are bullets, and which paragraphs belong to them.
class ListTables final : public Destination
{
public:
    explicit ListTables(ReadState &state) : m_state(state) { }

    // The destination a list word begins in the group (Dest::Skip where it has no place).
    Dest begin(Word word);
    bool word(Word word, const Token &token) override;
    void groupClosed(const GroupState &closing, GroupState &parent) override;

private:
    ReadState &m_state;
    std::vector<int> m_levels; // the list being read: the nfc of each level
    int m_listId = 0;
    int m_levelNfc = 0;
    int m_overrideList = 0;
    int m_overrideLs = 0;
};

} // namespace rtf::reader
