// The main window's design: menus, toolbars, ruler, routing of the buttons to the menu,
// shortcuts from every focus place, Tab in the editor, and the window set.
#include "app/WindowSet.h"
#include "editing/Unit2.h"
#include "formatting/RulerScale.h"
#include "insertion/Unit4.h"
#include "insertion/Unit5.h"
#include "main_window/MenuPositions.h"
#include "main_window/MenuTable.h"
#include "main_window/Unit1.h"
#include "platform/Activation.h"
#include "platform/Application.h"
#include "platform/Errors.h"
#include "platform/Menus.h"
#include "status/Unit3.h"
#include "tests/common/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <memory>

// Builds a main window for each test and checks it against expected tables, or drives it with real
// key and mouse events and compares what ran. init() installs scripted dialogs, then a new form,
// and points the global Form1 at it; cleanup() fails the test on a dialog nobody expected and
// takes both down again. Routing tests first call recordMenuItems(), so a chosen item adds its
// name to m_ran instead of doing its work, and then showForm(), because focus and shortcuts need
// an active window. windowSet and activationMoments drop that form and let CreateWindowSet() make
// the whole set.
class tst_Form1 : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init(), so the application-wide setup is in place before a form
    // is constructed.
    void initTestCase() { plat::initApplication(); }
    void init();
    void cleanup();

    void menuBar();
    void menuItems_data();
    void menuItems();
    void menuPositions_data();
    void menuPositions();
    void toolButtons_data();
    void toolButtons();
    void routedCommandErrorShowsOnce();
    void designStateAtCreation();
    void layoutBands();
    void rulerStrip();

    void shortcutsBelongToTheMenu_data();
    void shortcutsBelongToTheMenu();
    void copyShortcutInFontBoxCopiesTheEditor();
    void f10OpensTheMenuBar_data();
    void f10OpensTheMenuBar();
    void tabInEditorMovesFocusAndTypesNothing();

    void windowSet();
    void activationMoments();
    void typingBeforeTheFirstActivationCounts();
    void closeQuery_data();
    void closeQuery();

private:
    // Replaces every menu item's handler by a recorder of its name.
    void recordMenuItems();
    // Returns the result instead of checking it: QVERIFY in a helper would leave just the helper,
    // and the test would run on. Callers wrap the call in QVERIFY.
    bool showForm();

    // Declared before m_form, so it is destroyed after it, the same order that cleanup() follows.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
    // Object names of the menu items run since init(), in order and with repeats, so comparing
    // with a one-element list also shows that nothing ran twice.
    QStringList m_ran;
};

void tst_Form1::init()
{
    // The scripted dialogs come before the form and outlive it, so a dialog raised while the form
    // is built or torn down meets the script. Form1 is a plain pointer to what m_form owns.
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    Form1 = m_form.get();
    m_ran.clear();
}

void tst_Form1::cleanup()
{
    // Runs after every data row, so an unplanned dialog is charged to the row that caused it. The
    // check must precede the resets because it reads m_dialogs.
    QVERIFY2(m_dialogs->unexpected().isEmpty(), qPrintable(m_dialogs->unexpected().join(", ")));
    // Cleared before the form is destroyed, so the global never points at a dead window. After a
    // test that used CreateWindowSet(), m_form is already empty and its reset does nothing.
    Form1 = nullptr;
    m_form.reset();
    m_dialogs.reset();
}

void tst_Form1::recordMenuItems()
{
    // The search is recursive, so items inside the submenu are included. Separators, entries that
    // open a menu and actions without a name are passed over, as they have no command or could not
    // be told apart in m_ran. The name is captured by value because the handler runs after the
    // loop has ended.
    for (QAction *a : m_form->MainMenu1->findChildren<QAction *>())
        if (!a->isSeparator() && !a->menu() && !a->objectName().isEmpty())
            plat::SetMenuHandler(a, [this, name = a->objectName()] { m_ran << name; });
}

// Showing alone does not guarantee keyboard focus, so the window is activated explicitly and the
// call waits until Qt reports it active, returning false on timeout.
bool tst_Form1::showForm()
{
    m_form->show();
    m_form->activateWindow();
    return QTest::qWaitForWindowActive(m_form.get());
}

void tst_Form1::menuBar()
{
    QStringList menus;
    // The object name sits on the QMenu and the caption on its action, so both are joined, as in
    // "File1=File". Comparing lists also fixes the order of the menus.
    for (QAction *a : m_form->MainMenu1->actions())
        menus << a->menu()->objectName() + '=' + a->text();
    QCOMPARE(menus, (QStringList{"File1=File", "Eidt1=Edit", "Format1=Format", "View1=View",
                                 "Insert1=Insert", "Help1=Help"}));
}

void tst_Form1::menuItems_data()
{
    QTest::addColumn<int>("row");
    // The row travels as an index, not as a copy: the test needs the neighbouring row as well, to
    // tell where a menu ends.
    for (int i = 0; i < int(std::size(MenuItems)); ++i)
        QTest::addRow("%s", MenuItems[i].name) << i;
}

// Each row of the menu table is an item of the built menu, at its place, with its caption,
// shortcut, image and member; choosing it runs its handler.
void tst_Form1::menuItems()
{
    QFETCH(int, row);
    const MenuRow &r = MenuItems[row];
    QCOMPARE(m_form->MainMenu1->actions().size(), int(std::size(MenuBar)));
    // A position in a submenu row counts inside Alignment1; for other rows it counts inside the
    // top-level menu numbered r.menu. An index beyond the submenu's end yields null from value(),
    // which the next check reports.
    QAction *item = r.inSubmenu ? m_form->Alignment1->actions().value(r.position)
                                : plat::MenuItemAt(m_form->MainMenu1, r.menu, r.position);
    QVERIFY(item);
    // r.submenu and r.item are pointers to members of the form, so this proves that the member
    // itself, not just something with the same name, sits in the menu. For a submenu row the name
    // belongs to the QMenu, not to the action that opens it.
    if (r.submenu) {
        QCOMPARE(item->menu(), m_form.get()->*r.submenu);
        QCOMPARE(item->menu()->objectName(), QString::fromLatin1(r.name));
    } else {
        QCOMPARE(item, m_form.get()->*r.item);
        QCOMPARE(item->objectName(), QString::fromLatin1(r.name));
        QCOMPARE(item->isSeparator(), r.isSeparator());
        // findChild returns the first match, so this also fails if an earlier action carries the
        // same name.
        QCOMPARE(m_form->findChild<QAction *>(QString::fromLatin1(r.name)), item);
    }
    if (!r.isSeparator())
        QCOMPARE(item->text(), QString::fromLatin1(r.caption));
    QCOMPARE(item->shortcut(), shortcutOf(r));
    QCOMPARE(plat::ImageIndex(item), r.image);
    // A negative image number means no picture, so the icon must be null exactly then.
    QCOMPARE(item->icon().isNull(), r.image < 0);
    // Nothing after the menu's last row.
    const MenuRow *next = row + 1 < int(std::size(MenuItems)) ? &MenuItems[row + 1] : nullptr;
    // The last row of a menu is the one followed by another menu's row or by the table's end; its
    // position plus one must equal the number of actions. A row at position 5 means six. If that
    // last row lies in the submenu, its position counts there, so Alignment1's own place is used
    // instead.
    if (!next || next->menu != r.menu) {
        const QMenu *menu = (m_form.get()->*MenuBar[r.menu].menu);
        QCOMPARE(int(menu->actions().size()), r.inSubmenu ? menuPositionOf("Alignment1").item + 1 : r.position + 1);
    }
    // The recorders go in only after the structural checks, and triggering must then leave exactly
    // this row's name in m_ran.
    if (r.handler) {
        recordMenuItems();
        item->trigger();
        QCOMPARE(m_ran, QStringList{QString::fromLatin1(r.name)});
    }
}

// The places the commands run items by name the items the menus were built with.
void tst_Form1::menuPositions_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("name");
    const struct { MenuPosition at; const char *name; } rows[] = {
        {menupos::Create, "Create1"},     {menupos::Open, "Open1"},
        {menupos::Save, "Save1"},         {menupos::SaveAs, "Saveas1"},
        {menupos::PrinterSetup, "PrinterSetup1"}, {menupos::Print, "Print1"},
        {menupos::Exit, "Exit1"},         {menupos::Undo, "Undo1"},
        {menupos::Cut, "Cut1"},           {menupos::Copy, "Copy1"},
        {menupos::Paste, "Paste1"},       {menupos::SelectAll, "Selectall1"},
        {menupos::Find, "Find1"},         {menupos::Replace, "Replace1"},
        {menupos::GoTo, "Goto1"},         {menupos::Font, "Font1"},
        {menupos::FontColor, "extcolor1"}, {menupos::WordWrap, "Wordwrap1"},
        {menupos::Marker, "Marker1"},     {menupos::Alignment, "Alignment1"},
        {menupos::StatusBar, "Statusbar2"}, {menupos::Background, "Background1"},
        {menupos::DateTime, "DateTime1"}, {menupos::Symbols, "Symbols1"},
        {menupos::About, "About1"},
    };
    // The position is split into two integers because test columns need types known to Qt's
    // meta-type system; the test puts them together again.
    for (const auto &r : rows)
        QTest::addRow("%s", r.name) << r.at.menu << r.at.item << QString::fromLatin1(r.name);
}

void tst_Form1::menuPositions()
{
    QFETCH(int, menu);
    QFETCH(int, item);
    QFETCH(QString, name);
    QAction *action = MenuItemAt(m_form->MainMenu1, MenuPosition{menu, item});
    // An entry that opens a submenu, such as Alignment1, carries its name on the menu, while an
    // ordinary item carries it on the action.
    QCOMPARE(action->menu() ? action->menu()->objectName() : action->objectName(), name);
}

void tst_Form1::toolButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("check");
    QTest::addColumn<QString>("runs"); // the menu item it runs; empty: a handler of its own
    // The width also says where a button belongs: 25 stands for ToolBar1 and 23 for ToolBar2,
    // which the test relies on when it checks the parent.
    const struct { const char *button, *hint; int image, width; bool check; const char *runs; } rows[] = {
        {"ToolButton1", "Create new file", 0, 25, false, "Create1"},
        {"ToolButton2", "Open file", 1, 25, false, "Open1"},
        {"ToolButton3", "Save file", 2, 25, false, "Save1"},
        {"ToolButton4", "Print file", 3, 25, false, "Print1"},
        {"ToolButton6", "Find text", 15, 25, false, "Find1"},
        {"ToolButton8", "Cut", 5, 25, false, "Cut1"},
        {"ToolButton9", "Copy", 6, 25, false, "Copy1"},
        {"ToolButton10", "Paste", 7, 25, false, "Paste1"},
        {"ToolButton11", "Undo", 4, 25, false, "Undo1"},
        {"ToolButton28", "Insert Date/Time", 19, 25, false, "DateTime1"},
        {"ToolButton27", "Insert symbol", 20, 25, false, "Symbols1"},
        {"ToolButton18", "Bold", 8, 23, true, ""},
        {"ToolButton19", "Italic", 9, 23, true, ""},
        {"ToolButton20", "Underline", 10, 23, true, ""},
        {"ToolButton21", "Strikeout", 16, 23, true, ""},
        {"ToolButton14", "Font color", 17, 23, false, ""},
        {"ToolButton16", "Left align", 11, 23, true, ""},
        {"ToolButton22", "Center align", 12, 23, true, ""},
        {"ToolButton23", "Right align", 13, 23, true, ""},
        {"ToolButton25", "Markers", 14, 23, true, ""},
    };
    for (const auto &r : rows)
        QTest::addRow("%s %s", r.button, r.hint)
            << QString::fromLatin1(r.button) << QString::fromLatin1(r.hint) << r.image << r.width
            << r.check << QString::fromLatin1(r.runs);
}

void tst_Form1::toolButtons()
{
    QFETCH(QString, button);
    QFETCH(QString, hint);
    QFETCH(int, image);
    QFETCH(int, width);
    QFETCH(bool, check);
    QFETCH(QString, runs);

    auto *b = m_form->findChild<plat::TToolButton *>(button);
    QVERIFY(b);
    QCOMPARE(b->toolTip(), hint);
    // Copies of one QIcon share a cache key, so equal keys show that the button uses that entry of
    // the image list, without comparing pixels.
    QCOMPARE(b->icon().cacheKey(), m_form->ImageList1.icon(image).cacheKey());
    QCOMPARE(b->width(), width);
    QCOMPARE(b->isCheckable(), check);
    QCOMPARE(b->parentWidget(), width == 25 ? m_form->ToolBar1 : m_form->ToolBar2);

    // Recorders replace the handlers before the click, so a routed button such as Print leaves its
    // name and does not start the real command. Buttons with an empty "runs" must leave m_ran
    // empty.
    recordMenuItems();
    QVERIFY(showForm());
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(m_ran, runs.isEmpty() ? QStringList() : QStringList{runs});
    if (runs.isEmpty())
        m_dialogs->clear(); // a formatting button's own dialogs are not this test's business
}

void tst_Form1::routedCommandErrorShowsOnce()
{
    // Open's error reached through the Open button ends it like the menu's own.
    plat::SetMenuHandler(m_form->Open1, [] { throw plat::Error(QStringLiteral("Cannot open file a.rtf")); });
    QVERIFY(showForm());
    QTest::mouseClick(m_form->ToolButton2, Qt::LeftButton);
    // The list must hold exactly one entry: passing through the button and then the menu item must
    // not report the error twice. The final full stop is not in the thrown text; it is added on
    // the way to the box.
    QCOMPARE(m_dialogs->errors(), QStringList{"Cannot open file a.rtf."});
    m_form->Open1->trigger();
    // The list is cumulative: one error from the button plus one from the menu item.
    QCOMPARE(m_dialogs->errors().size(), 2);
}

// The form is never shown here, so these are the values before the first activation: the title has
// no document name yet and the font list is still empty. Tests that call showForm() see a later
// state.
void tst_Form1::designStateAtCreation()
{
    TForm1 &f = *m_form;
    QCOMPARE(f.windowTitle(), QStringLiteral("Vemra Revo"));
    QCOMPARE(f.memo1->TextLimit(), 9999999);
    QVERIFY(f.memo1->WordWrap());
    QCOMPARE(f.Label3->text(), RulerScaleText());
    QCOMPARE(f.Label3->text().size(), 1010);
    QCOMPARE(plat::ImageIndex(f.Wordwrap1), plat::CheckImage);
    QCOMPARE(plat::ImageIndex(f.Marker1), -1);
    QCOMPARE(plat::ImageIndex(f.Statusbar2), plat::CheckImage);
    QVERIFY(f.ToolButton16->Down());
    // The left-align button is the one pressed at the start. The message names the button at
    // fault, which a check in a loop would otherwise hide.
    for (auto *b : {f.ToolButton18, f.ToolButton19, f.ToolButton20, f.ToolButton21,
                    f.ToolButton22, f.ToolButton23, f.ToolButton25})
        QVERIFY2(!b->Down(), qPrintable(b->objectName()));
    QCOMPARE(f.Edit1->currentText(), QStringLiteral("12"));
    QVERIFY(f.Edit1->isEditable());
    QStringList sizes;
    for (int i = 0; i < f.Edit1->count(); ++i)
        sizes << f.Edit1->itemText(i);
    QCOMPARE(sizes.join(' '), QStringLiteral("8 9 10 11 12 14 16 18 20 22 24 26 28 36 48 72"));
    QVERIFY(f.ComboBox1->isEditable());
    QCOMPARE(f.ComboBox1->count(), 0);
    QCOMPARE(f.ComboBox1->currentText(), QString());
    QCOMPARE(f.ComboBox1->width(), 145);
    QCOMPARE(f.ComboBox1->toolTip(), QStringLiteral("Font name"));
    QCOMPARE(f.Edit1->width(), 50);
    QCOMPARE(f.Edit1->toolTip(), QString());
    QCOMPARE(f.UpDown1->toolTip(), QString());
    QCOMPARE(f.UpDown1->size(), QSize(15, 22));
    QCOMPARE(f.Timer1->Interval(), 1);
    QVERIFY(f.Timer1->Enabled());
    QCOMPARE(f.StatusBar1->panel()->width(), 500);
    // isVisible() would be false for a child of a window not yet shown; isVisibleTo() asks whether
    // the bar would appear together with the form.
    QVERIFY(f.StatusBar1->isVisibleTo(&f));
    QCOMPARE(f.font().family(), plat::sansSerifSubstitute());
    QCOMPARE(f.font().pixelSize(), 11);
    QCOMPARE(f.OpenDialog1.Filter, QString::fromUtf8("Допустимые типы|*.txt;*.rtf;*.doc;*.htm*|Все файлы|*.*"));
    QCOMPARE(f.SaveDialog1.Filter, QString::fromUtf8("Текстовый файл|*.txt|RTF|*.rtf"));
    QCOMPARE(f.OpenDialog1.owner, &f);
    QCOMPARE(f.ColorDialog1.owner, &f);
}

void tst_Form1::layoutBands()
{
    QVERIFY(showForm());
    TForm1 &f = *m_form;
    QCOMPARE(f.width(), 605);
    // The menu bar's height depends on style and font, so it is taken off before comparing; 399 is
    // what remains for the bands.
    QCOMPARE(f.height() - f.MainMenu1->height(), 399);
    QCOMPARE(f.memo1, QApplication::focusWidget()); // first in the tab order
    // Top to bottom, each band across the whole client area.
    const QList<QPair<QWidget *, int>> bands = {
        {f.ToolBar1, 23}, {f.ToolBar2, 24}, {f.CoolBar1, 26}, {f.memo1, -1}, {f.StatusBar1, 23}};
    // QRect::bottom() is top + height - 1, so one is added to reach the first free pixel row. The
    // same step is used at the end of the loop.
    int y = f.MainMenu1->geometry().bottom() + 1;
    // Each band must begin where the previous one ended, which rules out gaps and overlaps. Below
    // the menu bar the tops are 0, 23, 47, 73 and 376, and the last band ends at 399. A height of
    // -1 marks the editor, which takes what is left: 399 - 23 - 24 - 26 - 23 = 303.
    for (const auto &[band, height] : bands) {
        // mapTo() gives the position in the form's coordinates, whatever containers lie between
        // the band and the form.
        const QRect r(band->mapTo(&f, QPoint(0, 0)), band->size());
        QCOMPARE(r.top(), y);
        QCOMPARE(r.width(), 605);
        if (height > 0)
            QCOMPARE(r.height(), height);
        y = r.bottom() + 1;
    }
    QCOMPARE(y, f.height());
    QCOMPARE(f.memo1->height(), 399 - 23 - 24 - 26 - 23);
}

void tst_Form1::rulerStrip()
{
    QVERIFY(showForm());
    TForm1 &f = *m_form;
    QCOMPARE(f.CoolBar1->frameWidth(), 2);
    const QWidget *client = f.Label1->parentWidget();
    // The frame takes 2 pixels on each side, so a strip 605 wide leaves 605 - 4 = 601 for the
    // scale and the markers.
    QCOMPARE(client->width(), f.CoolBar1->width() - 4); // CW: 601 at the design width
    QCOMPARE(client->width(), 601);
    QCOMPARE(f.Label3->pos(), QPoint(4, 4));
    QCOMPARE(f.Label3->font().pixelSize(), 15);
    QCOMPARE(f.Label1->geometry(), QRect(2, -1, 10, 12));
    QCOMPARE(f.Label2->geometry(), QRect(2, 10, 10, 12));
    // The first activation has placed the right marker at the new document's right indent, 0.
    QCOMPARE(f.Label5->geometry(), QRect(587, 11, 10, 12));
    QCOMPARE(f.Label1->Left(), 2);
    // The markers lie over the scale.
    const QObjectList stack = client->children();
    // Qt paints siblings in the order of the children list, later ones on top, so a marker must
    // have a higher index than the scale.
    QVERIFY(stack.indexOf(f.Label3) < stack.indexOf(f.Label1));
    QVERIFY(stack.indexOf(f.Label3) < stack.indexOf(f.Label5));

    // A downward arrow is wide at the top, an upward one at the bottom.
    auto darkPixelsInRow = [](QWidget *marker, int row) {
        const QImage image = marker->grab().toImage();
        int dark = 0;
        // Each comparison adds 0 or 1. The alpha limit keeps out transparent pixels, whose colour
        // value means nothing, and the grey limit keeps out light ones.
        for (int x = 0; x < image.width(); ++x)
            dark += qAlpha(image.pixel(x, row)) > 128 && qGray(image.pixel(x, row)) < 100;
        return dark;
    };
    QVERIFY(darkPixelsInRow(f.Label1, 6) > darkPixelsInRow(f.Label1, 2));
    QVERIFY(darkPixelsInRow(f.Label2, 5) > darkPixelsInRow(f.Label2, 9));
}

void tst_Form1::shortcutsBelongToTheMenu_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("item");
    // Crosses three focus places with the rows of the menu table that have a key, so a shortcut
    // added to the table is tested in each place without a change here.
    for (const char *place : {"memo1", "ComboBox1", "Edit1"})
        for (const MenuRow &row : MenuItems)
            if (row.key)
                QTest::addRow("Ctrl+%c in %s", row.key, place)
                    << QString::fromLatin1(place) << int(row.key) << QString::fromLatin1(row.name);
}

void tst_Form1::shortcutsBelongToTheMenu()
{
    QFETCH(QString, place);
    QFETCH(int, key);
    QFETCH(QString, item);
    recordMenuItems();
    QVERIFY(showForm());
    auto *target = m_form->findChild<QWidget *>(place);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // Known text goes into the editor, and into the box if that has the focus, so a control that
    // handled the key itself, say as cut or paste, would show it as changed text.
    m_form->memo1->setPlainText(QStringLiteral("text"));
    if (auto *box = qobject_cast<QComboBox *>(target))
        box->setEditText(QStringLiteral("Arial"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
    // Exactly one name: a shortcut handled by both the control and the menu, or run twice, would
    // fail here or in the text checks below.
    QCOMPARE(m_ran, QStringList{item});
    // The control itself did nothing with the key.
    QCOMPARE(m_form->memo1->toPlainText(), QStringLiteral("text"));
    if (auto *box = qobject_cast<QComboBox *>(target))
        QCOMPARE(box->currentText(), QStringLiteral("Arial"));
}

void tst_Form1::copyShortcutInFontBoxCopiesTheEditor()
{
    QVERIFY(showForm());
    // A known value goes on the clipboard first, so a copy that does nothing cannot pass on
    // leftover content.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    m_form->memo1->setPlainText(QStringLiteral("hello world"));
    QTextCursor c = m_form->memo1->textCursor();
    c.setPosition(0);
    // Moving the position with the anchor kept at 0 selects characters 0 to 4, "hello".
    c.setPosition(5, QTextCursor::KeepAnchor);
    m_form->memo1->setTextCursor(c);
    m_form->ComboBox1->setEditText(QStringLiteral("Liberation Sans"));
    // The box's whole text is selected too, so if the box took Ctrl+C for itself, the clipboard
    // would hold "Liberation Sans" instead of "hello". The real menu handlers are in place in this
    // test.
    m_form->ComboBox1->lineEdit()->selectAll();
    m_form->ComboBox1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_form->ComboBox1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("hello"));
}

void tst_Form1::f10OpensTheMenuBar_data()
{
    QTest::addColumn<QString>("place");
    for (const char *place : {"memo1", "ComboBox1", "Edit1"})
        QTest::newRow(place) << QString::fromLatin1(place);
}

// F10 opens the first menu wherever the focus is; the arrow keys and Enter go on to an item
// that has no shortcut.
void tst_Form1::f10OpensTheMenuBar()
{
    QFETCH(QString, place);
    recordMenuItems();
    QVERIFY(showForm());
    auto *target = m_form->findChild<QWidget *>(place);
    target->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_F10);
    QTRY_COMPARE(QApplication::activePopupWidget(), m_form->File1);
    QTest::keyClick(m_form->File1, Qt::Key_Right);
    QTRY_COMPARE(QApplication::activePopupWidget(), m_form->Eidt1);
    QTest::keyClick(m_form->Eidt1, Qt::Key_Up); // round to the last item
    QTest::keyClick(m_form->Eidt1, Qt::Key_Return);
    // The menu has to be closed before m_ran is read, as the pop-up may go away a little after the
    // key.
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(m_ran, QStringList{"Goto1"});
}

void tst_Form1::tabInEditorMovesFocusAndTypesNothing()
{
    QVERIFY(showForm());
    m_form->memo1->setPlainText(QStringLiteral("ab"));
    m_form->memo1->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), m_form->memo1);
    QTest::keyClick(m_form->memo1, Qt::Key_Tab);
    QCOMPARE(m_form->memo1->toPlainText(), QStringLiteral("ab"));
    QVERIFY(QApplication::focusWidget() != m_form->memo1);
    // Focus must land on another widget of the same form; with no focus widget at all the previous
    // check would still pass, but this one fails.
    QVERIFY(m_form->isAncestorOf(QApplication::focusWidget()));
}

void tst_Form1::windowSet()
{
    // The fixture's window is not needed here: the set makes its own.
    Form1 = nullptr;
    m_form.reset();
    // Every widget announces its creation from QWidget's constructor.
    struct CreationOrder : QObject
    {
        QList<QObject *> created;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            // Only addresses are noted, and they are compared later without being followed, since
            // some widgets may be gone by then. Returning false lets the event continue to its
            // receiver.
            if (e->type() == QEvent::Create)
                created << o;
            return false;
        }
    } order;
    // A filter on the application object sees events for every object in its thread. It is in
    // place just around CreateWindowSet() and is removed while the local object still exists.
    qApp->installEventFilter(&order);
    CreateWindowSet({QStringLiteral("letter.rtf"), QStringLiteral("ignored")});
    qApp->removeEventFilter(&order);
    QVERIFY(Form1);
    QList<qsizetype> places;
    // indexOf() gives -1 for a window whose creation was not seen, so that is ruled out first; the
    // indexes must then rise in the order listed here.
    for (QObject *w : QList<QObject *>{Form1, Goto_dialog, Form3, Form4, Form5})
        places << order.created.indexOf(w);
    QVERIFY(!places.contains(-1));
    QVERIFY(std::is_sorted(places.begin(), places.end()));
    // Two arguments went in, and the first one became the file to open.
    QCOMPARE(Form1->CommandLineFile, QStringLiteral("letter.rtf"));
    QVERIFY(plat::isRegisteredForm(Form1));
    const struct { QWidget *window; const char *caption; QSize size; bool fixed; } secondary[] = {
        {Goto_dialog, "Go to string", QSize(270, 112), true},
        {Form3, "About", QSize(451, 291), true},
        {Form4, "Date/Time", QSize(177, 236), true},
        {Form5, "Special symbols", QSize(344, 298), false},
    };
    for (const auto &s : secondary) {
        QVERIFY(s.window);
        QCOMPARE(s.window->windowTitle(), QString::fromLatin1(s.caption));
        QVERIFY(s.window->isWindow());
        QVERIFY(s.window->isHidden());
        QCOMPARE(s.window->size(), s.size);
        // A window cannot be resized when its smallest and largest sizes are equal, so equality
        // must match the "fixed" column.
        QCOMPARE(s.window->minimumSize() == s.window->maximumSize(), s.fixed);
        QVERIFY(plat::isRegisteredForm(s.window));
        // They never keep the program alive once the main window has closed.
        QVERIFY(!s.window->testAttribute(Qt::WA_QuitOnClose));
    }

    // The menu shows them; their close box only hides them.
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    const QList<QPair<QAction *, QWidget *>> shownBy = {
        {Form1->Goto1, Goto_dialog}, {Form1->About1, Form3},
        {Form1->DateTime1, Form4}, {Form1->Symbols1, Form5}};
    for (const auto &[item, window] : shownBy) {
        // QPointer turns null when its object is deleted, so the state of the window is read after
        // the close only once it is known to exist.
        QPointer<QWidget> alive(window);
        item->trigger();
        QVERIFY(window->isVisible());
        QVERIFY(window->close());
        QVERIFY(alive);
        QVERIFY(window->isHidden());
    }
    DestroyWindowSet();
    // Destroying the set must also reset the five globals, since other code reaches the windows
    // through them.
    QVERIFY(!Form1 && !Goto_dialog && !Form3 && !Form4 && !Form5);
}

// Keys that reach the editor before the window is first activated are the user's change:
// closing still asks about them.
void tst_Form1::typingBeforeTheFirstActivationCounts()
{
    // The keys go straight to the editor while the window is still hidden; FontListFilled being
    // false below confirms that the first activation has not happened.
    QTest::keyClicks(m_form->memo1, QStringLiteral("word"));
    QVERIFY(m_form->memo1->Modified());
    QVERIFY(!m_form->FontListFilled);
    QVERIFY(showForm());
    QTRY_VERIFY(m_form->FontListFilled);
    QVERIFY(m_form->memo1->Modified());
    // The answer is queued before close(), because the question is asked and answered inside that
    // call. Cancel makes close() return false.
    m_dialogs->answerMessage(plat::MsgButton::Cancel);
    QVERIFY(!m_form->close());
    QCOMPARE(m_dialogs->messages(), QStringList{"Do you want to save current file?"});
    m_form->memo1->setModified(false);
}

void tst_Form1::activationMoments()
{
    Form1 = nullptr;
    m_form.reset();
    CreateWindowSet({});
    auto activate = [](QWidget *w) {
        w->activateWindow();
        return QTest::qWaitForWindowActive(w);
    };
    Form1->show();
    QVERIFY(activate(Form1));
    // The first activation names the document; every one re-syncs the size box.
    QTRY_VERIFY(Form1->FontListFilled);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("untitled - Vemra Revo"));
    QCOMPARE(Form1->Edit1->currentText(), QStringLiteral("12"));

    // 99 serves as a marker: it disappears if an activation sets the box from the text again, and
    // stays if none does.
    Form1->Edit1->setEditText(QStringLiteral("99"));
    Form1->About1->trigger();
    QVERIFY(activate(Form3));
    Form3->close();
    QVERIFY(activate(Form1));
    QCOMPARE(Form1->Edit1->currentText(), QStringLiteral("12")); // back from a secondary window

    // A real message box, answered by a timer as a user would: no activation after it.
    Form1->Edit1->setEditText(QStringLiteral("99"));
    // Without the scripted dialogs, ShowMessage() opens a real modal box. They are put back right
    // after it, because cleanup() needs them.
    m_dialogs.reset();
    // Scheduled beforehand because ShowMessage() does not return until the box closes; the timer
    // fires inside the box's own event loop, waits for the box and sends Escape.
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
    });
    plat::ShowMessage(QStringLiteral("No such string"));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    QVERIFY(activate(Form1));
    // The marker has survived, so coming back from a message box does not count as an activation,
    // unlike the return from Form3 above.
    QCOMPARE(Form1->Edit1->currentText(), QStringLiteral("99"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("untitled - Vemra Revo"));
    DestroyWindowSet();
}

void tst_Form1::closeQuery_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("answer"); // -1: no question expected
    QTest::addColumn<QString>("savePath");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("errors");
    const int yes = int(plat::MsgButton::Yes), no = int(plat::MsgButton::No),
              cancel = int(plat::MsgButton::Cancel);
    QTest::newRow("unmodified closes at once") << false << -1 << QString() << true << 0;
    QTest::newRow("No closes without saving") << true << no << QString() << true << 0;
    QTest::newRow("Cancel refuses silently") << true << cancel << QString() << false << 0;
    // The folder does not exist, so answering Yes leads to a save that must fail; the window then
    // has to stay open with one error shown.
    QTest::newRow("a failed save refuses and shows its error")
        << true << yes << QStringLiteral("/nonexistent-folder/letter.rtf") << false << 1;
}

void tst_Form1::closeQuery()
{
    QFETCH(bool, modified);
    QFETCH(int, answer);
    QFETCH(QString, savePath);
    QFETCH(bool, closes);
    QFETCH(int, errors);
    QVERIFY(showForm());
    m_form->memo1->setPlainText(QStringLiteral("draft"));
    // Set after the text, because replacing the text can itself change the modified flag.
    m_form->memo1->setModified(modified);
    if (!savePath.isEmpty())
        m_form->Document = DocumentState::readFrom(savePath);
    if (answer >= 0)
        m_dialogs->answerMessage(plat::MsgButton(answer));
    QCOMPARE(m_form->close(), closes);
    QCOMPARE(m_form->isVisible(), !closes);
    QCOMPARE(m_dialogs->errors().size(), errors);
    // No answer may be left over: this proves that the question was really asked where one was
    // queued. Where none was queued, a question would show up as unexpected in cleanup().
    QCOMPARE(m_dialogs->pending(), 0);
    // close() hides the window without destroying the form, so the text can be read even in the
    // rows where closing succeeds.
    QCOMPARE(m_form->memo1->toPlainText(), QStringLiteral("draft"));
}

// Supplies main(), which creates the application object before the test object; no widget may be
// constructed without one.
QTEST_MAIN(tst_Form1)
#include "tst_form1.moc"
