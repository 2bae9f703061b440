// Inline objects: pictures at the size they show at, drawn from their decoded image or as a
// framed placeholder; a comment's mark and a note's mark of its own.

#include "layout/DocumentLayout.h"

#include "rtf/Objects.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextInlineObject>

#include <cmath>

namespace textlayout {

namespace {

// Sizes as the stock layout gives images: whole pixels.
QSizeF pictureSize(const QTextImageFormat &image)
{
    const qreal w = image.hasProperty(QTextFormat::ImageWidth) ? std::round(image.width()) : 0;
    const qreal h = image.hasProperty(QTextFormat::ImageHeight) ? std::round(image.height()) : 0;
    // An image of another program's with no size of its own (none is ever loaded).
    if (w <= 0 || h <= 0)
        return QSizeF(16, 16);
    return QSizeF(w, h);
}

void drawPlaceholder(QPainter *painter, const QRectF &rect, const QString &label, const QColor &ink)
{
    painter->save();
    QColor frame = ink;
    frame.setAlpha(110);
    painter->setPen(QPen(frame, 1, Qt::DashLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
    if (!label.isEmpty()) {
        QFont font = painter->font();
        font.setPixelSize(11);
        painter->setFont(font);
        const QFontMetricsF metrics(font);
        if (metrics.horizontalAdvance(label) + 8 <= rect.width() && metrics.height() + 4 <= rect.height()) {
            painter->setPen(frame);
            painter->drawText(rect, Qt::AlignCenter, label);
        }
    }
    painter->restore();
}

} // namespace

void DocumentLayout::resizeInlineObject(QTextInlineObject item, int position, const QTextFormat &format)
{
    const QTextCharFormat chars = format.toCharFormat();
    const QFontMetricsF metrics(chars.font().resolve(document()->defaultFont()), paintDevice());
    switch (format.objectType()) {
    case QTextFormat::ImageObject: {
        const QSizeF size = pictureSize(format.toImageFormat());
        item.setWidth(size.width());
        // On the baseline, as the stock layout sets images; a middle one about the x-height.
        if (chars.verticalAlignment() == QTextCharFormat::AlignMiddle) {
            const qreal halfX = metrics.xHeight() / 2;
            item.setAscent((size.height() + halfX) / 2);
            item.setDescent((size.height() - halfX) / 2);
        } else {
            item.setAscent(size.height());
            item.setDescent(0);
        }
        return;
    }
    case rtf::CommentObject:
    case rtf::NoteMarkObject:
        item.setWidth(std::ceil(metrics.height() * 0.6));
        item.setAscent(metrics.ascent());
        item.setDescent(metrics.descent());
        return;
    default:
        QAbstractTextDocumentLayout::resizeInlineObject(item, position, format);
        return;
    }
}

void DocumentLayout::drawInlineObject(QPainter *painter, const QRectF &rect, QTextInlineObject object,
                                      int position, const QTextFormat &format)
{
    const QColor ink = format.toCharFormat().foreground().style() != Qt::NoBrush
                           ? format.toCharFormat().foreground().color()
                           : QColor(Qt::black);
    switch (format.objectType()) {
    case QTextFormat::ImageObject: {
        const std::optional<rtf::Picture> picture = rtf::Picture::of(format);
        if (!picture) {
            drawPlaceholder(painter, rect, QString(), ink);
            return;
        }
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        const QSize device = (rect.size() * ratio).toSize();
        QImage image;
        switch (m_pictures.image(format, device, &image)) {
        case PictureCache::State::Ready:
            // Decoded at the size it is drawn at: drawn pixel for pixel, at a whole pixel (a
            // centred line can put it at a half one, which would filter every pixel).
            image.setDevicePixelRatio(ratio);
            painter->drawImage(QPointF(std::round(rect.x() * ratio) / ratio, std::round(rect.y() * ratio) / ratio), image);
            return;
        case PictureCache::State::Pending:
            drawPlaceholder(painter, rect, QString(), ink);
            return;
        case PictureCache::State::Undecodable:
            drawPlaceholder(painter, rect, picture->kindName(), ink);
            return;
        }
        return;
    }
    case rtf::CommentObject: {
        // A small note, in the colours of a sticky note.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = std::min(rect.width(), rect.height() * 0.7);
        const QRectF note(rect.center().x() - side / 2, rect.top() + (rect.height() - side) / 2 - side * 0.2, side, side);
        painter->setPen(QPen(QColor(160, 120, 0), 1));
        painter->setBrush(QColor(255, 220, 80));
        painter->drawRoundedRect(note, 1.5, 1.5);
        painter->restore();
        return;
    }
    case rtf::NoteMarkObject: {
        painter->save();
        QFont font = format.toCharFormat().font().resolve(document()->defaultFont());
        font.setPointSizeF(std::max<qreal>(4, font.pointSizeF() * 0.7));
        painter->setFont(font);
        painter->setPen(ink);
        painter->drawText(rect, Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("*"));
        painter->restore();
        return;
    }
    default:
        QAbstractTextDocumentLayout::drawInlineObject(painter, rect, object, position, format);
        return;
    }
}

bool DocumentLayout::holdsObjects(const QTextBlock &block) const
{
    const int n = block.blockNumber();
    const bool known = inStep() && n >= 0 && n < int(m_paragraphs.size());
    if (known && m_paragraphs[size_t(n)].objects >= 0)
        return m_paragraphs[size_t(n)].objects;
    bool any = false;
    for (auto it = block.begin(); !it.atEnd() && !any; ++it)
        any = it.fragment().charFormat().objectType() != QTextFormat::NoObject;
    if (known)
        m_paragraphs[size_t(n)].objects = any;
    return any;
}

int DocumentLayout::picturesPending() const
{
    return m_pictures.pending();
}

} // namespace textlayout
