// The award queue's timing with a fake clock, the level bar's fill and the
// ring emblems' sizes on the recording backend.
#include "client/src/kit/honors.h"
#include "client/tests/kit/kit_fixture.h"

#include <array>
#include <cmath>

namespace pool_client::honors {
namespace {

TEST(Award, QueueWaitsThenShowsEachRingInTurn) {
    Award a;
    const std::array<std::uint8_t, 3> ids{3, 25, 0};
    a.push(ids);
    ASSERT_EQ(a.queue.size(), 2u);    // 25 is no ring
    EXPECT_FALSE(a.step(10.0, true)); // the queue becomes ready
    EXPECT_FALSE(a.step(11.1, true));
    EXPECT_FALSE(a.showing());
    EXPECT_TRUE(a.step(11.2, true)); // 1.2 s later the first card, with the fanfare
    EXPECT_TRUE(a.showing());
    EXPECT_FALSE(a.step(30.0, true)); // stays up until dismissed
    EXPECT_EQ(a.queue.front(), 3);
    EXPECT_TRUE(a.dismiss(31.0)); // the next one at once
    EXPECT_EQ(*a.shown, 31.0);
    EXPECT_EQ(a.queue.front(), 0);
    EXPECT_FALSE(a.dismiss(32.0));
    EXPECT_FALSE(a.showing());
    EXPECT_FALSE(a.shown);
    // A ring arriving later waits its own 1.2 s.
    const std::array<std::uint8_t, 1> more{20};
    a.push(more);
    EXPECT_FALSE(a.step(40.0, true));
    EXPECT_FALSE(a.step(41.0, true));
    EXPECT_TRUE(a.step(41.25, true));
}

TEST(Award, WaitRunsOnlyThroughFreeFrames) {
    Award a;
    const std::array<std::uint8_t, 1> ids{4};
    a.push(ids);
    EXPECT_FALSE(a.step(10.0, true));
    EXPECT_FALSE(a.step(11.0, false)); // a match began: the wait starts over
    EXPECT_FALSE(a.since);
    EXPECT_FALSE(a.step(12.0, true));
    EXPECT_FALSE(a.step(13.1, true));
    EXPECT_TRUE(a.step(13.2, true));
    EXPECT_FALSE(a.step(14.0, false)); // once shown it stays, match or not
    EXPECT_TRUE(a.showing());
    a.queue.clear(); // emptied by the account: both times go
    EXPECT_FALSE(a.step(15.0, true));
    EXPECT_FALSE(a.shown);
    EXPECT_FALSE(a.since);
}

class Honors : public kit_test::Kit {};

TEST_F(Honors, BarFillKeepsARoundCap) {
    const struct {
        float fraction;
        float fill; // -1: no fill
    } cases[] = {{0, -1}, {0.001f, 10}, {0.5f, 100}, {2, 200}};
    for (const auto& c : cases) {
        take();
        xp_bar(0, 0, 200, 10, c.fraction, {1, 0, 0, 1});
        // The fill is the only opaque red: the track is dark, the outline half clear.
        float lo = 1e9f, hi = -1e9f;
        int fills = 0;
        for (const auto& r : take())
            for (const auto& v : r.vertices)
                if (v.r > 200 && v.g < 40 && v.a == 255) {
                    ++fills;
                    lo = std::min(lo, v.x);
                    hi = std::max(hi, v.x);
                }
        const float widest = hi - lo;
        if (c.fill < 0)
            EXPECT_EQ(fills, 0) << c.fraction;
        else
            EXPECT_NEAR(widest, c.fill, 0.6f) << c.fraction;
    }
}

TEST_F(Honors, RingScaleAndMirror) {
    const struct {
        float scale;
        float width;
    } cases[] = {{1, 100}, {-1, 100}, {0, 2}, {0.5f, 50}};
    for (const auto& c : cases) {
        take();
        ring(30, 200, 100, 100, c.scale, 0, {1, 1, 1, 1}); // ids past 20 draw ring 20
        const auto recs = take();
        ASSERT_EQ(recs.size(), 1u);
        float lo = 1e9f, hi = -1e9f;
        for (const auto& v : recs[0].vertices) {
            lo = std::min(lo, v.x);
            hi = std::max(hi, v.x);
        }
        EXPECT_NEAR(hi - lo, c.width, 0.01f) << c.scale;
        EXPECT_NE(recs[0].texture, 0u);
    }
}

// A ring picture that failed to decode leaves an outline: a ring from 0.3 of
// the size outward by 0.06 of it, in the caller's colour.
TEST_F(Honors, FailedPictureIsAnOutlineFromThreeTenths) {
    const Slot kept = tex()[5];
    tex()[5] = Failed{};
    take();
    ring(5, 200, 100, 100, 1, 0, {1, 0, 0, 1});
    const auto recs = take();
    tex()[5] = kept;
    float lo = 1e9f, hi = 0;
    std::size_t n = 0;
    for (const auto& r : recs) {
        EXPECT_EQ(r.texture, 0u);
        for (const auto& v : r.vertices) {
            const float d = std::hypot(v.x - 200, v.y - 100);
            lo = std::min(lo, d);
            hi = std::max(hi, d);
            ++n;
        }
    }
    ASSERT_GT(n, 0u);
    EXPECT_NEAR(lo, 30, 0.01f);
    EXPECT_NEAR(hi, 36, 0.01f);
}

} // namespace
} // namespace pool_client::honors
