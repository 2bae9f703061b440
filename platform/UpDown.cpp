#include "platform/UpDown.h"
