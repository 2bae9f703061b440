#include "main_window/Unit1.h"

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
}

TForm1::~TForm1() = default;

void TForm1::FormCreate()
{
}

void TForm1::FormKeyDown(int, Qt::KeyboardModifiers)
{
}

void TForm1::FormMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
}

void TForm1::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
}

void TForm1::mousePressEvent(QMouseEvent *event)
{
    QMainWindow::mousePressEvent(event);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::buildMenus()
{
}

void TForm1::buildToolBars()
{
}

void TForm1::buildRuler()
{
}

void TForm1::connectHandlers()
{
}
