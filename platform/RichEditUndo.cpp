// The undo record and the edits that bypass it: format steps, which Undo and Redo take back
// and put back with the selection they were made on, and the replacing of text, which is
// not undoable.

#include "platform/RichEditPrivate.h"

#include "platform/RichEditText.h"
#include "rtf/Objects.h"

#include <QAbstractUndoItem>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QScopeGuard>

#include <optional>
#include <QTextCursor>
#include <QTextDocument>

#include <exception>

namespace plat {

// Qt's own undo of a format change puts the caret where the change's edit block began or
// where its first change lies, and drops the selection. The last item of a format step's
// undo record tells the control which selection to hand back instead; Qt keeps it with the
// step and deletes it when the history goes.
class TRichEdit::Private::FormatRecord : public QAbstractUndoItem
{
public:
    FormatRecord(TRichEdit *edit, Selection selection) : m_edit(edit), m_selection(selection) { }
    void undo() override { handBack(); }
    void redo() override { handBack(); }

private:
    void handBack()
    {
        if (m_edit)
            m_edit->d->handedBack = m_selection;
    }

    QPointer<TRichEdit> m_edit;
    Selection m_selection;
};

TRichEdit::FormatStep::FormatStep(TRichEdit &edit)
    : m_edit(edit), m_outer(edit.d->formatDepth == 0), m_exceptions(std::uncaught_exceptions())
{
    Private &d = *m_edit.d;
    ++d.formatDepth;
    if (!m_outer)
        return;
    const QTextCursor cursor = m_edit.textCursor();
    d.formatStart = {cursor.anchor(), cursor.position(), d.doc()->availableUndoSteps(),
                     m_edit.currentCharFormat()};
    d.formatCursor = cursor;
    d.formatCursor.beginEditBlock();
}

TRichEdit::FormatStep::~FormatStep()
{
    Private &d = *m_edit.d;
    if (--d.formatDepth > 0)
        return;
    QTextDocument *doc = d.doc();
    const Private::FormatStart &start = d.formatStart;
    // Every change of the document adds to its undo record; one without a record can only be
    // told by its report, so it counts as a change.
    const bool documentChanged = !doc->isUndoRedoEnabled() || doc->availableUndoSteps() != start.undoState;
    if (documentChanged)
        doc->appendUndoItem(new Private::FormatRecord(&m_edit, {start.anchor, start.position}));
    d.formatCursor.endEditBlock();
    d.formatCursor = QTextCursor(); // no cursor more than needed for the edits to move
    const bool changed = documentChanged || m_edit.currentCharFormat() != start.typing;
    if (changed && std::uncaught_exceptions() == m_exceptions)
        emit m_edit.OnFormatChange();
}

void TRichEdit::Private::mergeFormat(const QTextCharFormat &format)
{
    const FormatStep step(*q);
    const QTextCursor selection = q->textCursor();
    if (selection.hasSelection() && !mergeWouldChange(selection, format))
        return;
    q->mergeCurrentCharFormat(format);
}

bool TRichEdit::Private::mergeWouldChange(const QTextCursor &selection, const QTextCharFormat &format) const
{
    const auto changes = [&format](const QTextCharFormat &now) {
        QTextCharFormat merged = now;
        merged.merge(format);
        return merged != now;
    };
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    for (QTextBlock block = doc()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        // The paragraph break before a paragraph counts as selected with it.
        if (block.position() > start && changes(block.charFormat()))
            return true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() < end && fragment.position() + fragment.length() > start
                && changes(fragment.charFormat()))
                return true;
        }
    }
    return false;
}

void TRichEdit::Private::undoOrRedo(bool undo)
{
    QTextDocument *document = doc();
    if (undo ? !document->isUndoAvailable() : !document->isRedoAvailable())
        return;
    {
        const Quiet quiet(*this);
        handedBack.reset();
        const auto forget = qScopeGuard([this] { handedBack.reset(); });
        QTextCursor cursor = q->textCursor();
        if (undo)
            document->undo(&cursor);
        else
            document->redo(&cursor);
        if (handedBack) {
            cursor.setPosition(handedBack->anchor);
            cursor.setPosition(handedBack->position, QTextCursor::KeepAnchor);
        }
        q->setTextCursor(cursor);
    }
    q->ensureCursorVisible();
    // Reported also where the selection stayed: what it shows has changed.
    reportSelection();
}

void TRichEdit::Undo()
{
    d->undoOrRedo(true);
}

void TRichEdit::Redo()
{
    d->undoOrRedo(false);
}

bool TRichEdit::Private::undoKey(QKeyEvent *event)
{
    const bool undo = event->matches(QKeySequence::Undo);
    if (q->isReadOnly() || !(undo || event->matches(QKeySequence::Redo)))
        return false;
    undoOrRedo(undo);
    event->accept();
    return true;
}

void TRichEdit::Private::showContextMenu(QContextMenuEvent *event)
{
    // The menu takes document positions (for a link under the pointer).
    const int x = q->horizontalScrollBar()->value();
    const QPoint scrolled(q->isRightToLeft() ? q->horizontalScrollBar()->maximum() - x : x,
                          q->verticalScrollBar()->value());
    QMenu *menu = q->createStandardContextMenu(event->pos() + scrolled);
    // The menu's Undo and Redo are the control's own, which take a format change back the
    // way the commands do.
    for (QAction *action : menu->actions()) {
        const bool undo = action->objectName() == QLatin1String("edit-undo");
        if (!undo && action->objectName() != QLatin1String("edit-redo"))
            continue;
        action->disconnect();
        QObject::connect(action, &QAction::triggered, q, [this, undo] { undoOrRedo(undo); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void TRichEdit::Private::replace(const QList<std::pair<int, int>> &ranges, const QString &text, Undo undo)
{
    if (ranges.isEmpty())
        return;
    const QString inserted = text::fromEditorText(text);
    {
        const Quiet quiet(*this);
        const QTextCursor own = q->textCursor();
        // Behind the last replacement, which those before it move along. Counted, not held
        // by a cursor: every edit moves each cursor of the document.
        int caret = ranges.constLast().first + int(inserted.size());
        for (qsizetype i = 0; i + 1 < ranges.size(); ++i)
            caret += int(inserted.size()) - (ranges[i].second - ranges[i].first);
        {
            // Unless asked for one step, not undoable: the earlier steps would no longer
            // match the text.
            std::optional<rtf::UndoOff> undoOff;
            if (undo == Undo::Off)
                undoOff.emplace(doc());
            QTextCursor cursor(doc());
            // One change, however many ranges: the layout and the line bookkeeping see one.
            const rtf::EditBlock block(cursor);
            // Back to front: the ranges still to do keep their positions.
            for (auto range = ranges.crbegin(); range != ranges.crend(); ++range) {
                const auto [from, to] = *range;
                QTextCharFormat format;
                if (from < to) {
                    format = rangeFormat(cursor, from);
                } else {
                    cursor.setPosition(from);
                    const bool atCaret = !own.hasSelection() && own.position() == from;
                    format = selectionFormat(atCaret ? own : cursor);
                }
                cursor.setPosition(from);
                cursor.setPosition(to, QTextCursor::KeepAnchor);
                // The replacement takes the text's look, not its pictures, notes or fields.
                cursor.insertText(inserted, rtf::withoutAttachments(format));
            }
        }
        QTextCursor behind(doc());
        behind.setPosition(caret);
        q->setTextCursor(behind);
        doc()->setModified(true);
    }
    q->ensureCursorVisible();
    selectionMaybeChanged();
}

void TRichEdit::setSelText(const QString &text)
{
    const QTextCursor cursor = textCursor();
    d->replace({{cursor.selectionStart(), cursor.selectionEnd()}}, text);
}

void TRichEdit::replaceRanges(const QList<std::pair<int, int>> &ranges, const QString &text)
{
    d->replace(ranges, text);
}

void TRichEdit::typeOver(int from, int to, const QString &text)
{
    d->replace({{from, to}}, text, Private::Undo::OneStep);
}

} // namespace plat
