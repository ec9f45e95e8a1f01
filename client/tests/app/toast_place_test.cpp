// Where the top layer's note stands while a match's result card is up: off
// the card's figures (coins, rating, head-to-head, wallet, aura) at every
// window size and in either direction, as it keeps off the intro card.
#include "client/src/app/lib.h"
#include "client/src/lobby/result.h"
#include "client/tests/app/home.h"
#include "client/tests/kit/kit_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pool_client {
namespace {

namespace draw = pool_platform::draw;

struct Box {
    float x0, y0, x1, y1;
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// A run's box: its width, a size above the baseline and the descenders below.
Box box(const draw::Record& r) {
    return {r.args[0], r.args[1] - r.args[2], r.args[0] + r.args[3], r.args[1] + 0.3f * r.args[2]};
}

class ToastPlace : public kit_test::Kit {
protected:
    pool_test::Home home;
    std::unique_ptr<Client> c;

    void TearDown() override {
        pool_platform::input::set_state({});
        Kit::TearDown();
    }

    // Lena's won match at table 5 for 500, settled: +50 coins, her rating up
    // 14 to 1583, three wins to two against Marco, the rematch offered. The
    // card's first frame at 10 s.
    void won_match(float w, float h) {
        c = std::make_unique<Client>();
        c->cli.server = "ws://127.0.0.1:1/ws";
        c->path.off = true;
        c->main_font = font();
        c->host.size = [w, h] { return std::pair{w, h}; };
        c->host.wall = [] { return 1.7e9; };
        Profile me;
        me.nick = "Lena";
        me.flag = "de";
        me.coins = 12890;
        me.rating = 1583;
        c->acct.state = me;
        auto p = std::make_unique<play::Play>(
            play::Play::create(0, {"Lena", "Marco"}, pool_core::rules::Game{}, 0.0, 60000));
        p->table = 5;
        p->stake = 500;
        p->game.winner = 0;
        p->rival = play::RivalRecord{3, 2, false};
        p->trends.aura = {35, 0};
        c->screen = Screen::Play{std::move(p)};
        c->settled = Settlement{1, 14, 50, 12890, 1583};
        pool_platform::input::set_state({});
        (void)c->draw_table(10, 0);
    }
};

TEST_F(ToastPlace, NoteStandsClearOfTheResultCardsFigures) {
    const std::pair<float, float> sizes[] = {{900, 640},   {852, 393}, {1024, 768}, {1280, 720},
                                             {1920, 1080}, {393, 852}, {2400, 600}};
    // The match's experience note, and a note long enough for three lines.
    const std::string notes[] = {
        "+30 XP",
        "The replay of this match could not be kept on this device: the data folder is full or "
        "cannot be written, so free some room there and it will be kept next time"};
    for (const int lang : {1, 5}) {
        for (const auto& [w, h] : sizes) {
            for (const std::string& note : notes) {
                SCOPED_TRACE(testing::Message() << "lang " << lang << ", " << w << " x " << h
                                                << ", " << note.size() << " bytes");
                kit_test::set_lang(lang);
                draw::end_recording();
                draw::begin_recording(w, h);
                won_match(w, h);
                c->toast = Toast{note, true, 11, false, true, true};
                take();
                (void)c->draw_table(12, 0);
                // The figures: from the coins line down to the wallet, and the aura.
                const screens::Layout l = c->lobby_layout();
                const auto g = screens::result_geom(l, true, true, true);
                std::vector<draw::Record> figures;
                bool coins = false;
                for (draw::Record& r : texts()) {
                    const Box b = box(r);
                    const float mid = (b.y0 + b.y1) / 2;
                    const bool band =
                        mid > g.coins_at.y - 0.6f * l.u && mid < g.wallet.y + g.wallet.h;
                    if (!band && r.text.find("AURA") == std::string::npos &&
                        r.text.find("TOTAL") == std::string::npos)
                        continue;
                    coins = coins || r.text.find("+50") != std::string::npos;
                    figures.push_back(std::move(r));
                }
                ASSERT_TRUE(coins);
                ASSERT_GE(figures.size(), 5u);
                (void)c->draw_top(12);
                int drawn = 0;
                for (const draw::Record& n : texts()) {
                    ++drawn;
                    for (const draw::Record& f : figures)
                        EXPECT_FALSE(box(n).meets(box(f))) << n.text << " over " << f.text;
                }
                EXPECT_GT(drawn, 0);
            }
        }
    }
    draw::end_recording();
    draw::begin_recording(852, 393);
}

} // namespace
} // namespace pool_client
