// The party screens driven like a player: groups and players named on the
// entry sheet, formats chosen on the group page, games started with Play and
// the result card, and the groups file read back.
#include "client/src/offline/party_pages.h"

#include "client/src/kit/text.h"
#include "client/tests/kit/kit_fixture.h"
#include "client/tests/offline/auto_play.h"
#include "platform/src/window.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace party = pool_client::party;
namespace input = pool_platform::input;
using party::Format;
using party::PartyPage;
using party::PartyView;
using pool_client::screens::Act;

constexpr float W = 1280, H = 720, U = 36;

struct PartyPages : kit_test::Kit {
    fs::path root;
    std::optional<std::string> saved;
    PartyView v;
    double now = 1;

    void SetUp() override {
        Kit::SetUp();
        if (const char* h = std::getenv("POOL_HOME")) saved = h;
        root = fs::temp_directory_path() /
               ("pool-pages-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        ::setenv("POOL_HOME", root.c_str(), 1);
        pool_client::play::LOG = false;
    }
    void TearDown() override {
        input::set_state({});
        if (saved)
            ::setenv("POOL_HOME", saved->c_str(), 1);
        else
            ::unsetenv("POOL_HOME");
        fs::remove_all(root);
        pool_client::play::LOG = true;
        Kit::TearDown();
    }

    // One frame of the party screen as the controller draws it.
    Act frame(const pool_client::ui::Input& in, const input::State& keys = {}) {
        input::set_state(keys);
        now += 1.0 / 60;
        v.settle();
        party::Frame f{W, H, U, now, 0, in};
        f.in.time = now;
        Act out;
        if (v.page == PartyPage::Game && v.match)
            party::result(out, font(), f, v);
        else
            party::screen(out, font(), f, v);
        take();
        input::set_state({});
        return out;
    }
    Act click(float x, float y) { return frame(at(x, y, false, true)); }
    void type(std::u32string_view name) {
        input::State s;
        kit_test::type(s, name);
        kit_test::press(s, input::Key::Enter);
        frame(nowhere(), s);
    }

    // The group page's geometry.
    float c() const { return std::min(W - U, 34 * U); }
    float x0() const { return (W - c()) / 2; }
    float p() const { return std::round(c() / 2); }
    float x1() const { return x0() + p() + 0.5f * U; }
    float r() const { return c() - p() - 0.5f * U; }
    float body() const { return std::max(H - 2.1f * U - 0.4f * U, 8 * U); }
    void segment(float top, std::size_t i) {
        const float pad = 0.09f * 1.1f * U, sw = (r() - 2 * pad) / 3;
        click(x1() + pad + (float(i) + 0.5f) * sw, top + 0.55f * U);
    }
    void add_player(std::u32string_view name) {
        click(x0() + p() / 2, 2.1f * U + body() - 1.45f * U + 0.5f * U);
        ASSERT_TRUE(v.naming);
        type(name);
        ASSERT_FALSE(v.naming);
    }
    void tap_player(const std::string& name) {
        const auto rows = v.crews[v.selected].standings();
        std::size_t i = 0;
        while (i < rows.size() && rows[i].name != name) ++i;
        ASSERT_LT(i, rows.size());
        click(x0() + 3 * U, 3.05f * U + float(i) * 1.2f * U + 0.6f * U);
    }
    Act play() { return click(x1() + r() / 2, 5.0f * U + 1.35f * U + 3.6f * U + 0.6f * U); }
    // The result card's buttons.
    float card_x() const { return (W - std::min(17 * U, W - 2 * U)) / 2; }
    Act next_pair() {
        const float pw = std::min(17 * U, W - 2 * U);
        return click(card_x() + pw - 0.6f * U - 0.5f * (pw - 1.6f * U) / 2,
                     (H - 6.5f * U) / 2 + 4.65f * U + 0.6f * U);
    }
    void back_to_group() {
        click(card_x() + 0.6f * U + 2 * U, (H - 6.5f * U) / 2 + 4.65f * U + 0.6f * U);
    }
};

TEST_F(PartyPages, AGroupOfFourPlaysARoundInEachFormatThroughTheScreens) {
    std::mt19937_64 rng(11);
    for (Format format : {Format::King, Format::Round, Format::Pick}) {
        SCOPED_TRACE(static_cast<int>(format));
        fs::remove_all(root);
        v = PartyView::open();
        EXPECT_EQ(v.page, PartyPage::List);
        click(W - 0.5f * U - 2 * U, 0.5f * U + 0.55f * U); // New group
        ASSERT_TRUE(v.naming);
        type(U"Friday");
        ASSERT_EQ(v.page, PartyPage::Group);
        for (std::u32string_view n : {U"Ann", U"Bob", U"Cy", U"Dee"}) add_player(n);
        ASSERT_EQ(v.crews[0].players, (std::vector<std::string>{"Ann", "Bob", "Cy", "Dee"}));
        segment(2.1f * U, 2); // the kids table: wide pockets, short games
        segment(3.55f * U, static_cast<std::size_t>(format));
        ASSERT_EQ(v.crews[0].kind, party::Kind::Kids);
        ASSERT_EQ(v.crews[0].format, format);

        std::map<std::string, std::uint32_t> wins;
        std::vector<std::tuple<std::string, std::string, std::uint8_t>> games;
        const std::size_t count = format == Format::King ? 4 : format == Format::Round ? 6 : 3;
        if (format == Format::Pick) {
            tap_player("Ann");
            tap_player("Bob");
            EXPECT_EQ(v.picked, (std::vector<std::string>{"Ann", "Bob"}));
        }
        ASSERT_TRUE(play().is<Act::PartyStart>());
        for (std::size_t g = 0; g < count; ++g) {
            ASSERT_EQ(v.page, PartyPage::Game);
            ASSERT_TRUE(v.match);
            const std::string a = v.match->a, b = v.match->b;
            pool_test::play_out(*v.match, now, rng);
            const std::uint8_t won = *v.match->play.game.winner == 0 ? 0 : 1;
            games.emplace_back(a, b, won);
            ++wins[won == 0 ? a : b];
            frame(nowhere()); // recorded before the card shows
            frame(nowhere()); // and only once
            ASSERT_EQ(v.crews[0].history.size(), games.size());
            if (g + 1 == count) break;
            if (format == Format::Pick && g == 1) {
                // Back to the page and a new pair: [Bob, Ann] picked, Cy then Dee.
                back_to_group();
                ASSERT_EQ(v.page, PartyPage::Group);
                EXPECT_EQ(v.picked, (std::vector<std::string>{"Bob", "Ann"}));
                tap_player("Cy");
                tap_player("Dee");
                EXPECT_EQ(v.picked, (std::vector<std::string>{"Cy", "Dee"}));
                ASSERT_TRUE(play().is<Act::PartyStart>());
                continue;
            }
            ASSERT_TRUE(next_pair().is<Act::PartyStart>());
        }
        back_to_group();
        ASSERT_EQ(v.page, PartyPage::Group);

        const party::Crew& crew = v.crews[0];
        ASSERT_EQ(crew.history.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(crew.history[i].a, std::get<0>(games[i]));
            EXPECT_EQ(crew.history[i].b, std::get<1>(games[i]));
            EXPECT_EQ(crew.history[i].won, std::get<2>(games[i]));
            EXPECT_EQ(crew.history[i].kind, party::Kind::Kids);
        }
        if (format == Format::Round) {
            for (const auto& [a, b] : crew.pairs()) EXPECT_EQ(crew.pair_games(a, b), 1u);
        }
        if (format == Format::Pick) {
            EXPECT_EQ(std::get<0>(games[1]), "Bob"); // Play again: the other one breaks
            EXPECT_EQ(std::get<0>(games[2]), "Cy");
        }
        std::uint32_t losses = 0;
        for (const party::Standing& s : crew.standings()) {
            EXPECT_EQ(s.wins, wins[s.name]) << s.name;
            losses += s.losses;
        }
        EXPECT_EQ(losses, count);

        // The file holds what the screens hold and reads back unchanged.
        EXPECT_EQ(party::load(), v.crews);
        std::ifstream f(root / party::FILE_NAME, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(f), {}};
        auto back = party::read(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(party::write(back->crews), bytes);
    }
}

TEST_F(PartyPages, SheetsNameRenameAndRemove) {
    v = PartyView::open();
    click(W / 2, 2.75f * U + (H - 3.25f * U) / 2 + 0.85f * U); // the empty list's New group
    ASSERT_TRUE(v.naming);
    EXPECT_TRUE(v.naming->edit.shift);
    type(U"Club ");
    ASSERT_EQ(v.crews.size(), 1u);
    EXPECT_EQ(v.crews[0].name, "Club"); // trimmed
    for (std::u32string_view n : {U"Ann", U"Bob"}) add_player(n);
    // A name already there in other letter case is refused, and the note goes on typing.
    click(x0() + p() / 2, 2.1f * U + body() - 0.95f * U);
    type(U"ANN");
    ASSERT_TRUE(v.naming);
    EXPECT_EQ(v.naming->error, std::string(pool_client::text::party_taken()));
    input::State back;
    kit_test::press(back, input::Key::Backspace);
    frame(nowhere(), back);
    EXPECT_FALSE(v.naming->error);
    input::State esc;
    kit_test::press(esc, input::Key::Escape);
    frame(nowhere(), esc);
    EXPECT_FALSE(v.naming);
    EXPECT_EQ(v.page, PartyPage::Group); // Escape closed only the sheet

    // The player sheet: rename Bob in other case, then remove him.
    const float more_x = x0() + 0.25f * U + p() - 0.5f * U - 0.55f * U;
    click(more_x, 3.05f * U + 1.2f * U + 0.6f * U);
    ASSERT_EQ(v.sheet, std::optional<std::string>("Bob"));
    const float y0 = (H - 6.6f * U) / 2;
    click(W / 2, y0 + 1.9f * U + 0.6f * U); // Rename
    ASSERT_TRUE(v.naming);
    EXPECT_FALSE(v.naming->edit.shift);
    // Three presses of one frame erase three letters.
    input::State erase;
    for (int i = 0; i < 3; ++i) kit_test::press(erase, input::Key::Backspace);
    frame(nowhere(), erase);
    EXPECT_TRUE(v.naming->edit.text.empty());
    type(U"BOB");
    EXPECT_EQ(v.crews[0].players, (std::vector<std::string>{"Ann", "BOB"}));
    click(more_x, 3.05f * U + 1.2f * U + 0.6f * U);
    click(W / 2, y0 + 3.3f * U + 0.6f * U); // Delete
    ASSERT_TRUE(v.confirm);
    EXPECT_FALSE(v.sheet);
    frame(nowhere(), esc);
    EXPECT_FALSE(v.confirm);
    EXPECT_EQ(v.crews[0].players.size(), 2u);
    EXPECT_EQ(party::load(), v.crews); // every accepted change was written
}

// The standings' column headers name wins and losses apart in every language
// (Arabic, drawn in shaped forms, is looked at in its picture).
TEST_F(PartyPages, WinAndLossHeadersDiffer) {
    const std::array<std::pair<const char*, const char*>, 5> heads = {
        {{"В", "П"}, {"W", "L"}, {"胜", "负"}, {"G", "P"}, {"V", "D"}}};
    for (int lang = 0; lang < 5; ++lang) {
        kit_test::set_lang(lang);
        v = party::sample("", now);
        party::Frame f{W, H, U, now, 0, nowhere()};
        Act out;
        party::screen(out, font(), f, v);
        const auto drawn = texts();
        const auto count = [&](std::string_view t) {
            return std::count_if(drawn.begin(), drawn.end(),
                                 [&](const auto& r) { return r.text == t; });
        };
        EXPECT_EQ(count(heads[lang].first), 1) << lang;
        EXPECT_EQ(count(heads[lang].second), 1) << lang;
    }
}

TEST_F(PartyPages, InArabicControlsAnswerWhereTheMirrorDrawsThem) {
    kit_test::set_lang(5);
    // The confirmation card lays itself out on the window, so the window is the page's size.
    pool_platform::draw::end_recording();
    pool_platform::draw::begin_recording(W, H);
    v = party::sample("", now); // the group page, five players, an in-memory copy
    const std::vector<party::Standing> rows = v.crews[0].standings();
    const auto mirrored = [](float x) { return W - x; };
    const float row0 = 3.05f * U + 0.6f * U;

    // The players panel is on the right: its "Add player" opens the entry, whose Save is at the
    // left.
    click(mirrored(x0() + p() / 2), 2.1f * U + body() - 1.45f * U + 0.5f * U);
    ASSERT_TRUE(v.naming);
    input::State typed;
    kit_test::type(typed, U"Kai");
    frame(nowhere(), typed);
    const float save = std::min(4.8f * U, 0.3f * W);
    click(0.5f * U + save / 2, 1.05f * U);
    ASSERT_FALSE(v.naming);
    EXPECT_EQ(v.crews[0].players.back(), "Kai");

    // A row's "more" square is at its left end.
    click(mirrored(x0() + 0.25f * U + p() - 0.5f * U - 0.55f * U), row0);
    ASSERT_EQ(v.sheet, rows[0].name);
    click(W / 2, (H - 6.6f * U) / 2 + 3.3f * U + 0.6f * U); // Delete on the sheet
    ASSERT_TRUE(v.confirm);
    // The shared confirmation card: its second button removes the player.
    const float t = std::min(W / 852, H / 393), top = (H - 196 * t) / 2;
    const auto card_click = [&](float y) {
        input::State s;
        s.mouse = {W / 2, y};
        s.released.set(static_cast<std::size_t>(input::Button::Left));
        frame(at(W / 2, y, false, true), s);
    };
    card_click(top + 154 * t);
    EXPECT_FALSE(v.confirm);
    EXPECT_EQ(std::count(v.crews[0].players.begin(), v.crews[0].players.end(), rows[0].name), 0);

    // The header's Delete is at the top left; the card's first button keeps the group.
    click(0.5f * U + std::min(4.6f * U, 0.17f * W) / 2, 1.05f * U);
    ASSERT_TRUE(v.confirm);
    EXPECT_EQ(v.confirm->kind, party::Confirm::Kind::DeleteGroup);
    card_click(top + 100 * t);
    EXPECT_FALSE(v.confirm);
    EXPECT_EQ(v.crews.size(), 3u);
    EXPECT_EQ(v.page, PartyPage::Group);
}

// A history row is one line: both names and the dash between them stand on
// one baseline, in every language.
TEST_F(PartyPages, HistoryRowsKeepTheDashOnTheNamesBaseline) {
    party::Crew g;
    g.name = "Office";
    g.players = {"Ava", "Leo"};
    g.history.push_back({1700000000, "Ava", "Leo", 1, party::Kind::Eight});
    v.crews = {g};
    v.selected = 0;
    v.page = PartyPage::History;
    for (int lang = 0; lang < 6; ++lang) {
        kit_test::set_lang(lang);
        take();
        party::Frame f{W, H, U, now, 0, nowhere()};
        Act out;
        party::screen(out, font(), f, v);
        std::map<std::string, float> base;
        for (const auto& r : take())
            if (r.shape == pool_platform::draw::Shape::Text &&
                (r.text == "Ava" || r.text == "Leo" || r.text.find("—") != std::string::npos))
                base[r.text] = r.args[1];
        ASSERT_EQ(base.size(), 3u) << lang;
        for (const auto& [t, y] : base) EXPECT_NEAR(y, base["Ava"], 0.5f) << t << " " << lang;
    }
}

TEST_F(PartyPages, PreviewScenesNeverWriteTheGroupsFile) {
    for (const char* scene :
         {"lists", "round", "pick", "sheet", "name", "history", "game", "result", "nothing"}) {
        SCOPED_TRACE(scene);
        PartyView s = party::sample(scene, 5.0);
        ASSERT_EQ(s.crews.size(), 3u);
        EXPECT_EQ(s.crews[0].players.size(), 5u);
        EXPECT_EQ(s.crews[1].kind, party::Kind::Kids);
        EXPECT_TRUE(s.crews[2].players.empty());
        const std::string_view w = scene;
        EXPECT_EQ(s.crews[0].history.size(), w == "result" ? 8u : 7u);
        if (w == "pick") {
            ASSERT_EQ(s.picked.size(), 2u);
            EXPECT_EQ(s.picked[0], s.crews[0].players[3]);
            EXPECT_EQ(s.picked[1], s.crews[0].players[0]);
        }
        if (w == "result") {
            EXPECT_EQ(s.crews[0].history.back().won, 1);
            EXPECT_EQ(s.crews[0].history.back().b, s.match->b);
        }
        if (w == "nothing") {
            EXPECT_EQ(s.page, PartyPage::Group);
        }
        s.save();
    }
    EXPECT_FALSE(fs::exists(root / party::FILE_NAME));
}

} // namespace
