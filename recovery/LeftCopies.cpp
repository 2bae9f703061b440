/*
 * Looks through a folder for recovery copies whose runs have ended and offers them to the user one
 * at a time until one is accepted. The lock beside each copy decides what happens: a copy is read,
 * asked about or deleted only after its lock has been taken. Stray part and lock files go first,
 * then the copies are tried from newest to oldest. A broken or refused copy is deleted under its
 * lock, and an accepted one is returned with the lock still held.
 */
#include "recovery/LeftCopies.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "recovery/StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace recovery {

namespace {

const QString CopySuffix = QStringLiteral(".rtf");

QString faultText(CopyFault fault)
{
    switch (fault) {
    case CopyFault::Empty:
        return QStringLiteral("empty");
    case CopyFault::NotRtf:
        return QStringLiteral("not RTF");
    default:
        return QStringLiteral("incomplete");
    }
}

// Takes the part file along, since a run that died while writing can leave one beside a whole
// copy. The lock file is left to the QLockFile that the caller holds.
void removeCopy(const QString &path)
{
    QFile::remove(path);
    removePartFile(path);
}

// The copy of a part or a lock file's name: "x.rtf" for "x.rtf.part" or "x.rtf.lock".
QString copyOfSideFile(const QString &name)
{
    // The side suffix alone is cut off: "x.rtf.part" loses its last five characters and gives
    // "x.rtf". Other names give a null string, which the caller skips.
    for (const QString &side : {QStringLiteral(".part"), QStringLiteral(".lock")})
        if (name.endsWith(CopySuffix + side))
            return name.chopped(side.size());
    return QString();
}

// A run that died before its first copy was whole leaves a part or a lock only.
void removeDeadLeftovers(const QDir &dir)
{
    // A set, because a part and a lock of the same run both lead to the same copy name.
    QSet<QString> copies;
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        if (const QString copy = copyOfSideFile(name); !copy.isEmpty() && !dir.exists(copy))
            copies.insert(copy);
    for (const QString &copy : std::as_const(copies)) {
        const QString path = dir.filePath(copy);
        // Zero means no waiting: a run still writing its first copy holds this lock and keeps its
        // part. Once taken, the lock is released as it goes out of scope, and that removes the
        // lock file.
        if (auto lock = copyLock(path); lock->tryLock(0))
            removePartFile(path);
    }
}

} // namespace

QString lockFileOf(const QString &copyPath)
{
    return copyPath + QStringLiteral(".lock");
}

std::unique_ptr<QLockFile> copyLock(const QString &copyPath)
{
    auto lock = std::make_unique<QLockFile>(lockFileOf(copyPath));
    // Where the file system keeps no native locks, age alone would make a live instance's
    // lock stale after 30 s.
    lock->setStaleLockTime(0);
    return lock;
}

QString recoverQuestion(const QString &name)
{
    return QStringLiteral("The document \"%1\" was not saved when %2 last closed. Recover it?")
        .arg(name, QLatin1String(plat::ApplicationTitle));
}

std::optional<LeftCopy> offerLeftCopies(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return std::nullopt;
    removeDeadLeftovers(dir);
    const QFileInfoList copies = dir.entryInfoList({QStringLiteral("*") + CopySuffix},
                                                   QDir::Files | QDir::Hidden, QDir::Time);
    for (const QFileInfo &info : copies) {
        const QString path = info.filePath();
        auto lock = copyLock(path);
        if (!lock->tryLock(0))
            continue; // its run is still going
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        OpenedCopy copy = openCopy(file.readAll());
        file.close();
        if (copy.fault != CopyFault::None) {
            removeCopy(path);
            plat::showError(plat::Error(QStringLiteral("The recovery copy %1 is %2 and has been removed")
                                            .arg(QDir::toNativeSeparators(path), faultText(copy.fault))));
            continue;
        }

        plat::MessageBoxRequest question;
        question.caption = QLatin1String(plat::ApplicationTitle);
        question.text = recoverQuestion(copy.record.name);
        question.icon = plat::MsgIcon::Question;
        question.buttons = {plat::MsgButton::Yes, plat::MsgButton::No};
        question.defaultButton = plat::MsgButton::Yes;
        question.escapeButton = plat::MsgButton::No;
        // The lock moves into the result, so it outlives this function. Any answer but Yes goes on
        // to the removal below.
        if (plat::MessageDlg(question) == plat::MsgButton::Yes)
            return LeftCopy{path, std::move(lock), std::move(copy.rtf), std::move(copy.record)};
        removeCopy(path);
    }
    return std::nullopt;
}

} // namespace recovery
