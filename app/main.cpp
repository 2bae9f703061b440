#include "app/WindowSet.h"
#include "main_window/Unit1.h"
#include "platform/Application.h"
#include "recovery/CopyKeeper.h"
#include "recovery/StateFolder.h"

#include <QIcon>

int main(int argc, char **argv)
{
    plat::TApplication app(argc, argv);
    plat::initApplication();
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vemra-revo")));
    CreateWindowSet(app.arguments().mid(1));
    // Unsaved words survive a crash: copies in the user's state folder.
    Form1->keepRecoveryCopies(new recovery::CopyKeeper(recovery::userStateFolder()));
    Form1->show();
    // Asks for the focus too: without a window manager nobody else would give it.
    Form1->activateWindow();
    const int result = app.exec();
    DestroyWindowSet();
    return result;
}
