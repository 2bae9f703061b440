#include "main_window/Unit1.h"

void TForm1::ToolButton16Click()
{
}

void TForm1::ToolButton22Click()
{
}

void TForm1::ToolButton23Click()
{
}

void TForm1::Left1Click()
{
}

void TForm1::Center1Click()
{
}

void TForm1::Right1Click()
{
}

void TForm1::ToolButton25Click()
{
}

void TForm1::Marker1Click()
{
}

void TForm1::Wordwrap1Click()
{
}
