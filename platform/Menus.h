#pragma once

#include <QIcon>
#include <QList>

#include <functional>

class QAction;
class QMenuBar;

namespace plat {

// The 16 x 16 pictures shared by the menus and the toolbars, addressed by index.
class TImageList
{
public:
    void add(const QIcon &icon) { m_icons.append(icon); }
    int count() const { return int(m_icons.size()); }
    QIcon icon(int index) const; // null icon for -1 or out of range

private:
    QList<QIcon> m_icons;
};

// The menu item at (menu, position) of the menu bar; separators count as items.
// Raises Error when there is no such item.
QAction *MenuItemAt(QMenuBar *bar, int menu, int position);

// Makes handler the item's click action: choosing the item (or its shortcut) runs it
// through guarded(), and RunMenuItem() calls it directly.
void SetMenuHandler(QAction *item, std::function<void()> handler);

// Runs the item's click action, exactly as choosing it does. Called from another handler,
// an error of the item's handler travels to that caller. An item without a click action
// (a separator, a submenu) does nothing.
void RunMenuItem(QAction *item);

// A menu item's image index (-1: none). Three items use image 18 as their "on" sign; with it
// an item reads as checked to screen readers.
inline constexpr int CheckImage = 18;
int ImageIndex(const QAction *item);
void SetImageIndex(QAction *item, const TImageList &images, int index);

} // namespace plat
