#include "rtf/Writer.h"

#include "rtf/Indents.h"

#include <QTextDocument>
#include <QTextList>

#include <algorithm>

namespace rtf::writer {

namespace {

bool isGap(const QTextBlock &block)
{
    return block.length() == 1 && block.blockFormat().boolProperty(TableGapProperty);
}

} // namespace

void Writer::writeProps(const RunProps &p)
{
    // No word gives text back the document's language: \plain sets every property back, and
    // all are written again after it.
    if (m_currentValid && m_current.run.language >= 0 && p.run.language < 0) {
        m_out.append("\\plain");
        m_current = RunProps();
        m_currentValid = false;
    }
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
    if (r.language >= 0 && (all || r.language != was.language))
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

inline void Writer::writeAscii(char16_t c, const CodePage *page, bool delimit)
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

inline bool Writer::writeSymbol(char16_t c, bool delimit)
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

inline bool Writer::writeEncoded(char16_t c, const CodePage &page)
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

} // namespace rtf::writer
