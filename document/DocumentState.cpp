#include "document/DocumentState.h"
