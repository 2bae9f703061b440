#pragma once

#include "recovery/Clock.h"
#include "recovery/LeftCopies.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;
class QTextDocument;
class QThread;

namespace recovery {

class DocumentCapture;
class Snapshot;

// Keeps a recovery copy of the editor's document while it is modified: taken at most one
// interval after a change and again after further changes, never more often. The copy is
// captured between the event loop's turns in short steps and written by a thread of its
// own, so keeping it never holds up typing. A copy that cannot be written changes nothing
// else; the next change tries again. The run's copy is locked for as long as it exists.
class CopyKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds Interval{10000};
    // The longest step of a capture: a quarter of a frame.
    static constexpr std::chrono::milliseconds StepBudget{4};

    // Keeps its copies in folder (made when the first copy is written). clock null: the
    // system's; not owned.
    explicit CopyKeeper(QString folder, Clock *clock = nullptr, QObject *parent = nullptr);
    // Waits for a copy being written; the copy stays (a run that ends cleanly discards it).
    ~CopyKeeper() override;

    struct Identity
    {
        QString name;
        QString path;
    };
    // What each copy records as the document's name and path, asked when it is taken.
    void describeWith(std::function<Identity()> describe) { m_describe = std::move(describe); }

    // Follows document from now on (the editor's document, after it was read, made new or
    // recovered). One that is not modified needs no copy: the run's copy goes.
    void watch(QTextDocument *document);
    // Deletes the run's copy: the document was saved, replaced, or the run ends cleanly.
    void discard();

    // Offers the copies that earlier runs left (offerLeftCopies), once in a run.
    std::optional<LeftCopy> takeLeftCopy();
    // Makes a recovered copy the run's own: kept, and written over, until it is discarded.
    void adopt(LeftCopy copy);

    const QString &folder() const { return m_folder; }
    // Where the run's copy is written.
    QString copyPath() const;
    // A copy is being captured or written.
    bool busy() const { return m_capture || m_writer; }
    void setInterval(std::chrono::milliseconds interval) { m_interval = interval; }

signals:
    void copyWritten(const QString &path);
    void copyFailed();

private:
    struct Shared;
    void changed();
    void arm();
    void startCapture();
    void step();
    void startWrite(std::shared_ptr<const Snapshot> snapshot);
    void writeFinished(bool written, quint64 generation);
    bool holdLock();
    void forget();

    QString m_folder;
    QString m_stem; // the run's copy's name without ".rtf"
    std::unique_ptr<Clock> m_ownClock;
    Clock *m_clock;
    std::chrono::milliseconds m_interval = Interval;
    std::function<Identity()> m_describe;
    QPointer<QTextDocument> m_document;
    QList<QMetaObject::Connection> m_connections;
    bool m_armed = false;
    bool m_changed = false; // since the last snapshot
    bool m_offered = false;
    QTimer m_stepTimer;
    std::unique_ptr<DocumentCapture> m_capture;
    QThread *m_writer = nullptr;
    std::unique_ptr<QLockFile> m_lock;
    std::shared_ptr<Shared> m_shared;
};

} // namespace recovery
