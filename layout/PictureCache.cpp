#include "layout/PictureCache.h"

#include "rtf/Objects.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

namespace textlayout {

namespace {

QString keyOf(const QString &name, QSize size)
{
    return QStringLiteral("%1@%2x%3").arg(name).arg(size.width()).arg(size.height());
}

} // namespace

// What the cache and the decodes in the background share: a decode that ends after the cache
// is gone finds nothing to give its image to.
struct PictureCache::Shared
{
    QPointer<PictureCache> owner;
    struct Entry
    {
        QImage image; // null: undecodable
        std::list<QString>::iterator age;
    };
    QHash<QString, Entry> entries;
    std::list<QString> ages; // most recently drawn first
    qsizetype bytes = 0;
    QSet<QString> pending;

    void touch(Entry &e, const QString &key)
    {
        ages.erase(e.age);
        ages.push_front(key);
        e.age = ages.begin();
    }

    void store(const QString &key, const QImage &image)
    {
        ages.push_front(key);
        entries.insert(key, {image, ages.begin()});
        bytes += image.sizeInBytes();
        // The least recently drawn go first; the one just stored stays.
        while (bytes > MaxBytes && ages.size() > 1) {
            const QString oldest = ages.back();
            ages.pop_back();
            const auto it = entries.find(oldest);
            if (it != entries.end()) {
                bytes -= it->image.sizeInBytes();
                entries.erase(it);
            }
        }
    }
};

PictureCache::PictureCache(QObject *parent) : QObject(parent), d(std::make_shared<Shared>())
{
    d->owner = this;
}

PictureCache::~PictureCache() = default;

int PictureCache::pending() const
{
    return int(d->pending.size());
}

PictureCache::State PictureCache::image(const QTextFormat &format, QSize size, QImage *image)
{
    const std::optional<rtf::Picture> picture = rtf::Picture::of(format);
    if (!picture || size.isEmpty())
        return State::Undecodable;
    const QString key = keyOf(format.property(QTextFormat::ImageName).toString(), size);
    const auto known = d->entries.find(key);
    if (known != d->entries.end()) {
        d->touch(*known, key);
        *image = known->image;
        return known->image.isNull() ? State::Undecodable : State::Ready;
    }
    if (d->pending.contains(key))
        return State::Pending;
    // Few bytes can hold many pixels (a drawing in few colours): both must be small to be
    // decoded while painting.
    const QSize pixels = picture->data.size() <= BackgroundBytes ? picture->pixelSize() : QSize();
    if (picture->data.size() <= BackgroundBytes && qint64(pixels.width()) * pixels.height() <= BackgroundPixels) {
        const QImage decoded = picture->decode(size);
        d->store(key, decoded);
        *image = decoded;
        return decoded.isNull() ? State::Undecodable : State::Ready;
    }
    d->pending.insert(key);
    const std::weak_ptr<Shared> shared = d;
    QThreadPool::globalInstance()->start([shared, key, size, p = *picture] {
        const QImage decoded = p.decode(size);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [shared, key, decoded] {
                const std::shared_ptr<Shared> s = shared.lock();
                if (!s)
                    return;
                s->pending.remove(key);
                s->store(key, decoded);
                if (s->owner)
                    emit s->owner->ready();
            },
            Qt::QueuedConnection);
    });
    return State::Pending;
}

} // namespace textlayout
