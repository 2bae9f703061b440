// The caret in paragraphs laid out in pieces: its place for scrolling, repainting, input
// methods and the keyboard's context menu, the moves by display lines and the word a double
// click selects, where Qt's text control would read the lines of a paragraph's own layout,
// which such a paragraph leaves empty.

#include "platform/RichEditPrivate.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <climits>
#include <cmath>
#include <optional>

namespace plat {

namespace {

// The control's rectangle for a caret it cannot place: the paragraph's corner, this high.
constexpr qreal UnplacedCaretHeight = 10;

QObject *textControlOf(QTextEdit *edit)
{
    for (QObject *child : edit->children())
        if (child->inherits("QWidgetTextControl"))
            return child;
    return nullptr;
}

} // namespace

void TRichEdit::Private::followControl()
{
    QObject *control = textControlOf(q);
    if (!control)
        return;
    // The control's request to show the caret goes through the control first, which puts
    // the right place in where the control cannot know it.
    QObject::disconnect(control, SIGNAL(visibilityRequest(QRectF)), q, nullptr);
    QObject::connect(control, SIGNAL(visibilityRequest(QRectF)), q, SLOT(followVisibilityRequest(QRectF)));
    QObject::connect(control, SIGNAL(updateRequest(QRectF)), q, SLOT(followUpdateRequest()));
}

QRectF TRichEdit::Private::pieceCaretRect(int position) const
{
    const textlayout::DocumentLayout *own = layout();
    if (!own || !own->anyPieces())
        return {};
    const QTextBlock block = doc()->findBlock(position);
    if (!own->inPieces(block))
        return {};
    int inBlock = position - block.position();
    // Where an input method composes text, its cursor in that text.
    textlayout::DocumentLayout::LineRef ref;
    if (inBlock == block.layout()->preeditAreaPosition())
        ref = own->composedLine(block, preeditCursor);
    if (ref.isValid())
        inBlock += preeditCursor;
    else
        ref = own->lineFor(block, inBlock);
    if (!ref.isValid())
        return {};
    const QPointF corner = own->blockBoundingRect(block).topLeft();
    return QRectF(corner.x() + ref.line.cursorToX(inBlock - ref.offset), corner.y() + ref.top + ref.line.y(),
                  own->cursorWidth(), ref.line.height());
}

QRectF TRichEdit::Private::inViewport(const QRectF &rect) const
{
    return rect.translated(-q->horizontalScrollBar()->value(), -q->verticalScrollBar()->value());
}

void TRichEdit::followVisibilityRequest(const QRectF &rect)
{
    QRectF wanted = rect;
    const QTextCursor cursor = textCursor();
    const QRectF caret = d->pieceCaretRect(cursor.position());
    if (caret.isValid()) {
        const QPointF corner = document()->documentLayout()->blockBoundingRect(cursor.block()).topLeft();
        if (rect.height() == UnplacedCaretHeight && std::abs(rect.top() - corner.y()) < 1)
            wanted = caret.adjusted(-5, 0, 5, 0); // the margin the control gives a caret
    }
    QMetaObject::invokeMethod(this, "_q_ensureVisible", Qt::DirectConnection, Q_ARG(QRectF, wanted));
}

void TRichEdit::followUpdateRequest()
{
    // A selection through cells changes what the cells around it show as selected.
    if (d->selectionInTable()) {
        viewport()->update();
        return;
    }
    const textlayout::DocumentLayout *own = d->layout();
    if (!own || !own->anyPieces())
        return;
    const QTextCursor cursor = textCursor();
    const QRectF caret = d->pieceCaretRect(cursor.position());
    const QRect now = caret.isValid() ? d->inViewport(caret).toAlignedRect().adjusted(-1, 0, 1, 0) : QRect();
    // A selection's ends in a paragraph in pieces are unknown to the control: all is
    // repainted while there is one, and once more when it goes.
    const bool selected = cursor.hasSelection()
                          && (caret.isValid() || own->inPieces(document()->findBlock(cursor.anchor())));
    if (selected || d->lastSelected) {
        viewport()->update();
    } else {
        if (!d->lastCaret.isNull())
            viewport()->update(d->lastCaret);
        if (!now.isNull())
            viewport()->update(now);
    }
    d->lastSelected = selected;
    d->lastCaret = now;
}

QVariant TRichEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle || query == Qt::ImAnchorRectangle) {
        const QTextCursor cursor = textCursor();
        const QRectF caret = d->pieceCaretRect(query == Qt::ImCursorRectangle ? cursor.position() : cursor.anchor());
        // In the viewport, as the control gives it elsewhere.
        if (caret.isValid())
            return d->inViewport(caret);
    }
    return QTextEdit::inputMethodQuery(query);
}

void TRichEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTextEdit::mouseDoubleClickEvent(event);
    // The text control selects the word only on a line of the paragraph's own layout.
    QTextCursor cursor = textCursor();
    const textlayout::DocumentLayout *own = d->layout();
    if (event->button() == Qt::LeftButton && own && !cursor.hasSelection() && own->inPieces(cursor.block())) {
        cursor.select(QTextCursor::WordUnderCursor);
        if (cursor.hasSelection())
            setTextCursor(cursor);
    }
}

void TRichEdit::setContextMenuBuilder(std::function<QMenu *(int)> builder)
{
    d->menuBuilder = std::move(builder);
}

void TRichEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Opened from the keyboard, the menu opens at the caret.
    const QRectF caret = event->reason() == QContextMenuEvent::Keyboard ? d->pieceCaretRect(textCursor().position())
                                                                          : QRectF();
    if (d->menuBuilder) {
        const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
        const QPoint at = !keyboard        ? event->pos()
                          : caret.isValid() ? d->inViewport(caret).center().toPoint()
                                            : cursorRect().center();
        const int position = keyboard ? textCursor().position() : cursorForPosition(at).position();
        const std::unique_ptr<QMenu> menu(d->menuBuilder(position));
        if (menu)
            menu->exec(viewport()->mapToGlobal(at));
        event->accept();
        return;
    }
    if (!caret.isValid()) {
        d->showContextMenu(event);
        return;
    }
    const QPoint at = d->inViewport(caret).center().toPoint();
    QContextMenuEvent atCaret(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at), event->modifiers());
    d->showContextMenu(&atCaret);
    event->setAccepted(atCaret.isAccepted());
}

namespace {

enum class Move { Up, Down, PageUp, PageDown, Home, End };

// The move a key asks for, and whether it selects; none for other keys.
std::optional<Move> moveOf(QKeyEvent *event, bool *select)
{
    struct Key
    {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        Move what;
    };
    static const Key keys[] = {
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Move::Up},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Move::Down},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Move::PageUp},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Move::PageDown},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Move::Home},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Move::End},
    };
    for (const Key &k : keys) {
        if (event->matches(k.move) || event->matches(k.select)) {
            *select = event->matches(k.select);
            return k.what;
        }
    }
    return std::nullopt;
}

} // namespace

// A display line: its paragraph and number there.
struct TRichEdit::Private::Spot
{
    QTextBlock block;
    int line = 0;
};

int TRichEdit::Private::lastLine(const QTextBlock &block) const
{
    lineAt(block, INT_MAX); // lays a paragraph in pieces out to its end: the count is exact then
    return std::max(0, lineCount(block) - 1);
}

bool TRichEdit::Private::stepLine(Spot &s, int direction) const
{
    if (direction < 0) {
        if (s.line > 0) {
            --s.line;
            return true;
        }
        const QTextBlock before = s.block.previous();
        if (!before.isValid())
            return false;
        s = {before, lastLine(before)};
        return true;
    }
    if (lineAt(s.block, s.line + 1).isValid()) {
        ++s.line;
        return true;
    }
    const QTextBlock after = s.block.next();
    if (!after.isValid())
        return false;
    s = {after, 0};
    return true;
}

qreal TRichEdit::Private::lineTop(const Spot &s) const
{
    const textlayout::DocumentLayout::LineRef ref = lineAt(s.block, s.line);
    return doc()->documentLayout()->blockBoundingRect(s.block).top() + ref.top + (ref.isValid() ? ref.line.y() : 0);
}

// Where Home or End takes the caret on the spot's line; -1 when that line is unknown.
int TRichEdit::Private::lineEnd(const Spot &spot, bool home) const
{
    const textlayout::DocumentLayout::LineRef ref = lineAt(spot.block, spot.line);
    if (!ref.isValid())
        return -1;
    const int start = spot.block.position() + ref.offset + ref.line.textStart();
    if (home)
        return start;
    if (!lineAt(spot.block, spot.line + 1).isValid())
        return spot.block.position() + spot.block.length() - 1;
    // Before the space the line breaks at, which shows at its end.
    int target = start + ref.line.textLength();
    if (ref.line.textLength() > 0 && doc()->characterAt(target - 1).isSpace())
        --target;
    return target;
}

// Where Up, Down, Page Up or Page Down take the caret from the spot, towards goalX.
int TRichEdit::Private::lineStep(Spot spot, int direction, bool page, int position) const
{
    bool moved = false;
    if (!page) {
        moved = stepLine(spot, direction);
    } else {
        // By lines to the first a page away, as the control pages; the view follows a page
        // only when there was a page to go.
        const qreal height = q->viewport()->height();
        const qreal from = lineTop(spot);
        bool paged = false;
        while (!paged && stepLine(spot, direction)) {
            moved = true;
            paged = std::abs(lineTop(spot) - from) >= height;
        }
        if (paged)
            q->verticalScrollBar()->triggerAction(direction < 0 ? QAbstractSlider::SliderPageStepSub
                                                                : QAbstractSlider::SliderPageStepAdd);
    }
    if (!moved)
        return position;
    const textlayout::DocumentLayout::LineRef ref = lineAt(spot.block, spot.line);
    const qreal x = goalX - doc()->documentLayout()->blockBoundingRect(spot.block).left();
    return spot.block.position() + (ref.isValid() ? ref.offset + ref.line.xToCursor(x) : 0);
}

// Qt's page step: the caret moved a line at a time until it has gone a page, then a line back,
// and the view a page on. A move in a table with cells selected can come back to a place it
// has been, where Qt's loop never ends; here such a move ends the step.
bool TRichEdit::Private::stepPage(QKeyEvent *event)
{
    bool select = false;
    const std::optional<Move> move = moveOf(event, &select);
    if (move != Move::PageUp && move != Move::PageDown)
        return false;
    const bool up = *move == Move::PageUp;
    const QTextCursor::MoveOperation op = up ? QTextCursor::Up : QTextCursor::Down;
    const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    QTextCursor cursor = q->textCursor();
    QSet<int> seen{cursor.position()};
    const qreal page = q->viewport()->height();
    qreal lastY = q->cursorRect(cursor).top();
    qreal distance = 0;
    bool moved = false;
    do {
        const qreal y = q->cursorRect(cursor).top();
        distance += std::abs(y - lastY);
        lastY = y;
        moved = cursor.movePosition(op, mode);
        if (moved && seen.contains(cursor.position()))
            moved = false;
        seen.insert(cursor.position());
    } while (moved && distance < page);
    if (moved) {
        cursor.movePosition(up ? QTextCursor::Down : QTextCursor::Up, mode);
        q->verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderPageStepSub : QAbstractSlider::SliderPageStepAdd);
    }
    q->setTextCursor(cursor);
    return true;
}

bool TRichEdit::Private::moveByLines(QKeyEvent *event)
{
    const textlayout::DocumentLayout *own = layout();
    if (!own || !own->anyPieces())
        return stepPage(event);
    bool select = false;
    const std::optional<Move> move = moveOf(event, &select);
    if (!move)
        return false;
    QTextCursor cursor = q->textCursor();
    const int position = cursor.position();
    Spot spot{cursor.block(), 0};
    spot.line = lineFor(spot.block, position - spot.block.position()).number;
    // Qt's control does it where no paragraph in pieces is involved.
    const bool involved = own->inPieces(spot.block) || *move == Move::PageUp || *move == Move::PageDown
                          || (*move == Move::Up && spot.line == 0 && own->inPieces(spot.block.previous()))
                          || (*move == Move::Down && own->inPieces(spot.block.next()) && spot.line == lastLine(spot.block));
    if (!involved)
        return false;
    if (goalX < 0) {
        const QTextBlock block = cursor.block();
        const textlayout::DocumentLayout::LineRef ref = lineFor(block, position - block.position());
        goalX = doc()->documentLayout()->blockBoundingRect(block).left()
                + (ref.isValid() ? ref.line.cursorToX(position - block.position() - ref.offset) : 0);
    }
    const bool lineEnds = *move == Move::Home || *move == Move::End;
    const int direction = *move == Move::Up || *move == Move::PageUp ? -1 : 1;
    const int target = lineEnds ? lineEnd(spot, *move == Move::Home)
                                : lineStep(spot, direction, *move == Move::PageUp || *move == Move::PageDown, position);
    if (target < 0)
        return false;
    cursor.setPosition(target, select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor);
    movingByLines = !lineEnds;
    q->setTextCursor(cursor);
    movingByLines = false;
    if (lineEnds)
        goalX = -1;
    return true;
}

} // namespace plat
