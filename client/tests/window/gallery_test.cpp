// The kit's gallery in every interface language, saved as gallery-xx.png
// (and the notice card as notice-xx.png) for people to look at; the pixels
// checked prove right-to-left order, the cut with "…" and the keyboard's
// common baseline.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "client/src/kit/flags.h"
#include "client/tests/kit/gallery.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/assets.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

namespace {

namespace draw = pool_platform::draw;
namespace ptext = pool_platform::text;
namespace window = pool_platform::window;
namespace image = pool_platform::image;
namespace assets = pool_platform::assets;
namespace ui = pool_client::ui;
namespace typeset = pool_client::typeset;
namespace screens = pool_client::screens;

// Ink: clearly brighter than the panel behind the text.
bool ink(const image::Image& img, int x, int y) {
    const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
    return img.pixels[i] + img.pixels[i + 1] + img.pixels[i + 2] > 200;
}

// Columns with ink in a horizontal band, from x0 to x1.
std::vector<bool> columns(const image::Image& img, int x0, int x1, int y0, int y1) {
    std::vector<bool> out;
    for (int x = x0; x < x1; ++x) {
        bool any = false;
        for (int y = y0; y < y1 && !any; ++y) any = ink(img, x, y);
        out.push_back(any);
    }
    return out;
}

// The first and last rows of a key's label, well inside its rim.
std::pair<int, int> label_rows(const image::Image& img, const ui::Rect& key) {
    int first = -1, last = -1;
    for (int y = int(key.y) + 3; y < int(key.y + key.h) - 3; ++y) {
        for (int x = int(key.x) + 3; x < int(key.x + key.w) - 3; ++x) {
            const std::size_t i = (std::size_t(y) * img.width + std::size_t(x)) * 4;
            if (img.pixels[i] + img.pixels[i + 1] + img.pixels[i + 2] > 450) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

TEST(Gallery, EveryLanguage) {
    const pool_client::test::TestWindow own;
    ASSERT_TRUE(own) << "no window: " << own.error();
    ASSERT_FLOAT_EQ(window::dpi_scale(), 1.0f);
    const ptext::Font main = pool_client::test::window_fonts();
    const char* codes[] = {"ru", "en", "zh", "es", "fr", "ar"};
    ui::Input in;
    in.pointer = {255, 160}; // over the glass button
    in.time = 0.4;           // the gold sweep is under way
    const gallery::Probe probe;
    for (int lang = 0; lang < 6; ++lang) {
        pool_client::text::LANG.store(static_cast<std::uint8_t>(lang));
        // The first frame rasterises the glyphs; the second is the one kept.
        for (int f = 0; f < 2; ++f) {
            gallery::frame(main, in, in.time);
            if (f == 0) window::next_frame();
        }
        const auto shot = draw::capture();
        ASSERT_TRUE(shot);
        const std::string name = std::string(POOL_TEST_OUT) + "/gallery-" + codes[lang] + ".png";
        EXPECT_TRUE(image::write_png(name, *shot));

        // Right to left: the digit comes first, then a gap, then the word.
        const int x0 = static_cast<int>(probe.x);
        const int y0 = static_cast<int>(probe.rtl_y - 14), y1 = static_cast<int>(probe.rtl_y + 14);
        const auto cols = columns(*shot, x0, x0 + 200, y0, y1);
        int first = -1, last = -1;
        for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
            if (cols[static_cast<std::size_t>(i)]) {
                if (first < 0) first = i;
                last = i;
            }
        }
        ASSERT_GT(last - first, 40) << codes[lang];
        int gap = -1;
        for (int i = first; i <= last; ++i) {
            int run = 0;
            while (i + run <= last && !cols[static_cast<std::size_t>(i + run)]) ++run;
            if (run >= 4) {
                gap = i;
                break;
            }
        }
        ASSERT_GE(gap, 0) << codes[lang];
        EXPECT_LT(gap - first, (last - first) / 3) << codes[lang] << ": the digit is not first";

        // The cut: ink reaches the end of the box and never passes it, and
        // the last marks are the low dots of "…".
        const int c0 = static_cast<int>(probe.cut_y - 16), c1 = static_cast<int>(probe.cut_y + 16);
        // Up to 40 px past the box, short of the panel's rim.
        const auto cut = columns(*shot, x0, x0 + static_cast<int>(probe.cut_w) + 40, c0, c1);
        int end = -1;
        for (int i = 0; i < static_cast<int>(cut.size()); ++i) {
            if (cut[static_cast<std::size_t>(i)]) end = i;
        }
        EXPECT_LE(end, static_cast<int>(probe.cut_w) + 1) << codes[lang];
        EXPECT_GE(end, static_cast<int>(probe.cut_w * 0.85f)) << codes[lang];
        // The last columns hold only the dots: short marks next to the line.
        auto extent = [&](int from, int to) {
            int lo = c1, hi = c0;
            for (int x = from; x <= to; ++x) {
                for (int y = c0; y < c1; ++y) {
                    if (ink(*shot, x, y)) {
                        lo = std::min(lo, y);
                        hi = std::max(hi, y);
                    }
                }
            }
            return hi - lo + 1;
        };
        EXPECT_LE(extent(x0 + end - 3, x0 + end) * 5, extent(x0, x0 + end) * 2)
            << codes[lang] << ": no ellipsis at the end";

        // The keys' labels share a baseline: "_" lies low in its key, wholly
        // below the dash, and "." stands on the line "_" hangs from.
        const bool latin = pool_client::text::column() != 0;
        ui::Rect under{}, dash{}, dot{};
        for (const auto& [key, r] :
             screens::key_places(1280, {446, 62, 44, 8, 12}, screens::key_rows(latin))) {
            if (key == screens::Key::Char(U'_')) under = r;
            if (key == screens::Key::Char(U'-')) dash = r;
            if (key == screens::Key::Char(U'.')) dot = r;
        }
        const int under_top = label_rows(*shot, under).first;
        const auto [dash_top, dash_bottom] = label_rows(*shot, dash);
        const auto [dot_top, dot_bottom] = label_rows(*shot, dot);
        ASSERT_TRUE(under_top >= 0 && dash_top >= 0 && dot_top >= 0) << codes[lang];
        EXPECT_GT(under_top, under.y + 0.6f * under.h) << codes[lang];
        EXPECT_GT(under_top, dash_bottom + 2) << codes[lang];
        EXPECT_GT(dot_top, dash_bottom) << codes[lang];
        EXPECT_GT(dot_top, dot.y + 0.55f * dot.h) << codes[lang];
        EXPECT_LT(dot_bottom, under_top + 2) << codes[lang];
        window::next_frame();

        // The notice card with a person, two buttons and four lines.
        std::array<screens::NoticeLine, 6> lines{};
        lines[0] = {std::string(gallery::TITLE[static_cast<std::size_t>(lang)]), ui::LIGHT, 1.1f};
        lines[1] = {std::string(gallery::DESC[static_cast<std::size_t>(lang)]), ui::DIM, 0.7f};
        lines[2] = {ui::coins_text(25000), ui::GOLD_TOP, 0.9f};
        lines[3] = {std::string(gallery::ARABIC), ui::LIGHT, 0.6f};
        // The first frame decodes the background, which then fades in.
        ui::Input later = in;
        for (double t : {0.0, 30.0}) {
            later.time = t;
            draw::clear({0.035f, 0.05f, 0.11f, 1});
            screens::notice(
                main, {1280, 720, 32}, screens::NoticePerson{"Lena", "ee"}, lines, 4,
                {std::string(gallery::text::pick(gallery::PLAY)), ui::Style::Gold, true},
                {std::string(gallery::text::pick(gallery::LATER)), ui::Style::Glass, true}, later);
            if (t == 0.0) window::next_frame();
        }
        const auto card = draw::capture();
        ASSERT_TRUE(card);
        EXPECT_TRUE(image::write_png(std::string(POOL_TEST_OUT) + "/notice-" + codes[lang] + ".png",
                                     *card));
        window::next_frame();
    }
}

} // namespace
