#include "formatting/BoxInput.h"
#include "formatting/Conversions.h"
#include "main_window/Unit1.h"

#include "platform/Errors.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopedValueRollback>

using plat::TFontStyles;

namespace {

void applyStyleFlag(plat::TRichEdit *editor, const plat::TToolButton *button, plat::TFontStyle flag)
{
    TFontStyles style = editor->SelAttributes().Style();
    style.setFlag(flag, button->Down());
    editor->SelAttributes().setStyle(style);
}

TFontStyles stylesOf(const QFont &font)
{
    TFontStyles style;
    style.setFlag(plat::fsBold, font.bold());
    style.setFlag(plat::fsItalic, font.italic());
    style.setFlag(plat::fsUnderline, font.underline());
    style.setFlag(plat::fsStrikeOut, font.strikeOut());
    return style;
}

// Half points of a font the dialog returned; one given in pixels counts at 96 per inch.
int halfPointsOf(const QFont &font)
{
    if (font.pointSizeF() > 0)
        return qRound(font.pointSizeF() * 2);
    return font.pixelSize() > 0 ? font.pixelSize() * 3 / 2 : 0;
}

} // namespace

void TForm1::ComboBox1Change()
{
    const QScopedValueRollback<QComboBox *> inUse(m_boxInUse, ComboBox1);
    const QString text = ComboBox1->currentText();
    bool listed = false;
    for (int i = 0; i < ComboBox1->count() && !listed; ++i)
        listed = ComboBox1->itemText(i) == text;
    if (!listed && ComboBox1->count() > 0)
        ComboBox1->setEditText(ComboBox1->itemText(0));
    if (!BoxInput::typedChange(ComboBox1))
        memo1->SetFocus();
    memo1->SelAttributes().setName(ComboBox1->currentText());
}

void TForm1::Edit1Change()
{
    const QScopedValueRollback<QComboBox *> inUse(m_boxInUse, Edit1);
    const int size = StrToInt(Edit1->currentText());
    memo1->SelAttributes().setSize(size);
    ToolButton18->setDown(memo1->SelAttributes().Style().testFlag(plat::fsBold));
    if (!BoxInput::typedChange(Edit1))
        memo1->SetFocus();
}

void TForm1::Edit1KeyPress(QChar &Key)
{
    switch (Key.unicode()) {
    case 13:
        memo1->SetFocus();
        break;
    case 8:
        break;
    case ',':
        if (Edit1->currentText().contains(QLatin1Char(',')))
            Key = QChar(10);
        break;
    default:
        if (Key < QLatin1Char('0') || Key > QLatin1Char('9'))
            Key = QChar(0);
    }
}

void TForm1::UpDown1Click(plat::TUpDown::Button)
{
    const QScopedValueRollback<QComboBox *> inUse(m_boxInUse, Edit1);
    const int size = StrToInt(Edit1->currentText());
    memo1->SelAttributes().setSize(size);
    memo1->SetFocus();
}

void TForm1::ToolButton18Click()
{
    applyStyleFlag(memo1, ToolButton18, plat::fsBold);
}

void TForm1::ToolButton19Click()
{
    applyStyleFlag(memo1, ToolButton19, plat::fsItalic);
}

void TForm1::ToolButton20Click()
{
    applyStyleFlag(memo1, ToolButton20, plat::fsUnderline);
}

void TForm1::ToolButton21Click()
{
    applyStyleFlag(memo1, ToolButton21, plat::fsStrikeOut);
}

void TForm1::ToolButton14Click()
{
    // Cancel leaves the selection's colour alone; the dialog keeps the colour confirmed last.
    if (ColorDialog1.Execute())
        memo1->SelAttributes().setColor(ColorDialog1.Color);
}

void TForm1::extcolor1Click()
{
    ToolButton14->Click();
}

void TForm1::Font1Click()
{
    plat::TTextAttributes &selection = memo1->SelAttributes();
    FontDialog1.Color = selection.Color();
    // In half points, so that confirming the dialog unchanged keeps a size such as 10.5.
    if (selection.HalfPoints() > 0) // a font of no size is not one Qt can hold
        FontDialog1.Font.setPointSizeF(selection.HalfPoints() / 2.0);
    const TFontStyles style = selection.Style();
    FontDialog1.Font.setBold(style.testFlag(plat::fsBold));
    FontDialog1.Font.setItalic(style.testFlag(plat::fsItalic));
    FontDialog1.Font.setUnderline(style.testFlag(plat::fsUnderline));
    FontDialog1.Font.setStrikeOut(style.testFlag(plat::fsStrikeOut));
    FontDialog1.Font.setFamily(selection.Name());

    if (FontDialog1.Execute()) {
        // One confirmed dialog is one undo step, not a state per property.
        const plat::TRichEdit::FormatStep step(*memo1);
        selection.setColor(FontDialog1.Color);
        selection.setHalfPoints(halfPointsOf(FontDialog1.Font));
        selection.setStyle(stylesOf(FontDialog1.Font));
        selection.setName(FontDialog1.Font.family());
    }
    memo1->SetFocus();
}

void TForm1::connectFormattingControls()
{
    connect(memo1, &plat::TRichEdit::OnFormatChange, this,
            [this] { plat::guarded([this] { memo1FormatChange(); }); });
    // Enter in the font box ends the typing: the focus goes to the editor.
    new BoxInput(
        ComboBox1, [this] { plat::guarded([this] { ComboBox1Change(); }); },
        [this](QChar &key) {
            if (key == QChar(13))
                memo1->SetFocus();
        });
    new BoxInput(
        Edit1, [this] { plat::guarded([this] { Edit1Change(); }); },
        [this](QChar &key) { plat::guarded([&] { Edit1KeyPress(key); }); });
    connect(UpDown1, &plat::TUpDown::OnClick, this,
            [this](plat::TUpDown::Button button) { plat::guarded([&] { UpDown1Click(button); }); });
    // Moves over a marker with no button held matter too: a drag begun with another button
    // and released elsewhere goes on when the pointer comes over a marker.
    for (plat::TArrowMarker *marker : {Label1, Label2, Label5})
        marker->setMouseTracking(true);
}
