/*
 * Works out the name and path pair that tells which document is open. The factories differ in
 * where the name comes from, and all but recovered() make the path absolute, so a later change of
 * working directory doesn't move where Save writes.
 */
#include "document/DocumentState.h"

#include "platform/Application.h"

#include <QFileInfo>

#include <algorithm>

QString NamePartOf(const QString &path)
{
    // Both separators count: paths typed on this platform use slashes, names carried over
    // from elsewhere may still use backslashes.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    // "/tmp/a\b.txt" gives "b.txt"; a path ending in a separator gives an empty name.
    return cut < 0 ? path : path.mid(cut + 1);
}

const QString DocumentState::UntitledName = QStringLiteral("untitled");

DocumentState DocumentState::readFrom(const QString &path)
{
    return {NamePartOf(path), QFileInfo(path).absoluteFilePath()};
}

DocumentState DocumentState::argument(const QString &path)
{
    return {path, QFileInfo(path).absoluteFilePath()};
}

QString savePathFor(const QString &chosenPath, int filterIndex)
{
    for (const char *ending : {".txt", ".rtf"})
        if (chosenPath.endsWith(QLatin1String(ending), Qt::CaseInsensitive))
            return chosenPath;
    // "notes" with index 2 becomes "notes.rtf"; "notes.md" with index 1 becomes "notes.md.txt".
    return chosenPath + (filterIndex == 2 ? QStringLiteral(".rtf") : QStringLiteral(".txt"));
}

DocumentState DocumentState::savedAs(const QString &chosenPath, const QString &path)
{
    return {NamePartOf(chosenPath), QFileInfo(path).absoluteFilePath()};
}

DocumentState DocumentState::recovered(const QString &name, const QString &path)
{
    return {name, path};
}

QString DocumentState::title() const
{
    return m_name + QStringLiteral(" - ") + QLatin1String(plat::ApplicationTitle);
}
