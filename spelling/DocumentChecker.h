#pragma once

#include "spelling/Speller.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>


#include <QTextDocument>

namespace spelling {

// A misspelt word, in its paragraph's offsets.
struct Mark
{
    int start = 0;
    int length = 0;
    friend bool operator==(const Mark &, const Mark &) = default;
};

// Checks the spelling of a document as it changes, in slices of the event loop: the
// paragraphs on screen first, the rest in the background; after a change only the words
// around it. Holds the misspelt words of each paragraph; the document is never touched.
class DocumentChecker : public QObject
{
    Q_OBJECT
public:
    explicit DocumentChecker(QObject *parent = nullptr);
    ~DocumentChecker() override;

    // Without a speller, or with one that has no dictionary, nothing is marked.
    void setSpeller(std::shared_ptr<Speller> speller);
    Speller *speller() const { return m_speller.get(); }
    // Follows the document's changes until another is set; null for none.
    void setDocument(QTextDocument *document);
    QTextDocument *document() const { return m_document; }
    // Off forgets every mark at once and stops the work; on checks the document again.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }

    // The paragraphs shown, checked before the others.
    void setVisibleBlocks(int first, int last);
    // Where the caret is. The word at the caret is not marked while it is being typed: from a
    // change until the caret leaves the word.
    void setCaret(int position);

    // The marks of a paragraph to show, in order.
    std::vector<Mark> marks(const QTextBlock &block) const;
    // The marked word at a document position (its start and length in the document).
    std::optional<Mark> markAt(int position) const;
    // The language a word of the document at position is checked in.
    Language languageAt(int position) const;
    // Ignores the word for the rest of the run and takes its marks away.
    void ignoreAll(const QString &word);

    // True when every paragraph is checked.
    bool complete() const { return m_dirty == 0; }
    // Checks everything now (for tests and benchmarks).
    void checkAll();

    // A slice of background checking ends after this many milliseconds.
    static constexpr int SliceTime = 4;

signals:
    // Marks of these paragraphs (block numbers) may have changed: they need painting again.
    void marksChanged(int firstBlock, int lastBlock);

private:
    struct Paragraph
    {
        int length = 0;     // characters, without the paragraph's break
        // The pieces of text around [dirtyFrom, dirtyTo] are still to check; clean when
        // dirtyFrom > dirtyTo.
        int dirtyFrom = 1;
        int dirtyTo = 0;
        std::vector<Mark> marks;
        bool dirty() const { return dirtyFrom <= dirtyTo; }
    };

    void rebuild();
    void clear();
    void contentsChanged(int from, int removed, int added);
    // What the paragraphs an edit touched held, in positions of the document as it is now:
    // the marks outside the edit, and what was still to check, with the edit itself.
    struct Span
    {
        int from, to;
    };
    struct Touched
    {
        std::vector<Mark> kept;
        std::vector<Span> dirty;
    };
    Touched takeTouched(int firstBlock, int count, int position, int from, int removed, int added);
    // The paragraphs from block on, with those marks and what is to check.
    std::vector<Paragraph> remade(QTextBlock block, int count, const Touched &touched);
    void setDirty(Paragraph &p, int from, int to);
    void schedule();
    void slice();
    // Checks what is dirty in one paragraph until the clock passes its deadline; true when
    // the paragraph is clean afterwards.
    bool checkParagraph(const QTextBlock &block, Paragraph &p, const QElapsedTimer *clock);
    bool active() const { return m_enabled && m_document && m_speller && m_speller->any(); }
    // The mark hidden because its word is being typed, in the caret's paragraph.
    const Mark *typingMark(int blockNumber, const Paragraph &p) const;
    void stopTyping(int was);

    std::shared_ptr<Speller> m_speller;
    QPointer<QTextDocument> m_document;
    QMetaObject::Connection m_changes;
    bool m_enabled = true;
    std::vector<Paragraph> m_paragraphs;
    int m_dirty = 0;    // dirty paragraphs
    int m_scanFrom = 0; // no paragraph before this one is dirty, but the shown ones
    int m_visibleFirst = 0;
    int m_visibleLast = -1;
    int m_caret = -1;
    bool m_typing = false;
    // The caret's place after the last change, until the editor reports the caret there.
    int m_changeEnd = -1;
    bool m_changeAdded = false;
    QTimer m_timer;
};

} // namespace spelling
