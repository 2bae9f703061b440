#include "main_window/Unit1.h"
#include "platform/Activation.h"

#include "status/Unit3.h"

void TForm1::FormKeyDown(int, Qt::KeyboardModifiers)
{
}

void TForm1::FormMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Timer1Timer()
{
}

void TForm1::memo1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Statusbar2Click()
{
}

void TForm1::Background1Click()
{
}

void TForm1::About1Click()
{
    plat::showInFront(Form3);
}
