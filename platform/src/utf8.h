#pragma once
// The program's one UTF-8 decoder under the platform's name (header-only, so the
// platform links nothing of the game core).
#include "core/src/utf8.h"

namespace pool_platform {
namespace utf8 = pool_core::utf8;
} // namespace pool_platform
