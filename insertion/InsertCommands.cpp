#include "main_window/Unit1.h"

#include "insertion/Unit4.h"
#include "insertion/Unit5.h"

namespace {

// Shown without waiting; a window already shown comes to the front and becomes active.
void showInFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void TForm1::DateTime1Click()
{
    Form4->setEditor(memo1);
    showInFront(Form4);
}

void TForm1::Symbols1Click()
{
    Form5->setEditor(memo1);
    showInFront(Form5);
    Form5->FillList(memo1->SelAttributes().Name());
}
