#pragma once

#include <QIcon>
#include <QList>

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

// Runs the item's click action, exactly as choosing it does.
void RunMenuItem(QAction *item);

// A menu item's image index (-1: none). Three items use image 18 as their "on" sign.
inline constexpr int CheckImage = 18;
int ImageIndex(const QAction *item);
void SetImageIndex(QAction *item, const TImageList &images, int index);

} // namespace plat
