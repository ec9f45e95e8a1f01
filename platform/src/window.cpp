#include "platform/src/window.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/src/display.h"
#include "platform/src/draw.h"
#include "platform/src/fault.h"
#include "platform/src/text.h"
#include "platform/src/utf8.h"

namespace pool_platform {

namespace {

using Clock = std::chrono::steady_clock;

// While hidden, frames keep the link, the timers and the sounds going.
constexpr auto HIDDEN_FRAME = std::chrono::milliseconds(50);

struct Win {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool library = false; // a hold on the GL library of our own
    bool quit = false;
    window::Stop stop = window::Stop::none;
    bool hidden = false;
    bool software = false;
    int samples = 0;
    bool paced = true;
    bool pace = false; // presenting does not wait for the display
    Clock::duration period = std::chrono::microseconds(16667);
    Clock::time_point due;       // when the next frame may start
    Clock::time_point last_swap; // for telling whether presenting waits
    int quick = 0;               // frames in a row presented well before the refresh
    std::uint64_t frames = 0;
    std::uint64_t start = 0;
    std::uint64_t last = 0;
    double frame_time = 0;
    float dpi = 1;
    float windowless = 1;
    int pw = 0, ph = 0;
};

thread_local Win W;
thread_local input::State S;

// A stop signal ends the loop like a closed window, so the close steps run;
// the default action would end the process wherever it stood.
volatile std::sig_atomic_t SIGNALLED = 0;
// Set while open() runs: a signal then ends the process through END.
volatile std::sig_atomic_t OPENING = 0;
window::EndNow END = nullptr; // set by catch_stops(), for the process's life

#if !defined(_WIN32)
constexpr std::array<int, 3> STOP_SIGNALS{SIGHUP, SIGINT, SIGTERM};
std::array<struct sigaction, 3> OLD_ACTIONS{};
#endif

window::Stop stop_of_signal(int sig) {
#if !defined(_WIN32)
    if (sig == SIGHUP) return window::Stop::hangup;
#endif
    return sig == SIGINT ? window::Stop::interrupt : window::Stop::terminate;
}

void on_signal(int sig) {
    SIGNALLED = sig;
    if (OPENING && END) END(stop_of_signal(sig), nullptr);
}

void catch_signals() {
    SIGNALLED = 0;
#if !defined(_WIN32)
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i) {
        sigaction(STOP_SIGNALS[i], nullptr, &OLD_ACTIONS[i]);
        // An ignored signal stays ignored: nohup, or a background job's SIGINT.
        if (OLD_ACTIONS[i].sa_handler != SIG_IGN) sigaction(STOP_SIGNALS[i], &sa, nullptr);
    }
#else
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
#endif
}

void release_signals() {
#if !defined(_WIN32)
    for (std::size_t i = 0; i < STOP_SIGNALS.size(); ++i)
        sigaction(STOP_SIGNALS[i], &OLD_ACTIONS[i], nullptr);
#else
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
#endif
}

// Notes the first reason to stop; later ones do not change it.
bool stopping() {
    if (W.stop == window::Stop::none) {
        if (display::lost())
            W.stop = window::Stop::display_lost;
        else if (const int sig = SIGNALLED)
            W.stop = stop_of_signal(sig);
    }
    return W.stop != window::Stop::none;
}

using input::Key;

Key key_of(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    }
    if (k >= SDLK_0 && k <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    }
    switch (k) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftControl;
    case SDLK_RCTRL: return Key::RightControl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equal;
    default: return Key::Unknown;
    }
}

int button_of(std::uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

void measure_window() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(W.window, &ww, &wh);
    SDL_GL_GetDrawableSize(W.window, &W.pw, &W.ph);
    W.dpi = ww > 0 ? static_cast<float>(W.pw) / static_cast<float>(ww) : 1.0f;
    if (!(W.dpi > 0.0f)) W.dpi = 1.0f;
    draw::attach_gl(static_cast<float>(W.pw) / W.dpi, static_cast<float>(W.ph) / W.dpi, W.pw, W.ph);
}

SDL_Window* make_window(const window::Config& c, int samples) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Nothing is depth-tested or stencilled: with multisampling such buffers
    // would cost several bytes per sample of every pixel for nothing.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (c.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (c.high_dpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    return SDL_CreateWindow(c.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            c.width, c.height, flags);
}

// Renderers that draw on the CPU name themselves in GL_RENDERER.
bool software_renderer() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!name) return false;
    std::string n = name;
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software"})
        if (n.find(word) != std::string::npos) return true;
    return false;
}

// The refresh rate of the window's display mode, 60 Hz when unknown.
void measure_refresh() {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(W.window);
    int hz = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    W.period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / hz));
}

// Waits for the next frame's time. Deadlines follow one another a refresh
// apart, so the wait does not drift; a loop that falls behind by more than a
// frame starts again from now instead of hurrying to catch up.
void pace() {
    const Clock::time_point now = Clock::now();
    if (W.hidden) {
        std::this_thread::sleep_until(now + HIDDEN_FRAME);
        W.due = Clock::now();
        return;
    }
    if (!W.pace) {
        // Presenting that returns well before a refresh has gone by does not
        // wait for the display, whatever the swap interval said.
        W.quick = now - W.last_swap < W.period / 2 ? W.quick + 1 : 0;
        W.last_swap = now;
        if (W.quick < 30) return;
        W.pace = true;
        W.due = now;
    }
    W.due += W.period;
    if (W.due + W.period < now)
        W.due = now;
    else
        std::this_thread::sleep_until(W.due);
}

void set_icon(const std::vector<image::Image>& icons) {
    // SDL2 takes one icon; the largest scales down best.
    const image::Image* best = nullptr;
    for (const auto& i : icons) {
        if (i.channels != 4 || i.pixels.size() != std::size_t(i.width) * i.height * 4) continue;
        if (!best || i.width > best->width) best = &i;
    }
    if (!best) return;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(best->pixels.data()), static_cast<int>(best->width),
        static_cast<int>(best->height), 32, static_cast<int>(best->width * 4),
        SDL_PIXELFORMAT_RGBA32);
    if (!s) return;
    SDL_SetWindowIcon(W.window, s);
    SDL_FreeSurface(s);
}

// Drivers that draw where nobody sees it; SDL falls back to them when no
// display answers.
bool invisible_driver(const char* name) {
    if (!name) return true;
    for (const char* n : {"offscreen", "dummy", "evdev"})
        if (SDL_strcasecmp(name, n) == 0) return true;
    return false;
}

// With no Wayland display to be had (none named by a path or a socket, no
// runtime folder to find one in), SDL's Wayland driver would fail only after
// libwayland printed a line of its own ("XDG_RUNTIME_DIR is invalid…"): the
// drivers are tried in SDL's order without it.
void skip_unreachable_wayland() {
    const char* socket = std::getenv("WAYLAND_SOCKET");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if ((socket && *socket) || (display && display[0] == '/') || (runtime && runtime[0] == '/'))
        return;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        if (!name || SDL_strcasecmp(name, "wayland") == 0) continue;
        if (!drivers.empty()) drivers += ',';
        drivers += name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

std::string no_display() {
    const char* d = std::getenv("DISPLAY");
    if (!d || !*d) return "нет дисплея (DISPLAY не задан)";
    return std::string("нет дисплея (DISPLAY=") + d + ")";
}

} // namespace

namespace window {

void catch_stops(EndNow end) {
    END = end;
    catch_signals();
#if !defined(_WIN32)
    // A peer that closed its end makes a write fail, not the process end.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    // Once the window is up its connection is watched, and the loop ends.
    display::guard([](const char* why) {
        if (END && OPENING) END(Stop::display_lost, why);
    });
    // The window's libraries may fault on a connection that broke under them,
    // while the window opens or later.
    fault::guard([] { END(Stop::display_lost, "соединение разорвано"); });
}

pool_core::Status open(const Config& config) {
    if (W.window) return pool_core::err("window already open");
    // A stop that came before, or comes while a display keeps us waiting,
    // ends the process here: nothing is built yet that a frame must close.
    OPENING = 1;
    if (const int sig = SIGNALLED; sig && END) END(stop_of_signal(sig), nullptr);
    struct Opened {
        ~Opened() { OPENING = 0; }
    } opened;
    // Which connection a fault may find gone; looking up DISPLAY's host may
    // wait, as connecting to it may.
    display::find_server();
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_SCALING, "1");
    // Stop signals are ours (catch_signals), each one named in the log.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked || !*asked) skip_unreachable_wayland();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return pool_core::err(SDL_GetError());
    if ((!asked || !*asked) && invisible_driver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return pool_core::err(no_display());
    }
    // Held until close, so a second window does not load the driver again.
    W.library = SDL_GL_LoadLibrary(nullptr) == 0;
    const auto fail = [] {
        std::string e = SDL_GetError();
        if (W.gl) SDL_GL_DeleteContext(W.gl);
        if (W.window) SDL_DestroyWindow(W.window);
        W.gl = nullptr;
        W.window = nullptr;
        if (W.library) SDL_GL_UnloadLibrary();
        W.library = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return pool_core::err(std::move(e));
    };
    // Hidden until the renderer is known: a software one gets a window of
    // its own with less multisampling.
    const auto create = [&](int samples) {
        W.window = make_window(config, samples);
        W.samples = samples;
        if (!W.window && samples > 0) {
            W.window = make_window(config, 0);
            W.samples = 0;
        }
        if (!W.window) return false;
        W.gl = SDL_GL_CreateContext(W.window);
        return W.gl != nullptr;
    };
    if (!create(config.samples)) return fail();
    SDL_GL_MakeCurrent(W.window, W.gl);
    W.software = software_renderer();
    if (W.software && W.samples > config.software_samples) {
        SDL_GL_DeleteContext(W.gl);
        SDL_DestroyWindow(W.window);
        W.gl = nullptr;
        W.window = nullptr;
        if (!create(config.software_samples)) return fail();
        SDL_GL_MakeCurrent(W.window, W.gl);
    }
    SDL_ShowWindow(W.window);
    W.paced = config.paced;
    W.pace = SDL_GL_SetSwapInterval(1) != 0 && W.paced;
    W.quick = 0;
    W.hidden = false;
    measure_refresh();
    W.due = W.last_swap = Clock::now();
    set_icon(config.icons);
    SDL_StartTextInput();
    display::watch(W.window);
    if (!END) catch_signals();
    W.quit = false;
    W.stop = Stop::none;
    W.frames = 0;
    W.start = W.last = SDL_GetPerformanceCounter();
    W.frame_time = 0;
    S = input::State{};
    measure_window();
    return {};
}

bool is_open() {
    return W.window != nullptr;
}

bool hidden() {
    return W.window && W.hidden;
}
int samples() {
    return W.window ? W.samples : 0;
}
bool software() {
    return W.window && W.software;
}

bool next_frame() {
    if (!W.window) return false;
    // A broken display is not drawn to again.
    if (stopping() && W.stop == Stop::display_lost) return false;
    draw::flush();
    // The frame's own drawing may have found it broken.
    if (stopping() && W.stop == Stop::display_lost) return false;
    if (W.frames > 0 && !W.hidden) SDL_GL_SwapWindow(W.window);
    ++W.frames;
    // Nothing queued points at the glyph atlas now.
    text::frame_start();
    if (W.frames > 1 && (W.paced || W.hidden)) pace();
    const std::uint64_t now = SDL_GetPerformanceCounter();
    W.frame_time =
        static_cast<double>(now - W.last) / static_cast<double>(SDL_GetPerformanceFrequency());
    W.last = now;

    S.pressed.reset();
    S.released.reset();
    S.strokes.clear();
    S.wheels.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            W.quit = true;
            if (W.stop == Stop::none) W.stop = Stop::closed;
            break;
        case SDL_KEYDOWN: {
            const Key k = key_of(e.key.keysym.sym);
            if (!e.key.repeat && k != Key::Unknown) S.strokes.push_back({k, 0});
            S.keys_down.set(static_cast<std::size_t>(k));
            break;
        }
        case SDL_KEYUP:
            S.keys_down.reset(static_cast<std::size_t>(key_of(e.key.keysym.sym)));
            break;
        case SDL_TEXTINPUT:
            for (const char32_t c : utf8::decode(e.text.text))
                S.strokes.push_back({Key::Unknown, c});
            break;
        case SDL_MOUSEMOTION:
            S.mouse = {static_cast<float>(e.motion.x) * W.dpi,
                       static_cast<float>(e.motion.y) * W.dpi};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int b = button_of(e.button.button);
            S.mouse = {static_cast<float>(e.button.x) * W.dpi,
                       static_cast<float>(e.button.y) * W.dpi};
            if (b < 0) break;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            S.down.set(static_cast<std::size_t>(b), down);
            (down ? S.pressed : S.released).set(static_cast<std::size_t>(b));
            break;
        }
        case SDL_MOUSEWHEEL: S.wheels.push_back({e.wheel.preciseX, e.wheel.preciseY}); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MOVED ||
                e.window.event == SDL_WINDOWEVENT_DISPLAY_CHANGED)
                measure_refresh();
            break;
        default: break;
        }
    }
    const bool was_hidden = W.hidden;
    W.hidden = (SDL_GetWindowFlags(W.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) != 0;
    draw::pause(W.hidden);
    if (was_hidden && !W.hidden) W.due = W.last_swap = Clock::now();
    S.keys_down.reset(static_cast<std::size_t>(Key::Unknown));
    if (stopping()) W.quit = true;
    S.quit = W.quit;
    measure_window();
    return !W.quit;
}

Stop stopped() {
    return W.stop;
}

std::string display_failure() {
    return display::why();
}

void close() {
    if (!W.window) return;
    if (!END) release_signals();
    draw::detach_gl();
    if (display::lost()) {
        // Every call on the broken connection would return at once, and the
        // driver's may not: the process ends without them.
        W.gl = nullptr;
        W.window = nullptr;
        W.library = false;
        return;
    }
    display::unwatch();
    SDL_StopTextInput();
    SDL_GL_DeleteContext(W.gl);
    SDL_DestroyWindow(W.window);
    W.gl = nullptr;
    W.window = nullptr;
    if (W.library) SDL_GL_UnloadLibrary();
    W.library = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void quit() {
    W.quit = true;
    if (W.stop == Stop::none) W.stop = Stop::quit;
}

float dpi_scale() {
    return W.window ? W.dpi : W.windowless;
}
void set_windowless_scale(float s) {
    W.windowless = s > 0 ? s : 1.0f;
}
Vec2 pixel_size() {
    return {static_cast<float>(W.pw), static_cast<float>(W.ph)};
}
Vec2 logical_size() {
    return {static_cast<float>(W.pw) / dpi_scale(), static_cast<float>(W.ph) / dpi_scale()};
}

double frame_time() {
    return W.frame_time;
}
double time() {
    if (!W.window) return 0;
    return static_cast<double>(SDL_GetPerformanceCounter() - W.start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}
double wall_time() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

} // namespace window

namespace input {

const State& state() {
    return S;
}
void set_state(const State& s) {
    S = s;
}

bool key_down(Key k) {
    return S.keys_down.test(static_cast<std::size_t>(k));
}
bool key_pressed(Key k) {
    return std::any_of(S.strokes.begin(), S.strokes.end(),
                       [k](const Stroke& s) { return s.ch == 0 && s.key == k; });
}
std::span<const Stroke> strokes() {
    return S.strokes;
}
bool mouse_down(Button b) {
    return S.down.test(static_cast<std::size_t>(b));
}
bool mouse_pressed(Button b) {
    return S.pressed.test(static_cast<std::size_t>(b));
}
bool mouse_released(Button b) {
    return S.released.test(static_cast<std::size_t>(b));
}
Vec2 mouse_position() {
    return S.mouse;
}
Vec2 wheel() {
    Vec2 sum;
    for (const Vec2 w : S.wheels) {
        sum.x += w.x;
        sum.y += w.y;
    }
    return sum;
}
std::span<const Vec2> wheels() {
    return S.wheels;
}
std::u32string typed() {
    std::u32string out;
    for (const Stroke& s : S.strokes)
        if (s.ch != 0) out.push_back(s.ch);
    return out;
}

std::string clipboard() {
    if (!W.window) return {};
    char* t = SDL_GetClipboardText();
    std::string out = t ? t : "";
    SDL_free(t);
    return out;
}

pool_core::Status set_clipboard(std::string_view utf8) {
    if (!W.window) return pool_core::err("no window");
    if (SDL_SetClipboardText(std::string(utf8).c_str()) == 0) return {};
    const std::string why = SDL_GetError();
    return pool_core::err(why.empty() ? std::string("the system refused the text") : why);
}

} // namespace input

} // namespace pool_platform
