#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QString>

class QMessageBox;
class QPrinter;
class QWidget;

namespace plat {

enum class MsgButton { Ok, Yes, No, Cancel };
enum class MsgIcon { None, Stop, Question, Information, Warning };

struct MessageBoxRequest
{
    QString caption;
    QString text;
    MsgIcon icon = MsgIcon::None;
    QList<MsgButton> buttons{MsgButton::Ok};
    MsgButton defaultButton = MsgButton::Ok;
    MsgButton escapeButton = MsgButton::Ok; // also the close box
};

class TOpenDialog;
class TSaveDialog;
class TFontDialog;
class TColorDialog;
class TPrintDialog;
class TPrinterSetupDialog;

// The one seam through which every modal interaction with the user passes: message boxes,
// the error box and the common dialogs. The real provider shows Qt dialogs; tests install a
// scripted one so that no test ever waits on a modal loop.
class DialogProvider
{
public:
    virtual ~DialogProvider() = default;
    virtual MsgButton messageBox(const MessageBoxRequest &request) = 0;
    // Each returns true when the user confirmed; the provider updates the component's
    // fields (file name, filter index, font, colour...) only then.
    virtual bool executeOpen(TOpenDialog &dialog) = 0;
    virtual bool executeSave(TSaveDialog &dialog) = 0;
    virtual bool executeFont(TFontDialog &dialog) = 0;
    virtual bool executeColor(TColorDialog &dialog) = 0;
    virtual bool executePrint(TPrintDialog &dialog) = 0;
    virtual bool executePrinterSetup(TPrinterSetupDialog &dialog) = 0;
    virtual void beep() = 0;
};

// The platform's message box for a request, not yet shown; the answer once it has closed.
QMessageBox *createMessageBox(const MessageBoxRequest &request, QWidget *parent);
MsgButton messageBoxAnswer(const QMessageBox &box, const MessageBoxRequest &request);

DialogProvider &dialogs();
// Installs a provider (tests); nullptr restores the real one. Not owned.
void setDialogs(DialogProvider *provider);

// A plain notice: one OK button, captioned with the application title.
void ShowMessage(const QString &text);
// A message box through the seam.
MsgButton MessageDlg(const MessageBoxRequest &request);
void MessageBeep();

// The program's printer: what the print and printer set-up dialogs configure and what
// printing draws on. Created on first use; lives for the run.
QPrinter &Printer();

// The common-dialog components. Each keeps, for the run, what the user chose last and
// offers it the next time; Execute() runs the dialog through the seam.
class TOpenDialog
{
public:
    QWidget *owner = nullptr;
    QString Filter;      // "Name|pattern|Name|pattern"
    int FilterIndex = 1; // from 1
    QString FileName;    // full path once confirmed
    bool ReadOnlyChecked = false;
    bool HideReadOnly = true;
    bool Execute() { return dialogs().executeOpen(*this); }
};

class TSaveDialog
{
public:
    QWidget *owner = nullptr;
    QString Filter;
    int FilterIndex = 1;
    QString FileName;
    bool Execute() { return dialogs().executeSave(*this); }
};

class TFontDialog
{
public:
    QWidget *owner = nullptr;
    QFont Font;
    QColor Color = Qt::black; // the dialog shows effects, colour among them
    bool Execute() { return dialogs().executeFont(*this); }
};

class TColorDialog
{
public:
    QWidget *owner = nullptr;
    QColor Color = Qt::black; // changes only when the user confirms
    bool Execute() { return dialogs().executeColor(*this); }
};

class TPrintDialog
{
public:
    QWidget *owner = nullptr;
    bool Execute() { return dialogs().executePrint(*this); }
};

class TPrinterSetupDialog
{
public:
    QWidget *owner = nullptr;
    bool Execute() { return dialogs().executePrinterSetup(*this); }
};

} // namespace plat
