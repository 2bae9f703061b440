#include "platform/Activation.h"

#include "platform/Errors.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace plat {

namespace {

// Follows the application's focused window. A focus change to nothing (another
// application took the focus) is skipped, so the window active before it is remembered and
// switching back is no change at all.
class ActivationTracker : public QObject
{
public:
    ActivationTracker()
    {
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                &ActivationTracker::focusWindowChanged);
    }

    QHash<QWidget *, std::function<void()>> handlers;
    QSet<QWidget *> everActive;

private:
    QWidget *registeredFor(QWindow *window) const
    {
        for (auto it = handlers.cbegin(); it != handlers.cend(); ++it)
            if (it.key()->windowHandle() == window)
                return it.key();
        return nullptr;
    }

    void focusWindowChanged(QWindow *window)
    {
        if (!window)
            return;
        QWindow *previous = m_lastActive;
        if (window == previous)
            return;
        m_lastActive = window;
        QWidget *form = registeredFor(window);
        if (!form)
            return;
        const bool first = !everActive.contains(form);
        everActive.insert(form);
        if (first || (previous && registeredFor(previous))) {
            // Copied: the handler may register or unregister windows.
            const std::function<void()> handler = handlers.value(form);
            if (handler)
                guarded(handler);
        }
    }

    QPointer<QWindow> m_lastActive;
};

ActivationTracker *tracker()
{
    static QPointer<ActivationTracker> instance;
    if (!instance)
        instance = new ActivationTracker; // lives with the application object
    if (instance->parent() != qGuiApp)
        instance->setParent(qGuiApp);
    return instance;
}

} // namespace

void registerForm(QWidget *window, std::function<void()> onActivate)
{
    ActivationTracker *t = tracker();
    t->handlers.insert(window, std::move(onActivate));
    t->everActive.remove(window);
    QObject::connect(window, &QObject::destroyed, t, [t, window] {
        t->handlers.remove(window);
        t->everActive.remove(window);
    });
}

void unregisterForm(QWidget *window)
{
    ActivationTracker *t = tracker();
    t->handlers.remove(window);
    t->everActive.remove(window);
}

bool isRegisteredForm(QWidget *window)
{
    return tracker()->handlers.contains(window);
}

void showInFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace plat
