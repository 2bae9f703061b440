// The recovery copies' folder, their private and atomic writing, and their format.
#include "recovery/CopyFormat.h"
#include "recovery/StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The mask keeps the set-id and sticky bits beside the permissions, so a comparison with 0700
// fails on those too. A path that cannot be examined gives -1, which equals no mode.
int modeOf(const QString &path)
{
    struct stat info{};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Writes beyond limit bytes fail as on a full disk, also for root.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // By default this signal ends the process at the first write past the limit. Ignored, it
        // lets the write return an error, so it has to be set before the limit is lowered.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit small = m_old;
        // Only the soft limit goes down; the hard one stays, so the destructor may raise the limit
        // again without special rights.
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    // The limit goes back first, while the signal is still ignored. Until then it binds the whole
    // process, even a test log written to a file, so keep the object's life short.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The line end after the last brace belongs to the sample: the round trip has to give it back as
// well.
const QByteArray SampleRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear Ann,\\par Thank you.}\n";

recovery::CopyRecord sampleRecord()
{
    // The time has 250 milliseconds, so a record that kept whole seconds could not give it back.
    return {QStringLiteral("letter.rtf"), QStringLiteral("/home/ann/letter.rtf"),
            QDateTime(QDate(2026, 12, 22), QTime(10, 15, 30, 250), Qt::UTC)};
}

} // namespace

class TestRecoveryFiles : public QObject
{
    Q_OBJECT
private slots:
    void stateFolder_data();
    void stateFolder();
    void privateFolderAndFile();
    void failedWriteKeepsTheOldFile_data();
    void failedWriteKeepsTheOldFile();
    void copyRoundTrip_data();
    void copyRoundTrip();
    void copyFaults_data();
    void copyFaults();
};

void TestRecoveryFiles::stateFolder_data()
{
    QTest::addColumn<QString>("xdgStateHome");
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("folder");
    QTest::newRow("the variable when absolute") << "/var/ann/state" << "/home/ann" << "/var/ann/state/vemra-revo";
    QTest::newRow("unset: the home's .local/state") << "" << "/home/ann" << "/home/ann/.local/state/vemra-revo";
    QTest::newRow("a relative variable is ignored") << "state" << "/home/ann" << "/home/ann/.local/state/vemra-revo";
    QTest::newRow("trailing slashes") << "/var/ann/state/" << "/home/ann/" << "/var/ann/state/vemra-revo";
    // With no absolute path to build on, the answer is an empty string, not a folder relative to
    // the working directory.
    QTest::newRow("neither absolute: none") << "state" << "home" << "";
}

void TestRecoveryFiles::stateFolder()
{
    QFETCH(QString, xdgStateHome);
    QFETCH(QString, home);
    QFETCH(QString, folder);
    // Both values come in as arguments, so the rows need no change to the process environment.
    QCOMPARE(recovery::stateFolder(xdgStateHome, home), folder);
}

void TestRecoveryFiles::privateFolderAndFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state/vemra-revo"));
    QVERIFY(recovery::makePrivateFolder(folder));
    // Every folder it had to make is the user's alone.
    QCOMPARE(modeOf(folder), 0700);
    QCOMPARE(modeOf(dir.filePath(QStringLiteral("state"))), 0700);
    // The folder is there by now, and asking for it again must still succeed.
    QVERIFY(recovery::makePrivateFolder(folder));

    const QString path = folder + QStringLiteral("/copy.rtf");
    QVERIFY(recovery::writePrivateFile(path, "first"));
    QCOMPARE(contentOf(path), QByteArray("first"));
    QCOMPARE(modeOf(path), 0600);

    // While the next one is being written, the file is still the last whole one.
    QVERIFY(recovery::writePartFile(path, {"second, ", "longer"}));
    QCOMPARE(contentOf(path), QByteArray("first"));
    QCOMPARE(modeOf(recovery::partFileOf(path)), 0600);
    QVERIFY(recovery::commitPartFile(path));
    QCOMPARE(contentOf(path), QByteArray("second, longer"));
    QCOMPARE(modeOf(path), 0600);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("copy.rtf")});
}

void TestRecoveryFiles::failedWriteKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("why");
    QTest::newRow("the disk is full") << "full";
    QTest::newRow("the folder cannot be made") << "no folder";
}

void TestRecoveryFiles::failedWriteKeepsTheOldFile()
{
    QFETCH(QString, why);
    QTemporaryDir dir;
    if (why == QLatin1String("no folder")) {
        // A file where the folder should be stops root as well as anybody.
        QVERIFY(recovery::writePrivateFile(dir.filePath(QStringLiteral("state")), "a file"));
        const QString folder = dir.filePath(QStringLiteral("state/vemra-revo"));
        QVERIFY(!recovery::makePrivateFolder(folder));
        QVERIFY(!recovery::writePrivateFile(folder + QStringLiteral("/copy.rtf"), "words"));
        // The rest of the test is for the full disk.
        return;
    }
    const QString path = dir.filePath(QStringLiteral("copy.rtf"));
    QVERIFY(recovery::writePrivateFile(path, "the last whole copy"));
    {
        // The write of 4096 bytes breaks off at 64. The block ends the limit before the checks
        // below, whose own output may go to a file.
        const FileSizeLimit limit(64);
        QVERIFY(!recovery::writePrivateFile(path, QByteArray(4096, 'x')));
    }
    QCOMPARE(contentOf(path), QByteArray("the last whole copy"));
    // The started part file must be gone too, not just kept apart from the old copy.
    QVERIFY(!QFile::exists(recovery::partFileOf(path)));
}

void TestRecoveryFiles::copyRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("named") << "letter.rtf" << "/home/ann/letter.rtf";
    QTest::newRow("new document, no path") << "untitled" << "";
    // Braces and backslashes have meaning in RTF, so they must not end the record early. The %20
    // has to come back as those three characters, not as a blank.
    QTest::newRow("characters RTF and the record use")
        << "a {b} \\c; d=e %20 \"f\"" << "/home/ann/x;y=z/{w}\\v.rtf";
    QTest::newRow("beyond ASCII") << "письмо ✓.rtf" << "/home/анна/письмо ✓.rtf";
}

void TestRecoveryFiles::copyRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    recovery::CopyRecord record = sampleRecord();
    record.name = name;
    record.path = path;
    const QByteArray sealed = recovery::sealCopy(SampleRtf, record);
    QVERIFY(sealed.startsWith("{\\rtf1"));
    // The sample alone ends in one brace. Two show that the record is a group inside the
    // document's outer one, so the sealed copy is still a single RTF document; trimmed() allows
    // for a line end after it.
    QVERIFY(sealed.trimmed().endsWith("}}"));
    const recovery::OpenedCopy opened = recovery::openCopy(sealed);
    QCOMPARE(opened.fault, recovery::CopyFault::None);
    QCOMPARE(opened.rtf, SampleRtf);
    QCOMPARE(opened.record, record);
}

void TestRecoveryFiles::copyFaults_data()
{
    // The damaged rows are cut from one sound copy, so each differs from it in a single way.
    const QByteArray sealed = recovery::sealCopy(SampleRtf, sampleRecord());
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<recovery::CopyFault>("fault");
    QTest::newRow("no bytes") << QByteArray() << recovery::CopyFault::Empty;
    QTest::newRow("blanks only") << QByteArray(" \r\n") << recovery::CopyFault::Empty;
    QTest::newRow("plain text") << QByteArray("Dear Ann,") << recovery::CopyFault::NotRtf;
    QTest::newRow("RTF after other bytes") << "x" + sealed << recovery::CopyFault::NotRtf;
    QTest::newRow("RTF without a record") << SampleRtf << recovery::CopyFault::Incomplete;
    // Ten bytes still hold the opening {\rtf1, so the answer is Incomplete and not NotRtf.
    QTest::newRow("cut after the header") << sealed.left(10) << recovery::CopyFault::Incomplete;
    // The offset is found in the sample but used on the sealed copy, which fits as long as sealing
    // leaves the text's bytes in place ahead of the record.
    QTest::newRow("cut in the text") << sealed.left(SampleRtf.indexOf("Thank")) << recovery::CopyFault::Incomplete;
    QTest::newRow("cut in the record") << sealed.left(sealed.indexOf("time=")) << recovery::CopyFault::Incomplete;
    QTest::newRow("cut before the last brace") << sealed.left(sealed.lastIndexOf('}')) << recovery::CopyFault::Incomplete;
    QTest::newRow("bytes after the last brace") << sealed + "x" << recovery::CopyFault::Incomplete;
    // One blank more in the text leaves the braces balanced and the record whole, so only the
    // length, now off by one, can give the damage away.
    QByteArray shifted = sealed;
    shifted.insert(SampleRtf.indexOf("Thank"), ' ');
    QTest::newRow("the record's length does not match") << shifted << recovery::CopyFault::Incomplete;
}

void TestRecoveryFiles::copyFaults()
{
    QFETCH(QByteArray, data);
    QFETCH(recovery::CopyFault, fault);
    QCOMPARE(recovery::openCopy(data).fault, fault);
}

// Files and bytes need no GUI, so this test also runs without a display.
QTEST_GUILESS_MAIN(TestRecoveryFiles)
#include "tst_recoveryfiles.moc"
