#include "platform/Application.h"

#include "platform/Errors.h"

#include <QFont>
#include <QFontDatabase>

namespace plat {

void initApplication()
{
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(ApplicationTitle));
    QCoreApplication::setApplicationName(QStringLiteral("vemra-revo"));
    QFont font(sansSerifSubstitute());
    font.setPointSize(8);
    QApplication::setFont(font);
}

QString sansSerifSubstitute()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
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
