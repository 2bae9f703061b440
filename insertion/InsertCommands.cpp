/*
 * Points an insertion window at memo1 before showing it; Form5 then fills its list from the
 * selection's font name.
 */
#include "main_window/Unit1.h"
#include "platform/Activation.h"

#include "insertion/Unit4.h"
#include "insertion/Unit5.h"

void TForm1::DateTime1Click()
{
    Form4->setEditor(memo1);
    plat::showInFront(Form4);
}

void TForm1::Symbols1Click()
{
    Form5->setEditor(memo1);
    plat::showInFront(Form5);
    Form5->FillList(memo1->SelAttributes().Name());
}
