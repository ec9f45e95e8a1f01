/*
 * Holds the embedded assets to what the program draws and looks up. The font test gathers code
 * points from three places, namely fixed range tables, the GB2312 charset as iconv knows it and
 * the text of the source tree, and asks each font's coverage for them. The other tests decode the
 * flag atlas and probe single pixels, walk the asset table by name, and check that embedded
 * storage is recognised by address. The source scan reads the checkout at run time, so the result
 * depends on files outside the binary.
 */
#include <gtest/gtest.h>

#include <iconv.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/src/assets.h"
#include "platform/src/image.h"
#include "platform/src/text.h"
#include "platform/src/utf8.h"

namespace assets = pool_platform::assets;
namespace text = pool_platform::text;

namespace {

using Ranges = std::vector<std::pair<char32_t, char32_t>>;

// Both ends are inclusive, so {0x2212, 0x2212} gives one character. Overlapping ranges would give
// duplicates and raise the counts checked below.
std::vector<char32_t> expand(const Ranges& ranges) {
    std::vector<char32_t> out;
    for (auto [lo, hi] : ranges) {
        for (char32_t c = lo; c <= hi; ++c) out.push_back(c);
    }
    return out;
}

// An empty result means full coverage; otherwise the text lists the absent code points in hex,
// which makes a failed comparison against "" readable. The counter moves only for absent
// characters, so at most 20 are printed.
std::string missing(const text::Coverage& cover, const std::vector<char32_t>& chars) {
    std::ostringstream o;
    int n = 0;
    for (char32_t c : chars) {
        if (!text::has(cover, c) && n++ < 20) o << std::hex << static_cast<std::uint32_t>(c) << ' ';
    }
    return o.str();
}

// Tries all 87 * 94 = 8178 two-byte codes and keeps those iconv accepts. If the converter cannot
// be opened the list is empty, which would pass as fully covered, so the caller also checks its
// size.
std::vector<char32_t> gb2312() {
    std::vector<char32_t> out;
    // Naming the byte order keeps iconv from writing a byte order mark, so the four output bytes
    // are the character itself on a little-endian host.
    iconv_t cd = iconv_open("UTF-32LE", "GB2312");
    if (cd == reinterpret_cast<iconv_t>(-1)) return out;
    for (int hi = 0xA1; hi <= 0xF7; ++hi) {
        for (int lo = 0xA1; lo <= 0xFE; ++lo) {
            char in[2] = {static_cast<char>(hi), static_cast<char>(lo)};
            char32_t cp = 0;
            // iconv advances both pointers and lowers both counts, so they are set afresh for each
            // pair.
            char* ip = in;
            char* op = reinterpret_cast<char*>(&cp);
            std::size_t il = 2, ol = 4;
            // A zero `ol` means all four bytes of `cp` were written, that is, one whole code
            // point.
            if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && ol == 0) {
                out.push_back(cp);
            }
        }
    }
    iconv_close(cd);
    return out;
}

// Wider than ideographs: full-width punctuation such as U+FF0C counts too.
bool is_cjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Every CJK character that the program's own sources hold (interface texts,
// country names).
std::set<char32_t> source_cjk() {
    std::set<char32_t> out;
    namespace fs = std::filesystem;
    // Three levels up from the test data path: a/b/c/d gives a.
    const fs::path root = fs::path(POOL_TEST_DATA).parent_path().parent_path().parent_path();
    for (const char* dir : {"core/src", "client/src"}) {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(root / dir, ec)) {
            const auto ext = e.path().extension();
            if (ext != ".h" && ext != ".cpp" && ext != ".inc" && ext != ".json") continue;
            std::ifstream f(e.path(), std::ios::binary);
            std::stringstream ss;
            ss << f.rdbuf();
            // The whole file is decoded, so a character that stands only in a source comment needs
            // a glyph as well.
            for (char32_t c : pool_platform::utf8::decode(ss.str())) {
                if (is_cjk(c)) out.insert(c);
            }
        }
    }
    return out;
}

} // namespace

TEST(Assets, FourFontsLoadAndCoverTheirCharacters) {
    const auto main = text::coverage(assets::font_main());
    const auto heading = text::coverage(assets::font_heading());
    const auto fallback = text::coverage(assets::font_fallback());
    const auto cjk = text::coverage(assets::font_cjk());
    // Must stop the test here, since all four are dereferenced below.
    ASSERT_TRUE(main && heading && fallback && cjk);

    const Ranges main_ranges{{0x20, 0x7E},     {0xA0, 0xAC},     {0xAE, 0x148},    {0x14A, 0x17F},
                             {0x400, 0x45F},   {0x490, 0x491},   {0x2010, 0x2027}, {0x202F, 0x203A},
                             {0x20AC, 0x20AC}, {0x2116, 0x2116}, {0x2212, 0x2212}};
    const auto main_chars = expand(main_ranges);
    // Pins the table itself, so that a range edited by mistake is noticed even if the font still
    // covers it.
    EXPECT_EQ(main_chars.size(), 454u);
    EXPECT_EQ(missing(*main, main_chars), "");

    const Ranges head_ranges{{0x20, 0x7E},     {0xA0, 0xAC},     {0xAE, 0x148},    {0x14A, 0x17E},
                             {0x400, 0x45F},   {0x490, 0x491},   {0x2010, 0x2010}, {0x2012, 0x2015},
                             {0x2018, 0x201A}, {0x201C, 0x201E}, {0x2020, 0x2022}, {0x2026, 0x2026},
                             {0x2030, 0x2030}, {0x2032, 0x2033}, {0x2039, 0x203A}, {0x20AC, 0x20AC},
                             {0x2116, 0x2116}, {0x2212, 0x2212}};
    const auto head_chars = expand(head_ranges);
    EXPECT_EQ(head_chars.size(), 437u);
    EXPECT_EQ(missing(*heading, head_chars), "");

    // Right-to-left text and whatever the others lack: Hebrew, Arabic and its
    // presentation forms (FE75 is unassigned), Greek, Cyrillic.
    const Ranges fallback_ranges{{0x20, 0x7E},     {0x391, 0x3A1},  {0x3A3, 0x3C9}, {0x400, 0x45F},
                                 {0x5D0, 0x5EA},   {0x621, 0x63A},  {0x640, 0x652}, {0x660, 0x669},
                                 {0xFE70, 0xFE74}, {0xFE76, 0xFEFC}};
    EXPECT_EQ(missing(*fallback, expand(fallback_ranges)), "");

    const Ranges cjk_marks{{0x20, 0x7E},     {0x3001, 0x3002}, {0xFF01, 0xFF01}, {0xFF08, 0xFF09},
                           {0xFF0C, 0xFF0C}, {0xFF1A, 0xFF1B}, {0xFF1F, 0xFF1F}};
    EXPECT_EQ(missing(*cjk, expand(cjk_marks)), "");
    const auto gb = gb2312();
    EXPECT_GT(gb.size(), 7000u);
    EXPECT_EQ(missing(*cjk, gb), "");
    const auto used = source_cjk();
    EXPECT_EQ(missing(*cjk, std::vector<char32_t>(used.begin(), used.end())), "")
        << "new Chinese characters in the sources: rebuild the font with tools/make_fonts.py";
}

TEST(Assets, FlagAtlasIsTheExpectedGrid) {
    const auto png = assets::find("flags.png");
    ASSERT_TRUE(png);
    const auto img = pool_platform::image::decode(*png, 4);
    ASSERT_TRUE(img) << img.error();
    const auto& a = *img;
    EXPECT_EQ(a.width, 768u);
    EXPECT_EQ(a.height, 608u);
    // Four bytes per pixel, row by row: (1, 2) starts at (2 * 768 + 1) * 4 = 6148. Coordinates are
    // not checked.
    auto px = [&](int x, int y) {
        const std::size_t i = (std::size_t(y) * a.width + std::size_t(x)) * 4;
        return std::vector<int>{a.pixels[i], a.pixels[i + 1], a.pixels[i + 2], a.pixels[i + 3]};
    };
    // "ru" is cell 190 (row 11, column 14): white, blue and red stripes from (674, 420).
    const int x = 674 + 22, y = 420;
    const auto white = px(x, y + 5), blue = px(x, y + 16), red = px(x, y + 27);
    EXPECT_GT(white[0], 230);
    EXPECT_GT(white[2], 230);
    EXPECT_GT(blue[2], 150);
    EXPECT_LT(blue[0], 60);
    EXPECT_GT(red[0], 180);
    EXPECT_LT(red[2], 80);
    // The cell margin and the cells after the last code are transparent.
    EXPECT_EQ(px(674 - 1, 420 - 1)[3], 0);
    // Column 9 of row 15 is cell 15 * 16 + 9 = 249, the first one past the last code.
    EXPECT_EQ(px(48 * 9 + 20, 38 * 15 + 20)[3], 0);
    // Every code's cell holds an opaque flag.
    for (int i = 0; i < 249; ++i) {
        // Probes near the cell's middle: cell 248 is column 8, row 15, so (408, 588).
        EXPECT_EQ(px(48 * (i % 16) + 24, 38 * (i / 16) + 18)[3], 255) << "cell " << i;
    }
}

TEST(Assets, NamesFindTheirBytes) {
    // fonts, flags, 52 clips, 5 halls, lamps, 3 icons, 21 rings, 12 badges, 7 leagues,
    // 10 cues, 8 frames and their hole table
    EXPECT_EQ(assets::all().size(), 125u);
    for (const auto& a : assets::all()) {
        EXPECT_GT(a.bytes.size(), a.name.ends_with(".txt") ? 300u : 500u) << a.name;
        ASSERT_TRUE(assets::find(a.name)) << a.name;
        // Compares addresses, not contents: a lookup must return the table's own storage, and two
        // entries sharing a name would fail.
        EXPECT_EQ(assets::find(a.name)->data(), a.bytes.data());
    }
    EXPECT_FALSE(assets::find("fonts/missing.ttf"));
    EXPECT_EQ(assets::font_cjk().data(), assets::find("fonts/noto-sans-sc-thin.otf")->data());
}

TEST(Assets, EmbeddedBytesAreToldFromCopies) {
    const assets::Bytes cjk = assets::font_cjk();
    EXPECT_TRUE(assets::embedded(cjk));
    EXPECT_TRUE(assets::embedded(cjk.subspan(100, 50)));
    // The last byte is the edge case of the range check.
    EXPECT_TRUE(assets::embedded(cjk.last(1)));
    const std::vector<std::uint8_t> copy(cjk.begin(), cjk.begin() + 1000);
    // The same bytes at another address do not count.
    EXPECT_FALSE(assets::embedded(copy));
    EXPECT_FALSE(assets::embedded({}));
    // A font made from a copy keeps working after the copy is gone; one made
    // from the embedded file reads it in place.
    auto from_copy = std::make_unique<std::vector<std::uint8_t>>(assets::font_main().begin(),
                                                                 assets::font_main().end());
    auto font = text::load(*from_copy, "copy");
    from_copy.reset();
    ASSERT_TRUE(std::holds_alternative<text::Font>(font));
    EXPECT_TRUE(text::has_glyph(std::get<text::Font>(font), U'A'));
    EXPECT_TRUE(text::raster(std::get<text::Font>(font), U'A', 20));
}
