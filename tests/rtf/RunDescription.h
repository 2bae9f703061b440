#pragma once

#include "rtf/RunFormat.h"

#include <QStringList>

// A run's format as a short text, for comparing formats in one string: face ("-" for none),
// size, styles, colours and character set.
inline QString describe(const rtf::RunFormat &run)
{
    QStringList parts;
    parts << (run.face.isEmpty() ? QStringLiteral("-") : run.face);
    parts << QString::number(run.points);
    if (run.bold)
        parts << QStringLiteral("b");
    if (run.italic)
        parts << QStringLiteral("i");
    if (run.underline)
        parts << QStringLiteral("u");
    if (run.strikeOut)
        parts << QStringLiteral("s");
    if (run.vertical == rtf::RunFormat::Vertical::Super)
        parts << QStringLiteral("super");
    if (run.vertical == rtf::RunFormat::Vertical::Sub)
        parts << QStringLiteral("sub");
    if (run.hidden)
        parts << QStringLiteral("hidden");
    if (run.color)
        parts << QColor(*run.color).name();
    if (run.background)
        parts << QStringLiteral("on") + QColor(*run.background).name();
    if (run.charset >= 0)
        parts << QStringLiteral("cs%1").arg(run.charset);
    return parts.join(u' ');
}
