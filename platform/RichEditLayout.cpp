// Layout and line tracking: the display lines the editor reports, kept in step with Qt's
// background layout, and the repair of paragraphs that layout leaves without lines.

#include "platform/RichEditPrivate.h"

#include "platform/RichEditText.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace plat {

namespace richedit {

void LineTracker::attach(QTextDocument *doc)
{
    m_doc = doc;
    m_blockCount = doc->blockCount();
    markAllDirty();
}

void LineTracker::contentsChanged(int from, int /*removed*/, int added)
{
    const int count = m_doc->blockCount();
    const int delta = count - m_blockCount;
    m_blockCount = count;
    QTextBlock firstBlock = m_doc->findBlock(from);
    QTextBlock lastBlock = m_doc->findBlock(from + added);
    const int first = firstBlock.isValid() ? firstBlock.blockNumber() : count - 1;
    const int last = lastBlock.isValid() ? lastBlock.blockNumber() : count - 1;
    if (m_dirtyFrom < m_dirtyTo) {
        // Blocks after the change moved by delta.
        if (m_dirtyFrom > first)
            m_dirtyFrom = std::max(first, m_dirtyFrom + delta);
        if (m_dirtyTo > first)
            m_dirtyTo = std::max(first, m_dirtyTo + delta);
        m_dirtyFrom = std::min(m_dirtyFrom, first);
        m_dirtyTo = std::max(m_dirtyTo, last + 1);
    } else {
        m_dirtyFrom = first;
        m_dirtyTo = last + 1;
    }
    m_dirtyFrom = std::clamp(m_dirtyFrom, 0, count);
    m_dirtyTo = std::clamp(m_dirtyTo, 0, count);
}

void LineTracker::markAllDirty()
{
    m_dirtyFrom = 0;
    m_dirtyTo = m_doc->blockCount();
    m_pageSize = m_doc->pageSize();
    m_margin = m_doc->documentMargin();
    m_font = m_doc->defaultFont();
    m_wrap = m_doc->defaultTextOption().wrapMode();
}

void LineTracker::sync()
{
    // A new width, font or wrap mode makes Qt lay every block out again.
    if (m_doc->pageSize() != m_pageSize || m_doc->documentMargin() != m_margin
        || m_doc->defaultTextOption().wrapMode() != m_wrap || !(m_doc->defaultFont() == m_font))
        markAllDirty();
    if (m_dirtyFrom >= m_dirtyTo)
        return;
    QTextBlock block = m_doc->findBlockByNumber(m_dirtyFrom);
    while (m_dirtyFrom < m_dirtyTo && block.isValid()) {
        const int lines = block.layout()->lineCount();
        if (lines == 0)
            break; // not laid out yet; neither are the blocks after it
        if (block.lineCount() != lines)
            block.setLineCount(lines);
        block = block.next();
        ++m_dirtyFrom;
    }
}

bool LayoutWatcher::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Timer)
        m_onStep();
    return false;
}

} // namespace richedit

void TRichEdit::Private::attachDocument()
{
    mapped.number = -1;
    QObject::disconnect(contentsConnection);
    QTextDocument *document = doc();
    lines.attach(document);
    contentsConnection = QObject::connect(document, &QTextDocument::contentsChange, q,
                                          [this](int from, int removed, int added) {
                                              mapped.number = -1;
                                              lines.contentsChanged(from, removed, added);
                                              repairTimer.start(RepairDelay);
                                          });
    document->documentLayout()->installEventFilter(&watcher);
}

void TRichEdit::Private::layoutStepped()
{
    lastLayoutStep.start();
    quietOnce = false;
    repairTimer.start(RepairDelay);
}

void TRichEdit::Private::repairWhenIdle()
{
    const bool stepped = lastLayoutStep.isValid() && lastLayoutStep.elapsed() < RepairDelay;
    if (continuing && !stepped) {
        continuing = false;
        repairLayout(RepairSlice);
        return;
    }
    continuing = false;
    // Quiet twice in a row: after a long handler, the layout's own timer may not
    // have had its turn yet.
    if (stepped || !quietOnce) {
        quietOnce = !stepped;
        repairTimer.start(RepairDelay);
        return;
    }
    quietOnce = false;
    repairLayout(RepairSlice);
}

void TRichEdit::Private::repairLayout(int limit)
{
    QTextDocument *document = doc();
    if (document->pageSize().isNull())
        return; // no layout at all yet
    for (int attempt = 0; attempt < 8; ++attempt) {
        lines.sync();
        if (!lines.pending())
            return;
        const QTextBlock first = document->findBlockByNumber(lines.firstPending());
        if (!first.isValid() || first.layout()->lineCount() > 0)
            return;
        // Lays out up to this paragraph if Qt still means to; else it stays empty.
        if (document->documentLayout()->blockBoundingRect(first).height() > 0
            || first.layout()->lineCount() > 0)
            continue;
        QTextBlock end = first;
        while (end.isValid() && end.layout()->lineCount() == 0)
            end = end.next();
        int to = end.isValid() ? end.position() : document->characterCount();
        bool more = false;
        if (limit > 0 && to - first.position() > limit) {
            const QTextBlock cut = document->findBlock(first.position() + limit);
            to = std::max(cut.position(), first.position() + first.length());
            more = true;
        }
        document->markContentsDirty(first.position(), to - first.position());
        if (more) {
            continuing = true;
            repairTimer.start(1);
            return;
        }
    }
}

// ---- line queries ----

int TRichEditLines::Count() const
{
    QTextDocument *doc = m_edit->document();
    m_edit->d->lines.sync();
    const int total = doc->lineCount();
    return doc->lastBlock().length() == 1 ? total - doc->lastBlock().lineCount() : total;
}

QString TRichEditLines::Strings(int index) const
{
    return WholeLine(index).left(4096);
}

QString TRichEditLines::WholeLine(int index) const
{
    QTextDocument *doc = m_edit->document();
    m_edit->d->lines.sync();
    if (index < 0 || index >= doc->lineCount())
        return QString();
    const QTextBlock block = doc->findBlockByLineNumber(index);
    const QTextLayout *layout = block.layout();
    const int inBlock = index - block.firstLineNumber();
    QString line;
    if (layout->lineCount() > inBlock) {
        const QTextLine textLine = layout->lineAt(inBlock);
        line = block.text().mid(textLine.textStart(), textLine.textLength());
    } else if (inBlock == 0) {
        line = block.text();
    }
    if (line.endsWith(QChar::LineSeparator))
        line.chop(1);
    return line;
}

int TRichEdit::CaretPosY() const
{
    return LineFromChar(text::toEditor(document(), textCursor().selectionEnd()));
}

int TRichEdit::LineFromChar(int position) const
{
    QTextDocument *doc = document();
    d->lines.sync();
    const int q = position < 0 ? textCursor().selectionStart() : text::toQt(doc, position);
    const QTextBlock block = doc->findBlock(q);
    if (!block.isValid())
        return std::max(0, doc->lineCount() - 1);
    int line = block.firstLineNumber();
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() > 0) {
        const QTextLine textLine = layout->lineForTextPosition(q - block.position());
        line += textLine.isValid() ? textLine.lineNumber() : layout->lineCount() - 1;
    }
    return line;
}

int TRichEdit::LineIndex(int line) const
{
    QTextDocument *doc = document();
    if (line < 0)
        line = LineFromChar(-1);
    d->lines.sync();
    if (line >= doc->lineCount())
        return -1;
    const QTextBlock block = doc->findBlockByLineNumber(line);
    const int inBlock = line - block.firstLineNumber();
    const QTextLayout *layout = block.layout();
    int q = block.position();
    if (inBlock > 0 && layout->lineCount() > inBlock)
        q += layout->lineAt(inBlock).textStart();
    return q + block.blockNumber();
}

void TRichEdit::finishLayout()
{
    document()->documentLayout()->documentSize();
    d->repairLayout();
    document()->documentLayout()->documentSize();
    d->lines.sync();
}

} // namespace plat
