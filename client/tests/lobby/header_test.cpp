// The lobby header and the rewards screen's top bar answer where they are drawn:
// in Arabic every tap target sits at its English place mirrored, and no longer
// at the English one.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "client/src/lobby/hub.h"
#include "client/tests/fixture.h"
#include "client/tests/kit/kit_fixture.h"
#include "client/tests/sample_lobby.h"

namespace pool_client::screens {
namespace {

constexpr float W = 1280, H = 720;
const Layout LAYOUT{W, H, 32};

// The kinds of request the top bars write, by the x span that answers.
enum Kind : std::size_t { Shop, Profile, Leaders, Honors, SignIn, Back, KINDS };

std::optional<Kind> kind(const Act& a) {
    if (a.is<Act::OpenShop>()) return Shop;
    if (a.is<Act::OpenProfile>()) return Profile;
    if (a.is<Act::OpenLeaders>()) return Leaders;
    if (a.is<Act::OpenHonors>()) return Honors;
    if (a.is<Act::SignIn>()) return SignIn;
    if (a.is<Act::Back>()) return Back;
    return std::nullopt;
}

struct Span {
    float lo = W, hi = -1;
    bool seen() const { return hi >= 0; }
};
using Spans = std::array<Span, KINDS>;

class TopBar : public ::testing::Test {
protected:
    void SetUp() override {
        const auto& f = kit_test::fonts();
        typeset::init(pool_platform::assets::font_main(), pool_platform::assets::font_heading(),
                      f.heading, f.fallback, f.cjk);
        ui::BLOCKED = false;
    }

    // Clicks (press, then release) every other pixel along the row y and
    // notes where each request answers.
    static Spans sweep(int lang, float y, const std::function<Act(const ui::Input&)>& draw) {
        test::Screen s(lang, {W, H});
        Spans spans;
        for (float x = 0; x < W; x += 2) {
            s.frame(s.input.at({x, y}).press());
            (void)draw(ui::input());
            s.frame(s.input.release());
            if (const auto k = kind(draw(ui::input()))) {
                spans[*k].lo = std::min(spans[*k].lo, x);
                spans[*k].hi = std::max(spans[*k].hi, x);
            }
        }
        return spans;
    }

    // Each kind the English bar answers answers in Arabic at its mirror image,
    // and no longer at the English place.
    static void expect_mirrored(const Spans& en, const Spans& ar,
                                std::initializer_list<Kind> want) {
        for (const Kind k : want) {
            SCOPED_TRACE(testing::Message() << "kind " << k);
            ASSERT_TRUE(en[k].seen());
            ASSERT_TRUE(ar[k].seen());
            EXPECT_NEAR(ar[k].lo, W - en[k].hi, 2.5f);
            EXPECT_NEAR(ar[k].hi, W - en[k].lo, 2.5f);
            // A chip across the middle overlaps its own mirror image.
            if (en[k].lo > W / 2 || en[k].hi < W / 2) {
                EXPECT_TRUE(ar[k].hi < en[k].lo || ar[k].lo > en[k].hi);
            }
        }
    }
};

TEST_F(TopBar, HeaderAnswersAtItsMirroredPlacesInArabic) {
    const float c = 0.88f * header_height(W, H, LAYOUT.u);
    const auto run = [&](const LobbyView& lobby, int lang) {
        return sweep(lang, c, [&](const ui::Input& in) {
            Act out;
            header(kit_test::fonts().main, LAYOUT, lobby, in, out);
            return out;
        });
    };
    const LobbyView member = test::sample_lobby();
    const Spans en = run(member, 1);
    // The plus sits at the right end of the English coins capsule.
    EXPECT_GT(en[Shop].lo, 0.9f * W);
    expect_mirrored(en, run(member, 5), {Shop, Profile, Leaders, Honors});

    LobbyView guest;
    guest.acct.state = Who::State::Anonymous;
    guest.acct.login = true;
    expect_mirrored(run(guest, 1), run(guest, 5), {SignIn, Leaders});
}

TEST_F(TopBar, RewardsBackAnswersAtTheTopRightInArabic) {
    const LobbyView lobby = test::sample_lobby();
    const std::optional<pool_core::rewards::Board> board = test::sample_board();
    const std::array<std::uint16_t, 21> pts{};
    const hub::RewardsInput ri{board, 12840, 1.0, lobby.acct, pts, std::nullopt};
    const auto run = [&](int lang) {
        return sweep(lang, 0.5f * LAYOUT.u + 0.55f * LAYOUT.u, [&](const ui::Input& in) {
            hub::RewardsView view;
            Act out;
            hub::rewards_screen(out, kit_test::fonts().main, LAYOUT, view, ri, 0, in);
            return out;
        });
    };
    const Spans en = run(1);
    EXPECT_LT(en[Back].hi, 0.2f * W);
    expect_mirrored(en, run(5), {Back});
}

} // namespace
} // namespace pool_client::screens
