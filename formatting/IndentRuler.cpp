#include "main_window/Unit1.h"

void TForm1::Label1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Label1MouseMove(Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Label1MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Label2MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Label2MouseMove(Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Label2MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Label5MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Label5MouseMove(Qt::KeyboardModifiers, int, int)
{
}

void TForm1::Label5MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}
