/*
 * Drives the real main window and checks its status line, the command that hides the bar, the
 * background colour command and the About window. A fixed sampler supplies the time and memory
 * load, and a hand-moved activity clock decides when the timer rests, so the expected text can be
 * written out in full. Both are installed before the form is built and removed after it is
 * destroyed. Tests change the editor and then either refresh directly or wait for the timer to do
 * it. The About test replaces the fixture's form with the application's own window set.
 */
#include "app/WindowSet.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "rtf/Rtf.h"
#include "status/StatusLine.h"
#include "status/StatusPace.h"
#include "status/Unit3.h"
#include "tests/common/ScriptedDialogs.h"

#include <QAccessible>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>

#include <memory>

namespace {

// Must agree with the clock and memory given to the sampler in init(): 14:05:09, and 63 of 100
// units available, which is a load of 37 %.
const QString Prefix = QStringLiteral("Time:14:05:09 Memory load: 37 % ");

// The arguments are filled into the second literal before it is joined to Prefix, so the percent
// sign in Prefix is never taken for a placeholder.
QString line(int total, int line, int column)
{
    return Prefix + QStringLiteral("Total strings: %1; String: %2; Column: %3     df")
                        .arg(total).arg(line).arg(column);
}

// The checked state of a menu item as a screen reader reads it.
bool readsChecked(QMenu *menu, int position)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(menu);
    QAccessibleInterface *item = iface ? iface->child(position) : nullptr;
    // A missing interface or item reads as unchecked, so the tests also assert the checked state,
    // which such a gap cannot satisfy.
    return item && item->state().checked;
}

QString accessibleText(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class TestStatusCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void lineFollowsSelection_data();
    void lineFollowsSelection();
    void wrappedLinesCountEach();
    void cellsLinesCountEach();
    void keyShowsOldPositionUntilTheNextTick();
    void mousePressInEditorRefreshes();
    void timerTicksPerFrameWhileAtWorkAndSleepsWhenQuiet();
    void statusBarTwice();
    void background_data();
    void background();
    void aboutWindow();

private:
    // The form is declared after the dialogs and the sampler, so it is destroyed before them even
    // if cleanup() has not run.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<status::StatusSampler> m_sampler;
    std::unique_ptr<TForm1> m_form;
    qint64 m_steadyNow = 0; // the activity clock, moved by hand
    plat::TRichEdit *memo() const { return m_form->memo1; }
    QString panel() const { return m_form->StatusBar1->PanelText(); }
};

void TestStatusCommands::initTestCase()
{
    plat::initApplication();
}

// Runs before each test function and each data row, so no row sees the text, colours or clock of
// another. The sampler and the activity clock go in before the form is built, so that the form
// starts out on the fixed figures.
void TestStatusCommands::init()
{
    // A fixed clock and machine, so every figure of the line is known.
    const qint64 at = QDateTime(QDate(2026, 12, 22), QTime(14, 5, 9)).toMSecsSinceEpoch();
    // The lambda copies the time because the sampler outlives this function. Of 100 * 1024 bytes
    // 63 * 1024 are available, so 37 % is in use.
    m_sampler = std::make_unique<status::StatusSampler>(
        [at] { return at; }, [] { return status::MemoryStatus{100 * 1024, 63 * 1024}; },
        QLocale::c());
    status::setStatusSampler(m_sampler.get());
    m_steadyNow = 0;
    // Reads the field at each call, so a test moves the clock simply by adding to m_steadyNow.
    status::setActivityClock([this] { return m_steadyNow; });
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_form = std::make_unique<TForm1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
}

void TestStatusCommands::cleanup()
{
    // The form goes first, while what its timer reads still exists. The global sampler pointer is
    // cleared before its object is freed. After aboutWindow() the form is already null, and
    // resetting it again does nothing.
    m_form.reset();
    m_dialogs.reset();
    status::setStatusSampler(nullptr);
    status::setActivityClock({});
    m_sampler.reset();
}

void TestStatusCommands::lineFollowsSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty document") << "" << 0 << 0 << false << line(0, 1, 1);
    QTest::newRow("caret after a final line break")
        << "one\r\ntwo\r\n" << 10 << 10 << false << line(2, 3, 1);
    QTest::newRow("caret mid-line") << "one\r\ntwo\r\nthree" << 12 << 12 << false << line(3, 3, 3);
    QTest::newRow("line break counts two") << "one\r\ntwo" << 5 << 5 << false << line(2, 2, 1);
    // Both directions of the selection expect its start, position 9. The second line starts at 7,
    // so that is column 3, wherever the caret is.
    QTest::newRow("selection, caret at its far end")
        << "alpha\r\nbeta\r\ngamma" << 9 << 16 << false << line(3, 2, 3);
    QTest::newRow("selection, caret at its start")
        << "alpha\r\nbeta\r\ngamma" << 16 << 9 << false << line(3, 2, 3);
    QTest::newRow("hidden bar") << "one\r\ntwo" << 7 << 7 << true << line(2, 2, 3);
}

void TestStatusCommands::lineFollowsSelection()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(bool, hidden);
    memo()->SelectAll();
    memo()->setSelText(text);
    if (hidden)
        m_form->Statusbar2Click();
    // The rows' positions count a break as two, while a QTextCursor counts it as one. Setting the
    // start through the editor and reading the cursor back converts each end; the selection is
    // then built from anchor to caret, which keeps its direction.
    memo()->setSelStart(anchor);
    const int anchorAt = memo()->textCursor().position();
    memo()->setSelStart(caret);
    QTextCursor cursor = memo()->textCursor();
    cursor.setPosition(anchorAt);
    cursor.setPosition(memo()->textCursor().position(), QTextCursor::KeepAnchor);
    memo()->setTextCursor(cursor);
    QFETCH(QString, expected);
    QTRY_COMPARE(panel(), expected); // by the timer alone
    QCOMPARE(accessibleText(m_form->StatusBar1->panel()), expected);
    if (hidden) {
        m_form->Statusbar2Click();
        // Compared without waiting: showing the bar must itself bring the line up to date, not
        // leave it to the next tick.
        QCOMPARE(panel(), expected); // current the moment it is back
    }
}

void TestStatusCommands::wrappedLinesCountEach()
{
    // The width is fixed so that the 120 words wrap. The exact number of display lines depends on
    // the font, so it is read from the layout below, not written down.
    m_form->resize(613, m_form->height());
    memo()->SelectAll();
    memo()->setSelText(QStringLiteral("word ").repeated(120).trimmed() + QStringLiteral("\r\nend"));
    // The line count is meaningful once the paragraph has been laid out, so this must come before
    // the layout is read.
    memo()->finishLayout();
    const QTextLayout *layout = memo()->document()->firstBlock().layout();
    QVERIFY2(layout->lineCount() >= 3, "the paragraph should wrap at this width");
    const int wrapped = layout->lineCount();
    // The second display line of the paragraph starts a new line at column 1.
    memo()->setSelStart(layout->lineAt(1).textStart() + 2);
    m_form->RefreshStatusLine();
    // Each display line counts, plus one for "end". The caret is two characters into the second
    // display line, hence column 3.
    QCOMPARE(panel(), line(wrapped + 1, 2, 3));
}

void TestStatusCommands::cellsLinesCountEach()
{
    memo()->SelectAll();
    memo()->setSelText(QString());
    QTextCursor(memo()->document())
        .insertFragment(rtf::rtfFragment("{\\rtf1\\ansi x\\par\\trowd\\cellx1500\\cellx3000\\pard\\intbl a\\cell bb\\cell\\row"
                                         "\\trowd\\cellx1500\\cellx3000\\pard\\intbl c\\cell d\\cell\\row\\pard y}"));
    memo()->setSelStart(14); // after d
    m_form->RefreshStatusLine();
    QCOMPARE(panel(), line(6, 5, 2));
}

void TestStatusCommands::keyShowsOldPositionUntilTheNextTick()
{
    memo()->SelectAll();
    memo()->setSelText(QStringLiteral("first\r\nsecond"));
    memo()->setSelStart(0);
    m_form->RefreshStatusLine();
    // With the timer stopped, the refresh made by the key press itself is the one that shows.
    m_form->Timer1->setEnabled(false);
    memo()->setFocus();
    QTest::keyClick(memo(), Qt::Key_End);
    // The key preview ran before the key moved the caret.
    QCOMPARE(memo()->SelStart(), 5);
    QCOMPARE(panel(), line(2, 1, 1));
    m_form->Timer1->setEnabled(true);
    QTRY_COMPARE(panel(), line(2, 1, 6));
}

// Unlike a key, a press refreshes after the editor has moved the caret, so the line shows the new
// position at once.
void TestStatusCommands::mousePressInEditorRefreshes()
{
    memo()->SelectAll();
    memo()->setSelText(QStringLiteral("first\r\nsecond"));
    m_form->Timer1->setEnabled(false);
    // The second line starts at 7, so position 10 is its column 4.
    memo()->setSelStart(10);
    m_form->RefreshStatusLine();
    QCOMPARE(panel(), line(2, 2, 4));
    memo()->setSelStart(3); // no refresh of its own
    QCOMPARE(panel(), line(2, 2, 4));
    QTest::mousePress(memo()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(panel(), line(2, 1, 1));
}

// The pace reads the activity clock at every tick; the test moves that clock by hand, so the
// moment the timer falls asleep is exact, and only the ticks themselves take real time.
void TestStatusCommands::timerTicksPerFrameWhileAtWorkAndSleepsWhenQuiet()
{
    plat::TTimer *timer = m_form->Timer1;
    QCOMPARE(timer->Interval(), 1);
    QVERIFY(timer->Enabled());
    memo()->SelectAll();
    memo()->setSelText(QStringLiteral("first\r\nsecond"));
    memo()->setSelStart(0);
    // Interval() keeps the 1 ms that was asked for, while tickInterval() tells how often the timer
    // really fires.
    QCOMPARE(timer->tickInterval(), plat::TTimer::FrameInterval); // not a tick per millisecond
    int ticks = 0;
    connect(timer, &plat::TTimer::OnTimer, this, [&] { ++ticks; });
    // Runs the event loop until at least one more tick has come than when it was called.
    const auto nextTick = [&] {
        const int seen = ticks;
        return QTest::qWaitFor([&] { return ticks > seen; });
    };

    // The edit above happened at 0 on the activity clock, so this is the last millisecond that
    // still counts as work.
    m_steadyNow += status::QuietAfterMs - 1; // still at work
    QVERIFY(nextTick());
    QVERIFY(!timer->isSleeping());
    QCOMPARE(timer->tickInterval(), plat::TTimer::FrameInterval);

    // Quiet from now on: it waits for the clock's next second (the test's clock stands still
    // on a whole second).
    m_steadyNow += 1;
    QVERIFY(nextTick());
    QVERIFY(timer->isSleeping());
    QCOMPARE(timer->tickInterval(), 1000);
    QCOMPARE(timer->Interval(), 1);

    // The next key wakes it, and the next ordinary tick shows what the key did.
    QTest::keyClick(memo(), Qt::Key_End);
    // Checked before any tick is awaited: the key press itself must wake the timer, or its effect
    // could take up to a second to appear.
    QVERIFY(!timer->isSleeping());
    QCOMPARE(timer->tickInterval(), plat::TTimer::FrameInterval);
    QVERIFY(nextTick());
    QCOMPARE(panel(), line(2, 1, 6));
}

void TestStatusCommands::statusBarTwice()
{
    QVERIFY(readsChecked(m_form->View1, 0));
    const int editorHeight = memo()->height();
    m_form->Statusbar2Click();
    QVERIFY(m_form->StatusBar1->isHidden());
    QCOMPARE(plat::ImageIndex(m_form->Statusbar2), -1);
    QVERIFY(!readsChecked(m_form->View1, 0));
    // The layout is redone through the event loop, so the height is waited for. The 23 pixels are
    // what the hidden bar gives up.
    QTRY_COMPARE(memo()->height(), editorHeight + 23); // the editor takes the strip

    memo()->SelectAll();
    memo()->setSelText(QStringLiteral("a\r\nbc"));
    QTRY_COMPARE(panel(), line(2, 2, 3));
    m_form->Statusbar2Click();
    QVERIFY(m_form->StatusBar1->isVisible());
    QCOMPARE(plat::ImageIndex(m_form->Statusbar2), plat::CheckImage);
    QVERIFY(readsChecked(m_form->View1, 0));
    QCOMPARE(panel(), line(2, 2, 3));
    QTRY_COMPARE(memo()->height(), editorHeight);
}

void TestStatusCommands::background_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QColor>("fontColour"); // chosen first with the font colour command
    QTest::addColumn<QColor>("openedWith");
    // An invalid QColor means no font colour is chosen beforehand, and the dialog then opens with
    // black.
    QTest::newRow("OK with yellow") << true << QColor() << QColor(Qt::black);
    QTest::newRow("Cancel") << false << QColor() << QColor(Qt::black);
    // One dialog serves both commands: it opens with the colour confirmed last.
    QTest::newRow("Cancel after a green font colour")
        << false << QColor(Qt::green) << QColor(Qt::green);
}

void TestStatusCommands::background()
{
    QFETCH(bool, confirm);
    QFETCH(QColor, fontColour);
    QFETCH(QColor, openedWith);
    memo()->SelectAll();
    memo()->setSelText(QStringLiteral("red text"));
    if (fontColour.isValid()) {
        memo()->setSelStart(0);
        memo()->setSelLength(1);
        m_dialogs->answerColor(fontColour);
        m_form->ToolButton14Click();
        // Forgets the font colour dialog, so the list checked below holds just the opening made by
        // Background1Click().
        m_dialogs->colorOpenedWith.clear();
    }
    memo()->SelectAll();
    memo()->SelAttributes().setColor(Qt::red);
    memo()->setSelStart(2);
    // The edits above marked the document as modified. Clearing that shows whether the background
    // command marks it again, which it must not.
    memo()->setModified(false);
    const QString title = m_form->windowTitle();
    const QColor before = memo()->Color();
    // The dialog opens with black in the plain Cancel row. If the editor were black as well, a
    // cancel that wrongly applied the dialog's colour would go unnoticed.
    QVERIFY(before != Qt::black);
    if (confirm)
        m_dialogs->answerColor(Qt::yellow);
    else
        m_dialogs->cancelColor();

    m_form->Background1Click();

    QCOMPARE(m_dialogs->colorOpenedWith, QList<QColor>{openedWith});
    QCOMPARE(memo()->Color(), confirm ? QColor(Qt::yellow) : before);
    QCOMPARE(memo()->SelAttributes().Color(), QColor(Qt::red));
    QVERIFY(!memo()->Modified());
    QCOMPARE(m_form->windowTitle(), title);
    // The whole editing area shows it.
    const QImage shot = memo()->viewport()->grab().toImage();
    // The bottom right corner lies far from the one short line of text, so it shows the background
    // alone.
    QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), memo()->Color());
}

void TestStatusCommands::aboutWindow()
{
    // Form1 and Form3 come from CreateWindowSet(), so the fixture's own main form has to go first.
    m_form.reset(); // the window set's own
    CreateWindowSet({});
    Form1->show();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // The About window shows the real machine, not the fixed sampler. Total memory can be compared
    // exactly; the load may change between two reads, so just its ending is checked.
    const status::MemoryStatus machine = status::readMemoryStatus();
    QCOMPARE(Form3->Label1->text(), status::TotalMemoryText(machine.totalBytes, QLocale::system()));
    QVERIFY(Form3->Label2->text().endsWith(QStringLiteral(" %")));
    const QString total = Form3->Label1->text(), load = Form3->Label2->text();

    // An empty text means there is no accessible name to compare, as for the picture.
    const struct { QWidget *control; QRect place; QString text; } design[] = {
        {Form3->Image1, QRect(10, 4, 95, 105), QString()},
        {Form3->StaticText1, QRect(120, 2, 305, 56), QStringLiteral("Vemra Company")},
        {Form3->StaticText2, QRect(152, 64, 197, 40), QStringLiteral("Revo v1.0 Eng")},
        {Form3->StaticText3, QRect(88, 128, 80, 17), QStringLiteral("Vemra Revo Eng")},
        {Form3->StaticText4, QRect(88, 144, 57, 17), QStringLiteral("Version 1.0")},
        {Form3->StaticText5, QRect(88, 160, 163, 17), QStringLiteral("Written by the Revo team")},
        {Form3->StaticText6, QRect(88, 176, 234, 17), QStringLiteral("Free to use, copy and share.")},
        {Form3->StaticText7, QRect(86, 200, 70, 17), QStringLiteral("Total memory:")},
        {Form3->StaticText8, QRect(86, 218, 67, 17), QStringLiteral("Memory load:")},
        {Form3->Button1, QRect(274, 226, 75, 25), QStringLiteral("OK")},
    };
    for (const auto &d : design) {
        // At its place, its design size at least, and its whole text shown.
        QCOMPARE(d.control->pos(), d.place.topLeft());
        QVERIFY(d.control->width() >= d.place.width() && d.control->height() >= d.place.height());
        // Labels may grow past their design width with the font in use, but must never cut their
        // text.
        if (qobject_cast<QLabel *>(d.control))
            QVERIFY(d.control->width() >= d.control->sizeHint().width());
        QVERIFY(Form3->rect().contains(d.control->geometry()));
        if (!d.text.isEmpty())
            QCOMPARE(accessibleText(d.control), d.text);
    }
    for (auto [figure, caption] : {std::pair{Form3->Label1, Form3->StaticText7},
                                   std::pair{Form3->Label2, Form3->StaticText8}}) {
        QCOMPARE(figure->y(), caption->y());
        // A wider font pushes the figure right, so 156 is the least x and it must also clear its
        // caption.
        QVERIFY(figure->x() >= 156 && figure->x() > caption->geometry().right());
        QVERIFY(figure->width() >= figure->sizeHint().width());
    }
    QCOMPARE(Form3->Image1->pixmap().size(), QSize(91, 104));
    QCOMPARE(Form3->Image1->pixmap().toImage().pixelColor(0, 0).alpha(), 0);
    const QFont big = Form3->StaticText1->font();
    QVERIFY(big.bold() && big.italic());
    QCOMPARE(big.pixelSize(), 45);
    QCOMPARE(Form3->StaticText1->palette().color(QPalette::WindowText), QColor(128, 128, 0));
    QCOMPARE(Form3->StaticText2->font().pixelSize(), 32);
    QCOMPARE(Form3->StaticText2->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QVERIFY(!Form3->Button1->isDefault() && !Form3->Button1->autoDefault());

    // The second round shows that the window can be opened again after OK and that its figures are
    // still those of the first reading.
    for (int round = 0; round < 2; ++round) {
        Form1->About1->trigger();
        QVERIFY(QTest::qWaitForWindowActive(Form3));
        Form1->About1->trigger(); // already open: stays, nothing else changes
        QVERIFY(Form3->isVisible());
        QCOMPARE(Form3->Label1->text(), total);
        QCOMPARE(Form3->Label2->text(), load);
        QTest::mouseClick(Form3->Button1, Qt::LeftButton);
        QVERIFY(Form3->isHidden());
    }
    DestroyWindowSet();
}

QTEST_MAIN(TestStatusCommands)
#include "tst_statuscommands.moc"
