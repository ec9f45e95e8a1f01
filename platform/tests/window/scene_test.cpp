#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "platform/src/platform.h"

namespace draw = pool_platform::draw;
namespace text = pool_platform::text;
namespace window = pool_platform::window;
namespace input = pool_platform::input;
namespace image = pool_platform::image;
using pool_platform::Color;
using pool_platform::Rect;

namespace {

image::Image icon(std::uint32_t size) {
    image::Image img{size, size, 4, {}};
    for (std::uint32_t y = 0; y < size; ++y) {
        for (std::uint32_t x = 0; x < size; ++x) {
            const bool ball =
                (x - size / 2.0) * (x - size / 2.0) + (y - size / 2.0) * (y - size / 2.0) <
                size * size / 4.5;
            img.pixels.insert(img.pixels.end(),
                              {20, 120, 60, static_cast<std::uint8_t>(ball ? 255 : 0)});
        }
    }
    return img;
}

struct Window {
    Window() {
        window::Config c;
        c.icons = {icon(16), icon(32), icon(64)};
        opened = window::open(c);
    }
    ~Window() { window::close(); }
    pool_core::Status opened;
};

template <class T> T take(pool_core::Result<T> v) {
    if (!v) ADD_FAILURE() << v.error();
    return std::move(v).value();
}

template <class T> T take(std::variant<T, pool_platform::Error> v) {
    if (auto* e = std::get_if<pool_platform::Error>(&v)) ADD_FAILURE() << e->text;
    return std::get<T>(std::move(v));
}

struct Px {
    int r, g, b;
};

Px at(const image::Image& img, int x, int y) {
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
    return {img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]};
}

bool near(Px p, Px want, int tol = 40) {
    return std::abs(p.r - want.r) <= tol && std::abs(p.g - want.g) <= tol &&
           std::abs(p.b - want.b) <= tol;
}

std::string show(Px p) {
    return std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b);
}

// Pixels clearly brighter than the background inside a box.
int lit(const image::Image& img, Rect r) {
    int n = 0;
    for (int y = int(r.y); y < int(r.y + r.h); ++y) {
        for (int x = int(r.x); x < int(r.x + r.w); ++x) {
            const Px p = at(img, x, y);
            if (p.r + p.g + p.b > 300) ++n;
        }
    }
    return n;
}

void quad(float x, float y, float w, float h, const Color& a, const Color& b, const Color& c,
          const Color& d, const draw::Texture* tex = nullptr) {
    const draw::Vertex vs[4] = {draw::vertex(x, y, a, 0, 0), draw::vertex(x + w, y, b, 1, 0),
                                draw::vertex(x + w, y + h, c, 1, 1),
                                draw::vertex(x, y + h, d, 0, 1)};
    const std::uint16_t is[6] = {0, 1, 2, 0, 2, 3};
    draw::mesh(vs, is, tex);
}

constexpr const char* kTintVs = R"(
attribute vec2 a_pos;
attribute vec2 a_uv;
attribute vec4 a_color;
uniform mat4 u_proj;
varying vec2 v_uv;
void main() {
    gl_Position = u_proj * vec4(a_pos, 0.0, 1.0);
    v_uv = a_uv;
}
)";

constexpr const char* kTintFs = R"(
precision mediump float;
uniform sampler2D u_texture;
uniform vec4 u_tint;
varying vec2 v_uv;
void main() {
    gl_FragColor = texture2D(u_texture, v_uv) * u_tint;
}
)";

struct Line {
    const char* lang;
    const text::Font* font;
    std::string text; // display order
    float y;          // baseline
};

} // namespace

TEST(Window, CapturesASceneWithMeshesShadersFlagsAndTextInSixLanguages) {
    Window w;
    ASSERT_TRUE(w.opened) << w.opened.error();
    ASSERT_TRUE(window::next_frame());
    EXPECT_EQ(window::logical_size().x, 1280);
    EXPECT_EQ(window::logical_size().y, 720);
    EXPECT_FLOAT_EQ(window::dpi_scale(), 1);

    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    draw::clear({0.05f, 0.07f, 0.1f, 1});

    // 1. Per-vertex colours: red on the left edge, blue on the right.
    quad(20, 20, 200, 120, red, blue, blue, red);

    // 2. A texture under two model matrices: a 2x2 checker scaled to 200x120.
    const std::vector<std::uint8_t> checker{255, 255, 255, 255, 0,   0,   0,   255,
                                            0,   0,   0,   255, 255, 255, 255, 255};
    const auto tex = draw::texture_rgba(checker, 2, 2, draw::Filter::Nearest);
    draw::push_matrix(draw::translate(260, 20));
    draw::push_matrix(draw::scale(2, 2));
    quad(0, 0, 100, 60, white, white, white, white, &tex);
    draw::pop_matrix();
    draw::pop_matrix();

    // 3. The same texture through a shader with a uniform: the white squares turn green.
    auto tint = draw::material(kTintVs, kTintFs);
    ASSERT_TRUE(tint.ok()) << tint.error();
    const float green[4] = {0, 1, 0, 1};
    draw::set_uniform(tint, "u_tint", green);
    draw::use_material(tint);
    quad(500, 20, 200, 120, white, white, white, white, &tex);
    draw::use_default();

    // 4. A shader that does not compile falls back to flat vertex colours.
    auto broken = draw::material(kTintVs, "void main() { gl_FragColor = nonsense; }");
    EXPECT_FALSE(broken.ok());
    EXPECT_FALSE(broken.error().empty());
    draw::use_material(broken);
    const Color magenta{1, 0, 1, 1};
    quad(740, 20, 100, 120, magenta, magenta, magenta, magenta, &tex);
    draw::use_default();

    // 5. A flag cut out of the atlas: "ru" is cell 190.
    const auto atlas_png = pool_platform::assets::find("flags.png");
    ASSERT_TRUE(atlas_png);
    const auto atlas = draw::texture_of(take(image::decode(*atlas_png, 4)));
    draw::rect({879, 19, 134, 101}, {0, 0, 0, 0.55f});
    draw::texture_rect(atlas, {880, 20, 132, 99}, white, Rect{674, 420, 44, 33});

    // 6. Shapes.
    draw::circle(1100, 80, 40, {1, 0.8f, 0, 1});
    draw::line(1160, 30, 1260, 130, 6, white);
    draw::arc(1200, 80, 30, 0, 3.14159f, 4, {0, 1, 1, 1});
    draw::flush(); // everything so far goes out before new glyphs appear

    // 7. Text in the four fonts and six languages.
    auto font = [](pool_platform::Bytes b, const char* name) { return take(text::load(b, name)); };
    const auto inter = font(pool_platform::assets::font_main(), "main");
    const auto exo = font(pool_platform::assets::font_heading(), "heading");
    const auto dejavu = font(pool_platform::assets::font_fallback(), "fallback");
    const auto noto = font(pool_platform::assets::font_cjk(), "cjk");
    const std::string arabic_logical = "مرحبا بك في لعبة البلياردو 8";
    const std::string arabic =
        pool_platform::bidi::display(arabic_logical, pool_platform::bidi::Base::Rtl);
    const std::vector<Line> lines{
        {"ru", &inter, "Привет, игрок № 1 — ставка 5 000 €", 220},
        {"en", &exo, "EIGHT-BALL · Nine-ball · Kids table", 280},
        {"zh", &noto, "八球台球，好友聊天：你好！", 340},
        {"es", &inter, "¡Hola, jugador! Mañana ganarás", 400},
        {"fr", &inter, "Partie gagnée — à bientôt, élève", 460},
        {"ar", &dejavu, arabic, 520},
    };
    for (const Line& l : lines) {
        for (char32_t c : pool_platform::utf8::decode(l.text)) {
            EXPECT_TRUE(text::has_glyph(*l.font, c))
                << l.lang << ": no glyph for U+" << std::hex << static_cast<std::uint32_t>(c);
        }
        const auto m = text::measure(*l.font, l.text, 40);
        EXPECT_GT(m.width, 200) << l.lang;
        const float drawn = text::draw(*l.font, l.text, 40, l.y, 40, 1, white);
        EXPECT_NEAR(drawn, m.width, 0.1f * m.width) << l.lang;
        // Lines after a flush add glyphs to atlas pages already on the GPU.
        draw::flush();
    }
    // The Arabic line reads right to left: its first word ends up at the right.
    const std::u32string shown = pool_platform::utf8::decode(arabic);
    EXPECT_EQ(shown.back(), U'\uFEE3'); // meem of "مرحبا", initial form
    EXPECT_EQ(shown.front(), U'8');

    const auto shot = draw::capture();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 1280u);
    ASSERT_EQ(shot->height, 720u);
    EXPECT_TRUE(image::write_png(std::string(POOL_TEST_OUT) + "/scene.png", *shot));

    EXPECT_TRUE(near(at(*shot, 25, 80), {250, 5, 5})) << show(at(*shot, 25, 80));
    EXPECT_TRUE(near(at(*shot, 215, 80), {5, 5, 250})) << show(at(*shot, 215, 80));
    EXPECT_TRUE(near(at(*shot, 120, 80), {128, 0, 128}, 50)) << show(at(*shot, 120, 80));
    EXPECT_TRUE(near(at(*shot, 300, 40), {255, 255, 255}, 10)) << show(at(*shot, 300, 40));
    EXPECT_TRUE(near(at(*shot, 420, 40), {0, 0, 0}, 10)) << show(at(*shot, 420, 40));
    EXPECT_TRUE(near(at(*shot, 300, 120), {0, 0, 0}, 10)) << show(at(*shot, 300, 120));
    EXPECT_TRUE(near(at(*shot, 540, 40), {0, 255, 0}, 10)) << show(at(*shot, 540, 40));
    EXPECT_TRUE(near(at(*shot, 660, 40), {0, 0, 0}, 10)) << show(at(*shot, 660, 40));
    EXPECT_TRUE(near(at(*shot, 790, 80), {255, 0, 255}, 10)) << show(at(*shot, 790, 80));
    EXPECT_TRUE(near(at(*shot, 946, 30), {255, 255, 255}, 30)) << show(at(*shot, 946, 30));
    EXPECT_TRUE(near(at(*shot, 946, 70), {0, 57, 166}, 50)) << show(at(*shot, 946, 70));
    EXPECT_TRUE(near(at(*shot, 946, 110), {213, 43, 30}, 50)) << show(at(*shot, 946, 110));
    EXPECT_TRUE(near(at(*shot, 1100, 80), {255, 204, 0}, 10)) << show(at(*shot, 1100, 80));
    EXPECT_TRUE(near(at(*shot, 5, 700), {13, 18, 25}, 5)) << show(at(*shot, 5, 700));
    for (const Line& l : lines) {
        EXPECT_GT(lit(*shot, {40, l.y - 40, 700, 50}), 300) << l.lang;
    }
    EXPECT_TRUE(window::next_frame());
    EXPECT_GT(window::frame_time(), 0);
    EXPECT_GT(window::time(), 0);
    EXPECT_GT(window::wall_time(), 1.7e9);
}

// Stripes four texels wide, drawn 51 times smaller: a mipmapped texture shows
// their average grey everywhere, while the plain filter picks whole stripes
// and the row flickers between black and white.
TEST(Window, MipmappedTextureIsItsAverageWhenDrawnSmall) {
    Window w;
    ASSERT_TRUE(w.opened) << w.opened.error();
    ASSERT_TRUE(window::next_frame());
    std::vector<std::uint8_t> stripes(512 * 512 * 4);
    for (std::size_t i = 0; i < 512 * 512; ++i) {
        const std::uint8_t v = (i % 512) / 4 % 2 == 0 ? 255 : 0;
        stripes[4 * i] = stripes[4 * i + 1] = stripes[4 * i + 2] = v;
        stripes[4 * i + 3] = 255;
    }
    const auto mipmapped = draw::texture_rgba(stripes, 512, 512, draw::Filter::Mipmap);
    const auto plain = draw::texture_rgba(stripes, 512, 512, draw::Filter::Linear);
    draw::clear({0, 0, 1, 1});
    const Color white{1, 1, 1, 1};
    draw::texture_rect(mipmapped, {100, 300, 10, 10}, white);
    draw::texture_rect(plain, {200, 300, 10, 10}, white);
    // Drawn at full size the mipmapped one still shows its stripes.
    draw::texture_rect(mipmapped, {300, 100, 512, 512}, white);
    const auto shot = draw::capture();
    ASSERT_TRUE(shot);
    EXPECT_TRUE(image::write_png(std::string(POOL_TEST_OUT) + "/mipmaps.png", *shot));
    int off = 0, lo = 255, hi = 0;
    std::string first;
    for (int y = 301; y < 309; ++y) {
        for (int x = 101; x < 109; ++x) {
            if (!near(at(*shot, x, y), {128, 128, 128}, 20) && off++ == 0)
                first = std::to_string(x) + "," + std::to_string(y) + ": " + show(at(*shot, x, y));
            lo = std::min(lo, at(*shot, x + 100, y).r);
            hi = std::max(hi, at(*shot, x + 100, y).r);
        }
    }
    EXPECT_EQ(off, 0) << "first at " << first;
    EXPECT_GT(hi - lo, 150); // the plain filter's stripes, for contrast
    EXPECT_TRUE(near(at(*shot, 301, 200), {255, 255, 255}, 10)) << show(at(*shot, 301, 200));
    EXPECT_TRUE(near(at(*shot, 305, 200), {0, 0, 0}, 10)) << show(at(*shot, 305, 200));
}

// The glyph atlas's pages are textures of the window that drew them: a window
// opened after it closed draws the same line from glyphs of its own.
TEST(Window, TextDrawsAgainInAWindowOpenedAfterAnother) {
    const auto font = take(text::load(pool_platform::assets::font_main(), "main"));
    const Color white{1, 1, 1, 1};
    std::vector<int> lit_px;
    for (int opened = 0; opened < 2; ++opened) {
        Window w;
        ASSERT_TRUE(w.opened) << w.opened.error();
        ASSERT_TRUE(window::next_frame());
        draw::clear({0, 0, 0, 1});
        text::draw(font, "Partie gagnée — à bientôt", 40, 100, 40, 1, white);
        const auto shot = draw::capture();
        ASSERT_TRUE(shot);
        lit_px.push_back(lit(*shot, {40, 60, 700, 50}));
    }
    EXPECT_GT(lit_px[0], 300);
    EXPECT_EQ(lit_px[1], lit_px[0]);
}

TEST(Window, InputArrivesPerFrame) {
    Window w;
    ASSERT_TRUE(w.opened) << w.opened.error();
    ASSERT_TRUE(window::next_frame());

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    SDL_PushEvent(&e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&k);
    SDL_Event t{};
    t.type = SDL_TEXTINPUT;
    SDL_strlcpy(t.text.text, "ж", sizeof t.text.text);
    SDL_PushEvent(&t);
    SDL_Event wh{};
    wh.type = SDL_MOUSEWHEEL;
    wh.wheel.preciseY = -1.5f;
    SDL_PushEvent(&wh);
    ASSERT_TRUE(window::next_frame());
    EXPECT_TRUE(input::mouse_pressed(input::Button::Left));
    EXPECT_TRUE(input::mouse_down(input::Button::Left));
    EXPECT_EQ(input::mouse_position().x, 100);
    EXPECT_EQ(input::mouse_position().y, 50);
    EXPECT_TRUE(input::key_pressed(input::Key::Escape));
    EXPECT_EQ(input::typed(), U"ж");
    EXPECT_FLOAT_EQ(input::wheel().y, -1.5f);
    ASSERT_EQ(input::wheels().size(), 1u);
    EXPECT_FLOAT_EQ(input::wheels()[0].y, -1.5f);

    // The next frame keeps what is held and forgets what happened once.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    ASSERT_TRUE(window::next_frame());
    EXPECT_TRUE(input::mouse_released(input::Button::Left));
    EXPECT_FALSE(input::mouse_down(input::Button::Left));
    EXPECT_FALSE(input::mouse_pressed(input::Button::Left));
    EXPECT_TRUE(input::key_down(input::Key::Escape));
    EXPECT_FALSE(input::key_pressed(input::Key::Escape));
    EXPECT_TRUE(input::typed().empty());
    EXPECT_TRUE(input::wheels().empty());

    // Several presses and characters in one frame all arrive, in order; a
    // held key's repeats are no presses.
    const auto push_key = [](SDL_Keycode sym, bool repeat) {
        SDL_Event d{};
        d.type = SDL_KEYDOWN;
        d.key.keysym.sym = sym;
        d.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&d);
    };
    const auto push_text = [](const char* utf8) {
        SDL_Event c{};
        c.type = SDL_TEXTINPUT;
        SDL_strlcpy(c.text.text, utf8, sizeof c.text.text);
        SDL_PushEvent(&c);
    };
    push_text("1");
    push_text("2");
    push_key(SDLK_BACKSPACE, false);
    push_key(SDLK_BACKSPACE, true);
    push_text("3");
    push_key(SDLK_BACKSPACE, false);
    push_key(SDLK_RETURN, false);
    // Wheel events of one frame stay apart, and add up to its wheel.
    for (const float y : {4.0f, 5.0f, -0.5f}) {
        SDL_Event d{};
        d.type = SDL_MOUSEWHEEL;
        d.wheel.preciseY = y;
        SDL_PushEvent(&d);
    }
    ASSERT_TRUE(window::next_frame());
    ASSERT_EQ(input::wheels().size(), 3u);
    EXPECT_FLOAT_EQ(input::wheels()[0].y, 4.0f);
    EXPECT_FLOAT_EQ(input::wheels()[1].y, 5.0f);
    EXPECT_FLOAT_EQ(input::wheels()[2].y, -0.5f);
    EXPECT_FLOAT_EQ(input::wheel().y, 8.5f);
    using S = input::Stroke;
    const std::vector<S> want{{input::Key::Unknown, U'1'}, {input::Key::Unknown, U'2'},
                              {input::Key::Backspace, 0},  {input::Key::Unknown, U'3'},
                              {input::Key::Backspace, 0},  {input::Key::Enter, 0}};
    EXPECT_EQ(std::vector<S>(input::strokes().begin(), input::strokes().end()), want);
    EXPECT_EQ(input::typed(), U"123");
    EXPECT_TRUE(input::key_pressed(input::Key::Backspace));
    ASSERT_TRUE(window::next_frame());
    EXPECT_TRUE(input::strokes().empty());

    EXPECT_TRUE(input::set_clipboard("код ABC-123"));
    EXPECT_EQ(input::clipboard(), "код ABC-123");

    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    EXPECT_FALSE(window::next_frame());
}

TEST(Window, SoftwareRendererGetsNoMultisampling) {
    Window w;
    ASSERT_TRUE(w.opened) << w.opened.error();
    // The window tests run on Mesa's software renderer; it pays for every
    // sample, so the window asks for none.
    EXPECT_TRUE(window::software());
    EXPECT_EQ(window::samples(), 0);
}

TEST(Window, FramesComeNoFasterThanTheDisplayAndDtIsTheirDistance) {
    Window w;
    ASSERT_TRUE(w.opened) << w.opened.error();
    // A swap interval the driver accepts but does not honour is found out
    // within a few dozen frames; measure after that.
    for (int i = 0; i < 39; ++i) {
        draw::clear({0.1f, 0.2f, 0.3f, 1});
        ASSERT_TRUE(window::next_frame());
    }
    // Each frame's clock is read somewhere inside its next_frame(): between
    // the times read just before and just after the call, however long a
    // busy machine keeps the call.
    const auto frame = [] {
        draw::clear({0.1f, 0.2f, 0.3f, 1});
        const double before = window::time();
        const bool on = window::next_frame();
        return std::tuple{on, before, window::time()};
    };
    const auto [first_on, first_before, first_after] = frame();
    ASSERT_TRUE(first_on);
    double sum = 0;
    constexpr int FRAMES = 30;
    double last_before = 0, last_after = 0;
    for (int i = 0; i < FRAMES; ++i) {
        const auto [on, before, after] = frame();
        ASSERT_TRUE(on);
        sum += window::frame_time();
        last_before = before;
        last_after = after;
    }
    // Xvfb's display runs at 60 Hz; an empty frame takes far less. A frame
    // that comes late on a busy machine lets the next ones catch up by less
    // than two refreshes, never more.
    EXPECT_GE(sum, (FRAMES - 2) / 60.0);
    // The frame times add up to the distance between the two frames' clocks.
    constexpr double ROUNDING = 1e-9;
    EXPECT_GE(sum, last_before - first_after - ROUNDING);
    EXPECT_LE(sum, last_after - first_before + ROUNDING);
}

TEST(Window, HiddenWindowDrawsNothingAndSleepsBetweenFrames) {
    Window w;
    ASSERT_TRUE(w.opened) << w.opened.error();
    ASSERT_TRUE(window::next_frame());
    SDL_Window* sdl = SDL_GL_GetCurrentWindow();
    ASSERT_NE(sdl, nullptr);
    SDL_HideWindow(sdl);
    ASSERT_TRUE(window::next_frame());
    EXPECT_TRUE(window::hidden());
    draw::clear({1, 0, 0, 1});
    EXPECT_FALSE(draw::capture().has_value());
    ASSERT_TRUE(window::next_frame());
    EXPECT_GE(window::frame_time(), 0.045);

    SDL_ShowWindow(sdl);
    ASSERT_TRUE(window::next_frame());
    EXPECT_FALSE(window::hidden());
    draw::clear({1, 0, 0, 1});
    const auto shot = draw::capture();
    ASSERT_TRUE(shot.has_value());
    EXPECT_TRUE(near(at(*shot, 10, 10), {255, 0, 0}, 2)) << show(at(*shot, 10, 10));
}
