// The control itself: the selection text, its reports, the mouse, the focus and the design settings.

#include "tst_richedit_fixture.h"

#include "rtf/Rtf.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>

using namespace richedit_test;

// Exercises the control as a user or a window would, with key, mouse and context menu events as
// well as direct calls, and checks the text, the selection and the emitted signals. Signal tests
// attach their spy only after the editor is prepared, so that the preparation is not counted.
// Tests of focus and of Shift+F10 need a real, active window and build one with a second widget in
// it. The others work on a lone editor, and the last one reads the settings of a freshly
// constructed control.
class TestRichEditControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { plat::initApplication(); }

    void selTextIsNotUndoable();
    void selTextTakesTheFormatAtTheSelection();
    void standardMenuUndoKeepsTheSelection();
    void selectionChangeFiresOnce_data();
    void selectionChangeFiresOnce();
    void altCombinationsTypeNothing_data();
    void altCombinationsTypeNothing();
    void mouseDown();
    void tabMovesFocus();
    void shiftF10OpensTheContextMenu_data();
    void shiftF10OpensTheContextMenu();
    void designSettings();
};

void TestRichEditControl::selTextIsNotUndoable()
{
    auto edit = makeEditor("", 0, 0);
    QTest::keyClicks(edit.get(), "abc");
    QVERIFY(edit->Modified());
    // Typing has set the flag; it is cleared so that the next check shows setSelText() setting it
    // by itself.
    edit->setModified(false);
    edit->setSelStart(1);
    edit->setSelLength(1);
    edit->setSelText("XY\r\nZ");
    QCOMPARE(edit->GetTextBuf(), QString("aXY\r\nZc"));
    QVERIFY(edit->Modified());
    // The caret ends up behind the new text: start 1 plus the five characters of "XY\r\nZ", the
    // line break counting two, gives 6.
    QCOMPARE(edit->SelStart(), 6);
    QCOMPARE(edit->SelLength(), 0);
    // Undo must find nothing to take back here, neither the replacement nor the typing of "abc"
    // before it.
    edit->Undo();
    QCOMPARE(edit->GetTextBuf(), QString("aXY\r\nZc"));
    // Later typing is undoable again.
    QTest::keyClicks(edit.get(), "q");
    // Only the "q" goes. The replacement before it stays out of reach of Undo.
    edit->Undo();
    QCOMPARE(edit->GetTextBuf(), QString("aXY\r\nZc"));
}

// Without a menu of the window's, the control's own context menu offers Undo; it takes a
// format change back as the Undo command does, the selection kept.
void TestRichEditControl::standardMenuUndoKeepsTheSelection()
{
    auto edit = makeEditor("Alpha\r\nBeta", 2, 6);
    // The whole document is compared as HTML, so any formatting left over after the undo would
    // show.
    const QString before = edit->document()->toHtml();
    const QTextCursor selected = edit->textCursor();
    edit->SelAttributes().setStyle(plat::fsBold);
    QWidget *viewport = edit->viewport();
    // The event goes to the viewport, the child widget of a scroll area that receives mouse and
    // context menu events.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), viewport->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(viewport, &event);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // The action is looked up by its object name, which, unlike the label, does not depend on the
    // language.
    QAction *undo = menu->findChild<QAction *>(QStringLiteral("edit-undo"));
    QVERIFY(undo && undo->isEnabled());

    // The action is a child of the menu, so it is triggered while the menu is certain to exist.
    undo->trigger();
    menu->close();

    QCOMPARE(edit->document()->toHtml(), before);
    // Anchor and position are compared one by one, so a selection that came back with its ends
    // swapped would fail.
    QCOMPARE(edit->textCursor().anchor(), selected.anchor());
    QCOMPARE(edit->textCursor().position(), selected.position());
}

void TestRichEditControl::selTextTakesTheFormatAtTheSelection()
{
    auto edit = makeEditor("plain bold", 6, 4);
    edit->SelAttributes().setStyle(plat::fsBold);
    edit->SelAttributes().setSize(20);
    edit->setSelText("new");
    // Writing SelText leaves no selection, so the three new characters are selected again before
    // their format is read.
    edit->setSelStart(6);
    edit->setSelLength(3);
    QCOMPARE(edit->SelText(), QString("new"));
    QCOMPARE(int(edit->SelAttributes().Style()), int(plat::fsBold));
    QCOMPARE(edit->SelAttributes().Size(), 20);
}

void TestRichEditControl::selectionChangeFiresOnce_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("typing") << "type";
    QTest::newRow("arrow key") << "right";
    QTest::newRow("shift arrow") << "shiftRight";
    QTest::newRow("click") << "click";
    QTest::newRow("SelStart write") << "selStart";
    QTest::newRow("SelLength write") << "selLength";
    QTest::newRow("SelText write") << "selText";
    QTest::newRow("select all") << "selectAll";
    QTest::newRow("paste") << "paste";
    QTest::newRow("cut") << "cut";
    QTest::newRow("undo") << "undo";
}

void TestRichEditControl::selectionChangeFiresOnce()
{
    QFETCH(QString, action);
    // Cut needs a selection to act on; the other actions start from a bare caret at 2.
    auto edit = makeEditor("one two\r\nthree four", 2, action == "cut" ? 3 : 0);
    if (action == "paste")
        QApplication::clipboard()->setText("pasted");
    // Gives Undo something to take back. Like the clipboard text above, this must come before the
    // spy, or the signals from typing would be counted.
    if (action == "undo")
        QTest::keyClicks(edit.get(), "xyz");
    QSignalSpy spy(edit.get(), &TRichEdit::OnSelectionChange);
    if (action == "type")
        QTest::keyClick(edit.get(), Qt::Key_X);
    else if (action == "right")
        QTest::keyClick(edit.get(), Qt::Key_Right);
    else if (action == "shiftRight")
        QTest::keyClick(edit.get(), Qt::Key_Right, Qt::ShiftModifier);
    else if (action == "click")
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(100, 40));
    else if (action == "selStart")
        edit->setSelStart(12);
    else if (action == "selLength")
        edit->setSelLength(3);
    else if (action == "selText")
        edit->setSelText("inserted");
    else if (action == "selectAll")
        edit->SelectAll();
    else if (action == "paste")
        edit->PasteFromClipboard();
    else if (action == "cut")
        edit->CutToClipboard();
    else if (action == "undo")
        edit->Undo();
    // Lets queued work run first, so that a second, delayed signal would be counted too.
    QApplication::processEvents();
    QCOMPARE(spy.count(), 1);
}

void TestRichEditControl::altCombinationsTypeNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    // The control row: it proves that the simulated key does type when Alt is not held, without
    // which the empty results below would mean little.
    QTest::newRow("letter alone types") << int(Qt::Key_F) << int(Qt::NoModifier) << "f";
    QTest::newRow("Alt+F") << int(Qt::Key_F) << int(Qt::AltModifier) << "";
    QTest::newRow("Alt+Q") << int(Qt::Key_Q) << int(Qt::AltModifier) << "";
    QTest::newRow("Alt+Shift+A") << int(Qt::Key_A) << int(Qt::AltModifier | Qt::ShiftModifier) << "";
    QTest::newRow("Alt+1") << int(Qt::Key_1) << int(Qt::AltModifier) << "";
}

void TestRichEditControl::altCombinationsTypeNothing()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    auto edit = makeEditor("", 0, 0);
    QTest::keyClick(edit.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QFETCH(QString, text);
    QCOMPARE(edit->GetTextBuf(), text);
    // A swallowed combination must not mark the document as modified either.
    QCOMPARE(edit->Modified(), !text.isEmpty());
}

void TestRichEditControl::mouseDown()
{
    auto edit = makeEditor("one two", 0, 0);
    QSignalSpy spy(edit.get(), &TRichEdit::OnMouseDown);
    QTest::mousePress(edit->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
    QTest::mouseRelease(edit->viewport(), Qt::RightButton, Qt::ShiftModifier, QPoint(20, 10));
    // Press and release together give one signal, so the release adds none.
    QCOMPARE(spy.count(), 1);
    // The click is given in viewport coordinates but reported in those of the editor, which differ
    // by whatever frame or margin surrounds the viewport.
    const QPoint expected = edit->viewport()->mapTo(edit.get(), QPoint(20, 10));
    QCOMPARE(spy.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(spy.at(0).at(1).value<Qt::KeyboardModifiers>(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QCOMPARE(spy.at(0).at(2).toInt(), expected.x());
    QCOMPARE(spy.at(0).at(3).toInt(), expected.y());
}

void TestRichEditControl::tabMovesFocus()
{
    QWidget window;
    // The layout hands both widgets to the window as children, so they are deleted with it.
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TRichEdit;
    auto *next = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(next);
    window.show();
    // A widget gets the keyboard focus only in an active window, so the focus checks must wait for
    // this.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->SetFocus();
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_Tab);
    QVERIFY(next->hasFocus());
    // The Tab key moved the focus and must not have left a tab character in the text as well.
    QCOMPARE(edit->GetTextLen(), 0);
}

// Shift+F10 opens the focused control's context menu, as the Menu key does; F10 alone does not.
void TestRichEditControl::shiftF10OpensTheContextMenu_data()
{
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("editor, Shift+F10") << true << int(Qt::ShiftModifier) << true;
    QTest::newRow("editor, F10") << true << int(Qt::NoModifier) << false;
    // A further modifier makes it a different combination, so holding Shift is not enough.
    QTest::newRow("editor, Ctrl+Shift+F10") << true << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
    // A plain Qt line edit shows that the key is not limited to TRichEdit.
    QTest::newRow("text box, Shift+F10") << false << int(Qt::ShiftModifier) << true;
}

void TestRichEditControl::shiftF10OpensTheContextMenu()
{
    QFETCH(bool, inEditor);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TRichEdit;
    auto *box = new QLineEdit(QStringLiteral("text"));
    layout->addWidget(edit);
    layout->addWidget(box);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QWidget *target = inEditor ? static_cast<QWidget *>(edit) : box;
    target->setFocus();
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_F10, Qt::KeyboardModifiers(modifiers));
    QWidget *popup = QApplication::activePopupWidget();
    // The cast gives null both for no popup and for one that is not a menu, so a single comparison
    // serves all rows.
    QCOMPARE(qobject_cast<QMenu *>(popup) != nullptr, opens);
    // An open popup would take the input and still be the active popup in the next row.
    if (popup)
        popup->close();
}

void TestRichEditControl::designSettings()
{
    // The editor is constructed directly, without makeEditor(), so the values read are those the
    // control sets up by itself.
    TRichEdit edit;
    QCOMPARE(edit.Font().family(), QString("Arial"));
    QCOMPARE(edit.Font().pointSize(), 12);
    QCOMPARE(edit.SelAttributes().Name(), QString("Arial"));
    QCOMPARE(edit.SelAttributes().Size(), 12);
    // The character set travels as a property of the character format, beside the font. The files
    // test expects the same value after Clear().
    QCOMPARE(edit.currentCharFormat().property(rtf::FontCharsetProperty).toInt(), 204);
    QVERIFY(!edit.Modified());
    QVERIFY(!edit.ReadOnly());
    QCOMPARE(edit.Lines().Count(), 0);
    // The selection has the same colour in an inactive window as in an active one.
    QCOMPARE(edit.palette().color(QPalette::Inactive, QPalette::Highlight),
             edit.palette().color(QPalette::Active, QPalette::Highlight));
    edit.setColor(Qt::yellow);
    QCOMPARE(edit.Color(), QColor(Qt::yellow));
    edit.setReadOnlyState(true);
    QVERIFY(edit.ReadOnly());
}

QTEST_MAIN(TestRichEditControl)
#include "tst_richedit_control.moc"
