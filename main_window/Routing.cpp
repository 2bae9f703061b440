#include "main_window/Unit1.h"

#include "platform/Menus.h"

// Each button runs the menu item at its fixed (menu, position), separators counted, so
// that button and menu behave alike.
namespace {
constexpr int FileMenu = 0, EditMenu = 1, InsertMenu = 4;
}

void TForm1::ToolButton1Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, FileMenu, 0)); // Create
}

void TForm1::ToolButton2Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, FileMenu, 1)); // Open
}

void TForm1::ToolButton3Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, FileMenu, 2)); // Save
}

void TForm1::ToolButton4Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, FileMenu, 6)); // Print, not Printer Setup
}

void TForm1::ToolButton6Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, EditMenu, 7)); // Find
}

void TForm1::ToolButton8Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, EditMenu, 2)); // Cut
}

void TForm1::ToolButton9Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, EditMenu, 3)); // Copy
}

void TForm1::ToolButton10Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, EditMenu, 4)); // Paste
}

void TForm1::ToolButton11Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, EditMenu, 0)); // Undo
}

void TForm1::ToolButton28Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, InsertMenu, 0)); // Date/Time
}

void TForm1::ToolButton27Click()
{
    plat::RunMenuItem(plat::MenuItemAt(MainMenu1, InsertMenu, 1)); // Symbols
}
