#include "editing/EditorSearch.h"

#include "editing/Search.h"
#include "platform/Dialogs.h"
#include "platform/RichEdit.h"
#include "platform/RichEditText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>
#include <limits>

namespace editing {

namespace {

// A copy of a document's text, kept from one search to the next: pressing Find Next again
// costs the scan alone, not another copy of the whole text. A change only marks the part
// it touched; the next search copies that part afresh, and the whole text only when the
// changes leave no sound account of what they touched.
class TextCopy : public QObject
{
    Q_OBJECT
public:
    static QString of(QTextDocument *doc)
    {
        auto *copy = doc->findChild<TextCopy *>(QString(), Qt::FindDirectChildrenOnly);
        if (!copy)
            copy = new TextCopy(doc);
        copy->bringUpToDate(doc);
        return copy->m_text;
    }

private:
    static constexpr qsizetype Unchanged = std::numeric_limits<qsizetype>::max();

    explicit TextCopy(QTextDocument *doc) : QObject(doc)
    {
        connect(doc, &QTextDocument::contentsChange, this,
                [this, doc](int position, int, int added) {
                    // Everything before the earliest change and after the latest one, counted
                    // from the end, is as the copy has it.
                    const qsizetype length = doc->characterCount() - 1;
                    m_head = std::min<qsizetype>(m_head, std::max(0, position));
                    m_tail = std::min<qsizetype>(
                        m_tail, std::max<qsizetype>(0, length - position - added));
                });
    }

    void bringUpToDate(QTextDocument *doc)
    {
        const qsizetype length = doc->characterCount() - 1;
        if (m_valid && m_head == Unchanged)
            return;
        const qsizetype head = m_head, tail = m_tail;
        m_head = m_tail = Unchanged;
        // Where most of the text changed, one whole copy is the cheaper way.
        if (m_valid && head <= length - tail && head <= m_text.size() - tail
            && length - tail - head <= length / 2) {
            QTextCursor middle(doc);
            middle.setPosition(int(head));
            middle.setPosition(int(length - tail), QTextCursor::KeepAnchor);
            m_text.replace(head, m_text.size() - tail - head, middle.selectedText());
            if (m_text.size() == length)
                return;
        }
        m_text = doc->toRawText();
        m_valid = true;
    }

    QString m_text;
    bool m_valid = false;
    qsizetype m_head = Unchanged; // the unchanged text before the changes
    qsizetype m_tail = Unchanged; // and after them, in characters from the end
};

// The editor's text as the search reads it. Converting the whole document to the editor's
// form (CR LF breaks) costs several times the search itself, so the search runs on the
// document's own text with the find text converted instead, and only the positions it
// starts from and lands on are mapped. A find text with a line-break character of its own
// (a lone CR or LF, or the document's separators) has no such twin; it gets the editor's
// form of the text itself.
class SearchText
{
public:
    SearchText(const plat::TRichEdit &edit, const QString &what)
        : m_doc(edit.document()), m_direct(!matchesInDocumentForm(what) || breaksInTables(edit.document(), what))
    {
        if (m_direct) {
            m_text = editorText(m_doc);
            m_what = what;
        } else {
            m_text = TextCopy::of(m_doc);
            m_what = plat::text::fromEditorText(what);
        }
    }

    const QString &text() const { return m_text; }
    const QString &what() const { return m_what; }
    // Positions of the editor and of text(); Qt's for the document.
    int fromEditor(int position) const
    {
        return m_direct ? position : plat::text::toQt(m_doc, position);
    }
    int toEditor(qsizetype position) const
    {
        return m_direct ? int(position) : plat::text::toEditor(m_doc, int(position));
    }
    int toQt(qsizetype position) const
    {
        return m_direct ? plat::text::toQt(m_doc, int(position)) : int(position);
    }
    // ...and in the editor's positions, every line break two.
    static qsizetype editorLength(const QString &editorText)
    {
        const QString inserted = plat::text::fromEditorText(editorText);
        return inserted.size() + inserted.count(QChar::ParagraphSeparator);
    }

private:
    // A cell's end is a line break of the editor's text, but not a paragraph separator of the
    // document's.
    static bool breaksInTables(const QTextDocument *doc, const QString &what)
    {
        return what.contains(u'\r') && !doc->rootFrame()->childFrames().isEmpty();
    }
    // The editor's text, where the line breaks at the ends of cells and tables are two
    // characters no find text holds: a selection cannot run from one cell into another, or
    // out of a table, so no occurrence may either.
    static QString editorText(const QTextDocument *doc)
    {
        return plat::text::toEditorText(doc->toRawText(), u"\uFDD0\uFDD0");
    }
    static bool matchesInDocumentForm(const QString &what)
    {
        if (what.contains(QChar::ParagraphSeparator) || what.contains(QChar::LineSeparator))
            return false;
        for (qsizetype i = 0; i < what.size(); ++i) {
            const QChar c = what.at(i);
            if (c == u'\r' && i + 1 < what.size() && what.at(i + 1) == u'\n')
                ++i;
            else if (c == u'\r' || c == u'\n')
                return false;
        }
        return true;
    }

    QTextDocument *m_doc;
    bool m_direct;
    QString m_text;
    QString m_what;
};

} // namespace

void prepareSearch(plat::TRichEdit &edit)
{
    TextCopy::of(edit.document());
}

bool findNext(plat::TRichEdit &edit, const QString &what)
{
    const SearchText search(edit, what);
    const qsizetype found = findForward(search.text(), search.what(),
                                        search.fromEditor(edit.SelStart() + edit.SelLength()));
    if (found < 0) {
        plat::MessageBeep();
        return false;
    }
    edit.setSelStart(search.toEditor(found));
    edit.setSelLength(int(what.size()));
    return true;
}

int replace(plat::TRichEdit &edit, const QString &what, const QString &replacement, bool all)
{
    const SearchText search(edit, what);
    const int selStart = edit.SelStart();
    const int from = search.fromEditor(selStart);
    const int to = search.fromEditor(selStart + edit.SelLength());
    // Replacements never take the text past the control's limit: a document that large
    // could not be held, and one the user could not type or paste either.
    qsizetype maxCount = std::numeric_limits<qsizetype>::max();
    const qsizetype growth = search.editorLength(replacement) - what.size();
    if (growth > 0)
        maxCount = std::max<qsizetype>(0, edit.TextLimit() - edit.GetTextLen()) / growth;
    const ReplacePlan plan = planReplace(search.text(), from, to - from, search.what(), all, maxCount);
    if (!plan.starts.isEmpty()) {
        QList<std::pair<int, int>> ranges;
        ranges.reserve(plan.starts.size());
        for (const qsizetype start : plan.starts)
            ranges.emplace_back(search.toQt(start), search.toQt(start + search.what().size()));
        edit.replaceRanges(ranges, replacement);
    }
    if (plan.beep)
        plat::MessageBeep();
    return int(plan.starts.size());
}

} // namespace editing

#include "EditorSearch.moc"
