#include "main_window/Unit1.h"

void TForm1::FormActivate()
{
}
