#pragma once

// Pictures decoded for painting: each at the size it is drawn at, the most recently drawn
// kept up to a bound; large ones are decoded in the background, so that a document full of
// pictures paints at once and each shows when it is ready.

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <list>
#include <memory>

class QTextFormat;

namespace textlayout {

class PictureCache : public QObject
{
    Q_OBJECT
public:
    explicit PictureCache(QObject *parent = nullptr);
    ~PictureCache() override;

    enum class State { Ready, Pending, Undecodable };
    // The picture of an image format at size (device pixels) in *image when Ready; Pending
    // while it is decoded in the background (ready() follows).
    State image(const QTextFormat &format, QSize size, QImage *image);

    // Pictures of more bytes or pixels than these are decoded in the background.
    static constexpr qsizetype BackgroundBytes = 64 * 1024;
    static constexpr qint64 BackgroundPixels = 1024 * 1024;
    // Decoded images are kept up to this many bytes.
    static constexpr qsizetype MaxBytes = 128 * 1024 * 1024;
    // Pictures still being decoded.
    int pending() const;

signals:
    void ready();

private:
    struct Shared;
    std::shared_ptr<Shared> d;
};

} // namespace textlayout
