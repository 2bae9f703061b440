/*
 * Toolbar clicks are forwarded to the main menu: a handler takes a place that menupos worked out
 * at compile time, finds the action there in MainMenu1 and runs it. MainMenu1 must therefore be
 * filled before a click, and a place without an item raises plat::Error.
 */
#include "main_window/MenuPositions.h"
#include "main_window/Unit1.h"

// Each button runs the menu item at its fixed place, so that button and menu behave alike.

void TForm1::ToolButton1Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Create));
}

void TForm1::ToolButton2Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Open));
}

void TForm1::ToolButton3Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Save));
}

void TForm1::ToolButton4Click()
{
    // Place {0, 6}: separator N1 counts as item 4, which puts Printer Setup at 5.
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Print)); // not Printer Setup
}

void TForm1::ToolButton6Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Find));
}

void TForm1::ToolButton8Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Cut));
}

void TForm1::ToolButton9Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Copy));
}

void TForm1::ToolButton10Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Paste));
}

void TForm1::ToolButton11Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Undo));
}

void TForm1::ToolButton28Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::DateTime));
}

void TForm1::ToolButton27Click()
{
    plat::RunMenuItem(MenuItemAt(MainMenu1, menupos::Symbols));
}
