#include "core/src/funnel.h"
