#include "rtf/Rtf.h"

#include "rtf/CodePage.h"
#include "rtf/Indents.h"
#include "rtf/OutputBuffer.h"
#include "rtf/RunFormat.h"
#include "rtf/TableFormat.h"
#include "rtf/Scripts.h"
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
#include <vector>

namespace rtf {

namespace {

constexpr int DocumentCodePage = 1251;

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
};

bool hasRightToLeft(QStringView text)
{
    // Every character is looked at, without a branch: the loop runs in vector steps.
    const char16_t *chars = text.utf16();
    unsigned found = 0;
    for (qsizetype k = 0; k < text.size(); ++k)
        found |= unsigned(isRightToLeft(chars[k]));
    return found != 0;
}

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
    void writeParagraphProps(const QTextBlock &block);
    void writeParagraph(const QTextBlock &block);
    void writeRun(QStringView text, const RunProps &props);
    void writeAssociated(const RunProps &props);
    void writeProps(const RunProps &props);
    void writeText(QStringView text, const RunProps &props);
    void writeAscii(char16_t c, const CodePage *page, bool delimit);
    bool writeSymbol(char16_t c, bool delimit);
    bool writeEncoded(char16_t c, const CodePage &page);
    template<std::size_t N>
    void word(const char (&w)[N], int value)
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
    void unicode(char16_t unit);
    void unicodeOnly(char16_t unit);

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
    QHash<int, RunProps> m_props; // by the document's character format index
    bool m_anyBullet = false;
    int m_symbolFont = -1;
    int m_defaultHalfPoints = 24;

    RunProps m_current;
    bool m_currentValid = false;
    bool m_needDelimiter = false;
    bool m_unicodeFirst = true;

    CellRange m_cells;
    int m_depth = 0;       // of the table the paragraphs written are in
    bool m_itap = false;   // the depth is written (the table holds nested ones)
    bool m_wrote = false;  // something of the selection is written
    bool m_tableEnded = false; // the paragraph written follows a table
};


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
    return p;
}

const RunProps &Writer::propsOf(const QTextFragment &fragment)
{
    const int index = fragment.charFormatIndex();
    auto it = m_props.constFind(index);
    if (it == m_props.constEnd())
        it = m_props.insert(index, makeProps(fragment.charFormat()));
    return it.value();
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
    const int index = block.charFormatIndex();
    auto it = m_props.find(index);
    if (it == m_props.end())
        it = m_props.insert(index, makeProps(block.charFormat()));
    return it.value();
}

void Writer::collect()
{
    const qreal defaultSize = m_document->defaultFont().pointSizeF();
    if (defaultSize > 0)
        m_defaultHalfPoints = int(std::lround(defaultSize * 2));
    // The base font comes first, so text without a face of its own falls back to it.
    fontIndex(m_document->defaultFont().family(), CyrillicCharset);
    QTextBlock block = m_document->findBlock(m_start);
    while (block.isValid() && (m_whole || block.position() <= m_end)) {
        if (block.textList())
            m_anyBullet = true;
        if (block.begin().atEnd())
            propsOfBlock(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!m_whole && (f.position() + f.length() <= m_start || f.position() >= m_end))
                continue;
            propsOf(f);
        }
        block = block.next();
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

void Writer::writeParagraphProps(const QTextBlock &block)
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
        m_out.append("\\pnindent0{\\pntxtb\\'b7}}{\\*\\pntext");
        word("f", m_symbolFont);
        m_out.append("\\'b7\\tab}");
        m_needDelimiter = false;
    }
}

void Writer::writeParagraph(const QTextBlock &block)
{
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
        writeRun(part, propsOf(f));
        wroteRun = true;
    }
    if (!wroteRun) {
        // An empty paragraph keeps its character format, the size of its line.
        writeProps(propsOfBlock(block));
    }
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
    const bool rightToLeft = hasRightToLeft(text);
    if (props.highlight == 0 && props.run.vertical == RunFormat::Vertical::Normal && !rightToLeft
        && props.run.language < 0) {
        writeProps(props);
        writeText(text, props);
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
    writeText(text, props);
    m_out.append('}');
    m_needDelimiter = false;
    m_current = outside;
    m_currentValid = outsideValid;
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
    m_out.append("}\n");
    return m_out.take();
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
