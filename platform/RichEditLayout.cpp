// Layout and line queries: the control's documents get its own layout, and the display
// lines the editor reports come from the lines that layout gives each paragraph.

#include "platform/RichEditPrivate.h"

#include "platform/RichEditDocumentLayout.h"
#include "platform/RichEditText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace plat {

void TRichEdit::Private::attachDocument()
{
    mapped.number = -1;
    QObject::disconnect(contentsConnection);
    contentsConnection = QObject::connect(doc(), &QTextDocument::contentsChange, q,
                                          [this] { mapped.number = -1; });
}

richedit::DocumentLayout *TRichEdit::Private::layout() const
{
    return qobject_cast<richedit::DocumentLayout *>(doc()->documentLayout());
}

void TRichEdit::Private::ensureLaidOut(const QTextBlock &block) const
{
    if (block.isValid() && block.layout()->lineCount() == 0)
        doc()->documentLayout()->blockBoundingRect(block);
}

int TRichEditLines::Count() const
{
    QTextDocument *doc = m_edit->document();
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
    if (index < 0 || index >= doc->lineCount())
        return QString();
    const QTextBlock block = doc->findBlockByLineNumber(index);
    m_edit->d->ensureLaidOut(block);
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
    const int q = position < 0 ? textCursor().selectionStart() : text::toQt(doc, position);
    const QTextBlock block = doc->findBlock(q);
    if (!block.isValid())
        return std::max(0, doc->lineCount() - 1);
    d->ensureLaidOut(block);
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
    if (line >= doc->lineCount())
        return -1;
    const QTextBlock block = doc->findBlockByLineNumber(line);
    d->ensureLaidOut(block);
    const int inBlock = line - block.firstLineNumber();
    const QTextLayout *layout = block.layout();
    int q = block.position();
    if (inBlock > 0 && layout->lineCount() > inBlock)
        q += layout->lineAt(inBlock).textStart();
    return q + block.blockNumber();
}

bool TRichEdit::layoutComplete() const
{
    const richedit::DocumentLayout *layout = d->layout();
    return !layout || layout->complete();
}

void TRichEdit::finishLayout()
{
    if (richedit::DocumentLayout *layout = d->layout())
        layout->layoutAll();
}

} // namespace plat
