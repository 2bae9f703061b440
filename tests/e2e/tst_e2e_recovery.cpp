// The built program killed with unsaved words, started again on the real X11 platform: it
// offers them back, and an ordinary exit afterwards leaves nothing to offer.
#include "X11Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestEndToEndRecovery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_session.reset(); }

    void killedAndStartedAgain();

private:
    QStringList copies() const
    {
        return QDir(m_session->stateHome() + QStringLiteral("/vemra-revo")).entryList({QStringLiteral("*.rtf")}, QDir::Files);
    }
    QStringList captions() const
    {
        QStringList shown;
        for (const X11Session::TopLevel &w : m_session->windows())
            shown << w.caption;
        return shown;
    }
    std::unique_ptr<X11Session> m_session;
};

void TestEndToEndRecovery::init()
{
    m_session = std::make_unique<X11Session>();
    if (!m_session->start())
        QSKIP(qPrintable(QStringLiteral("no X server for the end-to-end test: ") + m_session->whyNot()));
}

void TestEndToEndRecovery::killedAndStartedAgain()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("letter.rtf"));
    const QByteArray original = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear {\\b Ann}\\par}";
    QVERIFY(writeFileBytes(path, original));
    const QString program = QStringLiteral(VEMRA_PROGRAM);
    const QStringList arguments{QStringLiteral("letter.rtf")};
    const QString title = QStringLiteral("letter.rtf - Vemra Revo");

    QVERIFY(m_session->launch(program, arguments, folder.path()));
    X11Session::Window window = m_session->waitForCaption(title);
    QVERIFY2(window, qPrintable(captions().join(u',')));
    QVERIFY(m_session->focus(window));
    QVERIFY(m_session->type(QStringLiteral("Unsaved words ")));
    // The copy comes within the interval after the typing.
    QTRY_COMPARE_WITH_TIMEOUT(copies().size(), 1, 30000);
    m_session->program().kill();
    QVERIFY(m_session->waitForExit());
    QCOMPARE(m_session->program().exitStatus(), QProcess::CrashExit);
    QCOMPARE(fileBytes(path), original);

    // Started again: the question comes on top of the main window, before the file is read.
    QVERIFY(m_session->launch(program, arguments, folder.path()));
    QTRY_COMPARE_WITH_TIMEOUT(m_session->windows().size(), 2, 10000);
    const X11Session::Window box = m_session->windows().constLast().id;
    QCOMPARE(m_session->caption(box), QStringLiteral("Vemra Revo"));
    QVERIFY(m_session->focus(box));
    QVERIFY(m_session->key(QStringLiteral("Return"))); // Yes is the default
    window = m_session->waitForCaption(title);
    QVERIFY2(window, qPrintable(captions().join(u',')));
    QCOMPARE(m_session->windows().size(), 1);
    QCOMPARE(fileBytes(path), original);

    // Ctrl+S saves the words to the original file, with its formatting, and the copy goes.
    QVERIFY(m_session->focus(window));
    QVERIFY(m_session->key(QStringLiteral("ctrl+s")));
    QTRY_VERIFY_WITH_TIMEOUT(fileBytes(path).contains("Unsaved words "), 10000);
    const QByteArray saved = fileBytes(path);
    QVERIFY2(saved.indexOf("Dear ") > saved.indexOf("Unsaved words "), saved.constData());
    QVERIFY2(saved.contains("\\b Ann"), saved.constData());
    QTRY_VERIFY(copies().isEmpty());
    QVERIFY(m_session->close(window));
    QVERIFY(m_session->waitForExit());
    QCOMPARE(m_session->program().exitStatus(), QProcess::NormalExit);

    // An ordinary exit left nothing to offer.
    QVERIFY(m_session->launch(program, arguments, folder.path()));
    window = m_session->waitForCaption(title);
    QVERIFY2(window, qPrintable(captions().join(u',')));
    QCOMPARE(captions(), QStringList{title});
    QVERIFY(m_session->close(window));
    QVERIFY(m_session->waitForExit());
    QVERIFY(QDir(m_session->stateHome() + QStringLiteral("/vemra-revo")).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestEndToEndRecovery)
#include "tst_e2e_recovery.moc"
