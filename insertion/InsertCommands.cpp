#include "main_window/Unit1.h"

void TForm1::DateTime1Click()
{
}

void TForm1::Symbols1Click()
{
}
