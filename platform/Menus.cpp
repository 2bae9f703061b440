#include "platform/Menus.h"
