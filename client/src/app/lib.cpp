#include "client/src/app/lib.h"
#include "core/src/xp.h"

#include "client/src/app/halls_ctl.h"
#include "client/src/app/previews.h"
#include "client/src/app/table_top.h"
#include "client/src/kit/account.h"
#include "client/src/kit/assets.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/flags.h"
#include "client/src/kit/locale.h"
#include "client/src/kit/options.h"
#include "client/src/kit/share.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/coach.h"
#include "client/src/table/seat.h"
#include "platform/src/assets.h"
#include "platform/src/audio.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/log.h"
#include "platform/src/text.h"
#include "platform/src/thread.h"
#include "platform/src/window.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iterator>
#include <span>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pool_client {

namespace window = pool_platform::window;
using pool_core::proto::ToServer;

// ---- snapshots ----

void Snaps::at(double due, std::string label) {
    if (!dir || pending.size() + taken >= LIMIT) return;
    pending.emplace_back(due, std::move(label));
}

std::optional<std::string> Snaps::take(double now) {
    if (!dir) return std::nullopt;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->first > now) continue;
        std::string label = std::move(it->second);
        pending.erase(it);
        ++taken;
        return (std::filesystem::path(*dir) / file_name(taken, label)).string();
    }
    return std::nullopt;
}

std::string Snaps::file_name(std::uint32_t n, std::string_view label) {
    // The label comes from code, but a file name must never leave the folder.
    std::string clean;
    for (char ch : label) {
        if (clean.size() == 40) break;
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                        (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
        clean += ok ? ch : '_';
    }
    if (clean.empty()) clean = "snap";
    std::string out = n < 10 ? "0" : "";
    out += std::to_string(n);
    out += '-';
    out += clean;
    out += ".png";
    return out;
}

// ---- the account and the link ----

double CoinCounter::shown(double now) const {
    if (now < tween.start + tween.duration) return tween.value(now);
    return tween.to;
}

bool CoinCounter::counting(double now) const {
    return tween.from != tween.to && tween.start <= now && now < tween.start + tween.duration;
}

net::Link connect(std::string_view server, Acct& acct) {
    net::Link link = net::Link::connect(std::string(server));
    const std::string token = account::hello_token(server, acct.token.value_or(""));
    // A stored empty token still goes out as one; a withheld token does not.
    acct.hello_token = acct.token.has_value() && account::token_travels(server);
    link.send(ToServer::Hello{token, 3});
    return link;
}

net::Link& Client::ensure() {
    if (link) return *link;
    if (offline_preview()) {
        // Previews run on sample data without a server: no link is made, and
        // the request goes to a link that leads nowhere.
        diag::line("показ экрана без сервера: запрос не отправлен");
        nowhere = net::Link{};
        return nowhere;
    }
    link = connect(cli.server, acct);
    return *link;
}

bool Client::send_if_linked(ToServer msg) {
    if (!link) return false;
    link->send(std::move(msg));
    return true;
}

void Client::drop_link(bool keep_draw) {
    link.reset();
    // Nothing of the match comes on a new link unless it is resumed there, and
    // nothing of the last account's: the match on the table is not its.
    due.here = false;
    if (keep_draw) {
        // The match beneath the draw keeps its owner for the card.
        before.here = false;
        return;
    }
    // A draw, and a request for a match, end with their link.
    end_draw();
    asked.reset();
    before = Due{};
}

void Client::end_draw() {
    if (!due.drawn) return;
    due = std::move(before);
    before = Due{};
    // The card on the screen has back what the draw set aside, in its order.
    play::Play* p = match();
    std::deque<play::Play::Note> back;
    for (auto it = held.begin(); it != held.end();) {
        if (it->drawn && p) {
            back.push_back(play::Play::Note{std::move(it->text), it->good, it->honours});
            it = held.erase(it);
            continue;
        }
        it->drawn = false;
        ++it;
    }
    if (!p) return;
    p->toasts.insert(p->toasts.begin(), std::make_move_iterator(back.begin()),
                     std::make_move_iterator(back.end()));
    const auto from =
        held_rings.begin() + static_cast<std::ptrdiff_t>(std::min(drawn_rings, held_rings.size()));
    award.push(std::span<const std::uint8_t>(from, held_rings.end()));
    held_rings.erase(from, held_rings.end());
}

void Client::back_off(double now) {
    next_connect = now + retry_delay;
    retry_delay = std::min(2.0 * retry_delay, 30.0);
}

void Client::say(std::string text, bool good, double now) {
    toast = Toast{std::move(text), good, now};
}

void Client::say_after(Toast note, double now) {
    note.shown = now;
    // A break draw opens the next match: nothing of the last goes over it.
    if (toast || !held.empty() || rps)
        held.push_back(std::move(note));
    else
        toast = std::move(note);
}

void Client::end_last_match_notes() {
    std::erase_if(held, [](const Toast& t) { return t.last_match; });
    if (toast && toast->last_match) toast.reset();
}

void Client::end_account_notes() {
    std::erase_if(held, [](const Toast& t) { return t.account; });
    if (toast && toast->account) toast.reset();
    // Experience queued on a card is about the account too.
    if (play::Play* p = match())
        std::erase_if(p->toasts, [](const play::Play::Note& n) { return n.honours; });
}

play::Play* Client::match() {
    if (auto* s = screen.get<Screen::Play>()) return s->p.get();
    return nullptr;
}

pin::PinView* Client::pin_pad() {
    if (auto* s = screen.get<Screen::Pin>()) return &s->view;
    if (auto* s = screen.get<Screen::Play>(); s && s->pad) return &*s->pad;
    return nullptr;
}

bool Client::offline_preview() const {
    return previewing(cli);
}

bool screen_preview(const Cli& o) {
    return o.bracket_screen || o.play_screen || o.practice_screen || o.party_screen ||
           o.delete_screen || o.rewards_screen || o.hall_screen || o.shop_screen || o.pin_screen ||
           o.photo_screen || o.intro_screen || o.wait_screen;
}

bool previewing(const Cli& o) {
    return screen_preview(o) || o.rps_screen || o.sample_rematch || o.sample_award ||
           o.sample_friends || o.sample_tapes || o.sample_coins || o.sample_sky || o.profile_query;
}

std::uint32_t level_of(std::uint64_t xp) {
    return pool_core::xp::level(xp);
}

std::optional<std::array<std::size_t, 3>> hall_of(std::uint8_t t) {
    if (t >= 30 && t <= 59) return std::array<std::size_t, 3>{0, (t - 30u) / 5u, (t - 30u) % 5u};
    if (t >= 60 && t <= 64) return std::array<std::size_t, 3>{1, 1, t - 60u};
    if (t == 65) return std::array<std::size_t, 3>{2, 0, 0};
    if (t == 66) return std::array<std::size_t, 3>{1, 0, 0};
    return std::nullopt;
}

// ---- start-up ----

namespace {

// A required font that does not load says so; the caller ends the game.
std::optional<pool_platform::text::Font> font(pool_platform::Bytes bytes, std::string_view name,
                                              bool required) {
    auto got = pool_platform::text::load(bytes, name);
    if (auto* f = std::get_if<pool_platform::text::Font>(&got)) return *f;
    const std::string why = std::get<pool_platform::Error>(got).text;
    if (required)
        diag::line("шрифт вшит в сборку: " + why);
    else
        diag::line("шрифт «" + std::string(name) + "» не загрузился: " + why);
    return std::nullopt;
}

// The first request the options ask for.
screens::Act first_request(const Cli& cli) {
    using A = screens::Act;
    if (cli.join) return A::Join{0, *cli.join};
    if (cli.create) return A::Create{0};
    if (cli.quick)
        return A::Quick{static_cast<std::uint8_t>(std::min<std::uint64_t>(cli.table, 255))};
    if (cli.lang_screen) return A::OpenLanguage{};
    if (cli.duel_screen) return A::OpenDuel{};
    if (cli.board_screen) return A::OpenLeaders{};
    if (cli.settings_screen) return A::OpenSettings{};
    if (cli.about_screen) return A::OpenAbout{};
    if (cli.tutorial_screen) return A::Tutorial{};
    if (cli.profile_screen) return A::OpenProfile{};
    return A::None{};
}

std::optional<std::string> first_snap(const screens::Act& a, double& delay) {
    delay = 1.2;
    if (a.is<screens::Act::None>()) return "menu";
    if (a.is<screens::Act::OpenSettings>()) return "settings";
    if (a.is<screens::Act::OpenLanguage>()) return "lang";
    if (a.is<screens::Act::OpenAbout>()) return "about";
    if (a.is<screens::Act::OpenDuel>()) return "duel";
    delay = 1.5;
    if (a.is<screens::Act::OpenProfile>()) return "profile";
    if (a.is<screens::Act::Tutorial>()) return "tutorial";
    return std::nullopt;
}

} // namespace

std::unique_ptr<Client> start(Cli cli, Host host, double start_time) {
    auto c = std::make_unique<Client>();
    c->host = std::move(host);
    // Previews show sample data and leave the player's files as they were.
    account::store::keep_in_memory(previewing(cli));
    account::store::sweep(); // before the first write of this run
    c->settings = settings::load(cli);
    c->lessons = cli.lessons ? *cli.lessons : coach::load();
    c->sound = sound::Player::create(!cli.mute && c->settings.sound, cli.volume);

    c->snaps.dir = cli.snap_dir;
    if (c->snaps.dir) {
        std::error_code ec;
        std::filesystem::create_directories(*c->snaps.dir, ec);
        if (ec) {
            diag::line("папка снимков " + *c->snaps.dir + ": " + ec.message());
            c->snaps.dir.reset();
        }
    }

    screens::Act first = first_request(cli);
    double delay = 0;
    if (auto label = first_snap(first, delay)) c->snaps.at(start_time + delay, *label);

    c->acct.token = account::stored_token(cli.server);
    const bool quiet = cli.server != DEFAULT_SERVER || cli.autoplay || cli.snap_dir.has_value();
    c->table_meshes = tables::Table::create(static_cast<std::uint8_t>(cli.table));
    c->duel_index = std::min<std::uint64_t>(cli.table, 29);
    stats::Config config = stats::config_of(cli);
    if (!config.target.enabled()) diag::line("аналитика выключена: stats_id и stats_secret пусты");
    c->stats = stats::Stats::load(quiet, std::move(config));
    c->path.off = quiet;
    c->path.mark("open");
    c->cli = std::move(cli);
    const Cli& o = c->cli;

    {
        const auto unix_now = std::chrono::duration_cast<std::chrono::seconds>(
                                  std::chrono::system_clock::now().time_since_epoch())
                                  .count();
        const std::optional<std::string> given = setting("friend");
        c->friends.invite = share::invite_take(
            given ? std::optional<std::string_view>(*given) : std::nullopt, unix_now);
    }
    const bool invited = c->friends.invite.has_value();
    const bool plain = first.is<screens::Act::None>() && !o.autoplay && !screen_preview(o);
    c->act(std::move(first), start_time);
    // First-time only when the options' own first request left the lessons untouched.
    c->path.fresh = c->lessons == 0;
    previews::pin(*c, start_time);

    // Only a plain start may return to a match, so only it reads the entry (a
    // bad one is reported once, and never on a preview).
    std::optional<std::pair<std::string, std::string>> seat = plain ? seat::load() : std::nullopt;
    if (seat) {
        diag::line("запомнена партия " + seat->first + " — возвращаюсь");
        c->seat = std::move(seat);
        c->seat_owner = seat::load_owner();
        c->seat_stored = true;
        c->rejoin = std::pair{start_time, start_time};
        c->screen = Screen::Wait{Screen::Wait::Returning, {}, 0};
    }
    const std::optional<std::string> page = setting("screen");
    if (plain && !c->seat && !invited) c->route = page;
    if (plain && !c->seat && !page && !invited && c->lessons == 0 && !c->settings.kids.engaged())
        c->act(screens::Act::Tutorial{}, start_time);
    c->route_tick(start_time);
    previews::apply(*c, start_time);
    return c;
}

namespace {

// Start-up leaves the heap full of holes (the GL driver compiles shaders and
// builds its buffers in large temporary blocks). Blocks of a megabyte and
// more get mappings of their own, returned whole when freed; by default the
// threshold rises with every such block freed, so later large blocks would
// land in the heap and hold its pages for the rest of the run.
// The heap top is never shrunk on a free: a software GL driver frees a large
// block every frame, and each shrink stops every core its threads ran on to
// flush their address caches. The one trim after start-up gives back what
// start-up left.
void memory_policy() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

// Gives the pages of the freed start-up blocks back to the system.
void drop_startup_garbage() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// The line for a stop signal; null for other stops.
const char* signal_line(window::Stop stop) {
    switch (stop) {
    case window::Stop::hangup: return "сигнал SIGHUP: игра закрывается";
    case window::Stop::interrupt: return "сигнал SIGINT: игра закрывается";
    case window::Stop::terminate: return "сигнал SIGTERM: игра закрывается";
    default: return nullptr;
    }
}
constexpr const char* DISPLAY_HEAD = "дисплей: ";
constexpr const char* CLOSING = " — игра закрывается";

// Says why a loop that the player did not end by closing the window ended;
// the exit code: DISPLAY_LOST after a lost display, else 0.
int stop_line(window::Stop stop) {
    if (const char* line = signal_line(stop)) {
        diag::line(line);
        return 0;
    }
    if (stop != window::Stop::display_lost) return 0;
    diag::line(DISPLAY_HEAD + window::display_failure() + CLOSING);
    return DISPLAY_LOST;
}

// A stop before the window is up, where no frame can end the game: the same
// line and code as stop_line. Nothing is open or being written yet.
[[noreturn]] void end_now(window::Stop stop, const char* detail) {
    if (const char* line = signal_line(stop)) {
        pool_platform::log::line_now({line});
        std::_Exit(0);
    }
    pool_platform::log::line_now({DISPLAY_HEAD, detail, CLOSING});
    std::_Exit(DISPLAY_LOST);
}

} // namespace

int run(int argc, char** argv) {
    window::catch_stops(end_now);
    memory_policy();
    // The stored language is read before the options: a preview must leave it on disk
    // as it is even when it cannot be read. Previews are chosen by variables only.
    account::store::keep_in_memory(previewing(Cli::parse(std::span<const std::string_view>{})));
    const text::Lang lang = locale::init();
    Cli cli = Cli::parse(argc, argv);
    diag::line("сервер " + cli.server + ", автоигра " + (cli.autoplay ? "true" : "false") +
               ", язык " + std::string(lang.code()));

    window::Config config;
    config.icons = assets::window_icons();
    if (pool_core::Status opened = window::open(config); !opened) {
        diag::line("окно не открылось: " + opened.error());
        return NO_WINDOW;
    }
    // The sound player starts loading its clips on the first frame.
    sound::open_mixer();
    namespace assets = pool_platform::assets;
    const auto main_font = font(assets::font_main(), "основной", true);
    const auto fallback =
        main_font ? font(assets::font_fallback(), "запасной", true) : std::nullopt;
    if (!main_font || !fallback) {
        // A broken build: nothing can be written on the screen.
        pool_platform::audio::close();
        window::close();
        return NO_FONT;
    }
    const auto heading = font(assets::font_heading(), "заголовки", false);
    const auto cjk = font(assets::font_cjk(), "китайский", false);
    typeset::init(assets::font_main(), assets::font_heading(), heading, fallback, cjk);
    if (pool_core::Status f = flags::init(); !f) diag::line("флаги не загрузились: " + f.error());
    auto art = balls::BallArt::create(main_font, assets::font_fallback(), cli.flat);
    diag::line(std::string("шары: ") + (art.sphere ? "объёмные, шейдер" : "плоские"));

    Host host;
    host.capture = [](const std::string& path) {
        pool_platform::draw::flush();
        std::optional<pool_platform::image::Image> img = pool_platform::draw::capture();
        if (!img) {
            diag::line("снимок " + path + ": кадр не снят");
            return;
        }
        if (pool_core::Status w = pool_platform::image::write_png(path, *img); !w)
            diag::line("снимок " + path + ": " + w.error());
    };
    host.exit = [](int code) {
        std::fflush(stderr);
        std::_Exit(code);
    };
    host.wall = [] { return window::wall_time(); };
    host.clear = [] {
        pool_platform::draw::clear(pool_platform::Color{0.07f, 0.085f, 0.11f, 1.0f});
    };
    host.wheel = [] {
        std::vector<float> notches;
        for (const pool_platform::Vec2 w : pool_platform::input::wheels()) notches.push_back(w.y);
        return notches;
    };
    host.size = [] {
        const pool_platform::Vec2 s = window::logical_size();
        return std::pair{s.x, s.y};
    };

    std::unique_ptr<Client> c = start(std::move(cli), std::move(host), window::time());
    c->main_font = main_font;
    c->art = std::move(art);
    bool faces_ready = false;
    int frames = 0;
    double last = window::time();
    while (window::next_frame()) {
        const double now = window::time();
        double dt = window::frame_time();
        if (!(dt >= 0)) dt = now - last;
        last = now;
        c->frame(now, dt);
        if (!faces_ready) faces_ready = typeset::ready(text::current() == text::Lang::Zh);
        // The first frames compile the driver's shaders; then start-up is over.
        if (++frames == 3) drop_startup_garbage();
    }
    const int code = stop_line(window::stopped());
    // Closing the window while a slider drags leaves the settings like Back: stored first.
    if (auto* s = c->screen.get<Screen::Settings>(); s && s->view.dragged())
        c->act(screens::Act::Back{}, window::time());
    if (play::Play* p = tabletop::played(*c);
        p && p->settings_panel && p->settings_panel->dragged())
        c->act(screens::Act::SaveControls{true, p->settings_panel->copy}, window::time());
    c.reset();
    pool_platform::audio::close();
    window::close();
    // The link and the analytics sender finish once their channels close (the
    // link says goodbye to the server); a sign-in listener still waiting for
    // the browser is left to the process's end.
    if (!pool_platform::thread::settle(std::chrono::seconds(3)))
        diag::line("потоки связи не закончились за 3 с");
    if (code == DISPLAY_LOST) {
        // The GL driver may have written over memory once the display broke
        // under it; the process's own destructors would meet that at exit.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

} // namespace pool_client
