#include "rtf/Rtf.h"

#include "rtf/CodePage.h"
#include "rtf/Indents.h"
#include "rtf/KeptGroups.h"
#include "rtf/Objects.h"
#include "rtf/OutputBuffer.h"
#include "rtf/RunFormat.h"
#include "rtf/TableFormat.h"
#include "rtf/Scripts.h"
#include "rtf/Tokenizer.h"
#include "rtf/Units.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace rtf {

namespace {


constexpr int DocumentCodePage = 1251;// A run's properties as written: the styles from the run's format, the face and the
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

// What a table's percentages and shared widths are of: a letter page's text, in twips.
constexpr int PageTextWidth = 9360;

bool isGap(const QTextBlock &block)
{
    return block.length() == 1 && block.blockFormat().boolProperty(TableGapProperty);
}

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
    void writeAscii(char16_t c, const CodePage *page, bool delimit);
    bool writeSymbol(char16_t c, bool delimit);
    bool writeEncoded(char16_t c, const CodePage &page);

    // Pictures, fields, notes, comments and kept groups (the end of this file).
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
    // The writer's innermost steps are inline whatever the size of this file: the compiler
    // stops inlining by itself once a file has grown enough, and they run for every word.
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
    if (props.highlight == 0 && props.run.vertical == RunFormat::Vertical::Normal && !rightToLeft
        && props.run.language < 0) {
        writeProps(props);
        content();
        return;
    }
    // A highlight, a superscript or a subscript is written in a group of its own and ends
    // with it: readers differ on the words that end them (one takes \highlight0 for black,
    // one drops raised text that a group does not hold, one ignores \nosupersub). So is
    // right-to-left text, whose associated properties then end with it too, and text in a
    // language of its own (no word gives the document's language back).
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


bool hasRightToLeft(QStringView text)
{
    // Every character is looked at, without a branch: the loop runs in vector steps.
    const char16_t *chars = text.utf16();
    unsigned found = 0;
    for (qsizetype k = 0; k < text.size(); ++k)
        found |= unsigned(isRightToLeft(chars[k]));
    return found != 0;
}



void Writer::unicodeOnly(char16_t unit)
{
    word("u", unit > 0x7FFF ? int(unit) - 65536 : int(unit));
}

void Writer::unicode(char16_t unit)
{
    // RTF 1.9.1: \uN takes a signed 16-bit number; \uc1 makes one fallback character follow.
    word("u", unit > 0x7FFF ? int(unit) - 65536 : int(unit));
    m_out.append('?');
}

int Writer::fontIndex(const QString &name, int charset)
{
    const QString key = name + QChar(0) + QString::number(charset);
    const auto it = m_fontIndex.constFind(key);
    if (it != m_fontIndex.constEnd())
        return it.value();
    const int index = int(m_fonts.size());
    m_fonts.push_back({name, charset});
    m_fontIndex.insert(key, index);
    return index;
}

int Writer::colorIndex(QRgb rgb)
{
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return it.value();
    m_colors.push_back(rgb);
    const int index = int(m_colors.size()); // 0 is the automatic colour
    m_colorIndex.insert(rgb, index);
    return index;
}

RunProps Writer::makeProps(const QTextCharFormat &format)
{
    RunProps p;
    p.run = RunFormat::of(format);
    const RunFormat &run = p.run;
    const QString family = run.face.isEmpty() ? m_document->defaultFont().family() : run.face;
    const int charset = run.charset >= 0 ? run.charset : CyrillicCharset;
    p.font = fontIndex(family, charset);
    p.halfPoints = run.points > 0 ? int(std::lround(run.points * 2)) : m_defaultHalfPoints;
    if (run.color)
        p.color = colorIndex(*run.color);
    if (run.background)
        p.highlight = colorIndex(*run.background);
    int cp = codePageOfCharset(charset);
    if (cp == 0)
        cp = DocumentCodePage;
    p.codePage = cp == SymbolCodePage ? nullptr : CodePage::get(cp);
    p.attached = hasAttachments(format);
    return p;
}

const RunProps &Writer::subPropsOf(const QTextFragment &fragment)
{
    const std::pair<const QTextDocument *, int> key{m_writing, fragment.charFormatIndex()};
    auto it = m_subProps.constFind(key);
    if (it == m_subProps.constEnd())
        it = m_subProps.insert(key, makeProps(fragment.charFormat()));
    return it.value();
}

const RunProps &Writer::propsOf(const QTextFragment &fragment)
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

std::optional<RunProps> &Writer::propsSlot(int index)
{
    // The table is as large as the document's formats when writing starts.
    if (std::size_t(index) >= m_props.size()) [[unlikely]]
        m_props.resize(std::size_t(index) + 1);
    return m_props[std::size_t(index)];
}

RunProps Writer::propsOfBlock(const QTextBlock &block)
{
    // A highlight or a raise on an empty paragraph has no text to show, and would be written
    // outside a group of its own: it is left out, a highlight's colour too.
    const QTextCharFormat blockFormat = block.charFormat();
    if (blockFormat.hasProperty(QTextFormat::BackgroundBrush)
        || blockFormat.hasProperty(QTextFormat::TextVerticalAlignment)) {
        QTextCharFormat format = blockFormat;
        format.clearBackground();
        format.clearProperty(QTextFormat::TextVerticalAlignment);
        return makeProps(format);
    }
    if (m_writing != m_document || hasAttachments(blockFormat))
        return makeProps(withoutAttachments(blockFormat));
    std::optional<RunProps> &props = propsSlot(block.charFormatIndex());
    if (!props)
        props = makeProps(blockFormat);
    return *props;
}

void Writer::collect()
{
    const qreal defaultSize = m_document->defaultFont().pointSizeF();
    if (defaultSize > 0)
        m_defaultHalfPoints = int(std::lround(defaultSize * 2));
    // The base font comes first, so text without a face of its own falls back to it.
    fontIndex(m_document->defaultFont().family(), CyrillicCharset);
    // Most documents keep no groups at their paragraphs' ends: theirs are not asked.
    const QList<QTextFormat> formats = m_document->allFormats();
    m_props.resize(std::size_t(formats.size()));
    m_anyKeptAtEnd = std::any_of(formats.begin(), formats.end(), [](const QTextFormat &f) {
        return f.isBlockFormat() && f.hasProperty(KeptAtEndProperty);
    });
    m_writing = m_document;
    QTextBlock block = m_document->findBlock(m_start);
    while (block.isValid() && (m_whole || block.position() <= m_end)) {
        collectBlock(block, m_whole);
        block = block.next();
    }
    if (m_whole) {
        const DocumentParts parts = DocumentParts::of(m_document);
        for (const DocumentParts::Part &p : parts.parts)
            collectSubDocument(p.rtf);
        for (const KeptGroup &g : parts.kept)
            collectKept(g);
    }
    collectTables(m_document->rootFrame());
    if (m_anyBullet)
        m_symbolFont = fontIndex(QStringLiteral("Symbol"), 2);
}

void Writer::collectTables(const QTextFrame *frame)
{
    for (QTextFrame *child : frame->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(child);
        if (!m_whole && (child->lastPosition() < m_start || child->firstPosition() > m_end))
            continue;
        if (table) {
            const Border fallback = tableBorder(table->format());
            if (fallback.color)
                colorIndex(*fallback.color);
            for (int r = 0; r < table->rows(); ++r) {
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    const CellFormat f = CellFormat::of(cell.format());
                    for (const Border &b : f.borders)
                        if (b.present() && b.color)
                            colorIndex(*b.color);
                    if (f.background)
                        colorIndex(*f.background);
                    if (f.pattern)
                        colorIndex(*f.pattern);
                }
            }
        }
        collectTables(child);
    }
}

void Writer::writeHeader()
{
    m_out.append("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1\n{\\fonttbl");
    for (std::size_t k = 0; k < m_fonts.size(); ++k) {
        m_out.append("{");
        word("f", int(k));
        m_out.append("\\fnil");
        word("fcharset", m_fonts[k].charset);
        m_out.append(' ');
        RunProps nameProps;
        const int cp = codePageOfCharset(m_fonts[k].charset);
        // A symbol font's name is in ordinary letters.
        nameProps.codePage = CodePage::get(cp == SymbolCodePage ? 1252 : (cp ? cp : DocumentCodePage));
        // Font names as code-page bytes only: readers decode them in the font's charset.
        m_unicodeFirst = false;
        writeText(m_fonts[k].name, nameProps);
        m_unicodeFirst = true;
        m_out.append(";}");
    }
    m_out.append("}\n{\\colortbl;");
    for (const QRgb rgb : m_colors) {
        word("red", qRed(rgb));
        word("green", qGreen(rgb));
        word("blue", qBlue(rgb));
        m_out.append(';');
    }
    m_out.append("}\n");
    if (m_anyBullet) {
        // One bullet list for word processors that read list tables; each paragraph also
        // carries the older paragraph-numbering form for readers that know only that.
        m_out.append("{\\*\\listtable{\\list\\listtemplateid1\\listsimple{\\listlevel\\levelnfc23"
                     "\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1"
                     "{\\leveltext\\'01\\u-3913 ?;}{\\levelnumbers;}");
        word("f", m_symbolFont);
        m_out.append("}\\listid1}}\n{\\*\\listoverridetable{\\listoverride\\listid1"
                     "\\listoverridecount0\\ls1}}\n");
    }
}

void Writer::writeProps(const RunProps &p)
{
    const bool all = !m_currentValid;
    const RunProps &c = m_current;
    const qsizetype before = m_out.size();
    if (all || p.font != c.font)
        word("f", p.font);
    if (all || p.halfPoints != c.halfPoints)
        word("fs", p.halfPoints);
    const RunFormat &r = p.run;
    const RunFormat &was = c.run;
    if (all || r.bold != was.bold)
        r.bold ? m_out.append("\\b") : m_out.append("\\b0");
    if (all || r.italic != was.italic)
        r.italic ? m_out.append("\\i") : m_out.append("\\i0");
    if (all || r.underline != was.underline)
        r.underline ? m_out.append("\\ul") : m_out.append("\\ulnone");
    if (all || r.strikeOut != was.strikeOut)
        r.strikeOut ? m_out.append("\\strike") : m_out.append("\\strike0");
    if (all || p.color != c.color)
        word("cf", p.color);
    // Written only where text has them, so documents without them are written as before;
    // a highlight and a raise only inside a group of their own.
    if (p.highlight != c.highlight)
        word("highlight", p.highlight);
    if (r.vertical != was.vertical) {
        if (r.vertical == RunFormat::Vertical::Super)
            m_out.append("\\super");
        else if (r.vertical == RunFormat::Vertical::Sub)
            m_out.append("\\sub");
        else
            m_out.append("\\nosupersub");
    }
    if (r.hidden != was.hidden)
        r.hidden ? m_out.append("\\v") : m_out.append("\\v0");
    if (r.language != was.language && r.language >= 0)
        word("lang", r.language);
    if (m_out.size() != before) {
        m_out.append(' ');
        m_needDelimiter = false;
    }
    m_current = p;
    m_currentValid = true;
}

void Writer::writeText(QStringView text, const RunProps &props)
{
    const CodePage *page = props.codePage;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char16_t c = text[k].unicode();
        // Only a raw character can run into the control word before it.
        const bool delimit = m_needDelimiter;
        m_needDelimiter = false;
        if (c < 0x80)
            writeAscii(c, page, delimit);
        else if (!writeSymbol(c, delimit) && !(page && writeEncoded(c, *page)))
            unicode(c);
    }
}

void Writer::writeAscii(char16_t c, const CodePage *page, bool delimit)
{
    switch (c) {
    case '\\':
    case '{':
    case '}':
        if (page) {
            m_out.append('\\');
            m_out.append(char(c));
        } else {
            unicode(c); // a symbol font would read the byte as a glyph
        }
        return;
    case '\t':
        m_out.append("\\tab ");
        return;
    default:
        if (c < 0x20 || c == 0x7F) {
            m_needDelimiter = delimit; // nothing written
        } else if (page) {
            if (delimit)
                m_out.append(' ');
            m_out.append(char(c));
        } else {
            unicode(c);
        }
        return;
    }
}

bool Writer::writeSymbol(char16_t c, bool delimit)
{
    switch (c) {
    case 0x2028:
        m_out.append("\\line ");
        return true;
    case 0x00A0:
        m_out.append("\\~");
        return true;
    case 0x00AD:
        m_out.append("\\-");
        return true;
    case 0x2011:
        m_out.append("\\_");
        return true;
    case 0x2029:
    case 0xFDD0:
    case 0xFDD1:
    case 0xFFFC:
        // Frame and object markers have no text of their own.
        m_needDelimiter = delimit;
        return true;
    default:
        return false;
    }
}

bool Writer::writeEncoded(char16_t c, const CodePage &page)
{
    unsigned char bytes[4];
    // Characters beyond the 16-bit plane are written as \uN pairs only.
    const int n = QChar::isSurrogate(c) ? 0 : m_converter.fromUnicode(page, c, bytes);
    if (n == 0)
        return false;
    // Readers that know \uN take the character from it (some ignore the code page); the
    // others take the code page's bytes that follow as its fallback.
    static const char hex[] = "0123456789abcdef";
    if (m_unicodeFirst) {
        if (n == 2)
            m_out.append("\\uc2");
        unicodeOnly(c);
    }
    for (int b = 0; b < n; ++b) {
        char esc[4] = {'\\', '\'', hex[bytes[b] >> 4], hex[bytes[b] & 15]};
        m_out.append(esc, 4);
    }
    if (m_unicodeFirst && n == 2)
        m_out.append("\\uc1 ");
    return true;
}

void Writer::writeParagraphProps(const QTextBlock &block, bool marker)
{
    const QTextBlockFormat format = block.blockFormat();
    const bool bullet = block.textList() != nullptr;
    m_out.append("\\pard");
    if (m_depth > 0) {
        m_out.append("\\intbl");
        if (m_itap)
            word("itap", m_depth);
    } else if (m_tableEnded) {
        // Some readers end a table only where the depth says so.
        m_out.append("\\itap0");
    }
    switch (format.alignment() & Qt::AlignHorizontal_Mask) {
    case Qt::AlignRight:
        m_out.append("\\qr");
        break;
    case Qt::AlignHCenter:
        m_out.append("\\qc");
        break;
    case Qt::AlignJustify:
        m_out.append("\\qj");
        break;
    default:
        m_out.append("\\ql");
        break;
    }
    QTextBlockFormat indentFormat = format;
    if (bullet && !format.hasProperty(BulletFirstIndentProperty)) {
        // A list from elsewhere: its bullet sits where the first line would start.
        indentFormat.setProperty(BulletFirstIndentProperty,
                                 format.leftMargin() + format.textIndent());
    }
    const Indents indents = indentsOf(indentFormat);
    const qint64 li = qint64(indents.first) + indents.rest;
    word("fi", int(-qint64(indents.rest)));
    word("li", int(std::clamp<qint64>(li, INT32_MIN + 1, INT32_MAX)));
    word("ri", indents.right);
    m_needDelimiter = true;
    if (bullet) {
        m_out.append("\\ls1\\ilvl0{\\*\\pn\\pnlvlblt");
        word("pnf", m_symbolFont);
        // The marker as text for readers without lists, marked ignorable: readers that
        // know lists but not this word would show it beside their own bullet.
        m_out.append("\\pnindent0{\\pntxtb\\'b7}}");
        if (marker) {
            m_out.append("{\\*\\pntext");
            word("f", m_symbolFont);
            m_out.append("\\'b7\\tab}");
        }
        m_needDelimiter = false;
    }
}

void Writer::writeParagraph(const QTextBlock &block)
{
    m_block = block;
    writeParagraphProps(block);
    bool wroteRun = false;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        const QString text = f.text();
        QStringView part(text);
        if (!m_whole) {
            // Fragment positions are tree walks: only a selection needs them.
            const int fs = f.position();
            const int fe = fs + f.length();
            if (fe <= m_start || fs >= m_end)
                continue;
            const int from = std::max(fs, m_start) - fs;
            const int to = std::min(fe, m_end) - fs;
            part = part.mid(from, to - from);
        }
        const RunProps &props = propsOf(f);
        wroteRun = true;
        if (props.attached) {
            writeAttached(f, part, props);
            continue;
        }
        if (!m_fields.empty() || !m_ranges.isEmpty() || !m_lastObject.isEmpty()) {
            fieldsTo({});
            rangesTo({});
            m_lastObject.clear();
        }
        writeRun(part, props);
    }
    if (!wroteRun) {
        // An empty paragraph keeps its character format, the size of its line.
        writeProps(propsOfBlock(block));
    }
    if (m_anyKeptAtEnd)
        for (const KeptGroup &g : keptAtEnd(block.blockFormat()))
            writeKept(g);
    if (!m_fields.empty())
        closeFieldsAtParagraphEnd(block);
}

void Writer::writeFlow(QTextFrame::iterator it, int depth, bool cell)
{
    bool first = true;
    bool afterTable = false;
    while (!it.atEnd()) {
        QTextFrame::iterator next = it;
        ++next;
        // What of the selection the next item holds.
        const auto nextInRange = [&] {
            if (m_whole)
                return !next.atEnd();
            if (next.atEnd())
                return false;
            if (QTextFrame *frame = next.currentFrame())
                return frame->firstPosition() <= m_end;
            return next.currentBlock().position() <= m_end;
        };
        if (QTextFrame *frame = it.currentFrame()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (!m_whole && frame->firstPosition() > m_end)
                break;
            if (table && (m_whole || frame->lastPosition() >= m_start)) {
                writeTable(table, depth + 1, CellRange{table});
                m_wrote = true;
            }
            afterTable = table != nullptr;
        } else if (const QTextBlock block = it.currentBlock(); block.isValid()) {
            const int end = block.position() + block.length() - 1;
            if (!m_whole && block.position() > m_end)
                break;
            // The selection ends with the paragraph before's break.
            if (!m_whole && m_wrote && block.position() == m_end)
                break;
            const bool inRange = m_whole || end >= m_start;
            const bool beforeTable = !next.atEnd() && qobject_cast<QTextTable *>(next.currentFrame());
            // Qt's paragraph where the file had none (around tables).
            const bool gap = isGap(block) && ((first && beforeTable) || (afterTable && beforeTable)
                                              || (afterTable && next.atEnd() && !cell && depth == 0));
            const bool lastOfCell = cell && next.atEnd();
            if (inRange && (!gap || lastOfCell)) {
                m_depth = depth;
                m_tableEnded = afterTable;
                writeParagraph(block);
                m_wrote = true;
                if (lastOfCell)
                    endCell(depth);
                else if (m_whole || cell || nextInRange())
                    m_out.append("\\par\n");
                m_needDelimiter = false;
            }
            afterTable = false;
        }
        first = false;
        it = next;
    }
}

void Writer::endCell(int depth)
{
    if (depth > 1)
        m_out.append("\\nestcell\n");
    else
        m_out.append("\\cell\n");
}

void Writer::writeBorder(const char *side, const Border &border)
{
    static const char *const styles[] = {"\\brdrs", "\\brdrdb", "\\brdrdot", "\\brdrdash", "\\brdrdashd",
                                         "\\brdrdashdd", "\\brdrengrave", "\\brdremboss", "\\brdrinset", "\\brdroutset"};
    m_out.append(side, qsizetype(std::strlen(side)));
    const char *style = styles[int(border.style)];
    m_out.append(style, qsizetype(std::strlen(style)));
    word("brdrw", std::clamp(border.width, 1, 255));
    if (border.color)
        word("brdrcf", colorIndex(*border.color));
}

void Writer::writeRowDefinition(QTextTable *table, int row, bool last, const std::vector<int> &grid,
                                const RowFormat &format, const FileCell *cells, std::size_t count)
{
    const QTextTableFormat tableFormat = table->format();
    const bool ours = tableFormat.hasProperty(TableRowsProperty);
    const Border fallback = tableBorder(tableFormat);
    m_out.append("\\trowd");
    if (last)
        m_out.append("\\lastrow");
    word("trgaph", ours ? format.gap : twipsOfDocumentUnits(std::clamp<qreal>(tableFormat.cellPadding(), 0, 1000)));
    word("trleft", grid[std::size_t(cells[0].first)]);
    if (format.align == RowFormat::Align::Center)
        m_out.append("\\trqc");
    else if (format.align == RowFormat::Align::Right)
        m_out.append("\\trqr");
    if (format.height != 0)
        word("trrh", format.height);
    if (format.header)
        m_out.append("\\trhdr");
    for (std::size_t i = 0; i < count; ++i) {
        const FileCell &fc = cells[i];
        const CellFormat f = CellFormat::of(fc.cell.format());
        const bool acrossForm = f.mergedAcross && fc.last - fc.first > 1;
        for (int column = fc.first; column < (acrossForm ? fc.last : fc.first + 1); ++column) {
            if (fc.down)
                m_out.append("\\clvmrg");
            else if (fc.cell.rowSpan() > 1 && row + 1 < table->rows())
                m_out.append("\\clvmgf");
            if (acrossForm)
                m_out.append(column == fc.first ? "\\clmgf" : "\\clmrg");
            if (f.vertical == CellFormat::Vertical::Center)
                m_out.append("\\clvertalc");
            else if (f.vertical == CellFormat::Vertical::Bottom)
                m_out.append("\\clvertalb");
            static const char *const sides[] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
            for (int side = 0; side < 4; ++side) {
                const Border &own = f.borders[std::size_t(side)];
                const Border &b = own.present() ? own : fallback;
                if (b.present())
                    writeBorder(sides[side], b);
            }
            if (f.background)
                word("clcbpat", colorIndex(*f.background));
            if (f.pattern)
                word("clcfpat", colorIndex(*f.pattern));
            if (f.shading > 0)
                word("clshdng", f.shading);
            word("cellx", grid[std::size_t(acrossForm ? column + 1 : fc.last)]);
        }
    }
    m_out.append('\n');
}

void Writer::writeTable(QTextTable *table, int depth, const CellRange &range)
{
    const int rows = range.rows < 0 ? table->rows() : range.rows;
    const int columns = range.columns < 0 ? table->columns() : range.columns;
    const QTextTableFormat format = table->format();
    const std::vector<int> grid = gridEdges(format, table->columns(), PageTextWidth);
    const std::vector<RowFormat> rowFormats = rtf::rowFormats(format, table->rows());
    // A table holding tables says the depth of each of its paragraphs, as word processors
    // write it; a nested one always does.
    const bool itap = m_itap;
    m_itap = depth > 1 || !table->childFrames().isEmpty();
    std::vector<FileCell> cells;
    for (int r = range.row; r < range.row + rows; ++r) {
        cells.clear();
        for (int c = range.column; c < range.column + columns;) {
            const QTextTableCell cell = table->cellAt(r, c);
            if (!cell.isValid())
                break;
            const int first = std::max(cell.column(), range.column);
            const int last = std::min(cell.column() + std::max(1, cell.columnSpan()), range.column + columns);
            c = std::max(last, c + 1);
            // A filler holds no cell of the file, unless text was typed in it.
            if (CellFormat::of(cell.format()).filler && cell.firstPosition() == cell.lastPosition())
                continue;
            cells.push_back({cell, first, last, cell.row() < r && r > range.row});
        }
        if (cells.empty())
            continue;
        const RowFormat &rowFormat = rowFormats[std::size_t(r)];
        const bool last = r + 1 == range.row + rows;
        if (depth == 1)
            writeRowDefinition(table, r, last, grid, rowFormat, cells.data(), cells.size());
        for (const FileCell &fc : cells) {
            const int parts = CellFormat::of(fc.cell.format()).mergedAcross ? fc.last - fc.first : 1;
            int empty = parts;
            if (!fc.down) {
                writeFlow(fc.cell.begin(), depth, true);
                --empty;
            }
            // The cells a merged one covers, empty.
            for (int k = 0; k < empty; ++k) {
                m_out.append("\\pard\\intbl");
                if (m_itap)
                    word("itap", depth);
                endCell(depth);
            }
        }
        if (depth == 1) {
            m_out.append("\\row\n");
        } else {
            m_out.append("{\\*\\nesttableprops");
            writeRowDefinition(table, r, last, grid, rowFormat, cells.data(), cells.size());
            m_out.append("\\nestrow}{\\nonesttables\\par}\n");
        }
    }
    m_itap = itap;
    m_depth = depth - 1;
}

void Writer::writeRun(QStringView text, const RunProps &props)
{
    writeRunOf(props, hasRightToLeft(text), [&] { writeText(text, props); });
}

void Writer::writeAssociated(const RunProps &p)
{
    // Readers show right-to-left letters in the face, size and styles that follow \rtlch
    // (RTF 1.9.1's associated character properties), not in those of \f, \fs, \b and \i;
    // \ltrch then leads to the run's own words, as word processors write them.
    m_out.append("\\rtlch\\fcs1");
    word("af", p.font);
    word("afs", p.halfPoints);
    if (p.run.bold)
        m_out.append("\\ab");
    if (p.run.italic)
        m_out.append("\\ai");
    m_out.append("\\ltrch\\fcs0");
    m_needDelimiter = true;
}

QByteArray Writer::write()
{
    collect();
    m_out.reserve(qsizetype((m_end - m_start) * 1.3) + 4096);
    writeHeader();
    if (m_whole)
        writeDocumentParts();
    m_writing = m_document;
    if (m_cells.table) {
        // Cells selected as cells are written whole.
        m_whole = true;
        writeTable(m_cells.table, 1, m_cells);
    } else if (m_whole) {
        writeFlow(m_document->rootFrame()->begin(), 0, false);
    } else {
        // A selection within one cell is its paragraphs; elsewhere Qt's selection holds whole
        // tables only.
        QTextCursor at(const_cast<QTextDocument *>(m_document));
        at.setPosition(m_start);
        QTextTable *table = at.currentTable();
        const QTextTableCell cell = table ? table->cellAt(m_start) : QTextTableCell();
        if (cell.isValid() && table->cellAt(m_end) == cell)
            writeFlow(cell.begin(), 0, false);
        else
            writeFlow(m_document->rootFrame()->begin(), 0, false);
    }
    fieldsTo({});
    rangesTo({});
    m_out.append("}\n");
    return m_out.take();
}



// ---- pictures, fields, notes, comments and kept groups ----

void Writer::collectAttached(const QTextCharFormat &format)
{
    if (const std::optional<Note> note = Note::of(format))
        collectSubDocument(note->rtf);
    if (const std::optional<Comment> comment = Comment::of(format))
        collectSubDocument(comment->rtf);
    for (const KeptGroup &g : keptBefore(format))
        collectKept(g);
    if (const std::optional<KeptGroup> object = objectOf(format))
        collectKept(*object);
}

void Writer::collectSubDocument(const QByteArray &rtf)
{
    if (m_subDocuments.contains(rtf))
        return;
    auto document = std::make_shared<QTextDocument>();
    if (!readRtf(rtf, document.get()))
        return;
    m_subDocuments.insert(rtf, document);
    m_anyKeptAtEnd = true;
    const QTextDocument *writing = m_writing;
    m_writing = document.get();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        collectBlock(block, true);
    collectTables(document->rootFrame());
    m_writing = writing;
}

void Writer::collectBlock(const QTextBlock &block, bool whole)
{
    if (block.textList())
        m_anyBullet = true;
    if (block.begin().atEnd())
        propsOfBlock(block);
    if (m_anyKeptAtEnd)
        for (const KeptGroup &g : keptAtEnd(block.blockFormat()))
            collectKept(g);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment f = it.fragment();
        if (!whole && (f.position() + f.length() <= m_start || f.position() >= m_end))
            continue;
        if (propsOf(f).attached)
            collectAttached(f.charFormat());
    }
}

void Writer::collectKept(const KeptGroup &group)
{
    for (const auto &[number, font] : group.fonts)
        fontIndex(font.name.isEmpty() ? m_document->defaultFont().family() : font.name,
                  font.charset >= 0 ? font.charset : CyrillicCharset);
    for (const auto &[number, rgb] : group.colors)
        colorIndex(rgb);
}

QList<Field> Writer::fieldsForWriting(const QTextCharFormat &format)
{
    QList<Field> fields = fieldsOf(format);
    // A link from elsewhere (pasted HTML) is a HYPERLINK field of its target.
    if (fields.isEmpty() && format.isAnchor() && !format.anchorHref().isEmpty()) {
        const QString href = format.anchorHref();
        fields.append({-int(qHash(href) & 0x3FFFFFFF) - 1, instructionRtf(QStringLiteral("HYPERLINK \"%1\"").arg(href)), {}});
    }
    return fields;
}

void Writer::fieldsTo(const QList<Field> &fields)
{
    std::size_t common = 0;
    while (common < m_fields.size() && common < std::size_t(fields.size()) && m_fields[common].field.id == fields[qsizetype(common)].id)
        ++common;
    while (m_fields.size() > common) {
        const OpenField open = m_fields.back();
        m_fields.pop_back();
        m_out.append("}}");
        m_current = open.outside;
        m_currentValid = open.outsideValid;
        m_needDelimiter = false;
        // A field's group that began in a paragraph before this one took this one's
        // properties with it.
        if (open.block != m_block.blockNumber() && m_block.isValid())
            writeParagraphProps(m_block, false);
    }
    for (std::size_t k = common; k < std::size_t(fields.size()); ++k) {
        const Field &f = fields[qsizetype(k)];
        m_fields.push_back({f, m_current, m_currentValid, m_block.blockNumber()});
        m_out.append("{\\field");
        m_out.append(f.flags.constData(), f.flags.size());
        // The instruction in a group of its own, as word processors write it: one reader
        // takes no other form.
        m_out.append("{\\*\\fldinst {");
        m_out.append(f.instruction.constData(), f.instruction.size());
        m_out.append("}}{\\fldrslt ");
        m_needDelimiter = false;
    }
}

void Writer::rangesTo(const QList<QByteArray> &refs)
{
    if (refs == m_ranges)
        return;
    for (const QByteArray &r : std::as_const(m_ranges)) {
        if (!refs.contains(r)) {
            m_out.append("{\\*\\atrfend ");
            writePlain(QString::fromUtf8(r));
            m_out.append('}');
        }
    }
    for (const QByteArray &r : refs) {
        if (!m_ranges.contains(r)) {
            m_out.append("{\\*\\atrfstart ");
            writePlain(QString::fromUtf8(r));
            m_out.append('}');
        }
    }
    m_ranges = refs;
    m_needDelimiter = false;
}

void Writer::closeFieldsAtParagraphEnd(const QTextBlock &block)
{
    if (m_fields.empty())
        return;
    // Fields that go on in the next paragraph stay open across the break.
    QList<Field> next;
    const QTextBlock after = block.next();
    if (after.isValid() && (m_whole || after.position() < m_end) && !after.begin().atEnd())
        next = fieldsForWriting(after.begin().fragment().charFormat());
    QList<Field> going;
    for (std::size_t k = 0; k < m_fields.size() && k < std::size_t(next.size()); ++k) {
        if (m_fields[k].field.id != next[qsizetype(k)].id)
            break;
        going.append(m_fields[k].field);
    }
    fieldsTo(going);
}

void Writer::writeAttached(const QTextFragment &fragment, QStringView part, const RunProps &props)
{
    const QTextCharFormat format = fragment.charFormat();
    fieldsTo(fieldsForWriting(format));
    rangesTo(commentRangesOf(format));
    if (const std::optional<KeptGroup> object = objectOf(format)) {
        // An object's result is written as the object, once; the groups kept in it are in it.
        if (object->rtf != m_lastObject) {
            writeProps(props);
            writeKept(*object);
            m_lastObject = object->rtf;
        }
        return;
    }
    m_lastObject.clear();
    for (const KeptGroup &g : keptBefore(format))
        writeKept(g);
    if (const std::optional<Picture> picture = Picture::of(format)) {
        for (qsizetype k = 0; k < part.size(); ++k) {
            writeProps(props);
            writePicture(*picture);
        }
        return;
    }
    if (const std::optional<Comment> comment = Comment::of(format)) {
        writeProps(props);
        for (qsizetype k = 0; k < part.size(); ++k)
            writeComment(*comment);
        return;
    }
    const std::optional<Note> note = Note::of(format);
    if (format.objectType() == NoteMarkObject) {
        if (note) {
            writeProps(props);
            writeNote(*note);
        }
        return;
    }
    if (isAutoNumber(format)) {
        // The note's number, as the word that stands for it.
        writeRunOf(props, false, [&] {
            m_out.append("\\chftn");
            m_needDelimiter = true;
        });
    } else {
        writeRun(part, props);
    }
    if (note)
        writeNote(*note);
}

void Writer::writePicture(const Picture &p)
{
    m_out.append("{\\pict");
    if (!p.kind.isEmpty()) {
        m_out.append('\\');
        m_out.append(p.kind.constData(), p.kind.size());
    }
    if (p.size.width() != -1)
        word("picw", p.size.width());
    if (p.size.height() != -1)
        word("pich", p.size.height());
    if (p.goal.width() != -1)
        word("picwgoal", p.goal.width());
    if (p.goal.height() != -1)
        word("pichgoal", p.goal.height());
    if (p.scaleX != 100)
        word("picscalex", p.scaleX);
    if (p.scaleY != 100)
        word("picscaley", p.scaleY);
    if (p.cropLeft)
        word("piccropl", p.cropLeft);
    if (p.cropRight)
        word("piccropr", p.cropRight);
    if (p.cropTop)
        word("piccropt", p.cropTop);
    if (p.cropBottom)
        word("piccropb", p.cropBottom);
    m_out.append(p.words.constData(), p.words.size());
    // The bytes as they came, in lines of 64.
    static const char hex[] = "0123456789abcdef";
    const auto *data = reinterpret_cast<const uchar *>(p.data.constData());
    const qsizetype size = p.data.size();
    char line[129];
    for (qsizetype at = 0; at < size; at += 64) {
        const qsizetype n = std::min<qsizetype>(64, size - at);
        line[0] = '\n';
        for (qsizetype k = 0; k < n; ++k) {
            line[1 + 2 * k] = hex[data[at + k] >> 4];
            line[2 + 2 * k] = hex[data[at + k] & 15];
        }
        m_out.append(line, 1 + 2 * n);
    }
    m_out.append("\n}");
    m_needDelimiter = false;
}

void Writer::writeSubDocument(const QByteArray &rtf)
{
    const std::shared_ptr<QTextDocument> document = m_subDocuments.value(rtf);
    if (!document)
        return;
    // Its group ends what it sets: the text around it goes on as before.
    const RunProps outside = m_current;
    const bool outsideValid = m_currentValid;
    const bool whole = m_whole;
    const QTextDocument *writing = m_writing;
    const QTextBlock block = m_block;
    std::vector<OpenField> fields = std::move(m_fields);
    const QList<QByteArray> ranges = m_ranges;
    const QByteArray lastObject = m_lastObject;
    m_fields.clear();
    m_ranges.clear();
    m_lastObject.clear();
    const int depth = m_depth;
    const bool itap = m_itap;
    const bool tableEnded = m_tableEnded;
    m_whole = true;
    m_writing = document.get();
    m_currentValid = false;
    m_itap = false;
    writeFlow(document->rootFrame()->begin(), 0, false);
    // No break after the last paragraph, as word processors write notes, unless it is an
    // empty one after others: a reader would not count it without its break.
    const QTextBlock last = document->lastBlock();
    if ((last.length() > 1 || last == document->begin()) && m_out.endsWith("\\par\n"))
        m_out.chop(5);
    m_depth = depth;
    m_itap = itap;
    m_tableEnded = tableEnded;
    fieldsTo({});
    rangesTo({});
    m_fields = std::move(fields);
    m_ranges = ranges;
    m_lastObject = lastObject;
    m_block = block;
    m_writing = writing;
    m_whole = whole;
    m_current = outside;
    m_currentValid = outsideValid;
    m_needDelimiter = false;
}

void Writer::writeNote(const Note &note)
{
    if (note.endnote)
        m_out.append("{\\footnote\\ftnalt ");
    else
        m_out.append("{\\footnote ");
    writeSubDocument(note.rtf);
    m_out.append('}');
    m_needDelimiter = false;
}

void Writer::writePlain(const QString &text)
{
    // Readers take the fallback of a \uN in these groups for text: none is written.
    const bool unicode = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
    if (unicode)
        m_out.append("\\uc0 ");
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            m_out.append('\\');
            m_out.append(char(c));
        } else if (c >= 0x20 && c < 0x7F) {
            m_out.append(char(c));
        } else if (c >= 0x80) {
            unicodeOnly(c);
            m_out.append(' ');
        }
    }
    m_needDelimiter = false;
}

void Writer::writeComment(const Comment &comment)
{
    if (!comment.initials.isEmpty()) {
        m_out.append("{\\*\\atnid ");
        writePlain(comment.initials);
        m_out.append('}');
    }
    if (!comment.author.isEmpty()) {
        m_out.append("{\\*\\atnauthor ");
        writePlain(comment.author);
        m_out.append('}');
    }
    m_out.append("\\chatn{\\*\\annotation");
    if (!comment.ref.isEmpty()) {
        m_out.append("{\\*\\atnref ");
        writePlain(QString::fromUtf8(comment.ref));
        m_out.append('}');
    }
    if (!comment.date.isEmpty()) {
        m_out.append("{\\*\\atndate ");
        writePlain(QString::fromUtf8(comment.date));
        m_out.append('}');
    }
    m_out.append(' ');
    writeSubDocument(comment.rtf);
    m_out.append('}');
    m_needDelimiter = false;
}

void Writer::writeKept(const KeptGroup &group)
{
    // Its fonts and colours by their numbers in the tables written.
    rewriteGroup(std::string_view(group.rtf.constData(), std::size_t(group.rtf.size())), m_out,
                 [&](std::string_view word, int number) {
                     if (namesFont(word)) {
                         const auto font = group.fonts.find(number);
                         if (font == group.fonts.end())
                             return 0;
                         const KeptGroup::Font &f = font->second;
                         return fontIndex(f.name.isEmpty() ? m_document->defaultFont().family() : f.name,
                                          f.charset >= 0 ? f.charset : CyrillicCharset);
                     }
                     const auto color = group.colors.find(number);
                     return color == group.colors.end() ? 0 : colorIndex(color->second);
                 });
    m_needDelimiter = false;
}

void Writer::writeDocumentParts()
{
    const DocumentParts parts = DocumentParts::of(m_document);
    if (parts.isEmpty())
        return;
    if (!parts.info.empty()) {
        m_out.append("{\\info");
        for (const DocumentParts::InfoEntry &e : parts.info) {
            const QByteArray bare = '\\' + e.word;
            if (e.words.startsWith(bare)) {
                m_out.append(e.words.constData(), e.words.size()); // a number of the group itself
                continue;
            }
            m_out.append("{\\");
            m_out.append(e.word.constData(), e.word.size());
            if (!e.words.isEmpty()) {
                m_out.append(e.words.constData(), e.words.size());
            } else {
                m_out.append(' ');
                writePlain(e.text);
            }
            m_out.append('}');
        }
        m_out.append("}\n");
    }
    for (const KeptGroup &g : parts.kept) {
        writeKept(g);
        m_out.append('\n');
    }
    for (const DocumentParts::Part &p : parts.parts) {
        m_out.append("{\\");
        m_out.append(p.word.constData(), p.word.size());
        m_out.append(' ');
        writeSubDocument(p.rtf);
        m_out.append("}\n");
    }
    m_currentValid = false;
}

} // namespace

QByteArray writeRtf(const QTextDocument *document)
{
    if (!document)
        return QByteArray();
    Writer writer(document, 0, document->characterCount() - 1, true);
    return writer.write();
}

QByteArray writeRtf(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    if (!document)
        return QByteArray();
    Writer writer(document, selection.selectionStart(), selection.selectionEnd(), false);
    if (selection.hasComplexSelection()) {
        int row = 0, rows = 0, column = 0, columns = 0;
        selection.selectedTableCells(&row, &rows, &column, &columns);
        writer.setCells(selection.currentTable(), row, rows, column, columns);
    }
    return writer.write();
}

} // namespace rtf
