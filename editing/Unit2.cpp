#include "editing/Unit2.h"

#include "editing/GoTo.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Convert.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/RichEdit.h"

#include <QLabel>
#include <QLineEdit>

#include <algorithm>

TGoto_dialog *Goto_dialog = nullptr;

TGoto_dialog::TGoto_dialog(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Goto_dialog"));
    setWindowTitle(QStringLiteral("Go to string"));
    setFixedSize(270, 112);
    setFont(plat::designFont());
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Label1 = new QLabel(QStringLiteral("Enter string number"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 16, 91, 13);

    // OK comes first in the tab order, so it has the focus when the window shows.
    Button1 = new plat::TButton(QStringLiteral("OK"), QStringLiteral("Button1"), QRect(96, 56, 75, 25), this);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(120, 8, 137, 21);
    Edit1->setAccessibleName(Label1->text());
    setTabOrder(Button1, Edit1);
    fitLabel();

    connect(Button1, &QPushButton::clicked, this, [this] { plat::guarded([this] { Button1Click(); }); });
}

// The label sizes itself to its text, as designed labels do. The standing-in face is wider
// than the designed one; where the text would run under the box, it is set condensed.
void TGoto_dialog::fitLabel()
{
    constexpr int Gap = 3;
    const int room = Edit1->x() - Gap - Label1->x();
    int width = Label1->fontMetrics().horizontalAdvance(Label1->text());
    if (width > room) {
        QFont condensed = Label1->font();
        condensed.setStretch(std::max(50, 100 * room / width));
        Label1->setFont(condensed);
        width = Label1->fontMetrics().horizontalAdvance(Label1->text());
        // Where the face cannot be condensed, a smaller size does it.
        while (width > room && condensed.pixelSize() > 6) {
            condensed.setPixelSize(condensed.pixelSize() - 1);
            Label1->setFont(condensed);
            width = Label1->fontMetrics().horizontalAdvance(Label1->text());
        }
    }
    Label1->resize(std::max(Label1->width(), std::min(width, room)), Label1->height());
}

void TGoto_dialog::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Button1->setFocus(Qt::TabFocusReason);
    // The style draws the focus frame only after a focus change by the keyboard: without
    // one, nothing would show that Enter or Space presses OK.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void TGoto_dialog::Button1Click()
{
    // Hidden first: an error or a notice comes with the window already gone. The editor's
    // window takes the focus back, as it would from a window manager.
    const bool wasActive = isActiveWindow();
    close();
    if (wasActive && m_editor)
        m_editor->window()->activateWindow();
    const int n = plat::StrToInt(Edit1->text());
    if (!m_editor)
        return;
    if (!editing::goToLine(*m_editor, n))
        plat::ShowMessage(QStringLiteral("No such string"));
}
