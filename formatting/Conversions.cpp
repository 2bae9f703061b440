#include "formatting/Conversions.h"
