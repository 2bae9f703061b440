#include "app/WindowSet.h"

#include "editing/Unit2.h"
#include "insertion/Unit4.h"
#include "insertion/Unit5.h"
#include "main_window/Unit1.h"
#include "platform/Activation.h"
#include "status/Unit3.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

void centreOnDesktop(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

// A secondary window: hidden until its command shows it, hidden again by its close box,
// and no reason to keep the program running once the main window has closed.
template <typename Window>
Window *createSecondary()
{
    auto *window = new Window;
    window->setAttribute(Qt::WA_QuitOnClose, false);
    centreOnDesktop(window);
    window->hide();
    // Registered so that the focus coming back from it counts as activating the main window.
    // A window with activation work of its own has registered itself already.
    if (!plat::isRegisteredForm(window))
        plat::registerForm(window, [] { });
    return window;
}

} // namespace

void CreateWindowSet(const QStringList &arguments)
{
    Form1 = new TForm1;
    if (!arguments.isEmpty())
        Form1->CommandLineFile = arguments.constFirst();
    Goto_dialog = createSecondary<TGoto_dialog>();
    Form3 = createSecondary<TForm3>();
    Form4 = createSecondary<TForm4>();
    Form5 = createSecondary<TForm5>();
}

void DestroyWindowSet()
{
    delete Form5;
    Form5 = nullptr;
    delete Form4;
    Form4 = nullptr;
    delete Form3;
    Form3 = nullptr;
    delete Goto_dialog;
    Goto_dialog = nullptr;
    delete Form1;
    Form1 = nullptr;
}
