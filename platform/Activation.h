#pragma once

#include <functional>

class QWidget;

namespace plat {

// The program's windows become "activated" in the toolkit's sense: a window's activation
// handler runs when it becomes the application's active window and either it was never
// active before, or the window active before it was another of the registered windows.
// So closing a message box or a common dialog, or switching back from another application,
// is not an activation; returning from a secondary window is.
void registerForm(QWidget *window, std::function<void()> onActivate);
void unregisterForm(QWidget *window);
bool isRegisteredForm(QWidget *window);

// Shows a window without waiting for it; one already shown comes to the front and becomes
// the active window.
void showInFront(QWidget *window);

} // namespace plat
