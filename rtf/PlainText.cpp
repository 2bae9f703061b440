#include "rtf/Rtf.h"
