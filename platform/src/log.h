#pragma once
// The diagnostic line: every module writes its diagnostics here, one line each,
// to standard error.
#include <string>
#include <string_view>

namespace pool_platform::log {

// Writes `text` and a newline in one piece, so lines of several threads never
// interleave; control characters are escaped so one call is always one line.
void line(std::string_view text);

// The text as line() writes it, without the newline.
std::string escape(std::string_view text);

} // namespace pool_platform::log
