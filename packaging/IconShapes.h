#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

// The program's icon as a few filled shapes on a 256 x 256 canvas: a page with a folded
// corner, lines of text, and the ruler's first-line marker above them. One drawing serves
// every size and the scalable form.
namespace icon {

inline constexpr int Canvas = 256;

struct Shape
{
    QList<QPointF> points; // a closed polygon
    QColor fill;
    QColor stroke;         // invalid: no outline
    qreal strokeWidth = 0;
};

QList<Shape> shapes();

} // namespace icon
