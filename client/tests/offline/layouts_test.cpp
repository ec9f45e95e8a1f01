/*
 * Tests the rules for stored table layouts and their JSON form, in memory and without touching the
 * disk. One test takes a good layout and breaks one property at a time to find the edges of
 * sane(). The others check the reader, which skips layouts that are well formed but not sane and
 * refuses documents that are malformed, and then a random round trip in which coordinates must
 * return bit for bit.
 */
#include "client/src/offline/layouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace pool_client::practice {
namespace {

using pool_core::geom::V2;

template <class... A> std::string cat(const A&... parts) {
    std::string s;
    (s.append(parts), ...);
    return s;
}

// A valid layout to start from: the cue ball in slot 0, one object ball, and 14 empty slots.
Saved layout(std::string name) {
    Saved s{std::move(name), std::vector<std::optional<V2>>(16)};
    s.balls[0] = V2{-63.5, 0};
    s.balls[1] = V2{63.5, 0};
    return s;
}

TEST(Layouts, SaneChecks) {
    struct Case {
        const char* what;
        Saved s;
        bool ok;
    };
    // Each case changes one thing in a good layout, so a refusal can come from that change alone.
    auto with = [](auto f) {
        Saved s = layout("Layout");
        f(s);
        return s;
    };
    // A name may have 20 characters after trimming, counted as characters: 20 Cyrillic letters are
    // 40 bytes and pass. Coordinates may reach 127 by 63.5 inclusive, so 127 passes and 127.0001
    // does not.
    const Case cases[] = {
        {"plain", layout("Layout 1"), true},
        {"spaces only", layout("   "), false},
        {"21 after trimming", layout("abcdefghijabcdefghijk"), false},
        {"leading space and 20", layout(" abcdefghijabcdefghij"), true},
        {"20 Cyrillic", layout("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"), true},
        {"tab", layout("a\tb"), false},
        {"NEL", layout("a\u0085b"), false},
        {"DEL", layout("ab\x7f"), false},
        {"15 slots", with([](Saved& s) { s.balls.resize(15); }), false},
        {"17 slots", with([](Saved& s) { s.balls.resize(17); }), false},
        {"no cue ball", with([](Saved& s) { s.balls[0].reset(); }), false},
        {"past the nose", with([](Saved& s) {
             s.balls[3] = V2{127.0001, 0};
         }),
         false},
        {"on the nose", with([](Saved& s) {
             s.balls[3] = V2{127, -63.5};
         }),
         true},
        {"cue past", with([](Saved& s) {
             s.balls[0] = V2{0, 63.6};
         }),
         false},
        {"NaN", with([](Saved& s) {
             s.balls[5] = V2{std::nan(""), 0};
         }),
         false},
        {"infinite", with([](Saved& s) {
             s.balls[5] = V2{0, -INFINITY};
         }),
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(sane(c.s), c.ok) << c.what;
    EXPECT_EQ(layout(" a ").name, " a "); // a loaded name stays as read
}

TEST(Layouts, ReaderKeepsSaneOnesAndRefusesBadDocuments) {
    const std::string one = write_layouts({layout("One")});
    // Pins the written form: whole numbers keep a fraction, and empty slots are written as null so
    // that a ball's position in the array remains its number.
    EXPECT_EQ(one, R"([{"name":"One","balls":[{"x":-63.5,"y":0.0},{"x":63.5,"y":0.0},)"
                   "null,null,null,null,null,null,null,null,null,null,null,null,null,null]}]");
    EXPECT_EQ(write_layouts({}), "[]");

    std::vector<Saved> many;
    for (int i = 0; i < 35; ++i) many.push_back(layout(cat("L", std::to_string(i))));
    // The blank name goes in at index 3, yet the kept list runs from L0 to L29 without a gap. The
    // limit of 30 therefore counts layouts that were kept, not those that were read.
    many.insert(many.begin() + 3, layout(" "));
    auto r = read_layouts(write_layouts(many));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->listed, 36u);
    ASSERT_EQ(r->kept.size(), 30u);
    EXPECT_EQ(r->kept[3].name, "L3");
    EXPECT_EQ(r->kept[29].name, "L29");

    // Lenient in form: white space, extra keys, the array form.
    r = read_layouts(
        cat(" [ {\"extra\":[1,{}], \"name\" : \"A\", \"balls\":[{\"x\":1,\"y\":2}",
            std::string(15 * 5, ' ').replace(0, 0, ""), "]}, [\"B\", [{\"x\":0,\"y\":0}",
            ",null,null,null,null,null,null,null,null,null,null,null,null,null,null,null]] ] \n"));
    ASSERT_TRUE(r);
    // Both forms parse, so both are listed; being well formed is not enough to be kept.
    ASSERT_EQ(r->listed, 2u);
    ASSERT_EQ(r->kept.size(), 1u); // "A" has one slot only
    EXPECT_EQ(r->kept[0].name, "B");

    // 1e400 is valid JSON but too large for a double. The last entry would be an empty array if it
    // were not two bytes over the size limit.
    const std::string bad[] = {
        "",
        "[",
        cat(one, "x"),
        R"([{"name":"A","balls":[]},{"name":"B"}])",
        R"([{"name":"A","name":"B","balls":[]}])",
        R"([{"name":"A","balls":[{"x":1}]}])",
        R"([{"name":"A","balls":[{"x":"1","y":0}]}])",
        R"([{"name":"A","balls":[{"x":1e400,"y":0}]}])",
        R"([{"name":"A","balls":[{"x":NaN,"y":0}]}])",
        R"([{"name":7,"balls":[]}])",
        R"({"name":"A","balls":[]})",
        cat("[", std::string(MAX_LAYOUTS_FILE, ' '), "]"),
    };
    // Cutting the text to 80 bytes keeps the oversized document out of the failure message.
    for (const std::string& t : bad) EXPECT_FALSE(read_layouts(t)) << t.substr(0, 80);
}

TEST(Layouts, WrittenListsReadBackUnchanged) {
    std::mt19937_64 rng(11);
    std::uniform_real_distribution<double> x(-127, 127), y(-63.5, 63.5);
    for (int round = 0; round < 100; ++round) {
        std::vector<Saved> list;
        // At most 30 layouts, the reader's limit, so none may be dropped.
        for (std::size_t i = rng() % 31; i > 0; --i) {
            // The quote and the backslash in the name force the writer to escape and the reader to
            // undo it.
            Saved s = layout(cat("Расстановка ", std::to_string(i), "\"\\"));
            for (auto& b : s.balls)
                if (rng() % 3) b = V2{x(rng), y(rng)};
            // The mask keeps the sign and the 52 fraction bits and clears the exponent, giving a
            // subnormal number or a signed zero. Such values are tiny, so they pass the bounds,
            // and they show up any loss of digits in printing or parsing.
            s.balls[0] = V2{std::bit_cast<double>(rng() & 0x800FFFFFFFFFFFFFull), -0.0};
            list.push_back(std::move(s));
        }
        auto r = read_layouts(write_layouts(list));
        ASSERT_TRUE(r);
        ASSERT_EQ(r->kept.size(), list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(r->kept[i].name, list[i].name);
            for (std::size_t b = 0; b < 16; ++b) {
                ASSERT_EQ(r->kept[i].balls[b].has_value(), list[i].balls[b].has_value());
                if (!list[i].balls[b]) continue;
                // Compares bits because == treats -0.0 and 0.0 as equal and would miss a lost
                // sign.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(r->kept[i].balls[b]->x),
                          std::bit_cast<std::uint64_t>(list[i].balls[b]->x));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(r->kept[i].balls[b]->y),
                          std::bit_cast<std::uint64_t>(list[i].balls[b]->y));
            }
        }
    }
}

} // namespace
} // namespace pool_client::practice
