/*
 * Shows the program's message boxes and its file, font, colour and print dialogs. Requests go
 * through one replaceable provider, which is the toolkit-backed one until another is installed.
 * The dialogs work on the caller's object: they start from its values and, unless cancelled, write
 * the user's choice back. Printing and page setup share a single printer object, so what one sets
 * the other finds.
 */
#include "platform/Dialogs.h"

#include "platform/Application.h"

#include "platform/FileDialogPlace.h"
#include "platform/FontChooser.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace plat {

namespace {

// "Name|pattern;pattern|Name|pattern" as Qt's file dialogs want it: "Name (pattern pattern)".
QStringList qtFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList result;
    // Takes the parts in pairs; a last name without a pattern is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

// Runs a file dialog offering the last name and type entry; on OK takes the new ones.
bool runFileDialog(QFileDialog &fd, const QString &filter, int &filterIndex, QString &fileName)
{
    // First: the kept state holds a folder, which the remembered name's folder overrides.
    placeFileDialog(fd);
    const QStringList filters = qtFilters(filter);
    fd.setNameFilters(filters);
    // The index counts from 1, so 2 selects filters[1]. A value outside the list preselects
    // nothing and leaves the choice to the dialog.
    if (filterIndex >= 1 && filterIndex <= filters.size())
        fd.selectNameFilter(filters[filterIndex - 1]);
    if (!fileName.isEmpty())
        fd.selectFile(fileName);
    const int outcome = fd.exec();
    // Runs before the result is looked at, so the place is kept after a cancelled dialog too.
    keepFileDialogPlace(fd);
    if (outcome != QDialog::Accepted || fd.selectedFiles().isEmpty())
        return false;
    fileName = fd.selectedFiles().constFirst();
    // Back to counting from 1. A filter not found gives -1 + 1 = 0, which the range test skips the
    // next time.
    filterIndex = int(filters.indexOf(fd.selectedNameFilter())) + 1;
    return true;
}

// The property under which each button carries its MsgButton value, written when the box is built
// and read back for the answer.
const char *const AnswerProperty = "vemraAnswer";

} // namespace

// Builds the box without showing it. The caller owns the result, even where a parent is given, and
// must keep the same request for messageBoxAnswer().
QMessageBox *createMessageBox(const MessageBoxRequest &request, QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setWindowTitle(request.caption);
    box->setText(request.text);
    switch (request.icon) {
    case MsgIcon::Stop: box->setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box->setIcon(QMessageBox::Question); break;
    case MsgIcon::Information: box->setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box->setIcon(QMessageBox::Warning); break;
    case MsgIcon::None: break;
    }
    for (MsgButton b : request.buttons) {
        QPushButton *button = nullptr;
        switch (b) {
        case MsgButton::Ok: button = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole); break;
        case MsgButton::Yes: button = box->addButton(QStringLiteral("&Yes"), QMessageBox::YesRole); break;
        case MsgButton::No: button = box->addButton(QStringLiteral("&No"), QMessageBox::NoRole); break;
        case MsgButton::Cancel: button = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole); break;
        }
        // The clicked button itself then tells the answer, whatever its caption or role.
        button->setProperty(AnswerProperty, int(b));
        if (b == request.defaultButton)
            box->setDefaultButton(button);
        if (b == request.escapeButton)
            box->setEscapeButton(button);
    }
    return box;
}

// Call it after the box has closed and while it still exists, as it reads the clicked button.
// Without a clicked button of ours the answer is the request's escape button.
MsgButton messageBoxAnswer(const QMessageBox &box, const MessageBoxRequest &request)
{
    const QAbstractButton *clicked = box.clickedButton();
    if (clicked && clicked->property(AnswerProperty).isValid())
        return MsgButton(clicked->property(AnswerProperty).toInt());
    return request.escapeButton;
}

namespace {

// The provider that opens the toolkit's dialogs and waits for each to close. On Cancel the execute
// functions return false before they change the caller's choice.
class RealDialogs : public DialogProvider
{
public:
    MsgButton messageBox(const MessageBoxRequest &request) override
    {
        const std::unique_ptr<QMessageBox> box(createMessageBox(request, QApplication::activeWindow()));
        box->exec();
        return messageBoxAnswer(*box, request);
    }

    bool executeOpen(TOpenDialog &dialog) override
    {
        QFileDialog fd(dialog.owner);
        fd.setAcceptMode(QFileDialog::AcceptOpen);
        fd.setFileMode(QFileDialog::AnyFile); // a typed name of a missing file is returned
        if (!runFileDialog(fd, dialog.Filter, dialog.FilterIndex, dialog.FileName))
            return false;
        // This dialog offers no read-only choice, so a value left from before is cleared.
        dialog.ReadOnlyChecked = false;
        return true;
    }

    bool executeSave(TSaveDialog &dialog) override
    {
        QFileDialog fd(dialog.owner);
        fd.setAcceptMode(QFileDialog::AcceptSave);
        // The dialog returns the name of an existing file without asking; any question about
        // replacing it is left to the caller.
        fd.setOption(QFileDialog::DontConfirmOverwrite);
        return runFileDialog(fd, dialog.Filter, dialog.FilterIndex, dialog.FileName);
    }

    bool executeFont(TFontDialog &dialog) override
    {
        FontChooser chooser(dialog.owner);
        chooser.setChoice(dialog.Font, dialog.Color);
        if (chooser.exec() != QDialog::Accepted)
            return false;
        dialog.Font = chooser.chosenFont();
        dialog.Color = chooser.chosenColor();
        return true;
    }

    bool executeColor(TColorDialog &dialog) override
    {
        const QColor color = QColorDialog::getColor(dialog.Color, dialog.owner);
        // A cancelled colour dialog returns an invalid colour, which must not replace the
        // caller's.
        if (!color.isValid())
            return false;
        dialog.Color = color;
        return true;
    }

    bool executePrint(TPrintDialog &dialog) override
    {
        // The dialog works directly on the shared printer, so the chosen settings are there for
        // the printing that follows.
        QPrintDialog pd(&Printer(), dialog.owner);
        // No page range, selection or current page: the whole document is printed. The
        // file option stays, as it is what offers the PDF printer where no queue exists.
        pd.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        // Qt's dialog on X11 offers "Pages from" whatever the options say, and enables it
        // again as it opens.
        QTimer::singleShot(0, &pd, [&pd] {
            // A zero timer fires only once exec() runs its event loop, so this comes after the
            // dialog's own setup. With the dialog as context the call is dropped if it is gone by
            // then. Where no such child exists, nothing happens.
            if (auto *range = pd.findChild<QWidget *>(QStringLiteral("printRange")))
                range->setEnabled(false);
        });
        if (pd.exec() != QDialog::Accepted)
            return false;
        // Set again after OK, so that a range left in the shared printer cannot limit the output.
        Printer().setPrintRange(QPrinter::AllPages);
        return true;
    }

    bool executePrinterSetup(TPrinterSetupDialog &dialog) override
    {
        QPageSetupDialog pd(&Printer(), dialog.owner);
        return pd.exec() == QDialog::Accepted;
    }
    void beep() override { QApplication::beep(); }
};

// Not owned; null stands for the real dialogs.
DialogProvider *installed = nullptr;

} // namespace

DialogProvider &dialogs()
{
    static RealDialogs real;
    return installed ? *installed : real;
}

// The provider must outlive its use here, as only the pointer is kept. Passing null brings the
// real dialogs back.
void setDialogs(DialogProvider *provider)
{
    installed = provider;
}

void ShowMessage(const QString &text)
{
    // Icon and buttons stay at the request's defaults.
    MessageBoxRequest request;
    request.caption = QString::fromLatin1(ApplicationTitle);
    request.text = text;
    dialogs().messageBox(request);
}

MsgButton MessageDlg(const MessageBoxRequest &request)
{
    return dialogs().messageBox(request);
}

void MessageBeep()
{
    dialogs().beep();
}

// Made at the first call, which therefore has to come after the application object is created.
// Each later call returns the same printer with its settings.
QPrinter &Printer()
{
    // Never destroyed: tearing a printer down after the application object is unsafe.
    static QPrinter *printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

} // namespace plat
