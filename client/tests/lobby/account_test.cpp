// The account screens without a window: the PIN pad and its checks on a fake
// wall clock, the profile editor's text rules and country search, the photo
// upload's encoding, and the settings screen's reports.
#include "client/src/app/lib.h"
#include "client/src/app/polls.h"
#include "client/src/kit/share.h"
#include "client/src/kit/web.h"
#include "client/src/lobby/about.h"
#include "client/src/lobby/deletion.h"
#include "client/src/lobby/photo_screen.h"
#include "client/src/lobby/pin.h"
#include "client/src/lobby/profile.h"
#include "client/src/lobby/settings_screen.h"
#include "client/tests/app/home.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"
#include "client/tests/social/clipboard.h"
#include "core/src/countries.h"
#include "core/src/utf8.h"
#include "platform/src/base64.h"
#include "platform/src/image.h"
#include "platform/src/log.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

using pool_client::Client;
using pool_client::Screen;
namespace screens = pool_client::screens;
namespace pin = pool_client::pin;
namespace input = pool_platform::input;
namespace ui = pool_client::ui;
namespace web = pool_client::web;
using Act = screens::Act;

// ---- the PIN pad through the controller ----

struct Pad {
    // Declared before the client, so the settings folder is in place when the Client is built and
    // is still there when it is destroyed.
    pool_test::Home home;
    std::unique_ptr<Client> c = std::make_unique<Client>();
    // The fake wall clock, in seconds. The lockout is reckoned on it (`until` is this value plus
    // 30), so a test ends a pause by adding to it rather than by waiting.
    double wall = 1.7e9;
    // The frame clock handed to every act() call. It is separate from the wall clock: `outcome_at`
    // is stamped with this one, and no test here moves it forward.
    double now = 10;

    // The client is pointed at the loopback host and `path.off` is set before anything acts on it.
    // The wall lambda captures `this`, so a Pad has to stay where it was built: a moved one would
    // leave its client reading the clock of the old object.
    Pad() {
        c->cli.server = "ws://127.0.0.1:1/ws";
        c->path.off = true;
        c->host.wall = [this] { return wall; };
        // Language 1 is English, which the toast texts compared below depend on. The value is a
        // global shared by all tests in the process, so each test that reads texts sets it for
        // itself.
        pool_client::text::LANG.store(1);
    }
    // Goal 1 asks to set a PIN and 3 to remove it. The controller may turn the request into
    // another: with a PIN already stored, goal 1 opens as Change.
    void open(std::uint8_t goal) { c->act(Act::OpenPin{goal}, now); }
    void enter(std::string_view digits) { c->act(Act::PinEntered{std::string(digits)}, now); }
    // Gives null once the controller has left the pad, for example after the last step of setting
    // a PIN. Fetch it again after each act() instead of keeping the pointer, since an action can
    // replace the screen that owns the view.
    pin::PinView* view() {
        auto* s = c->screen.get<Screen::Pin>();
        return s ? &s->view : nullptr;
    }
    bool stored() const { return home.has("settings.json"); }
};

// One pad walks through the whole life of a PIN, and each part builds on the one before: 1234 is
// set, changed to 4321 after a lockout, used to unlock the shop, and then removed. Reordering or
// dropping a part changes which PIN the later entries must match.
TEST(PinPad, SetChangeRemoveAndLockout) {
    Pad f;
    // Set: new PIN, a mismatch, then the same PIN twice.
    f.open(1);
    ASSERT_TRUE(f.view());
    EXPECT_EQ(f.view()->stage.kind, pin::Stage::Kind::New);
    f.enter("1234");
    EXPECT_EQ(f.view()->stage.kind, pin::Stage::Kind::Repeat);
    f.enter("1235");
    EXPECT_EQ(f.view()->outcome, std::uint8_t(pin::Outcome::Mismatch));
    // After a mismatch the pad forgets the first entry too and starts again at New, which is why
    // 1234 has to be entered twice more below.
    EXPECT_EQ(f.view()->stage.kind, pin::Stage::Kind::New);
    f.enter("1234");
    std::string log;
    {
        // The sink wraps only the entry that completes the PIN, so the log searched below is that
        // of the step which compares and stores it.
        pool_platform::log::Sink sink;
        f.enter("1234");
        log = sink.take();
    }
    EXPECT_EQ(log.find("1234"), std::string::npos) << log; // digits never logged
    EXPECT_NE(log.find("Set → Done"), std::string::npos) << log;
    EXPECT_TRUE(f.c->screen.is<Screen::Settings>());
    // A hash of 0 stands for "no PIN stored"; any other value means there is one.
    EXPECT_NE(f.c->settings.kids.hash, 0u);
    EXPECT_FALSE(f.c->settings.kids.on); // armed only when the kids hall opens
    EXPECT_TRUE(f.stored());
    ASSERT_TRUE(f.c->toast);
    EXPECT_EQ(f.c->toast->text, "PIN set: kids mode is now locked");

    // "Set" while a PIN is stored asks for the current one, like "change".
    f.open(1);
    EXPECT_EQ(f.view()->goal_of(), pin::Goal::Change);
    EXPECT_EQ(f.view()->stage.kind, pin::Stage::Kind::Current);
    f.enter("9999");
    EXPECT_EQ(f.view()->outcome, std::uint8_t(pin::Outcome::Wrong));
    // The moment of the outcome is kept on the frame clock, unlike the pause, which is kept on the
    // wall clock.
    EXPECT_EQ(f.view()->outcome_at, f.now);

    // Three wrong entries pause the pad for 30 s; entries then are refused.
    f.enter("9998");
    f.enter("9997");
    // The count includes 9999 from above: 9999, 9998 and 9997 make three. The pause then ends at
    // 1700000000 + 30 = 1700000030.
    EXPECT_EQ(f.c->settings.kids.fails, 3);
    EXPECT_EQ(f.c->settings.kids.until, f.wall + 30);
    // This is the right PIN, yet it is refused and the stage stays at Current: during a pause the
    // entry must not get as far as opening the lock.
    f.enter("1234");
    EXPECT_EQ(f.view()->outcome, std::uint8_t(pin::Outcome::Paused));
    EXPECT_EQ(f.view()->stage.kind, pin::Stage::Kind::Current);
    // Puts the clock at 1700000031, one second past the end of the pause. The right PIN then moves
    // on to New and sets the count of failures back to 0.
    f.wall += 31;
    f.enter("1234");
    EXPECT_EQ(f.view()->stage.kind, pin::Stage::Kind::New);
    EXPECT_EQ(f.c->settings.kids.fails, 0);
    const std::uint64_t old_hash = f.c->settings.kids.hash;
    f.enter("4321");
    f.enter("4321");
    EXPECT_TRUE(f.c->screen.is<Screen::Settings>());
    EXPECT_NE(f.c->settings.kids.hash, old_hash);
    EXPECT_EQ(f.c->toast->text, "PIN changed");

    // Unlock carries out the held request; then Remove clears the whole lock.
    f.c->act(Act::OpenKids{}, f.now);
    // A stored PIN alone does not hold anyone back; the lock engages when the kids hall opens.
    // From then on OpenShop leads to the pad with the Unlock goal instead of to the shop.
    EXPECT_TRUE(f.c->settings.kids.engaged());
    f.c->act(Act::OpenShop{}, f.now);
    ASSERT_TRUE(f.view());
    EXPECT_EQ(f.view()->goal_of(), pin::Goal::Unlock);
    f.enter("4321");
    EXPECT_TRUE(f.c->screen.is<Screen::Shop>());
    EXPECT_FALSE(f.c->settings.kids.on);
    f.open(3);
    f.enter("4321");
    // Comparing with a default KidsLock covers every compared field at once, so a leftover count
    // or pause would fail here as well as a leftover hash.
    EXPECT_EQ(f.c->settings.kids, pool_client::kidslock::KidsLock{});
    EXPECT_EQ(f.c->toast->text, "PIN removed: anyone can leave kids mode");
}

// Through the controller's own frame: a PIN typed at normal speed puts two
// digits into most frames, and every one of them counts.
TEST(PinPad, DigitsTypedFasterThanTheFramesAllCount) {
    // Unlike the other pad tests, this one draws the real screen and passes on the action it
    // returns, so the digits go through the input handling and not straight into PinEntered.
    Pad f;
    pool_client::test::Screen s{1};
    f.c->main_font = kit_test::faces().main;
    f.open(1);
    // One full frame: feed the digits, draw, then act on what the drawing returned, all at the
    // same clock time. `ui::BLOCKED` is a global, so it is put back to false before each draw.
    const auto frame = [&](std::u32string_view digits) {
        s.frame(s.input.type(digits));
        ui::BLOCKED = false;
        f.c->act(f.c->draw(s.clock.now, 0), s.clock.now);
    };
    frame(U"12");
    ASSERT_TRUE(f.view());
    // Two digits are not enough to send, so they stay in the entry across frames. The next two
    // complete 1234, and the controller empties the entry as it moves on to Repeat.
    EXPECT_EQ(f.view()->typed, "12");
    frame(U"34");
    EXPECT_EQ(f.view()->stage.kind, pin::Stage::Kind::Repeat);
    EXPECT_EQ(f.view()->typed, "");
    // All four digits of the repeat arrive in a single frame, and that one frame must finish the
    // whole step.
    frame(U"1234");
    EXPECT_TRUE(f.c->screen.is<Screen::Settings>());
    EXPECT_NE(f.c->settings.kids.hash, 0u);
}

// With `pin_screen` given on the command line the pad works as usual and the hash appears in
// memory, but no settings file may be written: a preview must not leave a PIN behind for the next
// start.
TEST(PinPad, PreviewNeverWritesSettings) {
    Pad f;
    f.c->cli.pin_screen = "set";
    f.open(1);
    f.enter("1111");
    f.enter("1111");
    EXPECT_NE(f.c->settings.kids.hash, 0u);
    EXPECT_FALSE(f.stored());

    // Any hash other than 0 counts as a stored PIN, so the "set" sample shows the Change goal. The
    // "paused" sample also writes to the lock it is given: its pause ends 27 seconds after the
    // wall time, and the pad waits at Current.
    pool_client::kidslock::KidsLock lock;
    lock.hash = 7;
    const pin::PinView v = pin::sample("set", lock, f.wall, f.now);
    EXPECT_EQ(v.goal_of(), pin::Goal::Change);
    const pin::PinView p = pin::sample("paused", lock, f.wall, f.now);
    EXPECT_EQ(lock.until, f.wall + 27);
    EXPECT_EQ(p.stage.kind, pin::Stage::Kind::Current);
}

// ---- the pad screen ----

class PadScreen : public kit_test::Kit {
protected:
    const screens::Layout layout{852, 393, 24};
    // The centre of keypad key k: 0 "1" … 8 "9", 10 "0", 11 "⌫".
    ui::Input key(int k) const {
        // With u = 24 the pad is 20 * 24 = 480 high, more than the 393 of the screen, so (393 -
        // 480) / 2 is negative and the top is held at 0.
        const float cx = 426, top = std::max((393 - 20 * 24.0f) / 2, 0.0f);
        // Keys lie 1.7 * 24 = 40.8 apart, three to a row, and 17 leads from a key's corner to its
        // middle. Key 3, the "4", is in column 0 of row 1: x = 426 - 58.2 + 17 = 384.8 and y = 144
        // + 40.8 + 17 = 201.8. The last two arguments make it a release, which is what counts as a
        // click.
        return at(cx - 2.425f * 24 + float(k % 3) * 1.7f * 24 + 17,
                  top + 6 * 24 + float(k / 3) * 1.7f * 24 + 17, false, true);
    }
    // The input state is global, so it is cleared here even when a failed ASSERT leaves the test
    // early; otherwise a held Escape would reach the next test.
    void TearDown() override {
        input::set_state({});
        Kit::TearDown();
    }
};

TEST_F(PadScreen, EveryDigitOfAFrameCountsAndTheFourthSends) {
    pin::PinView v;
    v.goal = 1;
    v.stage = pin::first_stage(pin::Goal::Set);
    Act out;
    // A digit typed at normal speed often shares its frame with the next one.
    pin::pin_screen(out, font(), layout, v, 0, 1, nowhere(), kit_test::typed(U"123"));
    EXPECT_EQ(v.typed, "123");
    v.typed.clear();
    // The clicked key first, then the keyboard in order; erasures in their place.
    input::State keys;
    kit_test::type(keys, U"1");
    kit_test::press(keys, input::Key::Backspace);
    kit_test::type(keys, U"5");
    // Key 3 puts in "4", then the strokes run in order: "41", back to "4", and "45".
    pin::pin_screen(out, font(), layout, v, 0, 1, key(3), keys.strokes);
    EXPECT_EQ(v.typed, "45");
    pin::pin_screen(out, font(), layout, v, 0, 1, key(11), kit_test::typed(U"5"));
    EXPECT_EQ(v.typed, "45"); // deletion first, then the digit
    // A plus sign, a letter and an Arabic-Indic four: only the ASCII digits count, even though the
    // last one is a digit in Unicode.
    pin::pin_screen(out, font(), layout, v, 0, 1, nowhere(), kit_test::typed(U"+a\u0664"));
    EXPECT_EQ(v.typed, "45");
    EXPECT_TRUE(out.is<Act::None>());
    // The fourth digit sends at once; digits after it wait for the next frame,
    // when the controller has emptied the entry.
    pin::pin_screen(out, font(), layout, v, 0, 1, nowhere(), kit_test::typed(U"0912"));
    ASSERT_TRUE(out.is<Act::PinEntered>());
    // "45" takes the 0 and the 9 and is sent as 4509. The remaining "12" is kept in `ahead`,
    // outside the entry that was sent.
    EXPECT_EQ(out.get<Act::PinEntered>()->digits, "4509");
    // Does the controller's part by hand: it empties the entry after a send. On the next frame the
    // waiting "12" goes in before the new "3", which gives "123" and leaves `ahead` empty.
    v.typed.clear();
    out = Act::None{};
    pin::pin_screen(out, font(), layout, v, 0, 1, nowhere(), kit_test::typed(U"3"));
    EXPECT_EQ(v.typed, "123");
    EXPECT_TRUE(v.ahead.empty());
    v.typed = "52";
    // Clicks follow the same rule as typing: key 10, the "0", only makes "520", and key 8, the
    // "9", completes 5209 and sends it.
    pin::pin_screen(out, font(), layout, v, 0, 1, key(10), {});
    EXPECT_TRUE(out.is<Act::None>());
    pin::pin_screen(out, font(), layout, v, 0, 1, key(8), {});
    ASSERT_TRUE(out.is<Act::PinEntered>());
    EXPECT_EQ(out.get<Act::PinEntered>()->digits, "5209");

    // Escape in the same frame as the fourth digit goes back instead.
    v.typed = "520";
    Act back;
    input::State s;
    kit_test::press(s, input::Key::Escape);
    input::set_state(s);
    // The 7 would complete 5207, but Escape is down in the same frame and going back wins over
    // sending.
    pin::pin_screen(back, font(), layout, v, 0, 1, nowhere(), kit_test::typed(U"7"));
    EXPECT_TRUE(back.is<Act::PinBack>());
    input::set_state({});

    // A lockout throws typed digits away and shows the countdown.
    v.typed.clear();
    Act none;
    // Discards what the earlier frames drew, so that the countdown is looked for only in the frame
    // below.
    take();
    // 0.2 seconds of the pause remain, and the countdown rounds up to 0:01, so it does not read
    // zero while the pad still refuses. Both the clicked key and the typed digits are dropped.
    pin::pin_screen(none, font(), layout, v, 0.2, 1, key(0), kit_test::typed(U"12"));
    EXPECT_TRUE(v.typed.empty());
    bool shown = false;
    for (const auto& r : texts()) shown |= r.text.find("Try again in 0:01") != std::string::npos;
    EXPECT_TRUE(shown);
    EXPECT_EQ(pin::lockout_text(27), "0:27");
    EXPECT_EQ(pin::lockout_text(900), "15:00");
}

// "Forgot PIN?" names the folder that really holds settings.json: the `home`
// option when set, else the system's data folder.
TEST_F(PadScreen, ForgotNamesTheFolderInUse) {
    pin::PinView v;
    v.stage = pin::first_stage(pin::Goal::Unlock);
    v.forgot = true;
    const auto help = [&] {
        take();
        Act out;
        pin::pin_screen(out, font(), layout, v, 0, 1, nowhere(), {});
        std::string all;
        for (const auto& r : texts()) all += r.text + "\n";
        return all;
    };
    {
        // The folder option lasts only as long as this object. When the block ends, the second
        // call to help() has to fall back on the system's folder.
        pool_test::Home home;
        const std::string shown = help();
        EXPECT_NE(shown.find("settings.json in the " + home.dir.string() + " folder"),
                  std::string::npos)
            << shown;
        EXPECT_EQ(shown.find("APPDATA"), std::string::npos);
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Copied into a string because the pointer from getenv may no longer be valid once setenv has
    // changed the variable. The optional keeps "not set" apart from "set to nothing", so that the
    // end of the test can put back exactly what was there.
    const std::optional<std::string> saved = xdg ? std::optional<std::string>(xdg) : std::nullopt;
    ::setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_NE(help().find("/srv/data/Vorlane"), std::string::npos);
    if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

// ---- the profile editor's rules ----

TEST(Profile, NicknameAndSearchAlphabets) {
    screens::ProfileEdit e = screens::ProfileEdit::create("Lena", "de");
    // `focus` picks the field that takes the typing: 0 is the nickname, 1 the country search, and
    // 2 means neither, in which case characters are refused.
    e.focus = 0;
    struct Case {
        char32_t c;
        bool nick;
    };
    // The ё has its own case because it lies outside the unbroken а to я range in Unicode, so a
    // plain range check would miss it. Each case types into a fresh copy, which keeps `e` at
    // "Lena" for the steps below.
    for (const Case k : {Case{U'a', true}, Case{U'Я', true}, Case{U'ё', true}, Case{U'Ö', false},
                         Case{U'_', true}, Case{U'!', false}, Case{U'7', true}}) {
        screens::ProfileEdit t = e;
        EXPECT_EQ(t.type_char(k.c), k.nick) << std::uint32_t(k.c);
    }
    EXPECT_TRUE(e.type_char(U' '));
    EXPECT_FALSE(e.type_char(U' ')); // no two spaces
    while (e.type_char(U'x')) {
    }
    // The limit counts characters, not bytes: "Lena " is 5, so 11 letters fit before the 16 are
    // full. The loop above ends only because type_char() refuses at the limit.
    EXPECT_EQ(pool_core::utf8::decode(e.nick).size(), 16u);
    e.nick.clear();
    // A space cannot open a nickname. The Ж that follows takes two bytes in UTF-8, and one
    // backspace must remove both; with the field empty again, shift comes back on for the first
    // letter.
    EXPECT_FALSE(e.type_char(U' '));
    e.type_char(U'Ж');
    e.backspace();
    EXPECT_TRUE(e.nick.empty());
    EXPECT_TRUE(e.shift);

    e.focus = 1;
    // The search takes letters the nickname refuses, since country names need them, but no control
    // characters. It fills up at 24 characters: the Ö and 23 letters.
    EXPECT_TRUE(e.type_char(U'Ö'));
    EXPECT_FALSE(e.type_char(U'\x85'));
    EXPECT_FALSE(e.type_char(U'\n'));
    while (e.type_char(U'z')) {
    }
    EXPECT_EQ(pool_core::utf8::decode(e.search).size(), 24u);
    e.focus = 2;
    EXPECT_FALSE(e.type_char(U'a'));
}

// The search preview types through the field's rules; Russian starts on Cyrillic keys.
TEST(Profile, SampleSearchAndKeyboardLayout) {
    pool_client::text::LANG.store(1);
    screens::ProfileEdit e = screens::ProfileEdit::create("Lena", "de");
    e.search = "old";
    e.shift = true;
    // The old text is replaced, the control characters U+0001 and U+0085 are dropped, and the rest
    // is cut at 24 characters: "côte d’Ivoire" is 13 and " and a good" another 11.
    screens::sample_search(e, "c\x01\xC2\x85ôte d’Ivoire and a good deal more");
    EXPECT_EQ(e.search, "côte d’Ivoire and a good");
    EXPECT_EQ(e.focus, 1);
    EXPECT_FALSE(e.shift);
    EXPECT_TRUE(e.latin);
    pool_client::text::LANG.store(0);
    EXPECT_FALSE(screens::ProfileEdit::create("Лена", "ru").latin);
    // An unknown flag code becomes no flag, for the list and the save rule alike.
    for (const char* bad : {"xx", "d", "dee"}) {
        const screens::ProfileEdit p = screens::ProfileEdit::create("Lena", bad);
        EXPECT_EQ(p.flag, "") << bad;
        // `flag_was` has to be emptied together with `flag`. If it kept the bad code, the two
        // would differ and an untouched profile would look changed to can_save().
        EXPECT_EQ(p.flag_was, "") << bad;
    }
    EXPECT_EQ(screens::ProfileEdit::create("Lena", "de").flag, "de");
    pool_client::text::LANG.store(1);
}

TEST(Profile, SaveNeedsAValidChange) {
    struct Case {
        const char* nick;
        const char* flag;
        bool ok;
    };
    // In order: nothing changed, too short, digits only, a new nickname, the flag taken away, and
    // a nickname that is the old one again once its outer spaces are trimmed. A change of either
    // field is enough, but the nickname must be valid.
    for (const Case k :
         {Case{"Lena", "de", false}, Case{"Le", "de", false}, Case{"12345", "de", false},
          Case{"Lena2", "de", true}, Case{"Lena", "", true}, Case{" Lena ", "de", false}}) {
        screens::ProfileEdit e = screens::ProfileEdit::create("Lena", "de");
        e.nick = k.nick;
        e.flag = k.flag;
        EXPECT_EQ(e.can_save(), k.ok) << k.nick << " " << k.flag;
    }
}

TEST(Profile, CountrySearchFoldsAndOrders) {
    // Folding lowers the case and strips the marks, and turns ё into е, so that a search typed
    // without accents still finds the name. The same fold is why "cote" finds Côte d'Ivoire below.
    EXPECT_EQ(screens::fold("ÉCOLE Ёж"), "ecole еж");
    EXPECT_TRUE(screens::starts_word("bosnia and herzegovina", "herz"));
    EXPECT_FALSE(screens::starts_word("germany", "many"));
    namespace c = pool_core::countries;
    const auto name = [](std::uint16_t i, int lang) { return std::string(c::NAMES[i][lang]); };
    screens::ProfileEdit e;
    e.match(1);
    EXPECT_EQ(e.matches.size(), c::COUNT);
    e.search = "de";
    e.match(1);
    ASSERT_GE(e.matches.size(), 2u);
    const auto pos = [&](std::string_view n) {
        // A name that is not in the list gives matches.size(), so "less than" also proves that the
        // name on the left was found.
        for (std::size_t i = 0; i < e.matches.size(); ++i)
            if (name(e.matches[i], 1) == n) return i;
        return e.matches.size();
    };
    // Denmark begins with the search text and comes first. The English name Germany does not
    // contain "de", so it is found by something other than that name, and comes later.
    EXPECT_LT(pos("Denmark"), pos("Germany"));
    EXPECT_LT(pos("Germany"), e.matches.size());
    e.search = "cote";
    e.match(1);
    ASSERT_FALSE(e.matches.empty());
    EXPECT_EQ(c::CODES[e.matches[0]], "ci");
    e.search = "ё";
    e.match(0);
    EXPECT_FALSE(e.matches.empty());
}

class ProfileScreen : public kit_test::Kit {
protected:
    const screens::Layout layout{852, 393, 24};
    void TearDown() override {
        input::set_state({});
        Kit::TearDown();
    }
    // Looks for the text inside one drawn run at a time, so a phrase that was wrapped over two
    // runs is not found.
    bool has_text(std::string_view t) {
        for (const auto& r : texts())
            if (r.text.find(t) != std::string::npos) return true;
        return false;
    }
    static void escape(bool on) {
        input::State s;
        if (on) kit_test::press(s, input::Key::Escape);
        input::set_state(s);
    }
};

TEST_F(ProfileScreen, EscapeUnfocusesFirstAndSaveSendsTheTrimmedNick) {
    screens::ProfileEdit e = screens::ProfileEdit::create("Lena", "de");
    e.focus = 0;
    Act out;
    screens::profile_screen(out, font(), layout, e, 0, 1, nowhere(), kit_test::typed(U"x "),
                            web::game_site());
    // The trailing space stays in the field while the user is typing, since another word may
    // follow; it is trimmed only when the nickname is sent.
    EXPECT_EQ(e.nick, "Lenax ");
    input::State esc;
    kit_test::press(esc, input::Key::Escape);
    // The same Escape means two things depending on the focus: with a field active it only leaves
    // the field, and with none it leaves the screen. Hence two frames with the same strokes.
    screens::profile_screen(out, font(), layout, e, 0, 1, nowhere(), esc.strokes, web::game_site());
    EXPECT_EQ(e.focus, 2);
    EXPECT_TRUE(out.is<Act::None>());
    screens::profile_screen(out, font(), layout, e, 0, 1, nowhere(), esc.strokes, web::game_site());
    EXPECT_TRUE(out.is<Act::Back>());

    // Every key of a frame in order: typing, erasing, and Enter leaving the field.
    screens::ProfileEdit f = screens::ProfileEdit::create("Lena", "de");
    f.focus = 0;
    input::State keys;
    kit_test::type(keys, U"xy");
    kit_test::press(keys, input::Key::Backspace);
    kit_test::press(keys, input::Key::Backspace);
    kit_test::type(keys, U"!k");
    kit_test::press(keys, input::Key::Enter);
    kit_test::type(keys, U"z");
    Act none;
    screens::profile_screen(none, font(), layout, f, 0, 1, nowhere(), keys.strokes,
                            web::game_site());
    // Step by step: "Lenaxy", two erasures back to "Lena", then "k".
    EXPECT_EQ(f.nick, "Lenak"); // "!" is no nickname character; "z" came after Enter
    EXPECT_EQ(f.focus, 2);
    EXPECT_TRUE(none.is<Act::None>());

    Act save;
    // Save sits at the top right: x 724.8 to 840, y 12 to 38.4.
    screens::profile_screen(save, font(), layout, e, 0, 1, at(782, 25, false, true), {},
                            web::game_site());
    ASSERT_TRUE(save.is<Act::SaveProfile>());
    EXPECT_EQ(save.get<Act::SaveProfile>()->nick, "Lenax");
    // The screen sets `saving` itself as it sends the action, so a second click is ignored without
    // waiting for the controller or the server.
    EXPECT_TRUE(e.saving);
    Act again;
    screens::profile_screen(again, font(), layout, e, 0, 1, at(782, 25, false, true), {},
                            web::game_site());
    EXPECT_TRUE(again.is<Act::None>()); // one save at a time
}

TEST_F(ProfileScreen, IdChipQrOverlayAndSignOutCard) {
    // u = 18: the ID block fits (QR side 108, chip 135 wide at x 14.4, y 207).
    const screens::Layout l{852, 393, 18};
    screens::ProfileEdit e = screens::ProfileEdit::create("Lena", "de");
    e.code = "K7Q2MX";
    e.signed_in = true;
    // The share state is global and may hold something from an earlier test. Setting COPIED far
    // into the past keeps the chip from showing "Copied" at time 5 before anything was copied.
    pool_client::share::FRAME.clear();
    pool_client::share::DONE.clear();
    pool_client::share::COPIED = -1e9;
    const auto frame = [&](const ui::Input& in) {
        Act out;
        screens::profile_screen(out, font(), l, e, 0, 5, in, {}, web::game_site());
        return out;
    };
    {
        pool_test::Clipboard clip;
        frame(at(80, 218, false, true));
        EXPECT_EQ(clip.text, "K7Q-2MX"); // grouped, as the chip shows it
        EXPECT_TRUE(has_text("Tap to copy"));
        Client c;
        c.stats.active = true;
        // The screen only records the copy. This step, run by the controller, turns the record
        // into the toast and the counted event, so a fresh Client that never drew the screen can
        // do it.
        pool_client::polls::share(c, 5, false);
        ASSERT_TRUE(c.toast);
        EXPECT_EQ(c.toast->text, "ID copied");
        EXPECT_TRUE(c.toast->good);
        ASSERT_EQ(c.stats.queue.size(), 1u);
        EXPECT_EQ(c.stats.queue[0]["name"], "share");
        EXPECT_EQ(c.stats.queue[0]["params"]["kind"], "id");
        c.stats.queue.clear();
        c.stats.active = false;
    }
    frame(nowhere());
    EXPECT_TRUE(has_text("Copied"));
    pool_client::share::FRAME.clear();

    // The QR square opens the owners' overlay, which shows the code and closes on a click.
    frame(at(300, 250, false, true));
    ASSERT_TRUE(e.qr_open);
    take();
    frame(nowhere());
    EXPECT_TRUE(e.qr_open);
    EXPECT_TRUE(has_text("K7Q-2MX"));
    ASSERT_TRUE(pool_client::share::QR);
    // The link carries the code without the dash, while the overlay and the clipboard show it
    // grouped as K7Q-2MX.
    EXPECT_EQ(pool_client::share::QR->first, web::game_site() + "/app/Vorlane/play/?friend=K7Q2MX");
    frame(at(10, 10, false, true));
    EXPECT_FALSE(e.qr_open);

    // Sign out asks on the shared confirmation card; its second button signs out.
    frame(at(70, 349, false, true));
    ASSERT_TRUE(e.confirm_out);
    take();
    EXPECT_TRUE(frame(nowhere()).is<Act::None>());
    EXPECT_TRUE(has_text("Sign out?"));
    input::State s;
    // The confirmation card reads the global input state and not the Input passed to the screen.
    // That is why the click is set here while the frame below gets nowhere().
    s.mouse = {420, 250};
    s.released.set(static_cast<std::size_t>(input::Button::Left));
    input::set_state(s);
    EXPECT_TRUE(frame(nowhere()).is<Act::SignOut>());
    EXPECT_FALSE(e.confirm_out);
    input::set_state({});
}

TEST_F(ProfileScreen, AboutSharesTheAppThroughTheShareStep) {
    namespace share = pool_client::share;
    share::FRAME.clear();
    share::DONE.clear();
    // Wide form at u = 24: "Share the game" is the second item, x 438 to 750, y 168 to 196.
    pool_test::Clipboard clip;
    Act out;
    pool_client::about::screen(out, font(), layout, 1, at(590, 180, false, true));
    // Sharing gives the controller no action; it travels through the share state, which the share
    // step below picks up.
    EXPECT_TRUE(out.is<Act::None>());
    // The link is the game's page on the game's site; the card names the maker's site.
    EXPECT_EQ(clip.text, "I'm playing Vorlane billiards. Fancy a game? " + web::app_page());
    EXPECT_TRUE(has_text("vorlane.net"));
    Client c;
    c.stats.active = true;
    pool_client::polls::share(c, 1, false);
    ASSERT_TRUE(c.toast);
    EXPECT_EQ(c.toast->text, "Link copied");
    ASSERT_EQ(c.stats.queue.size(), 1u);
    EXPECT_EQ(c.stats.queue[0]["name"], "share");
    EXPECT_EQ(c.stats.queue[0]["params"]["kind"], "app");
    EXPECT_EQ(c.stats.queue[0]["params"]["method"], "copy");
    c.stats.queue.clear();
    c.stats.active = false;
    share::FRAME.clear();
}

TEST_F(ProfileScreen, DeletionEscapeOnlyBeforeTheRequest) {
    screens::Who who;
    who.nick = "Lena";
    escape(true);
    Act sent;
    // The flag after `who` says whether the deletion request has been sent. Once it has, Escape
    // must do nothing, because leaving would not call the request back; before that it returns to
    // the profile.
    screens::delete_screen(sent, font(), layout, who, true, 1.7e9, 1, nowhere());
    EXPECT_TRUE(sent.is<Act::None>());
    Act open;
    screens::delete_screen(open, font(), layout, who, false, 1.7e9, 1, nowhere());
    EXPECT_TRUE(open.is<Act::OpenProfile>());
    Act gone;
    // The deadline is 1700000000 + 30 * 86400 = 1702592000, which is 30 days after the time used
    // above.
    screens::deleted_screen(gone, font(), layout, 1702592000, 1, nowhere());
    EXPECT_TRUE(gone.is<Act::Back>());
}

// ---- the photo upload ----

pool_client::photos::Picture noise(std::uint32_t w, std::uint32_t h, bool smooth) {
    pool_client::photos::Picture p{std::vector<std::uint8_t>(std::size_t(w) * h * 3), w, h};
    // A fixed start value gives the same pixels on every run, so the sizes and qualities checked
    // below can be repeated.
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < p.pixels.size(); ++i) {
        x = x * 1103515245u + 12345u;
        // Smooth pictures get a ramp along each row: i / 3 is the pixel, and the remainder by w
        // its column. Past column 255 the byte wraps to 0. Noise takes the top byte of x, as the
        // low bits of such a generator repeat after a short period.
        p.pixels[i] = smooth ? std::uint8_t((i / 3) % w) : std::uint8_t(x >> 24);
    }
    return p;
}

TEST(Photo, UploadIsAJfif102JpegWithinTheLimit) {
    const auto pic = noise(300, 200, true);
    pool_client::photos::Crop crop{300, 200, 1, 150, 100};
    const auto got = pool_client::photo_screen::encode(pic, crop);
    ASSERT_TRUE(got);
    // A smooth picture fits at the first quality tried, so the ladder does not step down. The
    // limit is checked on the base64 text, which is about a third longer than the JPEG itself.
    EXPECT_EQ(got->quality, 85);
    EXPECT_EQ(got->base64.size() % 4, 0u);
    EXPECT_LE(got->base64.size(), pool_client::photo_screen::LIMIT);
    const auto jpg = pool_platform::base64::decode(got->base64);
    ASSERT_TRUE(jpg);
    // The JPEG start marker, the APP0 segment with its length of 16, the name "JFIF" with its zero
    // byte, version 1.02, no density unit, and a density of 1 by 1.
    const std::vector<std::uint8_t> head = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I',
                                            'F',  0,    1,    2,    0, 0,    1,   0,   1};
    ASSERT_GT(jpg->size(), head.size());
    EXPECT_TRUE(std::equal(head.begin(), head.end(), jpg->begin()));
    const auto back = pool_platform::image::decode(*jpg, 3);
    ASSERT_TRUE(back);
    // Whatever the size of the picture, the crop comes out as a 192 by 192 square; here it was cut
    // from 300 by 200.
    EXPECT_EQ(back->width, 192u);
    EXPECT_EQ(back->height, 192u);

    // Noise fits only at the ladder's last step; below that it fails on its
    // own, not with the "couldn't open" reason.
    const auto rough = noise(192, 192, false);
    const pool_client::photos::Crop whole{192, 192, 1, 96, 96};
    const auto last = pool_client::photo_screen::encode(rough, whole);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->quality, 15);
    pool_client::photo_screen::SaveError why{};
    // The last step produced exactly this size, so a limit one less leaves no quality that fits.
    // It tests the edge without depending on how well the encoder packs noise.
    EXPECT_FALSE(pool_client::photo_screen::encode(rough, whole, &why, last->base64.size() - 1));
    EXPECT_EQ(why, pool_client::photo_screen::SaveError::TooLarge);
}

class PhotoLoad : public kit_test::Kit {};

TEST_F(PhotoLoad, SmallOrBrokenPicturesAreRefusedAndKeepTheOldOne) {
    const auto jpeg = [](std::uint32_t w, std::uint32_t h) {
        const auto p = noise(w, h, true);
        return *pool_platform::image::encode_jpeg({w, h, 3, p.pixels}, 90);
    };
    pool_client::photo_screen::PhotoEdit e;
    pool_platform::log::Sink sink;
    // The shorter side decides: 63 is one under the minimum of 64 although the other side is 500.
    // The log names the size, while the user sees the general message.
    EXPECT_FALSE(e.load(jpeg(63, 500)));
    const std::string log = sink.take();
    EXPECT_NE(log.find("снимок 63×500 слишком мал"), std::string::npos) << log;
    EXPECT_EQ(e.error, "Couldn't open this photo");
    EXPECT_TRUE(e.load(jpeg(64, 64)));
    EXPECT_EQ(e.stage_of(), pool_client::photo_screen::PhotoStage::Crop);
    EXPECT_TRUE(e.error.empty());
    // A failed load must leave the picture and crop as they were, so the 64 by 64 one is still
    // there.
    EXPECT_FALSE(e.load(std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(e.has_picture());
    EXPECT_EQ(e.crop.w, 64);

    // Stage 2 is the sending of the photo. A refusal for lack of consent goes back to the crop,
    // brings up the consent row and takes the tick away, so the user has to give it anew.
    e.stage = 2;
    e.consent = true;
    e.refused("no_consent");
    EXPECT_EQ(e.stage_of(), pool_client::photo_screen::PhotoStage::Crop);
    EXPECT_TRUE(e.consent_row);
    EXPECT_FALSE(e.consent);
}

TEST_F(PhotoLoad, EscapeStepsBackExceptWhileSending) {
    const auto p = noise(80, 80, true);
    pool_client::photo_screen::PhotoEdit e;
    ASSERT_TRUE(e.load(*pool_platform::image::encode_jpeg({80, 80, 3, p.pixels}, 90)));
    const screens::Layout layout{852, 393, 24};
    input::State esc;
    kit_test::press(esc, input::Key::Escape);
    input::set_state(esc);
    const auto frame = [&] {
        Act out;
        pool_client::photo_screen::photo_screen(out, font(), layout, e, "", "Lena", 0, 1,
                                                nowhere());
        return out;
    };
    // Escape stays down for all three frames, and only the stage decides what it does: nothing
    // while sending (2), drop the picture while cropping (1), and leave the screen when there is
    // nothing left to drop.
    e.stage = 2;
    EXPECT_TRUE(frame().is<Act::None>());
    EXPECT_TRUE(e.has_picture());
    e.stage = 1;
    EXPECT_TRUE(frame().is<Act::None>());
    EXPECT_FALSE(e.has_picture());
    EXPECT_EQ(e.stage_of(), pool_client::photo_screen::PhotoStage::Pick);
    EXPECT_TRUE(frame().is<Act::LeavePhoto>());
    input::set_state({});
}

// A save that fails says what the editor says of every failure: "Couldn't
// open this photo"; the crop stays open for another try.
TEST_F(PhotoLoad, AFailedSaveSaysTheCropCouldNotBeOpened) {
    // Black and white noise: no JPEG quality of the ladder brings it under the limit.
    pool_client::photos::Picture p{std::vector<std::uint8_t>(192 * 192 * 3), 192, 192};
    std::uint32_t x = 7;
    for (auto& b : p.pixels) {
        x = x * 1103515245u + 12345u;
        // One bit of x turns each colour byte fully on or off on its own, which gives the sharpest
        // contrast from byte to byte and so the largest JPEG.
        b = (x >> 28) & 1 ? 255 : 0;
    }
    pool_client::photo_screen::PhotoEdit e;
    // Quality 100 keeps the noise through this first encoding. The ASSERT after it checks the
    // premise on the decoded picture, before any button is pressed.
    ASSERT_TRUE(e.load(*pool_platform::image::encode_jpeg({192, 192, 3, p.pixels}, 100)));
    ASSERT_FALSE(pool_client::photo_screen::encode(e.picture->image, e.crop));
    e.consent_row = false;
    const screens::Layout layout{852, 393, 19.65f};
    const float u = layout.u, w = layout.w, h = layout.h;
    // Repeats the screen's own arithmetic to find the Save button, so it must change along with
    // that layout. Here S = 322.26, X = 357.63, Cw = 478.65 and bw = 176.85, which puts the
    // button's middle near (748, 346).
    const float S = std::max(std::min(h - 3.6f * u, 0.46f * w), 6 * u);
    const float X = 0.8f * u + S + u, Cw = w - X - 0.8f * u;
    const float bw = std::min(0.5f * Cw - 0.3f * u, 9 * u);
    const ui::Rect save{X + Cw - bw, h - 3.1f * u, bw, 1.4f * u};
    pool_platform::log::Sink sink;
    // A press in one frame and the release in the next make up one click on the button.
    for (const bool up : {false, true}) {
        ui::Input in = at(save.x + save.w / 2, save.y + save.h / 2, !up, up);
        in.pressed = !up;
        Act out;
        pool_client::photo_screen::photo_screen(out, font(), layout, e, "", "Lena", 0, 1, in);
        EXPECT_TRUE(out.is<Act::None>());
    }
    const std::string log = sink.take();
    EXPECT_NE(log.find("фото: кадр не влез в предел размера"), std::string::npos) << log;
    EXPECT_EQ(e.error, "Couldn't open this photo");
    EXPECT_EQ(e.stage_of(), pool_client::photo_screen::PhotoStage::Crop);
}

TEST(Photo, PreviewFileMustBeARegularBoundedFile) {
    pool_test::Home home;
    EXPECT_FALSE(pool_client::photo_screen::read_picture(home.dir.string()));
    // A device that never ends: reading it to the end would not return, so it has to be refused by
    // its kind and not by its size.
    EXPECT_FALSE(pool_client::photo_screen::read_picture("/dev/zero"));
    home.put("big.jpg", std::string(pool_client::photo_screen::FILE_LIMIT + 1, 'x'));
    EXPECT_FALSE(pool_client::photo_screen::read_picture((home.dir / "big.jpg").string()));
    // Only the kind and the size of the file are checked at this point; three bytes that are no
    // picture at all are read without complaint.
    home.put("ok.jpg", "abc");
    const auto ok = pool_client::photo_screen::read_picture((home.dir / "ok.jpg").string());
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->size(), 3u);
}

// ---- the settings screen ----

class SettingsScreen : public kit_test::Kit {
protected:
    // 1280 x 720 at u = 32: the fine-aim slider spans x 240 to 854.4 at y 182.4 to 222.4.
    const screens::Layout layout{1280, 720, 32};
    Act frame(screens::SettingsView& v, ui::Input in) {
        Act out;
        screens::settings_screen(out, font(), layout, v, 1, 0, 1, 0, in);
        return out;
    }
    void TearDown() override {
        input::set_state({});
        Kit::TearDown();
    }
};

TEST_F(SettingsScreen, SliderSendsLiveThenFinal) {
    screens::SettingsView v;
    ui::Input press = at(500, 200, true);
    press.pressed = true;
    Act a = frame(v, press);
    ASSERT_TRUE(a.is<Act::SaveControls>());
    // `store` separates the two kinds of change: false applies the value while the slider is held,
    // true also writes it to the settings file. Without the split, a drag would write the file on
    // frame after frame.
    EXPECT_FALSE(a.get<Act::SaveControls>()->store); // live while held
    EXPECT_TRUE(v.dragging[0]);
    EXPECT_TRUE(frame(v, at(500, 200, true)).is<Act::None>()); // held still: nothing
    a = frame(v, at(500, 200, false, true));
    ASSERT_TRUE(a.is<Act::SaveControls>());
    EXPECT_TRUE(a.get<Act::SaveControls>()->store); // the drag ended
    EXPECT_FALSE(v.dragging[0]);

    struct Case {
        float pos;
        double fine;
    };
    // The values follow 400 to the power of the position, rounded: 0.2 gives 3.3, 0.47 gives 17
    // and 0.55 gives 27. 0.53 would give about 24 but is pulled to 20, the value of the middle.
    // The ends are 1 and 400.
    for (const Case k : {Case{0.53f, 20}, Case{0.47f, 17}, Case{0.45f, 15}, Case{0.55f, 27},
                         Case{0.2f, 3.3}, Case{0.0f, 1}, Case{1.0f, 400}})
        EXPECT_EQ(screens::fine_of(k.pos), k.fine) << k.pos;
    EXPECT_EQ(screens::swing_of(0.2f), 0.4);
    EXPECT_EQ(screens::swing_of(0.51f), 1);
}

TEST_F(SettingsScreen, LeavingWhileDraggingStoresTheValue) {
    pool_test::Home home;
    Client c;
    c.cli.server = "ws://127.0.0.1:1/ws";
    c.path.off = true;
    c.act(Act::OpenSettings{}, 1);
    auto* s = c.screen.get<Screen::Settings>();
    ASSERT_TRUE(s);
    ui::Input press = at(700, 200, true);
    press.pressed = true;
    Act live = frame(s->view, press);
    ASSERT_TRUE(live.is<Act::SaveControls>());
    c.act(std::move(live), 1);
    const double dragged = c.settings.fine_deg;
    // x = 700 is about three quarters along the slider, well away from the middle, whose value is
    // 20.
    EXPECT_NE(dragged, 20);
    EXPECT_FALSE(home.has("settings.json")); // live changes stay in memory

    // Escape while the slider is still held.
    input::State esc;
    kit_test::press(esc, input::Key::Escape);
    input::set_state(esc);
    // The slider gets no release here, so the final SaveControls never comes. Leaving the screen
    // is the last chance to store the value, and the check below reads it back from the file.
    Act back = frame(s->view, at(700, 200, true));
    ASSERT_TRUE(back.is<Act::Back>());
    c.act(std::move(back), 1);
    EXPECT_TRUE(c.screen.is<Screen::Hub>());
    ASSERT_TRUE(home.has("settings.json"));
    EXPECT_EQ(pool_client::settings::load().fine_deg, dragged);
}

TEST_F(SettingsScreen, KidsCardOffersSetOrChangeAndRemove) {
    screens::SettingsView v;
    take();
    frame(v, nowhere());
    auto shown = [&](std::string_view t) {
        for (const auto& r : texts())
            if (r.text.find(t) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(shown("Set PIN"));
    v.copy.kids.hash = 5;
    frame(v, nowhere());
    // One copy of the drawn runs serves all three checks, so they all judge the same frame.
    const auto all = texts();
    const auto has = [&](std::string_view t) {
        return std::any_of(all.begin(), all.end(),
                           [&](const auto& r) { return r.text.find(t) != std::string::npos; });
    };
    EXPECT_TRUE(has("Change PIN"));
    EXPECT_TRUE(has("Remove PIN"));
    EXPECT_FALSE(has("Set PIN"));
}

TEST(Deletion, RestoreDeadlineSaturates) {
    // The fraction is cut off before the 30 days are added: 1000 + 2592000 = 2593000. A time that
    // is not a number counts as 0, and one too large for 64 bits stops at the maximum, because
    // converting such a value directly is undefined in C++.
    EXPECT_EQ(screens::restore_until(1000.7), 1000 + 30 * 86400);
    EXPECT_EQ(screens::restore_until(std::nan("")), 30 * 86400);
    EXPECT_EQ(screens::restore_until(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(screens::logins_shown(), "vorlane.net/id/logins");
}

} // namespace

TEST_F(ProfileScreen, ScanCaptionKeepsItsWordsBesideTheQrCode) {
    const screens::Layout l{852, 393, 18};
    // u = 18: the ID block's top is 194.4, the caption's first line 249.3 and
    // its second 256.86; the column runs from 14.4 to 357.84 and the QR square
    // takes its last 108 (all mirrored in Arabic).
    const std::array<std::string_view, 6> caption = {
        "Друг сканирует камерой — вам придёт заявка",
        "A friend scans it to send you a request",
        "好友扫码即可向你发送好友请求",
        "Tu amigo lo escanea y te llega su solicitud",
        "Votre ami le scanne pour vous envoyer une demande",
        "يمسحه صديقك فيصلك طلب صداقة"};
    // A line break swallows the space it falls on, so the caption's lines joined together can only
    // be compared with the whole caption once the spaces are gone from both.
    const auto bare = [](std::string_view s) {
        std::string out;
        for (char ch : s)
            if (ch != ' ') out += ch;
        return out;
    };
    for (int lang = 0; lang < 6; ++lang) {
        kit_test::set_lang(lang);
        screens::ProfileEdit e = screens::ProfileEdit::create("Lena", "de");
        e.code = "K7Q2MX";
        e.signed_in = true;
        take();
        Act out;
        screens::profile_screen(out, font(), l, e, 0, 5, nowhere(), {}, web::game_site());
        const bool rtl = lang == 5;
        // Left to right, the QR square covers 249.84 to 357.84. In Arabic the column is 494.16 to
        // 837.6 and the square sits at its left end, 494.16 to 602.16.
        const float col_l = rtl ? 852 - 357.84f : 14.4f, col_r = rtl ? 852 - 14.4f : 357.84f;
        const float qr_l = rtl ? col_l : col_r - 108, qr_r = rtl ? col_l + 108 : col_r;
        std::string got;
        int lines = 0;
        for (const auto& r : texts()) {
            // Keeps only the runs that start in the column and in the band around the two caption
            // lines. The first two arguments of a run are its x and y, and the fourth is its
            // width, which gives the right edge used below.
            if (r.args[1] < 245 || r.args[1] > 265 || r.args[0] < col_l || r.args[0] > col_r)
                continue;
            got += bare(r.text);
            ++lines;
            EXPECT_TRUE(r.args[0] + r.args[3] <= qr_l || r.args[0] >= qr_r) << lang << r.text;
            EXPECT_EQ(r.text.find("…"), std::string::npos) << lang << r.text;
        }
        EXPECT_GE(lines, 1) << lang;
        EXPECT_LE(lines, 2) << lang;
        // Arabic runs come shaped, in display order: only the others compare.
        if (!rtl) {
            EXPECT_EQ(got, bare(caption[static_cast<std::size_t>(lang)])) << lang;
        }
    }
    // Puts the global language back to English and empties the share state, so the tests that run
    // later do not start in Arabic.
    kit_test::set_lang(1);
    pool_client::share::FRAME.clear();
}
