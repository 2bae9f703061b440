/*
 * Builds RTF documents and synthetic pictures in memory from random generators with fixed seeds.
 * Both document builders start from the shared header, append RTF text piece by piece and end with
 * the brace that closes the group the header opened. The picture document also draws an image for
 * each entry, encodes it as PNG and embeds it as hex digits. The bytes depend on the order in
 * which random numbers are drawn, so an added, dropped or moved draw changes what follows it.
 */
#include "BenchInputs.h"

#include <QBuffer>
#include <QColor>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace benchinputs {

namespace {

// xorshift32: small, fast, and the same sequence everywhere.
struct Random
{
    // Must start non-zero: the shifts and XORs turn zero into zero, and the sequence would stay
    // there.
    quint32 state;
    quint32 next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Gives 0 to n - 1; n must be positive. The remainder is taken unsigned, so it cannot come out
    // negative.
    int below(int n) { return int(next() % quint32(n)); }
};

const char *const words[] = {
    "invoice", "amount", "total", "north", "delivery", "order", "margin", "quarter", "customer",
    "paper", "copper", "steel", "review", "budget", "station", "market", "harbour", "river",
    "winter", "summer", "blue", "green", "seven", "twelve", "pending", "shipped", "paid", "open",
};

// Takes the generator by reference, so that successive calls continue one sequence instead of
// repeating the same words.
QByteArray someWords(Random &random, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ' ';
        out += words[random.below(int(std::size(words)))];
    }
    return out;
}

// Leaves its outer group open. The page is 12240 twips wide with margins of 1440 on each side,
// which leaves the 9360 that tableRtf() divides among its columns.
const char header[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
                      "{\\colortbl;\\red0\\green0\\blue0;}\\paperw12240\\paperh15840\\margl1440\\margr1440"
                      "\\margt1440\\margb1440\\f0\\fs22\n";

} // namespace

QByteArray tableRtf(int rows, int columns)
{
    Random random{0x7ab1e5u};
    const int width = 9360 / columns;
    QByteArray definition = "\\trowd\\trgaph108\\trleft0";
    // \cellx takes a cell's right edge, not its width, hence the count from 1: four columns give
    // 2340, 4680, 7020 and 9360.
    for (int c = 1; c <= columns; ++c) {
        definition += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                      "\\clbrdrr\\brdrs\\brdrw10\\cellx";
        definition += QByteArray::number(c * width);
    }
    definition += '\n';

    QByteArray out = header;
    out += "\\pard\\plain\\f0\\fs28\\b A table of " + QByteArray::number(rows) + " rows\\b0\\par\n";
    out.reserve(out.size() + qsizetype(rows) * (definition.size() + columns * 48));
    for (int r = 0; r < rows; ++r) {
        // RTF has no table object: each row carries the full definition of its cells.
        out += definition;
        for (int c = 0; c < columns; ++c) {
            out += "\\pard\\intbl\\plain\\f0\\fs20 ";
            // The first column numbers the rows, so that a reader's slip shows.
            out += c == 0 ? "Row " + QByteArray::number(r + 1) + ' ' + someWords(random, 1)
                          : someWords(random, 2 + random.below(3));
            out += "\\cell\n";
        }
        out += "\\row\n";
    }
    out += "\\pard\\plain\\f0\\fs22 The end of the table.\\par\n}\n";
    return out;
}

QImage photoLikeImage(quint32 seed, int pngBytes)
{
    // Grain of this strength costs about 2.2 bytes a pixel once compressed.
    const int side = std::max(16, int(std::sqrt(pngBytes / 2.2)));
    // The two factors cancel out, so the area stays near side squared: 204800 bytes give side 305,
    // then 406 x 228, or 92568 pixels.
    const int w = side * 4 / 3, h = side * 3 / 4;
    QImage image(w, h, QImage::Format_RGB32);
    // The product wraps at 32 bits; the odd multiplier keeps different seeds on different states,
    // and the added one keeps seed 0 off the zero state.
    Random random{seed * 2654435761u + 1u};
    const double fx = 1.5 + random.below(40) / 10.0, fy = 1.0 + random.below(30) / 10.0;
    const int hue = random.below(360);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            // Stays within 0 to 1, which keeps the HSV value below between 60 and 230.
            const double wave = std::sin(u * fx * 6.283 + std::cos(v * fy * 6.283)) * 0.5 + 0.5;
            const int grain = random.below(48) - 24;
            QColor c = QColor::fromHsv((hue + int(u * 90)) % 360, 90 + int(v * 120), 60 + int(wave * 170));
            // One grain, from -24 to 23, shifts all three channels alike. Without the clamp qRgb()
            // would keep only the low eight bits, and 260 would become 4.
            line[x] = qRgb(std::clamp(c.red() + grain, 0, 255), std::clamp(c.green() + grain, 0, 255),
                           std::clamp(c.blue() + grain, 0, 255));
        }
    }
    return image;
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray picturesRtf(int count, int pngBytes)
{
    Random random{0x9c7u};
    QByteArray out = header;
    for (int i = 0; i < count; ++i) {
        out += "\\pard\\plain\\f0\\fs22 Picture " + QByteArray::number(i + 1) + ": " + someWords(random, 40)
               + ".\\par\n";
        // Seeded from the index, not from the generator of the words, so changing the text leaves
        // the pictures as they are.
        const QImage image = photoLikeImage(quint32(i + 1), pngBytes);
        const QByteArray png = pngOf(image);
        // Shown at 96 pixels an inch: 15 twips a pixel.
        out += "\\pard\\qc{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich"
               + QByteArray::number(image.height()) + "\\picwgoal" + QByteArray::number(image.width() * 15)
               + "\\pichgoal" + QByteArray::number(image.height() * 15) + '\n';
        const QByteArray hex = png.toHex();
        // Lines of 128 digits hold 64 bytes each; mid() shortens the last one by itself, and RTF
        // readers skip the line breaks.
        for (qsizetype at = 0; at < hex.size(); at += 128)
            out += hex.mid(at, 128) + '\n';
        out += "}\\par\n";
    }
    out += "\\pard The end.\\par\n}\n";
    return out;
}

} // namespace benchinputs
