// The built program on the real X11 platform, driven from outside as a user would: what only
// the real platform shows (its captions, its key handling) is checked here.
#include "X11Session.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestEndToEndX11 : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_session.reset(); }

    void openTypeSaveClose();

private:
    std::unique_ptr<X11Session> m_session;
};

void TestEndToEndX11::init()
{
    m_session = std::make_unique<X11Session>();
    if (!m_session->start())
        QSKIP(qPrintable(QStringLiteral("no X server for the end-to-end test: ") + m_session->whyNot()));
}

void TestEndToEndX11::openTypeSaveClose()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("letter.rtf"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 Dear Ann\\par}");
    }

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
                                  QFile file(path);
                                  saved = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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

QTEST_GUILESS_MAIN(TestEndToEndX11)
#include "tst_e2e_x11.moc"
