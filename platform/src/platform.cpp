#include "platform/src/platform.h"
