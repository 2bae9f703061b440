#pragma once

#include <QString>
#include <exception>
#include <utility>

namespace plat {

// The one exception a platform operation raises when it fails (a file that cannot be
// opened, a text that is not a number...). It ends the running handler and is shown in
// the error box; the program then goes on.
class Error : public std::exception
{
public:
    explicit Error(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Ends the running handler and shows nothing (Cancel in the ask-to-save question).
struct Abort
{
};

// The text the error box shows: the message, with a full stop appended when its last
// character's code is above that of the full stop.
QString errorBoxText(const QString &message);

// Shows the error box: caption the application title, stop icon, one OK button.
void showError(const Error &error);

namespace detail {
// Whether a handler started now is the outermost one of its event loop. A handler called
// from another handler (a menu item run from code) lets errors pass to its caller, as a
// direct call does; one run from a nested event loop (inside a modal dialog) is outermost.
bool enterHandler();
void leaveHandler();
} // namespace detail

// Runs one event handler: an Error ends it and goes to the error box, an Abort ends it
// silently. Every handler of the program is connected through this. Only the outermost
// handler of an event catches; nested ones let the error travel to their caller.
template <typename F>
void guarded(F &&handler)
{
    const bool outermost = detail::enterHandler();
    struct Leave { ~Leave() { detail::leaveHandler(); } } leave;
    if (!outermost) {
        std::forward<F>(handler)();
        return;
    }
    try {
        std::forward<F>(handler)();
    } catch (const Error &e) {
        showError(e);
    } catch (const Abort &) {
    }
}

// Runs a handler that the toolkit calls from inside its own machinery (a close query, the
// session's end), where nothing above can catch: an Error goes to the error box and an
// Abort is silent, whether or not another handler is running. Returns false when the
// handler ended early, so the caller can refuse what was asked.
template <typename F>
bool guardedQuery(F &&handler)
{
    detail::enterHandler();
    struct Leave { ~Leave() { detail::leaveHandler(); } } leave;
    try {
        std::forward<F>(handler)();
        return true;
    } catch (const Error &e) {
        showError(e);
    } catch (const Abort &) {
    }
    return false;
}

} // namespace plat
