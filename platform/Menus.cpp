#include "platform/Menus.h"

#include "platform/Errors.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

namespace plat {

namespace {

constexpr const char *ImageIndexProperty = "imageIndex";

// Holds an item's click action as a child of the item, so the two live and die together.
class MenuHandler : public QObject
{
public:
    MenuHandler(QAction *item, std::function<void()> handler)
        : QObject(item), run(std::move(handler))
    {
    }
    std::function<void()> run;
};

} // namespace

QIcon TImageList::icon(int index) const
{
    if (index < 0 || index >= m_icons.size())
        return QIcon();
    return m_icons[index];
}

QAction *MenuItemAt(QMenuBar *bar, int menu, int position)
{
    const QList<QAction *> menus = bar ? bar->actions() : QList<QAction *>();
    if (menu < 0 || menu >= menus.size() || !menus[menu]->menu())
        throw Error(QStringLiteral("Menu index out of bounds"));
    const QList<QAction *> items = menus[menu]->menu()->actions();
    if (position < 0 || position >= items.size())
        throw Error(QStringLiteral("Menu index out of bounds"));
    return items[position];
}

void SetMenuHandler(QAction *item, std::function<void()> handler)
{
    delete item->findChild<MenuHandler *>(QString(), Qt::FindDirectChildrenOnly);
    auto *holder = new MenuHandler(item, std::move(handler));
    QObject::connect(item, &QAction::triggered, holder, [holder] { guarded(holder->run); });
}

void RunMenuItem(QAction *item)
{
    if (!item || !item->isEnabled())
        return;
    // A direct call rather than QAction::trigger(): an error raised by the item's handler
    // must reach the calling handler without unwinding through the toolkit's signal code.
    if (auto *holder = item->findChild<MenuHandler *>(QString(), Qt::FindDirectChildrenOnly)) {
        guarded(holder->run);
        return;
    }
    if (!item->isSeparator() && !item->menu())
        item->trigger();
}

int ImageIndex(const QAction *item)
{
    const QVariant index = item->property(ImageIndexProperty);
    return index.isValid() ? index.toInt() : -1;
}

void SetImageIndex(QAction *item, const TImageList &images, int index)
{
    item->setProperty(ImageIndexProperty, index);
    item->setIcon(images.icon(index));
    // The on sign is a picture; screen readers learn it from the item's checked state. An
    // item that is off is not checkable, so no empty box is drawn where no picture is due.
    const bool on = index == CheckImage;
    item->setCheckable(on);
    item->setChecked(on);
}

} // namespace plat
