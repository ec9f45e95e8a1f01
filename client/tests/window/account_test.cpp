// The account screens in every interface language, saved as name-xx.png for
// people to look at: profile (with the keyboard open too), photo editor
// (pick and crop), deletion and its notice, settings, the PIN pad scenes,
// language and About. Arabic is checked to be mirrored, and the language
// screen to mark the interface language's plate.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "client/src/kit/share.h"
#include "client/src/kit/web.h"
#include "client/src/lobby/about.h"
#include "client/src/lobby/deletion.h"
#include "client/src/lobby/language.h"
#include "client/src/lobby/photo_screen.h"
#include "client/src/lobby/pin.h"
#include "client/src/lobby/profile.h"
#include "client/src/lobby/settings_screen.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace {

namespace ptext = pool_platform::text;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace ui = pool_client::ui;
namespace screens = pool_client::screens;
namespace pin = pool_client::pin;
namespace photo = pool_client::photo_screen;

// A sample photo: a warm gradient with a light disc, as a JPEG.
std::vector<std::uint8_t> sample_jpeg() {
    const std::uint32_t w = 480, h = 360;
    // Three bytes a pixel in R, G, B order, rows packed without padding, so pixel (x, y) starts at
    // (y * 480 + x) * 3.
    image::Image img{w, h, 3, std::vector<std::uint8_t>(std::size_t(w) * h * 3)};
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const float dx = float(x) - 250, dy = float(y) - 160;
            // Comparing squared distances avoids a root: the disc has radius 90 around (250, 160).
            const bool disc = dx * dx + dy * dy < 90 * 90;
            std::uint8_t* p = &img.pixels[(std::size_t(y) * w + x) * 3];
            // The gradient fits a byte without wrapping: red peaks at 80 + 479 / 4 = 199 and green
            // at 60 + 359 / 3 = 179.
            p[0] = disc ? 250 : std::uint8_t(80 + x / 4);
            p[1] = disc ? 220 : std::uint8_t(60 + y / 3);
            p[2] = disc ? 180 : std::uint8_t(120);
        }
    return *image::encode_jpeg(img, 90);
}

// Mean brightness of a rectangle of a captured frame.
double mean(const image::Image& shot, ui::Rect r) {
    // Rectangles are given in the 1280 by 720 layout and scaled to the capture's real size; a
    // frame 1920 wide gives sx = 1.5. Nothing is clamped, so the rectangle must lie inside the
    // frame.
    const float sx = float(shot.width) / 1280, sy = float(shot.height) / 720;
    double sum = 0;
    std::size_t n = 0;
    for (std::uint32_t y = std::uint32_t(r.y * sy); y < std::uint32_t((r.y + r.h) * sy); ++y)
        for (std::uint32_t x = std::uint32_t(r.x * sx); x < std::uint32_t((r.x + r.w) * sx); ++x) {
            const std::uint8_t* p = &shot.pixels[(std::size_t(y) * shot.width + x) * shot.channels];
            // The three colour channels are added, not averaged, so the result runs from 0 to 765
            // and the thresholds below are on that scale. A fourth channel, if the capture has
            // one, is skipped over by the stride.
            sum += p[0] + p[1] + p[2];
            ++n;
        }
    // A rectangle that covers no pixel gives 0 instead of a division by zero.
    return n ? sum / double(n) : 0;
}

// The language screen: only the plate of the interface language is gold
// (two columns of three rows, mirrored in Arabic).
void gold_plate(const image::Image& shot, int lang, const screens::Layout& l) {
    // These formulas have to agree with where lang_screen puts its plates, or the samples miss
    // them. For the test's layout (1280 by 720, u = 36) a plate is 266.4 wide and 54 high, the
    // first row starts at y = 304.2 and the left column at x = 366.4.
    const float u = l.u, ph = 1.5f * u, pw = std::min(7.4f * u, 0.4f * l.w);
    const float T = std::max((l.h - 3 * ph - 0.8f * u) / 2 + 1.1f * u, 3.4f * u);
    const float x0 = 0.5f * l.w - pw - 0.2f * u;
    for (int i = 0; i < 6; ++i) {
        // Languages fill the grid row by row, two to a row. In Arabic (5) the columns swap, so
        // plate 0 is looked for in the right column and plate 1 in the left.
        const int col = lang == 5 ? 1 - i % 2 : i % 2;
        // Inside the plate's far end, clear of the globe and the name.
        const float x = x0 + float(col) * (pw + 0.4f * u) + pw - 0.4f * u;
        // The integer i / 2 is the row: plates 4 and 5 are both in row 2. Layout units serve
        // directly as pixel indices here, so the capture must be 1280 by 720.
        const float y = T + float(i / 2) * (ph + 0.4f * u) + 0.5f * ph;
        const std::uint8_t* p =
            &shot.pixels[(std::size_t(y) * shot.width + std::size_t(x)) * shot.channels];
        const bool gold = p[0] > 200 && p[1] > 120 && p[2] < 100;
        // Comparing for equality checks both directions: the chosen plate has to be gold and the
        // other five must not be.
        EXPECT_EQ(gold, i == lang) << "plate " << i << " in language " << lang;
    }
}

// The scenes are a table of names and drawing closures; shoot_languages runs them per language and
// hands each capture to a callback. The callback checks the language screen at once, but keeps the
// two PIN pad frames, since those can only be compared after the run.
TEST(AccountScreens, EveryScreenInEveryLanguage) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    const ptext::Font main = pool_client::test::window_fonts();
    const screens::Layout layout{1280, 720, 36};
    ui::Input in;
    // Outside the layout, so no control lies under the pointer in the pictures.
    in.pointer = {-100, -100};
    // A fixed time keeps animated parts at the same phase in every run.
    const double now = 3.3;
    const std::vector<std::uint8_t> jpeg = sample_jpeg();

    screens::Who who;
    who.state = screens::Who::State::SignedIn;
    who.nick = "Lena_Star";
    who.flag = "de";
    who.coins = 12840;
    who.rating = 1583;
    who.wins = 48;
    who.losses = 31;

    // Builds a new edit state on every call, so what one scene changes, such as confirm_out or
    // qr_open, can't carry over into another.
    const auto profile = [](bool typing) {
        screens::ProfileEdit e = screens::ProfileEdit::create("Lena_Star", "kz");
        e.code = "K7Q2MX";
        e.signed_in = true;
        e.pgs = !typing;
        // The typing scene focuses a field and enters a letter through type_char, so the picture
        // shows an edit in progress.
        if (typing) {
            e.focus = 1;
            e.type_char(U'a');
        }
        return e;
    };
    const auto pad = [&](const char* scene, double lock_left) {
        // scene and lock_left are copied because they are parameters of pad and are gone when this
        // closure runs; what it takes by reference belongs to the test and outlives the shots.
        return [&, scene, lock_left] {
            screens::Act out;
            pool_client::kidslock::KidsLock lock;
            pin::PinView v = pin::sample(scene, lock, 1.7e9, now);
            // The view is sampled at now = 3.3 but drawn at 4.2.
            pin::pin_screen(out, main, layout, v, lock_left, now + 0.9, in, {});
        };
    };

    const pool_client::test::Shot shots[] = {
        {"profile",
         [&] {
             screens::Act out;
             screens::ProfileEdit e = profile(false);
             screens::profile_screen(out, main, layout, e, 0, now, in, {},
                                     pool_client::web::game_site());
         }},
        {"profile-typing",
         [&] {
             screens::Act out;
             screens::ProfileEdit e = profile(true);
             screens::profile_screen(out, main, layout, e, 0, now, in, {},
                                     pool_client::web::game_site());
         }},
        {"profile-signout",
         [&] {
             screens::Act out;
             screens::ProfileEdit e = profile(false);
             e.confirm_out = true;
             screens::profile_screen(out, main, layout, e, 0, now, in, {},
                                     pool_client::web::game_site());
         }},
        {"profile-qr",
         [&] {
             screens::Act out;
             screens::ProfileEdit e = profile(false);
             e.qr_open = true;
             screens::profile_screen(out, main, layout, e, 0, now, in, {},
                                     pool_client::web::game_site());
         }},
        {"photo-pick",
         [&] {
             screens::Act out;
             photo::PhotoEdit e;
             photo::photo_screen(out, main, layout, e, "", "Lena_Star", 0, now, in);
         }},
        {"photo-crop",
         [&] {
             screens::Act out;
             photo::PhotoEdit e;
             e.consent_row = true;
             // A failed ASSERT here returns from this closure only, not from the test: the failure
             // is recorded and the crop screen isn't drawn.
             ASSERT_TRUE(e.load(jpeg));
             e.crop.zoom = 1.6f;
             e.crop.cx = 250;
             // Called last so that it works on the zoom and centre set by hand above.
             e.crop.fit();
             photo::photo_screen(out, main, layout, e, "", "Lena_Star", 0, now, in);
         }},
        {"delete",
         [&] {
             screens::Act out;
             screens::delete_screen(out, main, layout, who, false, 1.7e9, now, in);
         }},
        {"deleted",
         [&] {
             screens::Act out;
             // 2592000 more than the 1.7e9 given to the deletion screen, which is 30 days in
             // seconds.
             screens::deleted_screen(out, main, layout, 1702592000, now, in);
         }},
        {"settings",
         [&] {
             screens::Act out;
             screens::SettingsView v;
             v.copy.fine_deg = 35;
             v.copy.swing = 0.4;
             screens::settings_screen(out, main, layout, v, now, 0, 1, 0, in);
         }},
        {"settings-pin",
         [&] {
             screens::Act out;
             screens::SettingsView v;
             v.copy.kids.hash = 1;
             screens::settings_screen(out, main, layout, v, now, 0, 2, 1, in);
         }},
        {"pin-set", pad("set", 0)},
        {"pin-repeat", pad("repeat", 0)},
        {"pin-unlock", pad("unlock", 0)},
        {"pin-wrong", pad("wrong", 0)},
        {"pin-forgot", pad("forgot", 0)},
        {"pin-paused", pad("paused", 27)},
        {"language",
         [&] {
             screens::Act out;
             screens::lang_screen(out, main, layout, now, in);
         }},
        {"about",
         [&] {
             screens::Act out;
             pool_client::about::screen(out, main, layout, now, in);
         }},
    };
    // The Back button's place on the left, and where Arabic puts it.
    const ui::Rect left{0.5f * 36, 0.5f * 36, 3.6f * 36, 1.1f * 36};
    // Mirrors the rectangle about the middle of the 1280 layout: left spans x = 18 to 147.6, right
    // spans 1132.4 to 1262.
    const ui::Rect right{1280 - left.x - left.w, left.y, left.w, left.h};
    // Empty until the callback meets the frame; the assertion after the run catches a scene that
    // was renamed or never captured.
    std::optional<image::Image> pin_en, pin_ar;
    pool_client::test::shoot_languages(
        shots, 1, [&](const pool_client::test::Shot& s, int lang, const image::Image& shot) {
            if (s.name == "pin-set" && lang == 1) pin_en = shot;
            if (s.name == "pin-set" && lang == 5) pin_ar = shot;
            if (s.name == "language") gold_plate(shot, lang, layout);
        });
    // Arabic moves the pad's Back button from the left edge to the right one.
    ASSERT_TRUE(pin_en && pin_ar);
    // Only the size of the change counts, as the button may be lighter or darker than the
    // background it replaces. Checking both corners shows that it left one and appeared at the
    // other.
    EXPECT_GT(std::fabs(mean(*pin_ar, right) - mean(*pin_en, right)), 10);
    EXPECT_GT(std::fabs(mean(*pin_ar, left) - mean(*pin_en, left)), 10);
    const ui::Rect keypad{540, 210, 200, 250}; // digits keep their places
    // The limit is far tighter than the 10 above, because this area should look the same in both
    // languages.
    EXPECT_LT(std::fabs(mean(*pin_ar, keypad) - mean(*pin_en, keypad)), 1);
}

} // namespace
