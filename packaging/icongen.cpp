// Writes the program's icon: vemra-revo.png at each size given, and vemra-revo.svg, into the
// folders of an icon theme under the output folder (<n>x<n>/apps/, scalable/apps/).
#include "IconShapes.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTextStream>

#include <cstdio>

namespace {

// Paints the shapes into a transparent square image and saves it, replacing a file already there.
// False means that the folder could not be made or the image not saved.
bool writePng(const QString &folder, int size)
{
    const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
    if (!QDir().mkpath(dir))
        return false;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes keep their canvas coordinates and the painter shrinks them: at size 64 the factor
    // is 0.25, so the point (128, 64) lands on (32, 16) and an outline 8 wide is drawn 2 wide.
    painter.scale(qreal(size) / icon::Canvas, qreal(size) / icon::Canvas);
    for (const icon::Shape &shape : icon::shapes()) {
        if (shape.stroke.isValid())
            painter.setPen(QPen(shape.stroke, shape.strokeWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        else
            painter.setPen(Qt::NoPen);
        painter.setBrush(shape.fill);
        painter.drawPolygon(QPolygonF(shape.points));
    }
    // Ends the painting before the image is saved, so that everything drawn is in it.
    painter.end();
    return image.save(dir + QStringLiteral("/vemra-revo.png"), "PNG");
}

bool writeSvg(const QString &folder)
{
    const QString dir = folder + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(dir))
        return false;
    QFile file(dir + QStringLiteral("/vemra-revo.svg"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << icon::Canvas << "\" height=\""
        << icon::Canvas << "\" viewBox=\"0 0 " << icon::Canvas << ' ' << icon::Canvas << "\">\n";
    for (const icon::Shape &shape : icon::shapes()) {
        out << "  <polygon points=\"";
        // Pairs are parted by a blank, with none before the first: "0,0 256,0 256,256".
        for (qsizetype i = 0; i < shape.points.size(); ++i)
            out << (i ? " " : "") << shape.points[i].x() << ',' << shape.points[i].y();
        out << "\" fill=\"" << shape.fill.name() << '"';
        if (shape.stroke.isValid())
            out << " stroke=\"" << shape.stroke.name() << "\" stroke-width=\"" << shape.strokeWidth
                << "\" stroke-linejoin=\"miter\"";
        out << "/>\n";
    }
    out << "</svg>\n";
    // The stream buffers its text; without the flush a failed write could show only after the
    // error check below.
    out.flush();
    return file.error() == QFile::NoError;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> <size>...\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        // Text that is no number converts to 0, so "abc" is refused by the same test as "0" or
        // "-16". Sizes handled before a bad one stay written.
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0 || !writePng(folder, size)) {
            std::fprintf(stderr, "cannot write the %s px icon\n", argv[i]);
            return 1;
        }
    }
    if (!writeSvg(folder)) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
