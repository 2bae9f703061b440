#include "formatting/Conversions.h"
#include "main_window/Unit1.h"

#include <QComboBox>
#include <QFrame>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Marker places stay well inside what a widget's geometry can hold, whatever indent a file
// brought in.
constexpr int MaxMarkerPlace = 1 << 22;

int markerPlace(std::int64_t pixels)
{
    return int(std::clamp<std::int64_t>(pixels, -MaxMarkerPlace, MaxMarkerPlace));
}

int sum(int a, int b)
{
    return int(std::clamp<std::int64_t>(std::int64_t(a) + b, INT_MIN, INT_MAX));
}

} // namespace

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
    const int cw = rulerClientWidth();
    Label1->setLeft(markerPlace(std::int64_t(PointsToPixels(paragraph.FirstIndent())) + 2));
    Label2->setLeft(markerPlace(
        std::int64_t(PointsToPixels(sum(paragraph.LeftIndent(), paragraph.FirstIndent()))) + 2));
    Label5->setLeft(
        markerPlace(std::int64_t(cw - 6) - PointsToPixels(sum(paragraph.RightIndent(), 6))));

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
    paragraph.setFirstIndent(PixelsToPoints(Label1->Left() + g - 6));
    const int first = paragraph.FirstIndent();
    paragraph.setLeftIndent(PixelsToPoints(Label2->Left() + g - 6) - first);
    paragraph.setRightIndent(PixelsToPoints(rulerClientWidth() - Label5->Left() + g - 2) - 12);
    showCharacterFormat();
}
