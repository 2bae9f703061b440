// Layout and line queries: the control's documents get its own layout, and the display
// lines the editor reports come from the lines that layout gives each paragraph.

#include "platform/RichEditPrivate.h"

#include "layout/DocumentLayout.h"
#include "platform/RichEditText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace plat {

// May run again when the control gets another document or layout: both old connections are dropped
// first, so the previous document can't call back and no signal is connected twice.
void TRichEdit::Private::attachDocument()
{
    // A number of -1 marks mapped as holding nothing usable. It is reset here for the new document
    // and again after each contentsChange, because what it holds belongs to one state of the text.
    mapped.number = -1;
    QObject::disconnect(contentsConnection);
    contentsConnection = QObject::connect(doc(), &QTextDocument::contentsChange, q,
                                          [this] { mapped.number = -1; });
    QObject::disconnect(sizeConnection);
    if (textlayout::DocumentLayout *own = layout())
        sizeConnection = QObject::connect(own, &QAbstractTextDocumentLayout::documentSizeChanged, q,
                                          [this] { followTables(); });
    // The signal reports only later size changes, so the present state is taken over by a direct
    // call.
    followTables();
    if (textlayout::DocumentLayout *own = layout())
        own->setDecorations(decorations);
}

void TRichEdit::setDecorations(textlayout::Decorations *decorations)
{
    // The pointer is kept even when the current document has another layout, so that
    // attachDocument can pass it on later.
    d->decorations = decorations;
    if (textlayout::DocumentLayout *own = d->layout())
        own->setDecorations(decorations);
    viewport()->update();
}

// Null when the document has a layout of another class, so callers need their own path for that
// case.
textlayout::DocumentLayout *TRichEdit::Private::layout() const
{
    return qobject_cast<textlayout::DocumentLayout *>(doc()->documentLayout());
}

void TRichEdit::Private::ensureLaidOut(const QTextBlock &block) const
{
    // blockBoundingRect is called for its side effect: the stock layout lays out as far as the
    // block before it can answer. The rectangle itself is dropped.
    if (block.isValid() && block.layout()->lineCount() == 0)
        doc()->documentLayout()->blockBoundingRect(block);
}

// The number counts display lines within the paragraph, from 0, not within the document.
textlayout::DocumentLayout::LineRef TRichEdit::Private::lineAt(const QTextBlock &block, int number) const
{
    if (const textlayout::DocumentLayout *own = layout())
        return own->lineAt(block, number);
    // Another layout (the stock one, in comparisons) keeps its lines in the paragraphs.
    if (!block.isValid())
        return {};
    ensureLaidOut(block);
    return textlayout::DocumentLayout::ownLineAt(*block.layout(), number);
}

// The position is relative to the paragraph's start, so callers subtract block.position() first.
textlayout::DocumentLayout::LineRef TRichEdit::Private::lineFor(const QTextBlock &block, int position) const
{
    if (const textlayout::DocumentLayout *own = layout())
        return own->lineFor(block, position);
    if (!block.isValid())
        return {};
    ensureLaidOut(block);
    return textlayout::DocumentLayout::ownLineFor(*block.layout(), position);
}

// The block must be valid: unlike lineAt and lineFor, this has no answer for an invalid one.
int TRichEdit::Private::lineCount(const QTextBlock &block) const
{
    if (const textlayout::DocumentLayout *own = layout())
        return own->lineCount(block);
    ensureLaidOut(block);
    return block.layout()->lineCount();
}

int TRichEditLines::Count() const
{
    QTextDocument *doc = m_edit->document();
    const int total = doc->lineCount();
    // A length of 1 is the paragraph end alone, so an empty last paragraph is not counted. Two
    // one-line paragraphs followed by an empty one give 3 - 1 = 2.
    return doc->lastBlock().length() == 1 ? total - doc->lastBlock().lineCount() : total;
}

QString TRichEditLines::Strings(int index) const
{
    // Callers that need a longer line uncut use WholeLine.
    return WholeLine(index).left(4096);
}

QString TRichEditLines::WholeLine(int index) const
{
    QTextDocument *doc = m_edit->document();
    if (index < 0 || index >= doc->lineCount())
        return QString();
    const QTextBlock block = doc->findBlockByLineNumber(index);
    const int inBlock = index - block.firstLineNumber();
    const textlayout::DocumentLayout::LineRef ref = m_edit->d->lineAt(block, inBlock);
    QString line;
    // A line's textStart counts from the start of its own QTextLayout, which in a long paragraph
    // begins at ref.offset. With offset 2050 and textStart 100 the line starts at character 2150
    // of the paragraph.
    if (ref.isValid())
        line = block.text().mid(ref.offset + ref.line.textStart(), ref.line.textLength());
    else if (inBlock == 0)
        line = block.text();
    // Qt counts a line break inside a paragraph as part of the line it ends; the caller gets the
    // line without it.
    if (line.endsWith(QChar::LineSeparator))
        line.chop(1);
    return line;
}

int TRichEdit::CaretPosY() const
{
    // Goes by the end of the selection, whichever end the caret is at. The position is converted
    // to the editor's counting because LineFromChar converts it back.
    return LineFromChar(text::toEditor(document(), textCursor().selectionEnd()));
}

int TRichEdit::LineFromChar(int position) const
{
    QTextDocument *doc = document();
    // A negative position asks for the line where the selection starts.
    const int q = position < 0 ? textCursor().selectionStart() : text::toQt(doc, position);
    const QTextBlock block = doc->findBlock(q);
    // A position past the text gives the last line, or 0 at the least.
    if (!block.isValid())
        return std::max(0, doc->lineCount() - 1);
    const int first = block.firstLineNumber();
    const textlayout::DocumentLayout::LineRef ref = d->lineFor(block, q - block.position());
    return first + (ref.isValid() ? ref.number : 0);
}

int TRichEdit::LineIndex(int line) const
{
    QTextDocument *doc = document();
    if (line < 0)
        line = LineFromChar(-1);
    if (line >= doc->lineCount())
        return -1;
    const QTextBlock block = doc->findBlockByLineNumber(line);
    const int inBlock = line - block.firstLineNumber();
    int q = block.position();
    // The first line starts where the paragraph does, so only later lines need the layout.
    if (inBlock > 0) {
        const textlayout::DocumentLayout::LineRef ref = d->lineAt(block, inBlock);
        if (ref.isValid())
            q += ref.offset + ref.line.textStart();
    }
    // The editor counts one character more than Qt for each paragraph end before the line: Qt
    // position 10 in block 2 becomes 12. LineFromChar takes positions counted this way.
    return q + block.blockNumber();
}

bool TRichEdit::layoutComplete() const
{
    // Another layout has no progress to ask about and counts as complete.
    const textlayout::DocumentLayout *layout = d->layout();
    return !layout || layout->complete();
}

int TRichEdit::picturesPending() const
{
    const textlayout::DocumentLayout *layout = d->layout();
    return layout ? layout->picturesPending() : 0;
}

void TRichEdit::finishLayout()
{
    if (textlayout::DocumentLayout *layout = d->layout())
        layout->layoutAll();
}

} // namespace plat
