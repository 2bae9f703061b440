#pragma once

#include "recovery/CopyFormat.h"

#include <QByteArray>
#include <QLockFile>
#include <QString>

#include <memory>
#include <optional>

namespace recovery {

// A copy left by an earlier run that the user chose to recover. Its lock is held, so no
// other instance offers it meanwhile.
struct LeftCopy
{
    QString path;
    std::unique_ptr<QLockFile> lock;
    QByteArray rtf; // the document's RTF
    CopyRecord record;
};

// The lock file that marks a copy's run as still going.
QString lockFileOf(const QString &copyPath);
// A lock on a copy that is not held for long: only a lock whose process has ended is free.
std::unique_ptr<QLockFile> copyLock(const QString &copyPath);

// The question that offers a copy of the document named name.
QString recoverQuestion(const QString &name);

// Offers, newest first, each copy in folder whose run ended without closing cleanly (its
// lock is free): "No" removes the copy and the next one is offered; the first one taken is
// returned, and any others stay for the next start. A copy that is empty, cut short or not
// RTF is reported in the error box and removed. Copies of running instances are passed
// over, and so is a folder or a copy that cannot be read. Parts and locks that dead runs
// left without a copy are removed on the way.
std::optional<LeftCopy> offerLeftCopies(const QString &folder);

} // namespace recovery
