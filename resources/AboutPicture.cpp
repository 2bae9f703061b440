/*
 * Paints a sheet of writing with a quill across it into a pixmap, in fixed pixel coordinates.
 * Later shapes cover earlier ones, so the order of drawing is part of the picture.
 */
#include "resources/AboutPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap AboutPicture()
{
    QPixmap pixmap(91, 104);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);

    // A page with a folded corner, a few lines of writing on it...
    const QColor outline(60, 60, 60);
    QPainterPath page;
    page.moveTo(6, 4);
    page.lineTo(58, 4);
    page.lineTo(74, 20);
    page.lineTo(74, 98);
    page.lineTo(6, 98);
    page.closeSubpath();
    // Gradient points are in the painter's coordinates, not relative to the shape, so they repeat
    // the page's own corners.
    QLinearGradient paper(6, 4, 74, 98);
    paper.setColorAt(0, QColor(255, 255, 250));
    paper.setColorAt(1, QColor(226, 230, 238));
    p.setPen(QPen(outline, 1.5));
    p.setBrush(paper);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(58, 4);
    fold.lineTo(58, 20);
    fold.lineTo(74, 20);
    p.setBrush(QColor(200, 204, 214));
    p.drawPath(fold);

    p.setPen(QPen(QColor(40, 70, 160), 2, Qt::SolidLine, Qt::RoundCap));
    const int widths[] = {34, 50, 44, 52, 30, 48, 40};
    // The lines lie 9 pixels apart, from y = 30 to y = 84. The last runs from x = 14 to 54, just
    // above the feather's starting point at (54, 86).
    for (int i = 0; i < 7; ++i)
        p.drawLine(14, 30 + i * 9, 14 + widths[i], 30 + i * 9);

    // ...and a quill laid across it, its tip at the end of the last line.
    QPainterPath feather;
    feather.moveTo(54, 86);
    feather.cubicTo(60, 60, 72, 30, 88, 8);
    feather.cubicTo(84, 34, 74, 62, 54, 86);
    QLinearGradient vane(54, 86, 88, 8);
    vane.setColorAt(0, QColor(128, 128, 0));
    vane.setColorAt(1, QColor(214, 206, 120));
    p.setPen(QPen(QColor(90, 80, 20), 1));
    p.setBrush(vane);
    p.drawPath(feather);
    p.setPen(QPen(QColor(70, 60, 10), 1.2, Qt::SolidLine, Qt::RoundCap));
    // The shaft comes last, to lie over the vane, and reaches past the feather's lower end to form
    // the nib.
    p.drawLine(QPointF(50, 92), QPointF(86, 11));
    return pixmap;
}
