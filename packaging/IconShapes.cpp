/*
 * Builds the icon's picture, a page with a folded corner, marker, heading and text lines, as
 * polygons in fixed coordinates with y growing downwards.
 */
#include "IconShapes.h"

namespace icon {

namespace {

QList<QPointF> rect(qreal x, qreal y, qreal w, qreal h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

} // namespace

QList<Shape> shapes()
{
    const QColor outline(0x3b, 0x4a, 0x5c);
    const QColor paper(0xfd, 0xfd, 0xfa);
    const QColor fold(0xd4, 0xdc, 0xe6);
    const QColor heading(0x2a, 0x63, 0xb0);
    const QColor text(0x6e, 0x7b, 0x8a);
    const QColor marker(0xd9, 0x4a, 0x2b);

    QList<Shape> list;
    list.append({{{40, 12}, {170, 12}, {216, 58}, {216, 244}, {40, 244}}, paper, outline, 10});
    // Shares the slanted edge (170, 12) to (216, 58) with the page, so both must change together.
    list.append({{{170, 12}, {170, 58}, {216, 58}}, fold, outline, 10});
    // The first-line marker: a downward arrow over the heading's start.
    list.append({{{62, 64}, {102, 64}, {82, 90}}, marker, {}, 0});
    list.append({rect(66, 100, 124, 18), heading, {}, 0});
    const qreal widths[] = {124, 104, 124, 76};
    qreal y = 136;
    for (qreal w : widths) {
        list.append({rect(66, y, w, 14), text, {}, 0});
        // Tops fall at 136, 162, 188 and 214; the last bar ends at 228, above the page's edge at
        // 244.
        y += 26;
    }
    return list;
}

} // namespace icon
