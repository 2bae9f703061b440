/*
 * Builds the editor's main window in code: menus, two toolbars, ruler strip, rich-text editor,
 * status bar and dialogs, then ties them to the handler methods of TForm1. The constructor runs
 * the build steps in a fixed order, since later ones use widgets and icons made by earlier ones,
 * and connects signals only once everything exists. Menu entries come from the tables MenuBar and
 * MenuItems, which are read once to create the actions and again to connect handlers and claim
 * shortcuts. Events reach the handlers through plat::guarded, and both closing the window and
 * ending the session go through runCloseQuery(), which decides whether the document may be left.
 */
#include "main_window/Unit1.h"

#include "main_window/MenuTable.h"

#include "formatting/RulerScale.h"
#include "platform/Activation.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "resources/ImageList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QSessionManager>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

TForm1 *Form1 = nullptr;

namespace {

// Design sizes at 96 pixels per inch.
constexpr int ClientWidth = 605;
constexpr int ClientHeight = 399; // below the menu bar

// A toolbar gap of fixed width, named like the design's separator buttons.
QWidget *toolSeparator(QToolBar *bar, const char *name, int width = 8)
{
    // A plain QFrame rather than QToolBar::addSeparator(), because its width can be fixed and it
    // can carry an object name. The bar is its parent and so deletes it.
    auto *gap = new QFrame(bar);
    gap->setObjectName(QString::fromLatin1(name));
    gap->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    gap->setFixedWidth(width);
    bar->addWidget(gap);
    return gap;
}

// Makes a fixed-size button and appends it to the bar, so the order of calls is the order on
// screen. The image is an index into the list, which must be filled beforehand. A null hint leaves
// both the tooltip and the accessible name unset.
plat::TToolButton *toolButton(QToolBar *bar, const plat::TImageList &images, const char *name, const char *hint,
                              int image, int width, bool check = false)
{
    auto *b = new plat::TToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(images.icon(image));
    b->setIconSize(QSize(16, 16));
    if (hint) {
        b->setToolTip(QString::fromLatin1(hint));
        b->setAccessibleName(QString::fromLatin1(hint));
    }
    b->setCheckButton(check);
    // Reads the bar's height, so the bar must have its fixed height before it gets buttons, as
    // designToolBar() arranges: a bar of 23 gives buttons 22 high, one of 24 gives 23.
    b->setFixedSize(width, bar->height() - 1);
    bar->addWidget(b);
    return b;
}

// The caller still has to add the bar to the window's toolbar area. Spacing and margins are zeroed
// on the layout too, so that buttons stand edge to edge and the fixed widths given to buttons and
// gaps alone decide where each one lands.
QToolBar *designToolBar(QMainWindow *window, const char *name, int height)
{
    auto *bar = new QToolBar(window);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setWindowTitle(QString::fromLatin1(name));
    bar->setIconSize(QSize(16, 16));
    bar->setFloatable(false);
    bar->setMovable(false);
    bar->setFixedHeight(height);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->layout()->setSpacing(0);
    bar->layout()->setContentsMargins(0, 0, 0, 0);
    return bar;
}

} // namespace

// The order of the steps matters. The image list is filled before menus and toolbars take icons
// from it, the ruler exists before the client area puts it in a layout, and handlers are connected
// after all the controls they refer to. FormCreate() runs last but one, when the editor and the
// ruler label are there; FormActivate() is only registered here.
TForm1::TForm1(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(plat::ApplicationTitle));
    setFont(plat::designFont());
    FillImageList(ImageList1);

    buildMenus();
    buildToolBars();
    buildRuler();
    buildClientArea();
    setUpDialogs();

    // The editor comes first, so it has the focus when the window is first shown.
    setTabOrder(memo1, ComboBox1);
    // Each call links just one pair, so the chain runs memo1, ComboBox1, Edit1 only if the pairs
    // are given in that order.
    setTabOrder(ComboBox1, Edit1);
    memo1->setFocus();

    // Outer size 613 x 445 with the usual frame: the client area (with the menu bar inside
    // it here) keeps the design's 605 x 399 under the menu. Centred on the desktop.
    resize(ClientWidth, ClientHeight + MainMenu1->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The available geometry leaves out panels and docks, and may not start at 0,0. Half of
        // the outer size is taken from its centre: on a free area of 1920 x 1080 at the origin the
        // centre is (959, 539), less (306, 222), so the window goes to (653, 317).
        const QRect desk = screen->availableGeometry();
        move(desk.center() - QPoint(613 / 2, 445 / 2));
    }

    connectHandlers();
    paceStatusTimer();
    setUpSpelling();
    // Enabled only now, after connectHandlers() has tied OnTimer to Timer1Timer(), which may
    // therefore count on every control being built.
    Timer1->setEnabled(true);

    plat::guarded([this] { FormCreate(); });
    plat::registerForm(this, [this] { FormActivate(); });
}

// Stacks the ruler strip over the editor in the central widget. buildRuler() must have run, since
// CoolBar1 is added to the layout here.
void TForm1::buildClientArea()
{
    // Created without a parent, like CoolBar1; adding them to the layout of the central widget
    // below makes that widget their parent and owner.
    memo1 = new plat::TRichEdit;
    memo1->setObjectName(QStringLiteral("memo1"));
    memo1->setTabChangesFocus(true); // Tab moves on, as in a dialog, and types nothing
    memo1->setWordWrap(false); // FormCreate switches it on
    memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto *bands = new QVBoxLayout(central);
    bands->setContentsMargins(0, 0, 0, 0);
    bands->setSpacing(0);
    bands->addWidget(CoolBar1);
    // The stretch of 1 gives the editor all the height that is left over; the ruler strip keeps
    // its fixed 26 pixels when the window is resized.
    bands->addWidget(memo1, 1);
    setCentralWidget(central);

    StatusBar1 = new plat::TStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(23);
    setStatusBar(StatusBar1);

    Timer1 = new plat::TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
}

// Gives each dialog this window as owner and sets its starting values. A filter alternates
// captions and patterns divided by |, with several patterns for one caption divided by semicolons,
// so the parts must stay in pairs.
void TForm1::setUpDialogs()
{
    OpenDialog1.owner = this;
    OpenDialog1.Filter = QStringLiteral("Допустимые типы|*.txt;*.rtf;*.doc;*.htm*|Все файлы|*.*");
    OpenDialog1.HideReadOnly = true;
    SaveDialog1.owner = this;
    SaveDialog1.Filter = QStringLiteral("Текстовый файл|*.txt|RTF|*.rtf");
    PrinterSetupDialog1.owner = this;
    PrintDialog1.owner = this;
    FontDialog1.owner = this;
    FontDialog1.Font = plat::designFont();
    ColorDialog1.owner = this;
    createFindDialogs();
}

// The activation callback registered in the constructor captures this, so it has to be withdrawn
// before the window is gone.
TForm1::~TForm1()
{
    plat::unregisterForm(this);
}

// Called from the constructor, after the editor and the ruler are built. Label3 stands in no
// layout, so it must be resized by hand whenever its text or font changes, or the scale would be
// cut off.
void TForm1::FormCreate()
{
    memo1->LimitText(plat::TRichEdit::DefaultTextLimit);
    memo1->setWordWrap(true);
    Label3->setText(RulerScaleText());
    Label3->adjustSize();
}

// Returns true only if FormCloseQuery() ran to its end and left canClose true. The flag starts as
// true, so the query has to clear it to refuse; checking finished as well keeps an interrupted
// query from passing as consent.
bool TForm1::runCloseQuery()
{
    bool canClose = true;
    // An error or a silent abort inside the query refuses the close, as Cancel does.
    const bool finished = plat::guardedQuery([&] { FormCloseQuery(canClose); });
    return finished && canClose;
}

// A close takes one of three ways: a window system request with unsaved changes is ignored and
// asked about later; any other close without a grant is asked about on the spot; a granted one
// goes straight through. Only a close that gets past both checks ends recovery and reaches the
// base class.
void TForm1::closeEvent(QCloseEvent *event)
{
    // A request from the window system about a changed document: the question is asked from
    // the event loop, not inside the platform's delivery of the request, where whatever else
    // is being delivered can end the question unseen (which counts as Cancel). The request is
    // refused now and granted once the question allows it; more requests meanwhile ask nothing
    // more.
    if (event->spontaneous() && !m_closeGranted && memo1->Modified()) {
        event->ignore();
        if (!m_closeAsked) {
            m_closeAsked = true;
            // With this as context object, the call is dropped if the window is destroyed before
            // the event loop gets to it.
            QTimer::singleShot(0, this, [this] {
                m_closeAsked = false;
                if (!runCloseQuery())
                    return;
                // close() delivers a new close event before it returns. The grant lets that event
                // pass without asking a second time, and is withdrawn right after, so that a later
                // close asks again.
                m_closeGranted = true;
                close();
                m_closeGranted = false;
            });
        }
        return;
    }
    if (!m_closeGranted && !runCloseQuery()) {
        event->ignore();
        return;
    }
    // Stands after both refusals, so a close the user cancels leaves recovery running for the
    // document still open.
    endRecovery();
    QMainWindow::closeEvent(event);
}

// The base class gets the event in either case; only the call of FormMouseDown() depends on where
// the press fell.
void TForm1::mousePressEvent(QMouseEvent *event)
{
    // Only a press on the window's own surface, not one passed up by a child control.
    const QPoint at = event->position().toPoint();
    if (!childAt(at))
        plat::guarded([&] { FormMouseDown(event->button(), event->modifiers(), at.x(), at.y()); });
    QMainWindow::mousePressEvent(event);
}

// Creates menus and actions from the tables and stores each through the member pointer in its row.
// connectHandlers() later reads those same members, so this must run first.
void TForm1::buildMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    // Keeps the bar inside the window on platforms with a global menu bar; the constructor adds
    // its height to the window's.
    MainMenu1->setNativeMenuBar(false);

    QList<QMenu *> menus;
    for (const MenuBarRow &row : MenuBar) {
        QMenu *m = MainMenu1->addMenu(QString::fromLatin1(row.caption));
        m->setObjectName(QString::fromLatin1(row.name));
        this->*row.menu = m;
        menus << m;
    }
    // The submenu opened last. Rows marked inSubmenu go into it, so in the table they must follow
    // the row that opens it; before any such row this pointer is null.
    QMenu *submenu = nullptr;
    for (const MenuRow &row : MenuItems) {
        // row.menu is an index into the menus in the order MenuBar lists them, so reordering that
        // table moves items to other menus unless the indexes change too.
        QMenu *in = row.inSubmenu ? submenu : menus[row.menu];
        if (row.submenu) {
            submenu = in->addMenu(QString::fromLatin1(row.caption));
            submenu->setObjectName(QString::fromLatin1(row.name));
            this->*row.submenu = submenu;
            // A row that opens a submenu has no action of its own, so the item member is not
            // touched for it.
            continue;
        }
        QAction *a = row.isSeparator() ? in->addSeparator() : in->addAction(QString::fromLatin1(row.caption));
        a->setObjectName(QString::fromLatin1(row.name));
        if (!row.isSeparator()) {
            a->setShortcut(shortcutOf(row));
            a->setShortcutContext(Qt::WindowShortcut);
            plat::SetImageIndex(a, ImageList1, row.image);
        }
        // Reached by separators as well as commands, so each row that opens no submenu needs a
        // valid item member.
        this->*row.item = a;
    }
}

// Fills two bars, the second on a row of its own after the toolbar break. Buttons created with a
// final true are check buttons, which can show a state of the text, such as bold.
void TForm1::buildToolBars()
{
    ToolBar1 = designToolBar(this, "ToolBar1", 23);
    addToolBar(Qt::TopToolBarArea, ToolBar1);
    ToolButton1 = toolButton(ToolBar1, ImageList1, "ToolButton1", "Create new file", 0, 25);
    ToolButton2 = toolButton(ToolBar1, ImageList1, "ToolButton2", "Open file", 1, 25);
    ToolButton3 = toolButton(ToolBar1, ImageList1, "ToolButton3", "Save file", 2, 25);
    ToolButton4 = toolButton(ToolBar1, ImageList1, "ToolButton4", "Print file", 3, 25);
    toolSeparator(ToolBar1, "ToolButton5");
    ToolButton6 = toolButton(ToolBar1, ImageList1, "ToolButton6", "Find text", 15, 25);
    toolSeparator(ToolBar1, "ToolButton7");
    ToolButton8 = toolButton(ToolBar1, ImageList1, "ToolButton8", "Cut", 5, 25);
    ToolButton9 = toolButton(ToolBar1, ImageList1, "ToolButton9", "Copy", 6, 25);
    ToolButton10 = toolButton(ToolBar1, ImageList1, "ToolButton10", "Paste", 7, 25);
    ToolButton11 = toolButton(ToolBar1, ImageList1, "ToolButton11", "Undo", 4, 25);
    toolSeparator(ToolBar1, "ToolButton26");
    ToolButton28 = toolButton(ToolBar1, ImageList1, "ToolButton28", "Insert Date/Time", 19, 25);
    ToolButton27 = toolButton(ToolBar1, ImageList1, "ToolButton27", "Insert symbol", 20, 25);

    addToolBarBreak(Qt::TopToolBarArea);
    ToolBar2 = designToolBar(this, "ToolBar2", 24);
    addToolBar(Qt::TopToolBarArea, ToolBar2);

    buildFontBoxes();
    toolSeparator(ToolBar2, "ToolButton17");
    ToolButton18 = toolButton(ToolBar2, ImageList1, "ToolButton18", "Bold", 8, 23, true);
    ToolButton19 = toolButton(ToolBar2, ImageList1, "ToolButton19", "Italic", 9, 23, true);
    ToolButton20 = toolButton(ToolBar2, ImageList1, "ToolButton20", "Underline", 10, 23, true);
    ToolButton21 = toolButton(ToolBar2, ImageList1, "ToolButton21", "Strikeout", 16, 23, true);
    toolSeparator(ToolBar2, "ToolButton13");
    ToolButton14 = toolButton(ToolBar2, ImageList1, "ToolButton14", "Font color", 17, 23);
    toolSeparator(ToolBar2, "ToolButton15");
    ToolButton16 = toolButton(ToolBar2, ImageList1, "ToolButton16", "Left align", 11, 23, true);
    ToolButton22 = toolButton(ToolBar2, ImageList1, "ToolButton22", "Center align", 12, 23, true);
    ToolButton23 = toolButton(ToolBar2, ImageList1, "ToolButton23", "Right align", 13, 23, true);
    toolSeparator(ToolBar2, "ToolButton24");
    ToolButton25 = toolButton(ToolBar2, ImageList1, "ToolButton25", "Markers", 14, 23, true);
    // Left alignment is shown as pressed from the start.
    ToolButton16->setDown(true);
}

// Adds the font name and size boxes to ToolBar2, which must already exist, and is called before
// that bar's buttons are made so that the boxes stand first. NoInsert keeps typed names and sizes
// from being added to the lists.
void TForm1::buildFontBoxes()
{
    ComboBox1 = new QComboBox(ToolBar2);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setFixedWidth(145);
    ComboBox1->setToolTip(QStringLiteral("Font name"));
    ComboBox1->setAccessibleName(QStringLiteral("Font name"));
    ToolBar2->addWidget(ComboBox1);
    toolSeparator(ToolBar2, "ToolButton12");

    Edit1 = new QComboBox(ToolBar2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEditable(true);
    Edit1->setInsertPolicy(QComboBox::NoInsert);
    Edit1->setFixedWidth(50);
    Edit1->setAccessibleName(QStringLiteral("Font size"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        Edit1->addItem(QString::number(size));
    // Adding to an empty box selects its first entry, here 8; this clears that choice before the
    // starting size is set through UpDown1.
    Edit1->setCurrentIndex(-1);
    ToolBar2->addWidget(Edit1);

    UpDown1 = new plat::TUpDown(ToolBar2);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    // The box has to be associated before the position is set, since the position is what writes
    // the starting size into it.
    UpDown1->setAssociate(Edit1);
    UpDown1->setPosition(StartFontSize); // and so the box's text
    ToolBar2->addWidget(UpDown1);
}

void TForm1::buildRuler()
{
    CoolBar1 = new QFrame;
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    // A raised and a lowered line: 2 px on every side, so the client width is width - 4.
    CoolBar1->setFrameStyle(QFrame::Box | QFrame::Raised);
    // A box frame is as wide as two lines plus the middle one: 2 * 1 + 0 = 2 pixels. The strip's
    // 26 pixels thus leave 22 for the client area.
    CoolBar1->setLineWidth(1);
    CoolBar1->setMidLineWidth(0);
    CoolBar1->setFixedHeight(26);
    CoolBar1->setFont(plat::designFont());

    // The markers' Left is measured in the strip's client area, so they live on a widget
    // that covers exactly that area; it also clips them as the strip's border would.
    m_rulerClient = new QWidget(CoolBar1);
    m_rulerClient->setObjectName(QStringLiteral("CoolBar1Client"));
    auto *fill = new QVBoxLayout(CoolBar1);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_rulerClient);

    Label3 = new QLabel(m_rulerClient);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(plat::designFont(15));
    Label3->move(4, 4);

    // Stacked as designed: the later ones are drawn over the earlier ones.
    auto marker = [this](plat::TArrowMarker::Direction direction, const char *name, int x, int y) {
        auto *m = new plat::TArrowMarker(direction, m_rulerClient);
        m->setObjectName(QString::fromLatin1(name));
        m->setGeometry(x, y, 10, 12);
        return m;
    };
    // Creation order is stacking order. Label2 covers rows 10 to 21 and Label1 rows -1 to 10 at
    // the same x, so they share row 10 and Label1 is drawn over it. Label5 reaches row 22, one
    // past the 22-pixel client area, and is clipped there, as Label1 is at the top.
    Label2 = marker(plat::TArrowMarker::Up, "Label2", 2, 10);
    Label1 = marker(plat::TArrowMarker::Down, "Label1", 2, -1);
    Label5 = marker(plat::TArrowMarker::Up, "Label5", 578, 11);
    Label1->setAccessibleName(QStringLiteral("First-line indent"));
    Label2->setAccessibleName(QStringLiteral("Left indent"));
    Label5->setAccessibleName(QStringLiteral("Right indent"));
}

// Runs once, after all the controls exist; a second run would connect the signals again and call
// each handler twice per event.
void TForm1::connectHandlers()
{
    using plat::guarded;
    for (const MenuRow &row : MenuItems)
        if (row.handler)
            plat::SetMenuHandler(this->*row.item, [this, handler = row.handler] { (this->*handler)(); });

    const QList<QPair<plat::TToolButton *, void (TForm1::*)()>> buttons = {
        {ToolButton1, &TForm1::ToolButton1Click},   {ToolButton2, &TForm1::ToolButton2Click},
        {ToolButton3, &TForm1::ToolButton3Click},   {ToolButton4, &TForm1::ToolButton4Click},
        {ToolButton6, &TForm1::ToolButton6Click},   {ToolButton8, &TForm1::ToolButton8Click},
        {ToolButton9, &TForm1::ToolButton9Click},   {ToolButton10, &TForm1::ToolButton10Click},
        {ToolButton11, &TForm1::ToolButton11Click}, {ToolButton28, &TForm1::ToolButton28Click},
        {ToolButton27, &TForm1::ToolButton27Click}, {ToolButton18, &TForm1::ToolButton18Click},
        {ToolButton19, &TForm1::ToolButton19Click}, {ToolButton20, &TForm1::ToolButton20Click},
        {ToolButton21, &TForm1::ToolButton21Click}, {ToolButton14, &TForm1::ToolButton14Click},
        {ToolButton16, &TForm1::ToolButton16Click}, {ToolButton22, &TForm1::ToolButton22Click},
        {ToolButton23, &TForm1::ToolButton23Click}, {ToolButton25, &TForm1::ToolButton25Click},
    };
    // The handler is copied into the lambda, since the list is local and gone by the time a button
    // is clicked.
    for (const auto &[button, handler] : buttons)
        connect(button, &plat::TToolButton::OnClick, this,
                [this, handler = handler] { guarded([&] { (this->*handler)(); }); });

    connect(memo1, &plat::TRichEdit::OnSelectionChange, this,
            [this] { guarded([this] { memo1SelectionChange(); }); });
    connect(memo1, &plat::TRichEdit::OnMouseDown, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
                guarded([&] { memo1MouseDown(b, s, x, y); });
            });
    connect(Timer1, &plat::TTimer::OnTimer, this, [this] { guarded([this] { Timer1Timer(); }); });

    using Press = void (TForm1::*)(Qt::MouseButton, Qt::KeyboardModifiers, int, int);
    using Move = void (TForm1::*)(Qt::KeyboardModifiers, int, int);
    // Ties a marker to its three mouse handlers; press and release share one signature, a move
    // carries no button.
    struct MarkerHandlers { plat::TArrowMarker *marker; Press down; Move move; Press up; };
    const MarkerHandlers markers[] = {
        {Label1, &TForm1::Label1MouseDown, &TForm1::Label1MouseMove, &TForm1::Label1MouseUp},
        {Label2, &TForm1::Label2MouseDown, &TForm1::Label2MouseMove, &TForm1::Label2MouseUp},
        {Label5, &TForm1::Label5MouseDown, &TForm1::Label5MouseMove, &TForm1::Label5MouseUp},
    };
    for (const MarkerHandlers &m : markers) {
        connect(m.marker, &plat::TLabel::OnMouseDown, this,
                [this, h = m.down](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
                    guarded([&] { (this->*h)(b, s, x, y); });
                });
        connect(m.marker, &plat::TLabel::OnMouseMove, this,
                [this, h = m.move](Qt::KeyboardModifiers s, int x, int y) {
                    guarded([&] { (this->*h)(s, x, y); });
                });
        connect(m.marker, &plat::TLabel::OnMouseUp, this,
                [this, h = m.up](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
                    guarded([&] { (this->*h)(b, s, x, y); });
                });
    }

    connectFormattingControls();

    // Key preview, and the menu's claim on its shortcuts whichever control has the focus.
    m_keyPreview = new plat::TKeyPreview(this, [this](QKeyEvent *key) {
        plat::guarded([&] { FormKeyDown(key->key(), key->modifiers()); });
    });
    // Built with the same shortcutOf() that buildMenus() gives the actions, so the claimed keys
    // and the menu's shortcuts cannot drift apart.
    QList<QKeySequence> menuKeys;
    for (const MenuRow &row : MenuItems)
        if (row.key)
            menuKeys << shortcutOf(row);
    m_keyPreview->setClaimedKeys(menuKeys);

    // F10 is the desktop's other key for the menu bar, beside Alt: it opens the first menu,
    // and the arrow keys go on from there. The menus have no access keys, so this is how the
    // keyboard reaches the commands without a shortcut.
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this,
            [this] { MainMenu1->setActiveAction(MainMenu1->actions().value(0)); });

    // The session ending asks the same question as closing the window.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
        // When the session manager permits no interaction, no question can be shown, and the
        // session end is not held up.
        if (!manager.allowsInteraction())
            return;
        const bool canClose = runCloseQuery();
        // The permission to interact is given back as soon as the question is answered, whatever
        // the answer; only then is the shutdown cancelled if the user refused.
        manager.release();
        if (!canClose)
            manager.cancel();
    });
}
