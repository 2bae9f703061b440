#pragma once

#include "rtf/Objects.h"
#include "rtf/ReaderHandlers.h"
#include "rtf/RunFormat.h"
#include "rtf/TableReader.h"
#include "rtf/Scripts.h"

#include <QHash>
#include <QTextCharFormat>
#include <QTextCursor>

#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

class QTextDocument;
class QTextList;

// The document's text: its characters in runs of one format, paragraph by paragraph.
// Internal to the library.
namespace rtf::reader {

// The character formats of the runs read: one QTextCharFormat for each look, however many
// different words gave it.
class RunFormats
{
public:
    RunFormats(const ReadState &state, const QTextCharFormat &base);

    int indexOf(const CharProps &chars);
    const QTextCharFormat &operator[](int index) const { return m_formats[std::size_t(index)]; }
    bool empty() const { return m_formats.empty(); }

private:
    RunFormat runFormat(const CharProps &chars) const;
    // The colour table's entry; none for 0, the automatic colour or one past the table.
    std::optional<QRgb> colorAt(int index) const;

    const ReadState &m_state;
    QTextCharFormat m_base;
    RunFormat m_baseRun;
    std::vector<QTextCharFormat> m_formats;
    std::unordered_map<CharProps, int, CharPropsHash> m_byProps;
    QHash<RunFormat, int> m_byRun;
};

// The body of the document, and a list marker's text (\pntext, \listtext), which goes
// before its paragraph's text; or the text of a part (a note, a comment, a header), read
// into a document of its own.
class BodyText final : public Destination
{
public:
    BodyText(ReadState &state, QTextDocument *document, const QTextCharFormat &base, Dest own = Dest::Body);

    void begin();
    // The input has ended: what was read so far is kept.
    void finish();
    TableReader &tables() { return m_tables; }
    // Puts a paragraph read into the document at the cursor: into the cursor's paragraph
    // when fresh (it holds nothing read), else into a new one after it. list is the bullet
    // list of the paragraph before, and then of this one.
    void putParagraph(QTextCursor &cursor, ReadParagraph &paragraph, bool fresh, QTextList *&list);
    // The one cursor the body is written through.
    QTextCursor &cursor() { return m_cursor; }
    // Whether the last paragraph was ended by a break.
    bool endedWithBreak() const { return m_endedWithBreak; }

    void beginMarker();
    void text(std::string_view text) override;
    void byte(unsigned char byte) override;
    [[gnu::always_inline]] inline void character(char16_t unit) override;
    bool word(Word word, const Token &token) override;
    // A lead byte whose trail never came, before anything but its trail.
    void flushLead()
    {
        if (m_pendingLead >= 0)
            endLead();
    }

    // What the readers of fields, notes, pictures and kept groups add to the text
    // (rtf/BodyTextObjects.cpp). Properties given to characters already read stay on them
    // whatever comes after; the current paragraph's are set when it is inserted.
    struct Mark
    {
        int paragraph = 0;    // the paragraphs put into the document before it
        qsizetype offset = 0; // in its text
        std::size_t kept = 0; // the groups kept in the paragraph before it
        int deferred = 0;     // the cells' paragraphs read before it
        qsizetype marker = 0; // in its list marker's text
        bool sameParagraph(const Mark &other) const
        {
            return paragraph == other.paragraph && deferred == other.deferred;
        }
    };
    using Change = FormatChange;
    // Where the next character will stand.
    Mark mark();
    // Whether any character was read since the mark, a list marker's too.
    bool since(const Mark &mark);
    // Changes the formats of the characters read since the mark.
    void tag(const Mark &from, Change change);
    // A note on the last character of the paragraph. Before any text, on the list marker's
    // last character (kept as text), or on a mark of its own (ownMark, an object character)
    // where there is none or a bullet takes the marker's place.
    void hangNote(Change note, const QTextCharFormat &ownMark);
    // An object character (U+FFFC) of the group's look with the object's properties on top.
    void appendObject(const QTextCharFormat &object);
    // A group written back before the next character, or at the paragraph's end.
    void keepBefore(KeptGroup group);
    // Drops the groups kept since the mark, in its paragraph (a group kept whole holds them).
    void dropKeptSince(const Mark &mark);
    // A note's own mark (\chftn) shows its number: in a note's text, the note's.
    void setOwnNumber(int number) { m_ownNumber = number; }

private:
    void changeInDocument(int from, int to, const Change &change);
    // The groups kept at the paragraph's end go to its block format.
    static void keepAtEnd(QTextBlockFormat &block, KeptAt &kept, qsizetype size);
    // Puts a paragraph's runs at the cursor, with their tags and kept groups.
    void putText(QTextCursor &cursor, const QString &text, const std::vector<Segment> &segments,
                 const std::vector<Tag> &tags, KeptAt &kept);
    void putTagged(QTextCursor &cursor, const QString &text, const std::vector<Segment> &segments,
                   const std::vector<Tag> &tags, KeptAt &kept);

    // Reset when a paragraph ends.
    struct Paragraph
    {
        QString text;
        std::vector<Segment> segments; // the runs' formats
        QString marker;
        int markerFormat = -1;
        std::vector<Tag> tags;
        KeptAt kept;
        std::optional<FormatChange> markerNote; // a note read after the marker, before any text
        struct LeadingNote
        {
            std::size_t tag; // of its own mark at the start
            FormatChange note;
        };
        std::optional<LeadingNote> leadingNote; // a note read before the marker and any text
    };

    QString &out() { return m_state.group().dest == Dest::Marker ? m_para.marker : m_para.text; }
    void endLead();
    void lowSurrogate(char16_t unit);
    void flushSurrogate()
    {
        if (m_highSurrogate)
            endSurrogate();
    }
    void endSurrogate();
    // Inline however large the reader grows: it runs for most characters of a document.
    [[gnu::always_inline]] inline void appendChar(char16_t c);
    void appendToNewRun(char16_t c, const CharProps &chars);
    void beforeText(const CharProps &chars);
    void endParagraph();
    void endCell(Word word);
    void endRow(Word word);
    // Ends the paragraph being read; it belongs to the table of that depth (0: none).
    void insertParagraph(int depth);
    void putRuns(QTextCursor &cursor, const QString &text, const std::vector<Segment> &segments);
    // Puts a numbered item's number before its text; the length put.
    qsizetype prependMarker(bool bullet);
    bool isBullet(const ParaProps &para) const;

    ReadState &m_state;
    QTextCursor m_cursor;
    RunFormats m_formats;
    Paragraph m_para;
    TableReader m_tables;

    // Between tokens: a double-byte character or a surrogate pair in two halves.
    int m_pendingLead = -1;
    char16_t m_highSurrogate = 0;
    // The run being read, to tell quickly that the next character belongs to it.
    int m_lastFormat = -1;
    CharProps m_lastChars;

    // Kept for the whole document.
    Dest m_own; // the destination whose text this is
    int m_ownNumber = 0;
    int m_marks = 0; // note marks (\chftn) read
    int m_paragraphs = 0; // inserted into the document as they were read
    int m_deferred = 0;   // read into cells, put when their table is complete
    std::map<int, int> m_markerShift; // the length of the marker a numbered paragraph begins with
    QTextList *m_list = nullptr; // the bullet list the last paragraph belongs to
    bool m_anyParagraph = false;
    bool m_freshBlock = true; // the cursor's paragraph holds nothing read: the first, or one after a table
    bool m_endedWithBreak = false;
};

// Control characters in RTF text carry no meaning, except a tab.
constexpr bool isControl(char16_t c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

inline const CharProps &rightToLeftChars(const CharProps &chars, CharProps &own)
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

// The properties character c is shown with: chars, or own filled with chars and the East
// Asian or right-to-left properties that are given for it.
inline const CharProps &charsOf(char16_t c, const CharProps &chars, CharProps &own)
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

// Inline: most characters of a document come one at a time, and most go on the run before.
inline void BodyText::character(char16_t unit)
{
    if (QChar::isLowSurrogate(unit)) {
        lowSurrogate(unit);
        return;
    }
    flushSurrogate();
    if (QChar::isHighSurrogate(unit)) {
        m_highSurrogate = unit;
        return;
    }
    // Control characters and the markers Qt keeps for frames and objects are no text.
    if (isControl(unit) || unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1 || unit == 0xFFFC)
        return;
    appendChar(unit);
}

inline void BodyText::appendChar(char16_t c)
{
    const GroupState &g = m_state.group();
    CharProps own;
    const CharProps &chars = charsOf(c, g.chars, own);
    if (g.dest == m_own && !m_highSurrogate && m_lastFormat >= 0
        && !m_para.segments.empty() && m_para.segments.back().format == m_lastFormat && chars == m_lastChars) {
        m_para.text.append(QChar(c)); // the same run goes on
        return;
    }
    appendToNewRun(c, chars);
}

} // namespace rtf::reader
