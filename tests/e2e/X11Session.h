#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

struct xcb_connection_t;

// A virtual X display of the test's own (Xvfb, on a free display number), the program run
// on it on the real X11 platform, and what a user does to its windows: read their captions,
// type, press keys, close them. Windows are the program's mapped top-level windows; there
// is no window manager, so the captions are exactly what the program set.
class X11Session
{
public:
    using Window = quint32;

    X11Session();
    ~X11Session();
    X11Session(const X11Session &) = delete;
    X11Session &operator=(const X11Session &) = delete;

    // Starts the display; false with whyNot() saying what is missing when none can be had.
    bool start();
    QString whyNot() const { return m_whyNot; }
    QString display() const { return m_display; }

    // Starts the program on the display in folder, with the given arguments; home, when
    // given, is its home folder (and the XDG folders follow it). Without one, its state (the
    // recovery copies) goes to a folder of the session's own, the same for every launch.
    bool launch(const QString &program, const QStringList &arguments, const QString &folder,
                const QString &home = QString());
    // The state folder a launch without a home is given: its $XDG_STATE_HOME.
    QString stateHome() const { return m_stateHome.path(); }
    QProcess &program() { return m_program; }

    struct TopLevel
    {
        Window id = 0;
        QString caption;
    };
    // The program's mapped top-level windows, in stacking order (bottom first).
    QList<TopLevel> windows() const;
    // Waits up to timeoutMs for a window of the program whose caption matches; 0 if none came.
    Window waitForWindow(const std::function<bool(const QString &)> &caption, int timeoutMs = 10000) const;
    Window waitForCaption(const QString &caption, int timeoutMs = 10000) const;
    QString caption(Window window) const;

    // Input through the XTEST extension (xdotool), to the window that has the focus.
    bool focus(Window window);
    bool type(const QString &text);
    bool key(const QString &keys); // xdotool's names, one after the other: "ctrl+s", "F10 Down Return"

    // A press and release of a mouse button (1 left, 3 right) at a place of the window.
    bool click(Window window, int x, int y, int button = 1);

    // What the window shows, as 0xRRGGBB pixels row by row; empty when it cannot be read.
    struct Picture
    {
        int width = 0;
        int height = 0;
        QList<quint32> pixels;
        quint32 at(int x, int y) const { return pixels[y * width + x]; }
    };
    Picture grab(Window window) const;

    // Asks the window to close, as a window manager's close button does.
    bool close(Window window);
    // Waits for the program to end; false when it did not within timeoutMs.
    bool waitForExit(int timeoutMs = 10000);

private:
    bool xdotool(const QStringList &arguments);
    quint32 atom(const char *name) const;
    QString property(Window window, quint32 property, quint32 type) const;
    qint64 pidOf(Window window) const;

    QProcess m_server;
    QProcess m_program;
    QString m_display;
    QString m_whyNot;
    QTemporaryDir m_stateHome;
    xcb_connection_t *m_connection = nullptr;
};

// A file's bytes, empty when it cannot be read (a file the program is still saving reads so);
// and a file written whole.
QByteArray fileBytes(const QString &path);
bool writeFileBytes(const QString &path, const QByteArray &bytes);
