#pragma once

#include "platform/Menus.h"

// Fills the list with the program's 22 pictures, drawn in code, 16 x 16 with transparency.
void FillImageList(plat::TImageList &images);
