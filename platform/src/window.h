#pragma once
// The one window with its GL ES 2.0 context, the per-frame loop, input,
// the clipboard and the clocks. UI thread only.
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/src/result.h"
#include "platform/src/image.h"
#include "platform/src/types.h"

namespace pool_platform::window {

struct Config {
    std::string title = "Vorlane";
    int width = 1280; // logical pixels
    int height = 720;
    int samples = 4; // multisampling asked for; dropped when unavailable
    // Multisampling under a software renderer, which pays for every sample
    // of every pixel on the CPU.
    int software_samples = 0;
    // Frames wait for the display's refresh when presenting does not.
    bool paced = true;
    bool resizable = true;
    bool high_dpi = true;
    std::vector<image::Image> icons; // RGBA, e.g. 16, 32 and 64 pixels
};

// Why next_frame() said false.
enum class Stop : std::uint8_t { none, closed, quit, hangup, interrupt, terminate, display_lost };

// Ends the process where no frame can end it: a stop signal while the window
// is being opened (a display that never answers holds opening forever), or
// the display breaking then. `detail` says what broke, for display_lost.
// Called from a signal handler: async-signal-safe calls only; never returns.
using EndNow = void (*)(Stop why, const char* detail);
// For the whole process, before anything that can meet them: the stop
// signals (hang-up, interrupt, terminate) are noted for next_frame(), or end
// the process through `end` while the window is being opened; one ignored at
// start stays ignored; SIGPIPE is ignored; the display library's fatal
// handlers are taken (display::guard), and a fault or abort of the process's
// own once the display is gone ends as a lost display (fault::guard). Without it,
// open() catches the stop signals itself until close().
void catch_stops(EndNow end);

// Opens the window and attaches the drawing layer. Fails when no window can
// be shown: no display (the video driver left has no visible window, unless
// SDL_VIDEODRIVER asked for it), or no window or GL context there.
pool_core::Status open(const Config& config);
// Presents the frame drawn so far, waits for the next frame's time (the
// display's refresh, when presenting does not wait for it), then gathers the
// next frame's input. While the window is hidden or minimised nothing is
// drawn or presented and frames come a few times per second.
// False once the user closed the window, quit() was called, a stop signal
// came (hang-up, interrupt, terminate) or the display went away.
bool next_frame();
Stop stopped();
// After display_lost: what failed, for the log.
std::string display_failure();
// After a display loss nothing of the window is torn down: the connection is
// gone, and the process is about to end.
void close();
void quit();
bool is_open();
// The window is hidden or minimised: what is drawn goes nowhere.
bool hidden();
// Samples per pixel of the window's multisampling, 0 for none.
int samples();
// The GL renderer draws on the CPU (its name says so).
bool software();

float dpi_scale();
// The scale that drawing without a window (to the recorder) takes, as a display
// of that scale would give it; 1 unless set. An open window's own scale wins.
void set_windowless_scale(float s);
Vec2 pixel_size();   // drawable size in physical pixels
Vec2 logical_size(); // pixel size divided by the DPI scale

double frame_time(); // seconds the last frame took
double time();       // seconds since the window opened
double wall_time();  // Unix time in seconds

} // namespace pool_platform::window

namespace pool_platform::input {

enum class Key : std::uint8_t {
    Unknown,
    Escape,
    Enter,
    Backspace,
    Delete,
    Tab,
    Space,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Num0,
    Num1,
    Num2,
    Num3,
    Num4,
    Num5,
    Num6,
    Num7,
    Num8,
    Num9,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Minus,
    Equal,
    Count,
};

enum class Button : std::uint8_t { Left, Right, Middle };

// One key press or one typed character. A frame keeps every one of them in the
// order they came, so fast typing loses nothing between two frames.
struct Stroke {
    Key key = Key::Unknown; // the key pressed; Unknown for a typed character
    char32_t ch = 0;        // the character typed; 0 for a key press
    bool operator==(const Stroke&) const = default;
};

// Everything read in one frame; physical pixels for the pointer.
struct State {
    Vec2 mouse;
    std::bitset<3> down;
    std::bitset<3> pressed;      // went down this frame
    std::bitset<3> released;     // went up this frame
    std::vector<Vec2> wheels;    // this frame's wheel events, in the order they came
    std::vector<Stroke> strokes; // this frame's key presses and typed characters, in order
    std::bitset<static_cast<std::size_t>(Key::Count)> keys_down;
    bool quit = false;
};

const State& state();
// Replaces the state, for tests and for replaying input without a window.
void set_state(const State& s);

bool key_down(Key k);
// Pressed at least once this frame.
bool key_pressed(Key k);
std::span<const Stroke> strokes();
bool mouse_down(Button b);
bool mouse_pressed(Button b);
bool mouse_released(Button b);
Vec2 mouse_position();
// The sum of this frame's wheel events.
Vec2 wheel();
// This frame's wheel events one by one, in notches, in order.
std::span<const Vec2> wheels();
// This frame's typed characters, in order.
std::u32string typed();

std::string clipboard();
// Fails, with the reason, when there is no window or the system refuses.
pool_core::Status set_clipboard(std::string_view utf8);

} // namespace pool_platform::input
