#pragma once

// The editor control's private part, shared by the files that implement TRichEdit, one job
// each. Not for use outside platform/.

#include "platform/RichEdit.h"

#include <QElapsedTimer>
#include <QFont>
#include <QObject>
#include <QSizeF>
#include <QTextOption>
#include <QTimer>

#include <algorithm>
#include <functional>

class QTextCursor;
class QTextDocument;

namespace plat {

namespace richedit {

// Indents and sizes stay within what 16-bit RTF readers accept in twips.
constexpr int MaxPoints = 1638;

inline int clampPoints(int points, int low)
{
    return std::clamp(points, low, MaxPoints);
}

// Keeps the display-line count of every block in the block's own line-count field, so that
// the document's tree answers "how many lines before this block" and "which block holds line
// n" in O(log n). Qt clears a block's layout whenever its content or format changes, and
// lays blocks out front to back; the range of blocks whose field may be stale is kept and
// brought up to date at each query, as far as the layout has got.
class LineTracker
{
public:
    void attach(QTextDocument *doc);
    void contentsChanged(int from, int removed, int added);
    void markAllDirty();
    void sync();

    bool pending() const { return m_dirtyFrom < m_dirtyTo; }
    int firstPending() const { return m_dirtyFrom; }

private:
    QTextDocument *m_doc = nullptr;
    int m_blockCount = 0;
    int m_dirtyFrom = 0;
    int m_dirtyTo = 0;
    QSizeF m_pageSize;
    qreal m_margin = 0;
    QFont m_font;
    QTextOption::WrapMode m_wrap = QTextOption::WordWrap;
};

// Sees the steps of Qt's background layout (timer events of the document's layout).
class LayoutWatcher : public QObject
{
public:
    explicit LayoutWatcher(std::function<void()> onStep) : m_onStep(std::move(onStep)) { }
    bool eventFilter(QObject *, QEvent *event) override;

private:
    std::function<void()> m_onStep;
};

} // namespace richedit

class TRichEdit::Private
{
public:
    explicit Private(TRichEdit *q);

    TRichEdit *q;
    richedit::LineTracker lines;
    richedit::LayoutWatcher watcher;
    QTimer repairTimer;
    QElapsedTimer lastLayoutStep;
    bool quietOnce = false;
    bool continuing = false; // a repair goes on in the next turn
    QMetaObject::Connection contentsConnection;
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

    // ---- layout and line tracking (RichEditLayout.cpp) ----

    void attachDocument();
    // Qt 6.4's background layout can finish with paragraphs never laid out when the text
    // changes while it relays the document after a change of width: they would show as
    // nothing and the document as cut short. Once the layout has been quiet for a while,
    // paragraphs still without lines are laid out again.
    static constexpr int RepairDelay = 40;
    // Paragraphs laid out again per turn of the event loop, in characters.
    static constexpr int RepairSlice = 1 << 16;
    void layoutStepped();
    void repairWhenIdle();
    // Lays out again the paragraphs left without lines, at most limit characters of them
    // now (0: all) and the rest in later turns.
    void repairLayout(int limit = 0);

    // ---- character attributes (RichEditCharacters.cpp) ----

    // Gives an empty document the base format for the text typed first.
    void applyBaseFormat();
    // The character format at the start of the selection; with nothing selected, the
    // format that typed text would get.
    QTextCharFormat selectionFormat() const;
    void mergeFormat(const QTextCharFormat &format) { q->mergeCurrentCharFormat(format); }

    // ---- clipboard and input limit (RichEditClipboard.cpp) ----

    // The characters the user may still add in place of the selection.
    int room() const;
};

} // namespace plat
