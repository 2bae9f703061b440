#pragma once

#include <QTextCursor>
#include <QTextDocument>

// A document's paired states held by scope: an exception or an early return between the two
// halves of a pair cannot leave undo off or an edit block open.
namespace rtf {

// Records nothing for undo while it lives, and clears the history on the way in (Qt does so
// whenever undo is switched off); the earlier setting comes back on the way out.
class UndoOff
{
public:
    explicit UndoOff(QTextDocument *document)
        : m_document(document), m_was(document->isUndoRedoEnabled())
    {
        m_document->setUndoRedoEnabled(false);
    }
    ~UndoOff() { m_document->setUndoRedoEnabled(m_was); }
    UndoOff(const UndoOff &) = delete;
    UndoOff &operator=(const UndoOff &) = delete;

private:
    QTextDocument *m_document;
    bool m_was;
};

// The changes made while it lives, by any cursor, are one undo step and one change report.
// Blocks nest; the outermost one decides. It opens and closes the block through the cursor
// given, which must outlive it: a copy of its own would be one more cursor that every edit
// of the document moves.
class EditBlock
{
public:
    explicit EditBlock(QTextCursor &cursor) : m_cursor(cursor) { m_cursor.beginEditBlock(); }
    ~EditBlock() { m_cursor.endEditBlock(); }
    EditBlock(const EditBlock &) = delete;
    EditBlock &operator=(const EditBlock &) = delete;

private:
    QTextCursor &m_cursor;
};

} // namespace rtf
