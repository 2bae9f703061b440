#include "formatting/RulerScale.h"

QString RulerScaleText()
{
    // The short separator from 10 on keeps the marks evenly spaced once n has two digits.
    const QString longSeparator = QStringLiteral("  \u00B7  |  \u00B7 ");
    const QString shortSeparator = QStringLiteral(" \u00B7 |  \u00B7 ");
    QString text;
    text.reserve(1010);
    for (int n = 1; n <= 100; ++n)
        text += (n < 10 ? longSeparator : shortSeparator) + QString::number(n);
    return text;
}
