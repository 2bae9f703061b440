/*
 * Drives the main window's Create, Open, Save, Save as and Exit actions with scripted dialogs and
 * real files in a folder made for the test. A test queues the answers first, triggers the action,
 * and then compares the window's text, title and modified flag, and the files on disk, with what
 * is expected. An answer left over shows up as pending, and a dialog without a queued answer as
 * unexpected, so the two checks together pin down which dialogs appeared. The window, dialogs and
 * folder are built anew by init and dropped by cleanup around each test.
 */
#include "DocumentFixture.h"

#include "document/DocumentState.h"
#include "platform/Application.h"

#include <QAction>
#include <QtTest>

#include <memory>

using plat::MsgButton;

// The button type is a test data column, and columns are stored as QVariant, which needs this
// registration. It has to stand at global scope, ahead of the first use of the column.
Q_DECLARE_METATYPE(plat::MsgButton)

namespace {
const QString Question = QStringLiteral("Do you want to save current file?");
const QString Suffix = QStringLiteral(" - Vemra Revo");
} // namespace

class tst_FileCommands : public QObject
{
    Q_OBJECT

private:
    // The window is declared last, so it also goes first if the object is destroyed with it still
    // alive; cleanup keeps the same order: window, dialogs, folder.
    std::unique_ptr<Folder> folder;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;

    // A running main window after its first activation, holding a new document.
    void startWindow()
    {
        // The global is set before the window is shown, so code that runs during the activation
        // finds it pointing at this window.
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // If the font list is still unfilled once the window is active, the activation handler is
        // called directly, so a test starts after the first activation either way.
        if (!form->FontListFilled)
            handle([&] { form->FormActivate(); });
        QVERIFY(form->FontListFilled);
        dialogs->clear();
    }

    // Opens a file through File > Open; leaves the window active for shortcuts.
    void openFile(const QString &path)
    {
        // The answer has to be queued before the trigger, because the dialog is asked for while
        // the action runs. Call this with an unmodified document: no answer to the save question
        // is queued here.
        dialogs->answerOpen(path);
        form->Open1->trigger();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }

    // A modified document read from doc.rtf ("original", then "X" typed in front).
    void modifiedNamedDocument()
    {
        openFile(folder->write(QStringLiteral("doc.rtf"), "{\\rtf1\\ansi original}"));
        typeText(form.get(), QStringLiteral("X"));
        QVERIFY(form->memo1->Modified());
        dialogs->clear();
    }

    void runCommand(const QString &command)
    {
        if (command == QLatin1String("create"))
            form->Create1->trigger();
        else if (command == QLatin1String("open"))
            form->Open1->trigger();
        else
            form->Exit1->trigger();
    }

    QString title() const { return form->windowTitle(); }
    QString text() const { return form->memo1->toPlainText(); }

private slots:
    void initTestCase() { plat::initApplication(); }

    void init()
    {
        folder = std::make_unique<Folder>();
        dialogs = std::make_unique<ScriptedDialogs>();
        startWindow();
    }

    void cleanup()
    {
        // The typed text is given up on purpose: with the flag cleared, the window can go without
        // a save question.
        if (form)
            form->memo1->setModified(false);
        form.reset();
        Form1 = nullptr;
        dialogs.reset();
        folder.reset();
    }

    // The question before Create, Open and closing: asked only for a modified document;
    // Yes saves and goes on, No goes on, Cancel keeps everything.
    void question_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<MsgButton>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("saves");
        for (const char *command : {"create", "open", "close"}) {
            const QString c = QString::fromLatin1(command);
            // No question is asked here, so Ok is only a filler: the test queues the answer just
            // for modified documents.
            QTest::addRow("%s, not modified: no question", command) << c << false << MsgButton::Ok << true << false;
            QTest::addRow("%s, Yes: saves, then goes on", command) << c << true << MsgButton::Yes << true << true;
            QTest::addRow("%s, No: goes on, writes nothing", command) << c << true << MsgButton::No << true << false;
            QTest::addRow("%s, Cancel: keeps everything", command) << c << true << MsgButton::Cancel << false << false;
        }
    }
    void question()
    {
        QFETCH(QString, command);
        QFETCH(bool, modified);
        QFETCH(MsgButton, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, saves);

        openFile(folder->write(QStringLiteral("doc.rtf"), "{\\rtf1\\ansi original}"));
        if (modified)
            typeText(form.get(), QStringLiteral("X"));
        const QString before = text();
        const QString other = folder->write(QStringLiteral("other.txt"), "other text");
        dialogs->clear();
        if (modified)
            dialogs->answerMessage(answer);
        // After Cancel the open dialog must not appear, so no file is queued for it; an answer
        // queued anyway would be left pending.
        if (goesOn && command == QLatin1String("open"))
            dialogs->answerOpen(other);

        runCommand(command);

        // Nothing was shown without a queued answer, no answer was left over, and no error box
        // came up. A failure here points to the wrong dialog, before the state checks below.
        QCOMPARE(dialogs->unexpected(), QStringList());
        QCOMPARE(dialogs->pending(), 0);
        QCOMPARE(dialogs->errors(), QStringList());
        if (modified) {
            QCOMPARE(dialogs->shown().size(), 1);
            const plat::MessageBoxRequest &box = dialogs->shown().constFirst();
            QCOMPARE(box.caption, QStringLiteral("Confirm"));
            QCOMPARE(box.text, Question);
            QCOMPARE(box.icon, plat::MsgIcon::Question);
            QCOMPARE(box.buttons, (QList<MsgButton>{MsgButton::Yes, MsgButton::No, MsgButton::Cancel}));
            // Enter saves and Esc keeps the document, so neither key loses text.
            QCOMPARE(box.defaultButton, MsgButton::Yes);
            QCOMPARE(box.escapeButton, MsgButton::Cancel);
        } else {
            QCOMPARE(dialogs->shown().size(), 0);
        }

        // Only Yes changes the file: it then holds "Xoriginal", while after No or Cancel, or with
        // no question, it still reads "original".
        QCOMPARE(folder->savedText(QStringLiteral("doc.rtf")), saves ? before : QStringLiteral("original"));
        if (!goesOn) {
            QVERIFY(form->isVisible());
            QCOMPARE(text(), before);
            QCOMPARE(title(), "doc.rtf" + Suffix);
            QVERIFY(form->memo1->Modified());
        } else if (command == QLatin1String("create")) {
            QCOMPARE(text(), QString());
            QCOMPARE(title(), "untitled" + Suffix);
            QVERIFY(!form->memo1->Modified());
        } else if (command == QLatin1String("open")) {
            QCOMPARE(text(), QStringLiteral("other text"));
            QCOMPARE(title(), "other.txt" + Suffix);
            QVERIFY(!form->memo1->Modified());
        } else {
            QVERIFY(!form->isVisible());
        }
    }

    // The question's save stands even when the open dialog is then cancelled.
    void openCancelledAfterYes()
    {
        modifiedNamedDocument();
        // The save question comes before the file dialog, so saving has already happened when the
        // dialog is cancelled; the flag stays clear and the old document stays open.
        dialogs->answerMessage(MsgButton::Yes);
        dialogs->cancelOpen();
        form->Open1->trigger();
        QCOMPARE(dialogs->pending(), 0);
        QCOMPARE(folder->savedText(QStringLiteral("doc.rtf")), QStringLiteral("Xoriginal"));
        QCOMPARE(text(), QStringLiteral("Xoriginal"));
        QCOMPARE(title(), "doc.rtf" + Suffix);
        QVERIFY(!form->memo1->Modified());
    }

    // Yes, then a save that does not happen: the command that asked is abandoned.
    void questionSaveFails_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("cancelDialog"); // else the file cannot be created
        for (const char *command : {"create", "open", "close"}) {
            const QString c = QString::fromLatin1(command);
            QTest::addRow("%s, untitled, Save-as dialog cancelled", command) << c << true;
            QTest::addRow("%s, named, file cannot be created", command) << c << false;
        }
    }
    void questionSaveFails()
    {
        QFETCH(QString, command);
        QFETCH(bool, cancelDialog);

        QString expectedError;
        if (cancelDialog) {
            typeText(form.get(), QStringLiteral("typed"));
        } else {
            // The document is read from a folder that is then deleted. Its path is kept in the
            // state, so Yes goes straight to writing, without a file dialog, and fails there.
            openFile(folder->write(QStringLiteral("gone/doc.rtf"), "{\\rtf1\\ansi original}"));
            typeText(form.get(), QStringLiteral("X"));
            QVERIFY(QDir(folder->path(QStringLiteral("gone"))).removeRecursively());
            expectedError = "Cannot create file " + folder->path(QStringLiteral("gone/doc.rtf")) + '.';
        }
        const QString before = text();
        const QString beforeTitle = title();
        dialogs->clear();
        dialogs->answerMessage(MsgButton::Yes);
        if (cancelDialog)
            dialogs->cancelSave();

        runCommand(command); // no open dialog queued: one shown would be listed as unexpected

        QCOMPARE(dialogs->unexpected(), QStringList());
        QCOMPARE(dialogs->pending(), 0);
        QCOMPARE(dialogs->errors(), cancelDialog ? QStringList() : QStringList{expectedError});
        QVERIFY(form->isVisible());
        QCOMPARE(text(), before);
        QCOMPARE(title(), beforeTitle);
        QVERIFY(form->memo1->Modified());
        // Nothing may be written in either case: the cancelled dialog leaves no file, and the
        // failed save does not bring the removed folder back with one in it.
        QCOMPARE(folder->files(), QStringList());
    }

    // The modified flag after each command, starting from a modified document read from a file.
    void modifiedFlag_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("modified");
        QTest::newRow("create, after No") << "create" << false;
        QTest::newRow("open, after the read") << "open" << false;
        // The question was answered with No, but the read fails afterwards; the old text stays and
        // so does its modified flag.
        QTest::newRow("open of a missing file") << "open missing" << true;
        QTest::newRow("save of a named document") << "save" << false;
        QTest::newRow("save of a named document that fails") << "save fails" << true;
        QTest::newRow("save of an untitled document, name chosen") << "save untitled" << false;
        QTest::newRow("save of an untitled document, dialog cancelled") << "save untitled cancelled" << true;
        QTest::newRow("save as, confirmed") << "save as" << false;
        QTest::newRow("save as, cancelled") << "save as cancelled" << true;
        QTest::newRow("a later activation") << "activation" << true;
    }
    void modifiedFlag()
    {
        QFETCH(QString, event);
        QFETCH(bool, modified);

        modifiedNamedDocument();
        if (event == QLatin1String("create")) {
            dialogs->answerMessage(MsgButton::No);
            form->Create1->trigger();
        } else if (event.startsWith(QLatin1String("open"))) {
            // Both open events share this branch. Only the path differs: missing.rtf is never
            // created, other.rtf is written just before the dialog hands it out.
            dialogs->answerMessage(MsgButton::No);
            dialogs->answerOpen(event.endsWith(QLatin1String("missing"))
                                    ? folder->path(QStringLiteral("missing.rtf"))
                                    : folder->write(QStringLiteral("other.rtf"), "{\\rtf1 other}"));
            form->Open1->trigger();
        } else if (event == QLatin1String("save")) {
            form->Save1->trigger();
        } else if (event == QLatin1String("save fails")) {
            // With a folder named doc.rtf where the file was, the save cannot create its file,
            // whatever rights the test runs with.
            QVERIFY(QFile::remove(folder->path(QStringLiteral("doc.rtf"))));
            QVERIFY(QDir().mkdir(folder->path(QStringLiteral("doc.rtf")))); // a folder in its place
            form->Save1->trigger();
        } else if (event.startsWith(QLatin1String("save untitled"))) {
            // A fresh state makes the loaded text count as untitled and leaves the editor with its
            // modified flag alone, so Save has to ask for a name.
            form->Document = DocumentState();
            if (event.endsWith(QLatin1String("cancelled")))
                dialogs->cancelSave();
            else
                dialogs->answerSave(folder->path(QStringLiteral("new")), 2);
            form->Save1->trigger();
        } else if (event.startsWith(QLatin1String("save as"))) {
            if (event.endsWith(QLatin1String("cancelled")))
                dialogs->cancelSave();
            else
                dialogs->answerSave(folder->path(QStringLiteral("copy")), 1);
            form->Saveas1->trigger();
        } else if (event == QLatin1String("activation")) {
            handle([&] { form->FormActivate(); });
        }
        QCOMPARE(dialogs->unexpected(), QStringList());
        QCOMPARE(dialogs->pending(), 0);
        QCOMPARE(form->memo1->Modified(), modified);
    }

    // Failed reads and writes must leave the document, its name and its link to the file as they
    // were. The expected message is the text up to the path, then shownPath inside the test
    // folder, then a full stop.
    void failures_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("target");  // relative to the folder
        QTest::addColumn<QString>("message"); // before the path
        QTest::addColumn<QString>("shownPath");
        QTest::newRow("open, missing file") << "open" << "missing.rtf" << "Cannot open file " << "missing.rtf";
        QTest::newRow("open, missing folder") << "open" << "nowhere/a.rtf" << "Cannot open file " << "nowhere/a.rtf";
        // Here shownPath differs from target: the type's extension is added before the file is
        // created, so "nowhere/a" is reported as "nowhere/a.txt".
        QTest::newRow("save as, missing folder") << "save as" << "nowhere/a" << "Cannot create file " << "nowhere/a.txt";
        // The name already ends in .txt, so nothing is appended and the write meets the folder
        // sub.txt made by the test.
        QTest::newRow("save as, a folder in the way") << "save as" << "sub.txt" << "Cannot create file " << "sub.txt";
    }
    void failures()
    {
        QFETCH(QString, command);
        QFETCH(QString, target);
        QFETCH(QString, message);
        QFETCH(QString, shownPath);

        modifiedNamedDocument();
        QVERIFY(QDir().mkdir(folder->path(QStringLiteral("sub.txt"))));
        if (command == QLatin1String("open")) {
            dialogs->answerMessage(MsgButton::No);
            dialogs->answerOpen(folder->path(target));
            form->Open1->trigger();
        } else {
            dialogs->answerSave(folder->path(target), 1);
            form->Saveas1->trigger();
        }
        QCOMPARE(dialogs->errors(), QStringList{message + folder->path(shownPath) + '.'});
        QCOMPARE(title(), "doc.rtf" + Suffix);
        QCOMPARE(form->CurrentFileName(), QStringLiteral("doc.rtf"));
        QCOMPARE(text(), QStringLiteral("Xoriginal"));
        QVERIFY(form->memo1->Modified());
        // The name is kept, so Save still writes the document where it came from.
        form->Save1->trigger();
        QCOMPARE(folder->savedText(QStringLiteral("doc.rtf")), QStringLiteral("Xoriginal"));
    }

    // Save writes to the file the document came from, not to its name in the current folder.
    void saveWritesBackToItsFile()
    {
        openFile(folder->write(QStringLiteral("sub/letter.rtf"), "{\\rtf1\\ansi Dear Ann}"));
        QCOMPARE(title(), "letter.rtf" + Suffix);
        // The name shown is only the last part of the path; Document.path() keeps the folder, and
        // that is what Save needs.
        QCOMPARE(form->CurrentFileName(), QStringLiteral("letter.rtf"));
        QCOMPARE(form->Document.path(), folder->path(QStringLiteral("sub/letter.rtf")));
        typeText(form.get(), QStringLiteral("Hi. "));
        QTest::keyClick(form->memo1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs->unexpected(), QStringList());
        // A second entry "letter.rtf" here would mean that Save had used the bare name.
        QCOMPARE(folder->files(), QStringList{QStringLiteral("sub/letter.rtf")});
        QCOMPARE(folder->savedText(QStringLiteral("sub/letter.rtf")), QStringLiteral("Hi. Dear Ann"));
        QVERIFY(!form->memo1->Modified());
        QCOMPARE(title(), "letter.rtf" + Suffix);
        // Reopening shows the edit.
        openFile(folder->path(QStringLiteral("sub/letter.rtf")));
        QCOMPARE(text(), QStringLiteral("Hi. Dear Ann"));
    }

    // Save as appends the type's extension only when the name ends in neither .txt nor .rtf;
    // Save then writes the same file again.
    void saveAsExtension_data()
    {
        // The type counts the filter's entries from 1: 1 is *.txt, 2 is *.rtf. "written" is the
        // file on disk, "name" what the title shows, which stays as typed: "letter" with type 2
        // writes letter.rtf but is titled "letter".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("name");
        QTest::newRow("no extension, text type") << "letter" << 1 << "letter.txt" << "letter";
        QTest::newRow("no extension, RTF type") << "letter" << 2 << "letter.rtf" << "letter";
        QTest::newRow("ends in .txt, text type") << "letter.txt" << 1 << "letter.txt" << "letter.txt";
        QTest::newRow("ends in .rtf, RTF type") << "letter.rtf" << 2 << "letter.rtf" << "letter.rtf";
        QTest::newRow("ends in .TXT, text type") << "LETTER.TXT" << 1 << "LETTER.TXT" << "LETTER.TXT";
        // An ending from either type stops the appending, even when it does not match the chosen
        // type.
        QTest::newRow("ends in .txt, RTF type") << "letter.txt" << 2 << "letter.txt" << "letter.txt";
        QTest::newRow("ends in .rtf, text type") << "x.rtf" << 1 << "x.rtf" << "x.rtf";
        QTest::newRow("other ending, text type") << "notes.doc" << 1 << "notes.doc.txt" << "notes.doc";
        QTest::newRow("ending inside the name only") << "a.rtf.bak" << 2 << "a.rtf.bak.rtf" << "a.rtf.bak";
    }
    void saveAsExtension()
    {
        QFETCH(QString, typed);
        QFETCH(int, type);
        QFETCH(QString, written);
        QFETCH(QString, name);

        typeText(form.get(), QStringLiteral("one"));
        dialogs->answerSave(folder->path(typed), type);
        form->Saveas1->trigger();
        QCOMPARE(dialogs->saveFilters, QStringList{QStringLiteral("Текстовый файл|*.txt|RTF|*.rtf")});
        QCOMPARE(folder->files(), QStringList{written});
        QCOMPARE(folder->savedText(written), QStringLiteral("one")); // RTF whatever the extension
        QCOMPARE(title(), name + Suffix);
        QVERIFY(!form->memo1->Modified());

        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // Typing goes on behind "one", so the saved text becomes "onetwo ". No dialog is queued:
        // Save has to reuse the written path, such as letter.txt, not the shorter name.
        typeText(form.get(), QStringLiteral("two "));
        QTest::keyClick(form->memo1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs->unexpected(), QStringList());
        QCOMPARE(folder->files(), QStringList{written});
        QCOMPARE(folder->savedText(written), QStringLiteral("onetwo "));
    }

    void untitledSaveAsksForAName()
    {
        typeText(form.get(), QStringLiteral("new"));
        // Type 2 turns the name into untitled.rtf on disk, while the document's name stays
        // "untitled".
        dialogs->answerSave(folder->path(QStringLiteral("untitled")), 2);
        QTest::keyClick(form->memo1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(folder->files(), QStringList{QStringLiteral("untitled.rtf")});
        // Named "untitled", it still counts as new: Save asks for a name again.
        dialogs->cancelSave();
        form->Save1->trigger();
        // One filter was recorded for each Save-as dialog, so two entries prove that the second
        // Save asked again.
        QCOMPARE(dialogs->saveFilters.size(), 2);
        QCOMPARE(dialogs->unexpected(), QStringList());
    }

    void openDialogFilterAndReadOnly()
    {
        // Set beforehand so that the check after the open shows that reading a file makes the
        // editor writable again.
        form->memo1->setReadOnlyState(true);
        openFile(folder->write(QStringLiteral("page.htm"), "<p>markup</p>"));
        QCOMPARE(dialogs->openFilters,
                 QStringList{QStringLiteral("Допустимые типы|*.txt;*.rtf;*.doc;*.htm*|Все файлы|*.*")});
        QVERIFY(form->OpenDialog1.HideReadOnly);
        QVERIFY(!form->memo1->ReadOnly());
        QCOMPARE(text(), QStringLiteral("<p>markup</p>"));
    }
};

QTEST_MAIN(tst_FileCommands)
#include "tst_filecommands.moc"
