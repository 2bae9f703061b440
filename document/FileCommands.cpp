#include "main_window/Unit1.h"

void TForm1::UpdateTitle()
{
}

void TForm1::AskToSave()
{
}

void TForm1::FormCloseQuery(bool &)
{
}

void TForm1::Create1Click()
{
}

void TForm1::Open1Click()
{
}

void TForm1::Save1Click()
{
}

void TForm1::Saveas1Click()
{
}

void TForm1::Exit1Click()
{
}
