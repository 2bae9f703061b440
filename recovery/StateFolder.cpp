/*
 * Works out the per-user state folder, creates it, and replaces files in it so that a reader finds
 * the old content or the new. A write goes through a part file: it is created, filled and flushed
 * first, then renamed over the target. The two halves share no state but the name from partFileOf,
 * so both must be given the same target path.
 */
#include "recovery/StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace recovery {

namespace {

bool isAbsolute(const QString &path)
{
    return !path.isEmpty() && QDir::isAbsolutePath(path);
}

// fsync on a folder makes a rename in it survive a power cut.
void syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Loops because write() may take fewer bytes than it was given; the rest is sent from where it
// stopped.
bool writeAll(int fd, QByteArrayView bytes)
{
    const char *at = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, or the loop could spin without progress.
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

} // namespace

QString stateFolder(const QString &xdgStateHome, const QString &home)
{
    // A relative path in the variable is invalid by the rules and is ignored.
    QString base;
    if (isAbsolute(xdgStateHome))
        base = xdgStateHome;
    else if (isAbsolute(home))
        base = home + QStringLiteral("/.local/state");
    else
        return QString();
    return QDir::cleanPath(base + QStringLiteral("/vemra-revo"));
}

QString userStateFolder()
{
    return stateFolder(qEnvironmentVariable("XDG_STATE_HOME"), qEnvironmentVariable("HOME"));
}

bool makePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    // Parents are made first, from the top down. The root is its own parent, which ends the
    // recursion.
    if (parent != path && !makePrivateFolder(parent))
        return false;
    // EEXIST means that something took the name after the check above, perhaps another instance
    // making the same folder. Only a folder is accepted, not a file of that name.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST)
        return QFileInfo(path).isDir();
    return false;
}

QString partFileOf(const QString &path)
{
    return path + QStringLiteral(".part");
}

bool writePartFile(const QString &path, const QList<QByteArrayView> &pieces)
{
    const QByteArray part = QFile::encodeName(partFileOf(path));
    // A part left by a crash may have other permissions: start afresh.
    ::unlink(part.constData());
    // O_EXCL insists on a new file, so the 0600 mode applies, and an existing file or link is not
    // opened.
    const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool written = true;
    // After the first failure the remaining pieces are skipped.
    for (const QByteArrayView piece : pieces)
        written = written && writeAll(fd, piece);
    written = written && ::fsync(fd) == 0;
    // close() stands first in the condition so that the descriptor is closed even when writing
    // failed.
    if (::close(fd) != 0 || !written) {
        ::unlink(part.constData());
        return false;
    }
    return true;
}

bool commitPartFile(const QString &path)
{
    const QByteArray part = QFile::encodeName(partFileOf(path));
    // The part lies in the same folder as the target, so the rename stays within one file system
    // and replaces the old file in one step.
    if (::rename(part.constData(), QFile::encodeName(path).constData()) != 0) {
        ::unlink(part.constData());
        return false;
    }
    syncFolder(QFileInfo(path).absolutePath());
    return true;
}

void removePartFile(const QString &path)
{
    ::unlink(QFile::encodeName(partFileOf(path)).constData());
}

bool writePrivateFile(const QString &path, const QByteArray &bytes)
{
    return writePartFile(path, {bytes}) && commitPartFile(path);
}

} // namespace recovery
