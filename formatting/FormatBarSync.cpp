#include "formatting/FormatBarState.h"
#include "formatting/RulerGeometry.h"
#include "main_window/Unit1.h"

#include <QComboBox>
#include <QFrame>

namespace {

// Writing a box's text costs a repaint and a report to screen readers; the bar is written at
// every move of the caret, mostly with what it shows already.
void showText(QComboBox *box, const QString &text)
{
    if (box->currentText() != text)
        box->setEditText(text);
}

} // namespace

int TForm1::rulerClientWidth() const
{
    return CoolBar1->contentsRect().width();
}

// The font name, size, styles and bullet state, shown in the toolbar. A box whose own
// change is being applied keeps what the user entered in it.
void TForm1::showCharacterFormat(const FormatBarState &state)
{
    if (m_boxInUse != ComboBox1)
        showText(ComboBox1, state.fontName);
    if (m_boxInUse != Edit1)
        showText(Edit1, QString::number(state.size));
    ToolButton18->setDown(state.style.testFlag(plat::fsBold));
    ToolButton19->setDown(state.style.testFlag(plat::fsItalic));
    ToolButton20->setDown(state.style.testFlag(plat::fsUnderline));
    ToolButton21->setDown(state.style.testFlag(plat::fsStrikeOut));
    ToolButton25->setDown(state.bullets);
}

void TForm1::showAlignment(const FormatBarState &state)
{
    if (!state.alignment)
        return;
    ToolButton16->setDown(*state.alignment == plat::taLeftJustify);
    ToolButton22->setDown(*state.alignment == plat::taCenter);
    ToolButton23->setDown(*state.alignment == plat::taRightJustify);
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
    showAlignment(state);
}

// Every command that changes the selection's format, whichever control it came from, tells
// the bar through here; the ruler's markers move only with the selection.
void TForm1::memo1FormatChange()
{
    const FormatBarState state = formatBarStateOf(*memo1);
    showCharacterFormat(state);
    showAlignment(state);
}

void TForm1::ApplyRulerAndSyncBar()
{
    plat::TParaAttributes &paragraph = memo1->Paragraph();
    const int g = MarkerGrabOffset;
    {
        // One drop is one undo step: the three indents are one state the user saw.
        const plat::TRichEdit::FormatStep step(*memo1);
        paragraph.setFirstIndent(ruler::firstIndentAt(Label1->Left(), g));
        paragraph.setLeftIndent(ruler::leftIndentAt(Label2->Left(), g, paragraph.FirstIndent()));
        paragraph.setRightIndent(ruler::rightIndentAt(Label5->Left(), g, rulerClientWidth()));
    }
    showCharacterFormat(formatBarStateOf(*memo1));
}
