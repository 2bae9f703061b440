/*
 * Prints to a PDF file and reads the result back with the poppler command-line tools, comparing
 * its text, page count and fonts with what the document should give. Some tests go through the
 * window's Print action with a queued dialog answer, others run doc::PrintJob directly on a list
 * of lines. The printer object is shared by the tests, so init sets its format, output file,
 * orientation and copy count before each one. Cleanup also fails a test that showed a dialog
 * without a queued answer.
 */
#include "DocumentFixture.h"

#include "document/PrintJob.h"
#include "platform/Application.h"

#include <QAction>
#include <QDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Runs a poppler tool on a file and returns what it wrote.
QString tool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that is not installed, hangs for two minutes or exits with an error gives this marker
    // text instead of output, so the caller's comparison fails and names the program.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, process.errorString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a PDF file, one printed line a line, blank lines and trailing spaces left out.
QStringList pdfLines(const QString &path)
{
    QStringList lines;
    // -nopgbrk keeps form feeds out of the text, so page breaks add nothing to the lines, and the
    // final "-" sends the text to standard output.
    const QString text = tool(QStringLiteral("pdftotext"), {"-enc", "UTF-8", "-nopgbrk", path, "-"});
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

int pdfPages(const QString &path)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    const auto match = pages.match(tool(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The font names a PDF file uses, subset prefixes dropped.
QStringList pdfFonts(const QString &path)
{
    QStringList fonts;
    const QStringList rows = tool(QStringLiteral("pdffonts"), {path}).split(u'\n');
    // The first two rows are the table's heading and its rule.
    for (qsizetype i = 2; i < rows.size(); ++i) {
        // A subset name such as "ABCDEF+LiberationSans" is cut to the part after the last plus; a
        // name without one stays whole.
        const QString name = rows[i].section(u' ', 0, 0);
        if (!name.isEmpty())
            fonts << name.section(u'+', -1);
    }
    fonts.removeDuplicates();
    return fonts;
}

} // namespace

class tst_Printing : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Folder> folder;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TForm1> form;
    QString output;

    void openFile(const QString &path)
    {
        dialogs->answerOpen(path);
        form->Open1->trigger();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        dialogs->clear();
    }

    // File > Print, confirmed in the print dialog.
    void print()
    {
        dialogs->answerPrint(true);
        form->Print1->trigger();
    }

    // Trims lines and drops blank ones as pdfLines does, so the two lists can be compared
    // directly. WholeLine is read rather than Strings, which stops at 4,096 characters.
    QStringList editorLines() const
    {
        QStringList lines;
        for (int i = 0; i < form->memo1->Lines().Count(); ++i) {
            const QString line = form->memo1->Lines().WholeLine(i).trimmed();
            if (!line.isEmpty())
                lines << line;
        }
        return lines;
    }

private slots:
    void initTestCase()
    {
        plat::initApplication();
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(),
                 "pdftotext is missing: run scripts/setup.sh");
    }

    void init()
    {
        folder = std::make_unique<Folder>();
        dialogs = std::make_unique<ScriptedDialogs>();
        output = folder->path(QStringLiteral("out.pdf"));
        QPrinter &printer = plat::Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(output);
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setCopyCount(1);
        form = std::make_unique<TForm1>();
        Form1 = form.get();
        // The window's width decides where paragraphs wrap, and the wrapped lines are what the
        // printout is compared with.
        form->resize(640, 480);
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        plat::guarded([&] { form->FormActivate(); });
        dialogs->clear();
    }

    void cleanup()
    {
        QVERIFY2(dialogs->unexpected().isEmpty(), qPrintable(dialogs->unexpected().join(", ")));
        form->memo1->setModified(false);
        form.reset();
        Form1 = nullptr;
        dialogs.reset();
        folder.reset();
    }

    // Formatting stays off the paper, and the lines break where the window wraps them.
    void everyLineInOrderPlain()
    {
        const QByteArray words = QByteArray("a paragraph long enough to wrap in the window ").repeated(6);
        openFile(folder->write(QStringLiteral("doc.rtf"),
                               "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                               "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 First line\\par "
                               "{\\b Bold words} and {\\i italic}\\par {\\f1\\fs48\\cf1 Big red serif}\\par "
                               "\\qc\\li720 Centred and indented\\par\\pard\\par After an empty line\\par "
                               + words + "\\par Last}"));
        QVERIFY(form->memo1->WordWrap());
        form->memo1->finishLayout();
        const QStringList expected = editorLines();
        // The document has seven paragraphs with text, so ten lines or more mean that wrapping
        // took place.
        QVERIFY2(expected.size() > 9, "the long paragraph should wrap in the window");

        print();
        QCOMPARE(dialogs->errors(), QStringList());
        QCOMPARE(pdfLines(output), expected);
        // Bold, italic and Times New Roman text is in the document; a single font in the PDF shows
        // that none of it was carried over.
        QCOMPARE(pdfFonts(output), QStringList{QStringLiteral("LiberationSans")});
        QCOMPARE(pdfPages(output), 1);
    }

    // A table's cells print as lines, row by row and cell by cell, in the base font.
    void tablesPrintTheirCellsInReadingOrder()
    {
        openFile(folder->write(QStringLiteral("table.rtf"),
                               "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0 Before\\par"
                               "\\trowd\\clbrdrt\\brdrs\\cellx2000\\cellx4000\\pard\\intbl Name\\cell {\\b Value}\\cell\\row"
                               "\\trowd\\cellx2000\\cellx4000\\pard\\intbl First\\par second\\cell 42\\cell\\row\\pard After\\par}"));
        form->memo1->finishLayout();
        // The left cell of the second row holds two paragraphs, so "First" and "second" both come
        // before "42" from the cell beside it.
        const QStringList expected{"Before", "Name", "Value", "First", "second", "42", "After"};
        QCOMPARE(editorLines(), expected);
        print();
        QCOMPARE(dialogs->errors(), QStringList());
        QCOMPARE(pdfLines(output), expected);
        QCOMPARE(pdfFonts(output), QStringList{QStringLiteral("LiberationSans")});
    }

    void emptyDocumentIsOneBlankPage()
    {
        print();
        QCOMPARE(dialogs->errors(), QStringList());
        QCOMPARE(pdfPages(output), 1);
        QCOMPARE(pdfLines(output), QStringList());
    }

    // The editor hands out 4,096 characters of a line; the printout has all of it, wrapped
    // by characters on paper. Wrapped in the window, the paragraph is laid out in pieces.
    void longLinePrintsWhole_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("wrap off") << false;
        QTest::newRow("wrap on") << true;
    }

    void longLinePrintsWhole()
    {
        QFETCH(bool, wrap);
        QByteArray line;
        // Counts up in five-digit numbers, 00000 to 01199, for exactly 6000 characters. Without
        // blanks the line can only break between characters, and as no number repeats, a lost or
        // doubled piece shows in the comparison.
        for (int i = 0; line.size() < 6000; ++i)
            line += QByteArray::number(i).rightJustified(5, '0');
        openFile(folder->write(QStringLiteral("long.txt"), line));
        if (!wrap) {
            form->Wordwrap1->trigger();
            QCOMPARE(form->memo1->Lines().Strings(0).size(), 4096);
        }
        QCOMPARE(form->memo1->WordWrap(), wrap);

        print();
        QCOMPARE(dialogs->errors(), QStringList());
        const QStringList printed = pdfLines(output);
        QVERIFY(printed.size() > 20);
        QCOMPARE(printed.join(QString()), QString::fromLatin1(line));
    }

    void cancelPrintsNothingAndKeepsThePrinter()
    {
        QPrinter &printer = plat::Printer();
        // Values other than those from init, so that a cancelled dialog that reset the printer
        // would be noticed.
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setCopyCount(2);
        typeText(form.get(), QStringLiteral("text"));

        dialogs->answerPrint(false);
        form->Print1->trigger();
        QCOMPARE(dialogs->errors(), QStringList());
        QCOMPARE(folder->files(), QStringList());
        QCOMPARE(printer.outputFileName(), output);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.copyCount(), 2);
    }

    // What Printer Setup makes current shapes the next printout.
    void printerSettingsReachThePrint()
    {
        dialogs->answerPrint(true);
        form->PrinterSetup1->trigger();
        // Landscape is set on the shared printer by hand, standing in for a choice in the dialog;
        // the print after it must use the same printer.
        plat::Printer().setPageOrientation(QPageLayout::Landscape);
        typeText(form.get(), QStringLiteral("wide"));
        print();
        QCOMPARE(dialogs->errors(), QStringList());
        // A4 in points, the longer side first; upright it would read 595 x 842.
        QVERIFY(tool(QStringLiteral("pdfinfo"), {output}).contains(QStringLiteral("842 x 595")));
    }

    void failureGoesToTheErrorBox()
    {
        const QString missing = folder->path(QStringLiteral("no/such/folder/out.pdf"));
        plat::Printer().setOutputFileName(missing);
        print();
        QCOMPARE(dialogs->errors(), QStringList{QStringLiteral("Cannot create file %1.").arg(missing)});
    }

    // A print or a printer set-up started while a job runs is refused; the job completes.
    void refusedWhilePrinting_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("print") << "Print1";
        QTest::newRow("printer setup") << "PrinterSetup1";
    }
    void refusedWhilePrinting()
    {
        QFETCH(QString, command);
        QAction *second = command == "Print1" ? form->Print1 : form->PrinterSetup1;
        QByteArray text;
        for (int i = 0; i < 3000; ++i)
            text += "Line " + QByteArray::number(i) + "\r\n";
        openFile(folder->write(QStringLiteral("lines.txt"), text));
        // The zero timer is armed before print() and fires once events are processed, which is
        // while the job runs. Armed afterwards it would come too late, since print() returns only
        // when the job is over.
        QTimer::singleShot(0, second, &QAction::trigger);
        print();
        QCOMPARE(dialogs->errors(), QStringList{QStringLiteral("Printing in progress.")});
        const QStringList printed = pdfLines(output);
        QCOMPARE(printed.size(), 3000);
        QCOMPARE(printed.last(), QStringLiteral("Line 2999"));
    }

    // The Cancel button of the progress window ends the job: no file, no error.
    void cancelFromTheProgressWindow()
    {
        QByteArray text;
        for (int i = 0; i < 3000; ++i)
            text += "Line " + QByteArray::number(i) + "\r\n";
        openFile(folder->write(QStringLiteral("lines.txt"), text));
        bool found = false;
        // The progress window exists only during the job, so it is looked for from a timer that
        // fires while print() is still running.
        QTimer::singleShot(0, form.get(), [&] {
            if (auto *progress = form->findChild<QDialog *>(QStringLiteral("PrintProgress"))) {
                found = true;
                progress->reject();
            }
        });
        print();
        // Tells a progress window that was not found from a cancel that did not work.
        QVERIFY(found);
        QCOMPARE(dialogs->errors(), QStringList());
        QVERIFY(!QFile::exists(output));
    }

    // What tells a complete PDF from one that came out short.
    void pdfPageCount_data()
    {
        QTest::addColumn<int>("keep"); // bytes kept of the file; -1 all, -2 none at all
        QTest::addColumn<int>("pages");
        QTest::newRow("complete") << -1 << 3;
        QTest::newRow("cut short") << 2000 << -1;
        QTest::newRow("empty") << 0 << -1;
        QTest::newRow("missing") << -2 << -1;
    }
    void pdfPageCount()
    {
        QFETCH(int, keep);
        QFETCH(int, pages);
        // The form feeds start new pages, so this one list entry prints as three pages.
        doc::ListSource source(QStringList{QStringLiteral("one\ftwo\fthree")});
        doc::PrintJob job(plat::Printer(), source, form->memo1->Font(), Qt::black);
        QVERIFY(job.run());
        QCOMPARE(job.pages(), 3);
        QFile file(output);
        // -2 deletes the file and -1 leaves it whole; otherwise it is cut to that many bytes. At
        // 2000 the end of the file is gone, and the count must be -1, not a smaller number.
        if (keep == -2)
            QVERIFY(file.remove());
        else if (keep >= 0)
            QVERIFY(file.resize(keep));
        QCOMPARE(doc::pdfPageCount(output), pages);
    }

    // Cancelling ends the job without output, and the next job runs.
    void cancelledJobLeavesNoFile()
    {
        QStringList lines;
        // Long enough that the job is still under way when the first report arrives.
        for (int i = 0; i < 20000; ++i)
            lines << QStringLiteral("line %1").arg(i);
        doc::ListSource source(lines);
        doc::PrintJob job(plat::Printer(), source, form->memo1->Font(), Qt::black);
        int reports = 0;
        connect(&job, &doc::PrintJob::printing, &job, [&](int, int line) {
            if (line > 0 && ++reports == 1)
                job.cancel();
        });
        QVERIFY(!job.run());
        QCOMPARE(reports, 1);
        QVERIFY(!QFile::exists(output));
        // A cancelled job must no longer count as running, as printing is refused while one does.
        QVERIFY(!doc::PrintJob::running());

        doc::ListSource small(QStringList{QStringLiteral("again")});
        doc::PrintJob next(plat::Printer(), small, form->memo1->Font(), Qt::black);
        QVERIFY(next.run());
        QCOMPARE(pdfLines(output), QStringList{QStringLiteral("again")});
    }
};

QTEST_MAIN(tst_Printing)
#include "tst_printing.moc"
