#include "resources/ImageList.h"

void FillImageList(plat::TImageList &)
{
}
