#pragma once

#include "rtf/BodyText.h"
#include "rtf/ControlWords.h"
#include "rtf/ReaderHandlers.h"
#include "rtf/ReaderObjects.h"
#include "rtf/ReaderState.h"
#include "rtf/Rtf.h"
#include "rtf/Tokenizer.h"

#include <array>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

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

    // Pictures, fields, notes, comments, parts and kept groups (rtf/ReaderObjects.cpp).
    // Begins the destination of a word in the group, where it is one of theirs or where the
    // group is one of theirs; false when the word is for beginDestination. A group is kept as
    // it came only when the word begins it (groupStart).
    bool beginObject(Word word, const Token &t, bool star, bool groupStart);
    // Words of theirs that are no destinations; false when not one.
    static constexpr bool isObjectWord(Word word) { return word == Word::FieldFlag || word == Word::FtnAlt; }
    bool objectWord(Word word, const Token &t);
    // A group has closed: theirs end with the group that began them.
    void objectGroupClosed(const GroupState &closing, const GroupState &parent);
    // The text a destination's characters go to; null for those that show none.
    BodyText *textOf(Dest dest);
    // How much of what was read went to the document as a whole: its information, notes and
    // other parts, and groups kept for it.
    std::size_t documentTaken() const;
    // The group that began at start and has just ended, as it came.
    KeptGroup keptGroup(std::size_t start);
    void beginPart(Word word, const Token &t, Dest dest);
    void endPart(const GroupState &parent);
    void endField();
    void endCollect(const GroupState &parent);
    void endPicture(const GroupState &parent);
    // What has not ended when the input does.
    void finishObjects();

    struct FieldState
    {
        std::size_t depth; // of the \field group
        std::size_t start; // its brace; npos when the field's word did not begin the group
        Dest dest;         // where its result shows
        QByteArray instruction;
        QByteArray flags;
        BodyText::Mark begin; // where the text stood when it began
        std::optional<BodyText::Mark> result;
        std::size_t taken; // what had gone to the document when it began
    };
    struct Wrapper // a shape or an object
    {
        std::size_t start;
        Dest dest;
        bool picture = false;
        std::optional<BodyText::Mark> result;
        std::size_t taken = 0; // what had gone to the document when it began
    };
    struct Range
    {
        Dest dest;
        BodyText::Mark mark;
    };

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

    QTextDocument *m_document;
    QTextCharFormat m_base;
    std::string_view m_input;
    PictureReader m_picture;
    InstructionReader m_instruction;
    Collector m_collect;
    DocumentParts m_documentParts;
    InfoReader m_info;
    std::vector<std::unique_ptr<PartReader>> m_parts;
    std::size_t m_documentTaken = 0; // groups begun that went to the document: see documentTaken()
    std::vector<FieldState> m_fields;
    std::vector<Wrapper> m_shapes;
    std::vector<Wrapper> m_objects;
    std::map<QByteArray, Range> m_ranges; // commented ranges begun
    Comment m_pendingComment;             // its initials and author come before it
};

} // namespace rtf::reader
