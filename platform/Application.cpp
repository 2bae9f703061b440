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

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}

} // namespace plat
