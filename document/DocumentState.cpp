#include "document/DocumentState.h"

#include <algorithm>

QString NamePartOf(const QString &path)
{
    // Both separators count: paths typed on this platform use slashes, names carried over
    // from elsewhere may still use backslashes.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? path : path.mid(cut + 1);
}
