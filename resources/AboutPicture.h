#pragma once

#include <QPixmap>

// The About window's picture: 91 x 104 pixels on a transparent background.
QPixmap AboutPicture();
