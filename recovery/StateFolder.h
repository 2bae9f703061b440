#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// Where the recovery copies live, and the file operations that keep them private and whole.
namespace recovery {

// The folder for the program's state by the XDG base-directory rules: xdgStateHome when it
// is an absolute path, else home's ".local/state"; then "vemra-revo". Empty when neither
// gives an absolute path.
QString stateFolder(const QString &xdgStateHome, const QString &home);
// The same for this process's environment.
QString userStateFolder();

// Creates the folder and any missing parents for the user alone (0700). An existing folder
// is left as it is. False when it cannot be had.
bool makePrivateFolder(const QString &path);

// Writing a file for the user alone (0600) without ever leaving a partial file at its path:
// the bytes go to a part file beside it, flushed to disk, which is then renamed over the
// path, the rename flushed too; a crash or a power cut leaves the old file or the new one.
// False when anything failed; the path is then as it was and no part file is left.
bool writePrivateFile(const QString &path, const QByteArray &bytes);
// The two steps apart, for a caller that decides between them whether the file is still
// wanted (removePartFile when it is not).
bool writePartFile(const QString &path, const QList<QByteArrayView> &pieces);
bool commitPartFile(const QString &path);
void removePartFile(const QString &path);
// The part file of path.
QString partFileOf(const QString &path);

} // namespace recovery
