#include "main_window/Unit1.h"

void TForm1::memo1SelectionChange()
{
}

void TForm1::ApplyRulerAndSyncBar()
{
}
