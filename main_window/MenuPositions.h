#pragma once

#include "main_window/MenuTable.h"
#include "platform/Menus.h"

#include <string_view>

class QAction;
class QMenuBar;

// Where the main menu's items stand: a top-level menu and a place in it, separators counted.
// Buttons and commands run items by these places, so that a button behaves as its item does.
struct MenuPosition
{
    int menu;
    int item;
};

// The place of a top-level item of the menu table, by its name; an unknown name does not
// compile where a constant is wanted.
constexpr MenuPosition menuPositionOf(std::string_view name)
{
    for (const MenuRow &row : MenuItems)
        if (!row.inSubmenu && name == row.name)
            return {row.menu, row.position};
    throw "no such menu item";
}

namespace menupos {

inline constexpr MenuPosition Create = menuPositionOf("Create1"), Open = menuPositionOf("Open1"),
    Save = menuPositionOf("Save1"), SaveAs = menuPositionOf("Saveas1"),
    PrinterSetup = menuPositionOf("PrinterSetup1"), Print = menuPositionOf("Print1"),
    Exit = menuPositionOf("Exit1");

inline constexpr MenuPosition Undo = menuPositionOf("Undo1"), Cut = menuPositionOf("Cut1"),
    Copy = menuPositionOf("Copy1"), Paste = menuPositionOf("Paste1"),
    SelectAll = menuPositionOf("Selectall1"), Find = menuPositionOf("Find1"),
    Replace = menuPositionOf("Replace1"), GoTo = menuPositionOf("Goto1");

inline constexpr MenuPosition Font = menuPositionOf("Font1"), FontColor = menuPositionOf("extcolor1"),
    WordWrap = menuPositionOf("Wordwrap1"), Marker = menuPositionOf("Marker1"),
    Alignment = menuPositionOf("Alignment1");

inline constexpr MenuPosition StatusBar = menuPositionOf("Statusbar2"),
    Background = menuPositionOf("Background1"), CheckSpelling = menuPositionOf("CheckSpelling1");

inline constexpr MenuPosition DateTime = menuPositionOf("DateTime1"), Symbols = menuPositionOf("Symbols1");

inline constexpr MenuPosition About = menuPositionOf("About1");

} // namespace menupos

// The item at that place; raises plat::Error when there is none.
inline QAction *MenuItemAt(QMenuBar *bar, MenuPosition at)
{
    return plat::MenuItemAt(bar, at.menu, at.item);
}
