#include "main_window/Unit1.h"
#include "platform/Activation.h"

#include "editing/Unit2.h"

void TForm1::Undo1Click()
{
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

void TForm1::Find1Click()
{
}

void TForm1::Replace1Click()
{
}

void TForm1::Goto1Click()
{
    plat::showInFront(Goto_dialog);
}
