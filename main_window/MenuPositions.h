#pragma once

#include "platform/Menus.h"

class QAction;
class QMenuBar;

// Where the main menu's items stand: a top-level menu and a place in it, separators counted.
// Buttons and commands run items by these places, so that a button behaves as its item does;
// a change to the menus' layout in TForm1::buildMenus must be made here too.
struct MenuPosition
{
    int menu;
    int item;
};

namespace menupos {

inline constexpr int FileMenu = 0, EditMenu = 1, FormatMenu = 2, ViewMenu = 3, InsertMenu = 4,
                     HelpMenu = 5;

inline constexpr MenuPosition Create{FileMenu, 0}, Open{FileMenu, 1}, Save{FileMenu, 2},
    SaveAs{FileMenu, 3}, PrinterSetup{FileMenu, 5}, Print{FileMenu, 6}, Exit{FileMenu, 8};

inline constexpr MenuPosition Undo{EditMenu, 0}, Cut{EditMenu, 2}, Copy{EditMenu, 3},
    Paste{EditMenu, 4}, SelectAll{EditMenu, 5}, Find{EditMenu, 7}, Replace{EditMenu, 8},
    GoTo{EditMenu, 9};

inline constexpr MenuPosition Font{FormatMenu, 0}, FontColor{FormatMenu, 1},
    WordWrap{FormatMenu, 2}, Marker{FormatMenu, 3}, Alignment{FormatMenu, 4};

inline constexpr MenuPosition StatusBar{ViewMenu, 0}, Background{ViewMenu, 1};

inline constexpr MenuPosition DateTime{InsertMenu, 0}, Symbols{InsertMenu, 1};

inline constexpr MenuPosition About{HelpMenu, 0};

} // namespace menupos

// The item at that place; raises plat::Error when there is none.
inline QAction *MenuItemAt(QMenuBar *bar, MenuPosition at)
{
    return plat::MenuItemAt(bar, at.menu, at.item);
}
