#include "editing/EditorSearch.h"

#include "editing/Search.h"
#include "platform/Dialogs.h"
#include "platform/RichEdit.h"
#include "platform/RichEditText.h"

#include <QTextCursor>
#include <QTextDocument>

namespace editing {

namespace {

// Replaces each range as assigning SelText would (the new text takes the format of the
// range's first character), but as one edit of the document, so that the layout and the
// editor's line bookkeeping see a single change however many ranges there are.
void replaceRanges(plat::TRichEdit &edit, const QList<qsizetype> &starts, qsizetype length,
                   const QString &replacement)
{
    QTextDocument *doc = edit.document();
    const QString text = plat::text::fromEditorText(replacement);
    const QTextCharFormat base = plat::TRichEdit::baseCharFormat();
    // Not undoable, and the earlier steps would no longer match the text.
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    // Back to front: the ranges still to do keep their positions.
    for (auto it = starts.crbegin(); it != starts.crend(); ++it) {
        const int from = plat::text::toQt(doc, int(*it));
        const int to = plat::text::toQt(doc, int(*it + length));
        cursor.setPosition(from);
        // The format before the cursor, except at a paragraph's start: step over the first
        // character of the range.
        if (!cursor.atBlockStart() || cursor.atBlockEnd())
            cursor.setPosition(from + 1);
        QTextCharFormat format = base;
        format.merge(cursor.charFormat());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.insertText(text, format);
    }
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    doc->setModified(true);
}

} // namespace

bool findNext(plat::TRichEdit &edit, const QString &what)
{
    const QString text = edit.GetTextBuf();
    const qsizetype found = findForward(text, what, edit.SelStart() + edit.SelLength());
    if (found < 0) {
        plat::MessageBeep();
        return false;
    }
    edit.setSelStart(int(found));
    edit.setSelLength(int(what.size()));
    return true;
}

int replace(plat::TRichEdit &edit, const QString &what, const QString &replacement, bool all)
{
    const QString text = edit.GetTextBuf();
    // What the replacement occupies once inserted: a line break of any kind becomes CR LF.
    const QString inserted = plat::text::fromEditorText(replacement);
    const qsizetype insertedLength = inserted.size() + inserted.count(QChar::ParagraphSeparator);
    const ReplacePlan plan = planReplace(text, edit.SelStart(), edit.SelLength(), what,
                                         insertedLength, all);
    if (!plan.starts.isEmpty()) {
        replaceRanges(edit, plan.starts, what.size(), replacement);
        edit.setSelStart(int(plan.caret));
        edit.setSelLength(0); // scrolls the caret into view
    }
    if (plan.beep)
        plat::MessageBeep();
    return int(plan.starts.size());
}

} // namespace editing
