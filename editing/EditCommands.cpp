#include "main_window/Unit1.h"

#include "editing/EditorSearch.h"
#include "editing/Unit2.h"
#include "platform/Errors.h"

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

void TForm1::FindDialog1Find(TFindDialog *Sender)
{
    editing::findNext(*memo1, Sender->FindText());
}

void TForm1::ReplaceDialog1Replace(TFindDialog *Sender)
{
    auto *dialog = qobject_cast<TReplaceDialog *>(Sender);
    if (!dialog)
        return;
    editing::replace(*memo1, dialog->FindText(), dialog->ReplaceText(),
                     dialog->Options().testFlag(frReplaceAll));
}

void TForm1::Goto1Click()
{
    // Shown, not brought forward: an open go-to window stays where it is in the stack.
    Goto_dialog->setEditor(memo1);
    Goto_dialog->setVisible(true);
}
