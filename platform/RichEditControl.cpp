// The control itself: its design settings, the selection in editor positions (CR LF counts
// two), the selection reports and the plain properties.

#include "platform/RichEditPrivate.h"

#include "layout/DocumentLayout.h"
#include "platform/RichEditText.h"
#include "rtf/Objects.h"

#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace plat {

// Puts an editor-style interface over QTextEdit, whose positions count a paragraph break as one
// character where the editor's count two. Positions coming in go through toQt(), which remembers
// the last paragraph it mapped, and positions going out through text::toEditor(). Caret and
// selection signals meet in selectionMaybeChanged(), which reports a change only when the anchor
// or the caret differs from the last one recorded. The constructor prepares the document before it
// connects these signals, and the destructor disconnects them first.
TRichEdit::Private::Private(TRichEdit *q) : q(q) { }

// An editor position is the Qt position plus the number of paragraph breaks before it, so inside
// the remembered paragraph a subtraction is enough. With "abc" and "de" as paragraphs, the second
// starts at Qt 4 and editor 5, and editor 6 maps to 6 - 1 = 5. The remembered values hold only
// while the text up to the end of that paragraph is unchanged; a negative number means none is
// remembered.
int TRichEdit::Private::toQt(int position)
{
    QTextDocument *document = doc();
    if (mapped.number >= 0 && position >= mapped.editorStart && position <= mapped.editorEnd
        && position <= text::editorLength(document))
        return std::min(position - mapped.number, mapped.qtEnd);
    const int qt = text::toQt(document, position);
    const QTextBlock block = document->findBlock(qt);
    mapped.number = block.blockNumber();
    mapped.editorStart = block.position() + mapped.number;
    // block.length() includes the paragraph separator, so this end is the place between CR and LF,
    // one past the last text position. The last paragraph has no CR LF, hence the check against
    // the editor length above.
    mapped.editorEnd = mapped.editorStart + block.length();
    mapped.qtEnd = block.position() + block.length() - 1;
    return qt;
}

int TRichEdit::Private::editorLength() const
{
    return text::editorLength(doc());
}

void TRichEdit::Private::prepareDocument(QTextDocument *document) const
{
    document->setDefaultFont(q->font());
    document->setUndoRedoEnabled(true);
    // The document takes ownership of the layout and deletes the one it had.
    document->setDocumentLayout(new textlayout::DocumentLayout(document));
}

// One user action can raise both the caret and the selection signal; the second finds nothing new
// and stops here. While quiet is set nothing is recorded either, so the next call compares with
// the state from before.
void TRichEdit::Private::selectionMaybeChanged()
{
    if (quiet)
        return;
    const QTextCursor cursor = q->textCursor();
    if (cursor.anchor() == lastAnchor && cursor.position() == lastPosition)
        return;
    // Recorded before the signal goes out, so a handler that moves the selection is compared with
    // the current state and not the old one.
    lastAnchor = cursor.anchor();
    lastPosition = cursor.position();
    emit q->OnSelectionChange();
}

// Reports even when nothing moved or quiet is set, and records the state so that
// selectionMaybeChanged() does not report it again.
void TRichEdit::Private::reportSelection()
{
    const QTextCursor cursor = q->textCursor();
    lastAnchor = cursor.anchor();
    lastPosition = cursor.position();
    emit q->OnSelectionChange();
}

void TRichEdit::Private::insertPlain(QTextCursor &cursor, const QString &text) const
{
    cursor.insertText(text::fromEditorText(text));
}

TRichEdit::TRichEdit(QWidget *parent) : QTextEdit(parent), d(std::make_unique<Private>(this))
{
    setAcceptRichText(true);
    setAutoFormatting(QTextEdit::AutoNone);
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(QFont(QStringLiteral("Arial"), 12));

    // The selection stays as visible without the focus as with it.
    QPalette pal = palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(pal);

    d->prepareDocument(document());
    d->applyBaseFormat();
    d->attachDocument();
    // Applying the base format counts as a change to the document, so the flag is cleared after
    // it.
    document()->setModified(false);

    d->followControl();
    d->caretConnection = connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        // A caret move that is not part of moving by lines drops the remembered goalX.
        if (!d->movingByLines)
            d->goalX = -1;
        d->selectionMaybeChanged();
    });
    d->selectionConnection = connect(this, &QTextEdit::selectionChanged, this,
                                     [this] { d->selectionMaybeChanged(); });
    const QTextCursor cursor = textCursor();
    d->lastAnchor = cursor.anchor();
    d->lastPosition = cursor.position();
}

TRichEdit::~TRichEdit()
{
    // The base class still moves the caret while it tears the control down, after d is gone.
    QObject::disconnect(d->caretConnection);
    QObject::disconnect(d->selectionConnection);
    QObject::disconnect(d->contentsConnection);
    QObject::disconnect(d->sizeConnection);
}

int TRichEdit::SelStart() const
{
    return text::toEditor(document(), textCursor().selectionStart());
}

// Setting the position without keeping the anchor collapses the selection, so a caller sets the
// start first and the length after it.
void TRichEdit::setSelStart(int position)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(d->toQt(position));
    setTextCursor(cursor);
}

int TRichEdit::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return text::toEditor(document(), cursor.selectionEnd()) - text::toEditor(document(), cursor.selectionStart());
}

// Keeps the start and leaves the caret at the end; a negative length counts as zero. In "abc" and
// "de", length 2 from position 3 selects the paragraph break, while length 1 ends between CR and
// LF and selects nothing.
void TRichEdit::setSelLength(int length)
{
    const int start = SelStart();
    QTextCursor cursor = textCursor();
    cursor.setPosition(d->toQt(start));
    cursor.setPosition(d->toQt(start + std::max(0, length)), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QString TRichEdit::SelText() const
{
    return text::toEditorText(textCursor().selectedText());
}

bool TRichEdit::Modified() const
{
    return document()->isModified();
}

void TRichEdit::setModified(bool modified)
{
    document()->setModified(modified);
}

bool TRichEdit::WordWrap() const
{
    return lineWrapMode() != QTextEdit::NoWrap;
}

void TRichEdit::setWordWrap(bool wrap)
{
    setLineWrapMode(wrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    // Wrapped lines fit the width; Qt's document width can still overshoot it by a
    // fraction of a pixel and show a useless horizontal scroll bar.
    setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    // Comes last, when the new wrap mode is already in place.
    d->followTables();
}

QColor TRichEdit::Color() const
{
    return palette().color(QPalette::Base);
}

void TRichEdit::setColor(const QColor &color)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, color);
    setPalette(pal);
}

QFont TRichEdit::Font() const
{
    return font();
}

void TRichEdit::SetFocus()
{
    setFocus(Qt::OtherFocusReason);
}

int TRichEdit::GetTextLen() const
{
    return d->editorLength();
}

QString TRichEdit::GetTextBuf() const
{
    // toRawText() keeps non-breaking spaces and Qt's own separators, which toPlainText() would
    // replace before the conversion.
    return text::toEditorText(document()->toRawText());
}

void TRichEdit::SelectAll()
{
    selectAll();
}

void TRichEdit::mousePressEvent(QMouseEvent *event)
{
    // A press taken by followLink() does not reach the text control; OnMouseDown goes out in both
    // cases.
    if (!d->followLink(event))
        QTextEdit::mousePressEvent(event);
    // The event counts from the viewport's corner; mapTo() turns that into a point in the control,
    // frame included.
    const QPoint at = viewport()->mapTo(this, event->position().toPoint());
    emit OnMouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

} // namespace plat
