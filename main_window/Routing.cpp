#include "main_window/Unit1.h"

void TForm1::ToolButton1Click()
{
}

void TForm1::ToolButton2Click()
{
}

void TForm1::ToolButton3Click()
{
}

void TForm1::ToolButton4Click()
{
}

void TForm1::ToolButton6Click()
{
}

void TForm1::ToolButton8Click()
{
}

void TForm1::ToolButton9Click()
{
}

void TForm1::ToolButton10Click()
{
}

void TForm1::ToolButton11Click()
{
}

void TForm1::ToolButton28Click()
{
}

void TForm1::ToolButton27Click()
{
}
