#include "platform/Activation.h"
