#include "rtf/Indents.h"

#include "rtf/Units.h"

namespace rtf {

Indents indentsOf(const QTextBlockFormat &format)
{
    Indents indents;
    const int left = twips(format.leftMargin());
    if (format.hasProperty(BulletFirstIndentProperty)) {
        indents.first = twips(format.doubleProperty(BulletFirstIndentProperty));
        indents.rest = left - indents.first;
    } else {
        indents.rest = -twips(format.textIndent());
        indents.first = left - indents.rest;
    }
    indents.right = twips(format.rightMargin());
    return indents;
}

void applyIndents(QTextBlockFormat &format, const Indents &indents, bool bullet)
{
    format.setLeftMargin(points(qint64(indents.first) + indents.rest));
    format.setRightMargin(points(indents.right));
    if (bullet) {
        format.setTextIndent(0);
        format.setProperty(BulletFirstIndentProperty, points(indents.first));
    } else {
        format.setTextIndent(points(-qint64(indents.rest)));
        format.clearProperty(BulletFirstIndentProperty);
    }
    // A first line left of the other lines' start still needs room for its bullet.
    if (bullet && indents.rest < BulletGap)
        format.setTextIndent((qint64(BulletGap) - indents.rest) / 20.0);
}

QTextListFormat bulletListFormat()
{
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    list.setIndent(0);
    return list;
}

} // namespace rtf
