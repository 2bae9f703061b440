#include "formatting/FormatBarState.h"
#include "formatting/RulerGeometry.h"
#include "main_window/Unit1.h"

#include <QComboBox>
#include <QFrame>

int TForm1::rulerClientWidth() const
{
    return CoolBar1->contentsRect().width();
}

// The font name, size, styles and bullet state, shown in the toolbar.
void TForm1::showCharacterFormat(const FormatBarState &state)
{
    ComboBox1->setEditText(state.fontName);
    Edit1->setEditText(QString::number(state.size));
    ToolButton18->setDown(state.style.testFlag(plat::fsBold));
    ToolButton19->setDown(state.style.testFlag(plat::fsItalic));
    ToolButton20->setDown(state.style.testFlag(plat::fsUnderline));
    ToolButton21->setDown(state.style.testFlag(plat::fsStrikeOut));
    ToolButton25->setDown(state.bullets);
}

void TForm1::memo1SelectionChange()
{
    plat::TParaAttributes &paragraph = memo1->Paragraph();
    const ruler::Places places = ruler::placesFor(paragraph.FirstIndent(), paragraph.LeftIndent(),
                                                  paragraph.RightIndent(), rulerClientWidth());
    Label1->setLeft(places.first);
    Label2->setLeft(places.left);
    Label5->setLeft(places.right);

    const FormatBarState state = formatBarStateOf(*memo1);
    showCharacterFormat(state);
    if (state.alignment) {
        ToolButton16->setDown(*state.alignment == plat::taLeftJustify);
        ToolButton22->setDown(*state.alignment == plat::taCenter);
        ToolButton23->setDown(*state.alignment == plat::taRightJustify);
    }
}

void TForm1::ApplyRulerAndSyncBar()
{
    plat::TParaAttributes &paragraph = memo1->Paragraph();
    const int g = MarkerGrabOffset;
    paragraph.setFirstIndent(ruler::firstIndentAt(Label1->Left(), g));
    paragraph.setLeftIndent(ruler::leftIndentAt(Label2->Left(), g, paragraph.FirstIndent()));
    paragraph.setRightIndent(ruler::rightIndentAt(Label5->Left(), g, rulerClientWidth()));
    showCharacterFormat(formatBarStateOf(*memo1));
}
