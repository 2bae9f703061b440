/*
 * Turns a failure into a stop box shown through the dialog provider, and keeps a per-thread stack
 * of event-loop levels from which guarded() learns whether a handler is the outermost of its loop.
 */
#include "platform/Errors.h"

#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <QCoreApplication>
#include <QThread>

#include <vector>

namespace plat {

Error::Error(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8())
{
}

QString errorBoxText(const QString &message)
{
    // "Not found" gains a full stop; "Failed!" stays as it is, since the code of "!" is below that
    // of the full stop.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showError(const Error &error)
{
    MessageBoxRequest request;
    request.caption = QString::fromLatin1(ApplicationTitle);
    request.text = errorBoxText(error.message());
    request.icon = MsgIcon::Stop;
    dialogs().messageBox(request);
}

namespace detail {

namespace {
// The event-loop level of each running handler, innermost last.
std::vector<int> &handlerLevels()
{
    static thread_local std::vector<int> levels;
    return levels;
}
} // namespace

bool enterHandler()
{
    auto &levels = handlerLevels();
    const int level = QThread::currentThread()->loopLevel();
    // With a handler running at level 1, one called directly is also at level 1 and not outermost;
    // one run by a modal dialog's loop is at level 2 and is.
    const bool outermost = levels.empty() || levels.back() < level;
    levels.push_back(level);
    return outermost;
}

void leaveHandler()
{
    handlerLevels().pop_back();
}

} // namespace detail
} // namespace plat
