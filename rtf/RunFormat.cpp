/*
 * Translates run properties between Qt's QTextCharFormat and the RunFormat value, and hashes that
 * value. Reading leaves a property the format lacks at its absent value, and writing clears what
 * is absent, so a format can be read, changed and written back without stale properties. The two
 * directions have to stay in step: a property handled in one and not in the other would be lost on
 * the way.
 */
#include "rtf/RunFormat.h"

#include "rtf/Rtf.h"

namespace rtf {

namespace {

// Colours as RTF keeps them: red, green and blue; Qt's alpha has no place in a file.
std::optional<QRgb> colorOf(const QTextCharFormat &format, QTextFormat::Property property)
{
    if (!format.hasProperty(property))
        return std::nullopt;
    const QBrush brush = format.brushProperty(property);
    // A brush without a style paints nothing, so a property that is set but holds such a brush
    // counts as no colour.
    if (brush.style() == Qt::NoBrush)
        return std::nullopt;
    // The mask drops the opaque alpha that rgb() carries: red, 0xFFFF0000, is kept as 0xFF0000.
    return brush.color().rgb() & 0xFFFFFF;
}

} // namespace

RunFormat RunFormat::of(const QTextCharFormat &format)
{
    RunFormat run;
    const QStringList families = format.fontFamilies().toStringList();
    // A face set the older way has no list of families.
    run.face = families.isEmpty() ? format.property(QTextFormat::FontFamily).toString() : families.first();
    // Asked for first, because intProperty() gives 0 for a missing property, and 0 is a character
    // set of its own.
    if (format.hasProperty(FontCharsetProperty))
        run.charset = format.intProperty(FontCharsetProperty);
    run.points = format.fontPointSize();
    // Weights are cut to two: a demi-bold 600 reads as not bold, and applyTo() then writes it as
    // normal.
    run.bold = format.fontWeight() >= QFont::Bold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strikeOut = format.fontStrikeOut();
    run.hidden = format.boolProperty(HiddenTextProperty);
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        run.vertical = Vertical::Super;
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        run.vertical = Vertical::Sub;
    run.color = colorOf(format, QTextFormat::ForegroundBrush);
    run.background = colorOf(format, QTextFormat::BackgroundBrush);
    if (format.hasProperty(LanguageProperty))
        run.language = format.intProperty(LanguageProperty);
    return run;
}

void RunFormat::applyTo(QTextCharFormat &format) const
{
    // Only the list of families is set here; of() looks at it before the older single name, so a
    // leftover older name has no effect there.
    if (!face.isEmpty()) {
        format.setFontFamilies(QStringList{face});
    } else {
        format.clearProperty(QTextFormat::FontFamilies);
        format.clearProperty(QTextFormat::FontFamily);
    }
    if (charset >= 0)
        format.setProperty(FontCharsetProperty, charset);
    else
        format.clearProperty(FontCharsetProperty);
    if (points > 0)
        format.setFontPointSize(points);
    else
        format.clearProperty(QTextFormat::FontPointSize);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    format.setFontStrikeOut(strikeOut);
    if (hidden)
        format.setProperty(HiddenTextProperty, true);
    else
        format.clearProperty(HiddenTextProperty);
    if (vertical == Vertical::Super)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (vertical == Vertical::Sub)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    else
        format.clearProperty(QTextFormat::TextVerticalAlignment);
    if (color)
        format.setForeground(QColor(*color));
    else
        format.clearForeground();
    if (background)
        format.setBackground(QColor(*background));
    else
        format.clearBackground();
    if (language >= 0)
        format.setProperty(LanguageProperty, language);
    else
        format.clearProperty(LanguageProperty);
}

size_t qHash(const RunFormat &run, size_t seed) noexcept
{
    // The vertical position sits above the five flag bits: bold subscript text gives 1 | 2 << 5 =
    // 65.
    const int flags = (run.bold ? 1 : 0) | (run.italic ? 2 : 0) | (run.underline ? 4 : 0)
        | (run.strikeOut ? 8 : 0) | (run.hidden ? 16 : 0) | int(run.vertical) << 5;
    // An absent colour hashes apart from every colour: colours have 24 bits only.
    const qint64 color = run.color ? qint64(*run.color) : -1;
    const qint64 background = run.background ? qint64(*run.background) : -1;
    return qHashMulti(seed, run.face, run.charset, run.points, flags, color, background, run.language);
}

} // namespace rtf
