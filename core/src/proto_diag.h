#pragma once
// Diagnostic text of the messages: debug forms for log lines, and the masking
// that keeps credentials and photo payloads out of the log.
//
// The nested records (Friend, CupView, rewards::Board, shop::Gear, ...) print
// with json::debug through the forms in proto_forms.h.
//
// Debug form: `Name { field: value, ... }` for records, the bare name for
// variants without data, `Name(value)` for a variant with one value; texts
// quoted with backslash escapes, None / Some(v), lists in [], pairs in ().

#include "core/src/proto.h"
#include "core/src/proto_out.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace pool_core::proto {

// What a masked credential prints as.
inline constexpr std::string_view SECRET_MARK = "\"<hidden>\"";
// Longest log line the diagnostics produce, in bytes.
inline constexpr std::size_t LINE_CAP = 400;

// Keys declared as credentials (json::secret) in the forms of either direction: masked
// wherever a message is logged.
bool is_secret_key(std::string_view key);

std::string debug(const ToServer& msg);
std::string debug(const Scope& s);
std::string debug(const rewards::Claim& c);
std::string debug(RunPhase p);
std::string debug(CupPhase p);
std::string debug(CupState s);

// Cuts `s` to at most `max` bytes on a UTF-8 character boundary, ending it with
// "…" when anything was cut.
std::string cap(std::string_view s, std::size_t max = LINE_CAP);

// `s` as one log line: control characters (C0, DEL, C1) escaped, at most `max`
// bytes, cut as cap() does. Its cost is bounded by `max`, not by the text.
std::string one_line(std::string_view s, std::size_t max = LINE_CAP);

// A JSON text (possibly malformed or cut off) with the values of credential keys
// masked (the whole value, whatever its type) and photo "data" replaced by its
// length, also inside array forms of the message kinds that carry them.
std::string redact_json(std::string_view text);

} // namespace pool_core::proto
