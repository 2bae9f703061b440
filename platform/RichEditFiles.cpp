// Files: emptying the editor, reading a file (RTF, else plain text) in place of its content,
// and writing it as RTF.

#include "platform/RichEditPrivate.h"

#include "platform/Errors.h"
#include "layout/DocumentLayout.h"
#include "rtf/Rtf.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCursor>
#include <QTextDocument>

#include <exception>
#include <memory>
#include <utility>

namespace plat {

void TRichEditLines::Clear()
{
    TRichEdit::Private *d = m_edit->d.get();
    {
        TRichEdit::Private::Quiet quiet(*d);
        m_edit->document()->clear();
        d->applyBaseFormat();
        m_edit->document()->clearUndoRedoStacks();
        m_edit->document()->setModified(false);
    }
    d->reportSelection();
}

void TRichEditLines::LoadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file %1").arg(path));
    // Qt counts a document's characters in int: larger files cannot be held.
    constexpr qint64 MaxFileSize = qint64(1) << 30;
    if (file.size() > MaxFileSize)
        throw Error(QStringLiteral("Failed to Load Stream"));
    QByteArray data;
    try {
        data = file.readAll();
    } catch (const std::exception &) {
        throw Error(QStringLiteral("Failed to Load Stream"));
    }
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Failed to Load Stream"));
    file.close();
    LoadFromStream(std::move(data));
}

void TRichEditLines::LoadFromStream(QByteArray data)
{
    TRichEdit::Private *d = m_edit->d.get();
    // The read is no undo step, and the editor's old document stays until it succeeded.
    auto document = std::make_unique<QTextDocument>();
    d->prepareDocument(document.get());
    // Laid out once it is the editor's, at the editor's width; the read reports each
    // paragraph, which the layout need not follow one by one.
    textlayout::DocumentLayout *layout = qobject_cast<textlayout::DocumentLayout *>(document->documentLayout());
    // Held until the document is the editor's; a failed read discards it, held or not.
    layout->holdLayout(true);
    {
        const rtf::UndoOff undoOff(document.get());
        rtf::ReadOptions options;
        options.baseFormat = TRichEdit::baseCharFormat();
        try {
            if (!rtf::readRtf(data, document.get(), options))
                rtf::readPlainText(data, document.get(), options);
        } catch (const std::exception &) {
            throw Error(QStringLiteral("Failed to Load Stream"));
        }
    }
    data = QByteArray();
    document->setModified(false);

    {
        TRichEdit::Private::Quiet quiet(*d);
        // The control deletes the document it made itself; one of ours is deleted here.
        QTextDocument *old = m_edit->document();
        const bool ours = old->parent() == m_edit;
        QTextDocument *loaded = document.release();
        loaded->setParent(m_edit);
        // Setting a document lays out the caret's paragraph before the editor gives the
        // document its width: a paragraph of millions of characters would be laid out twice.
        m_edit->setDocument(loaded);
        layout->holdLayout(false);
        if (ours)
            old->deleteLater();
        d->attachDocument();
        m_edit->moveCursor(QTextCursor::Start);
        loaded->setModified(false);
    }
    d->reportSelection();
    emit m_edit->documentReplaced();
}

void TRichEditLines::SaveToFile(const QString &path)
{
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile can report a short final write (file too large,
    // disk full) as success at commit(), so every write is checked here instead.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot create file %1").arg(path));
    QByteArray data;
    try {
        data = rtf::writeRtf(m_edit->document());
    } catch (const std::exception &) {
        file.cancelWriting();
        throw Error(QStringLiteral("Failed to Save Stream"));
    }
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        throw Error(QStringLiteral("Failed to Save Stream"));
    }
    if (!file.commit())
        throw Error(QStringLiteral("Failed to Save Stream"));
}

} // namespace plat
