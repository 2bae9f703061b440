/*
 * Draws a fixed set of icons with QPainter and adds them to an image list in array order. Each
 * picture is a function that paints on a 16 x 16 grid; icon() has render() run it once for each
 * size, on a fresh painter scaled to the pixmap. Painter state therefore never passes from one
 * picture to the next, but within a picture the pen, brush and render hints stay as the last
 * helper left them. Shapes are painted from back to front, so reordering the calls changes what is
 * hidden.
 */
#include "resources/ImageList.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

// Every picture is drawn on a 16 x 16 grid; the icon carries it at 16 px and, for
// high-density screens, at 32 px.
using Drawing = std::function<void(QPainter &)>;

const QColor outline(64, 64, 64);
const QColor paper(255, 255, 255);
const QColor blue(24, 72, 200);
const QColor yellow(246, 200, 64);
const QColor darkYellow(200, 150, 30);

// The pixmap is cleared first because a new one holds undefined pixels. At size 32 the scale is 2,
// so grid point (8, 8) lands on pixel 16, and pen widths and font sizes grow with it.
QPixmap render(const Drawing &draw, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(size / 16.0, size / 16.0);
    draw(painter);
    return pixmap;
}

// The drawing is run anew for each size instead of enlarging the small pixmap, so the 32 px
// version has real detail.
QIcon icon(const Drawing &draw)
{
    QIcon result;
    result.addPixmap(render(draw, 16));
    result.addPixmap(render(draw, 32));
    return result;
}

// Sets the pen only; the brush stays as it was, so callers that fill or must not fill set it
// themselves.
void pen(QPainter &p, const QColor &color, qreal width = 1.0)
{
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A sheet of paper with a folded top-right corner.
void sheet(QPainter &p, const QRectF &r)
{
    // The fold is taken from the shorter side, so it fits narrow sheets too: an 11 x 15 sheet gets
    // 11 * 0.35 = 3.85.
    const qreal fold = qMin(r.width(), r.height()) * 0.35;
    QPainterPath page;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    pen(p, outline);
    p.setBrush(paper);
    p.drawPath(page);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    corner.closeSubpath();
    // Only the brush changes, so the corner keeps the page's outline pen. It is painted after the
    // page to lie on top of it.
    p.setBrush(QColor(210, 210, 210));
    p.drawPath(corner);
}

// Grey text lines on a sheet.
void textLines(QPainter &p, qreal left, qreal right, qreal top, qreal bottom, qreal step = 2)
{
    pen(p, QColor(110, 110, 110), 1.0);
    // Smoothing is off so that thin lines stay crisp instead of blurring over two rows. It is
    // switched on again below because callers go on to draw curves and slanted edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    // The bottom is inclusive but need not be hit: from 10.5 to 13 in steps of 2 gives lines at
    // 10.5 and 12.5.
    for (qreal y = top; y <= bottom; y += step)
        p.drawLine(QPointF(left, y), QPointF(right, y));
    p.setRenderHint(QPainter::Antialiasing, true);
}

// Centres the text on the grid in the given style. An underlined letter is smaller and its box
// sits one unit higher, which leaves room for a bar drawn by hand. That branch leaves smoothing
// off and the pen unset, so anything drawn afterwards must set them again.
void letter(QPainter &p, const QString &text, bool bold, bool italic, bool underline,
            const QColor &color, const QString &family = QStringLiteral("Liberation Serif"))
{
    QFont font(family);
    // A pixel size here counts grid units, since the painter is scaled: 15 becomes 30 real pixels
    // in the 32 px picture.
    font.setPixelSize(underline ? 13 : 15);
    font.setBold(bold);
    font.setItalic(italic);
    font.setStyleStrategy(QFont::PreferAntialias);
    p.setFont(font);
    p.setPen(color);
    p.drawText(QRectF(0, underline ? -2 : -1, 16, 16), Qt::AlignCenter, text);
    if (underline) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        // A plain rectangle replaces the font's own underline, so its place and thickness do not
        // depend on the font.
        p.drawRect(QRectF(2, 13, 12, 1.5));
    }
}

// Lines of text one pixel high with a pixel between them, each given as its columns.
void paragraphLines(QPainter &p, const QList<QPair<qreal, qreal>> &lines)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Each line takes one row and skips one, so seven lines fill rows 2, 4 and so on to 14. An
    // eighth would start at 16, outside the grid.
    int y = 2;
    for (const auto &[from, to] : lines) {
        p.drawRect(QRectF(from, y, to - from, 1));
        y += 2;
    }
}

void blankSheet(QPainter &p)
{
    // The half coordinates are deliberate: a pen one unit wide centred on 2.5 covers exactly 2 to
    // 3, one whole pixel column at 16 px.
    sheet(p, QRectF(2.5, 0.5, 11, 15));
}

void openFolder(QPainter &p)
{
    // The back of the folder with its tab.
    QPainterPath back;
    back.moveTo(0.5, 14.5);
    back.lineTo(0.5, 5.5);
    back.lineTo(1.5, 4.5);
    back.lineTo(4.5, 4.5);
    back.lineTo(5.5, 5.5);
    back.lineTo(11.5, 5.5);
    back.lineTo(11.5, 14.5);
    back.closeSubpath();
    pen(p, QColor(130, 90, 10));
    p.setBrush(darkYellow);
    p.drawPath(back);
    // The open front flap.
    QPainterPath front;
    front.moveTo(0.5, 14.5);
    front.lineTo(3.5, 8.5);
    front.lineTo(15.5, 8.5);
    front.lineTo(12.0, 14.5);
    front.closeSubpath();
    // The flap keeps the brown pen set for the back and overlaps its lower part, which makes the
    // folder look open.
    p.setBrush(yellow);
    p.drawPath(front);
    // A curved arrow coming out of the folder.
    QPainterPath arrow;
    arrow.moveTo(7.5, 6.5);
    arrow.cubicTo(7.5, 2.0, 11.0, 1.0, 13.5, 2.5);
    pen(p, QColor(20, 130, 40), 1.4);
    // Without this the open curve would be filled with the flap's yellow, because drawPath() also
    // fills paths that are not closed.
    p.setBrush(Qt::NoBrush);
    p.drawPath(arrow);
    // The triangle is painted after the curve and covers its end at (13.5, 2.5), so the round cap
    // does not show.
    QPolygonF head({QPointF(15.5, 4.0), QPointF(11.8, 4.2), QPointF(14.0, 0.8)});
    pen(p, QColor(20, 130, 40), 0.6);
    p.setBrush(QColor(20, 130, 40));
    p.drawPolygon(head);
}

void floppyDisk(QPainter &p)
{
    QPainterPath body;
    body.moveTo(1.5, 1.5);
    body.lineTo(13.0, 1.5);
    body.lineTo(14.5, 3.0);
    body.lineTo(14.5, 14.5);
    body.lineTo(1.5, 14.5);
    body.closeSubpath();
    pen(p, QColor(20, 20, 60));
    p.setBrush(QColor(50, 60, 140));
    p.drawPath(body);
    // Metal shutter with its slot.
    pen(p, QColor(90, 90, 90), 0.8);
    p.setBrush(QColor(200, 200, 205));
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    // The slot is filled with the body's colour, to look like a hole through the shutter.
    p.setBrush(QColor(50, 60, 140));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(8.5, 2.5, 2, 3));
    // Label.
    pen(p, QColor(90, 90, 90), 0.8);
    p.setBrush(paper);
    p.drawRect(QRectF(3.5, 8.5, 9, 6));
    textLines(p, 4.8, 11.2, 10.5, 13.0, 2);
}

void printer(QPainter &p)
{
    // Paper going in.
    pen(p, outline, 0.8);
    p.setBrush(paper);
    // This sheet reaches down to 7.5 and the body starts at 6.5; the body, painted next, hides the
    // lower edge so that the paper seems to go inside.
    p.drawRect(QRectF(4.5, 0.5, 7, 7));
    textLines(p, 5.8, 10.2, 2.5, 5.0, 1.5);
    // Body.
    pen(p, QColor(60, 60, 60));
    // The gradient runs down in grid units, from just above the body to just below it, and so
    // shades it from light to dark.
    QLinearGradient shade(0, 6, 0, 13);
    shade.setColorAt(0, QColor(225, 225, 225));
    shade.setColorAt(1, QColor(150, 150, 150));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(0.5, 6.5, 15, 6), 1.2, 1.2);
    // Status light.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 190, 60));
    p.drawEllipse(QRectF(12, 8, 2, 2));
    // Paper coming out.
    pen(p, outline, 0.8);
    p.setBrush(paper);
    // Painted after the body and starting above its lower edge at 12.5, so this sheet appears in
    // front.
    p.drawRect(QRectF(3.5, 11.5, 9, 4));
}

void undoArrow(QPainter &p)
{
    QPainterPath arc;
    arc.moveTo(13.5, 13.0);
    arc.cubicTo(14.5, 6.0, 9.0, 3.0, 4.5, 6.0);
    pen(p, blue, 2.4);
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // The head surrounds the curve's end at (4.5, 6) and hides the thick line's cap.
    QPolygonF head({QPointF(0.8, 8.8), QPointF(3.0, 2.6), QPointF(7.2, 8.6)});
    pen(p, blue, 0.8);
    p.setBrush(blue);
    p.drawPolygon(head);
}

void scissors(QPainter &p)
{
    // Blades.
    pen(p, QColor(110, 110, 120), 1.6);
    // The two blades mirror each other about x = 8 and cross there near y = 5.8, which is where
    // the pivot dot below is placed.
    p.drawLine(QPointF(5.5, 10.0), QPointF(11.0, 0.8));
    p.drawLine(QPointF(10.5, 10.0), QPointF(5.0, 0.8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QPointF(8, 5.6), 0.9, 0.9);
    // Handles.
    pen(p, blue, 1.8);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.3, 12.3), 2.4, 2.4);
    p.drawEllipse(QPointF(11.7, 12.3), 2.4, 2.4);
}

void twoPages(QPainter &p)
{
    sheet(p, QRectF(0.5, 0.5, 8.5, 10.5));
    textLines(p, 2.0, 6.0, 4.0, 9.0);
    // The second sheet overlaps the first and must come after it. The first sheet's text stops at
    // 6, short of this one's left edge at 6.5.
    sheet(p, QRectF(6.5, 4.5, 8.5, 11));
    textLines(p, 8.0, 13.5, 8.0, 14.0);
}

void clipboard(QPainter &p)
{
    pen(p, QColor(100, 60, 20));
    p.setBrush(QColor(180, 120, 60));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1, 1);
    // The clip.
    pen(p, QColor(70, 70, 70), 0.8);
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(QRectF(4.0, 0.8, 5, 3.2), 0.8, 0.8);
    // The page on it.
    sheet(p, QRectF(6.5, 5.5, 9, 10));
    textLines(p, 8.0, 14.0, 9.0, 14.0);
}

// Turns the lengths into column spans between 2 and 14. A length of 8 gives 2 to 10 on the left, 4
// to 12 centred and 6 to 14 on the right; any other alignment value is treated as left.
void lines(QPainter &p, int alignment)
{
    // Lengths of the six lines; the alignment decides where each starts.
    const qreal lengths[] = {12, 8, 12, 6, 12, 10, 7};
    QList<QPair<qreal, qreal>> spans;
    for (qreal length : lengths) {
        qreal from = 2;
        if (alignment == Qt::AlignHCenter)
            from = 8 - length / 2;
        else if (alignment == Qt::AlignRight)
            from = 14 - length;
        spans.append({from, from + length});
    }
    paragraphLines(p, spans);
}

void bulletedList(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < 3; ++i) {
        // The rows start at 2, 7 and 12. Each bullet is three units high, so y + 1 puts the text
        // line level with its middle.
        const int y = 2 + 5 * i;
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(1, y, 3, 3);
        pen(p, Qt::black, 1.0);
        p.drawLine(6, y + 1, 15, y + 1);
    }
}

// Both halves mirror each other about x = 8; a change to one barrel, lens or glint needs the same
// change at 16 - x.
void binoculars(QPainter &p)
{
    const QColor body(40, 40, 40);
    pen(p, Qt::black, 0.8);
    p.setBrush(body);
    // Two barrels and the bridge between them.
    p.drawRoundedRect(QRectF(1.5, 3.5, 5, 9), 1.2, 1.2);
    p.drawRoundedRect(QRectF(9.5, 3.5, 5, 9), 1.2, 1.2);
    p.drawRect(QRectF(6.5, 5.5, 3, 3));
    p.drawRoundedRect(QRectF(2.5, 1.0, 3, 3), 0.8, 0.8);
    p.drawRoundedRect(QRectF(10.5, 1.0, 3, 3), 0.8, 0.8);
    // Lenses.
    p.setBrush(QColor(90, 150, 230));
    p.drawEllipse(QPointF(4, 12.5), 2.6, 2.6);
    p.drawEllipse(QPointF(12, 12.5), 2.6, 2.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 240, 255));
    // The glints sit a little up and left of each lens centre and are painted last, or the lenses
    // would cover them.
    p.drawEllipse(QPointF(3.2, 11.7), 0.8, 0.8);
    p.drawEllipse(QPointF(11.2, 11.7), 0.8, 0.8);
}

void struckS(QPainter &p)
{
    letter(p, QStringLiteral("S"), true, false, false, Qt::black);
    pen(p, Qt::black, 1.4);
    // The stroke is drawn over the finished letter as a line of its own, so its height and width
    // are independent of the font.
    p.drawLine(QPointF(2.0, 8.5), QPointF(14.0, 8.5));
}

void palette(QPainter &p)
{
    QPainterPath board;
    board.addEllipse(QRectF(0.5, 1.5, 15, 13));
    QPainterPath hole;
    hole.addEllipse(QRectF(9.0, 9.0, 3.2, 3.2));
    QPainterPath notch;
    notch.addEllipse(QRectF(11.0, 11.5, 6, 5));
    pen(p, QColor(120, 80, 30));
    p.setBrush(QColor(225, 185, 120));
    // Subtracting the shapes leaves real transparency, where painting them over would need a
    // background colour. The hole lies inside the board, while the notch reaches past its edge and
    // opens the outline.
    p.drawPath(board.subtracted(hole).subtracted(notch));
    const QPair<QPointF, QColor> dabs[] = {
        {QPointF(4.0, 5.0), QColor(220, 30, 30)},  {QPointF(7.8, 3.8), QColor(250, 210, 20)},
        {QPointF(11.6, 5.0), QColor(30, 160, 50)}, {QPointF(3.6, 9.4), QColor(30, 70, 220)},
        {QPointF(6.0, 12.4), QColor(250, 250, 250)},
    };
    pen(p, QColor(90, 60, 20), 0.5);
    for (const auto &[at, color] : dabs) {
        p.setBrush(color);
        p.drawEllipse(at, 1.5, 1.5);
    }
}

void checkMark(QPainter &p)
{
    QPainterPath tick;
    tick.moveTo(2.5, 8.5);
    tick.lineTo(6.0, 12.5);
    tick.lineTo(13.5, 3.0);
    pen(p, Qt::black, 2.4);
    p.setBrush(Qt::NoBrush);
    // The round joins set by pen() keep the corner of this thick stroke from ending in a sharp
    // spike.
    p.drawPath(tick);
}

void clockFace(QPainter &p)
{
    pen(p, Qt::black, 1.0);
    p.setBrush(paper);
    p.drawEllipse(QPointF(8, 8), 7, 7);
    // Hour marks at 12, 3, 6 and 9.
    pen(p, Qt::black, 1.0);
    p.drawLine(QPointF(8, 1.8), QPointF(8, 3.2));
    p.drawLine(QPointF(14.2, 8), QPointF(12.8, 8));
    p.drawLine(QPointF(8, 14.2), QPointF(8, 12.8));
    p.drawLine(QPointF(1.8, 8), QPointF(3.2, 8));
    // Hands at ten past ten, and the centre.
    pen(p, Qt::black, 1.3);
    p.drawLine(QPointF(8, 8), QPointF(5.0, 5.6));
    pen(p, QColor(200, 30, 30), 1.0);
    // The red hand is the longer one, about 5.5 units against 3.8 for the black. Both start at the
    // centre, and the dot painted last covers their joint.
    p.drawLine(QPointF(8, 8), QPointF(11.8, 4.0));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(8, 8), 1, 1);
}

void symbolCube(QPainter &p)
{
    // The three faces share these corners, and all of them meet in centre, so moving one point
    // keeps the cube free of gaps.
    const QPointF top(8, 0.8), left(1, 4.5), right(15, 4.5), centre(8, 8.2), bottomLeft(1, 11.5),
        bottomRight(15, 11.5), bottom(8, 15.2);
    pen(p, QColor(30, 30, 80), 0.8);
    p.setBrush(QColor(200, 215, 255));
    p.drawPolygon(QPolygonF({top, right, centre, left}));
    p.setBrush(QColor(120, 150, 230));
    p.drawPolygon(QPolygonF({left, centre, bottom, bottomLeft}));
    p.setBrush(QColor(70, 100, 190));
    p.drawPolygon(QPolygonF({centre, right, bottomRight, bottom}));
    // A symbol on each face: a star on top, a sigma on the left, an omega on the right.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(6);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 20, 90));
    // The symbols are drawn upright in boxes laid over the faces, not slanted with them. The size
    // of 6 is in grid units, so it doubles at 32 px.
    p.drawText(QRectF(5, 1.4, 6, 6), Qt::AlignCenter, QStringLiteral("\u2605"));
    p.setPen(Qt::white);
    p.drawText(QRectF(1.5, 7.5, 6, 6), Qt::AlignCenter, QStringLiteral("\u03A3"));
    p.drawText(QRectF(8.5, 7.5, 6, 6), Qt::AlignCenter, QStringLiteral("\u03A9"));
}

} // namespace

// Position in the array is the picture's number, counted from the first one added here. Inserting
// or removing an entry shifts all that follow, so a new picture belongs at the end. The lambdas
// fix the extra arguments of letter() and lines(), so that each entry takes just a painter.
void FillImageList(plat::TImageList &images)
{
    const Drawing drawings[] = {
        blankSheet,                                    // 0
        openFolder,                                    // 1
        floppyDisk,                                    // 2
        printer,                                       // 3
        undoArrow,                                     // 4
        scissors,                                      // 5
        twoPages,                                      // 6
        clipboard,                                     // 7
        [](QPainter &p) { letter(p, QStringLiteral("B"), true, false, false, Qt::black); },
        [](QPainter &p) { letter(p, QStringLiteral("I"), true, true, false, Qt::black); },
        [](QPainter &p) { letter(p, QStringLiteral("U"), true, false, true, Qt::black); },
        [](QPainter &p) { lines(p, Qt::AlignLeft); },  // 11
        [](QPainter &p) { lines(p, Qt::AlignHCenter); },
        [](QPainter &p) { lines(p, Qt::AlignRight); },
        bulletedList,                                  // 14
        binoculars,                                    // 15
        struckS,                                       // 16
        palette,                                       // 17
        checkMark,                                     // 18
        clockFace,                                     // 19
        symbolCube,                                    // 20
        [](QPainter &p) { letter(p, QStringLiteral("F"), true, true, false, blue); },
    };
    for (const Drawing &draw : drawings)
        images.add(icon(draw));
}
