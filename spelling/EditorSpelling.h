#pragma once

#include "spelling/DocumentChecker.h"
#include "spelling/SpellingMarks.h"

#include <QObject>
#include <QPointer>

#include <memory>

#include "platform/RichEdit.h"

class QMenu;
class QWidget;

namespace spelling {

// The spelling of the editor's text as the user types: the dictionaries loaded off the
// window's thread, the checker following the editor's document and caret, the marks drawn
// by the editor's layout and painted again where they change, and the corrections of a
// marked word.
class EditorSpelling : public QObject
{
    Q_OBJECT
public:
    explicit EditorSpelling(plat::TRichEdit *editor, QObject *parent = nullptr);
    ~EditorSpelling() override;

    void setEnabled(bool enabled) { m_checker.setEnabled(enabled); }
    bool isEnabled() const { return m_checker.isEnabled(); }
    DocumentChecker &checker() { return m_checker; }
    // Blocks until the run's dictionaries are loaded and in use here.
    void waitForDictionaries();

    // The menu of corrections for the marked word at position (in Qt's document): up to five
    // suggestions, then "Ignore All"; null when no word is marked there.
    QMenu *correctionMenu(int position, QWidget *parent);
    // Puts text in place of the word as typing over it would: its format, one undo step, the
    // caret after it, the document modified.
    void replaceWord(const Mark &word, const QString &text);

private:
    void dictionariesLoaded(const std::shared_ptr<Speller> &speller);
    void repaint(int firstBlock, int lastBlock);

    QPointer<plat::TRichEdit> m_editor; // the window may delete it first
    DocumentChecker m_checker;
    SpellingMarks m_marks{m_checker};
};

} // namespace spelling
