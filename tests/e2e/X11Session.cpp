/*
 * Runs a private Xvfb server and one program at a time on it, and acts as the user of that
 * program. start() must succeed before anything else, since it sets the display name and the XCB
 * connection that the other methods share. launch() then runs the program against that display.
 * Windows are read over the XCB connection and matched to the program by process id, while keys
 * and clicks go through a separate xdotool process for each call. Waiting is done by polling with
 * a deadline, and failures come back as false, 0 or an empty value.
 */
#include "X11Session.h"

#include <QFile>

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>

#include <sys/prctl.h>

namespace {

// The server and the program end with the test, however the test ends.
void endWithTheTest(QProcess &process)
{
    // The modifier runs in the child between fork and exec, and the setting outlives the exec, so
    // the kernel sends SIGTERM even when the test crashes and no destructor runs.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

} // namespace

X11Session::X11Session() = default;

X11Session::~X11Session()
{
    // The order matters: the program is a client of the server, so it goes first, then this
    // connection, and the server last. The server gets SIGTERM before SIGKILL so that it can
    // remove its lock file and socket.
    if (m_program.state() != QProcess::NotRunning) {
        m_program.kill();
        m_program.waitForFinished(5000);
    }
    // A connection that failed in start() is released here too, because xcb_connect returns an
    // object even on failure.
    if (m_connection)
        xcb_disconnect(m_connection);
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
}

bool X11Session::start()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        m_whyNot = QStringLiteral("Xvfb is not installed (package xvfb)");
        return false;
    }
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        m_whyNot = QStringLiteral("xdotool is not installed (package xdotool)");
        return false;
    }
    // Xvfb picks a free display number and writes it to the descriptor given: its output.
    endWithTheTest(m_server);
    // Standard output carries only the display number, so error text is kept out of it and
    // discarded.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp")});
    if (!m_server.waitForStarted(5000)) {
        m_whyNot = QStringLiteral("Xvfb did not start: ") + m_server.errorString();
        return false;
    }
    // The wait ends at a whole line, at the server's death or after 15 seconds; the 200 ms slices
    // let the other two conditions be checked again.
    const QDeadlineTimer deadline(15000);
    while (!m_server.canReadLine() && m_server.state() == QProcess::Running && !deadline.hasExpired())
        m_server.waitForReadyRead(200);
    const QByteArray number = m_server.readLine().trimmed();
    if (number.isEmpty()) {
        m_whyNot = QStringLiteral("Xvfb started but reported no display");
        return false;
    }
    // An output line of "99" gives the display ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(number);
    m_connection = xcb_connect(m_display.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(m_connection)) {
        m_whyNot = QStringLiteral("cannot connect to Xvfb on ") + m_display;
        return false;
    }
    return true;
}

bool X11Session::launch(const QString &program, const QStringList &arguments, const QString &folder,
                        const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!home.isEmpty()) {
        environment.insert(QStringLiteral("HOME"), home);
        // With these gone, the XDG folders fall back to their defaults under the new HOME instead
        // of the developer's own.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    if (home.isEmpty())
        environment.insert(QStringLiteral("XDG_STATE_HOME"), m_stateHome.path());
    // Together with QT_QPA_PLATFORM=xcb this keeps the program on the virtual display when the
    // tests run inside a Wayland session.
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    endWithTheTest(m_program);
    m_program.setProcessEnvironment(environment);
    m_program.setWorkingDirectory(folder);
    m_program.setProcessChannelMode(QProcess::ForwardedChannels);
    m_program.start(program, arguments);
    // True means only that the process started; its window may come much later, hence
    // waitForWindow().
    return m_program.waitForStarted(5000);
}

quint32 X11Session::atom(const char *name) const
{
    // The 0 asks the server to create the atom if it does not exist yet, so XCB_ATOM_NONE comes
    // back only when the request fails.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const quint32 result = reply ? reply->atom : quint32(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

QString X11Session::property(Window window, quint32 property, quint32 type) const
{
    // The length counts 4-byte units, so at most 16384 bytes are read and a longer text is cut
    // there.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 4096), nullptr);
    QString value;
    if (reply && reply->format == 8) {
        const auto *bytes = static_cast<const char *>(xcb_get_property_value(reply));
        value = QString::fromUtf8(bytes, xcb_get_property_value_length(reply));
    }
    std::free(reply);
    return value;
}

qint64 X11Session::pidOf(Window window) const
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    // -1 stands for a window without a usable process id. It can't equal processId(), which is 0
    // when no program runs.
    qint64 pid = -1;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
        pid = *static_cast<const quint32 *>(xcb_get_property_value(reply));
    std::free(reply);
    return pid;
}

QString X11Session::caption(Window window) const
{
    return property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
}

QList<X11Session::TopLevel> X11Session::windows() const
{
    QList<TopLevel> result;
    if (!m_connection)
        return result;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // Without a window manager nothing reparents the windows, so the program's top-level windows
    // are direct children of the root. The server lists them bottom first.
    xcb_query_tree_reply_t *tree =
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr);
    if (!tree)
        return result;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    const qint64 pid = m_program.processId();
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        // A window can vanish after the tree was read; its reply is then null and it is skipped.
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, children[i]), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE
                              && !attributes->override_redirect; // not a menu or tooltip
        std::free(attributes);
        if (viewable && pidOf(children[i]) == pid)
            result.append({children[i], caption(children[i])});
    }
    std::free(tree);
    return result;
}

X11Session::Window X11Session::waitForWindow(const std::function<bool(const QString &)> &matches,
                                             int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    // The body runs before the deadline is checked, so a timeout of 0 still looks once.
    do {
        for (const TopLevel &w : windows())
            if (matches(w.caption))
                return w.id;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return 0;
}

X11Session::Window X11Session::waitForCaption(const QString &wanted, int timeoutMs) const
{
    return waitForWindow([&](const QString &c) { return c == wanted; }, timeoutMs);
}

bool X11Session::xdotool(const QStringList &arguments)
{
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    tool.start(QStringLiteral("xdotool"), arguments);
    // A tool that can't start or runs past 15 seconds also gives false.
    return tool.waitForFinished(15000) && tool.exitStatus() == QProcess::NormalExit
           && tool.exitCode() == 0;
}

bool X11Session::focus(Window window)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window)});
}

bool X11Session::type(const QString &text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool X11Session::key(const QString &keys)
{
    // "F10 Down Return" becomes three arguments pressed in turn, while "ctrl+s" stays one chord.
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")}
                   + keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

bool X11Session::click(Window window, int x, int y, int button)
{
    // Both commands share one xdotool run, the click following the move; x and y count from the
    // window's top left corner.
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                    QString::number(x), QString::number(y), QStringLiteral("click"), QString::number(button)});
}

X11Session::Picture X11Session::grab(Window window) const
{
    Picture picture;
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    if (!geometry)
        return picture;
    const int width = geometry->width;
    const int height = geometry->height;
    std::free(geometry);
    xcb_get_image_reply_t *image = xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, uint16_t(width), uint16_t(height), ~0u),
        nullptr);
    // Xvfb's screen of depth 24 keeps a pixel in 32 bits, blue in the lowest byte.
    if (image && xcb_get_image_data_length(image) == width * height * 4) {
        const auto *data = reinterpret_cast<const quint32 *>(xcb_get_image_data(image));
        picture.width = width;
        picture.height = height;
        picture.pixels.reserve(width * height);
        // The mask clears the unused top byte, so 0xFF102030 is stored as 0x102030.
        for (int i = 0; i < width * height; ++i)
            picture.pixels.append(data[i] & 0xFFFFFF);
    }
    std::free(image);
    return picture;
}

bool X11Session::close(Window window)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&message));
    // XCB buffers requests, so without the flush the message could stay unsent. Success means it
    // was sent, not that the window closed: the program may ask a question first.
    return xcb_flush(m_connection) > 0;
}

bool X11Session::waitForExit(int timeoutMs)
{
    // The state is checked first because waitForFinished() returns false for a process that has
    // already ended.
    return m_program.state() == QProcess::NotRunning || m_program.waitForFinished(timeoutMs);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening truncates an existing file. The flush brings a late write error into the result,
    // which closing in the destructor would hide.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}
