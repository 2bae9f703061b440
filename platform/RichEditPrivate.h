#pragma once

// The editor control's private part, shared by the files that implement TRichEdit, one job
// each. Not for use outside platform/.

#include "platform/RichEdit.h"
#include "layout/DocumentLayout.h"
#include "rtf/DocumentScopes.h"

#include <QObject>
#include <QRect>
#include <QTextCursor>

#include <algorithm>
#include <optional>

class QContextMenuEvent;
class QKeyEvent;
class QMouseEvent;
class QTextBlock;
class QTextDocumentFragment;
class QTextDocument;

namespace plat {

namespace richedit {

// Indents and sizes stay within what 16-bit RTF readers accept in twips.
constexpr int MaxPoints = 1638;

inline int clampPoints(int points, int low)
{
    return std::clamp(points, low, MaxPoints);
}

} // namespace richedit

class TRichEdit::Private
{
public:
    explicit Private(TRichEdit *q);

    TRichEdit *q;
    QMetaObject::Connection contentsConnection;
    QMetaObject::Connection sizeConnection;
    // The control's own reports of caret and selection moves, cut before it is torn down.
    QMetaObject::Connection caretConnection;
    QMetaObject::Connection selectionConnection;
    int lastAnchor = -1;
    int lastPosition = -1;
    int quiet = 0; // while > 0, selection changes are not reported

    // Holds back selection reports for its lifetime, also when what it guards throws.
    class Quiet
    {
    public:
        explicit Quiet(Private &d) : m_d(d) { ++m_d.quiet; }
        ~Quiet() { --m_d.quiet; }
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;

    private:
        Private &m_d;
    };

    QTextDocument *doc() const { return q->document(); }

    // ---- positions (RichEditControl.cpp) ----

    // The paragraph of the last editor position mapped to Qt's, until the text changes: the
    // caret mostly moves within one paragraph, and a fresh look-up walks the block tree
    // several times.
    struct MappedBlock
    {
        int number = -1;
        int editorStart = 0;
        int editorEnd = 0; // its line break's second character, or its last character
        int qtEnd = 0;     // its last position in Qt's terms
    } mapped;

    int toQt(int position);
    int editorLength() const;
    void prepareDocument(QTextDocument *document) const;
    // One report per change: QTextEdit signals a change of the caret and one of the
    // selection separately, often both for one step.
    void selectionMaybeChanged();
    void reportSelection();
    void insertPlain(QTextCursor &cursor, const QString &text) const;

    // ---- layout and line queries (RichEditLayout.cpp) ----

    void attachDocument();
    textlayout::Decorations *decorations = nullptr;
    std::function<QMenu *(int)> menuBuilder;
    textlayout::DocumentLayout *layout() const;
    // Lays the paragraph out if it is not yet; its lines are exact afterwards.
    void ensureLaidOut(const QTextBlock &block) const;
    // A paragraph's display lines, from whichever layout the document has.
    textlayout::DocumentLayout::LineRef lineAt(const QTextBlock &block, int number) const;
    textlayout::DocumentLayout::LineRef lineFor(const QTextBlock &block, int position) const;
    int lineCount(const QTextBlock &block) const;

    // ---- the caret in paragraphs laid out in pieces (RichEditCaret.cpp) ----

    // Qt's text control finds the caret's place, moves it by lines and repaints it by the
    // lines of the paragraphs' own layouts; a paragraph in pieces has none, so there the
    // control follows these.
    void followControl();
    // The caret's rectangle in the document at position when its paragraph is in pieces;
    // invalid elsewhere (Qt's own is right there).
    QRectF pieceCaretRect(int position) const;
    // A rectangle of the document where the viewport shows it, as scrolled now.
    QRectF inViewport(const QRectF &rect) const;
    // Moves the caret by display lines or to a line's ends where a paragraph in pieces is
    // involved; false when Qt's control does it.
    bool moveByLines(QKeyEvent *event);
    bool stepPage(QKeyEvent *event);
    struct Spot;
    int lastLine(const QTextBlock &block) const; // the number of its last line
    bool stepLine(Spot &spot, int direction) const; // to the line above or below; false at the ends
    qreal lineTop(const Spot &spot) const; // in the document
    int lineEnd(const Spot &spot, bool home) const;
    int lineStep(Spot spot, int direction, bool page, int position) const;
    int preeditCursor = 0;    // in the text an input method is composing
    qreal goalX = -1;         // where Up and Down aim, in the document
    bool movingByLines = false;
    QRect lastCaret;          // the caret last painted in a paragraph in pieces, in the viewport
    bool lastSelected = false;

    // ---- character attributes (RichEditCharacters.cpp) ----

    // Gives an empty document the base format for the text typed first.
    void applyBaseFormat();
    // The character format at the start of a selection; with nothing selected, the format
    // that typed text would get there. Text put in place of a selection takes it.
    QTextCharFormat selectionFormat(const QTextCursor &selection) const;
    QTextCharFormat selectionFormat() const;
    // The same for a selection that starts at start; probe, a cursor of the document, moves.
    QTextCharFormat rangeFormat(QTextCursor &probe, int start) const;
    // Merges format into the selection, or into the format of the text typed next; a merge
    // that would change nothing is left out, as Qt records it as an undo step all the same.
    void mergeFormat(const QTextCharFormat &format);
    bool mergeWouldChange(const QTextCursor &selection, const QTextCharFormat &format) const;

    // ---- format steps, Undo and Redo, replacing text (RichEditUndo.cpp) ----

    // Where the outermost format step began.
    struct FormatStart
    {
        int anchor = 0;
        int position = 0;
        int undoState = 0;
        QTextCharFormat typing;
    };
    int formatDepth = 0;
    FormatStart formatStart;
    QTextCursor formatCursor; // holds the outermost step's edit block open
    // The part of a format step's undo record that hands its selection back.
    class FormatRecord;
    struct Selection
    {
        int anchor = 0;
        int position = 0;
    };
    std::optional<Selection> handedBack; // by a format step's record, while Undo or Redo runs
    void undoOrRedo(bool undo);
    // Undo and Redo by the keys as by the commands; true when the key was one of them.
    bool undoKey(QKeyEvent *event);
    void showContextMenu(QContextMenuEvent *event);
    // The edit of setSelText and replaceRanges; an empty range at the caret takes the
    // format that typing there would get.
    enum class Undo { Off, OneStep };
    void replace(const QList<std::pair<int, int>> &ranges, const QString &text, Undo undo = Undo::Off);

    // ---- tables (RichEditTables.cpp) ----

    // The horizontal scroll bar with wrapped text: there only when a table may be wider.
    void followTables();
    // The selection has an end in a table.
    bool selectionInTable() const;

    // ---- clipboard and input limit (RichEditClipboard.cpp) ----

    // The characters the user may still add in place of the selection.
    int room() const;

    // ---- pictures, links, fields, notes and comments (RichEditObjects.cpp) ----

    // Text typed at the caret does not take a picture, a note or a kept group with it from
    // the character before; in a link's or a field's result it joins the result.
    void prepareTyping();
    // The character under a point of the viewport; -1 where there is none.
    int characterAt(const QPoint &point) const;
    // What a tooltip says of the character at position; empty when nothing.
    QString tipAt(int position) const;
    // A Ctrl+click on a link opens its target when it is a web or mail address; true when
    // the click was such a one.
    bool followLink(const QMouseEvent *event);
    // The pointing hand over a link while Ctrl is held.
    void updateLinkCursor(const QPoint &point, Qt::KeyboardModifiers modifiers);
    bool linkCursor = false;

    // ---- HTML on the clipboard (RichEditHtml.cpp) ----

    // The selection as HTML, its pictures in it as data.
    QString selectionHtml() const;
};

namespace richedit {

// HTML from another program as a fragment to paste: its formatting and links kept, its
// pictures given as data read as pictures; nothing it names outside itself is loaded.
QTextDocumentFragment fragmentOfHtml(const QString &html);

} // namespace richedit

} // namespace plat
