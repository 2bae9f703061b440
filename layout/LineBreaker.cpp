// Line breaking: the stock layout's rules, in one loop for whole paragraphs and pieces.

#include "layout/LineBreaker.h"

#include <algorithm>
#include <cmath>

namespace textlayout {

namespace {

// Far left of anything drawn, beside the layout's last line: where a line left out by the
// cut waits. (Qt holds places in 26.6 fixed point: farther would overflow.)
constexpr qreal OutOfSight = -1e6;

} // namespace

// A length as the stock layout holds it, in 64ths of a pixel: the widths of the lines come
// out the same to the last bit, and with them the breaks.
qreal fixed(qreal v)
{
    return std::trunc(v * 64) / 64;
}

// A measured width as the stock layout compares it: rounded to 64ths of a pixel.
qreal fixed64(qreal v)
{
    return std::round(v * 64) / 64;
}

Qt::Alignment visualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

BrokenLines breakLines(QTextLayout &layout, const ParagraphShape &shape, const BreakRules &rules)
{
    BrokenLines r;
    r.next = rules.top;
    r.bottom = rules.top;
    r.wordsOnly = rules.wordsOnly;
    QTextOption option = layout.textOption();
    const auto setMode = [&](QTextOption::WrapMode mode) {
        if (mode != option.wrapMode()) {
            option.setWrapMode(mode);
            layout.setTextOption(option);
        }
    };
    if (!rules.wrap)
        setMode(QTextOption::ManualWrap);
    size_t join = 0;
    const auto joinsHere = [&] {
        if (!rules.joins)
            return false;
        const std::vector<BreakRules::Join> &joins = *rules.joins;
        while (join < joins.size() && joins[join].at < r.length)
            ++join;
        return join < joins.size() && joins[join].at == r.length && joins[join].wordsOnly == r.wordsOnly;
    };
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true); // as the stock layout spaces lines
        const bool wordsOnly = r.wordsOnly;
        const qreal indent = rules.firstLine && r.lines == 0 ? shape.firstIndent : 0;
        const qreal width = shape.available - indent;
        // Qt measures the shaped glyphs, overhangs included.
        if (rules.wrap && wordsOnly)
            setMode(QTextOption::WordWrap);
        else if (rules.wrap)
            setMode(rules.probe && rules.probe->longWordAt(rules.offset + line.textStart(), width)
                        ? QTextOption::WrapAnywhere
                        : QTextOption::WrapAtWordBoundaryOrAnywhere);
        line.setLineWidth(width);
        if (fixed64(line.naturalTextWidth()) > width) {
            if (rules.wrap) {
                setMode(QTextOption::WrapAnywhere);
                r.wordsOnly = true;
            }
            line.setLineWidth(std::max(line.naturalTextWidth(), width));
        }
        if (rules.cut >= 0 && line.textStart() + line.textLength() > rules.cut) {
            line.setPosition(QPointF(OutOfSight, std::max<qreal>(0, r.next - 1)));
            r.wordsOnly = wordsOnly;
            break;
        }
        line.setPosition(QPointF(shape.left + indent, r.next));
        // As the stock layout spaces them: a font's negative leading brings the next line
        // closer, though each line is as high as without it.
        r.bottom = r.next + line.height();
        r.next += std::ceil(line.ascent() + line.descent() + line.leading());
        r.width = std::max(r.width, shape.left + indent + line.naturalTextWidth() + shape.right);
        r.length = line.textStart() + line.textLength();
        ++r.lines;
        if (joinsHere()) {
            // The line after stays in the layout, out of sight, as a cut one does: Qt places
            // the caret and hits otherwise at the end of a layout's last line.
            QTextLine after = layout.createLine();
            if (after.isValid()) {
                after.setLineWidth(width);
                after.setPosition(QPointF(OutOfSight, std::max<qreal>(0, r.next - 1)));
            }
            break;
        }
    }
    layout.endLayout();
    return r;
}

int lineIndexAtY(const QTextLayout &layout, int lines, qreal y)
{
    int i = 0;
    while (i + 1 < lines && y >= layout.lineAt(i).y() + layout.lineAt(i).height())
        ++i;
    return i;
}

} // namespace textlayout
