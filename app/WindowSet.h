#pragma once

#include <QStringList>

// Creates the program's five windows once, in their fixed order (the main window first),
// the four secondary ones hidden. arguments are the command line less the program's name.
void CreateWindowSet(const QStringList &arguments);
// Destroys all five windows.
void DestroyWindowSet();
