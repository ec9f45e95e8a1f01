/*
 * Loads background photos and badge pictures on first use and draws the moving scene behind the
 * interface. Each picture has a slot in a per-thread array; loading is tried only while the slot
 * holds NotTried, and leaves either the picture or Failed, so a bad file is not decoded again
 * every frame. For a background, load() also samples the photo around the positions listed in the
 * lamp table to find each lamp's colour. scene() then layers photo, lamp glows, veil, edge shades
 * and drifting specks, in that order.
 */
#include "client/src/kit/skin.h"
#include "platform/src/log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "client/src/kit/assets.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/ui.h"
#include "platform/src/assets.h"

namespace pool_client::skin {

namespace {

namespace draw = pool_platform::draw;

std::optional<float> number(std::string_view s) {
    float v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A field must be a number to its end, so "0.5x" is refused rather than read as 0.5.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

std::string_view lamp_table() {
    const auto bytes = pool_platform::assets::find("ui/lamps.txt");
    if (!bytes) return {};
    // The view points into the asset's own bytes without copying them; a missing table gives an
    // empty view and therefore no lamps.
    return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

} // namespace

// KEYS and NAMES run in parallel, since scene() uses one index for both; a key is also the first
// field of its rows in the lamp table.
const std::array<std::string_view, BACKGROUNDS> KEYS = {"bg01", "bg02", "bg03", "bg04", "bg05"};
const std::array<std::string_view, BACKGROUNDS> NAMES = {
    "ui/bg01.jpg", "ui/bg02.jpg", "ui/bg03.jpg", "ui/bg04.jpg", "ui/bg05.jpg"};

// A row is a key and three numbers parted by blanks: "bg01 0.5 0.1 0.8" gives {0.5, 0.1, 0.8} for
// bg01. Rows that are short, malformed or for another key are skipped, and the rest keep their
// order.
std::vector<LampRow> lamps_of(std::string_view key, std::string_view table) {
    std::vector<LampRow> out;
    while (!table.empty()) {
        const auto nl = table.find('\n');
        std::string_view line = table.substr(0, nl);
        // The last line may lack a line break; the table is then emptied by hand, which ends the
        // loop.
        table = nl == std::string_view::npos ? std::string_view{} : table.substr(nl + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with('#')) continue;
        std::array<std::string_view, 4> piece{};
        std::size_t n = 0;
        // Stops after four pieces, so anything further on the line is ignored.
        for (std::size_t i = 0; i < line.size() && n < piece.size();) {
            if (line[i] == ' ' || line[i] == '\t' || line[i] == '\v' || line[i] == '\f') {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\v' &&
                   line[j] != '\f') {
                ++j;
            }
            piece[n++] = line.substr(i, j - i);
            i = j;
        }
        if (n < 4 || piece[0] != key) continue;
        const auto x = number(piece[1]), y = number(piece[2]), b = number(piece[3]);
        if (!x || !y || !b) continue;
        out.push_back({*x, *y, *b});
    }
    return out;
}

std::vector<LampRow> lamps_of(std::string_view key) {
    return lamps_of(key, lamp_table());
}

std::optional<Back> load(std::string_view key, std::span<const std::uint8_t> jpeg, double now) {
    auto pic = photos::decode(jpeg);
    if (!pic) {
        pool_platform::log::line("фон " + std::string(key) + ": " + pic.error());
        return std::nullopt;
    }
    Back back;
    const std::uint32_t w = pic->width, h = pic->height;
    const auto rows = lamps_of(key);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LampRow& row = rows[i];
        double sum[3] = {0, 0, 0};
        // Averages eight points on an ellipse around the lamp, not its centre. On a 1920 by 1080
        // picture the radii are 38.4 and 37.8 pixels, nearly a circle.
        for (int j = 0; j < 8; ++j) {
            const double a = j / 8.0 * 2 * std::numbers::pi;
            // Saturated at 0 (a lamp on the top edge) and capped at the last pixel.
            const double fx = (row.x + 0.02 * std::cos(a)) * w;
            const double fy = (row.y + 0.035 * std::sin(a)) * h;
            const auto px = static_cast<std::uint32_t>(std::clamp(fx, 0.0, double(w - 1)));
            const auto py = static_cast<std::uint32_t>(std::clamp(fy, 0.0, double(h - 1)));
            // Three bytes per pixel, row by row: in a picture 100 wide, x 5 and y 2 start at byte
            // 615. Widening py first keeps the product from overflowing 32 bits.
            const std::size_t o = (std::size_t(py) * w + px) * 3;
            for (int c = 0; c < 3; ++c) sum[c] += pic->pixels[o + std::size_t(c)] / 255.0;
        }
        const float r = static_cast<float>(sum[0] / 8), g = static_cast<float>(sum[1] / 8),
                    b = static_cast<float>(sum[2] / 8);
        // Dividing by the strongest channel keeps the hue at full brightness: (0.4, 0.2, 0.1)
        // becomes (1, 0.5, 0.25). The 0.05 floor prevents division by zero and leaves a nearly
        // black sample dark.
        const float m = std::max({r, g, b, 0.05f});
        back.lamps.push_back(
            {{r / m, g / m, b / m, 1}, row.x, row.y, static_cast<float>(i) * 2.399f});
    }
    back.texture = photos::texture_of(*pic);
    back.width = static_cast<float>(w);
    back.height = static_cast<float>(h);
    back.loaded_at = now;
    return back;
}

std::array<BackSlot, BACKGROUNDS>& backs() {
    thread_local std::array<BackSlot, BACKGROUNDS> b;
    return b;
}

std::array<PicSlot, BADGES>& pics() {
    thread_local std::array<PicSlot, BADGES> PIC;
    return PIC;
}

// Draws the badge centred on x, y and returns its width, or 0 when nothing was drawn. The width
// follows the picture's shape: 200 by 100 at height 30 gives 60.
float pic(std::uint8_t index, float x, float y, float height, float opacity) {
    if (index >= BADGES) return 0;
    PicSlot& slot = pics()[index];
    if (std::holds_alternative<NotTried>(slot)) {
        char name[32];
        std::snprintf(name, sizeof name, "badges/badge_%02u.png", unsigned{index});
        std::span<const std::uint8_t> bytes;
        for (const auto& a : pool_platform::assets::all())
            if (a.name == name) bytes = a.bytes;
        const std::string label = "значок " + std::to_string(index);
        if (auto t = assets::png_texture(bytes, label))
            slot = std::move(*t);
        else
            slot = Failed{};
    }
    const auto* t = std::get_if<draw::Texture>(&slot);
    if (!t || height <= 0) return 0;
    const float width =
        static_cast<float>(t->width()) * height / static_cast<float>(std::max(t->height(), 1));
    draw::texture_rect(*t, {x - width / 2, y - height / 2, width, height}, {1, 1, 1, opacity});
    return width;
}

} // namespace pool_client::skin

namespace pool_client::ui {

namespace {

namespace draw = pool_platform::draw;

constexpr Color BASE{8 / 255.0f, 9 / 255.0f, 31 / 255.0f, 1};

// Truncation keeps the sign, so -1.25 gives -0.25.
float frac(float v) {
    return v - std::trunc(v);
}

Color base(float a) {
    return {BASE.r, BASE.g, BASE.b, a};
}

} // namespace

void scene(std::size_t index, float w, float h, double t, float veil) {
    draw::clear(BASE);
    auto& slot = skin::backs()[index % skin::BACKGROUNDS];
    if (std::holds_alternative<skin::NotTried>(slot)) {
        const auto key = skin::KEYS[index % skin::BACKGROUNDS];
        const auto bytes = pool_platform::assets::find(skin::NAMES[index % skin::BACKGROUNDS]);
        auto back = skin::load(key, bytes.value_or(pool_platform::assets::Bytes{}), t);
        if (back) {
            slot = std::move(*back);
        } else {
            slot = skin::Failed{};
        }
    }
    const float tf = static_cast<float>(t);
    double fade = 0;
    if (const auto* b = std::get_if<skin::Back>(&slot)) {
        // Fades in over 0.4 seconds from loading: 0.1 seconds in, the photo is at a quarter of its
        // opacity.
        fade = std::clamp((t - b->loaded_at) / 0.4, 0.0, 1.0);
        const float tw = b->width, th = b->height;
        const float z = std::max(1.04f + 0.015f * std::sin(0.05f * tf), 1.0f);
        // The larger ratio makes the photo cover the window, and a zoom of at least 1 keeps the
        // visible part, vw by vh, within the photo. That leaves the spare margin, never negative,
        // for the slow pan below.
        const float s = std::max(w / tw, h / th) * z;
        const float vw = w / s, vh = h / s;
        const float ox =
            (std::clamp(0.8f * std::sin(0.031f * tf), -1.0f, 1.0f) + 1) * (tw - vw) / 2;
        const float oy =
            (std::clamp(0.5f * std::cos(0.023f * tf), -1.0f, 1.0f) + 1) * (th - vh) / 2;
        const float fa = static_cast<float>(fade);
        draw::texture_rect(b->texture, {0, 0, w, h}, {1, 1, 1, fa}, Rect{ox, oy, vw, vh});
        for (const skin::Lamp& l : b->lamps) {
            // Each lamp runs an 11-second cycle shifted by its phase, and dims to 0.35 for about
            // 0.24 seconds around second 6.
            const float flick =
                std::abs(frac(0.37f * l.phase + tf / 11) * 11 - 6) < 0.12f ? 0.35f : 1.0f;
            const float breathe = 0.55f + 0.45f * (0.5f + 0.5f * std::sin(0.7f * tf + l.phase));
            // Lamp positions are fractions of the photo; taking off the pan and scaling as the
            // photo is scaled keeps each glow on its lamp.
            glow((l.x * tw - ox) * s, (l.y * th - oy) * s, 0.09f * tw * s,
                 {l.colour.r, l.colour.g, l.colour.b, breathe * flick * 0.16f * fa * l.colour.a});
        }
    }
    const bool failed = std::holds_alternative<skin::Failed>(slot);
    // A blue glow stands in for the photo, at 0.1 while there is none and 0.05 halfway through the
    // fade. After a failure `fade` stays 0, so it remains at full strength.
    if (failed || fade < 0.9999999702) {
        glow(0.5f * w, 0.18f * h, 0.75f * std::max(w, h),
             {0.03f, 0.48f, 1.0f, static_cast<float>((1 - fade) * 0.1)});
    }
    // The veil covers only what is already drawn; the specks come later and stay undimmed.
    draw::rect({0, 0, w, h}, base(std::min(1.0f, veil)));
    rrect({0, 0, w, 0.24f * h}, 0, base(0.55f), base(0));
    rrect({0, 0.74f * h, w, 0.26f * h}, 0, base(0), base(0.6f));
    for (int k = 0; k < 10; ++k) {
        const float i = static_cast<float>(k);
        const float x = 20 * std::sin(0.05f * tf + i) + (frac(0.618f * i) * 1.2f - 0.1f) * w;
        // Each speck rises from the bottom edge to a tenth of the height above the top, then
        // starts again, taking roughly 56 to 83 seconds. Its place, speed and size derive from its
        // number and the time, so no state is kept between frames.
        const float y = h - 1.1f * h * frac(0.13f * i + (0.012f + 0.006f * frac(0.37f * i)) * tf);
        const float r = 1.5f + 3.5f * frac(0.73f * i);
        draw::poly(x, y, 20, r, 0,
                   {0.8f, 0.9f, 1.0f, 0.04f + 0.06f * (0.5f + 0.5f * std::sin(i + 0.7f * tf))});
    }
}

} // namespace pool_client::ui
