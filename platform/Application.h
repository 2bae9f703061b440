#pragma once

#include <QApplication>
#include <QFont>

namespace plat {

inline constexpr const char *ApplicationTitle = "Vemra Revo";

// Sets the application title and the platform-wide defaults (window font) on the running
// QApplication. Called by the program's entry point and by every test's initTestCase().
void initApplication();
// The program keeps no settings, and neither may the toolkit's dialogs: none are read from an
// earlier run or written for a later one. Part of initApplication(), before any dialog exists.
void keepNoSettings();

// The QApplication of the program: catches an Error or Abort that escapes an event handler
// so that it never unwinds through the event loop.
class TApplication : public QApplication
{
public:
    TApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// The substitute for the design face "MS Sans Serif": the platform's general font family.
QString sansSerifSubstitute();

// The windows' design font, "MS Sans Serif" 8 pt, by its substitute: in pixels, so that the
// screen's font size does not scale the designed windows.
inline constexpr int DesignFontPixels = 11;
QFont designFont(int pixelSize = DesignFontPixels);

} // namespace plat
