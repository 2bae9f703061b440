#include "insertion/Unit5.h"

TForm5 *Form5 = nullptr;

TForm5::TForm5(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Special symbols"));
    // Outer size 352 x 325 with the usual 4-px border and 19-px caption.
    resize(344, 298);
}
