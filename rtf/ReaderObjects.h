#pragma once

#include "rtf/BodyText.h"
#include "rtf/Objects.h"
#include "rtf/ReaderHandlers.h"

#include <QTextDocument>

#include <memory>
#include <optional>
#include <vector>

// The handlers of pictures, field instructions, the texts of notes, comments and headers, and
// the information group. Internal to the library.
namespace rtf::reader {

// Bytes of text in a code page, to characters: a double-byte character may come in two.
class TextDecoder
{
public:
    // In the code page of the text's font, or of the document.
    explicit TextDecoder(ReadState &state, bool documentPage = false) : m_state(state), m_documentPage(documentPage) { }
    void byte(unsigned char byte, QString &out);
    void flush(QString &out);

private:
    ReadState &m_state;
    bool m_documentPage;
    int m_lead = -1;
};

// \pict: the picture's words and its data, in hex or binary.
class PictureReader final : public Destination
{
public:
    void begin();
    void text(std::string_view text) override;
    bool word(Word word, const Token &token) override;
    void binary(std::string_view bytes);
    // A group of the picture's own, as it came.
    void addGroup(const QByteArray &rtf);
    // The picture read; none when the group held neither a type nor data.
    std::optional<Picture> finish();

private:
    Picture m_picture;
    int m_nibble = -1; // a hex digit waiting for the second of its pair
    bool m_typed = false;
};

// A field's instruction: its text escaped, as Field::instruction holds it.
class InstructionReader final : public Destination
{
public:
    explicit InstructionReader(ReadState &state) : m_decoder(state) { }
    void begin(QByteArray *instruction);
    void text(std::string_view text) override;
    void byte(unsigned char byte) override;
    void character(char16_t unit) override;
    bool word(Word word, const Token &token) override;
    // A group of the instruction's own, as it came.
    void addGroup(const QByteArray &rtf);
    void end();

private:
    void flush();
    TextDecoder m_decoder;
    QByteArray *m_instruction = nullptr;
    QString m_text;
};

// The text and words of an information entry (\title, \creatim), a comment's initials,
// author, ref or date, or a commented range's end.
class Collector final : public Destination
{
public:
    explicit Collector(ReadState &state) : m_state(state) { }

    struct Entry
    {
        Word word = Word::Unknown;
        QByteArray name;
        QString text;
        QByteArray words;
    };
    void begin(Word word, std::string_view name);
    void text(std::string_view text) override;
    void byte(unsigned char byte) override;
    void character(char16_t unit) override;
    bool word(Word word, const Token &token) override;
    // The entry of the group that began it.
    Entry end();

private:
    struct Open
    {
        Entry entry;
        TextDecoder decoder;
    };
    ReadState &m_state;
    std::vector<Open> m_open;
};

// \info: its words that stand for numbers (\version, \nofpages).
class InfoReader final : public Destination
{
public:
    explicit InfoReader(std::vector<DocumentParts::InfoEntry> &info) : m_info(info) { }
    bool word(Word word, const Token &token) override;

private:
    std::vector<DocumentParts::InfoEntry> &m_info;
};

// The text of a note, a comment or a header, read as a document of its own.
struct PartReader
{
    PartReader(ReadState &state, const QTextCharFormat &base, Word word, std::string_view name, Dest parent)
        : text(state, &document, base, Dest::Part)
        , word(word)
        , name(name.data(), qsizetype(name.size()))
        , parent(parent)
    {
        document.setUndoRedoEnabled(false);
        text.begin();
    }
    // The part's text, as an RTF document of its own; its open paragraph ends in the
    // properties of the group being read the first time this is asked.
    QByteArray finish();

    QTextDocument document;
    BodyText text;
    Word word;
    QByteArray name;
    Dest parent; // where the part stands: the body, or another part
    bool endnote = false;
    Comment comment;
    bool finished = false;
    QByteArray rtf;
};

} // namespace rtf::reader
