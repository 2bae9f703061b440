/*
 * Links the form's editor and document to the keeper of recovery copies, from installing it to
 * discarding its copy.
 */
#include "document/DocumentState.h"
#include "main_window/Unit1.h"
#include "recovery/CopyKeeper.h"

void TForm1::keepRecoveryCopies(recovery::CopyKeeper *keeper)
{
    delete m_recovery;
    m_recovery = keeper;
    keeper->setParent(this);
    keeper->describeWith([this] { return recovery::CopyKeeper::Identity{Document.name(), Document.path()}; });
    // The keeper is the connection's context, so deleting it also ends the connection to the
    // editor.
    connect(memo1, &plat::TRichEdit::documentReplaced, keeper, [this] { m_recovery->watch(memo1->document()); });
    keeper->watch(memo1->document());
}

bool TForm1::recoverLeftDocument()
{
    if (!m_recovery)
        return false;
    std::optional<recovery::LeftCopy> left = m_recovery->takeLeftCopy();
    if (!left)
        return false;
    memo1->Lines().LoadFromStream(left->rtf);
    memo1->setModified(true);
    // The name and path must be read before the copy is moved away below.
    Document = DocumentState::recovered(left->record.name, left->record.path);
    // Its copy is the run's copy now, until a save or a clean exit.
    m_recovery->adopt(std::move(*left));
    return true;
}

void TForm1::endRecovery()
{
    if (m_recovery)
        m_recovery->discard();
}
