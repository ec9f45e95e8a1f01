#pragma once
// The immediate-mode interface kit: pointer hit tests, vector shapes on one
// rounded outline, buttons and surfaces, icons, the coin, the segmented
// control, the slider and the title block. Every function draws at once into
// the current frame and returns what the pointer did to it in this frame;
// nothing is retained between frames. UI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/text.h"
#include "platform/src/types.h"

namespace pool_client::ui {

using Rect = pool_platform::Rect;
using Color = pool_platform::Color;
using Vec2 = pool_platform::Vec2;
using Font = pool_platform::text::Font;

// The pointer and the frame clock as one frame saw them, in logical pixels.
struct Input {
    Vec2 pointer;
    Vec2 press_at;         // where the left button last went down
    bool down = false;     // the left button is down now
    bool pressed = false;  // went down during this frame
    bool released = false; // went up during this frame
    double time = 0;       // the frame clock, seconds
};

// This frame's input from the window: mouse position over the DPI scale.
Input input();

// While set, `touch` reports nothing: a layer drawn later takes the pointer.
extern thread_local bool BLOCKED;

// Entrance animations: when each animated element was first and last drawn.
struct Shown {
    std::uint32_t tag = 0;
    double first = 0;
    double last = 0;
};
extern thread_local std::vector<Shown> SHOWN;
// Seconds since the element's entrance began; the entrance begins again after
// more than `gap` seconds without a draw, or when the clock went back.
double appear(std::uint32_t tag, double now, double gap = 0.33);

struct Touch {
    bool hover = false;
    bool held = false;
    bool clicked = false;
};

// Edges count as inside. A release over the rectangle clicks wherever the
// press began; a click queues the click cue.
Touch touch(const Rect& r, bool enabled, const Input& in);
bool inside(const Rect& r, Vec2 p);
// Queues the interface click cue.
void click_cue();
// Cues queued by this thread so far, for tests.
std::uint64_t click_count();

// --- Primitives -------------------------------------------------------------

using Outline = std::array<Vec2, 28>;
Outline outline(const Rect& r, float radius);

void rrect(const Rect& r, float radius, const Color& top, const Color& bottom);
void rrect_line(const Rect& r, float radius, float width, const Color& c);
void shadow(const Rect& r, float radius, float size);
void halo(const Rect& r, float radius, float width, const Color& c);
void glow(float cx, float cy, float radius, const Color& c);
void sheen(const Rect& r, float radius, double time, float period, float phase, float strength);
std::array<Vec2, 37> rsq_path(float cx, float cy, float half, float radius);
void rsq_stroke(float cx, float cy, float half, float radius, float width, float fraction,
                const Color& c);

// Shapes the icons and widgets share: a band of a ring between `inner` and
// `inner + thickness` (degrees, clockwise on screen), a filled ellipse of 20
// segments, and a dot (regular polygon, rotation 0).
void ring_arc(float cx, float cy, int sides, float inner, float thickness, float start_deg,
              float sweep_deg, const Color& c);
void ellipse(float cx, float cy, float rx, float ry, float rotation_deg, const Color& c);
void dot(float cx, float cy, float radius, const Color& c, int sides = 20);

// --- Colours ----------------------------------------------------------------

constexpr Color rgb(int r, int g, int b, float a = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, a};
}
inline constexpr Color GOLD_TOP = rgb(255, 224, 96);
inline constexpr Color GOLD_BOTTOM = rgb(255, 150, 0);
inline constexpr Color GOLD_RIM = rgb(255, 246, 200, 0.95f);
inline constexpr Color GOLD_HALO = rgb(255, 176, 0);
inline constexpr Color BLUE = {0.33f, 0.6f, 1.0f, 1.0f};
inline constexpr Color LIGHT = {0.96f, 0.965f, 1.0f, 1.0f};
inline constexpr Color DIM = {0.62f, 0.68f, 0.84f, 1.0f};
inline constexpr Color DARK = {0.17f, 0.09f, 0.0f, 1.0f};
// The accents every screen writes in: gold for coins and highlights, green
// for success, red for warnings.
inline constexpr Color GOLD = {1.0f, 0.77f, 0.24f, 1.0f};
inline constexpr Color GREEN = {0.125f, 0.91f, 0.475f, 1.0f};
inline constexpr Color RED = {1.0f, 0.36f, 0.42f, 1.0f};
inline constexpr Color CARET = GOLD;

// --- Icons and the coin -----------------------------------------------------

enum class Icon : std::uint8_t {
    SoundOff,
    SoundOn,
    Play,
    Plus,
    Keyboard,
    Cup,
    Globe,
    Gear,
    Muted,
    Check,
    Replay,
    Bank,
    Back,
    Lock,
};
inline constexpr int ICON_KINDS = 14;

void icon(Icon kind, float cx, float cy, float size, const Color& c);
void gear(float cx, float cy, float radius, const Color& c);
void globe(float cx, float cy, float radius, const Color& c);
// `squash` is the cosine of a spinning coin's turn.
void coin(float cx, float cy, float r, float squash, float alpha);

// --- Buttons and surfaces ---------------------------------------------------

enum class Style : std::uint8_t { Gold, Glass, Green, Red };

struct Plate {
    Rect drawn;
    Color label;
    bool clicked = false;
};

Plate plate(const Rect& r, Style style, bool enabled, const Input& in);
bool button(const Font& font, std::string_view label, const Rect& r, Style style, bool enabled,
            const Input& in);
// As `button`, but the label is never cut: it shrinks as far as its room
// asks, for labels that carry a figure.
bool button_whole(const Font& font, std::string_view label, const Rect& r, Style style,
                  bool enabled, const Input& in);
bool icon_button(const Font& font, const Rect& r, Icon kind, std::string_view label, Style style,
                 bool enabled, bool heading, const Input& in);
float icon_button_width(const Font& font, std::string_view label, float h, float smallest,
                        float largest);
bool icon_square(const Rect& r, Icon kind, const Input& in);
// The round glass face `icon_square` draws its icon on: grows under the
// pointer, shrinks while held.
struct Face {
    Rect drawn;
    bool clicked = false;
};
Face round_face(const Rect& r, const Input& in);
void panel(const Rect& r, float radius, double time);
void card(const Rect& r, float radius, const Color& accent, bool highlighted, double time);
void capsule(const Rect& r, const Color& accent, float light);
void chip(const Rect& r, bool selected, bool lit, double time);
void count_badge(const Font& font, float cx, float cy, std::uint64_t count, float r);
std::string coins_text(std::int64_t amount);

// The initials disc that stands in for a missing photo.
inline constexpr std::array<Color, 6> AVATAR_PALETTE = {rgb(66, 133, 244), rgb(219, 68, 55),
                                                        rgb(15, 157, 88),  rgb(171, 71, 188),
                                                        rgb(255, 112, 67), rgb(0, 151, 167)};
int avatar_colour(std::string_view name);
void avatar(const Font& font, std::string_view name, float cx, float cy, float r, float alpha,
            const Color& rim);
// The first character in upper case (full mapping), empty for an empty text.
std::string initial(std::string_view name);
// Upper case by the Unicode rules, as keyboard labels show letters.
std::u32string upper(char32_t c);

// --- Segmented control, slider, title block ---------------------------------

// Reads the pointer itself and ignores BLOCKED; a release over the selected
// segment chooses nothing.
std::optional<std::size_t> segmented(const Font& font, const Rect& r,
                                     std::span<const std::string_view> labels, std::size_t selected,
                                     const Input& in);

struct Slid {
    bool changed = false;
    float value = 0;
};
// `dragging` is kept by the caller between frames.
Slid slider(const Rect& r, float value, float mark, bool& dragging, const Input& in);

// `box` gives x, y and w of the description lines (h unused).
void title_block(const Font& font, std::string_view title, float title_y, float title_max,
                 const Rect& box, std::string_view description, const Color& colour, float u,
                 bool centred);

// The interface language (0..5), Arabic = 5.
int lang();
inline bool arabic() {
    return lang() == 5;
}

// --- Clipping ------------------------------------------------------------------

// Limits drawing to a logical rectangle, widened to whole device pixels;
// `pool_platform::draw::clip(std::nullopt)` ends it.
void clip_to(const Rect& r);

} // namespace pool_client::ui
