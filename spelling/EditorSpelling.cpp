/*
 * Connects one editor to a checker of its own and to the dictionaries all editors share. The first
 * call to spellerLoader() starts a thread that builds the Speller; each editor hands the result to
 * its checker when that thread ends, or at once if it already has. Document and caret changes go
 * to the checker, and its marksChanged comes back to repaint(). The actions of correctionMenu()
 * end in replaceWord() or in the checker's ignoreAll().
 */
#include "spelling/EditorSpelling.h"

#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/RichEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QThread>

namespace spelling {

namespace {

// The dictionaries of the run, loaded once on a thread of their own and shared by every
// window; the application object outlives the windows and waits for the thread.
struct SpellerLoader : QObject
{
    QThread *thread = nullptr;
    std::shared_ptr<Speller> speller; // written by the thread before it finishes
    ~SpellerLoader() override
    {
        // Runs before QObject deletes the children: the thread is one of them, and destroying a
        // QThread that is still running aborts the program.
        if (thread)
            thread->wait();
    }
};

SpellerLoader *spellerLoader()
{
    // A QPointer, since the application object owns the loader: it turns null when the loader is
    // deleted instead of dangling.
    static QPointer<SpellerLoader> instance;
    if (!instance) {
        auto *loader = new SpellerLoader;
        loader->setParent(QCoreApplication::instance());
        // Loading both dictionaries takes a few hundred milliseconds: the window does not wait.
        loader->thread = QThread::create([loader] { loader->speller = std::make_shared<Speller>(); });
        loader->thread->setParent(loader);
        loader->thread->start(QThread::LowPriority);
        instance = loader;
    }
    return instance;
}

} // namespace

EditorSpelling::EditorSpelling(plat::TRichEdit *editor, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
{
    m_checker.setDocument(editor->document());
    editor->setDecorations(&m_marks);
    connect(editor, &plat::TRichEdit::documentReplaced, this,
            [this] { m_checker.setDocument(m_editor->document()); });
    connect(editor, &QTextEdit::cursorPositionChanged, this,
            [this] { m_checker.setCaret(m_editor->textCursor().position()); });
    connect(&m_checker, &DocumentChecker::marksChanged, this, &EditorSpelling::repaint);
    SpellerLoader *loader = spellerLoader();
    // Connected before asking, so that a loading that ends in between is not missed.
    connect(loader->thread, &QThread::finished, this, [this, loader] { dictionariesLoaded(loader->speller); });
    if (loader->thread->isFinished())
        dictionariesLoaded(loader->speller);
}

EditorSpelling::~EditorSpelling()
{
    // The editor holds a bare pointer to m_marks, which dies with this object. The editor may also
    // have gone first, and then there is nothing to detach.
    if (m_editor)
        m_editor->setDecorations(nullptr);
}

// Hands the dictionaries over itself, because the finished signal reaches this object only through
// the event loop. When that signal arrives later, dictionariesLoaded() finds the same speller and
// does nothing.
void EditorSpelling::waitForDictionaries()
{
    SpellerLoader *loader = spellerLoader();
    loader->thread->wait();
    dictionariesLoaded(loader->speller);
}

void EditorSpelling::dictionariesLoaded(const std::shared_ptr<Speller> &speller)
{
    // May be called twice for one loading, by the signal and by a direct call; comparing the
    // pointers keeps the second from setting the same speller again.
    if (m_checker.speller() != speller.get())
        m_checker.setSpeller(speller);
}

void EditorSpelling::repaint(int firstBlock, int lastBlock)
{
    if (!m_editor)
        return;
    // Only what is on screen: the rest is painted when it is scrolled to.
    const int first = std::max(firstBlock, m_marks.firstPainted());
    // Marks changed in 3 to 40 with 10 to 25 painted give 10 to 25. Before the first paint
    // lastPainted() is -1, so the loop does not run.
    const int last = std::min(lastBlock, m_marks.lastPainted());
    QTextDocument *document = m_editor->document();
    const QPoint scrolled(m_editor->horizontalScrollBar()->value(), m_editor->verticalScrollBar()->value());
    QTextBlock block = document->findBlockByNumber(first);
    for (int n = first; n <= last && block.isValid(); ++n, block = block.next()) {
        const QRectF rect = document->documentLayout()->blockBoundingRect(block);
        // The layout answers in document coordinates: a block at y 500 with the view scrolled by
        // 480 lies at 20 in the viewport.
        m_editor->viewport()->update(rect.toAlignedRect().translated(-scrolled));
    }
}

QMenu *EditorSpelling::correctionMenu(int position, QWidget *parent)
{
    const std::optional<Mark> mark = m_checker.markAt(position);
    Speller *speller = m_checker.speller();
    if (!mark || !speller)
        return nullptr;
    QTextCursor cursor(m_editor->document());
    cursor.setPosition(mark->start);
    cursor.setPosition(mark->start + mark->length, QTextCursor::KeepAnchor);
    const QString word = cursor.selectedText();
    // Suggestions are asked for the composed form without stress marks. It can be empty, and then
    // the menu says there are none.
    const QString form = lookupForm(word);
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("SpellingMenu"));
    const QStringList suggestions = speller->suggestions(m_checker.languageAt(mark->start), form, 5);
    for (const QString &suggestion : suggestions) {
        QAction *a = menu->addAction(suggestion);
        // The mark and the suggestion are captured by value: the action fires after this method
        // has returned and its locals are gone.
        connect(a, &QAction::triggered, this, [this, mark = *mark, suggestion] {
            plat::guarded([&] { replaceWord(mark, suggestion); });
        });
    }
    if (suggestions.isEmpty())
        menu->addAction(QStringLiteral("No suggestions"))->setEnabled(false);
    menu->addSeparator();
    QAction *ignore = menu->addAction(QStringLiteral("Ignore All"));
    ignore->setObjectName(QStringLiteral("IgnoreAll"));
    connect(ignore, &QAction::triggered, this, [this, word] { m_checker.ignoreAll(word); });
    return menu;
}

void EditorSpelling::replaceWord(const Mark &word, const QString &text)
{
    QTextDocument *document = m_editor->document();
    // The text may have become shorter since the menu was built. characterCount() includes the
    // final paragraph separator, so a word ending a text of 4 characters has end 4 against a count
    // of 5 and passes.
    if (word.start < 0 || word.start + word.length >= document->characterCount())
        return;
    // As typing over it: the text limit holds.
    if (m_editor->GetTextLen() - word.length + text.size() > m_editor->TextLimit()) {
        // With a limit of 100 and 100 characters present, putting 5 in place of 4 would give 101:
        // the text stays as it is.
        plat::MessageBeep();
        return;
    }
    m_editor->typeOver(word.start, word.start + word.length, text);
}

} // namespace spelling
