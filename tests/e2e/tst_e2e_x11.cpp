// The built program on the real X11 platform, driven from outside as a user would: what only
// the real platform shows (its captions, its key handling) is checked here.
#include "X11Session.h"

#include "rtf/Rtf.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

class TestEndToEndX11 : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_session.reset(); }

    void openTypeSaveClose();
    void aWordChangedInACellIsSavedInTheTable();
    void closeRequestsAlwaysAsk_data();
    void closeRequestsAlwaysAsk();
    void dialogsLeaveNoSettings();

private:
    // The program started in a folder of its own; its main window, captioned as a new document.
    X11Session::Window startNew(const QString &home = QString());
    bool isConfirm(X11Session::Window window) const;

    std::unique_ptr<X11Session> m_session;
    QTemporaryDir m_folder;
};

void TestEndToEndX11::init()
{
    QVERIFY(m_folder.isValid());
    m_session = std::make_unique<X11Session>();
    if (!m_session->start())
        QFAIL(qPrintable(QStringLiteral("no X server for the end-to-end test: ") + m_session->whyNot()));
}

void TestEndToEndX11::openTypeSaveClose()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("letter.rtf"));
    QVERIFY(writeFileBytes(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear Ann\\par}"));

    QVERIFY(m_session->launch(QStringLiteral(VEMRA_PROGRAM), {QStringLiteral("letter.rtf")}, folder.path()));
    const QString caption = QStringLiteral("letter.rtf - Vemra Revo");
    const X11Session::Window window = m_session->waitForCaption(caption);
    if (!window) {
        QStringList shown;
        for (const X11Session::TopLevel &w : m_session->windows())
            shown << w.caption;
        QFAIL(qPrintable(QStringLiteral("no window captioned \"%1\"; shown: %2")
                             .arg(caption, shown.join(QStringLiteral(", ")))));
    }
    // Nothing else is open: no question, no error box.
    QCOMPARE(m_session->windows().size(), 1);

    QVERIFY(m_session->focus(window));
    QVERIFY(m_session->type(QStringLiteral("Hello ")));
    QVERIFY(m_session->key(QStringLiteral("ctrl+s")));
    QByteArray saved;
    QTRY_VERIFY2_WITH_TIMEOUT(([&] {
                                  saved = fileBytes(path);
                                  // The typed text takes the font box's face: a run of its own.
                                  const qsizetype typed = saved.indexOf("Hello ");
                                  return typed >= 0 && saved.indexOf("Dear Ann") > typed;
                              }()),
                              saved.constData(), 10000);
    QVERIFY2(saved.startsWith("{\\rtf1"), saved.constData());
    QCOMPARE(m_session->caption(window), caption);

    // Saved, so closing asks nothing and the program ends cleanly.
    QVERIFY(m_session->close(window));
    QVERIFY2(m_session->waitForExit(), "the program did not end after its window was closed");
    QCOMPARE(m_session->program().exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_session->program().exitCode(), 0);
}

// A table read, a cell's word replaced from the keyboard, saved: the file holds the table with
// the new word in that cell and every other cell as it was.
void TestEndToEndX11::aWordChangedInACellIsSavedInTheTable()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("prices.rtf"));
    const QByteArray row = "\\trowd\\trgaph108\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx3000\\clbrdrt\\brdrs\\clbrdrb\\brdrs\\cellx6000";
    QVERIFY(writeFileBytes(path, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Prices\\par" + row
                                     + "\\pard\\intbl Fruit\\cell Price\\cell\\row" + row
                                     + "\\pard\\intbl apples\\cell 12\\cell\\row\\pard Total\\par}"));
    QVERIFY(m_session->launch(QStringLiteral(VEMRA_PROGRAM), {QStringLiteral("prices.rtf")}, folder.path()));
    const X11Session::Window window = m_session->waitForCaption(QStringLiteral("prices.rtf - Vemra Revo"));
    QVERIFY(window);
    QVERIFY(m_session->focus(window));
    // Down from the first line into the first cell, down again into the cell below it.
    QVERIFY(m_session->key(QStringLiteral("ctrl+Home Down Down shift+End")));
    QVERIFY(m_session->type(QStringLiteral("pears")));
    QVERIFY(m_session->key(QStringLiteral("ctrl+s")));
    QTextDocument saved;
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 return rtf::readRtf(fileBytes(path), &saved)
                                        && saved.toPlainText().contains(QStringLiteral("pears"));
                             }()),
                             10000);
    QTextTable *table = qobject_cast<QTextTable *>(saved.rootFrame()->childFrames().value(0));
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    const auto cellText = [&](int r, int c) {
        QTextCursor cursor = table->cellAt(r, c).firstCursorPosition();
        cursor.setPosition(table->cellAt(r, c).lastCursorPosition().position(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    };
    QCOMPARE(cellText(0, 0), QStringLiteral("Fruit"));
    QCOMPARE(cellText(0, 1), QStringLiteral("Price"));
    QCOMPARE(cellText(1, 0), QStringLiteral("pears"));
    QCOMPARE(cellText(1, 1), QStringLiteral("12"));
    QVERIFY(m_session->close(window));
    QVERIFY2(m_session->waitForExit(), "the program did not end after its window was closed");
}

X11Session::Window TestEndToEndX11::startNew(const QString &home)
{
    if (!m_session->launch(QStringLiteral(VEMRA_PROGRAM), {}, m_folder.path(), home))
        return 0;
    return m_session->waitForCaption(QStringLiteral("untitled - Vemra Revo"));
}

void TestEndToEndX11::closeRequestsAlwaysAsk_data()
{
    QTest::addColumn<int>("beforeTyping"); // milliseconds after the window shows
    QTest::addColumn<int>("beforeClose");  // milliseconds after the typing
    const int moments[][2] = {{0, 0}, {0, 20}, {0, 200}, {100, 0}, {500, 0}, {1500, 0}, {0, 1500}};
    for (const auto &m : moments)
        QTest::addRow("typing %d ms after start, close %d ms after typing", m[0], m[1]) << m[0] << m[1];
}

// A window manager's close request on a changed document asks "Confirm" whenever it comes;
// one more request while the question is open asks nothing more; Cancel keeps the window,
// and No then ends the program.
void TestEndToEndX11::closeRequestsAlwaysAsk()
{
    QFETCH(int, beforeTyping);
    QFETCH(int, beforeClose);
    const X11Session::Window window = startNew();
    QVERIFY(window);
    QTest::qSleep(beforeTyping);
    QVERIFY(m_session->type(QStringLiteral("word")));
    QTest::qSleep(beforeClose);
    QVERIFY(m_session->close(window));
    const X11Session::Window question = m_session->waitForCaption(QStringLiteral("Confirm"), 5000);
    QVERIFY2(question, "no question after the first close request");
    QVERIFY(m_session->close(window));
    QTest::qSleep(300);
    int questions = 0;
    for (const X11Session::TopLevel &w : m_session->windows())
        questions += w.caption == QStringLiteral("Confirm");
    QCOMPARE(questions, 1);

    QVERIFY(m_session->focus(question));
    QVERIFY(m_session->key(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(m_session->waitForCaption(QStringLiteral("Confirm"), 0) == 0, 5000);
    QCOMPARE(m_session->program().state(), QProcess::Running);
    QVERIFY(m_session->close(window));
    const X11Session::Window again = m_session->waitForCaption(QStringLiteral("Confirm"), 5000);
    QVERIFY2(again, "no question after a request following Cancel");
    QVERIFY(m_session->focus(again));
    QVERIFY(m_session->key(QStringLiteral("n")));
    QVERIFY2(m_session->waitForExit(), "No did not end the program");
    QCOMPARE(m_session->program().exitCode(), 0);
}

// A fresh home folder: after the colour dialog (with a custom colour added), the open dialog,
// the find dialog and the question at exit, the configuration folder holds nothing.
void TestEndToEndX11::dialogsLeaveNoSettings()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const X11Session::Window window = startNew(home.path());
    QVERIFY(window);
    QVERIFY(m_session->focus(window));
    auto dialogShown = [&] {
        return m_session->waitForWindow([](const QString &c) { return c != QStringLiteral("untitled - Vemra Revo"); }, 5000);
    };
    auto dialogGone = [&] {
        QTRY_VERIFY_WITH_TIMEOUT(m_session->windows().size() == 1, 5000);
    };
    // Format > Font color through the menu bar's key (a menu opens on its first item).
    QVERIFY(m_session->key(QStringLiteral("F10 Right Right Down Return")));
    X11Session::Window dialog = dialogShown();
    QVERIFY2(dialog, "no colour dialog");
    QVERIFY(m_session->focus(dialog));
    QVERIFY(m_session->key(QStringLiteral("alt+a Escape")));
    dialogGone();
    for (const char *keys : {"ctrl+o", "ctrl+f", "ctrl+g"}) {
        QVERIFY(m_session->focus(window));
        QVERIFY(m_session->key(QString::fromLatin1(keys)));
        dialog = dialogShown();
        QVERIFY2(dialog, keys);
        QVERIFY(m_session->focus(dialog));
        QVERIFY(m_session->key(QStringLiteral("Escape")));
        if (qstrcmp(keys, "ctrl+g") == 0) // the go-to window has no cancel key: its close box
            QVERIFY(m_session->close(dialog));
        dialogGone();
    }
    QVERIFY(m_session->focus(window));
    QVERIFY(m_session->type(QStringLiteral("text")));
    QVERIFY(m_session->close(window));
    const X11Session::Window question = m_session->waitForCaption(QStringLiteral("Confirm"), 5000);
    QVERIFY(question);
    QVERIFY(m_session->focus(question));
    QVERIFY(m_session->key(QStringLiteral("n")));
    QVERIFY(m_session->waitForExit());

    QStringList kept;
    QDirIterator it(home.path() + QStringLiteral("/.config"), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        kept << it.next();
    QCOMPARE(kept, QStringList());
}

QTEST_GUILESS_MAIN(TestEndToEndX11)
#include "tst_e2e_x11.moc"
