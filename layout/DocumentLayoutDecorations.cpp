// Decorations: marks over ranges of a paragraph's text, drawn over its lines after the text.

#include "layout/DocumentLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace textlayout {

namespace {

// A wave under [x1, x2] about y, of about a pixel's height each way.
void drawWave(QPainter *painter, qreal x1, qreal x2, qreal y, const QColor &color)
{
    constexpr qreal Half = 2; // half a wave's length
    constexpr qreal Height = 1.25;
    QPainterPath path(QPointF(x1, y));
    bool up = true;
    for (qreal x = x1; x < x2; x += Half, up = !up)
        path.quadTo(QPointF(x + Half / 2, y + (up ? -Height : Height) * 2), QPointF(std::min(x + Half, x2), y));
    painter->setPen(QPen(color, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path);
}

} // namespace

void DocumentLayout::drawDecorations(QPainter *painter, const QTextBlock &block, const QTextLayout &layout,
                                     const QRectF &clip, int from, int length, int skipAt, int skipLength) const
{
    if (!m_decorations)
        return;
    std::vector<Decoration> marks;
    m_decorations->decorate(block, marks);
    if (marks.empty())
        return;
    const auto inLayout = [&](int p) { return p > skipAt ? p + skipLength : p; };
    const QPointF origin = layout.position();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    for (const Decoration &mark : marks) {
        const int start = std::max(mark.start, from) - from;
        const int end = std::min(mark.start + mark.length, from + length) - from;
        if (start >= end)
            continue;
        const int a = inLayout(start);
        const int b = inLayout(end);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const int lineStart = line.textStart();
            const int lineEnd = lineStart + line.textLength();
            if (lineStart >= b)
                break;
            // A long paragraph's piece has many lines out of view, each mark a wave to build.
            const qreal top = origin.y() + line.y();
            if (lineEnd <= a || (clip.isValid() && (top > clip.bottom() || top + line.height() < clip.top())))
                continue;
            const qreal x1 = line.cursorToX(std::max(a, lineStart));
            const qreal x2 = line.cursorToX(std::min(b, lineEnd));
            // Below the baseline, clear of the letters, within the line's descent.
            const qreal y = line.y() + line.ascent() + std::min<qreal>(line.descent() - 1.5, 2.5);
            drawWave(painter, origin.x() + std::min(x1, x2), origin.x() + std::max(x1, x2),
                     origin.y() + y, mark.color);
        }
    }
    painter->restore();
}

} // namespace textlayout
