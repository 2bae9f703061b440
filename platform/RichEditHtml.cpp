// HTML on the clipboard: the selection as HTML with its pictures in it as data, and HTML from
// other programs (a browser, a mail program) read with its formatting, links and pictures,
// loading nothing it names.

#include "platform/RichEditPrivate.h"

#include "rtf/Objects.h"
#include "rtf/Units.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

#include <cmath>
#include <vector>

namespace plat {

namespace {

// Answers every request for a resource with nothing: HTML on the clipboard can name files of
// this machine and addresses on the network, and pasting loads neither.
class SealedDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

// A picture as a data address for HTML; empty for one no browser can show (a metafile).
QString dataUrlOf(const rtf::Picture &picture)
{
    QByteArray bytes;
    QByteArray mime;
    if (picture.kind.startsWith("pngblip") || picture.kind.startsWith("jpegblip")) {
        if (const auto own = rtf::pictureOfImageData(picture.data)) {
            bytes = picture.data;
            mime = own->kind.startsWith("png") ? "image/png" : "image/jpeg";
        }
    }
    if (bytes.isEmpty()) {
        const QImage image = picture.decode();
        if (image.isNull())
            return QString();
        bytes = rtf::pictureOfImage(image).data;
        mime = "image/png";
    }
    return QStringLiteral("data:%1;base64,%2").arg(QLatin1String(mime), QLatin1String(bytes.toBase64()));
}

// A picture given in HTML as data; none for one named by an address, which is not loaded.
std::optional<rtf::Picture> pictureOfSource(const QString &source)
{
    if (!source.startsWith(u"data:", Qt::CaseInsensitive))
        return std::nullopt;
    const qsizetype comma = source.indexOf(u',');
    if (comma < 0)
        return std::nullopt;
    const QStringView header = QStringView(source).mid(5, comma - 5);
    const QByteArray payload = source.mid(comma + 1).toLatin1();
    const QByteArray bytes = header.endsWith(u";base64", Qt::CaseInsensitive) ? QByteArray::fromBase64(payload)
                                                                               : QByteArray::fromPercentEncoding(payload);
    if (auto picture = rtf::pictureOfImageData(bytes))
        return picture;
    const QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    return rtf::pictureOfImage(image);
}

} // namespace

QString TRichEdit::Private::selectionHtml() const
{
    const QTextCursor cursor = q->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // Qt writes a picture as an image of its name: the name becomes the picture's data.
    QHash<QString, QString> sources;
    for (QTextBlock b = doc()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            const QTextCharFormat format = f.charFormat();
            if (const auto picture = rtf::Picture::of(format)) {
                const QString name = format.toImageFormat().name();
                if (!sources.contains(name))
                    sources.insert(name, dataUrlOf(*picture));
            }
        }
    }
    QString html = QTextDocumentFragment(cursor).toHtml();
    for (auto it = sources.constBegin(); it != sources.constEnd(); ++it) {
        const QString from = QStringLiteral("src=\"%1\"").arg(it.key().toHtmlEscaped());
        const QString to = it.value().isEmpty() ? QStringLiteral("alt=\"picture\"") : QStringLiteral("src=\"%1\"").arg(it.value());
        html.replace(from, to);
    }
    return html;
}

QTextDocumentFragment richedit::fragmentOfHtml(const QString &html)
{
    SealedDocument provider;
    const QTextDocumentFragment parsed = QTextDocumentFragment::fromHtml(html, &provider);
    SealedDocument doc;
    QTextCursor(&doc).insertFragment(parsed);
    // Its images are pictures where it holds their data; the others are left out.
    std::vector<std::pair<int, QTextImageFormat>> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                for (int k = 0; k < f.length(); ++k)
                    images.emplace_back(f.position() + k, f.charFormat().toImageFormat());
        }
    }
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        QTextCursor c(&doc);
        c.setPosition(it->first);
        c.setPosition(it->first + 1, QTextCursor::KeepAnchor);
        const QTextImageFormat &image = it->second;
        std::optional<rtf::Picture> picture = pictureOfSource(image.name());
        if (!picture) {
            c.removeSelectedText();
            continue;
        }
        // At the size the HTML shows it at, else its own.
        const QSize pixels = picture->pixelSize();
        qreal w = image.width();
        qreal h = image.height();
        if (w > 0 && h <= 0 && pixels.width() > 0)
            h = w * pixels.height() / pixels.width();
        if (h > 0 && w <= 0 && pixels.height() > 0)
            w = h * pixels.width() / pixels.height();
        if (w > 0 && h > 0)
            picture->goal = QSize(int(std::lround(w * rtf::TwipsPerDocumentUnit)), int(std::lround(h * rtf::TwipsPerDocumentUnit)));
        QTextImageFormat format = rtf::withoutAttachments(image).toImageFormat();
        picture->applyTo(format);
        c.setCharFormat(format);
    }
    if (doc.isEmpty())
        return QTextDocumentFragment();
    return QTextDocumentFragment(&doc);
}

} // namespace plat
