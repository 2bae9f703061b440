// Every window's caption as the X11 desktop shows it: the offscreen platform cannot show what
// the xcb platform adds to a title, so this test starts a virtual X display of its own and
// reads each window's _NET_WM_NAME from the server. Without an X server it skips.
#include "app/WindowSet.h"
#include "editing/Unit2.h"
#include "insertion/Unit4.h"
#include "insertion/Unit5.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FontChooser.h"
#include "status/Unit3.h"
#include "tests/common/ScriptedDialogs.h"

#include <QMessageBox>
#include <QTest>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

// Xvfb on a display number it picks itself, for the life of the test.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0) {
            m_error = QStringLiteral("no pipe for Xvfb");
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            // The server ends with the test, however the test ends, and holds none of its
            // output open (a runner waits for that to close); its notes would only clutter it.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, STDOUT_FILENO);
                dup2(null, STDERR_FILENO);
            }
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24",
                   "-nolisten", "tcp", static_cast<char *>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        QByteArray number;
        pollfd pfd{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&pfd, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (m_pid < 0 || number.isEmpty()) {
            m_error = QStringLiteral("no X server could be started (Xvfb missing or failed)");
            return;
        }
        m_display = ':' + number;
    }
    ~VirtualDisplay()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    QByteArray name() const { return m_display; }
    QString error() const { return m_error; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
    QString m_error;
};

// Reads window properties from the X server over a connection of the test's own.
class XServer
{
public:
    XServer() : m_connection(xcb_connect(nullptr, nullptr)) { }
    ~XServer() { xcb_disconnect(m_connection); }

    QByteArray property(WId window, const char *name, const char *type)
    {
        const xcb_atom_t nameAtom = atom(name), typeAtom = atom(type);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, xcb_window_t(window), nameAtom, typeAtom, 0, 1024),
            nullptr);
        QByteArray value;
        if (reply) {
            value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
            free(reply);
        }
        return value;
    }

    QString caption(WId window)
    {
        return QString::fromUtf8(property(window, "_NET_WM_NAME", "UTF8_STRING"));
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : 0;
        free(reply);
        return result;
    }
    xcb_connection_t *m_connection;
};

// The caption the server holds for a shown window, once Qt has sent it.
QString shownCaption(XServer &server, QWidget *window)
{
    QString caption;
    // On timeout the last caption read is returned, for the comparison to show.
    [[maybe_unused]] const bool sent = QTest::qWaitFor([&] {
        caption = server.caption(window->winId());
        return !caption.isEmpty() && caption.startsWith(window->windowTitle());
    });
    return caption;
}

// Builds each message box as the program's real ones are built, shows it, notes the caption
// the server shows for it and closes it again: no modal loop is entered.
class BoxesOnScreen : public ScriptedDialogs
{
public:
    explicit BoxesOnScreen(XServer &server) : m_server(server) { }
    QStringList captions;

    plat::MsgButton messageBox(const plat::MessageBoxRequest &request) override
    {
        ScriptedDialogs::messageBox(request);
        const std::unique_ptr<QMessageBox> box(plat::createMessageBox(request, nullptr));
        box->show();
        captions << shownCaption(m_server, box.get());
        return request.escapeButton;
    }

private:
    XServer &m_server;
};

} // namespace

class tst_CaptionsX11 : public QObject
{
    Q_OBJECT

public:
    explicit tst_CaptionsX11(const QString &missing) : m_missing(missing) { }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowCaptions_data();
    void windowCaptions();
    void boxCaptions_data();
    void boxCaptions();
    void desktopKnowsTheProgram();

private:
    QString m_missing;
    std::unique_ptr<XServer> m_server;
};

void tst_CaptionsX11::initTestCase()
{
    if (!m_missing.isEmpty())
        QFAIL(qPrintable(m_missing));
    plat::initApplication();
    m_server = std::make_unique<XServer>();
    CreateWindowSet({});
    Form1->show();
    // No window manager runs on the virtual display: the window is activated explicitly, and
    // its first activation names the document.
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void tst_CaptionsX11::cleanupTestCase()
{
    if (Form1) {
        Form1->memo1->setModified(false);
        DestroyWindowSet();
    }
}

void tst_CaptionsX11::windowCaptions_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("caption");
    QTest::newRow("main window") << "main" << "untitled - Vemra Revo";
    QTest::newRow("go to") << "goto" << "Go to string";
    QTest::newRow("about") << "about" << "About";
    QTest::newRow("date and time") << "datetime" << "Date/Time";
    QTest::newRow("special symbols") << "symbols" << "Special symbols";
    QTest::newRow("font dialog") << "font" << "Font";
    QTest::newRow("find") << "find" << "Find";
    QTest::newRow("replace") << "replace" << "Replace";
}

void tst_CaptionsX11::windowCaptions()
{
    QFETCH(QString, window);
    QFETCH(QString, caption);
    plat::FontChooser font;
    const QHash<QString, QWidget *> windows = {
        {"main", Form1}, {"goto", Goto_dialog}, {"about", Form3},
        {"datetime", Form4}, {"symbols", Form5}, {"font", &font},
        {"find", Form1->FindDialog1}, {"replace", Form1->ReplaceDialog1},
    };
    QWidget *shown = windows.value(window);
    QVERIFY(shown);
    shown->show();
    QCOMPARE(shownCaption(*m_server, shown), caption);
    if (shown != Form1)
        shown->hide();
}

void tst_CaptionsX11::boxCaptions_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("caption");
    QTest::newRow("ask-to-save question") << "question" << "Confirm";
    QTest::newRow("error box") << "error" << "Vemra Revo";
    QTest::newRow("notice") << "notice" << "Vemra Revo";
}

// The boxes come from the program's own paths, built as the real dialogs build them.
void tst_CaptionsX11::boxCaptions()
{
    QFETCH(QString, box);
    QFETCH(QString, caption);
    BoxesOnScreen boxes(*m_server);
    if (box == "question") {
        Form1->memo1->setModified(true);
        try {
            Form1->Create1Click(); // asks first; the box's escape answer, Cancel, abandons it
        } catch (const plat::Abort &) {
        }
        Form1->memo1->setModified(false);
    } else if (box == "error") {
        plat::showError(plat::Error(QStringLiteral("Cannot open file x")));
    } else {
        plat::ShowMessage(QStringLiteral("No such string"));
    }
    QCOMPARE(boxes.captions, QStringList{caption});
}

// The window class names the program, as its desktop entry expects.
void tst_CaptionsX11::desktopKnowsTheProgram()
{
    const QByteArray wmClass = m_server->property(Form1->winId(), "WM_CLASS", "STRING");
    const QList<QByteArray> parts = wmClass.split('\0');
    QVERIFY2(parts.size() >= 2, wmClass.constData());
    QCOMPARE(parts.at(1), QByteArray("vemra-revo"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("vemra-revo"));
}

// The real platform talks to the session bus; the bus library keeps a buffer for the life of
// the process, which a leak check at exit would report as ours.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

int main(int argc, char **argv)
{
    VirtualDisplay display;
    if (display.error().isEmpty()) {
        qputenv("DISPLAY", display.name());
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    plat::TApplication app(argc, argv);
    tst_CaptionsX11 test(display.error());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_captions_x11.moc"
