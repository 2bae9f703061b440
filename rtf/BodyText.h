#pragma once

#include "rtf/ReaderHandlers.h"
#include "rtf/RunFormat.h"

#include <QHash>
#include <QTextCharFormat>
#include <QTextCursor>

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
// before its paragraph's text.
class BodyText final : public Destination
{
public:
    BodyText(ReadState &state, QTextDocument *document, const QTextCharFormat &base);

    void begin();
    // The input has ended: what was read so far is kept.
    void finish();
    // The one cursor the body is written through.
    QTextCursor &cursor() { return m_cursor; }
    // Whether the last paragraph was ended by a break.
    bool endedWithBreak() const { return m_endedWithBreak; }

    void beginMarker();
    void text(std::string_view text) override;
    void byte(unsigned char byte) override;
    void character(char16_t unit) override;
    bool word(Word word, const Token &token) override;
    // A lead byte whose trail never came, before anything but its trail.
    void flushLead()
    {
        if (m_pendingLead >= 0)
            endLead();
    }

private:
    struct Segment
    {
        qsizetype start;
        int format; // index into m_formats
    };
    // Reset when a paragraph ends.
    struct Paragraph
    {
        QString text;
        std::vector<Segment> segments; // the runs' formats
        QString marker;
        int markerFormat = -1;
        int pendingCells = 0; // cells ended since the last text
    };

    QString &out() { return m_state.group().dest == Dest::Marker ? m_para.marker : m_para.text; }
    void endLead();
    void flushSurrogate();
    void appendChar(char16_t c);
    void beforeText(const CharProps &chars);
    void endParagraph();
    void endRow(Word word);
    void insertParagraph();
    void prependMarker(bool bullet);
    bool isBullet(const ParaProps &para) const;

    ReadState &m_state;
    QTextCursor m_cursor;
    RunFormats m_formats;
    Paragraph m_para;

    // Between tokens: a double-byte character or a surrogate pair in two halves.
    int m_pendingLead = -1;
    char16_t m_highSurrogate = 0;
    // The run being read, to tell quickly that the next character belongs to it.
    int m_lastFormat = -1;
    CharProps m_lastChars;

    // Kept for the whole document.
    QTextList *m_list = nullptr; // the bullet list the last paragraph belongs to
    bool m_anyParagraph = false;
    bool m_endedWithBreak = false;
    bool m_nestedRowEnded = false;
};

} // namespace rtf::reader
