/*
 * Builds the list of font families for the font dialog: private families are skipped, foundry tags
 * cut off, names the font database does not know dropped, and the rest sorted with repeats
 * removed.
 */
#include "platform/Fonts.h"

#include <QFontDatabase>

#include <algorithm>

namespace plat {

QString bareFamilyName(const QString &name)
{
    const qsizetype open = name.lastIndexOf(QLatin1String(" ["));
    // Above zero, so a name that is nothing but a tag is kept rather than cut to empty.
    if (open > 0 && name.endsWith(QLatin1Char(']')))
        return name.left(open);
    return name;
}

void sortNamesOnce(QStringList &names)
{
    names.removeDuplicates();
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
}

QStringList fontFamilies()
{
    QStringList names;
    const QStringList families = QFontDatabase::families();
    names.reserve(families.size());
    for (const QString &family : families) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        const QString bare = bareFamilyName(family);
        // Two foundries' versions of one family give the same bare name here; sortNamesOnce()
        // merges them.
        if (QFontDatabase::hasFamily(bare))
            names << bare;
    }
    sortNamesOnce(names);
    return names;
}

} // namespace plat
