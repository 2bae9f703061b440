// The document model's pictures, fields, notes, comments, kept groups and parts, to and from
// Qt's formats.

#include "rtf/Objects.h"

#include "rtf/Rtf.h"
#include "rtf/Tokenizer.h"
#include "rtf/Units.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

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

bool isMetafile(const QByteArray &kind)
{
    return startsWith(kind, "wmetafile") || startsWith(kind, "emfblip") || startsWith(kind, "pmmetafile");
}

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
        if (p < words.size() && isAsciiLetter(static_cast<unsigned char>(words[p]))) {
            at = p;
            continue; // a longer word
        }
        qint64 value = 0;
        bool any = false;
        while (p < words.size() && words[p] >= '0' && words[p] <= '9' && value < (1 << 24)) {
            value = value * 10 + (words[p++] - '0');
            any = true;
        }
        return any ? int(value) : -1;
    }
    return -1;
}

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
    if (header < 12 || header > 1024 || qsizetype(header) >= dib.size())
        return QImage();
    const int bits = header == 12 ? le16(dib, 10) : le16(dib, 14);
    const quint32 compression = header >= 40 ? le32(dib, 16) : 0;
    quint32 colours = header >= 40 ? le32(dib, 32) : 0;
    if (colours == 0 && bits > 0 && bits <= 8)
        colours = 1u << bits;
    if (colours > 256)
        return QImage();
    const quint32 entry = header == 12 ? 3 : 4;
    quint32 masks = (header == 40 && (compression == 3 || compression == 6)) ? (compression == 3 ? 12 : 16) : 0;
    const quint32 offset = 14 + header + masks + colours * entry;
    QByteArray file("BM");
    file.reserve(dib.size() + 14);
    const quint32 size = quint32(dib.size()) + 14;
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
    if (stride <= 0)
        stride = ((width * std::max(bits, 1) + 15) / 16) * 2;
    if (qint64(stride) * height > picture.data.size())
        return QImage();
    const auto *data = reinterpret_cast<const uchar *>(picture.data.constData());
    if (bits == 1) {
        QImage image(width, height, QImage::Format_Mono);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), data + qint64(y) * stride, size_t(std::min(stride, int(image.bytesPerLine()))));
        return image;
    }
    if (bits == 24 || bits == 32) {
        QImage image(width, height, QImage::Format_RGB32);
        const int step = bits / 8;
        if (qint64(width) * step > stride)
            return QImage();
        for (int y = 0; y < height; ++y) {
            const uchar *row = data + qint64(y) * stride;
            auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                out[x] = qRgb(row[x * step + 2], row[x * step + 1], row[x * step]);
        }
        return image;
    }
    return QImage();
}

QVariantList listOf(const QTextFormat &format, int property)
{
    return format.property(property).toList();
}

} // namespace

std::optional<Picture> Picture::of(const QTextFormat &format)
{
    if (!format.hasProperty(PictureDataProperty))
        return std::nullopt;
    Picture p;
    p.data = format.property(PictureDataProperty).toByteArray();
    p.kind = format.property(PictureKindProperty).toByteArray();
    p.size = format.property(PictureSizeProperty).toSize();
    p.goal = format.property(PictureGoalProperty).toSize();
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
    format.setProperty(PictureCropProperty, QRect(QPoint(cropLeft, cropTop), QPoint(cropRight, cropBottom)));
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
        return w > 0 && h != 0 ? QSize(w, std::abs(h)) : QSize();
    }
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
    if (longest > MaxShownSide) {
        w *= MaxShownSide / longest;
        h *= MaxShownSide / longest;
    }
    return QSizeF(std::max<qreal>(1, w), std::max<qreal>(1, h));
}

QRectF Picture::shownPart() const
{
    if (!(goal.width() > 0 && goal.height() > 0))
        return QRectF(0, 0, 1, 1);
    const qreal w = goal.width();
    const qreal h = goal.height();
    const qreal left = std::clamp(cropLeft / w, 0.0, 1.0);
    const qreal top = std::clamp(cropTop / h, 0.0, 1.0);
    const qreal right = std::clamp(1 - cropRight / w, left, 1.0);
    const qreal bottom = std::clamp(1 - cropBottom / h, top, 1.0);
    if (right - left <= 0 || bottom - top <= 0)
        return QRectF(0, 0, 1, 1);
    return QRectF(left, top, right - left, bottom - top);
}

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
    if (part != QRectF(0, 0, 1, 1)) {
        const QRect cut(int(part.x() * image.width()), int(part.y() * image.height()),
                        std::max(1, int(part.width() * image.width())), std::max(1, int(part.height() * image.height())));
        image = image.copy(cut);
    }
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
    const QSize pixels = p.pixelSize();
    if (pixels.isEmpty())
        return std::nullopt;
    p.size = pixels;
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
    p.size = image.size();
    p.goal = image.size() * TwipsPerDocumentUnit;
    return p;
}

bool isPicture(const QTextFormat &format)
{
    return format.hasProperty(PictureDataProperty);
}

QString Field::instructionText() const
{
    // The instruction is written by instructionRtf() and by the reader alike: escaped text,
    // \uN with one fallback character, and groups.
    QString out;
    Tokenizer tokenizer(std::string_view(instruction.constData(), std::size_t(instruction.size())));
    int depth = 0;
    int skip = 0;
    for (Token t = tokenizer.next(); t.type != Token::End; tokenizer.next(t)) {
        switch (t.type) {
        case Token::GroupOpen:
            ++depth;
            break;
        case Token::GroupClose:
            depth = std::max(0, depth - 1);
            break;
        case Token::Text:
            if (depth == 0) {
                std::string_view text = t.text;
                const std::size_t n = std::min<std::size_t>(std::size_t(skip), text.size());
                text.remove_prefix(n);
                skip -= int(n);
                out += QString::fromLatin1(text.data(), qsizetype(text.size()));
            }
            break;
        case Token::ControlSymbol:
            if (depth == 0 && (t.symbol == '\\' || t.symbol == '{' || t.symbol == '}'))
                out += QLatin1Char(t.symbol);
            break;
        case Token::Hex:
            if (depth == 0 && !t.invalid)
                out += QChar(t.byte);
            break;
        case Token::ControlWord:
            if (depth == 0 && t.name == "u") {
                out += QChar(char16_t(t.parameter < 0 ? t.parameter + 65536 : t.parameter));
                skip = 1;
            } else if (depth == 0 && t.name == "tab") {
                out += QLatin1Char('\t');
            }
            break;
        case Token::End:
            break;
        }
    }
    return out;
}

QByteArray instructionRtf(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c >= 0x20 && c < 0x7F) {
            out += char(c);
        } else if (c >= 0xA0 || (c >= 0x80 && c < 0xA0)) {
            out += "\\u" + QByteArray::number(c > 0x7FFF ? int(c) - 65536 : int(c)) + '?';
        }
    }
    return out;
}

namespace {

// The words of a field instruction: quoted arguments (in which a doubled backslash is one)
// and the rest split at spaces.
QStringList instructionWords(QStringView text)
{
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        if (i >= text.size())
            break;
        QString word;
        if (text[i] == u'"') {
            ++i;
            while (i < text.size() && text[i] != u'"') {
                if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'\\' || text[i + 1] == u'"'))
                    ++i;
                word += text[i++];
            }
            ++i;
            words << word;
            continue;
        }
        while (i < text.size() && !text[i].isSpace() && text[i] != u'"')
            word += text[i++];
        words << word;
    }
    return words;
}

} // namespace

QString linkTarget(QStringView instructionText)
{
    const QStringList words = instructionWords(instructionText);
    if (words.isEmpty() || words.first().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return QString();
    QString target;
    QString place;
    for (qsizetype k = 1; k < words.size(); ++k) {
        const QString &w = words[k];
        if (w.size() == 2 && w[0] == u'\\') {
            const QChar sw = w[1].toLower();
            // \l names a place, \o a tip and \t a frame; \m and \n take no argument.
            if ((sw == u'l' || sw == u'o' || sw == u't') && k + 1 < words.size()) {
                if (sw == u'l')
                    place = words[k + 1];
                ++k;
            }
            continue;
        }
        if (target.isEmpty())
            target = w;
    }
    if (!place.isEmpty())
        target += u'#' + place;
    return target;
}

bool isOpenableLink(const QString &target)
{
    const QUrl url(target, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"mailto")
        return !url.path().isEmpty();
    return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

QList<Field> fieldsOf(const QTextFormat &format)
{
    QList<Field> fields;
    if (!format.hasProperty(FieldsProperty))
        return fields;
    for (const QVariant &v : listOf(format, FieldsProperty)) {
        const QVariantList f = v.toList();
        if (f.size() == 3)
            fields.append({f[0].toInt(), f[1].toByteArray(), f[2].toByteArray()});
    }
    return fields;
}

void setFields(QTextCharFormat &format, const QList<Field> &fields)
{
    if (fields.isEmpty()) {
        format.clearProperty(FieldsProperty);
    } else {
        QVariantList list;
        for (const Field &f : fields)
            list.append(QVariant(QVariantList{f.id, f.instruction, f.flags}));
        format.setProperty(FieldsProperty, list);
    }
    for (const Field &f : fields) {
        const QString target = linkTarget(f.instructionText());
        if (!target.isEmpty()) {
            format.setAnchor(true);
            format.setAnchorHref(target);
            return;
        }
    }
    format.clearProperty(QTextFormat::IsAnchor);
    format.clearProperty(QTextFormat::AnchorHref);
}

std::optional<Note> Note::of(const QTextFormat &format)
{
    if (!format.hasProperty(NoteProperty))
        return std::nullopt;
    const QVariantList v = listOf(format, NoteProperty);
    if (v.size() != 2)
        return std::nullopt;
    return Note{v[0].toBool(), v[1].toByteArray()};
}

void Note::applyTo(QTextCharFormat &format) const
{
    format.setProperty(NoteProperty, QVariantList{endnote, rtf});
}

std::optional<Comment> Comment::of(const QTextFormat &format)
{
    if (!format.hasProperty(CommentProperty))
        return std::nullopt;
    const QVariantList v = listOf(format, CommentProperty);
    if (v.size() != 5)
        return std::nullopt;
    return Comment{v[0].toString(), v[1].toString(), v[2].toByteArray(), v[3].toByteArray(), v[4].toByteArray()};
}

void Comment::applyTo(QTextCharFormat &format) const
{
    format.setObjectType(CommentObject);
    format.setProperty(CommentProperty, QVariantList{initials, author, ref, date, rtf});
}

QList<QByteArray> commentRangesOf(const QTextFormat &format)
{
    QList<QByteArray> refs;
    for (const QVariant &v : listOf(format, CommentRangesProperty))
        refs.append(v.toByteArray());
    return refs;
}

void setCommentRanges(QTextCharFormat &format, const QList<QByteArray> &refs)
{
    if (refs.isEmpty()) {
        format.clearProperty(CommentRangesProperty);
        return;
    }
    QVariantList list;
    for (const QByteArray &r : refs)
        list.append(r);
    format.setProperty(CommentRangesProperty, list);
}

QVariant KeptGroup::toVariant() const
{
    QVariantList fontList;
    for (const auto &[number, font] : fonts)
        fontList << number << font.name << font.charset;
    QVariantList colorList;
    for (const auto &[number, rgb] : colors)
        colorList << number << uint(rgb);
    return QVariantList{rtf, fontList, colorList};
}

KeptGroup KeptGroup::fromVariant(const QVariant &value)
{
    KeptGroup g;
    const QVariantList v = value.toList();
    if (v.size() != 3)
        return g;
    g.rtf = v[0].toByteArray();
    const QVariantList fontList = v[1].toList();
    for (qsizetype k = 0; k + 2 < fontList.size(); k += 3)
        g.fonts[fontList[k].toInt()] = {fontList[k + 1].toString(), fontList[k + 2].toInt()};
    const QVariantList colorList = v[2].toList();
    for (qsizetype k = 0; k + 1 < colorList.size(); k += 2)
        g.colors[colorList[k].toInt()] = QRgb(colorList[k + 1].toUInt());
    return g;
}

namespace {

std::vector<KeptGroup> groupsOf(const QTextFormat &format, int property)
{
    std::vector<KeptGroup> groups;
    if (!format.hasProperty(property))
        return groups;
    for (const QVariant &v : listOf(format, property))
        groups.push_back(KeptGroup::fromVariant(v));
    return groups;
}

void setGroups(QTextFormat &format, int property, const std::vector<KeptGroup> &groups)
{
    if (groups.empty()) {
        format.clearProperty(property);
        return;
    }
    QVariantList list;
    for (const KeptGroup &g : groups)
        list.append(g.toVariant());
    format.setProperty(property, list);
}

} // namespace

std::vector<KeptGroup> keptBefore(const QTextFormat &format)
{
    return groupsOf(format, KeptBeforeProperty);
}

void setKeptBefore(QTextFormat &format, const std::vector<KeptGroup> &groups)
{
    setGroups(format, KeptBeforeProperty, groups);
}

std::vector<KeptGroup> keptAtEnd(const QTextFormat &blockFormat)
{
    return groupsOf(blockFormat, KeptAtEndProperty);
}

void setKeptAtEnd(QTextFormat &blockFormat, const std::vector<KeptGroup> &groups)
{
    setGroups(blockFormat, KeptAtEndProperty, groups);
}

std::optional<KeptGroup> objectOf(const QTextFormat &format)
{
    if (!format.hasProperty(ObjectProperty))
        return std::nullopt;
    return KeptGroup::fromVariant(format.property(ObjectProperty));
}

void setObject(QTextFormat &format, const KeptGroup &object)
{
    format.setProperty(ObjectProperty, object.toVariant());
}

bool isAutoNumber(const QTextFormat &format)
{
    return format.boolProperty(AutoNumberProperty);
}

void setAutoNumber(QTextFormat &format)
{
    format.setProperty(AutoNumberProperty, true);
}

DocumentParts DocumentParts::of(const QTextDocument *document)
{
    DocumentParts d;
    const QTextFrameFormat root = document->rootFrame()->frameFormat();
    const QVariantList all = root.property(DocumentPartsProperty).toList();
    if (all.size() != 3)
        return d;
    for (const QVariant &v : all[0].toList()) {
        const QVariantList p = v.toList();
        if (p.size() == 2)
            d.parts.push_back({p[0].toByteArray(), p[1].toByteArray()});
    }
    for (const QVariant &v : all[1].toList()) {
        const QVariantList e = v.toList();
        if (e.size() == 3)
            d.info.push_back({e[0].toByteArray(), e[1].toString(), e[2].toByteArray()});
    }
    for (const QVariant &v : all[2].toList())
        d.kept.push_back(KeptGroup::fromVariant(v));
    return d;
}

void DocumentParts::applyTo(QTextDocument *document) const
{
    QTextFrameFormat root = document->rootFrame()->frameFormat();
    if (isEmpty()) {
        if (!root.hasProperty(DocumentPartsProperty))
            return;
        root.clearProperty(DocumentPartsProperty);
    } else {
        QVariantList partList;
        for (const Part &p : parts)
            partList.append(QVariant(QVariantList{p.word, p.rtf}));
        QVariantList infoList;
        for (const InfoEntry &e : info)
            infoList.append(QVariant(QVariantList{e.word, e.text, e.words}));
        QVariantList keptList;
        for (const KeptGroup &g : kept)
            keptList.append(g.toVariant());
        root.setProperty(DocumentPartsProperty, QVariantList{partList, infoList, keptList});
    }
    document->rootFrame()->setFrameFormat(root);
}

namespace {

constexpr int AttachedProperties[] = {
    PictureDataProperty, PictureKindProperty, PictureSizeProperty, PictureGoalProperty, PictureScaleProperty,
    PictureCropProperty, PictureWordsProperty, FieldsProperty, NoteProperty, AutoNumberProperty, CommentProperty,
    CommentRangesProperty, KeptBeforeProperty, ObjectProperty,
};

} // namespace

bool hasAttachments(const QTextCharFormat &format)
{
    if (format.objectType() != QTextFormat::NoObject || format.isAnchor())
        return true;
    for (const int p : AttachedProperties)
        if (format.hasProperty(p))
            return true;
    return false;
}

QTextCharFormat withoutAttachments(const QTextCharFormat &format)
{
    QTextCharFormat plain = format;
    for (const int p : AttachedProperties)
        plain.clearProperty(p);
    plain.clearProperty(QTextFormat::ObjectType);
    plain.clearProperty(QTextFormat::ImageName);
    plain.clearProperty(QTextFormat::ImageWidth);
    plain.clearProperty(QTextFormat::ImageHeight);
    plain.clearProperty(QTextFormat::ImageQuality);
    plain.clearProperty(QTextFormat::IsAnchor);
    plain.clearProperty(QTextFormat::AnchorHref);
    plain.clearProperty(QTextFormat::AnchorName);
    return plain;
}

QString plainTextOfRtf(const QByteArray &rtf)
{
    QTextDocument document;
    if (!readRtf(rtf, &document))
        return QString();
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += u'\n';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // A note's own number, and objects, are no text of it.
            if (isAutoNumber(f.charFormat()))
                continue;
            QString part = f.text();
            part.remove(QChar::ObjectReplacementCharacter);
            text += part;
        }
    }
    return text.trimmed();
}

} // namespace rtf
