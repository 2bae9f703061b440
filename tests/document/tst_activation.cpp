#include "DocumentFixture.h"

#include "app/WindowSet.h"
#include "insertion/Unit4.h"
#include "platform/Application.h"
#include "platform/Fonts.h"

#include <QFontInfo>
#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QtTest>

#include <memory>

namespace {
const QString Suffix = QStringLiteral(" - Vemra Revo");
} // namespace

// The main window's activation, in the program's window set as the entry point builds it.
class tst_Activation : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Folder> folder;
    std::unique_ptr<ScriptedDialogs> dialogs;
    bool windowsUp = false;

    // Starts the window set on a command line and waits for the main window's activation.
    void start(const QStringList &arguments)
    {
        CreateWindowSet(arguments);
        windowsUp = true;
        QVERIFY(Form1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void stop()
    {
        if (!windowsUp)
            return;
        Form1->memo1->setModified(false);
        DestroyWindowSet();
        windowsUp = false;
    }

    // The focus comes back from a secondary window, which counts as an activation.
    void returnFromSecondaryWindow()
    {
        QWidget *secondary = Form4;
        secondary->show();
        secondary->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(secondary));
        secondary->hide();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

private slots:
    void initTestCase() { plat::initApplication(); }

    void init()
    {
        folder = std::make_unique<Folder>();
        dialogs = std::make_unique<ScriptedDialogs>();
    }

    void cleanup()
    {
        stop();
        dialogs.reset();
        folder.reset();
    }

    void firstActivation_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("no argument") << "" << "untitled" << "";
        QTest::newRow("relative name") << "letter.rtf" << "letter.rtf" << "Dear Ann";
        QTest::newRow("full path") << "@sub/letter.rtf" << "letter.rtf" << "Dear Ann";
        QTest::newRow("plain text file") << "notes.txt" << "notes.txt" << "first\nsecond";
        QTest::newRow("name with a blank") << "my notes.txt" << "my notes.txt" << "first\nsecond";
    }
    void firstActivation()
    {
        QFETCH(QString, argument);
        QFETCH(QString, title);
        QFETCH(QString, text);

        folder->write(QStringLiteral("letter.rtf"), "{\\rtf1\\ansi Dear Ann}");
        folder->write(QStringLiteral("sub/letter.rtf"), "{\\rtf1\\ansi Dear Ann}");
        folder->write(QStringLiteral("notes.txt"), "first\nsecond");
        folder->write(QStringLiteral("my notes.txt"), "first\r\nsecond");
        if (argument.startsWith(QLatin1Char('@')))
            argument = folder->path(argument.mid(1));

        start(argument.isEmpty() ? QStringList() : QStringList{argument});

        QCOMPARE(dialogs->shown().size(), 0);
        QCOMPARE(Form1->windowTitle(), title + Suffix);
        QCOMPARE(Form1->CurrentFileName(), title);
        QCOMPARE(Form1->memo1->toPlainText(), text);
        QVERIFY(!Form1->memo1->Modified());
        QVERIFY(!Form1->memo1->ReadOnly());
        QVERIFY(Form1->FontListFilled);
        if (!argument.isEmpty())
            QCOMPARE(Form1->Document.path(), QFileInfo(argument).absoluteFilePath());

        QCOMPARE(Form1->ComboBox1->currentText(), plat::sansSerifSubstitute());
        QCOMPARE(Form1->Edit1->currentText(), QStringLiteral("12"));
        // Entering the default name is typing in the box, which keeps the focus there; the
        // first activation still ends with it in the editor.
        QVERIFY(Form1->memo1->hasFocus());
        QStringList list;
        for (int i = 0; i < Form1->ComboBox1->count(); ++i)
            list << Form1->ComboBox1->itemText(i);
        // Each installed family once by its bare name, never with the foundry tag Qt may add
        // nor as an alias ("Sans Serif"): every name but "Default" resolves to itself.
        QStringList expected{QStringLiteral("Default")};
        for (const QString &family : QFontDatabase::families()) {
            const QString bare = plat::bareFamilyName(family);
            // The resolved family may carry a foundry tag of its own ("C059 [UKWN]").
            if (plat::bareFamilyName(QFontInfo(QFont(bare)).family()).compare(bare, Qt::CaseInsensitive) == 0)
                expected << bare;
        }
        expected.removeDuplicates();
        QCOMPARE(list.size(), expected.size());
        for (int i = 1; i < list.size(); ++i)
            QVERIFY2(QString::compare(list[i - 1], list[i], Qt::CaseInsensitive) <= 0, qPrintable(list[i]));
        for (const QString &name : expected)
            QVERIFY2(list.count(name) == 1, qPrintable(name));
    }

    // A missing file: the error, nothing else of the first activation, and the same again at
    // the next activation; once the file is there, the read succeeds.
    void missingFileIsRetried()
    {
        start({QStringLiteral("later.rtf")});
        const QString error = QStringLiteral("Cannot open file later.rtf.");
        QCOMPARE(dialogs->errors(), QStringList{error});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Vemra Revo"));
        QCOMPARE(Form1->CurrentFileName(), QStringLiteral("later.rtf"));
        QCOMPARE(Form1->ComboBox1->count(), 0);
        QCOMPARE(Form1->memo1->toPlainText(), QString());
        QVERIFY(!Form1->FontListFilled);

        returnFromSecondaryWindow();
        QCOMPARE(dialogs->errors(), (QStringList{error, error}));
        QVERIFY(!Form1->FontListFilled);

        folder->write(QStringLiteral("later.rtf"), "{\\rtf1\\ansi arrived}");
        returnFromSecondaryWindow();
        QCOMPARE(dialogs->errors().size(), 2);
        QVERIFY(Form1->FontListFilled);
        QCOMPARE(Form1->windowTitle(), "later.rtf" + Suffix);
        QCOMPARE(Form1->memo1->toPlainText(), QStringLiteral("arrived"));
        QVERIFY(Form1->ComboBox1->count() > 1);
    }

    // After a failed read the whole argument names the document, and Save writes there.
    void saveAfterFailedReadWritesToTheArgument()
    {
        start({QStringLiteral("sub/new.rtf")});
        QCOMPARE(dialogs->errors().size(), 1);
        QVERIFY(QDir().mkdir(folder->path(QStringLiteral("sub"))));
        typeText(Form1, QStringLiteral("fresh"));
        QTest::keyClick(Form1->memo1, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(dialogs->unexpected(), QStringList());
        QCOMPARE(folder->files(), QStringList{QStringLiteral("sub/new.rtf")});
        QCOMPARE(folder->savedText(QStringLiteral("sub/new.rtf")), QStringLiteral("fresh"));
    }

    void returningLeavesTheDocumentAlone()
    {
        folder->write(QStringLiteral("letter.rtf"), "{\\rtf1\\ansi Dear Ann}");
        start({QStringLiteral("letter.rtf")});
        typeText(Form1, QStringLiteral("Hi "));
        const int fonts = Form1->ComboBox1->count();

        returnFromSecondaryWindow();

        QCOMPARE(Form1->CurrentFileName(), QStringLiteral("letter.rtf"));
        QCOMPARE(Form1->windowTitle(), "letter.rtf" + Suffix);
        QCOMPARE(Form1->memo1->toPlainText(), QStringLiteral("Hi Dear Ann"));
        QVERIFY(Form1->memo1->Modified());
        QCOMPARE(Form1->ComboBox1->count(), fonts);
        QCOMPARE(dialogs->shown().size(), 0);
    }

    // An activation shows the selection's format and writes none: a new document gets no
    // indent, and paragraphs selected together keep their own indents and modified flag.
    void activationWritesNoParagraph_data()
    {
        QTest::addColumn<bool>("severalSelected");
        QTest::newRow("new document, first activation") << false;
        QTest::newRow("all selected, return from a secondary window") << true;
    }

    void activationWritesNoParagraph()
    {
        QFETCH(bool, severalSelected);
        start({});
        plat::TRichEdit *memo = Form1->memo1;
        const QList<int> indents = {0, 0, 0}; // first-line, left, right
        auto indentsAt = [memo](int position) {
            memo->setSelStart(position);
            memo->setSelLength(0);
            return QList<int>{memo->Paragraph().FirstIndent(), memo->Paragraph().LeftIndent(),
                              memo->Paragraph().RightIndent()};
        };
        QCOMPARE(indentsAt(0), indents);
        if (!severalSelected)
            return;

        memo->setSelText(QStringLiteral("One\r\nTwo\r\nThree"));
        memo->setSelStart(5); // "Two"
        memo->Paragraph().setFirstIndent(20);
        memo->Paragraph().setLeftIndent(10);
        memo->Paragraph().setRightIndent(30);
        memo->setModified(false);
        memo->SelectAll();

        returnFromSecondaryWindow();

        QVERIFY(!memo->Modified());
        QCOMPARE(indentsAt(0), indents);
        QCOMPARE(indentsAt(5), (QList<int>{20, 10, 30}));
        QCOMPARE(indentsAt(10), indents);
    }

    // The default face is entered as typing would: the text typed next takes it.
    void defaultFaceAppliesToTypedText()
    {
        start({});
        typeText(Form1, QStringLiteral("abc"));
        Form1->memo1->SelectAll();
        QCOMPARE(Form1->memo1->SelAttributes().Name(), plat::sansSerifSubstitute());
    }

    // The whole round: start on a file, edit, Ctrl+S, start again and find the edit.
    void editSaveReopen()
    {
        folder->write(QStringLiteral("letter.rtf"), "{\\rtf1\\ansi Dear Ann}");
        start({QStringLiteral("letter.rtf")});
        QCOMPARE(Form1->windowTitle(), QStringLiteral("letter.rtf - Vemra Revo"));
        typeText(Form1, QStringLiteral("Hello. "));
        QTest::keyClick(Form1->memo1, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(!Form1->memo1->Modified());
        stop();

        start({QStringLiteral("letter.rtf")});
        QCOMPARE(Form1->memo1->toPlainText(), QStringLiteral("Hello. Dear Ann"));
        QCOMPARE(folder->files(), QStringList{QStringLiteral("letter.rtf")});
        // Closing an unchanged document asks nothing.
        Form1->Exit1->trigger();
        QVERIFY(!Form1->isVisible());
        QCOMPARE(dialogs->shown().size(), 0);
    }
};

QTEST_MAIN(tst_Activation)
#include "tst_activation.moc"
