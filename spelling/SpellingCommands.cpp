/*
 * Joins the spelling to the main window: the menu command that turns it on and off, and the memo's
 * context menu. setUpSpelling() must run first, as the other two methods use m_spelling unchecked.
 */
#include "main_window/Unit1.h"

#include "spelling/EditorSpelling.h"

#include <QMenu>

void TForm1::setUpSpelling()
{
    m_spelling = new spelling::EditorSpelling(memo1, this);
    memo1->setContextMenuBuilder([this](int position) { return memo1ContextPopup(position); });
}

void TForm1::CheckSpelling1Click()
{
    m_spelling->setEnabled(!m_spelling->isEnabled());
    plat::SetImageIndex(CheckSpelling1, ImageList1, m_spelling->isEnabled() ? plat::CheckImage : -1);
}

QMenu *TForm1::memo1ContextPopup(int Position)
{
    // Null means no marked word at Position, or no dictionaries yet; the edit commands then take
    // over.
    if (QMenu *corrections = m_spelling->correctionMenu(Position, this))
        return corrections;
    // Elsewhere the edit commands, run as the Edit menu runs them.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("EditPopup"));
    // Text, icon and shortcut are copied afresh for each popup, so it shows the items as they are
    // now.
    for (QAction *item : {Cut1, Copy1, Paste1, Selectall1}) {
        QAction *a = menu->addAction(item->icon(), item->text());
        a->setObjectName(item->objectName());
        a->setShortcut(item->shortcut());
        connect(a, &QAction::triggered, this, [item] { plat::RunMenuItem(item); });
    }
    return menu;
}
