#pragma once

#include "document/DocumentState.h"
#include "editing/FindDialogs.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Menus.h"
#include "platform/RichEdit.h"
#include "platform/Timer.h"
#include "platform/UpDown.h"

#include <QMainWindow>
#include <QString>

struct FormatBarState;
namespace recovery {
class CopyKeeper;
}
namespace status {
class ActivityWatch;
}
namespace spelling {
class EditorSpelling;
}
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;

// The main window. Its controls are public members named as in the design, each with that
// name as its objectName; its handlers are defined in the folder of their subsystem.
class TForm1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // --- Shared state of the window's unit -------------------------------------------------
    DocumentState Document;    // the document's name and where Save writes it
    const QString &CurrentFileName() const { return Document.name(); }
    bool FontListFilled = false;
    int MarkerDragging = 0;
    int MarkerGrabOffset = 5;  // half the first-line marker's width, as its first press sets it
    QString CommandLineFile;   // first command-line argument, read at the first activation

    // --- Menus ------------------------------------------------------------------------------
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QAction *Create1 = nullptr, *Open1 = nullptr, *Save1 = nullptr, *Saveas1 = nullptr,
            *N1 = nullptr, *PrinterSetup1 = nullptr, *Print1 = nullptr, *N2 = nullptr,
            *Exit1 = nullptr;
    QMenu *Eidt1 = nullptr;
    QAction *Undo1 = nullptr, *N3 = nullptr, *Cut1 = nullptr, *Copy1 = nullptr,
            *Paste1 = nullptr, *Selectall1 = nullptr, *N4 = nullptr, *Find1 = nullptr,
            *Replace1 = nullptr, *Goto1 = nullptr;
    QMenu *Format1 = nullptr;
    QAction *Font1 = nullptr, *extcolor1 = nullptr, *Wordwrap1 = nullptr, *Marker1 = nullptr;
    QMenu *Alignment1 = nullptr;
    QAction *Left1 = nullptr, *Center1 = nullptr, *Right1 = nullptr;
    QMenu *View1 = nullptr;
    QAction *Statusbar2 = nullptr, *Background1 = nullptr, *CheckSpelling1 = nullptr;
    QMenu *Insert1 = nullptr;
    QAction *DateTime1 = nullptr, *Symbols1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *About1 = nullptr;

    // --- File and edit toolbar --------------------------------------------------------------
    QToolBar *ToolBar1 = nullptr;
    plat::TToolButton *ToolButton1 = nullptr, *ToolButton2 = nullptr, *ToolButton3 = nullptr,
                      *ToolButton4 = nullptr, *ToolButton6 = nullptr, *ToolButton8 = nullptr,
                      *ToolButton9 = nullptr, *ToolButton10 = nullptr, *ToolButton11 = nullptr,
                      *ToolButton28 = nullptr, *ToolButton27 = nullptr;

    // --- Formatting toolbar -----------------------------------------------------------------
    QToolBar *ToolBar2 = nullptr;
    QComboBox *ComboBox1 = nullptr; // font name box
    QComboBox *Edit1 = nullptr;     // size box
    plat::TUpDown *UpDown1 = nullptr;
    plat::TToolButton *ToolButton18 = nullptr, *ToolButton19 = nullptr, *ToolButton20 = nullptr,
                      *ToolButton21 = nullptr, *ToolButton14 = nullptr, *ToolButton16 = nullptr,
                      *ToolButton22 = nullptr, *ToolButton23 = nullptr, *ToolButton25 = nullptr;

    // --- Indent ruler -----------------------------------------------------------------------
    QFrame *CoolBar1 = nullptr;
    QLabel *Label3 = nullptr;                 // scale
    plat::TArrowMarker *Label1 = nullptr;     // first-line marker (down arrow)
    plat::TArrowMarker *Label2 = nullptr;     // left-indent marker (up arrow)
    plat::TArrowMarker *Label5 = nullptr;     // right-indent marker (up arrow)

    // --- Editor, status bar, timer, pictures, dialogs ---------------------------------------
    plat::TRichEdit *memo1 = nullptr;
    plat::TStatusBar *StatusBar1 = nullptr;
    plat::TTimer *Timer1 = nullptr;
    plat::TImageList ImageList1;
    plat::TOpenDialog OpenDialog1;
    plat::TSaveDialog SaveDialog1;
    plat::TPrinterSetupDialog PrinterSetupDialog1;
    plat::TPrintDialog PrintDialog1;
    plat::TFontDialog FontDialog1;
    plat::TColorDialog ColorDialog1;
    TFindDialog *FindDialog1 = nullptr;       // modeless, owned by the window
    TReplaceDialog *ReplaceDialog1 = nullptr;

    // --- Application shell (main_window/) ---------------------------------------------------
    void FormCreate();
    void FormActivate();
    // Run by the key preview and by presses on the window's own surface; their work is the
    // status line's, so they are defined in status/.
    void FormKeyDown(int key, Qt::KeyboardModifiers shift);
    void FormMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void ToolButton1Click();
    void ToolButton2Click();
    void ToolButton3Click();
    void ToolButton4Click();
    void ToolButton6Click();
    void ToolButton8Click();
    void ToolButton9Click();
    void ToolButton10Click();
    void ToolButton11Click();
    void ToolButton28Click();
    void ToolButton27Click();

    // --- Document files (document/) ---------------------------------------------------------
    void UpdateTitle();
    void AskToSave();
    void FormCloseQuery(bool &CanClose);
    void Create1Click();
    void Open1Click();
    void Save1Click();
    void Saveas1Click();
    void Exit1Click();
    void PrinterSetup1Click();
    void Print1Click();
    // Keeps recovery copies of the unsaved document through keeper, taking it over; the
    // first activation offers the copies earlier runs left. Without one, nothing is kept.
    void keepRecoveryCopies(recovery::CopyKeeper *keeper);

    // --- Editing (editing/) -----------------------------------------------------------------
    void Undo1Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    void Selectall1Click();
    void Find1Click();
    void Replace1Click();
    void Goto1Click();
    void FindDialog1Find(TFindDialog *Sender);
    void ReplaceDialog1Replace(TFindDialog *Sender);

    // --- Formatting (formatting/) -----------------------------------------------------------
    void ComboBox1Change();
    void Edit1Change();
    void Edit1KeyPress(QChar &Key);
    void UpDown1Click(plat::TUpDown::Button Button);
    void ToolButton18Click();
    void ToolButton19Click();
    void ToolButton20Click();
    void ToolButton21Click();
    void ToolButton14Click();
    void extcolor1Click();
    void Font1Click();
    void ToolButton16Click();
    void ToolButton22Click();
    void ToolButton23Click();
    void Left1Click();
    void Center1Click();
    void Right1Click();
    void ToolButton25Click();
    void Marker1Click();
    void Wordwrap1Click();
    void memo1SelectionChange();
    void ApplyRulerAndSyncBar();
    void Label1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Label1MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void Label1MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Label2MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Label2MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void Label2MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Label5MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Label5MouseMove(Qt::KeyboardModifiers Shift, int X, int Y);
    void Label5MouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);

    // --- Insertion (insertion/) -------------------------------------------------------------
    void DateTime1Click();
    void Symbols1Click();

    // --- Status and information (status/) ---------------------------------------------------
    void RefreshStatusLine();
    void Timer1Timer();
    void memo1MouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void Statusbar2Click();
    void Background1Click();
    void About1Click();

    // --- Spelling (spelling/) ---------------------------------------------------------------
    void CheckSpelling1Click();
    // The editor's context menu for a place of its text (a position in Qt's document):
    // corrections of a marked word, else the edit commands.
    QMenu *memo1ContextPopup(int Position);
    spelling::EditorSpelling *Spelling() const { return m_spelling; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private: // application shell (main_window/)
    // The size box's text and the up-down's position at start and after the first activation.
    static constexpr int StartFontSize = 12;
    void buildMenus();
    void buildToolBars();
    void buildFontBoxes(); // the font box, the size box and its up-down
    void buildClientArea(); // the editor, the status line and the timer
    void setUpDialogs();
    void buildRuler();
    void connectHandlers();
    bool runCloseQuery();
    bool m_closeAsked = false;   // a request's question is waiting to be asked
    bool m_closeGranted = false; // the question allowed the close now under way

    QWidget *m_rulerClient = nullptr;        // CoolBar1's client area: the markers' parent
    plat::TKeyPreview *m_keyPreview = nullptr; // FormKeyDown first; the menu's keys to the menu

private: // document files (document/)
    // Offers the copies earlier runs left, once; true when one was read into the editor.
    bool recoverLeftDocument();
    // The run ends as the user chose: its recovery copy goes.
    void endRecovery();
    recovery::CopyKeeper *m_recovery = nullptr; // a child of the window

private: // editing (editing/)
    void createFindDialogs();

private: // formatting (formatting/)
    // Connects the font box, the size box, its key filter and the up-down to their handlers.
    void connectFormattingControls();
    // A left press captures the pointer for its marker until the release; Qt holds it for
    // any button, so moves and releases of other drags are routed by hand.
    bool m_markerCaptured = false;
    void dragMarker(plat::TArrowMarker *marker, int X, int Y);
    void dropMarker(plat::TArrowMarker *marker, Qt::MouseButton button, int X, int Y);
    plat::TArrowMarker *markerUnder(plat::TArrowMarker *marker, int X, int Y) const;
    int rulerClientWidth() const;
    void showCharacterFormat(const FormatBarState &state);
    void showAlignment(const FormatBarState &state);
    // The bar after a change of the selection's format (the control's OnFormatChange).
    void memo1FormatChange();
    QComboBox *m_boxInUse = nullptr; // the box whose change is being applied

private: // status (status/)
    // Timer1 ticks every frame while the user is at work and sleeps to the clock's next
    // second otherwise.
    void paceStatusTimer();
    status::ActivityWatch *m_activity = nullptr;

private: // spelling (spelling/)
    void setUpSpelling();
    spelling::EditorSpelling *m_spelling = nullptr;
};

// The main window's single instance, through which the secondary windows reach the editor.
extern TForm1 *Form1;
