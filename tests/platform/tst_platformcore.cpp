// The platform layer's core: the error box and the handler guard, menu addressing and the
// on/off image, toolbar buttons, marker labels, the status panel and window activation.
#include "platform/Activation.h"
#include "platform/Application.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/Menus.h"
#include "platform/Timer.h"
#include "tests/common/ScriptedDialogs.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

class tst_PlatformCore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { plat::initApplication(); }
    void init() { m_dialogs = std::make_unique<ScriptedDialogs>(); }
    void cleanup() { m_dialogs.reset(); }

    void errorBoxText_data();
    void errorBoxText();
    void errorBoxLooksLikeThePlatformsOwn();
    void abortEndsTheHandlerSilently();
    void nestedHandlerErrorEndsTheOuterHandler();
    void closeQueryGuardCatchesEvenWhenNested();

    void menuItemsAreAddressedWithSeparatorsCounted();
    void menuItemOutsideTheMenuIsAnError();
    void runMenuItemRunsItsHandlerLikeChoosingIt();
    void imageIndexIsTheOnSign();

    void checkButtonFlipsOnAUsersClickOnly();
    void markerReportsMouseInItsOwnCoordinates();
    void statusPanelRepaintsOnlyOnChange();
    void pacedTimerSleepsAndHurries();
    void keyPreviewSeesKeysFirstAndOnce();
    void claimedKeysGoToTheMenu();

    void activationMoments();
    void messageBoxClosingIsNoActivation();
    void showInFrontActivatesShownAndHiddenWindows();
    void dropDownShowsTheLongestEntryWhole();

private:
    std::unique_ptr<ScriptedDialogs> m_dialogs;
};

void tst_PlatformCore::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a full stop") << "Cannot open file x.rtf" << "Cannot open file x.rtf.";
    QTest::newRow("full stop stays single") << "Failed to Load Stream." << "Failed to Load Stream.";
    QTest::newRow("digit is above the full stop") << "Line 12" << "Line 12.";
    QTest::newRow("slash is just above it") << "C:/docs/" << "C:/docs/.";
    QTest::newRow("exclamation mark is below it") << "Stop!" << "Stop!";
    QTest::newRow("comma is below it") << "a," << "a,";
    QTest::newRow("space is below it") << "trailing " << "trailing ";
    QTest::newRow("Cyrillic letter") << QString::fromUtf8("Ошибка") << QString::fromUtf8("Ошибка.");
    QTest::newRow("empty message stays empty") << "" << "";
}

void tst_PlatformCore::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(plat::errorBoxText(message), shown);
}

void tst_PlatformCore::errorBoxLooksLikeThePlatformsOwn()
{
    bool after = false;
    plat::guarded([&] {
        throw plat::Error(QStringLiteral("'abc' is not a valid integer value"));
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(m_dialogs->shown().size(), 1);
    const plat::MessageBoxRequest &box = m_dialogs->shown().constFirst();
    QCOMPARE(box.caption, QStringLiteral("Vemra Revo"));
    QCOMPARE(box.icon, plat::MsgIcon::Stop);
    QCOMPARE(box.buttons, QList<plat::MsgButton>{plat::MsgButton::Ok});
    QCOMPARE(box.text, QStringLiteral("'abc' is not a valid integer value."));
}

void tst_PlatformCore::abortEndsTheHandlerSilently()
{
    bool after = false;
    plat::guarded([&] {
        throw plat::Abort();
        after = true;
    });
    QVERIFY(!after);
    QVERIFY(m_dialogs->shown().isEmpty());
}

void tst_PlatformCore::nestedHandlerErrorEndsTheOuterHandler()
{
    // A toolbar button's handler running a menu item: the item's error ends both, once.
    QStringList steps;
    plat::guarded([&] {
        steps << "outer";
        plat::guarded([&] {
            steps << "inner";
            throw plat::Error(QStringLiteral("boom"));
        });
        steps << "outer after inner";
    });
    steps << "program goes on";
    QCOMPARE(steps, (QStringList{"outer", "inner", "program goes on"}));
    QCOMPARE(m_dialogs->errors(), QStringList{"boom."});
}

void tst_PlatformCore::closeQueryGuardCatchesEvenWhenNested()
{
    bool finished = true, outerGoesOn = false;
    plat::guarded([&] {
        finished = plat::guardedQuery([] { throw plat::Error(QStringLiteral("disk full")); });
        outerGoesOn = true;
    });
    QVERIFY(!finished);
    QVERIFY(outerGoesOn);
    QCOMPARE(m_dialogs->errors(), QStringList{"disk full."});
    QVERIFY(!plat::guardedQuery([] { throw plat::Abort(); }));
    QVERIFY(plat::guardedQuery([] { }));
    QCOMPARE(m_dialogs->shown().size(), 1);
}

namespace {
// File: A, B, separator, C; Edit: D with a submenu.
struct SmallMenu
{
    QMenuBar bar;
    QMenu *file = bar.addMenu(QStringLiteral("File"));
    QAction *a = file->addAction(QStringLiteral("A"));
    QAction *b = file->addAction(QStringLiteral("B"));
    QAction *sep = file->addSeparator();
    QAction *c = file->addAction(QStringLiteral("C"));
    QMenu *edit = bar.addMenu(QStringLiteral("Edit"));
    QAction *d = edit->addAction(QStringLiteral("D"));
    QMenu *sub = edit->addMenu(QStringLiteral("Sub"));
};
} // namespace

void tst_PlatformCore::menuItemsAreAddressedWithSeparatorsCounted()
{
    SmallMenu m;
    QCOMPARE(plat::MenuItemAt(&m.bar, 0, 0), m.a);
    QCOMPARE(plat::MenuItemAt(&m.bar, 0, 2), m.sep);
    QCOMPARE(plat::MenuItemAt(&m.bar, 0, 3), m.c);
    QCOMPARE(plat::MenuItemAt(&m.bar, 1, 1), m.sub->menuAction());
}

void tst_PlatformCore::menuItemOutsideTheMenuIsAnError()
{
    SmallMenu m;
    for (auto [menu, position] : {std::pair{0, 4}, {0, -1}, {2, 0}, {-1, 0}})
        QVERIFY_THROWS_EXCEPTION(plat::Error, plat::MenuItemAt(&m.bar, menu, position));
}

void tst_PlatformCore::runMenuItemRunsItsHandlerLikeChoosingIt()
{
    SmallMenu m;
    int runs = 0;
    plat::SetMenuHandler(m.c, [&] { ++runs; });
    m.c->trigger(); // chosen from the menu or by its shortcut
    QCOMPARE(runs, 1);
    plat::RunMenuItem(plat::MenuItemAt(&m.bar, 0, 3));
    QCOMPARE(runs, 2);
    plat::RunMenuItem(m.sep); // nothing to run
    plat::RunMenuItem(m.sub->menuAction());

    // Run from another handler, the item's error ends that handler too.
    plat::SetMenuHandler(m.c, [] { throw plat::Error(QStringLiteral("Cannot create file x")); });
    bool after = false;
    plat::guarded([&] {
        plat::RunMenuItem(m.c);
        after = true;
    });
    QVERIFY(!after);
    QCOMPARE(m_dialogs->errors(), QStringList{"Cannot create file x."});
    // Chosen by the user, it is the outermost handler and shows its own error.
    m.c->trigger();
    QCOMPARE(m_dialogs->errors().size(), 2);
}

void tst_PlatformCore::imageIndexIsTheOnSign()
{
    plat::TImageList images;
    QPixmap check(16, 16);
    check.fill(Qt::black);
    for (int i = 0; i <= plat::CheckImage; ++i)
        images.add(i == plat::CheckImage ? QIcon(check) : QIcon());
    QAction item(QStringLiteral("Revo wrap"));
    QCOMPARE(plat::ImageIndex(&item), -1);
    plat::SetImageIndex(&item, images, plat::CheckImage);
    QCOMPARE(plat::ImageIndex(&item), plat::CheckImage);
    QVERIFY(!item.icon().isNull());
    plat::SetImageIndex(&item, images, -1);
    QCOMPARE(plat::ImageIndex(&item), -1);
    QVERIFY(item.icon().isNull());
}

void tst_PlatformCore::checkButtonFlipsOnAUsersClickOnly()
{
    plat::TToolButton button;
    button.setCheckButton(true);
    button.resize(23, 22);
    QList<bool> seen;
    connect(&button, &plat::TToolButton::OnClick, &button, [&] { seen << button.Down(); });

    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(seen, QList<bool>{true}); // the handler sees the new state
    button.Click();
    QCOMPARE(seen, (QList<bool>{true, true})); // from code: no flip
    button.setDown(false);
    QCOMPARE(seen.size(), 2); // setting the state runs nothing
    QVERIFY(!button.Down());
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(seen, (QList<bool>{true, true, true}));

    plat::TToolButton plain;
    plain.resize(25, 22);
    int clicks = 0;
    connect(&plain, &plat::TToolButton::OnClick, &plain, [&] { ++clicks; });
    QTest::mouseClick(&plain, Qt::LeftButton);
    QTest::mouseClick(&plain, Qt::LeftButton);
    QCOMPARE(clicks, 2);
    QVERIFY(!plain.Down());
}

void tst_PlatformCore::markerReportsMouseInItsOwnCoordinates()
{
    QWidget strip;
    strip.resize(300, 22);
    plat::TArrowMarker marker(plat::TArrowMarker::Down, &strip);
    marker.move(100, 0);
    QCOMPARE(marker.size(), QSize(10, 12));
    QCOMPARE(marker.Left(), 100);
    QStringList events;
    connect(&marker, &plat::TLabel::OnMouseDown, &marker,
            [&](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
                events << QStringLiteral("down %1 %2 %3").arg(int(b)).arg(x).arg(y);
            });
    connect(&marker, &plat::TLabel::OnMouseMove, &marker, [&](Qt::KeyboardModifiers, int x, int y) {
        events << QStringLiteral("move %1 %2").arg(x).arg(y);
    });
    connect(&marker, &plat::TLabel::OnMouseUp, &marker,
            [&](Qt::MouseButton, Qt::KeyboardModifiers s, int x, int y) {
                events << QStringLiteral("up %1 %2 shift=%3").arg(x).arg(y).arg((s & Qt::ShiftModifier) ? "true" : "false");
            });
    QTest::mousePress(&marker, Qt::LeftButton, {}, QPoint(3, 4));
    QTest::mouseMove(&marker, QPoint(7, 5));
    QTest::mouseRelease(&marker, Qt::LeftButton, Qt::ShiftModifier, QPoint(7, 5));
    marker.setLeft(40);
    QCOMPARE(marker.Left(), 40);
    QCOMPARE(events, (QStringList{"down 1 3 4", "move 7 5", "up 7 5 shift=true"}));
}

namespace {
struct PaintCounter : QObject
{
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

void tst_PlatformCore::statusPanelRepaintsOnlyOnChange()
{
    QWidget window;
    auto *bar = new plat::TStatusBar(&window);
    window.resize(605, 23);
    bar->resize(605, 23);
    QCOMPARE(bar->panel()->width(), 500);
    QVERIFY(bar->panel()->alignment() & Qt::AlignRight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    PaintCounter counter;
    bar->panel()->installEventFilter(&counter);
    bar->setPanelText(QStringLiteral("12:00:00 | lines: 1"));
    QTRY_VERIFY(counter.paints > 0);
    QCOMPARE(bar->PanelText(), QStringLiteral("12:00:00 | lines: 1"));
    const int before = counter.paints;
    for (int i = 0; i < 50; ++i)
        bar->setPanelText(QStringLiteral("12:00:00 | lines: 1"));
    QTest::qWait(30);
    QCOMPARE(counter.paints, before);
    bar->setPanelText(QStringLiteral("12:00:01 | lines: 1"));
    QTRY_VERIFY(counter.paints > before);
}

namespace {
// A window with a line edit and a text editor, its key preview recording each key with the
// focused control's text at that moment.
struct PreviewWindow
{
    QWidget window;
    QLineEdit *line = new QLineEdit(&window);
    QTextEdit *text = new QTextEdit(&window);
    QStringList seen;
    plat::TKeyPreview *preview = new plat::TKeyPreview(&window, [this](QKeyEvent *key) {
        auto *focus = QApplication::focusWidget();
        const QString content = focus == line ? line->text() : text->toPlainText();
        seen << QKeySequence(key->keyCombination()).toString() + " before '" + content + "'";
    });
    PreviewWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(line);
        layout->addWidget(text);
        text->setTabChangesFocus(true);
    }
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
};
} // namespace

// A pace stretches the wait to the next tick, kept to exactly; hurry() brings the ordinary
// frame ticks back at once. The design interval stays what it was throughout.
void tst_PlatformCore::pacedTimerSleepsAndHurries()
{
    plat::TTimer timer;
    timer.setInterval(1);
    int wait = 0, ticks = 0;
    timer.setPace([&] {
        ++ticks;
        return wait;
    });
    timer.setEnabled(true);
    QTRY_VERIFY(ticks >= 2);
    QVERIFY(!timer.isSleeping());
    QCOMPARE(timer.tickInterval(), plat::TTimer::FrameInterval);

    wait = 700;
    QTRY_VERIFY(timer.isSleeping());
    QCOMPARE(timer.tickInterval(), 700);
    QCOMPARE(timer.Interval(), 1);
    const int asleep = ticks;
    QTest::qWait(150);
    QCOMPARE(ticks, asleep);

    wait = 0;
    timer.hurry();
    QVERIFY(!timer.isSleeping());
    QCOMPARE(timer.tickInterval(), plat::TTimer::FrameInterval);
    QTRY_VERIFY(ticks > asleep + 2);

    // Switched off while asleep, it comes back with ordinary ticks.
    wait = 700;
    QTRY_VERIFY(timer.isSleeping());
    timer.setEnabled(false);
    timer.setPace({});
    timer.setEnabled(true);
    QVERIFY(!timer.isSleeping());
    QCOMPARE(timer.tickInterval(), plat::TTimer::FrameInterval);
}

void tst_PlatformCore::keyPreviewSeesKeysFirstAndOnce()
{
    PreviewWindow w;
    QVERIFY(w.show());
    w.line->setFocus();
    QTest::keyClick(w.line, Qt::Key_A);
    QTest::keyClick(w.line, Qt::Key_F5); // ignored by the line edit, passed on to the window
    QTest::keyClick(w.line, Qt::Key_Tab); // moves the focus, and is not shown
    QCOMPARE(QApplication::focusWidget(), w.text);
    QTest::keyClick(w.text, Qt::Key_B);
    QCOMPARE(w.seen, (QStringList{"A before ''", "F5 before 'a'", "B before ''"}));
    QCOMPARE(w.text->toPlainText(), QStringLiteral("b"));

    // Another window's keys are its own business.
    QLineEdit other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTest::keyClick(&other, Qt::Key_C);
    QCOMPARE(w.seen.size(), 3);
}

void tst_PlatformCore::claimedKeysGoToTheMenu()
{
    PreviewWindow w;
    int copies = 0;
    auto *copy = new QAction(QStringLiteral("Copy"), &w.window);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    w.window.addAction(copy);
    connect(copy, &QAction::triggered, copy, [&] { ++copies; });
    w.line->setText(QStringLiteral("abc"));
    w.line->selectAll();
    QVERIFY(w.show());
    w.line->setFocus();

    // Unclaimed, the line edit keeps Ctrl+C for itself.
    QTest::keyClick(w.line, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies, 0);
    // The Ctrl key's own press is a key too.
    QCOMPARE(w.seen, (QStringList{"Ctrl+Control before 'abc'", "Ctrl+C before 'abc'"}));
    w.seen.clear();

    w.preview->setClaimedKeys({QKeySequence(Qt::CTRL | Qt::Key_C)});
    QTest::keyClick(w.line, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies, 1);
    // A shortcut's key reaches neither the control nor the preview.
    QCOMPARE(w.seen, QStringList{"Ctrl+Control before 'abc'"});
    w.text->setFocus();
    QTest::keyClick(w.text, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies, 2);
}

namespace {
// Two registered windows, as the main window and a secondary one, counting activations.
struct TwoWindows
{
    QWidget main, secondary;
    int mainActivations = 0, secondaryActivations = 0;
    TwoWindows()
    {
        main.setWindowTitle(QStringLiteral("main"));
        secondary.setWindowTitle(QStringLiteral("secondary"));
        main.resize(200, 100);
        secondary.resize(100, 50);
        plat::registerForm(&main, [this] { ++mainActivations; });
        plat::registerForm(&secondary, [this] { ++secondaryActivations; });
    }
    ~TwoWindows()
    {
        plat::unregisterForm(&main);
        plat::unregisterForm(&secondary);
    }
};

bool activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}
} // namespace

void tst_PlatformCore::activationMoments()
{
    TwoWindows w;
    QVERIFY(activate(&w.main));
    QCOMPARE(w.mainActivations, 1); // the first time it gets the focus

    QVERIFY(activate(&w.secondary));
    QCOMPARE(w.secondaryActivations, 1);
    w.secondary.hide();
    QVERIFY(activate(&w.main));
    QCOMPARE(w.mainActivations, 2); // back from a secondary window

    // Another application takes the focus and gives it back: the focus window goes to none
    // and returns, which is no activation.
    emit qGuiApp->focusWindowChanged(nullptr);
    emit qGuiApp->focusWindowChanged(w.main.windowHandle());
    QCOMPARE(w.mainActivations, 2);

    // An unregistered window of our own (a common dialog) in between is no activation either.
    QWidget dialog;
    dialog.resize(50, 50);
    QVERIFY(activate(&dialog));
    dialog.hide();
    QVERIFY(activate(&w.main));
    QCOMPARE(w.mainActivations, 2);

    // Clicking into the main window while the secondary one stays open.
    QVERIFY(activate(&w.secondary));
    QVERIFY(activate(&w.main));
    QCOMPARE(w.mainActivations, 3);
    QCOMPARE(w.secondaryActivations, 2); // the focus came to it from another registered window
}

// A command that shows a secondary window brings it forward also when it is already shown
// behind the main window.
void tst_PlatformCore::showInFrontActivatesShownAndHiddenWindows()
{
    TwoWindows w;
    plat::showInFront(&w.main);
    QVERIFY(QTest::qWaitForWindowActive(&w.main));
    plat::showInFront(&w.secondary);
    QVERIFY(QTest::qWaitForWindowActive(&w.secondary));
    QVERIFY(w.secondary.isVisible());
    QVERIFY(activate(&w.main));
    QVERIFY(w.secondary.isVisible());
    plat::showInFront(&w.secondary);
    QVERIFY(QTest::qWaitForWindowActive(&w.secondary));
    QCOMPARE(w.secondaryActivations, 2);
}

void tst_PlatformCore::messageBoxClosingIsNoActivation()
{
    // The real message box, through the real provider, closed by a timer as a user would.
    m_dialogs.reset();
    TwoWindows w;
    QVERIFY(activate(&w.main));
    QCOMPARE(w.mainActivations, 1);
    bool boxWasActive = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        QWidget *box = QApplication::activeModalWidget();
        boxWasActive = QTest::qWaitForWindowActive(box);
        QTest::keyClick(box, Qt::Key_Escape);
    });
    plat::ShowMessage(QStringLiteral("No such string"));
    QVERIFY(boxWasActive);
    QVERIFY(activate(&w.main));
    QCOMPARE(w.mainActivations, 1);
}

// A box narrower than its entries: the drop-down list is wide enough for the longest one.
void tst_PlatformCore::dropDownShowsTheLongestEntryWhole()
{
    QComboBox box;
    box.setEditable(true);
    box.setFixedWidth(145);
    box.addItems({QStringLiteral("Default"), QStringLiteral("A Rather Long Family Name Condensed Extra Light"),
                  QStringLiteral("Serif")});
    plat::widenDropDownToItems(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.showPopup();
    QAbstractItemView *list = box.view();
    QTRY_VERIFY(list->isVisible());
    const int longest = list->sizeHintForIndex(box.model()->index(1, 0)).width();
    QVERIFY(longest > box.width());
    QVERIFY2(list->viewport()->width() >= longest,
             qPrintable(QStringLiteral("%1 < %2").arg(list->viewport()->width()).arg(longest)));
    box.hidePopup();
}

QTEST_MAIN(tst_PlatformCore)
#include "tst_platformcore.moc"
