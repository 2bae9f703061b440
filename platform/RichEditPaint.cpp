// Painting: Qt draws the text, the caret and the selection; the control adds the bullets Qt
// would draw outside the editing area.

#include "platform/RichEditPrivate.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace plat {

namespace {

// The first block whose box reaches below y (document coordinates), or one before it. Qt's
// hit test walks the document from its start, milliseconds on a large one at every blink of
// the caret; this looks up O(log n) blocks. A block without lines yet counts as below y, so
// probing never forces the layout further than Qt has got.
QTextBlock firstBlockReaching(QTextDocument *doc, qreal y)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    int lo = 0, hi = doc->blockCount() - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const QTextBlock block = doc->findBlockByNumber(mid);
        if (block.layout()->lineCount() > 0 && layout->blockBoundingRect(block).bottom() <= y)
            lo = mid + 1;
        else
            hi = mid;
    }
    return doc->findBlockByNumber(lo);
}

} // namespace

void TRichEdit::paintEvent(QPaintEvent *event)
{
    QTextEdit::paintEvent(event);
    // Qt draws a bullet a space's width left of the paragraph's text; a paragraph whose text
    // starts near the left edge (files may hold such) would lose it there. Those get their
    // bullet drawn here, in the room left of the text.
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QPainter painter;
    const QRect dirty = event->rect();
    for (QTextBlock block = firstBlockReaching(document(), scroll.y() + dirty.top());
         block.isValid(); block = block.next()) {
        const QRectF bounds = layout->blockBoundingRect(block).translated(-scroll);
        if (bounds.top() > dirty.bottom())
            break;
        const QTextLayout *textLayout = block.layout();
        if (!block.textList() || !block.isVisible() || textLayout->lineCount() == 0)
            continue;
        QTextCharFormat format = block.charFormat();
        QFont font = document()->defaultFont();
        font = format.font().resolve(font);
        const QFontMetricsF metrics(font, viewport());
        const QTextLine line = textLayout->lineAt(0);
        const qreal textX = bounds.left() + line.naturalTextRect().left();
        qreal size = std::floor(metrics.lineSpacing() / 3);
        const qreal qtLeft = textX - metrics.horizontalAdvance(u' ') - size;
        if (qtLeft >= -scroll.x())
            continue; // Qt's own bullet shows
        const qreal left = std::max(-scroll.x(), qtLeft);
        size = std::max<qreal>(3, std::min(size, textX - 1 - left));
        if (left + size <= 0)
            continue;
        if (!painter.isActive()) {
            painter.begin(viewport());
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
        }
        const QBrush brush = format.hasProperty(QTextFormat::ForegroundBrush)
                                 ? format.foreground() : palette().brush(QPalette::Text);
        painter.setBrush(brush);
        const qreal top = bounds.top() + line.y() + (metrics.height() - size) / 2;
        painter.drawEllipse(QRectF(left, top, size, size));
    }
}

} // namespace plat
