#include "recovery/DocumentCapture.h"

#include "rtf/DocumentScopes.h"
#include "rtf/Rtf.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

namespace recovery {

namespace {

// A format of its own with the same properties. The captured formats share their data with
// the editor's thread, which may compute a format's cached hash at any time; the copy is
// this thread's alone.
QTextFormat ownCopy(const QTextFormat &shared)
{
    QTextFormat copy(shared.type());
    const QMap<int, QVariant> properties = shared.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it)
        copy.setProperty(it.key(), it.value());
    return copy;
}

} // namespace

// Puts a snapshot's paragraphs into a document, each into the cells it stands in: the
// tables open where the paragraphs are put, from the outermost in, and are merged at the
// end. A paragraph goes into the cursor's own one when fresh (the document's first, a
// cell's first, the one after a table).
class Snapshot::Rebuilder
{
public:
    Rebuilder(const Snapshot &snapshot, QTextDocument *document)
        : m_snapshot(snapshot)
        , m_cursor(document)
        , m_editBlock(m_cursor)
    {
        m_formats.reserve(size_t(snapshot.m_formats.size()));
        for (const QTextFormat &format : snapshot.m_formats)
            m_formats.push_back(ownCopy(format));
    }

    void put(const Paragraph &paragraph);
    void mergeCells();

private:
    QTextFormat formatAt(int index) const
    {
        return index >= 0 && size_t(index) < m_formats.size() ? m_formats[size_t(index)] : QTextFormat();
    }
    void enter(QTextTable *table, const Place &place)
    {
        m_cursor = table->cellAt(place.row, place.column).firstCursorPosition();
        m_fresh = true;
    }
    void openCells(const Paragraph &paragraph);
    void putBlock(const Paragraph &paragraph);

    struct Open
    {
        QTextTable *table;
        Place place;
    };
    struct Merge
    {
        QTextTable *table;
        int row, column, rows, columns;
    };
    const Snapshot &m_snapshot;
    std::vector<QTextFormat> m_formats;
    QHash<int, QTextList *> m_lists;
    QTextCursor m_cursor;
    const rtf::EditBlock m_editBlock;
    std::vector<Open> m_open;
    std::vector<Merge> m_merges;
    bool m_fresh = true;
};

void Snapshot::Rebuilder::put(const Paragraph &paragraph)
{
    openCells(paragraph);
    putBlock(paragraph);
    qsizetype at = 0;
    for (const Run &run : paragraph.runs) {
        m_cursor.insertText(paragraph.text.sliced(at, run.length), formatAt(run.format).toCharFormat());
        at += run.length;
    }
}

void Snapshot::Rebuilder::openCells(const Paragraph &paragraph)
{
    std::size_t same = 0;
    while (same < m_open.size() && same < std::size_t(paragraph.cells.size())
           && m_open[same].place.table == paragraph.cells[qsizetype(same)].table)
        ++same;
    while (m_open.size() > same) {
        m_cursor.setPosition(m_open.back().table->lastPosition() + 1);
        m_open.pop_back();
        m_fresh = true;
    }
    if (same > 0 && !(m_open[same - 1].place == paragraph.cells[qsizetype(same - 1)])) {
        m_open[same - 1].place = paragraph.cells[qsizetype(same - 1)];
        enter(m_open[same - 1].table, m_open[same - 1].place);
    }
    for (qsizetype level = qsizetype(same); level < paragraph.cells.size(); ++level) {
        const Place &place = paragraph.cells[level];
        const auto shape = m_snapshot.m_tables.constFind(place.table);
        if (shape == m_snapshot.m_tables.constEnd() || shape->rows <= 0 || shape->columns <= 0)
            break; // a table no longer known: its paragraphs stay where they are
        QTextTable *table = m_cursor.insertTable(shape->rows, shape->columns, ownCopy(shape->format).toTableFormat());
        m_open.push_back({table, place});
        enter(table, place);
    }
}

void Snapshot::Rebuilder::putBlock(const Paragraph &paragraph)
{
    QTextBlockFormat blockFormat = formatAt(paragraph.format).toBlockFormat();
    const int list = blockFormat.objectIndex();
    blockFormat.clearProperty(QTextFormat::ObjectIndex);
    QTextCharFormat charFormat = formatAt(paragraph.charFormat).toCharFormat();
    if (m_fresh && !m_open.empty()) {
        // A cell's first paragraph: its format is the cell's, its spans made by merging.
        const int rows = charFormat.tableCellRowSpan(), columns = charFormat.tableCellColumnSpan();
        if (rows > 1 || columns > 1)
            m_merges.push_back({m_open.back().table, m_open.back().place.row, m_open.back().place.column, rows, columns});
        charFormat.clearProperty(QTextFormat::TableCellRowSpan);
        charFormat.clearProperty(QTextFormat::TableCellColumnSpan);
    }
    if (m_fresh) {
        m_cursor.setBlockFormat(blockFormat);
        m_cursor.setBlockCharFormat(charFormat);
        m_fresh = false;
    } else {
        m_cursor.insertBlock(blockFormat, charFormat);
    }
    if (list >= 0 && m_snapshot.m_lists.contains(list)) {
        if (QTextList *made = m_lists.value(list))
            made->add(m_cursor.block());
        else
            m_lists.insert(list, m_cursor.createList(ownCopy(m_snapshot.m_lists.value(list)).toListFormat()));
    }
}

void Snapshot::Rebuilder::mergeCells()
{
    for (const Merge &m : m_merges)
        m.table->mergeCells(m.row, m.column, m.rows, m.columns);
}

std::unique_ptr<QTextDocument> Snapshot::rebuild() const
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    QFont font;
    font.fromString(m_defaultFont);
    document->setDefaultFont(font);
    Rebuilder rebuilder(*this, document.get());
    for (const auto &paragraph : m_paragraphs)
        rebuilder.put(*paragraph);
    rebuilder.mergeCells();
    m_parts.applyTo(document.get());
    return document;
}

QByteArray Snapshot::rtf() const
{
    return rtf::writeRtf(rebuild().get());
}

DocumentCapture::DocumentCapture(QTextDocument *document)
    : m_document(document), m_blockCount(document->blockCount())
{
    // A document tells of its edits only once it has a layout; an editor's has one.
    document->documentLayout();
    m_connection = QObject::connect(document, &QTextDocument::contentsChange, document,
                                    [this](int position, int removed, int added) {
                                        contentsChanged(position, removed, added);
                                    });
    m_paragraphs.reserve(size_t(m_blockCount));
}

DocumentCapture::~DocumentCapture()
{
    QObject::disconnect(m_connection);
}

std::shared_ptr<const Snapshot::Paragraph> DocumentCapture::capture(const QTextBlock &block, bool tables)
{
    auto paragraph = std::make_shared<Paragraph>();
    if (tables) {
        // From the innermost table out: the cell that holds the paragraph, then the cell
        // that holds that table.
        int position = block.position();
        for (QTextTable *table = QTextCursor(block).currentTable(); table;
             table = qobject_cast<QTextTable *>(table->parentFrame())) {
            const QTextTableCell cell = table->cellAt(position);
            paragraph->cells.insert(paragraph->cells.begin(), Snapshot::Place{table->objectIndex(), cell.row(), cell.column()});
            position = table->firstPosition() - 1;
        }
    }
    paragraph->format = block.blockFormatIndex();
    paragraph->charFormat = block.charFormatIndex();
    paragraph->text.reserve(block.length() - 1);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        paragraph->text += fragment.text();
        paragraph->runs.push_back({fragment.length(), fragment.charFormatIndex()});
    }
    return paragraph;
}

bool DocumentCapture::step(const QDeadlineTimer &deadline)
{
    if (!m_document)
        return false;
    bool first = true;
    const bool tables = !m_document->rootFrame()->childFrames().isEmpty();
    auto timeLeft = [&] {
        const bool left = first || !deadline.hasExpired();
        first = false;
        return left;
    };
    // The paragraphs that edits touched, then the rest of the document.
    for (; m_firstStale < m_paragraphs.size(); ++m_firstStale) {
        auto &paragraph = m_paragraphs[m_firstStale];
        if (paragraph)
            continue;
        if (!timeLeft())
            return false;
        paragraph = capture(m_document->findBlockByNumber(int(m_firstStale)), tables);
        m_characters += paragraph->text.size() + 1;
    }
    for (QTextBlock block = m_document->findBlockByNumber(int(m_paragraphs.size())); block.isValid();
         block = block.next()) {
        if (!timeLeft())
            return false;
        m_paragraphs.push_back(capture(block, tables));
        m_characters += m_paragraphs.back()->text.size() + 1;
        m_firstStale = m_paragraphs.size();
    }
    return true;
}

std::shared_ptr<const Snapshot> DocumentCapture::take()
{
    if (!m_document)
        return nullptr;
    // A last check that the account kept of the edits matches the document.
    if (m_firstStale != m_paragraphs.size() || int(m_paragraphs.size()) != m_document->blockCount()
        || m_characters != m_document->characterCount()) {
        restart();
        return nullptr;
    }

    auto snapshot = std::make_shared<Snapshot>();
    snapshot->m_formats = m_document->allFormats();
    for (const QTextFormat &format : std::as_const(snapshot->m_formats)) {
        const int object = format.isBlockFormat() ? format.toBlockFormat().objectIndex() : -1;
        if (object < 0 || snapshot->m_lists.contains(object))
            continue;
        if (const auto *list = qobject_cast<const QTextList *>(m_document->object(object)))
            snapshot->m_lists.insert(object, list->format());
    }
    std::vector<const QTextFrame *> frames{m_document->rootFrame()};
    while (!frames.empty()) {
        const QTextFrame *frame = frames.back();
        frames.pop_back();
        for (QTextFrame *child : frame->childFrames()) {
            if (const auto *table = qobject_cast<const QTextTable *>(child))
                snapshot->m_tables.insert(table->objectIndex(), {table->rows(), table->columns(), table->format()});
            frames.push_back(child);
        }
    }
    snapshot->m_defaultFont = m_document->defaultFont().toString();
    snapshot->m_parts = rtf::DocumentParts::of(m_document);
    snapshot->m_paragraphs = std::move(m_paragraphs);
    m_paragraphs.clear();
    m_firstStale = 0;
    m_characters = 0;
    return snapshot;
}

void DocumentCapture::contentsChanged(int position, int removed, int added)
{
    Q_UNUSED(removed); // the paragraph counts before and after say what went
    const int count = m_document->blockCount();
    const int delta = count - m_blockCount;
    m_blockCount = count;
    const int captured = int(m_paragraphs.size());
    const int end = m_document->characterCount() - 1;
    // Qt may report a range reaching past the end; the paragraphs it names are what count.
    const int first = m_document->findBlock(std::clamp(position, 0, end)).blockNumber();
    if (first < 0) {
        restart();
        return;
    }
    if (first >= captured)
        return; // the capture gets there in its own time
    // The paragraphs from first to lastNew now stand where first to lastOld stood; those
    // after them are the same paragraphs as before.
    const int lastNew = m_document->findBlock(std::clamp(position + added, 0, end)).blockNumber();
    const int lastOld = lastNew - delta;
    if (lastNew < first || lastOld < first - 1) {
        restart();
        return;
    }
    if (lastOld >= captured) {
        forget(first, captured);
        m_paragraphs.resize(size_t(first));
    } else {
        forget(first, lastOld + 1);
        const auto from = m_paragraphs.begin() + first;
        if (lastOld > lastNew)
            m_paragraphs.erase(from, from + (lastOld - lastNew));
        else if (lastNew > lastOld)
            m_paragraphs.insert(from, size_t(lastNew - lastOld), nullptr);
        std::fill(m_paragraphs.begin() + first, m_paragraphs.begin() + lastNew + 1, nullptr);
    }
    m_firstStale = std::min(m_firstStale, size_t(first));
}

void DocumentCapture::forget(int from, int to)
{
    for (int i = from; i < to; ++i)
        if (const auto &paragraph = m_paragraphs[size_t(i)])
            m_characters -= paragraph->text.size() + 1;
}

void DocumentCapture::restart()
{
    ++m_restarts;
    m_paragraphs.clear();
    m_firstStale = 0;
    m_characters = 0;
    if (m_document)
        m_blockCount = m_document->blockCount();
}

} // namespace recovery
