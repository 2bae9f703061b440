#pragma once

#include "main_window/Unit1.h"

#include <string_view>

// The main menu, in one table: the menu bar is built from it, the key preview claims its
// shortcuts, commands and buttons run its items by their places, and the tests read it.
struct MenuBarRow
{
    const char *name;
    const char *caption;
    QMenu *TForm1::*menu;
};

struct MenuRow
{
    int menu;          // the top-level menu, from 0
    int position;      // place in that menu, separators counted, or in its submenu
    bool inSubmenu;    // in the submenu above it (the Format menu's Alignment)
    const char *name;  // the member and its objectName
    const char *caption; // empty for a separator
    char key;          // Ctrl and this letter; 0 for none
    int image;         // -1 for none
    QAction *TForm1::*item;    // null for the submenu's own row
    QMenu *TForm1::*submenu;   // the submenu's own row only
    void (TForm1::*handler)(); // null for separators and the submenu

    bool isSeparator() const { return handler == nullptr && submenu == nullptr; }
};

inline constexpr MenuBarRow MenuBar[] = {
    {"File1", "File", &TForm1::File1},     {"Eidt1", "Edit", &TForm1::Eidt1},
    {"Format1", "Format", &TForm1::Format1}, {"View1", "View", &TForm1::View1},
    {"Insert1", "Insert", &TForm1::Insert1}, {"Help1", "Help", &TForm1::Help1},
};

inline constexpr MenuRow MenuItems[] = {
    {0, 0, false, "Create1", "Create", 'N', 0, &TForm1::Create1, nullptr, &TForm1::Create1Click},
    {0, 1, false, "Open1", "Open", 'O', 1, &TForm1::Open1, nullptr, &TForm1::Open1Click},
    {0, 2, false, "Save1", "Save", 'S', 2, &TForm1::Save1, nullptr, &TForm1::Save1Click},
    {0, 3, false, "Saveas1", "Save as...", 0, 2, &TForm1::Saveas1, nullptr, &TForm1::Saveas1Click},
    {0, 4, false, "N1", "", 0, -1, &TForm1::N1, nullptr, nullptr},
    {0, 5, false, "PrinterSetup1", "Printer Setup", 0, 3, &TForm1::PrinterSetup1, nullptr, &TForm1::PrinterSetup1Click},
    {0, 6, false, "Print1", "Print", 'P', 3, &TForm1::Print1, nullptr, &TForm1::Print1Click},
    {0, 7, false, "N2", "", 0, -1, &TForm1::N2, nullptr, nullptr},
    {0, 8, false, "Exit1", "Exit", 0, -1, &TForm1::Exit1, nullptr, &TForm1::Exit1Click},

    {1, 0, false, "Undo1", "Undo", 'Z', 4, &TForm1::Undo1, nullptr, &TForm1::Undo1Click},
    {1, 1, false, "N3", "", 0, -1, &TForm1::N3, nullptr, nullptr},
    {1, 2, false, "Cut1", "Cut", 'X', 5, &TForm1::Cut1, nullptr, &TForm1::Cut1Click},
    {1, 3, false, "Copy1", "Copy", 'C', 6, &TForm1::Copy1, nullptr, &TForm1::Copy1Click},
    {1, 4, false, "Paste1", "Paste", 'V', 7, &TForm1::Paste1, nullptr, &TForm1::Paste1Click},
    {1, 5, false, "Selectall1", "Select all", 'A', -1, &TForm1::Selectall1, nullptr, &TForm1::Selectall1Click},
    {1, 6, false, "N4", "", 0, -1, &TForm1::N4, nullptr, nullptr},
    {1, 7, false, "Find1", "Find", 'F', 15, &TForm1::Find1, nullptr, &TForm1::Find1Click},
    {1, 8, false, "Replace1", "Replace", 'H', -1, &TForm1::Replace1, nullptr, &TForm1::Replace1Click},
    {1, 9, false, "Goto1", "Go to...", 'G', -1, &TForm1::Goto1, nullptr, &TForm1::Goto1Click},

    {2, 0, false, "Font1", "Font", 0, 21, &TForm1::Font1, nullptr, &TForm1::Font1Click},
    {2, 1, false, "extcolor1", "Font color", 0, 17, &TForm1::extcolor1, nullptr, &TForm1::extcolor1Click},
    {2, 2, false, "Wordwrap1", "Revo wrap", 0, plat::CheckImage, &TForm1::Wordwrap1, nullptr, &TForm1::Wordwrap1Click},
    {2, 3, false, "Marker1", "Marker", 0, -1, &TForm1::Marker1, nullptr, &TForm1::Marker1Click},
    {2, 4, false, "Alignment1", "Alignment", 0, -1, nullptr, &TForm1::Alignment1, nullptr},
    {2, 0, true, "Left1", "Left", 0, -1, &TForm1::Left1, nullptr, &TForm1::Left1Click},
    {2, 1, true, "Center1", "Center", 0, -1, &TForm1::Center1, nullptr, &TForm1::Center1Click},
    {2, 2, true, "Right1", "Right", 0, -1, &TForm1::Right1, nullptr, &TForm1::Right1Click},

    {3, 0, false, "Statusbar2", "Status bar", 0, plat::CheckImage, &TForm1::Statusbar2, nullptr, &TForm1::Statusbar2Click},
    {3, 1, false, "Background1", "Background", 0, 17, &TForm1::Background1, nullptr, &TForm1::Background1Click},
    {3, 2, false, "CheckSpelling1", "Check Spelling", 0, plat::CheckImage, &TForm1::CheckSpelling1, nullptr, &TForm1::CheckSpelling1Click},

    {4, 0, false, "DateTime1", "Date/Time", 0, 19, &TForm1::DateTime1, nullptr, &TForm1::DateTime1Click},
    {4, 1, false, "Symbols1", "Symbols", 0, 20, &TForm1::Symbols1, nullptr, &TForm1::Symbols1Click},

    {5, 0, false, "About1", "About", 0, -1, &TForm1::About1, nullptr, &TForm1::About1Click},
};

// The shortcut of a row, or an empty one.
inline QKeySequence shortcutOf(const MenuRow &row)
{
    return row.key ? QKeySequence(Qt::CTRL | Qt::Key(row.key)) : QKeySequence();
}
