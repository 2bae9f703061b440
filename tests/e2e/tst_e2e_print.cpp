// File > Print on the real X11 platform, as a new user on a machine without a print queue
// meets it: Qt's own print dialog offers a PDF file, and the file holds the document's lines.
#include "X11Session.h"

#include <algorithm>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString pdfText(const QString &path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {"-enc", "UTF-8", "-nopgbrk", path, "-"});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestEndToEndPrint : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { m_session.reset(); }

    void printToPdfFile();

private:
    std::unique_ptr<X11Session> m_session;
};

void TestEndToEndPrint::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext is missing: run scripts/setup.sh");
    m_session = std::make_unique<X11Session>();
    if (!m_session->start())
        QFAIL(qPrintable(QStringLiteral("no X server for the end-to-end test: ") + m_session->whyNot()));
}

void TestEndToEndPrint::printToPdfFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeFileBytes(folder.filePath(QStringLiteral("letter.rtf")),
                           "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                           "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 Dear Ann\\par "
                           "{\\b Bold words} and {\\i italic}\\par {\\f1\\fs48\\cf1 Big red serif}\\par "
                           "Yours\\par}"));
    QVERIFY(m_session->launch(QStringLiteral(VEMRA_PROGRAM), {QStringLiteral("letter.rtf")}, folder.path()));
    const X11Session::Window window = m_session->waitForCaption(QStringLiteral("letter.rtf - Vemra Revo"));
    QVERIFY(window);
    QVERIFY(m_session->focus(window));
    QVERIFY(m_session->key(QStringLiteral("ctrl+p")));

    const X11Session::Window dialog = m_session->waitForCaption(QStringLiteral("Print"));
    QVERIFY2(dialog, "File > Print showed no print dialog");
    // The PDF printer is the one offered; its output file is typed in by hand.
    const QString output = folder.filePath(QStringLiteral("letter.pdf"));
    // A dialog is mapped before its own loop takes keys, which on a slow (sanitized) build
    // can lose the first ones: type again, a little later, while the dialog is still up.
    const auto dialogOpen = [&] {
        const QList<X11Session::TopLevel> windows = m_session->windows();
        return std::any_of(windows.begin(), windows.end(),
                           [&](const X11Session::TopLevel &w) { return w.id == dialog; });
    };
    for (int attempt = 1; attempt <= 3 && dialogOpen(); ++attempt) {
        QTest::qWait(300 * attempt);
        QVERIFY(m_session->focus(dialog));
        QVERIFY(m_session->key(QStringLiteral("alt+f")));
        QVERIFY(m_session->key(QStringLiteral("ctrl+a")));
        QVERIFY(m_session->type(output));
        QVERIFY(m_session->key(QStringLiteral("Return")));
        (void)QTest::qWaitFor([&] { return !dialogOpen(); }, 5000 * attempt);
    }

    QString text;
    QTRY_VERIFY2_WITH_TIMEOUT((text = pdfText(output)).contains(QStringLiteral("Yours")),
                              qPrintable(text), 20000);
    QCOMPARE(text.split(u'\n', Qt::SkipEmptyParts),
             QStringList({"Dear Ann", "Bold words and italic", "Big red serif", "Yours"}));
    // Nothing else opened: no error box.
    QTRY_COMPARE(m_session->windows().size(), 1);

    QVERIFY(m_session->close(window));
    QVERIFY(m_session->waitForExit());
}

QTEST_GUILESS_MAIN(TestEndToEndPrint)
#include "tst_e2e_print.moc"
