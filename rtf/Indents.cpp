/*
 * Converts a paragraph's indents between twips and the margins and text indent of a Qt block
 * format. The property that applyIndents() sets for bullets and clears otherwise is what
 * indentsOf() goes by to tell the two layouts apart, so the functions must change together.
 */
#include "rtf/Indents.h"

#include "rtf/Units.h"

namespace rtf {

Indents indentsOf(const QTextBlockFormat &format)
{
    Indents indents;
    const int left = twipsOfDocumentUnits(format.leftMargin());
    if (format.hasProperty(BulletFirstIndentProperty)) {
        indents.first = twipsOfDocumentUnits(format.doubleProperty(BulletFirstIndentProperty));
        indents.rest = left - indents.first;
    } else {
        indents.rest = -twipsOfDocumentUnits(format.textIndent());
        indents.first = left - indents.rest;
    }
    indents.right = twipsOfDocumentUnits(format.rightMargin());
    return indents;
}

void applyIndents(QTextBlockFormat &format, const Indents &indents, bool bullet)
{
    // Summed in 64 bits, as two large ints could overflow.
    format.setLeftMargin(documentUnits(qint64(indents.first) + indents.rest));
    format.setRightMargin(documentUnits(indents.right));
    if (bullet) {
        format.setTextIndent(0);
        format.setProperty(BulletFirstIndentProperty, documentUnits(indents.first));
    } else {
        format.setTextIndent(documentUnits(-qint64(indents.rest)));
        // Left in place, it would make indentsOf() take a former bullet paragraph for a bullet
        // still.
        format.clearProperty(BulletFirstIndentProperty);
    }
    // A first line left of the other lines' start still needs room for its bullet.
    if (bullet && indents.rest < BulletGap)
        format.setTextIndent(documentUnits(qint64(BulletGap) - indents.rest));
}

QTextListFormat bulletListFormat()
{
    QTextListFormat list;
    list.setStyle(QTextListFormat::ListDisc);
    list.setIndent(0);
    return list;
}

} // namespace rtf
