#include "formatting/RulerGeometry.h"
#include "main_window/Unit1.h"

#include <QComboBox>
#include <QFrame>

int TForm1::rulerClientWidth() const
{
    return CoolBar1->contentsRect().width();
}

// The font name, size, styles and bullet state of the selection, shown in the toolbar.
void TForm1::showCharacterFormat()
{
    ComboBox1->setEditText(memo1->SelAttributes().Name());
    Edit1->setEditText(QString::number(memo1->SelAttributes().Size()));
    const plat::TFontStyles style = memo1->SelAttributes().Style();
    ToolButton18->setDown(style.testFlag(plat::fsBold));
    ToolButton19->setDown(style.testFlag(plat::fsItalic));
    ToolButton20->setDown(style.testFlag(plat::fsUnderline));
    ToolButton21->setDown(style.testFlag(plat::fsStrikeOut));
    ToolButton25->setDown(memo1->Paragraph().Numbering() != plat::nsNone);
}

void TForm1::memo1SelectionChange()
{
    plat::TParaAttributes &paragraph = memo1->Paragraph();
    const ruler::Places places = ruler::placesFor(paragraph.FirstIndent(), paragraph.LeftIndent(),
                                                  paragraph.RightIndent(), rulerClientWidth());
    Label1->setLeft(places.first);
    Label2->setLeft(places.left);
    Label5->setLeft(places.right);

    showCharacterFormat();

    switch (paragraph.Alignment()) {
    case plat::taLeftJustify:
        ToolButton16->setDown(true);
        ToolButton22->setDown(false);
        ToolButton23->setDown(false);
        break;
    case plat::taCenter:
        ToolButton16->setDown(false);
        ToolButton22->setDown(true);
        ToolButton23->setDown(false);
        break;
    case plat::taRightJustify:
        ToolButton16->setDown(false);
        ToolButton22->setDown(false);
        ToolButton23->setDown(true);
        break;
    default: // justified text from a file: no button stands for it
        break;
    }
}

void TForm1::ApplyRulerAndSyncBar()
{
    plat::TParaAttributes &paragraph = memo1->Paragraph();
    const int g = MarkerGrabOffset;
    paragraph.setFirstIndent(ruler::firstIndentAt(Label1->Left(), g));
    paragraph.setLeftIndent(ruler::leftIndentAt(Label2->Left(), g, paragraph.FirstIndent()));
    paragraph.setRightIndent(ruler::rightIndentAt(Label5->Left(), g, rulerClientWidth()));
    showCharacterFormat();
}
