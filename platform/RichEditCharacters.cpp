// Character attributes: the base format of new text and the font, size, style and colour of
// the selection.

#include "platform/RichEditPrivate.h"

#include "rtf/Rtf.h"
#include "rtf/RunFormat.h"
#include "rtf/Units.h"

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <vector>

namespace plat {

namespace {

// Reads and writes the character attributes of the selection, or of the caret when nothing is
// selected. The getters take one format from selectionFormat(), which lays what the text sets over
// the base format, so a property the text leaves out reads as the base value; for a selection that
// is the format of its first character alone. The setters fill a format with just the properties
// they change and hand it to mergeFormat(). Only the automatic colour leaves that path, because it
// has to remove a property instead of adding one.
constexpr int MaxNameLength = 31;

// Whole points from a value in points, through twentieths, dropping the remainder.
int truncatedPoints(qreal points)
{
    // Integer division drops the part below a point: 10.5 points are 210 twentieths, and 210 / 20
    // gives 10.
    return rtf::twips(points) / rtf::TwipsPerPoint;
}

QColor windowTextColor()
{
    return QApplication::palette().color(QPalette::WindowText);
}

} // namespace

QTextCharFormat TRichEdit::baseCharFormat()
{
    // Built once: a Replace All takes it for every occurrence.
    static const QTextCharFormat base = [] {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{QStringLiteral("Arial")});
        format.setFontPointSize(12);
        format.setProperty(rtf::FontCharsetProperty, rtf::CyrillicCharset);
        return format;
    }();
    return base;
}

// Sets the format in two places: on the first paragraph, where a new cursor stands, and as the
// control's current format, which the next typed text takes.
void TRichEdit::Private::applyBaseFormat()
{
    QTextCursor cursor(doc());
    const QTextCharFormat base = baseCharFormat();
    cursor.setBlockCharFormat(base);
    q->setCurrentCharFormat(base);
}

QTextCharFormat TRichEdit::Private::selectionFormat() const
{
    return selectionFormat(q->textCursor());
}

// With a selection, a separate probe cursor does the reading, so the cursor passed in stays where
// it is. Without one, the cursor's own format is merged over the base format.
QTextCharFormat TRichEdit::Private::selectionFormat(const QTextCursor &cursor) const
{
    if (cursor.hasSelection()) {
        QTextCursor probe(doc());
        return rangeFormat(probe, cursor.selectionStart());
    }
    QTextCharFormat format = baseCharFormat();
    format.merge(cursor.charFormat());
    return format;
}

// Moves the caller's probe, whose earlier position does not matter. With start at 5 inside a
// paragraph, the probe goes on to 6 and reads the character between 5 and 6.
QTextCharFormat TRichEdit::Private::rangeFormat(QTextCursor &probe, int start) const
{
    QTextCharFormat format = baseCharFormat();
    probe.setPosition(start);
    // charFormat() is the format of the character before the cursor, except at the
    // start of a block; step over the first selected character.
    if (!probe.atBlockStart() || probe.atBlockEnd())
        probe.setPosition(start + 1);
    format.merge(probe.charFormat());
    return format;
}

QString TTextAttributes::Name() const
{
    return rtf::RunFormat::of(m_edit->d->selectionFormat()).face;
}

// A longer name is cut to its first 31 characters before it is applied.
void TTextAttributes::setName(const QString &name)
{
    const QString applied = name.left(MaxNameLength);
    QTextCharFormat format;
    format.setFontFamilies(QStringList{applied});
    m_edit->d->mergeFormat(format);
}

// Whole points only, so a 10.5 point run reads as 10; HalfPoints() keeps the half. A run without a
// positive point size falls back to the size of the control's font.
int TTextAttributes::Size() const
{
    const qreal size = rtf::RunFormat::of(m_edit->d->selectionFormat()).points;
    return truncatedPoints(size > 0 ? size : m_edit->Font().pointSizeF());
}

void TTextAttributes::setSize(int points)
{
    QTextCharFormat format;
    format.setFontPointSize(richedit::clampPoints(points, 1));
    m_edit->d->mergeFormat(format);
}

// Rounds to the nearest half point, so 10.5 points give 21. The fallback to the control's font is
// the same as in Size().
int TTextAttributes::HalfPoints() const
{
    const qreal size = m_edit->d->selectionFormat().fontPointSize();
    return int(std::lround((size > 0 ? size : m_edit->Font().pointSizeF()) * 2));
}

void TTextAttributes::setHalfPoints(int halfPoints)
{
    QTextCharFormat format;
    // The lower bound of 2 half points keeps the size at one point or more. Dividing by 2.0 and
    // not 2 keeps the half: 21 becomes 10.5.
    format.setFontPointSize(std::clamp(halfPoints, 2, richedit::MaxPoints * 2) / 2.0);
    m_edit->d->mergeFormat(format);
}

TFontStyles TTextAttributes::Style() const
{
    const rtf::RunFormat run = rtf::RunFormat::of(m_edit->d->selectionFormat());
    TFontStyles style;
    if (run.bold)
        style |= fsBold;
    if (run.italic)
        style |= fsItalic;
    if (run.underline)
        style |= fsUnderline;
    if (run.strikeOut)
        style |= fsStrikeOut;
    return style;
}

// All four properties are written whether their flag is set or not, so a style missing from the
// set is switched off and not left as it was.
void TTextAttributes::setStyle(TFontStyles style)
{
    QTextCharFormat format;
    format.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style & fsItalic);
    format.setFontUnderline(style & fsUnderline);
    format.setFontStrikeOut(style & fsStrikeOut);
    m_edit->d->mergeFormat(format);
}

QColor TTextAttributes::Color() const
{
    const std::optional<QRgb> color = rtf::RunFormat::of(m_edit->d->selectionFormat()).color;
    return color ? QColor(*color) : windowTextColor();
}

void TTextAttributes::setColor(const QColor &color)
{
    const TRichEdit::FormatStep step(*m_edit);
    // rgb() leaves out the alpha, so the comparison is of red, green and blue alone. A colour
    // equal to the window text colour counts as automatic and is stored as no colour, which
    // Color() reads back as the window text colour.
    if (color.rgb() != windowTextColor().rgb()) {
        QTextCharFormat format;
        format.setForeground(color);
        m_edit->d->mergeFormat(format);
        return;
    }
    // The automatic colour is the absence of a colour; a merge cannot remove one, so each
    // selected run gets its own format back without it.
    QTextCursor selection = m_edit->textCursor();
    // Without a selection there are no runs to rewrite; only the format for the next typed text
    // loses its colour.
    if (!selection.hasSelection()) {
        QTextCharFormat format = m_edit->currentCharFormat();
        format.clearForeground();
        m_edit->setCurrentCharFormat(format);
        return;
    }
    QTextDocument *doc = m_edit->document();
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    // The runs are gathered first: setting a format splits and joins the fragments that are
    // being walked.
    struct Run
    {
        int from;
        int to;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock block = doc->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Clips the fragment to the selection: for a selection from 5 to 12 and a fragment
            // from 8 to 18, the run is 8 to 12. A fragment wholly outside gives from >= to and is
            // skipped below.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            QTextCharFormat format = fragment.charFormat();
            if (from >= to || !format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            format.clearForeground();
            runs.push_back({from, to, format});
        }
    }
    QTextCursor cursor(doc);
    // Changing formats moves no text, so the positions gathered above hold through the whole loop.
    // setCharFormat() replaces the format outright, which is why each run carries its complete
    // format.
    for (const Run &run : runs) {
        cursor.setPosition(run.from);
        cursor.setPosition(run.to, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

} // namespace plat
