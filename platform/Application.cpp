#include "platform/Application.h"

#include "platform/Errors.h"

#include <QContextMenuEvent>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QSettings>
#include <QWidget>

namespace plat {

namespace {

// Shift+F10 opens the focused control's context menu, as the Menu key does: the keyboard's
// way to a menu for those without that key. Qt knows only the Menu key.
class ContextMenuKey final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier)
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != QApplication::focusWidget() || !widget->isEnabled())
            return false;
        const QPoint at = widget->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key->modifiers());
        QApplication::sendEvent(widget, &menu);
        return true;
    }
};

} // namespace

void initApplication()
{
    // No display name: on X11 Qt would append it to every caption. The desktop knows the
    // program by its window class (the application name) and its desktop entry.
    QCoreApplication::setApplicationName(QStringLiteral("vemra-revo"));
    // The desktop knows the program by its installed menu entry and icon (packaging/).
    QGuiApplication::setDesktopFileName(QStringLiteral("vemra-revo"));
    QFont font(sansSerifSubstitute());
    font.setPointSize(8);
    QApplication::setFont(font);
    keepNoSettings();
    // Once for the application, however often a test sets it up again.
    static const char *const installed = "vemraContextMenuKey";
    if (!qApp->property(installed).toBool()) {
        qApp->installEventFilter(new ContextMenuKey(qApp));
        qApp->setProperty(installed, true);
    }
}

void keepNoSettings()
{
    // Every run starts from the design values. Qt's own dialogs keep what they learn (the
    // colour dialog's custom colours, the file dialog's folder, history and column widths) in
    // the user's configuration folder and read it back the next run: their settings are sent
    // to a folder that cannot exist, where nothing is found and nothing can be written.
    const QString nowhere = QStringLiteral("/dev/null");
    for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
}

QFont designFont(int pixelSize)
{
    QFont font(sansSerifSubstitute());
    font.setPixelSize(pixelSize);
    return font;
}

QString sansSerifSubstitute()
{
    // The general font is often an alias ("Sans Serif"); name the family it resolves to, so
    // the font box and saved files carry a face that exists everywhere it is installed.
    return QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
}

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
}

// Handlers are connected through guarded() and catch their own errors; this is the last
// resort for one that escaped anyway. It does not count as a handler, so the program's own
// handlers stay outermost and errors never unwind through the toolkit's frames.
bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error &e) {
        showError(e);
    } catch (const Abort &) {
    }
    return false;
}

} // namespace plat
