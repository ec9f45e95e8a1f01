/*
 * Reads, checks and writes the list of saved ball positions, and names new ones. Loading passes
 * the stored text through read_layouts, which keeps what sane accepts; a shorter result makes load
 * put the file aside. For a new entry, next_name offers a free name, may_store tells whether the
 * list can take it, and store changes the list in memory only, so save_layouts must follow.
 */
#include "client/src/offline/layouts.h"

#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/text.h"
#include "client/src/offline/name_edit.h"
#include "core/src/json.h"
#include "core/src/ucd.h"
#include "core/src/utf8.h"
#include "core/src/wire.h"

#include <algorithm>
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

// The length is measured in characters of the trimmed name, but control characters are refused
// anywhere in the full one.
bool sane(const Saved& s) {
    std::size_t n = chars(ucd::trim(s.name));
    if (n < 1 || n > MAX_LAYOUT_NAME) return false;
    for (char32_t c : pool_core::utf8::decode(s.name))
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F)) return false;
    // Slot 0 is the cue ball and must be filled; the other slots may be empty.
    if (s.balls.size() != 16 || !s.balls[0]) return false;
    for (const auto& b : s.balls) {
        if (!b) continue;
        // Needs its own test: NaN compares false against both limits below and would pass them.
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
        // Stopping here leaves kept shorter than listed, which is how load notices the loss.
        if (r.kept.size() == MAX_LAYOUTS) break;
        if (sane(s)) r.kept.push_back(std::move(s));
    }
    return r;
}

std::string write_layouts(const std::vector<Saved>& layouts) {
    return json::to_text(layouts);
}

} // namespace pool_client::practice

namespace pool_client::practice {

namespace {

void say(const std::string& line) {
    diag::line(line);
}

} // namespace

std::vector<Saved> load() {
    // A file that cannot be read is kept aside by the store itself, with its
    // line; one that does not parse or loses layouts is kept here without a line
    // of its own.
    std::optional<std::string> text = account::store::read(LAYOUTS_FILE, MAX_LAYOUTS_FILE);
    if (!text) return {};
    pool_core::Result<Layouts> r = read_layouts(*text);
    if (!r) {
        say("расстановки не прочитаны: " + r.error());
        account::store::keep_aside(LAYOUTS_FILE, MAX_LAYOUTS_FILE);
        return {};
    }
    if (r->kept.size() != r->listed) {
        say("расстановки: из " + std::to_string(r->listed) + " годятся " +
            std::to_string(r->kept.size()));
        // Done before returning the shortened list, since the next save_layouts replaces the whole
        // file.
        account::store::keep_aside(LAYOUTS_FILE, MAX_LAYOUTS_FILE);
    }
    return std::move(r->kept);
}

bool save_layouts(const std::vector<Saved>& layouts) {
    return account::store::write(LAYOUTS_FILE, write_layouts(layouts));
}

std::string numbered(std::uint32_t n) {
    static constexpr text::Row row{"Расстановка {}", "Layout {}",   "布局 {}",
                                   "Posición {}",    "Position {}", "ترتيب {}"};
    std::string s = text::fill(text::pick(row), {std::to_string(n)});
    // Strips the isolate marks so that names are stored and compared as plain text.
    for (std::string_view mark : {"\u2068", "\u2069"})
        for (std::size_t at; (at = s.find(mark)) != std::string::npos;) s.erase(at, mark.size());
    return s;
}

// Ends after at most one more try than there are layouts, since each holds one name. With Layout 1
// and Layout 3 taken, the result is Layout 2.
std::string next_name(const std::vector<Saved>& layouts) {
    for (std::uint32_t n = 1;; ++n) {
        std::string name = numbered(n);
        if (std::none_of(layouts.begin(), layouts.end(),
                         [&](const Saved& s) { return s.name == name; }))
            return name;
    }
}

std::string_view layout_saved() {
    static constexpr text::Row row{
        "Расстановка сохранена", "Layout saved",         "布局已保存",
        "Posición guardada",     "Position enregistrée", "تم حفظ الترتيب"};
    return text::pick(row);
}

bool may_store(const std::vector<Saved>& layouts, std::string_view text) {
    std::string_view name = pool_core::ucd::trim(text);
    if (name.empty()) return false;
    // A full list still takes the name of an existing layout, because store removes the old one
    // before inserting.
    return layouts.size() < MAX_LAYOUTS ||
           std::any_of(layouts.begin(), layouts.end(),
                       [&](const Saved& s) { return s.name == name; });
}

void store(std::vector<Saved>& layouts, std::string_view text,
           const pool_core::geom::Slots& balls) {
    // Built before the erase, so text may point at a name inside layouts. The limit is not tested
    // here; callers ask may_store first.
    Saved s{std::string(pool_core::ucd::trim(text)), {balls.begin(), balls.end()}};
    std::erase_if(layouts, [&](const Saved& l) { return l.name == s.name; });
    layouts.insert(layouts.begin(), std::move(s));
}

} // namespace pool_client::practice
