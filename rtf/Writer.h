#pragma once

#include "rtf/CodePage.h"
#include "rtf/Objects.h"
#include "rtf/OutputBuffer.h"
#include "rtf/RunFormat.h"
#include "rtf/Scripts.h"
#include "rtf/TableFormat.h"

#include <QHash>
#include <QTextBlock>
#include <QTextFrame>
#include <QTextTable>

#include <cstring>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

// Writing a QTextDocument as RTF. Internal to the library: the header's tables and the runs'
// properties are in rtf/RtfWriter.cpp, paragraphs and runs in rtf/WriterText.cpp, tables in
// rtf/WriterTables.cpp, and what runs carry (pictures, fields, notes, comments, kept groups)
// and the document's parts in rtf/WriterObjects.cpp.
namespace rtf::writer {

// A run's properties as written: the styles from the run's format, the face and the
// colours as entries of the tables.
struct RunProps
{
    RunFormat run;
    int font = 0;
    int halfPoints = 24;
    int color = 0;
    int highlight = 0;
    const CodePage *codePage = nullptr; // null: every non-ASCII character as \uN
    bool attached = false; // the format holds objects, fields, notes or kept groups
};

// A cell of a row as the file has it: a cell of the table, or the place below a cell
// merged down (\clvmrg).
struct FileCell
{
    QTextTableCell cell;
    int first = 0; // grid columns [first, last)
    int last = 0;
    bool down = false;
};

struct FontEntry
{
    QString name;
    int charset;
};

class Writer
{
public:
    Writer(const QTextDocument *document, int start, int end, bool wholeDocument)
        : m_document(document)
        , m_start(start)
        , m_end(end)
        , m_whole(wholeDocument)
    {
    }

    QByteArray write();
    // Writes only these cells of the table, as a table (a selection of cells).
    void setCells(QTextTable *table, int row, int rows, int column, int columns)
    {
        m_cells = {table, row, rows, column, columns};
    }

private:
    struct CellRange
    {
        QTextTable *table = nullptr;
        int row = 0, rows = -1, column = 0, columns = -1;
    };

    void collect();
    void collectTables(const QTextFrame *frame);
    // Valid until the next format is met: collect() meets them all before the writing.
    const RunProps &propsOf(const QTextFragment &fragment);
    const RunProps &subPropsOf(const QTextFragment &fragment);
    std::optional<RunProps> &propsSlot(int index);
    RunProps propsOfBlock(const QTextBlock &block);
    RunProps makeProps(const QTextCharFormat &format);
    int fontIndex(const QString &name, int charset);
    int colorIndex(QRgb rgb);

    void writeHeader();
    // The paragraphs and tables of a frame or a cell, from it on; depth is the depth of
    // table they are in (0: the body), and a cell's last paragraph ends the cell.
    void writeFlow(QTextFrame::iterator it, int depth, bool cell);
    void writeTable(QTextTable *table, int depth, const CellRange &range);
    void writeRowDefinition(QTextTable *table, int row, bool last, const std::vector<int> &grid,
                            const RowFormat &format, const FileCell *cells, std::size_t count);
    void writeBorder(const char *side, const Border &border);
    void endCell(int depth);
    // Its alignment, indents and list; the list's marker text for older readers only when
    // the paragraph begins.
    void writeParagraphProps(const QTextBlock &block, bool marker = true);
    void writeParagraph(const QTextBlock &block);
    // A run of text, in a group of its own where it is raised, highlighted or right to left;
    // what content writes (the text, a note's number) in the run's properties.
    [[gnu::always_inline]] inline void writeRun(QStringView text, const RunProps &props);
    template <typename Content>
    void writeRunOf(const RunProps &props, bool rightToLeft, Content content);
    void writeAssociated(const RunProps &props);
    void writeProps(const RunProps &props);
    void writeText(QStringView text, const RunProps &props);
    // One character each, inside writeText only (rtf/WriterText.cpp).
    [[gnu::always_inline]] inline void writeAscii(char16_t c, const CodePage *page, bool delimit);
    [[gnu::always_inline]] inline bool writeSymbol(char16_t c, bool delimit);
    [[gnu::always_inline]] inline bool writeEncoded(char16_t c, const CodePage &page);

    // Pictures, fields, notes, comments and kept groups (rtf/WriterObjects.cpp).
    // The fonts, colours, notes and kept groups of a paragraph, of the selection only unless
    // whole.
    void collectBlock(const QTextBlock &block, bool whole);
    void collectAttached(const QTextCharFormat &format);
    void collectSubDocument(const QByteArray &rtf);
    void collectKept(const KeptGroup &group);
    void writeAttached(const QTextFragment &fragment, QStringView part, const RunProps &props);
    void writeDocumentParts();
    void writePicture(const Picture &picture);
    void writeNote(const Note &note);
    void writeComment(const Comment &comment);
    void writeKept(const KeptGroup &group);
    void writeSubDocument(const QByteArray &rtf);
    void writePlain(const QString &text);
    // The fields and commented ranges a run stands in, opened and closed to what it needs.
    void fieldsTo(const QList<Field> &fields);
    void rangesTo(const QList<QByteArray> &refs);
    void closeFieldsAtParagraphEnd(const QTextBlock &block);
    static QList<Field> fieldsForWriting(const QTextCharFormat &format);
    // The writer's innermost steps are inline whatever the size of the file calling them: the
    // compiler stops inlining by itself once a file has grown enough, and they run for every
    // word.
    template<std::size_t N>
    [[gnu::always_inline]] void word(const char (&w)[N], int value)
    {
        // A backslash, the name and the number, in one append.
        char buf[N + 16];
        buf[0] = '\\';
        std::memcpy(buf + 1, w, N - 1);
        std::size_t n = N;
        unsigned int v = value < 0 ? 0u - unsigned(value) : unsigned(value);
        if (value < 0)
            buf[n++] = '-';
        char digits[12];
        int d = 0;
        do {
            digits[d++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (d)
            buf[n++] = digits[--d];
        m_out.append(buf, qsizetype(n));
    }
    [[gnu::always_inline]] inline void unicode(char16_t unit);
    [[gnu::always_inline]] inline void unicodeOnly(char16_t unit);

    const QTextDocument *m_document;
    int m_start;
    int m_end;
    bool m_whole;
    Buffer m_out;
    CodePageConverter m_converter;

    std::vector<FontEntry> m_fonts;
    QHash<QString, int> m_fontIndex; // name + charset
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    // By the document's character format index, which is small: an index of its formats.
    std::vector<std::optional<RunProps>> m_props;
    bool m_anyBullet = false;
    int m_symbolFont = -1;
    int m_defaultHalfPoints = 24;

    RunProps m_current;
    bool m_currentValid = false;
    bool m_needDelimiter = false;
    bool m_unicodeFirst = true;

    // The document whose paragraphs are written: the one given, or a note's or a header's.
    const QTextDocument *m_writing = nullptr;
    QTextBlock m_block; // the paragraph being written
    QHash<QByteArray, std::shared_ptr<QTextDocument>> m_subDocuments; // by their RTF
    QHash<std::pair<const QTextDocument *, int>, RunProps> m_subProps; // by document and format index
    struct OpenField
    {
        Field field;
        RunProps outside; // the run's properties the field's group began in
        bool outsideValid;
        int block; // the paragraph it began in
    };
    std::vector<OpenField> m_fields;
    QList<QByteArray> m_ranges;
    QByteArray m_lastObject; // the object whose result was written last
    bool m_anyKeptAtEnd = false; // some paragraph may end in kept groups
    CellRange m_cells;
    int m_depth = 0;       // of the table the paragraphs written are in
    bool m_itap = false;   // the depth is written (the table holds nested ones)
    bool m_wrote = false;  // something of the selection is written
    bool m_tableEnded = false; // the paragraph written follows a table
};

template <typename Content>
void Writer::writeRunOf(const RunProps &props, bool rightToLeft, Content content)
{
    if (props.highlight == 0 && props.run.vertical == RunFormat::Vertical::Normal && !rightToLeft) {
        writeProps(props);
        content();
        return;
    }
    // A highlight, a superscript or a subscript is written in a group of its own and ends
    // with it: readers differ on the words that end them (one takes \highlight0 for black,
    // one drops raised text that a group does not hold, one ignores \nosupersub). So is
    // right-to-left text, whose associated properties then end with it too.
    const RunProps outside = m_current;
    const bool outsideValid = m_currentValid;
    m_out.append('{');
    m_needDelimiter = false;
    if (rightToLeft)
        writeAssociated(props);
    writeProps(props);
    content();
    m_out.append('}');
    m_needDelimiter = false;
    m_current = outside;
    m_currentValid = outsideValid;
}

inline bool hasRightToLeft(QStringView text)
{
    // Every character is looked at, without a branch: the loop runs in vector steps.
    const char16_t *chars = text.utf16();
    unsigned found = 0;
    for (qsizetype k = 0; k < text.size(); ++k)
        found |= unsigned(isRightToLeft(chars[k]));
    return found != 0;
}

inline void Writer::unicodeOnly(char16_t unit)
{
    word("u", unit > 0x7FFF ? int(unit) - 65536 : int(unit));
}

inline void Writer::unicode(char16_t unit)
{
    // RTF 1.9.1: \uN takes a signed 16-bit number; \uc1 makes one fallback character follow.
    word("u", unit > 0x7FFF ? int(unit) - 65536 : int(unit));
    m_out.append('?');
}

inline void Writer::writeRun(QStringView text, const RunProps &props)
{
    writeRunOf(props, hasRightToLeft(text), [&] { writeText(text, props); });
}

inline const RunProps &Writer::propsOf(const QTextFragment &fragment)
{
    // Format indices are a document's own: a note's or a header's are kept apart, found
    // while collecting, as the document's are.
    if (m_writing != m_document) [[unlikely]]
        return subPropsOf(fragment);
    std::optional<RunProps> &props = propsSlot(fragment.charFormatIndex());
    if (!props) [[unlikely]]
        props = makeProps(fragment.charFormat());
    return *props;
}

inline std::optional<RunProps> &Writer::propsSlot(int index)
{
    // The table is as large as the document's formats when writing starts.
    if (std::size_t(index) >= m_props.size()) [[unlikely]]
        m_props.resize(std::size_t(index) + 1);
    return m_props[std::size_t(index)];
}

} // namespace rtf::writer
