#include "main_window/Unit1.h"

void TForm1::PrinterSetup1Click()
{
}

void TForm1::Print1Click()
{
}
