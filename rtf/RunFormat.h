#pragma once

#include <QColor>
#include <QHashFunctions>
#include <QString>
#include <QTextCharFormat>

#include <cstdint>
#include <optional>

namespace rtf {

// What a run of text looks like, in the terms RTF speaks of. The reader, the writer and the
// editor control read a QTextCharFormat through of() and write one through applyTo(), so a
// property is mapped to Qt's in one place only.
struct RunFormat
{
    enum class Vertical : std::uint8_t { Normal, Super, Sub };

    QString face; // empty: none given
    int charset = -1; // the face's RTF character set; -1: the default
    qreal points = 0; // 0: not given
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool hidden = false; // kept and written back, shown all the same (rtf/Rtf.h)
    Vertical vertical = Vertical::Normal;
    std::optional<QRgb> color; // absent: the automatic colour
    std::optional<QRgb> background; // absent: none
    int language = -1; // a Windows language identifier; -1: none given

    static RunFormat of(const QTextCharFormat &format);
    // Sets these properties on format, clearing those absent here; format's others stay.
    void applyTo(QTextCharFormat &format) const;

    friend bool operator==(const RunFormat &, const RunFormat &) = default;
};

size_t qHash(const RunFormat &run, size_t seed = 0) noexcept;

} // namespace rtf
