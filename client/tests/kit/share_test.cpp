/*
 * Checks the path of an invite code into its stored entry, the wording of shared texts, the copy
 * buttons and the QR symbol. The copy cases work on state in share that outlives a test: results
 * wait in DONE and button zones in FRAME until polls::share turns them into a toast, the COPIED
 * time and the SENT zones. Those cases therefore empty or set what they rely on first, and fix
 * text::LANG because the expected strings are English.
 */
#include "client/src/kit/share.h"

#include "client/src/app/lib.h"
#include "client/src/app/polls.h"
#include "client/src/kit/text.h"
#include "client/tests/app/home.h"
#include "client/tests/social/clipboard.h"
#include "platform/src/draw.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

constexpr std::int64_t NOW = 1'800'000'000;

// The three calls share one Home, so the later two can find what the first stored: the cleaned
// code, a space and the time passed in.
TEST(Invite, GivenCodeIsCleanedAndStored) {
    pool_test::Home home;
    EXPECT_EQ(share::invite_take("ab3-x7k", NOW), "AB3X7K");
    EXPECT_EQ(home.get("friend"), "AB3X7K 1800000000");
    // A later start without the option still has it.
    EXPECT_EQ(share::invite_take(std::nullopt, NOW + 10), "AB3X7K");
    // A rejected option falls back to the entry.
    EXPECT_EQ(share::invite_take("!!", NOW + 20), "AB3X7K");
}

TEST(Invite, StoredEntries) {
    struct Row {
        const char* entry;
        std::int64_t now;
        bool kept;
    };
    // An entry lives for less than 86400 seconds: an age of 86399 stays, 86400 goes. The time -5
    // parses but is far too old. Subtracting the smallest 64-bit value from NOW would overflow,
    // and that row must still count as expired.
    const Row rows[] = {
        {"AB3X7K 1800000000", NOW + 86399, true},
        {"AB3X7K 1800000000", NOW + 86400, false},
        {"AB3X7K +1800000000", NOW, true},
        {"AB3X7K 1800000300", NOW, true}, // in the future: a clock set back
        {"AB3X7K 1800000301", NOW, true},
        {"AB3X7K 9223372036854775807", NOW, true},
        {"AB3X7K -5", NOW, false},
        {"AB3X7K", NOW, false},
        {"AB3X7K 18000x0000", NOW, false},
        {"AB3X7K ", NOW, false},
        {"A 1800000000", NOW, false},
        {"AB3X7K -9223372036854775808", NOW, false},
    };
    for (const Row& r : rows) {
        pool_test::Home home;
        home.put("friend", r.entry);
        EXPECT_EQ(share::invite_take(std::nullopt, r.now).has_value(), r.kept) << r.entry;
        // An entry that is refused must also be deleted, not just ignored.
        EXPECT_EQ(home.has("friend"), r.kept) << r.entry;
    }
}

TEST(Share, TextsAndClipboardForm) {
    text::LANG = text::Lang::En;
    // This base ends in a slash and the one for app_text does not; both must give a single slash
    // before "app".
    const std::string t = share::invite_text("https://vorlane.net/", "AB3X7K");
    EXPECT_EQ(t, "Add me as a friend in Vorlane, my ID is AB3-X7K\n"
                 "https://vorlane.net/app/Vorlane/play/?friend=AB3X7K");
    EXPECT_EQ(share::clip_text(t), "Add me as a friend in Vorlane, my ID is AB3-X7K "
                                   "https://vorlane.net/app/Vorlane/play/?friend=AB3X7K");
    // Only the first line break becomes a space; later ones stay.
    EXPECT_EQ(share::clip_text("a\nb\nc"), "a b\nc");
    EXPECT_EQ(share::app_text("https://vorlane.net"),
              "I'm playing Vorlane billiards. Fancy a game?\nhttps://vorlane.net/app/Vorlane/");
}

TEST(Share, SyncToastsAndZones) {
    text::LANG = text::Lang::En;
    Client c;
    share::FRAME.clear();
    share::SENT.clear();
    // An empty second field is a copy that worked. Two results wait, but the client shows one
    // toast, here the invite's.
    share::DONE = {{share::ID, ""}, {share::INVITE, ""}};
    share::FRAME.push_back({"x", {1, 2, 3, 4}, share::ID});
    polls::share(c, 7.0, false);
    EXPECT_DOUBLE_EQ(share::COPIED, 7.0);
    ASSERT_TRUE(c.toast);
    EXPECT_EQ(c.toast->text, "Invite copied");
    EXPECT_TRUE(c.toast->good);
    ASSERT_EQ(share::SENT.size(), 1u);
    EXPECT_TRUE(share::DONE.empty());
    // An overlay hides the zones.
    share::FRAME.push_back({"x", {1, 2, 3, 4}, share::ID});
    // SENT is rebuilt by the call, so it ends empty although FRAME holds a zone. COPIED stays at
    // 7.0 because no result was waiting.
    polls::share(c, 8.0, true);
    EXPECT_TRUE(share::SENT.empty());
    EXPECT_DOUBLE_EQ(share::COPIED, 7.0);
}

TEST(Share, AFailedCopySaysWhyAndCountsNothing) {
    text::LANG = text::Lang::En;
    share::FRAME.clear();
    share::DONE.clear();
    // A recognisable old time: a failure treated as a copy would overwrite it with 7.0.
    share::COPIED = 3.0;
    Client c;
    c.stats.active = true;
    {
        pool_test::Clipboard clip("the clipboard is busy");
        // The button reports true even though the copy fails; the reason reaches the player later,
        // through polls::share.
        EXPECT_TRUE(share::button(share::INVITE, {0, 0, 10, 10}, "a\nb", true));
        EXPECT_TRUE(clip.text.empty());
    }
    polls::share(c, 7.0, false);
    ASSERT_TRUE(c.toast);
    EXPECT_EQ(c.toast->text, "Couldn't copy: the clipboard is busy");
    EXPECT_FALSE(c.toast->good);
    EXPECT_DOUBLE_EQ(share::COPIED, 3.0); // no "Copied" under the chip
    EXPECT_TRUE(c.stats.queue.empty());   // nothing was shared
    // Without a window there is no clipboard at all.
    share::button(share::ID, {0, 0, 10, 10}, "K7Q-2MX", true);
    polls::share(c, 8.0, false);
    EXPECT_EQ(c.toast->text, "Couldn't copy: no window");
    c.stats.active = false;
}

TEST(Qr, FitsWholeDevicePixels) {
    // The side is 25 + 8 = 33 modules with the margin. The height gives 150 * 1.5 = 225 device
    // pixels, and 225 / 33 rounds down to 6, which is 4 units a module and 132 a side. That leaves
    // x = (200 - 132) / 2 = 34.
    const auto f = share::fit({0, 0, 200, 150}, 25, 1.5f);
    EXPECT_FLOAT_EQ(f.module, 4.0f);
    EXPECT_FLOAT_EQ(f.side, 132.0f);
    EXPECT_FLOAT_EQ(f.x, 34.0f);
    EXPECT_FLOAT_EQ(f.y, 14.0f / 1.5f); // 13.5 device pixels round to 14
    // Too small for one device pixel a module still draws one.
    EXPECT_FLOAT_EQ(share::fit({0, 0, 10, 10}, 25, 1.0f).module, 1.0f);
}

TEST(Qr, DrawsRunsAndCachesOneSymbol) {
    const std::string link = "https://vorlane.net/app/Vorlane/play/?friend=AB3X7K";
    const auto sym = share::encode(link);
    ASSERT_TRUE(sym);
    EXPECT_EQ(sym->size, 29); // version 3 at level Low
    std::size_t runs = 0;
    // A run starts at a dark module whose left neighbour is light or outside the symbol. One
    // rectangle is expected for each run, not for each module.
    for (int y = 0; y < sym->size; ++y)
        for (int x = 0; x < sym->size; ++x) runs += sym->at(x, y) && (x == 0 || !sym->at(x - 1, y));

    pool_platform::draw::begin_recording(400, 400);
    share::qr(link, {0, 0, 370, 370});
    const auto rec = pool_platform::draw::take_recording();
    pool_platform::draw::end_recording();
    std::size_t dark = 0;
    for (const auto& r : rec)
        if (r.shape == pool_platform::draw::Shape::Rect && r.color.r < 0.5f) ++dark;
    EXPECT_EQ(dark, runs);
    ASSERT_TRUE(share::QR);
    EXPECT_EQ(share::QR->first, link);

    // A text that can't be encoded must also drop the cached symbol, or the previous link's code
    // would remain.
    share::qr(std::string(8000, 'x'), {0, 0, 100, 100}); // more than a symbol holds
    EXPECT_FALSE(share::QR);
}

} // namespace
} // namespace pool_client
