#include "main_window/Unit1.h"

void TForm1::ComboBox1Change()
{
}

void TForm1::Edit1Change()
{
}

void TForm1::Edit1KeyPress(QChar &)
{
}

void TForm1::UpDown1Click(plat::TUpDown::Button)
{
}

void TForm1::ToolButton18Click()
{
}

void TForm1::ToolButton19Click()
{
}

void TForm1::ToolButton20Click()
{
}

void TForm1::ToolButton21Click()
{
}

void TForm1::ToolButton14Click()
{
}

void TForm1::extcolor1Click()
{
}

void TForm1::Font1Click()
{
}

void TForm1::connectFormattingControls()
{
}
