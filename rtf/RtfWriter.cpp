#include "rtf/Rtf.h"

#include "rtf/Units.h"
#include "rtf/Writer.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace writer {

namespace {

constexpr int DocumentCodePage = 1251;

} // namespace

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

} // namespace writer

QByteArray writeRtf(const QTextDocument *document)
{
    if (!document)
        return QByteArray();
    writer::Writer writer(document, 0, document->characterCount() - 1, true);
    return writer.write();
}

QByteArray writeRtf(const QTextCursor &selection)
{
    const QTextDocument *document = selection.document();
    if (!document)
        return QByteArray();
    writer::Writer writer(document, selection.selectionStart(), selection.selectionEnd(), false);
    if (selection.hasComplexSelection()) {
        int row = 0, rows = 0, column = 0, columns = 0;
        selection.selectedTableCells(&row, &rows, &column, &columns);
        writer.setCells(selection.currentTable(), row, rows, column, columns);
    }
    return writer.write();
}

} // namespace rtf
