#include "main_window/Unit1.h"

void TForm1::Undo1Click()
{
}

void TForm1::Cut1Click()
{
}

void TForm1::Copy1Click()
{
}

void TForm1::Paste1Click()
{
}

void TForm1::Selectall1Click()
{
}

void TForm1::Find1Click()
{
}

void TForm1::Replace1Click()
{
}

void TForm1::Goto1Click()
{
}
