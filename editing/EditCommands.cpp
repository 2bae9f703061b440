#include "main_window/Unit1.h"

#include "editing/EditorSearch.h"
#include "editing/Unit2.h"
#include "platform/Errors.h"

#include <QTextCursor>
#include <QTimer>

// Each command names the editor, whatever control has the focus.

void TForm1::Undo1Click()
{
    // Undo never brings the control into being.
    if (memo1 && memo1->testAttribute(Qt::WA_WState_Created))
        memo1->Undo();
}

void TForm1::Cut1Click()
{
    memo1->CutToClipboard();
}

void TForm1::Copy1Click()
{
    memo1->CopyToClipboard();
}

void TForm1::Paste1Click()
{
    memo1->PasteFromClipboard();
}

void TForm1::Selectall1Click()
{
    memo1->SelectAll();
}

void TForm1::createFindDialogs()
{
    FindDialog1 = new TFindDialog(this);
    ReplaceDialog1 = new TReplaceDialog(this);
    connect(FindDialog1, &TFindDialog::OnFind, this,
            [this](TFindDialog *sender) { plat::guarded([&] { FindDialog1Find(sender); }); });
    // The replace dialog's Find Next runs the same search.
    connect(ReplaceDialog1, &TFindDialog::OnFind, this,
            [this](TFindDialog *sender) { plat::guarded([&] { FindDialog1Find(sender); }); });
    connect(ReplaceDialog1, &TReplaceDialog::OnReplace, this, [this](TFindDialog *sender) {
        plat::guarded([&] { ReplaceDialog1Replace(sender); });
    });
}

namespace {

// Copying a large document's text for the first search takes a noticeable moment; done once
// the dialog is on screen, it is over before the find text is typed.
void prepareSearchSoon(plat::TRichEdit *editor)
{
    QTimer::singleShot(0, editor, [editor] {
        plat::guarded([editor] { editing::prepareSearch(*editor); });
    });
}

} // namespace

void TForm1::Find1Click()
{
    FindDialog1->Execute();
    prepareSearchSoon(memo1);
}

void TForm1::Replace1Click()
{
    ReplaceDialog1->Execute();
    prepareSearchSoon(memo1);
}

namespace {

// The selection on the screen, or the caret where nothing is selected: from the caret
// rectangle at its start to the one at its end.
QRect selectionOnScreen(const plat::TRichEdit &editor)
{
    const QTextCursor selection = editor.textCursor();
    QTextCursor start = selection, end = selection;
    start.setPosition(selection.selectionStart());
    end.setPosition(selection.selectionEnd());
    const QRect area = editor.cursorRect(start).united(editor.cursorRect(end));
    return QRect(editor.viewport()->mapToGlobal(area.topLeft()), area.size());
}

} // namespace

void TForm1::FindDialog1Find(TFindDialog *Sender)
{
    editing::findNext(*memo1, Sender->FindText());
    // What was found is for the user to see, not for the dialog to cover.
    if (memo1->SelLength() > 0)
        Sender->keepClearOf(selectionOnScreen(*memo1));
}

void TForm1::ReplaceDialog1Replace(TFindDialog *Sender)
{
    auto *dialog = qobject_cast<TReplaceDialog *>(Sender);
    if (!dialog)
        return;
    editing::replace(*memo1, dialog->FindText(), dialog->ReplaceText(),
                     dialog->Options().testFlag(frReplaceAll));
    dialog->keepClearOf(selectionOnScreen(*memo1));
}

void TForm1::Goto1Click()
{
    // Shown, not brought forward: an open go-to window stays where it is in the stack.
    Goto_dialog->setEditor(memo1);
    Goto_dialog->setVisible(true);
}
