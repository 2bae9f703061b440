// The document model's pictures, to and from Qt's image formats.

#include "rtf/Objects.h"

#include "rtf/Tokenizer.h"
#include "rtf/Units.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace rtf {

namespace {

bool startsWith(const QByteArray &kind, const char *word)
{
    return kind.startsWith(word);
}

// Matches by prefix because a kind carries its parameter, as in "wmetafile8". shownSize() uses the
// answer to choose between hundredths of a millimetre and pixels.
bool isMetafile(const QByteArray &kind)
{
    return startsWith(kind, "wmetafile") || startsWith(kind, "emfblip") || startsWith(kind, "pmmetafile");
}

// These two kinds hold a complete image file with its own header, so pixelSize() and decode() can
// give the bytes to QImageReader as they are.
bool isBlip(const QByteArray &kind)
{
    return startsWith(kind, "pngblip") || startsWith(kind, "jpegblip");
}

// Names are unique in the process: two pictures of one name are one picture.
QString newPictureName()
{
    static std::atomic<quint64> counter{0};
    return QStringLiteral("vemra-picture:%1").arg(++counter);
}

// The number after a word in a picture's other words ("\wbmbitspixel24"); -1 when absent.
int wordValue(const QByteArray &words, const char *word)
{
    const QByteArray key = QByteArray("\\") + word;
    qsizetype at = 0;
    while ((at = words.indexOf(key, at)) >= 0) {
        qsizetype p = at + key.size();
        // A letter after the key means that only the beginning of another word matched. The search
        // goes on behind the key, so each round moves forward.
        if (p < words.size() && isAsciiLetter(static_cast<unsigned char>(words[p]))) {
            at = p;
            continue; // a longer word
        }
        qint64 value = 0;
        bool any = false;
        // The limit is tested before each digit is added, so the largest result is 16777215 * 10 +
        // 9 = 167772159, which still fits an int. A minus sign is no digit, so a negative
        // parameter counts as absent.
        while (p < words.size() && words[p] >= '0' && words[p] <= '9' && value < (1 << 24)) {
            value = value * 10 + (words[p++] - '0');
            any = true;
        }
        return any ? int(value) : -1;
    }
    return -1;
}

// Reads a little-endian number byte by byte, whatever the alignment or the host's byte order: 28
// 00 00 00 gives 40. Past the end it gives 0, which callers treat as a missing header or size.
quint32 le32(const QByteArray &b, qsizetype at)
{
    if (at + 4 > b.size())
        return 0;
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    if (at + 2 > b.size())
        return 0;
    const auto *u = reinterpret_cast<const uchar *>(b.constData() + at);
    return quint16(u[0] | u[1] << 8);
}

// A device-independent bitmap is a BMP file without its file header: Qt reads it with one.
QImage decodeDib(const QByteArray &dib)
{
    const quint32 header = le32(dib, 0);
    // The first field of the bitmap is the length of its own header, 12 being the oldest form. A
    // header that fills all the data leaves no pixels to read.
    if (header < 12 || header > 1024 || qsizetype(header) >= dib.size())
        return QImage();
    // The 12-byte header holds width and height in 16 bits each, so its depth comes at byte 10
    // instead of 14.
    const int bits = header == 12 ? le16(dib, 10) : le16(dib, 14);
    const quint32 compression = header >= 40 ? le32(dib, 16) : 0;
    quint32 colours = header >= 40 ? le32(dib, 32) : 0;
    // A count of zero stands for the full palette of the depth: 4 bits give 16 colours.
    if (colours == 0 && bits > 0 && bits <= 8)
        colours = 1u << bits;
    if (colours > 256)
        return QImage();
    // Palette entries are three bytes after the 12-byte header and four after the longer ones.
    const quint32 entry = header == 12 ? 3 : 4;
    // With a 40-byte header the channel masks follow it as separate data, three or four of four
    // bytes each, and push the pixels further back.
    quint32 masks = (header == 40 && (compression == 3 || compression == 6)) ? (compression == 3 ? 12 : 16) : 0;
    // Where the pixels start, counted from the beginning of the file. An 8-bit bitmap with a
    // 40-byte header and a full palette gives 14 + 40 + 0 + 256 * 4 = 1078.
    const quint32 offset = 14 + header + masks + colours * entry;
    QByteArray file("BM");
    file.reserve(dib.size() + 14);
    const quint32 size = quint32(dib.size()) + 14;
    // Little-endian, after the two letters: file size, four reserved bytes, pixel offset. Together
    // they make the 14 bytes added to the size above.
    for (const quint32 v : {size, quint32(0), offset})
        for (int k = 0; k < 4; ++k)
            file.append(char((v >> (8 * k)) & 0xFF));
    file.append(dib);
    QImage image;
    image.loadFromData(file, "BMP");
    return image;
}

// A device-dependent bitmap: rows of pixels as the display held them, of a depth the words
// name; monochrome and true-colour ones are read.
QImage decodeDeviceBitmap(const Picture &picture)
{
    const int bits = wordValue(picture.words, "wbmbitspixel");
    const int width = picture.size.width();
    const int height = picture.size.height();
    int stride = wordValue(picture.words, "wbmwidthbytes");
    if (width <= 0 || height <= 0 || width > 1 << 14 || height > 1 << 14)
        return QImage();
    // Rows are padded to whole 16-bit words: 10 monochrome pixels take (10 + 15) / 16 = 1 word, so
    // 2 bytes.
    if (stride <= 0)
        stride = ((width * std::max(bits, 1) + 15) / 16) * 2;
    // The loops below read whole rows without further checks, so the data must hold all of them.
    // The product is taken in 64 bits.
    if (qint64(stride) * height > picture.data.size())
        return QImage();
    const auto *data = reinterpret_cast<const uchar *>(picture.data.constData());
    if (bits == 1) {
        QImage image(width, height, QImage::Format_Mono);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
        // QImage pads its rows to 32 bits and the source to 16, so the lengths can differ: 10
        // pixels take 4 bytes here and 2 there. Copying the shorter length stays inside both rows.
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), data + qint64(y) * stride, size_t(std::min(stride, int(image.bytesPerLine()))));
        return image;
    }
    if (bits == 24 || bits == 32) {
        QImage image(width, height, QImage::Format_RGB32);
        const int step = bits / 8;
        // The stride may come from the picture's words, so it can be too short for the width; the
        // pixel loop would then read beyond its row.
        if (qint64(width) * step > stride)
            return QImage();
        for (int y = 0; y < height; ++y) {
            const uchar *row = data + qint64(y) * stride;
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            // Pixels are stored blue, green, red; the fourth byte of 32-bit ones is not used.
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
        }
        return image;
    }
    return QImage();
}

} // namespace

std::optional<Picture> Picture::of(const QTextFormat &format)
{
    // The data property alone marks a picture, even when its bytes are empty; applyTo() sets it
    // each time.
    if (!format.hasProperty(PictureDataProperty))
        return std::nullopt;
    Picture p;
    p.data = format.property(PictureDataProperty).toByteArray();
    p.kind = format.property(PictureKindProperty).toByteArray();
    p.size = format.property(PictureSizeProperty).toSize();
    p.goal = format.property(PictureGoalProperty).toSize();
    // Without the property the defaults of 100 percent stay; converting a missing value would give
    // -1 by -1.
    if (format.hasProperty(PictureScaleProperty)) {
        const QSize scale = format.property(PictureScaleProperty).toSize();
        p.scaleX = scale.width();
        p.scaleY = scale.height();
    }
    const QRect crop = format.property(PictureCropProperty).toRect();
    p.cropLeft = crop.left();
    p.cropTop = crop.top();
    p.cropRight = crop.right();
    p.cropBottom = crop.bottom();
    p.words = format.property(PictureWordsProperty).toByteArray();
    return p;
}

// Stores the fields so that of() reads them back, and fixes the shown size at this moment: after a
// change to the goal, crop or scale the picture has to be applied again. Each call gives a new
// name, even for the same picture.
void Picture::applyTo(QTextImageFormat &format) const
{
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(newPictureName());
    const QSizeF shown = shownSize();
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    format.setProperty(PictureDataProperty, data);
    format.setProperty(PictureKindProperty, kind);
    format.setProperty(PictureSizeProperty, size);
    format.setProperty(PictureGoalProperty, goal);
    format.setProperty(PictureScaleProperty, QSize(scaleX, scaleY));
    // The rectangle only carries four numbers. Built from two corner points, it returns them
    // unchanged from right() and bottom(); a width and height would not.
    format.setProperty(PictureCropProperty, QRect(QPoint(cropLeft, cropTop), QPoint(cropRight, cropBottom)));
    // A format that held another picture before must not keep that one's words.
    if (!words.isEmpty())
        format.setProperty(PictureWordsProperty, words);
    else
        format.clearProperty(PictureWordsProperty);
}

QSize Picture::pixelSize() const
{
    if (startsWith(kind, "dibitmap")) {
        const quint32 header = le32(data, 0);
        if (header == 12)
            return QSize(le16(data, 4), le16(data, 6));
        const int w = int(le32(data, 4));
        const int h = int(le32(data, 8));
        // A negative height marks rows stored from the top down; only its magnitude is the size.
        return w > 0 && h != 0 ? QSize(w, std::abs(h)) : QSize();
    }
    // Device bitmaps have no header of their own, so the size given in the RTF is the only one.
    if (startsWith(kind, "wbitmap"))
        return size.isEmpty() ? QSize() : size;
    if (!isBlip(kind))
        return QSize();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size().isValid() ? reader.size() : QSize();
}

// Takes the goal first, then the image's own pixels, then the stated size, and applies crop, scale
// and the upper bound in that order. A goal of 2880 by 1440 twips with 720 cropped at the left and
// a scale of 50 percent goes to 2160 by 1440, then 1080 by 720, and shows at 72 by 48 units.
QSizeF Picture::shownSize() const
{
    // In twips until the end; as doubles, so that no number of the file overflows.
    qreal w = 0;
    qreal h = 0;
    if (goal.width() > 0 && goal.height() > 0) {
        w = goal.width();
        h = goal.height();
    } else if (const QSize pixels = pixelSize(); !pixels.isEmpty()) {
        w = qreal(pixels.width()) * TwipsPerDocumentUnit;
        h = qreal(pixels.height()) * TwipsPerDocumentUnit;
    } else if (size.width() > 0 && size.height() > 0) {
        // Metafiles give hundredths of a millimetre, the others pixels.
        const qreal unit = isMetafile(kind) ? 1440.0 / 2540.0 : TwipsPerDocumentUnit;
        w = size.width() * unit;
        h = size.height() * unit;
    } else {
        w = h = 1440; // nothing says: an inch square
    }
    // Crops are measured on the unscaled picture, so they come off before the scale. Negative ones
    // add to the size. If either side would vanish, the crop is ignored on both.
    const qreal croppedW = w - qreal(cropLeft) - qreal(cropRight);
    const qreal croppedH = h - qreal(cropTop) - qreal(cropBottom);
    if (croppedW > 0 && croppedH > 0) {
        w = croppedW;
        h = croppedH;
    }
    w *= (scaleX > 0 ? scaleX : 100) / 100.0;
    h *= (scaleY > 0 ? scaleY : 100) / 100.0;
    w /= TwipsPerDocumentUnit;
    h /= TwipsPerDocumentUnit;
    const qreal longest = std::max(w, h);
    // One factor for both sides keeps the proportions: 4224 by 1056 becomes 2112 by 528.
    if (longest > MaxShownSide) {
        w *= MaxShownSide / longest;
        h *= MaxShownSide / longest;
    }
    return QSizeF(std::max<qreal>(1, w), std::max<qreal>(1, h));
}

QRectF Picture::shownPart() const
{
    // Crops are in twips, so only a goal in twips can turn them into fractions; without one the
    // whole image shows.
    if (!(goal.width() > 0 && goal.height() > 0))
        return QRectF(0, 0, 1, 1);
    const qreal w = goal.width();
    const qreal h = goal.height();
    const qreal left = std::clamp(cropLeft / w, 0.0, 1.0);
    const qreal top = std::clamp(cropTop / h, 0.0, 1.0);
    // With left as the lower bound, the right edge cannot fall before the left one. A goal width
    // of 2880 with 720 cropped on each side gives 0.25 to 0.75. Negative crops end at the image's
    // edge.
    const qreal right = std::clamp(1 - cropRight / w, left, 1.0);
    const qreal bottom = std::clamp(1 - cropBottom / h, top, 1.0);
    if (right - left <= 0 || bottom - top <= 0)
        return QRectF(0, 0, 1, 1);
    return QRectF(left, top, right - left, bottom - top);
}

// Decodes by kind, then cuts out the shown part, then scales what is left. Kinds without a branch
// here, the metafiles among them, leave the image null.
QImage Picture::decode(QSize scaled) const
{
    QImage image;
    if (startsWith(kind, "dibitmap")) {
        image = decodeDib(data);
    } else if (startsWith(kind, "wbitmap")) {
        image = decodeDeviceBitmap(*this);
    } else if (isBlip(kind)) {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Cropped pictures are cut from the whole image; the others decode at the size they
        // show at where the format allows (JPEG), which is much quicker.
        const QSize own = reader.size();
        const QRectF part = shownPart();
        if (scaled.isValid() && part == QRectF(0, 0, 1, 1) && own.isValid()
            && own.width() > scaled.width() && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(scaled);
        image = reader.read();
    }
    if (image.isNull())
        return image;
    const QRectF part = shownPart();
    // The exact comparison works because shownPart() returns precisely this rectangle when nothing
    // is cropped.
    if (part != QRectF(0, 0, 1, 1)) {
        // Fractions become whole pixels by truncation, with at least one pixel kept: 0.25 and 0.5
        // of 100 columns cut 50 columns from column 25.
        const QRect cut(int(part.x() * image.width()), int(part.y() * image.height()),
                        std::max(1, int(part.width() * image.width())), std::max(1, int(part.height() * image.height())));
        image = image.copy(cut);
    }
    // Skipped when the reader has already delivered the requested size. Otherwise the result gets
    // exactly that size, even where this changes the proportions.
    if (scaled.isValid() && !scaled.isEmpty() && image.size() != scaled)
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QString Picture::kindName() const
{
    if (startsWith(kind, "pngblip"))
        return QStringLiteral("PNG picture");
    if (startsWith(kind, "jpegblip"))
        return QStringLiteral("JPEG picture");
    if (startsWith(kind, "emfblip"))
        return QStringLiteral("EMF picture");
    if (startsWith(kind, "wmetafile"))
        return QStringLiteral("Windows metafile");
    if (startsWith(kind, "pmmetafile"))
        return QStringLiteral("OS/2 metafile");
    if (startsWith(kind, "macpict"))
        return QStringLiteral("QuickDraw picture");
    if (startsWith(kind, "dibitmap") || startsWith(kind, "wbitmap"))
        return QStringLiteral("Bitmap");
    return QStringLiteral("Picture");
}

std::optional<Picture> pictureOfImageData(const QByteArray &bytes)
{
    Picture p;
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        p.kind = "pngblip";
    else if (bytes.startsWith("\xff\xd8\xff"))
        p.kind = "jpegblip";
    else
        return std::nullopt;
    p.data = bytes;
    // The kind has to be set before this call, since pixelSize() chooses by it how to read the
    // data. Bytes with the right signature but no readable size are refused here.
    const QSize pixels = p.pixelSize();
    if (pixels.isEmpty())
        return std::nullopt;
    p.size = pixels;
    // At 15 twips to a 96-dpi pixel, 200 by 100 pixels become a goal of 3000 by 1500 twips, which
    // shownSize() turns back into 200 by 100 units.
    p.goal = pixels * TwipsPerDocumentUnit;
    return p;
}

Picture pictureOfImage(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    Picture p;
    p.kind = "pngblip";
    p.data = png;
    // QImage::size() counts stored pixels, so the device pixel ratio of the image does not affect
    // the size it shows at.
    p.size = image.size();
    p.goal = image.size() * TwipsPerDocumentUnit;
    return p;
}

// The same test as in Picture::of(), so this is true exactly when of() returns a picture, without
// copying its properties.
bool isPicture(const QTextFormat &format)
{
    return format.hasProperty(PictureDataProperty);
}

} // namespace rtf
