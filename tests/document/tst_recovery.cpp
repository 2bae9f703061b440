// Recovery copies through the real main window: kept while the document is modified, gone
// after a save or a clean exit, offered back at the next start when a run was killed.
#include "DocumentFixture.h"

#include "platform/Application.h"
#include "recovery/CopyFormat.h"
#include "recovery/CopyKeeper.h"
#include "recovery/StateFolder.h"
#include "rtf/Rtf.h"
#include "tests/common/ManualClock.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QtTest>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace std::chrono_literals;
using plat::MsgButton;

Q_DECLARE_METATYPE(plat::MsgButton)

namespace {

const QByteArray Letter = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear {\\b Ann},\\par"
                          "\\qc Thank you for the {\\i flowers}.\\par"
                          "\\ql{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}\\fi-200\\li200 roses\\par}";
const QString Typed = QStringLiteral("Typed after opening. ");

QString question(const QString &name)
{
    return QStringLiteral("The document \"%1\" was not saved when Vemra Revo last closed. Recover it?").arg(name);
}

// The editor of the run that is killed: the letter read, then words typed at its start.
void makeUnsavedLetter(plat::TRichEdit &edit)
{
    edit.Lines().LoadFromStream(Letter);
    QTextCursor(edit.document()).insertText(Typed);
}

// The run that is killed: keeps a copy of the unsaved letter in folder at once, says so on
// its output and waits to be killed.
int leaveCopyAndWait(const QString &folder, const QString &name, const QString &path)
{
    plat::initApplication();
    plat::TRichEdit edit;
    makeUnsavedLetter(edit);
    recovery::CopyKeeper keeper(folder);
    keeper.setInterval(0ms);
    keeper.describeWith([&] { return recovery::CopyKeeper::Identity{name, path}; });
    QObject::connect(&keeper, &recovery::CopyKeeper::copyWritten, [] {
        std::puts("written");
        std::fflush(stdout);
    });
    keeper.watch(edit.document());
    return QApplication::exec();
}

} // namespace

class tst_Recovery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Folder> folder;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    ManualClock clock;
    QString state;                          // the keeper's folder
    recovery::CopyKeeper *keeper = nullptr; // the window's

    // The main window with its keeper, after its first activation.
    void start(const QString &commandLine = QString())
    {
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->CommandLineFile = commandLine;
        keeper = new recovery::CopyKeeper(state, &clock);
        form->keepRecoveryCopies(keeper);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (!form->FontListFilled)
            handle([&] { form->FormActivate(); });
        QVERIFY(form->FontListFilled);
    }

    QStringList copies() const { return QDir(state).entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Time); }
    QString copy(int i = 0) const { return QDir(state).filePath(copies().value(i)); }

    recovery::OpenedCopy openedCopy(int i = 0) const
    {
        QFile file(copy(i));
        return recovery::openCopy(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }

    // Lets the interval pass after a change and waits until the copy is written.
    bool copyTaken()
    {
        QSignalSpy written(keeper, &recovery::CopyKeeper::copyWritten);
        clock.advance(recovery::CopyKeeper::Interval);
        return written.count() > 0 || written.wait(20000);
    }

    // A file in the copies' folder, unlocked as a run without a clean exit leaves it,
    // written at the given time.
    QString leaveFile(const QString &name, const QByteArray &bytes, const QDateTime &when)
    {
        recovery::makePrivateFolder(state);
        const QString path = QDir(state).filePath(name + QStringLiteral(".rtf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()
            || !file.setFileTime(when, QFileDevice::FileModificationTime))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    QByteArray sealed(const QString &name, const QDateTime &when) const
    {
        return recovery::sealCopy(Letter, {name, folder->path(name), when});
    }

    // The RTF a document in an editor writes, for comparing documents whole.
    static QByteArray rtfOf(plat::TRichEdit &edit) { return rtf::writeRtf(edit.document()); }

private slots:
    void initTestCase() { plat::initApplication(); }

    void init()
    {
        folder = std::make_unique<Folder>();
        dialogs = std::make_unique<ScriptedDialogs>();
        state = folder->path(QStringLiteral("state/vemra-revo"));
    }

    void cleanup()
    {
        if (form)
            form->memo1->setModified(false);
        form.reset();
        Form1 = nullptr;
        keeper = nullptr;
        dialogs.reset();
        folder.reset();
    }

    // The copy's life: taken once the interval has passed after a change, private, naming
    // the document; then gone, or kept, by what the user does next.
    void copyLife_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("kept");
        QTest::newRow("saved") << "save" << false;
        QTest::newRow("saved as") << "save as" << false;
        QTest::newRow("File > Create, No") << "create" << false;
        QTest::newRow("another document opened, No") << "open" << false;
        QTest::newRow("exit, No") << "exit no" << false;
        QTest::newRow("exit, Cancel: still unsaved") << "exit cancel" << true;
        QTest::newRow("the typing undone: as saved again") << "undo" << false;
    }
    void copyLife()
    {
        QFETCH(QString, then);
        QFETCH(bool, kept);
        folder->write(QStringLiteral("letter.rtf"), Letter);
        start(QStringLiteral("letter.rtf"));
        QVERIFY(dialogs->shown().isEmpty());

        typeText(form.get(), QStringLiteral("Hello "));
        clock.advance(recovery::CopyKeeper::Interval - 1s);
        QVERIFY(!keeper->busy());
        QVERIFY(copies().isEmpty());
        QVERIFY(copyTaken());
        QCOMPARE(copies().size(), 1);
        const recovery::OpenedCopy opened = openedCopy();
        QCOMPARE(opened.fault, recovery::CopyFault::None);
        QCOMPARE(opened.record.name, QStringLiteral("letter.rtf"));
        QCOMPARE(opened.record.path, folder->path(QStringLiteral("letter.rtf")));
        QCOMPARE(opened.record.time, clock.now());
        plat::TRichEdit read;
        read.Lines().LoadFromStream(opened.rtf);
        QCOMPARE(rtfOf(read), rtfOf(*form->memo1));
        QCOMPARE(QFileInfo(state).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                     | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(QFileInfo(copy()).permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QVERIFY(QFile::exists(copy() + QStringLiteral(".lock")));

        if (then == QLatin1String("save")) {
            form->Save1->trigger();
        } else if (then == QLatin1String("save as")) {
            dialogs->answerSave(folder->path(QStringLiteral("copy")), 2);
            form->Saveas1->trigger();
        } else if (then == QLatin1String("create")) {
            dialogs->answerMessage(MsgButton::No);
            form->Create1->trigger();
        } else if (then == QLatin1String("open")) {
            dialogs->answerMessage(MsgButton::No);
            dialogs->answerOpen(folder->write(QStringLiteral("other.rtf"), "{\\rtf1 other}"));
            form->Open1->trigger();
        } else if (then == QLatin1String("exit no")) {
            dialogs->answerMessage(MsgButton::No);
            form->Exit1->trigger();
            QVERIFY(!form->isVisible());
        } else if (then == QLatin1String("undo")) {
            form->Undo1->trigger();
            QVERIFY(!form->memo1->Modified());
        } else {
            dialogs->answerMessage(MsgButton::Cancel);
            form->Exit1->trigger();
            QVERIFY(form->isVisible());
        }
        QVERIFY2(dialogs->errors().isEmpty(), qPrintable(dialogs->errors().join(u'\n')));
        QCOMPARE(copies().size(), kept ? 1 : 0);
        // The run's lock goes with its copy.
        QCOMPARE(QDir(state).entryList(QDir::Files).size(), kept ? 2 : 0);
    }

    // Further changes are copied again, never sooner than the interval after the last copy.
    void copiesFollowChanges()
    {
        start();
        typeText(form.get(), QStringLiteral("first"));
        QVERIFY(copyTaken());
        typeText(form.get(), QStringLiteral(" second"));
        QSignalSpy written(keeper, &recovery::CopyKeeper::copyWritten);
        clock.advance(recovery::CopyKeeper::Interval / 2);
        QVERIFY(!keeper->busy());
        QVERIFY(written.isEmpty());
        QVERIFY(copyTaken());
        const recovery::OpenedCopy opened = openedCopy();
        QVERIFY2(opened.rtf.contains("first second"), opened.rtf.constData());
        QCOMPARE(opened.record.name, QStringLiteral("untitled"));
        QCOMPARE(opened.record.path, QString());
        // Nothing changed since: nothing to copy.
        clock.advance(recovery::CopyKeeper::Interval * 3);
        QVERIFY(!keeper->busy());
        QVERIFY(!clock.alarmSet());
    }

    // A folder that cannot be written changes nothing else: no box, the document and saving
    // as before, and the next change tries again.
    void unwritableFolder()
    {
        folder->write(QStringLiteral("state"), "a file where the folder should be");
        folder->write(QStringLiteral("letter.rtf"), Letter);
        start(QStringLiteral("letter.rtf"));
        QSignalSpy failed(keeper, &recovery::CopyKeeper::copyFailed);
        typeText(form.get(), QStringLiteral("Hello "));
        clock.advance(recovery::CopyKeeper::Interval);
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(form->memo1->Modified());
        QVERIFY(form->memo1->toPlainText().startsWith(QStringLiteral("Hello Dear Ann")));

        typeText(form.get(), QStringLiteral("again "));
        clock.advance(recovery::CopyKeeper::Interval);
        QTRY_COMPARE(failed.count(), 2);

        form->Save1->trigger();
        QVERIFY(!form->memo1->Modified());
        QCOMPARE(folder->savedText(QStringLiteral("letter.rtf")).left(20), QStringLiteral("Hello again Dear Ann"));
        QVERIFY(dialogs->shown().isEmpty());
    }

    // A run killed with its copy kept: the next start offers it before the command-line
    // file. Yes brings the document back as it was, unsaved; No removes the copy.
    void killedRunOfferedBack_data()
    {
        QTest::addColumn<MsgButton>("answer");
        QTest::newRow("Yes") << MsgButton::Yes;
        QTest::newRow("No") << MsgButton::No;
    }
    void killedRunOfferedBack()
    {
        QFETCH(MsgButton, answer);
        const QString original = folder->write(QStringLiteral("letter.rtf"), Letter);
        folder->write(QStringLiteral("other.rtf"), "{\\rtf1\\ansi The other file.}");
        QProcess run;
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--leave-copy"), state, QStringLiteral("letter.rtf"), original});
        QVERIFY(run.waitForStarted());
        QByteArray said;
        QTRY_VERIFY_WITH_TIMEOUT((said += run.readAllStandardOutput()).contains("written"), 30000);
        run.kill();
        QVERIFY(run.waitForFinished());
        QCOMPARE(copies().size(), 1);
        const QString left = copy();

        dialogs->answerMessage(answer);
        start(QStringLiteral("other.rtf"));
        QCOMPARE(dialogs->messages(), QStringList{question(QStringLiteral("letter.rtf"))});
        const plat::MessageBoxRequest asked = dialogs->shown().constFirst();
        QCOMPARE(asked.caption, QStringLiteral("Vemra Revo"));
        QCOMPARE(asked.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No}));
        QCOMPARE(asked.defaultButton, MsgButton::Yes);
        QVERIFY(dialogs->errors().isEmpty());

        if (answer == MsgButton::No) {
            QVERIFY(copies().isEmpty());
            QCOMPARE(form->windowTitle(), QStringLiteral("other.rtf - Vemra Revo"));
            QVERIFY(!form->memo1->Modified());
            return;
        }
        plat::TRichEdit before;
        makeUnsavedLetter(before);
        QCOMPARE(rtfOf(*form->memo1), rtfOf(before));
        QCOMPARE(form->windowTitle(), QStringLiteral("letter.rtf - Vemra Revo"));
        QCOMPARE(form->Document.path(), original);
        QVERIFY(form->memo1->Modified());
        QCOMPARE(folder->bytes(QStringLiteral("letter.rtf")), Letter);
        // The copy is this run's now: kept, and locked, until the document is saved.
        QCOMPARE(copies(), QStringList{QFileInfo(left).fileName()});
        QVERIFY(QFile::exists(left + QStringLiteral(".lock")));

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->memo1, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!form->memo1->Modified());
        QVERIFY(folder->savedText(QStringLiteral("letter.rtf")).startsWith(Typed + QStringLiteral("Dear Ann,")));
        QVERIFY(copies().isEmpty());
        QVERIFY(dialogs->unexpected().isEmpty());
    }

    // The copy of an instance still running is its own: never offered, never removed.
    void liveInstanceNotOffered()
    {
        plat::TRichEdit other;
        makeUnsavedLetter(other);
        recovery::CopyKeeper running(state);
        running.setInterval(0ms);
        QSignalSpy written(&running, &recovery::CopyKeeper::copyWritten);
        running.watch(other.document());
        QVERIFY(written.wait(20000));
        // Running for an hour already: its lock is old.
        QFile lock(running.copyPath() + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::ReadWrite));
        QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        lock.close();

        start();
        QVERIFY(dialogs->shown().isEmpty());
        QCOMPARE(copies().size(), 1);
        QCOMPARE(form->windowTitle(), QStringLiteral("untitled - Vemra Revo"));
    }

    // Newest first; a damaged copy is reported and removed, "No" removes one and asks about
    // the next, and after a Yes the older ones stay for the next start.
    void severalCopies()
    {
        const QDateTime morning(QDate(2026, 12, 21), QTime(9, 0), Qt::UTC);
        const QStringList names{QStringLiteral("oldest.rtf"), QStringLiteral("middle.rtf"), QStringLiteral("newest.rtf")};
        for (int i = 0; i < names.size(); ++i)
            leaveFile(names[i], sealed(names[i], morning.addSecs(60 * i)), morning.addSecs(60 * i));
        const QString cut = leaveFile(QStringLiteral("cut"), sealed(QStringLiteral("cut"), morning).chopped(40),
                                      morning.addSecs(180));
        const QString empty = leaveFile(QStringLiteral("empty"), QByteArray(), morning.addSecs(240));
        const QString plain = leaveFile(QStringLiteral("plain"), "Dear Ann,", morning.addSecs(300));
        dialogs->answerMessage(MsgButton::No);
        dialogs->answerMessage(MsgButton::Yes);

        start();
        QCOMPARE(dialogs->errors(),
                 (QStringList{QStringLiteral("The recovery copy %1 is not RTF and has been removed.").arg(plain),
                              QStringLiteral("The recovery copy %1 is empty and has been removed.").arg(empty),
                              QStringLiteral("The recovery copy %1 is incomplete and has been removed.").arg(cut)}));
        QCOMPARE(dialogs->messages(),
                 (QStringList{question(QStringLiteral("newest.rtf")), question(QStringLiteral("middle.rtf"))}));
        QCOMPARE(form->windowTitle(), QStringLiteral("middle.rtf - Vemra Revo"));
        QCOMPARE(copies(), (QStringList{QStringLiteral("middle.rtf.rtf"), QStringLiteral("oldest.rtf.rtf")}));
        QVERIFY(dialogs->unexpected().isEmpty());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--leave-copy") == 0)
        return leaveCopyAndWait(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                QString::fromLocal8Bit(argv[4]));
    tst_Recovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"
