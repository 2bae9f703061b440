// Shows every window, menu and dialog of the program in turn, as its commands open them,
// and saves a picture of each as it appears on the screen. For the guide's pictures; run it
// through scripts/screenshots.sh, which gives it a virtual display of its own.
#include "app/WindowSet.h"
#include "document/PrintJob.h"
#include "document/PrintProgress.h"
#include "editing/Unit2.h"
#include "insertion/ListBox.h"
#include "insertion/Unit4.h"
#include "insertion/Unit5.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "recovery/CopyFormat.h"
#include "recovery/LeftCopies.h"
#include "recovery/StateFolder.h"
#include "spelling/EditorSpelling.h"
#include "status/Unit3.h"

#include <QAbstractButton>
#include <QAction>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

QString outDir;
int failures = 0;

// Lets the windows map, lay out and paint.
void settle(int ms = 400)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool waitFor(const std::function<bool()> &condition, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// What the screen shows inside rect, the window decorations included where there are any.
void save(const QRect &rect, const QString &name)
{
    const QPixmap picture = QGuiApplication::primaryScreen()->grabWindow(0, rect.x(), rect.y(),
                                                                          rect.width(), rect.height());
    const QString path = QDir(outDir).filePath(name + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        ++failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// Texts wider than their label are cut off on the screen: worth a look in the picture.
void reportClippedLabels(QWidget *window, const QString &name)
{
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisible() && !label->wordWrap() && label->pixmap().isNull()
            && label->sizeHint().width() > label->width())
            std::fprintf(stderr, "%s: the text of %s is cut off (%d of %d pixels shown)\n",
                         qPrintable(name), qPrintable(label->objectName()), label->width(),
                         label->sizeHint().width());
    }
}

void shoot(QWidget *window, const QString &name)
{
    reportClippedLabels(window, name);
    window->raise();
    settle();
    save(window->frameGeometry(), name);
}

QSet<QWidget *> visibleWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu *>(w))
            shown.insert(w);
    return shown;
}

// Closes a window the way its Cancel (or close box) would, so that nothing is changed.
void dismiss(QWidget *window)
{
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
        if (QAbstractButton *escape = box->escapeButton()) {
            escape->click();
            return;
        }
    }
    if (auto *dialog = qobject_cast<QDialog *>(window)) {
        dialog->reject();
        return;
    }
    window->close();
}

// Types texts into a window's line edits, in their order, as a user about to search would.
void fillLineEdits(QWidget *window, const QStringList &texts)
{
    const QList<QLineEdit *> edits = window->findChildren<QLineEdit *>();
    for (qsizetype i = 0; i < edits.size() && i < texts.size(); ++i)
        edits.at(i)->setText(texts.at(i));
}

// Runs a command and pictures the first window it brings up, whether the command waits for
// that window (a modal dialog) or not; then the window is dismissed.
void capture(const QString &name, const std::function<void()> &command,
             const QStringList &typed = {})
{
    const QSet<QWidget *> before = visibleWindows();
    bool done = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget *w : visibleWindows()) {
            if (before.contains(w))
                continue;
            poll.stop();
            fillLineEdits(w, typed);
            shoot(w, name);
            dismiss(w);
            done = true;
            return;
        }
    });
    poll.start();
    plat::guarded(command);
    if (!waitFor([&] { return done; })) {
        poll.stop();
        std::fprintf(stderr, "%s: no window came up\n", qPrintable(name));
        ++failures;
    }
    settle(200);
    Form1->activateWindow();
    waitFor([] { return Form1->isActiveWindow(); }, 2000);
}

// A menu dropped down from the menu bar, with its title in the bar above it and, where given,
// one of its submenus opened beside it.
void captureMenu(QMenu *menu, const QString &name, QMenu *submenu = nullptr)
{
    QMenuBar *bar = Form1->MainMenu1;
    const QRect item = bar->actionGeometry(menu->menuAction());
    menu->popup(bar->mapToGlobal(item.bottomLeft()));
    settle();
    QRect shown = QRect(bar->mapToGlobal(item.topLeft()), item.size()).united(menu->geometry());
    if (submenu) {
        const QRect at = menu->actionGeometry(submenu->menuAction());
        menu->setActiveAction(submenu->menuAction());
        submenu->popup(menu->mapToGlobal(at.topRight()));
        settle();
        shown = shown.united(submenu->geometry());
    }
    save(shown, name);
    if (submenu)
        submenu->hide();
    menu->hide();
    settle(100);
}

// The window with the context menu of the first marked word open under it.
void captureCorrections(const QString &name)
{
    QTextDocument *document = Form1->memo1->document();
    int at = -1;
    for (QTextBlock b = document->begin(); b.isValid() && at < 0; b = b.next()) {
        const auto marks = Form1->Spelling()->checker().marks(b);
        if (!marks.empty())
            at = b.position() + marks.front().start + 1;
    }
    if (at < 0) {
        std::fprintf(stderr, "%s: no word is marked\n", qPrintable(name));
        ++failures;
        return;
    }
    QTextCursor cursor(document);
    cursor.setPosition(at);
    const QRect word = Form1->memo1->cursorRect(cursor);
    std::unique_ptr<QMenu> menu(Form1->memo1ContextPopup(at));
    menu->popup(Form1->memo1->viewport()->mapToGlobal(word.bottomLeft()));
    settle();
    save(Form1->frameGeometry().united(menu->geometry()), name);
    menu->hide();
    settle(100);
}

// A secondary window as its command shows it, the main window behind it.
void captureSecondary(QAction *command, QWidget *window, const QString &name,
                      const std::function<void()> &prepare = {})
{
    command->trigger();
    // A window its command only shows is activated here, as a click on it would.
    if (!waitFor([window] { return window->isActiveWindow(); }, 1000)) {
        window->activateWindow();
        if (!waitFor([window] { return window->isActiveWindow(); }))
            std::fprintf(stderr, "%s: did not become active\n", qPrintable(name));
    }
    if (prepare)
        prepare();
    shoot(window, name);
    window->hide();
    Form1->activateWindow();
    waitFor([] { return Form1->isActiveWindow(); }, 2000);
}

// The main window with the sample document, its text checked; false when it did not come up.
bool showMainWindow(const QString &document)
{
    CreateWindowSet({document});
    Form1->show();
    waitFor([] { return Form1->windowHandle() && Form1->windowHandle()->isExposed(); });
    // With no window manager nothing hands out the focus; ask for it.
    Form1->activateWindow();
    if (!waitFor([] { return Form1->isActiveWindow() && Form1->FontListFilled; })) {
        std::fprintf(stderr, "the main window did not come up\n");
        return false;
    }
    // The caret in the first line, so the bars show its formatting; the text checked.
    Form1->memo1->setSelStart(3);
    Form1->Spelling()->waitForDictionaries();
    waitFor([] { return Form1->Spelling()->checker().complete(); });
    shoot(Form1, QStringLiteral("main-window"));
    return true;
}

// The menus and the secondary windows.
void captureMenus()
{
    captureMenu(Form1->File1, QStringLiteral("menu-file"));
    captureMenu(Form1->Eidt1, QStringLiteral("menu-edit"));
    captureMenu(Form1->Format1, QStringLiteral("menu-format"), Form1->Alignment1);
    captureMenu(Form1->View1, QStringLiteral("menu-view"));
    captureMenu(Form1->Insert1, QStringLiteral("menu-insert"));
    captureMenu(Form1->Help1, QStringLiteral("menu-help"));
    captureCorrections(QStringLiteral("spelling"));

    captureSecondary(Form1->DateTime1, Form4, QStringLiteral("date-time"), [] {
        Form4->ListBox1->setCurrentRow(5);
    });
    captureSecondary(Form1->Symbols1, Form5, QStringLiteral("special-symbols"), [] {
        Form5->ListBox1->setCurrentRow(35);
    });
    captureSecondary(Form1->Goto1, Goto_dialog, QStringLiteral("go-to"),
                     [] { fillLineEdits(Goto_dialog, {QStringLiteral("3")}); });
    captureSecondary(Form1->About1, Form3, QStringLiteral("about"));
}

// The common dialogs, each as its command opens it.
void captureDialogs()
{
    const struct { QAction *action; const char *name; QStringList typed; } dialogs[] = {
        {Form1->Open1, "open", {}},
        {Form1->Saveas1, "save-as", {QStringLiteral("letter")}},
        {Form1->Find1, "find", {QStringLiteral("editor")}},
        {Form1->Replace1, "replace", {QStringLiteral("editor"), QStringLiteral("program")}},
        {Form1->Font1, "font", {}},
        {Form1->extcolor1, "text-colour", {}},
        {Form1->Background1, "background", {}},
        {Form1->Print1, "print", {}},
        {Form1->PrinterSetup1, "printer-setup", {}},
    };
    for (const auto &d : dialogs)
        capture(QString::fromLatin1(d.name), [action = d.action] { action->trigger(); }, d.typed);

    // The progress window of a long printout, cancelled once pictured: nothing is printed.
    {
        QTemporaryDir scratch;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(scratch.filePath(QStringLiteral("progress.pdf")));
        QStringList lines;
        for (int i = 1; i <= 200000; ++i)
            lines << QStringLiteral("Line %1 of a long printout").arg(i);
        doc::ListSource source(lines);
        doc::PrintJob job(printer, source, Form1->memo1->Font(), Qt::black);
        doc::PrintProgress progress(job, Form1);
        capture(QStringLiteral("print-progress"), [&job] { job.run(); });
    }
}

// A table, the questions and messages, and (when given) the document with objects.
void captureDocuments(const QString &objectsDocument)
{
    // A document holding a table, the caret in one of its cells.
    Form1->memo1->Lines().LoadFromFile(QStringLiteral("tables.rtf"));
    Form1->memo1->setSelStart(80);
    shoot(Form1, QStringLiteral("tables"));

    // The question before a command that would drop unsaved changes; Cancel is its answer.
    Form1->memo1->setModified(true);
    capture(QStringLiteral("ask-to-save"), [] { Form1->Create1->trigger(); });
    capture(QStringLiteral("no-such-string"),
            [] { plat::ShowMessage(QStringLiteral("No such string")); });
    capture(QStringLiteral("error"), [] {
        Form1->memo1->Lines().LoadFromFile(QStringLiteral("/nonexistent/letter.rtf"));
    });
    // The question at start when an earlier run left unsaved words behind.
    {
        QTemporaryDir state;
        const recovery::CopyRecord record{QStringLiteral("letter.rtf"), QDir::current().filePath(QStringLiteral("letter.rtf")),
                                          QDateTime::currentDateTimeUtc()};
        recovery::writePrivateFile(state.filePath(QStringLiteral("left.rtf")),
                                   recovery::sealCopy("{\\rtf1 Dear Ann}", record));
        capture(QStringLiteral("recovery"), [&state] { recovery::offerLeftCopies(state.path()); });
    }

    // Pictures, links and notes, in a document of their own.
    if (!objectsDocument.isEmpty()) {
        Form1->memo1->Lines().LoadFromFile(objectsDocument);
        Form1->memo1->finishLayout();
        // Pictures decoded in the background show before the picture is taken.
        waitFor([] { return Form1->memo1->picturesPending() == 0; });
        Form1->memo1->setSelStart(0);
        shoot(Form1, QStringLiteral("objects"));
    }
}

} // namespace

int main(int argc, char **argv)
{
    plat::TApplication app(argc, argv);
    plat::initApplication();
    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() != 2 && args.size() != 3) {
        std::fprintf(stderr, "usage: vemra_screenshots <output folder> <sample document> [document with objects]\n");
        return 2;
    }
    outDir = args.at(0);
    QDir().mkpath(outDir);
    if (!showMainWindow(args.at(1)))
        return 1;
    captureMenus();
    captureDialogs();
    captureDocuments(args.size() == 3 ? args.at(2) : QString());
    Form1->memo1->setModified(false);
    DestroyWindowSet();
    return failures == 0 ? 0 : 1;
}
