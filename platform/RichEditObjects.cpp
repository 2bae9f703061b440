// Pictures, links, fields, notes and comments in the control: typed text beside them, what a
// tooltip says of them, and a Ctrl+click on a link.

#include "platform/RichEditPrivate.h"

#include "platform/Dialogs.h"
#include "rtf/Objects.h"

#include <QDesktopServices>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QUrl>

#include <algorithm>

namespace plat {

namespace {

// Comments are searched for this far from a commented character.
constexpr int CommentSearchBlocks = 200;
// A tooltip shows this much of a long note or comment.
constexpr int MaxTipText = 800;

QString shortened(const QString &text)
{
    // Text of exactly MaxTipText characters stays whole; anything longer ends in an ellipsis after
    // that many.
    return text.size() <= MaxTipText ? text : text.left(MaxTipText) + QChar(0x2026);
}

// A cursor's charFormat is that of the character before it. Selecting the one character leaves the
// cursor just after it, so the answer is for the character at position and not its left neighbour.
QTextCharFormat formatOfCharacter(QTextDocument *doc, int position)
{
    QTextCursor cursor(doc);
    cursor.setPosition(position);
    cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

QString commentText(const rtf::Comment &comment)
{
    QString who = comment.author;
    // Initials stand in for a missing author and otherwise follow the name in brackets. With
    // neither, the tip has no "by" part.
    if (!comment.initials.isEmpty())
        who = who.isEmpty() ? comment.initials : QStringLiteral("%1 (%2)").arg(who, comment.initials);
    const QString text = shortened(rtf::plainTextOfRtf(comment.rtf));
    return who.isEmpty() ? QStringLiteral("Comment: %1").arg(text) : QStringLiteral("Comment by %1: %2").arg(who, text);
}

// The comment of a commented range, after the range as writers put it, or before it.
std::optional<rtf::Comment> commentOfRange(const QTextBlock &from, const QByteArray &ref)
{
    const auto search = [&](QTextBlock block, bool forward) -> std::optional<rtf::Comment> {
        // The limit holds for each direction, so a reference without a comment costs at most 400
        // blocks.
        for (int n = 0; block.isValid() && n < CommentSearchBlocks; ++n) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                if (const auto comment = rtf::Comment::of(it.fragment().charFormat()); comment && comment->ref == ref)
                    return comment;
            }
            block = forward ? block.next() : block.previous();
        }
        return std::nullopt;
    };
    if (auto found = search(from, true))
        return found;
    // Starts one block earlier because the forward search has already covered from itself. Before
    // the first block there is nothing, and the loop ends at once.
    return search(from.previous(), false);
}

} // namespace

// Must run before the typed text goes in. Qt gives new text the format of the character before the
// caret, which would copy a picture, note, link or the like onto it; this sets a format without
// them, then puts back what the text on both sides shares.
void TRichEdit::Private::prepareTyping()
{
    QTextCursor cursor = q->textCursor();
    const QTextCharFormat current = cursor.charFormat();
    if (!rtf::hasAttachments(current))
        return;
    QTextCharFormat typed = rtf::withoutAttachments(current);
    if (cursor.hasSelection()) {
        // Typed over a selection, text would take the last selected character's format.
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        cursor.setCharFormat(typed);
        // Removal and format change share one edit block, so one undo step brings the selected
        // text back.
        cursor.endEditBlock();
        // textCursor() returned a copy, so the control learns of the new position and typing
        // format only through this call.
        q->setTextCursor(cursor);
        return;
    }
    // At the end of a paragraph no character follows that could share a link, field or range, so
    // the text typed there stays plain.
    if (!cursor.atBlockEnd()) {
        // Between two characters of one link, field or commented range, typed text joins it.
        QTextCursor next = cursor;
        // Selects the character after the caret, so that next.charFormat() describes the
        // right-hand side while current describes the left.
        next.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        const QTextCharFormat after = next.charFormat();
        const QList<rtf::Field> before = rtf::fieldsOf(current);
        const QList<rtf::Field> following = rtf::fieldsOf(after);
        QList<rtf::Field> common;
        // Only the leading fields that agree are kept: ids 1, 2 before the caret and 1, 3 after it
        // leave field 1 alone.
        for (qsizetype k = 0; k < before.size() && k < following.size() && before[k].id == following[k].id; ++k)
            common.append(before[k]);
        rtf::setFields(typed, common);
        // With no field in common, the typed text still joins a link when both sides point at the
        // same address.
        if (common.isEmpty() && current.isAnchor() && after.isAnchor() && current.anchorHref() == after.anchorHref()) {
            typed.setAnchor(true);
            typed.setAnchorHref(current.anchorHref());
        }
        QList<QByteArray> ranges;
        const QList<QByteArray> afterRanges = rtf::commentRangesOf(after);
        // Unlike fields, ranges are matched in any order: ranges a and b before the caret and b
        // and c after it leave b.
        for (const QByteArray &r : rtf::commentRangesOf(current))
            if (afterRanges.contains(r))
                ranges.append(r);
        rtf::setCommentRanges(typed, ranges);
    }
    // Without a selection this changes no existing text, only the format of what is typed next.
    cursor.setCharFormat(typed);
    q->setTextCursor(cursor);
}

// Returns the document position of the character under a viewport point, or -1 when there is none.
// Tooltips, the link cursor and link clicks all go through it.
int TRichEdit::Private::characterAt(const QPoint &point) const
{
    QAbstractTextDocumentLayout *layout = doc()->documentLayout();
    // The layout works in document coordinates: a point at y 30 in a view scrolled down by 500
    // lies at 530.
    const QPointF at = QPointF(point) + QPointF(q->horizontalScrollBar()->value(), q->verticalScrollBar()->value());
    const int caret = layout->hitTest(at, Qt::ExactHit);
    if (caret < 0)
        return -1;
    const QTextBlock block = doc()->findBlock(caret);
    const int inBlock = caret - block.position();
    const textlayout::DocumentLayout::LineRef ref = lineFor(block, inBlock);
    if (!ref.isValid())
        return -1;
    // The hit is the caret place nearest the point: the character under it is on one side.
    const qreal x = at.x() - layout->blockBoundingRect(block).left();
    // cursorToX expects a position in the line's own layout, so the offset of that layout is taken
    // off first.
    const bool leftOfCaret = x < ref.line.cursorToX(inBlock - ref.offset);
    const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
    // With the caret place at 7 in left-to-right text, a point left of it is on character 6 and
    // one right of it on 7. In a right-to-left paragraph the two sides swap.
    const int c = leftOfCaret != rightToLeft ? caret - 1 : caret;
    // The block's length includes its paragraph end, which is no character to point at. A block at
    // 10 with length 6 accepts 10 to 14.
    if (c < block.position() || c >= block.position() + block.length() - 1)
        return -1;
    return c;
}

// Gathers a tip for each thing attached to the character, one below the other. The result is empty
// for plain text, which viewportEvent takes as no tooltip.
QString TRichEdit::Private::tipAt(int position) const
{
    const QTextCharFormat format = formatOfCharacter(doc(), position);
    QStringList tips;
    if (const auto picture = rtf::Picture::of(format)) {
        const QSize pixels = picture->pixelSize();
        // A picture without a usable size is described by its kind alone.
        tips << (pixels.isEmpty() ? picture->kindName()
                                  : QStringLiteral("%1, %2 × %3 pixels").arg(picture->kindName()).arg(pixels.width()).arg(pixels.height()));
    }
    if (const auto comment = rtf::Comment::of(format))
        tips << commentText(*comment);
    if (const auto note = rtf::Note::of(format))
        tips << QStringLiteral("%1: %2").arg(note->endnote ? u"Endnote" : u"Footnote", shortened(rtf::plainTextOfRtf(note->rtf)));
    if (format.isAnchor() && !format.anchorHref().isEmpty()) {
        const QString target = format.anchorHref();
        // The hint appears only for targets followLink would open, since both ask isOpenableLink;
        // other targets are shown as bare text.
        tips << (rtf::isOpenableLink(target) ? QStringLiteral("%1\nCtrl+click to open the link").arg(target) : target);
    } else {
        for (const rtf::Field &field : rtf::fieldsOf(format))
            tips << QStringLiteral("Field: %1").arg(field.instructionText().simplified());
    }
    // The character carries only the references of its ranges. The comments sit elsewhere in the
    // text and are searched for from this block; a reference that finds none adds no tip.
    const QList<QByteArray> ranges = rtf::commentRangesOf(format);
    if (!ranges.isEmpty()) {
        const QTextBlock block = doc()->findBlock(position);
        for (const QByteArray &ref : ranges)
            if (const auto comment = commentOfRange(block, ref))
                tips << commentText(*comment);
    }
    return tips.join(u'\n');
}

// True means the click hit a link, even one that was refused with a beep. False means another
// button, no Ctrl, or no link under the point.
bool TRichEdit::Private::followLink(const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !(event->modifiers() & Qt::ControlModifier))
        return false;
    const int at = characterAt(event->position().toPoint());
    if (at < 0)
        return false;
    const QTextCharFormat format = formatOfCharacter(doc(), at);
    if (!format.isAnchor())
        return false;
    // Only web and mail addresses: a file could point at a program of this machine.
    const QString target = format.anchorHref();
    if (rtf::isOpenableLink(target))
        QDesktopServices::openUrl(QUrl(target, QUrl::StrictMode));
    else
        MessageBeep();
    return true;
}

void TRichEdit::Private::updateLinkCursor(const QPoint &point, Qt::KeyboardModifiers modifiers)
{
    bool overLink = false;
    // The hit test is skipped without Ctrl, which keeps ordinary mouse moves cheap.
    if (modifiers & Qt::ControlModifier) {
        const int at = characterAt(point);
        overLink = at >= 0 && formatOfCharacter(doc(), at).isAnchor();
    }
    // linkCursor remembers the shape last set, so the viewport's cursor is touched only when the
    // answer changes.
    if (overLink == linkCursor)
        return;
    linkCursor = overLink;
    q->viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void TRichEdit::mouseMoveEvent(QMouseEvent *event)
{
    QTextEdit::mouseMoveEvent(event);
    d->updateLinkCursor(event->position().toPoint(), event->modifiers());
}

bool TRichEdit::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const int at = d->characterAt(help->pos());
        const QString tip = at >= 0 ? d->tipAt(at) : QString();
        // Moving from a link to plain text must also take away the tip still showing.
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // Tooltip events end here, with or without a tip, and don't reach QTextEdit's own
        // handling.
        return true;
    }
    return QTextEdit::viewportEvent(event);
}

} // namespace plat
