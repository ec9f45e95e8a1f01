#include "client/src/offline/layouts.h"

#include "client/src/offline/name_edit.h"
#include "core/src/json.h"
#include "core/src/ucd.h"
#include "core/src/wire.h"

#include <cmath>

namespace pool_core::json {
template <>
inline constexpr auto form<pool_client::practice::Saved> =
    record<pool_client::practice::Saved>("Saved", req("name", &pool_client::practice::Saved::name),
                                         req("balls", &pool_client::practice::Saved::balls));
} // namespace pool_core::json

namespace pool_client::practice {

namespace json = pool_core::json;
namespace ucd = pool_core::ucd;

bool sane(const Saved& s) {
    std::size_t n = chars(trimmed(s.name));
    if (n < 1 || n > MAX_LAYOUT_NAME) return false;
    for (char32_t c : ucd::decode(s.name))
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return false;
    if (s.balls.size() != 16 || !s.balls[0]) return false;
    for (const auto& b : s.balls) {
        if (!b) continue;
        if (!std::isfinite(b->x) || !std::isfinite(b->y)) return false;
        if (std::fabs(b->x) > 127.0 || std::fabs(b->y) > 63.5) return false;
    }
    return true;
}

pool_core::Result<Layouts> read_layouts(std::string_view text) {
    if (text.size() > MAX_LAYOUTS_FILE)
        return pool_core::err("document of " + std::to_string(text.size()) + " bytes, over " +
                              std::to_string(MAX_LAYOUTS_FILE));
    std::string why;
    std::optional<std::vector<Saved>> doc = json::from_text<std::vector<Saved>>(text, &why);
    if (!doc) return pool_core::err(std::move(why));
    Layouts r;
    r.listed = doc->size();
    for (Saved& s : *doc) {
        if (r.kept.size() == MAX_LAYOUTS) break;
        if (sane(s)) r.kept.push_back(std::move(s));
    }
    return r;
}

std::string write_layouts(const std::vector<Saved>& layouts) {
    return json::to_text(layouts);
}

} // namespace pool_client::practice
