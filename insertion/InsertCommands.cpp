#include "main_window/Unit1.h"

#include "insertion/Unit4.h"
#include "insertion/Unit5.h"

void TForm1::DateTime1Click()
{
    Form4->show();
    Form4->raise();
    Form4->activateWindow();
}

void TForm1::Symbols1Click()
{
    Form5->show();
    Form5->raise();
    Form5->activateWindow();
}
