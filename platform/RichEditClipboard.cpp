// The clipboard and the input limit: what Copy offers (RTF and plain text), what Paste
// takes (RTF first), and the refusal of typed or pasted text beyond the limit.

#include "platform/RichEditPrivate.h"

#include "platform/Dialogs.h"
#include "platform/RichEditText.h"
#include "rtf/Objects.h"
#include "rtf/Rtf.h"

#include <QKeyEvent>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace plat {

namespace {

const QString RtfMime = QStringLiteral("text/rtf");
// What other programs name RTF on the clipboard besides text/rtf.
const QString RtfMimeAliases[] = {QStringLiteral("application/rtf"), QStringLiteral("text/richtext")};

const QString PngMime = QStringLiteral("image/png");
const QString JpegMime = QStringLiteral("image/jpeg");

// A bare image, as a picture of the look given: its own bytes where they are PNG or JPEG.
QTextDocumentFragment pictureFragment(const QMimeData *source, const QTextCharFormat &look)
{
    std::optional<rtf::Picture> picture;
    for (const QString &mime : {PngMime, JpegMime})
        if (!picture && source->hasFormat(mime))
            picture = rtf::pictureOfImageData(source->data(mime));
    if (!picture && source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        if (!image.isNull())
            picture = rtf::pictureOfImage(image);
    }
    if (!picture)
        return QTextDocumentFragment();
    QTextDocument doc;
    QTextImageFormat format = QTextCharFormat(look).toImageFormat();
    picture->applyTo(format);
    QTextCursor(&doc).insertText(QString(QChar::ObjectReplacementCharacter), format);
    return QTextDocumentFragment(&doc);
}

QByteArray rtfOf(const QMimeData *source)
{
    if (source->hasFormat(RtfMime))
        return source->data(RtfMime);
    for (const QString &alias : RtfMimeAliases)
        if (source->hasFormat(alias))
            return source->data(alias);
    return QByteArray();
}

} // namespace

int TRichEdit::Private::room() const
{
    const QTextCursor cursor = q->textCursor();
    const int selected = text::toEditor(doc(), cursor.selectionEnd())
                         - text::toEditor(doc(), cursor.selectionStart());
    return std::max(0, q->m_textLimit - (editorLength() - selected));
}

void TRichEdit::LimitText(int maxChars)
{
    m_textLimit = maxChars > 0 ? maxChars : 0x7FFFFFFF;
}

void TRichEdit::CutToClipboard()
{
    cut();
}

void TRichEdit::CopyToClipboard()
{
    copy();
}

void TRichEdit::PasteFromClipboard()
{
    paste();
}

void TRichEdit::keyPressEvent(QKeyEvent *event)
{
    if (d->undoKey(event))
        return;
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint();
    // Alt combinations are commands (menus, shortcuts), never text; the window may still
    // want them.
    if (printable && (event->modifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    if (!isReadOnly()) {
        int adds = 0;
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
            adds = event->modifiers() & Qt::ShiftModifier ? 1 : 2;
        else if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
            adds = int(text.size());
        if (adds > 0 && adds > d->room()) {
            MessageBeep();
            event->accept();
            return;
        }
    }
    if (d->moveByLines(event)) {
        event->accept();
        return;
    }
    if (!isReadOnly() && (printable || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        d->prepareTyping();
    QTextEdit::keyPressEvent(event);
}

void TRichEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // The composing cursor, as the text control takes it: at the end unless an attribute
    // says where.
    d->preeditCursor = int(event->preeditString().size());
    for (const QInputMethodEvent::Attribute &a : event->attributes())
        if (a.type == QInputMethodEvent::Cursor)
            d->preeditCursor = a.start;
    const int room = d->room();
    if (!isReadOnly() && !event->commitString().isEmpty())
        d->prepareTyping();
    if (!isReadOnly() && event->commitString().size() > room) {
        MessageBeep();
        QInputMethodEvent cut(event->preeditString(), event->attributes());
        cut.setCommitString(event->commitString().left(room), event->replacementStart(),
                            event->replacementLength());
        QTextEdit::inputMethodEvent(&cut);
        return;
    }
    QTextEdit::inputMethodEvent(event);
}

QMimeData *TRichEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    auto *data = new QMimeData;
    data->setData(RtfMime, rtf::writeRtf(cursor));
    data->setHtml(d->selectionHtml());
    // Pictures and comments are no text.
    data->setText(text::clipboardText(cursor).remove(QChar::ObjectReplacementCharacter));
    // A picture alone is offered as an image too, for programs that take images only.
    if (cursor.selectionEnd() - cursor.selectionStart() == 1) {
        QTextCursor one = cursor;
        one.setPosition(cursor.selectionStart());
        one.setPosition(cursor.selectionEnd(), QTextCursor::KeepAnchor);
        if (const auto picture = rtf::Picture::of(one.charFormat())) {
            if (picture->kind.startsWith("pngblip") && rtf::pictureOfImageData(picture->data))
                data->setData(PngMime, picture->data);
            else if (picture->kind.startsWith("jpegblip") && rtf::pictureOfImageData(picture->data))
                data->setData(JpegMime, picture->data);
            else if (const QImage image = picture->decode(); !image.isNull())
                data->setImageData(image);
        }
    }
    return data;
}

bool TRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !rtfOf(source).isEmpty() || source->hasImage() || source->hasFormat(PngMime) || source->hasFormat(JpegMime)
           || QTextEdit::canInsertFromMimeData(source);
}

void TRichEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source)
        return;
    QTextDocumentFragment fragment;
    const QByteArray rtfData = rtfOf(source);
    if (!rtfData.isEmpty()) {
        rtf::ReadOptions options;
        options.baseFormat = baseCharFormat();
        fragment = rtf::rtfFragment(rtfData, options);
    }
    if (fragment.isEmpty() && source->hasFormat(QStringLiteral("application/x-qrichtext")))
        fragment = richedit::fragmentOfHtml(QString::fromUtf8(source->data(QStringLiteral("application/x-qrichtext"))));
    if (fragment.isEmpty() && source->hasHtml())
        fragment = richedit::fragmentOfHtml(source->html());
    if (fragment.isEmpty())
        fragment = pictureFragment(source, rtf::withoutAttachments(textCursor().charFormat()));
    const QString plain = fragment.isEmpty() && source->hasText() ? text::fromEditorText(source->text())
                                                                   : QString();
    if (fragment.isEmpty() && plain.isEmpty())
        return;
    // What does not fit is refused whole: a paste cut off mid-word is a wrong result.
    if (text::editorLength(fragment.isEmpty() ? plain : fragment.toRawText()) > d->room()) {
        MessageBeep();
        return;
    }
    QTextCursor cursor = textCursor();
    {
        const rtf::EditBlock block(cursor);
        if (!fragment.isEmpty()) {
            cursor.insertFragment(fragment);
        } else {
            // Plain text takes the look of the text before it, not its pictures or notes.
            cursor.removeSelectedText();
            cursor.setCharFormat(rtf::withoutAttachments(cursor.charFormat()));
            cursor.insertText(plain);
        }
    }
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace plat
