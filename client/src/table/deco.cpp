/*
 * Loads and draws league badges and avatar frame pictures, and reads where each frame's hole lies.
 * Both picture kinds share one scheme: a slot per picture in a thread-local array starts untried,
 * and the first request turns it into a texture or a lasting failure. Hole positions come from a
 * text asset that hole_of scans afresh on every call, so callers needing them often should keep
 * the result.
 */
#include "client/src/table/deco.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "client/src/kit/assets.h"
#include "platform/src/assets.h"

namespace pool_client::deco {

namespace draw = pool_platform::draw;

std::array<LeagueSlot, LEAGUES>& league_tex() {
    thread_local std::array<LeagueSlot, LEAGUES> LEAGUE_TEX;
    return LEAGUE_TEX;
}

void league(std::size_t index, float x, float y, float height) {
    if (index >= LEAGUES) return;
    LeagueSlot& slot = league_tex()[index];
    if (std::holds_alternative<NotTried>(slot)) {
        const std::string name = "deco/league_" + std::to_string(index) + ".png";
        std::span<const std::uint8_t> bytes;
        for (const auto& a : pool_platform::assets::all())
            if (a.name == name) bytes = a.bytes;
        if (auto t = assets::png_texture(bytes, "значок лиги " + std::to_string(index)))
            slot = std::move(*t);
        else
            slot = Failed{};
    }
    const auto* t = std::get_if<draw::Texture>(&slot);
    if (!t) return;
    // The width follows the picture's proportions, so 200 by 100 at height 30 is drawn 60 wide.
    // The max avoids dividing by zero.
    const float width =
        static_cast<float>(t->width()) * height / static_cast<float>(std::max(t->height(), 1));
    draw::texture_rect(*t, {x - width / 2, y - height / 2, width, height}, {1, 1, 1, 1});
}

pool_platform::Color league_colour(std::size_t index) {
    static constexpr std::array<std::array<int, 3>, LEAGUES> C = {{{214, 150, 96},
                                                                   {206, 214, 226},
                                                                   {255, 208, 84},
                                                                   {120, 222, 230},
                                                                   {110, 168, 255},
                                                                   {196, 126, 255},
                                                                   {255, 112, 92}}};
    const auto& c = C[std::min(index, LEAGUES - 1)];
    return {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f};
}

namespace {

std::span<const std::uint8_t> asset(std::string_view name) {
    for (const auto& a : pool_platform::assets::all())
        if (a.name == name) return a.bytes;
    return {};
}

// Carriage return counts as a space, so lines ending in CR LF parse the same; the newline is
// absent because lines are already split on it.
bool space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The next white-space separated field of `line`, consumed.
std::string_view field(std::string_view& line) {
    std::size_t i = 0;
    while (i < line.size() && space(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !space(line[j])) ++j;
    const std::string_view f = line.substr(i, j - i);
    line.remove_prefix(j);
    return f;
}

std::optional<float> number(std::string_view f) {
    float v = 0;
    // from_chars does not accept a leading plus, so it is removed first. The whole field must then
    // be consumed: "1.5x" gives nothing, not 1.5.
    if (!f.empty() && f.front() == '+') f.remove_prefix(1);
    const auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), v);
    if (f.empty() || ec != std::errc{} || end != f.data() + f.size()) return std::nullopt;
    return v;
}

} // namespace

std::array<FrameSlot, FRAMES>& frame_tex() {
    thread_local std::array<FrameSlot, FRAMES> FRAME_TEX;
    return FRAME_TEX;
}

std::string_view hole_table() {
    const auto b = asset("deco/holes.txt");
    // A view straight into the asset's bytes with no copy; it is empty when the asset is absent,
    // and hole_of then finds nothing.
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

std::optional<Hole> hole_of(std::string_view table, std::uint8_t kind) {
    while (!table.empty()) {
        const std::size_t nl = table.find('\n');
        std::string_view line = table.substr(0, nl);
        // The last line may lack a newline; taking the whole remainder then empties the table and
        // ends the loop.
        table.remove_prefix(nl == std::string_view::npos ? table.size() : nl + 1);
        if (line.empty() || line.front() == '#') continue;
        std::string_view k = field(line);
        if (!k.empty() && k.front() == '+') k.remove_prefix(1);
        unsigned id = 0;
        const auto [end, ec] = std::from_chars(k.data(), k.data() + k.size(), id);
        // A line whose first field is not a whole number, or is another kind's number, is skipped
        // without an error.
        if (k.empty() || ec != std::errc{} || end != k.data() + k.size() || id != kind) continue;
        // field consumes what it returns, and these declarators run from left to right, so the
        // order here is the column order. Further columns are ignored. If a number is missing or
        // malformed, the search goes on and a later line for the same kind can still match.
        const auto cx = number(field(line)), cy = number(field(line)), r = number(field(line));
        if (cx && cy && r) return Hole{*cx, *cy, *r};
    }
    return std::nullopt;
}

const pool_platform::draw::Texture* frame_picture(std::uint8_t kind) {
    // Kinds count from 1 while slots count from 0, so kind 1 uses slot 0 and kind 0 has no
    // picture.
    if (kind < 1 || kind > FRAMES) return nullptr;
    FrameSlot& slot = frame_tex()[kind - 1];
    if (std::holds_alternative<NotTried>(slot)) {
        const std::string name = "deco/frame_" + std::to_string(kind) + ".png";
        if (auto t = assets::png_texture(asset(name), "рамка " + std::to_string(kind)))
            slot = std::move(*t);
        else
            slot = Failed{};
    }
    return std::get_if<pool_platform::draw::Texture>(&slot);
}

} // namespace pool_client::deco
