#pragma once
// Set-up shared by the window tests: the fonts, the typesetter and the flags
// as the game's start-up loads them, and saving frames for people to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "client/src/kit/flags.h"
#include "client/src/kit/honors.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/cue_art.h"
#include "client/src/table/deco.h"
#include "client/src/table/hud.h"
#include "client/src/table/view.h"
#include "client/tests/fixture.h"
#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/text.h"
#include "platform/src/window.h"

namespace pool_client::test {

inline pool_platform::text::Font load_font(pool_platform::Bytes b, const char* name) {
    auto f = pool_platform::text::load(b, name);
    if (auto* e = std::get_if<pool_platform::Error>(&f)) ADD_FAILURE() << e->text;
    return std::get<pool_platform::text::Font>(std::move(f));
}

// The textures the thread keeps for the window's context (pictures, photos,
// the flag atlas, the players' plate) let go of their pixels once uploaded, so
// a later window would draw them empty: the caches start again, and the next
// window decodes what it draws.
inline void forget_pictures() {
    skin::pics() = {};
    skin::backs() = {};
    honors::tex() = {};
    deco::league_tex() = {};
    deco::frame_tex() = {};
    cue_art::picture_tex() = {};
    hud::CACHE = {};
    flags::forget_texture();
    std::erase_if(photos::reg().map, [](const auto& kv) {
        return std::holds_alternative<photos::Slot::Have>(kv.second.state);
    });
}

// The window of one test, for the whole test: opened where it is declared and
// closed when the test ends, a failed assertion too. Declare it first: what the
// test makes for the window (fonts, ball art, tables) goes before it, and the
// thread's picture caches go while its context still lives. The interface
// language the test found is put back, and the shot controls' fade starts
// again, as in a process of its own.
class TestWindow {
public:
    explicit TestWindow(const pool_platform::window::Config& config = {})
        : opened_(pool_platform::window::open(config)) {}
    ~TestWindow() {
        lang_slot() = lang_;
        text::LANG.store(text_lang_);
        view::CTRL = {1.0f, 0.0};
        if (!opened_) return;
        forget_pictures();
        pool_platform::window::close();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    explicit operator bool() const { return opened_.ok(); }
    const std::string& error() const { return opened_.error(); }

private:
    int lang_ = lang_slot();
    std::uint8_t text_lang_ = text::LANG.load();
    pool_core::Status opened_;
};

// Loads the typesetter's faces and the flags into an open window; returns the
// main face. Without `cjk` the typesetter has no Chinese face.
inline pool_platform::text::Font window_fonts(bool cjk = true) {
    namespace assets = pool_platform::assets;
    forget_pictures();
    auto main = load_font(assets::font_main(), "main");
    std::optional<pool_platform::text::Font> chinese;
    if (cjk) chinese = load_font(assets::font_cjk(), "cjk");
    typeset::init(assets::font_main(), assets::font_heading(),
                  load_font(assets::font_heading(), "heading"),
                  load_font(assets::font_fallback(), "fallback"), std::move(chinese));
    if (!flags::ready() && !flags::init()) ADD_FAILURE() << "flags";
    return main;
}

// Captures the frame and writes it as `path`; the picture, for pixel checks.
inline std::optional<pool_platform::image::Image> save_frame(const std::string& path) {
    auto shot = pool_platform::draw::capture();
    if (!shot) {
        ADD_FAILURE() << "no capture for " << path;
        return std::nullopt;
    }
    EXPECT_TRUE(pool_platform::image::write_png(path, *shot)) << path;
    return shot;
}

// How many pixels of the box from (x0, y0) to (x1, y1), both included, pass
// `want` (given red, green and blue).
template <typename F>
int pixels(const pool_platform::image::Image& img, int x0, int y0, int x1, int y1, F want) {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const std::uint8_t* p =
                &img.pixels[(std::size_t(y) * img.width + std::size_t(x)) * img.channels];
            n += want(p[0], p[1], p[2]);
        }
    return n;
}
inline bool gold(int r, int g, int b) {
    return r > 200 && g > 140 && b < 110;
}
inline bool red(int r, int g, int b) {
    return r > 200 && g < 120 && b < 130;
}

// A picture a test saves: its name and one frame of its drawing.
struct Shot {
    std::string name;
    std::function<void()> draw;
};

// Draws every shot in each interface language and saves it as name-lang.png.
// Each shot is drawn `frames` times (earlier frames rasterise glyphs and load
// pictures) and the last one kept; `seen` gets each picture for pixel checks.
inline void shoot_languages(
    std::span<const Shot> shots, int frames = 1,
    const std::function<void(const Shot&, int lang, const pool_platform::image::Image&)>& seen =
        {}) {
    for (int lang = 0; lang < static_cast<int>(LANG_CODES.size()); ++lang) {
        set_lang(lang);
        for (const Shot& s : shots) {
            for (int f = 0; f < frames; ++f) {
                if (f > 0) pool_platform::window::next_frame();
                s.draw();
            }
            const auto shot = save_frame(png_path(s.name));
            if (shot && seen) seen(s, lang, *shot);
            pool_platform::window::next_frame();
        }
    }
    set_lang(1);
}

} // namespace pool_client::test
