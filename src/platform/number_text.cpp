#include "platform/number_text.h"

// Implemented with its tests; see tests/platform.
