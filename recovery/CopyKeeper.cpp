/*
 * Turns edits of a watched document into a recovery file on disk. A change sets an alarm; when it
 * goes off, the document is captured in steps on a zero timer, and the finished snapshot goes to a
 * thread that writes a part file and renames it into place. Edits made during the write are
 * remembered and set the next alarm once it ends. The generation in Shared decides whether a
 * finished write still counts.
 */
#include "recovery/CopyKeeper.h"

#include "recovery/CopyFormat.h"
#include "recovery/DocumentCapture.h"
#include "recovery/StateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTextDocument>
#include <QThread>

#include <atomic>
#include <mutex>

#include <sys/resource.h>

namespace recovery {

// What the writing thread and the keeper share: a discard bumps the generation, and a copy
// of an older one is never renamed into place.
struct CopyKeeper::Shared
{
    std::mutex mutex;
    quint64 generation = 0;
};

namespace {

// The first keeper of process 4242 gets a stem ending in -4242, the second one ending in -4242-2.
QString runStem(const QDateTime &now)
{
    // Unique among the runs: their start and process; and among keepers of one process.
    static std::atomic<int> keepers{0};
    const int n = ++keepers;
    QString stem = now.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-')
                   + QString::number(QCoreApplication::applicationPid());
    if (n > 1)
        stem += QLatin1Char('-') + QString::number(n);
    return stem;
}

} // namespace

CopyKeeper::CopyKeeper(QString folder, Clock *clock, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_shared(std::make_shared<Shared>())
{
    if (!clock) {
        m_ownClock = std::make_unique<SystemClock>();
        clock = m_ownClock.get();
    }
    m_clock = clock;
    m_stem = runStem(m_clock->now());
    m_stepTimer.setSingleShot(true);
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &CopyKeeper::step);
}

// The alarm goes first because its callback holds this and the clock may outlive the keeper. The
// generation is left alone, so a write under way still lands.
CopyKeeper::~CopyKeeper()
{
    m_clock->cancelAlarm();
    forget();
    if (m_writer) {
        m_writer->wait();
        delete m_writer;
    }
}

QString CopyKeeper::copyPath() const
{
    return QDir(m_folder).filePath(m_stem + QStringLiteral(".rtf"));
}

void CopyKeeper::watch(QTextDocument *document)
{
    forget();
    m_document = document;
    if (!document)
        return;
    m_connections << connect(document, &QTextDocument::contentsChange, this, &CopyKeeper::changed);
    m_connections << connect(document, &QTextDocument::modificationChanged, this,
                             [this](bool modified) { modified ? changed() : discard(); });
    if (document->isModified())
        changed();
    else
        discard();
}

// Leaves the alarm set: startCapture looks at m_document when it goes off, so it serves the next
// document or does nothing.
void CopyKeeper::forget()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_capture.reset();
    m_stepTimer.stop();
    m_document = nullptr;
}

void CopyKeeper::discard()
{
    m_clock->cancelAlarm();
    m_armed = false;
    m_capture.reset();
    m_stepTimer.stop();
    m_changed = false;
    {
        // Taking the mutex waits out a rename in progress. Either the writer then sees the new
        // generation and drops its part file, or its copy is already in place and is removed
        // below.
        const std::lock_guard lock(m_shared->mutex);
        ++m_shared->generation;
    }
    if (m_lock && m_lock->isLocked()) {
        QFile::remove(copyPath());
        removePartFile(copyPath());
        m_lock->unlock();
    }
}

std::optional<LeftCopy> CopyKeeper::takeLeftCopy()
{
    if (m_offered)
        return std::nullopt;
    m_offered = true;
    return offerLeftCopies(m_folder);
}

// discard must run before the name changes, since it deletes the file at the old copyPath().
void CopyKeeper::adopt(LeftCopy copy)
{
    discard();
    m_stem = QFileInfo(copy.path).completeBaseName();
    m_folder = QFileInfo(copy.path).absolutePath();
    m_lock = std::move(copy.lock);
}

void CopyKeeper::changed()
{
    if (!m_document)
        return;
    // Emptying the document clears its modified flag without a word.
    if (!m_document->isModified()) {
        discard();
        return;
    }
    m_changed = true;
    // An alarm already set is not pushed back: with the default interval, edits at 0 and 9 s share
    // the capture at 10 s. While busy, only m_changed is noted.
    if (!m_armed && !busy())
        arm();
}

void CopyKeeper::arm()
{
    m_armed = true;
    m_clock->setAlarm(m_interval, [this] {
        m_armed = false;
        startCapture();
    });
}

void CopyKeeper::startCapture()
{
    if (!m_document || !m_document->isModified())
        return;
    m_capture = std::make_unique<DocumentCapture>(m_document);
    step();
}

void CopyKeeper::step()
{
    if (!m_capture || !m_document) {
        m_capture.reset();
        return;
    }
    if (!m_capture->step(QDeadlineTimer(StepBudget))) {
        m_stepTimer.start();
        return;
    }
    std::shared_ptr<const Snapshot> snapshot = m_capture->take();
    if (!snapshot) {
        m_stepTimer.start(); // it lost track of an edit and starts again
        return;
    }
    m_capture.reset();
    // The capture followed edits up to this moment, so the snapshot has them; only later ones call
    // for another copy.
    m_changed = false;
    startWrite(std::move(snapshot));
}

bool CopyKeeper::holdLock()
{
    if (m_lock && m_lock->isLocked())
        return true;
    if (!makePrivateFolder(m_folder))
        return false;
    m_lock = copyLock(copyPath());
    // Zero wait: a lock held elsewhere fails this copy at once instead of stalling the editor.
    return m_lock->tryLock(0);
}

void CopyKeeper::startWrite(std::shared_ptr<const Snapshot> snapshot)
{
    // The lock comes first, so no other instance ever finds this copy unlocked.
    if (!holdLock()) {
        emit copyFailed();
        return;
    }
    CopyRecord record;
    if (m_describe) {
        const Identity identity = m_describe();
        record.name = identity.name;
        record.path = identity.path;
    }
    record.time = m_clock->now();
    // Read without the mutex, as only the keeper's thread changes it.
    const quint64 generation = m_shared->generation;
    auto written = std::make_shared<std::atomic<bool>>(false);
    m_writer = QThread::create([snapshot = std::move(snapshot), record, path = copyPath(),
                                shared = m_shared, generation, written]() mutable {
        // Behind the editor's thread where the processor is short (on Linux this thread's own).
        setpriority(PRIO_PROCESS, 0, 10);
        QByteArray rtf = snapshot->rtf();
        // Freed here, not in the editor's thread: a large document's snapshot takes a while.
        snapshot.reset();
        const SealedCopy sealed = sealPieces(rtf, record);
        if (!writePartFile(path, {sealed.head, sealed.record, sealed.tail}))
            return;
        const std::lock_guard lock(shared->mutex);
        if (shared->generation != generation) {
            removePartFile(path);
            return;
        }
        written->store(commitPartFile(path));
    });
    connect(m_writer, &QThread::finished, this,
            [this, written, generation] { writeFinished(written->load(), generation); });
    m_writer->start();
}

void CopyKeeper::writeFinished(bool written, quint64 generation)
{
    // The thread may still be winding down when finished arrives, so it is joined before the
    // delete. m_writer must be null before changed() runs, or busy() would keep the next alarm
    // from being set.
    m_writer->wait();
    delete m_writer;
    m_writer = nullptr;
    if (generation == m_shared->generation) {
        if (written)
            emit copyWritten(copyPath());
        else
            emit copyFailed();
    }
    if (m_changed)
        changed();
}

} // namespace recovery
