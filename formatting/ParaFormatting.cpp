/*
 * Applies alignment, bullets and word wrap from the toolbar buttons and the menu. Menu commands
 * for the paragraph set the button's state and then click it, so the format is written only in the
 * buttons' handlers.
 */
#include "main_window/MenuPositions.h"
#include "main_window/Unit1.h"

void TForm1::ToolButton16Click()
{
    // The other two buttons are raised by hand, so that one alignment shows at a time.
    ToolButton22->setDown(false);
    ToolButton23->setDown(false);
    memo1->Paragraph().setAlignment(plat::taLeftJustify);
}

void TForm1::ToolButton22Click()
{
    ToolButton16->setDown(false);
    ToolButton23->setDown(false);
    memo1->Paragraph().setAlignment(plat::taCenter);
}

void TForm1::ToolButton23Click()
{
    ToolButton16->setDown(false);
    ToolButton22->setDown(false);
    memo1->Paragraph().setAlignment(plat::taRightJustify);
}

void TForm1::Left1Click()
{
    ToolButton16->setDown(true);
    ToolButton16->Click();
}

void TForm1::Center1Click()
{
    ToolButton22->setDown(true);
    ToolButton22->Click();
}

void TForm1::Right1Click()
{
    ToolButton23->setDown(true);
    ToolButton23->Click();
}

void TForm1::ToolButton25Click()
{
    memo1->Paragraph().setNumbering(ToolButton25->Down() ? plat::nsBullet : plat::nsNone);
}

void TForm1::Marker1Click()
{
    // The item's own image is its state: the Markers button may have changed meanwhile.
    QAction *item = MenuItemAt(MainMenu1, menupos::Marker);
    // An index of -1 means unchecked: the item then gets the check image, the button goes down and
    // the paragraph gets nsBullet.
    const bool checked = plat::ImageIndex(item) != -1;
    plat::SetImageIndex(item, ImageList1, checked ? -1 : plat::CheckImage);
    // Set before the click, because ToolButton25Click reads Down to choose the numbering.
    ToolButton25->setDown(!checked);
    ToolButton25->Click();
}

void TForm1::Wordwrap1Click()
{
    const bool modified = memo1->Modified();
    const bool wrap = !memo1->WordWrap();
    memo1->setWordWrap(wrap);
    memo1->setModified(modified); // a change of the view, not of the document
    plat::SetImageIndex(MenuItemAt(MainMenu1, menupos::WordWrap), ImageList1, wrap ? plat::CheckImage : -1);
}
