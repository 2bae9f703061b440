#include "editing/Unit2.h"

TGoto_dialog *Goto_dialog = nullptr;

TGoto_dialog::TGoto_dialog(QWidget *parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("Goto_dialog"));
    setWindowTitle(QStringLiteral("Go to string"));
    setFixedSize(270, 112);
}
