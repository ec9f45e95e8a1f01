/*
 * Tests crews at two levels: the operations on a crew, and the JSON form of a whole list. The
 * first tests build a crew with a helper, record games with small integer times and check the
 * queue, the next pair and the standings that follow. The file tests assemble JSON from raw text
 * pieces, and tell input that merely loses a part from input that is refused whole. The last test
 * joins both levels: it builds random crews through the operations and requires reading the
 * written text to give them back.
 */
#include "client/src/offline/crew.h"

#include <gtest/gtest.h>

#include <random>

namespace pool_client::party {
namespace {

using V = std::vector<std::string>;

// Strings built by appending: GCC 12 warns falsely on chains of operator+.
template <class... A> std::string cat(const A&... parts) {
    std::string s;
    (s.append(parts), ...);
    return s;
}

// add() returns an optional refusal, so an empty result means the player went in. A name that
// breaks the rules or repeats another fails the calling test here, before its own checks.
Crew crew(V players, Format f = Format::Round) {
    Crew c;
    c.name = "Crew";
    c.format = f;
    for (auto& p : players) EXPECT_FALSE(c.add(p));
    return c;
}

// The length limit counts characters, not bytes: 16 two-byte letters pass and one more fails. Ё is
// accepted though ë is not, and spaces are refused at the ends but allowed inside, even doubled.
TEST(Crew, NameRules) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"", false},
        {"Ann", true},
        {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", true}, // 16 Cyrillic letters, 32 bytes
        {"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", false},
        {"Az09-_.x", true},
        {"Ёжик ёлка", true},
        {"Zoë", false},
        {" Ann", false},
        {"Ann ", false},
        {"A  B", true},
        {"A\tB", false},
        {"A\xff", false},
    };
    for (const Case& c : cases) EXPECT_EQ(name_ok(c.name), c.ok) << c.name;
    // Names compare without regard to case, and that has to cover Ё/ё as well as the main Cyrillic
    // range.
    EXPECT_TRUE(same("Ёлка", "ёЛКА"));
    EXPECT_FALSE(same("Ann", "Anna"));
}

TEST(Crew, AddAndCreateRefusals) {
    Crew c = crew({"Ann"});
    // add() trims before it checks and stores, so the padded name is kept as "Bob" and the later
    // "bob" collides with it.
    EXPECT_FALSE(c.add("  Bob  "));
    EXPECT_EQ(c.players, (V{"Ann", "Bob"}));
    EXPECT_EQ(c.add("bob"), Refuse::Taken);
    // Ann and Bob are in already, so these ten names bring the crew to its limit of 12.
    for (int i = 2; i < 12; ++i) EXPECT_FALSE(c.add(cat("P", std::to_string(i))));
    EXPECT_EQ(c.add("Extra"), Refuse::Full);
    EXPECT_EQ(c.add("   "), Refuse::Empty); // before Full
    // Refused names must leave no trace in the queue either; the accepted ones join it in the
    // order they were added.
    EXPECT_EQ(c.queue, c.players);

    std::vector<Crew> crews;
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(create(crews, cat("G", std::to_string(i))));
    // create() puts the new crew at the front, so the last one made comes first.
    EXPECT_EQ(crews.front().name, "G19");
    // With 20 crews the list is full, yet a repeated name still reports Taken: the name is checked
    // before the room, as in add().
    EXPECT_EQ(create(crews, "g3"), Refuse::Taken);
    EXPECT_EQ(create(crews, "New"), Refuse::Full);
    EXPECT_EQ(create(crews, ""), Refuse::Empty);
}

TEST(Crew, QueueRecordAndRename) {
    Crew c = crew({"A", "B", "C"});
    // sync_queue() repairs a queue against the players: X is no player and goes, the second C
    // goes, and B, who was missing, joins at the end.
    c.queue = {"C", "X", "A", "C"};
    c.sync_queue();
    EXPECT_EQ(c.queue, (V{"C", "A", "B"}));

    Crew k = crew({"A", "B", "C"}, Format::King);
    // In King the head of the queue, A, holds the table and is named second; the challenger B is
    // named first.
    EXPECT_EQ(k.next_pair(), (Pair{"B", "A"}));
    Crew k2 = k;
    // The fourth argument is the side that won: 0 for the first name, 1 for the second. The winner
    // moves to the head and the loser to the tail, so a win for B gives B, C, A and a win for A
    // gives A, C, B.
    k.record("B", "A", 0, Kind::Eight, 10);
    EXPECT_EQ(k.queue, (V{"B", "C", "A"}));
    k2.record("B", "A", 1, Kind::Eight, 10);
    EXPECT_EQ(k2.queue, (V{"A", "C", "B"}));

    // With the game recorded above this makes 306. The history keeps the newest 300, so that first
    // game and those at 0 to 4 fall out, and the oldest left is at 5.
    for (int i = 0; i < 305; ++i) k.record("A", "B", 0, Kind::Nine, i);
    EXPECT_EQ(k.history.size(), 300u);
    EXPECT_EQ(k.history.front().at, 5);

    // Renaming also rewrites the name in past games, so that results stay with the player.
    // Removing takes the player out of the queue but leaves the past games as they are.
    k.rename("A", "Z");
    EXPECT_EQ(k.players, (V{"Z", "B", "C"}));
    EXPECT_EQ(k.history.back().a, "Z");
    k.remove("Z");
    EXPECT_EQ(k.queue, (V{"C", "B"}));
    EXPECT_EQ(k.history.back().a, "Z");
}

TEST(Crew, RoundRobinPairing) {
    Crew c = crew({"A", "B", "C"});
    EXPECT_EQ(c.next_pair(), (Pair{"A", "B"}));
    c.record("A", "B", 0, Kind::Eight, 100);
    // A-C and B-C are both unplayed, and the pair listed first wins. C is named first because C
    // has not played yet, while A has just played.
    EXPECT_EQ(c.next_pair(), (Pair{"C", "A"}));
    c.record("C", "A", 0, Kind::Eight, 101);
    EXPECT_EQ(c.next_pair(), (Pair{"B", "C"})); // B waited longest
    c.record("B", "C", 1, Kind::Eight, 102);
    // Every pair played once: (A, B) and (A, C) tie on their latest games, the first
    // wins, and A has waited longer than B, so A breaks.
    EXPECT_EQ(c.next_pair(), (Pair{"A", "B"}));
    c.record("A", "B", 0, Kind::Eight, 103);
    EXPECT_EQ(c.next_pair(), (Pair{"C", "A"})); // (A, C) now holds the oldest latest game
    // Games of a pair count whichever side each player was on.
    EXPECT_EQ(c.pair_games("B", "A"), 2u);
    // All four games, at 100 to 103, now lie before the round, so the count starts again at 0.
    // Waiting times still come from the full history: a crew with no games would give A, B here.
    c.round_at = 200;
    EXPECT_EQ(c.pair_games("A", "B"), 0u);
    EXPECT_EQ(c.next_pair(), (Pair{"C", "A"})); // C waited longest

    // Fewer than two players give no pair in any format, and Pick gives none even with two.
    for (Format f : {Format::King, Format::Round, Format::Pick}) {
        EXPECT_FALSE(crew({"A"}, f).next_pair());
        EXPECT_FALSE(crew({}, f).next_pair());
    }
    EXPECT_FALSE(crew({"A", "B"}, Format::Pick).next_pair());
}

TEST(Crew, StandingsAndHeadToHead) {
    Crew c = crew({"A", "B", "C", "D"});
    // A game against someone outside the crew still counts for A, but "Gone" gets no row in the
    // standings.
    c.record("A", "Gone", 0, Kind::Eight, 1);
    c.record("B", "C", 1, Kind::Eight, 2);
    c.record("C", "A", 1, Kind::Eight, 3);
    c.record("B", "A", 0, Kind::Eight, 4);
    std::vector<Standing> want{{"A", 2, 1}, {"C", 1, 1}, {"B", 1, 1}, {"D", 0, 0}};
    // A 2-1; B 1-1; C 1-1; B and C keep their order... B was added first.
    want = {{"A", 2, 1}, {"B", 1, 1}, {"C", 1, 1}, {"D", 0, 0}};
    EXPECT_EQ(c.standings(), want);
    // The counts follow the order of the names asked for, not the sides in the game: A beat C as
    // the second player and still gets the first number.
    EXPECT_EQ(Crew::h2h(c.history, "A", "C"), (std::pair<std::uint32_t, std::uint32_t>{1, 0}));
    EXPECT_EQ(Crew::h2h(c.history, "B", "A"), (std::pair<std::uint32_t, std::uint32_t>{1, 0}));
    EXPECT_EQ(c.pairs().size(), 6u);
    // Four players give 4 * 3 / 2 = 6 pairs in player order: A-B, A-C, A-D, then B-C at index 3.
    EXPECT_EQ(c.pairs()[3], (Pair{"B", "C"}));
}

// ---------------------------------------------------------------------------
// File

std::string game(const char* a, const char* b, const char* won, const char* kind = "\"Eight\"") {
    // won and kind are pasted in as raw JSON, so a test can pass 300, 0.5 or a misspelt kind; a
    // kind must bring its own quotes.
    return cat(R"({"at":5,"a":")", a, R"(","b":")", b, R"(","won":)", won, R"(,"kind":)", kind,
               "}");
}

// players and queue are whole JSON arrays and history is the inside of one. The name is not
// escaped, which lets a test pass an escape sequence or a broken byte through it.
std::string group(const std::string& name, const std::string& players,
                  const std::string& history = "", const std::string& queue = "[]") {
    return cat(R"({"name":")", name, R"(","players":)", players,
               R"(,"kind":"Nine","format":"Round","queue":)", queue, R"(,"round_at":0,"history":[)",
               history, "]}");
}

TEST(CrewsFile, ReadsAndDropsAsDocumented) {
    auto r = read("[]");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->crews.empty());
    EXPECT_FALSE(r->dropped);

    std::string doc = "[";
    for (int i = 0; i < 25; ++i) {
        if (i) doc += ',';
        doc += group(cat("G", std::to_string(i)), "[]");
    }
    r = read(cat(doc, "]"));
    ASSERT_TRUE(r);
    // listed counts what the document holds, crews what was kept; any difference sets dropped.
    EXPECT_EQ(r->listed, 25u);
    EXPECT_EQ(r->crews.size(), 20u);
    EXPECT_TRUE(r->dropped);

    std::string thirteen = "[";
    for (int i = 0; i < 13; ++i) {
        if (i) thirteen += ',';
        thirteen += cat("\"P", std::to_string(i), "\"");
    }
    // "Big" goes for having 13 players and "Case" for two names equal but for case. "Ok" stays,
    // but loses the game with won 2 and the one of A against A. A game against a player who has
    // left is valid, and the queue is repaired to B, A.
    r = read(
        cat("[", group("Big", cat(thirteen, "]")), ",", group("Case", R"(["Ann","aNN"])"), ",",
            group("Ok", R"(["A","B"])",
                  cat(game("A", "B", "2"), ",", game("A", "A", "0"), ",", game("A", "Gone", "1")),
                  R"(["Stranger","B"])"),
            "]"));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->crews.size(), 1u);
    EXPECT_TRUE(r->dropped);
    const Crew& ok = r->crews[0];
    EXPECT_EQ(ok.queue, (V{"B", "A"}));
    ASSERT_EQ(ok.history.size(), 1u);
    EXPECT_EQ(ok.history[0].b, "Gone");
    EXPECT_EQ(ok.kind, Kind::Nine);
    EXPECT_EQ(ok.format, Format::Round);

    std::string many;
    for (int i = 0; i < 350; ++i) {
        if (i) many += ',';
        many += game("A", "B", "0");
    }
    r = read(cat("[", group("H", R"(["A","B"])", many), "]"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->crews[0].history.size(), 300u);
    EXPECT_TRUE(r->dropped);
}

TEST(CrewsFile, HostileDocumentsAreUnreadable) {
    const std::string ok = group("G", R"(["A","B"])", game("A", "B", "0"));
    ASSERT_TRUE(read(cat("[", ok, "]")));
    auto doc = [&](const std::string& g) { return cat("[", g, "]"); };
    // A wrong shape or type, a missing or repeated key, or a number out of range refuses the whole
    // document. So won 300 fails everything here, where won 2 cost just one game. The last entry
    // is one above the largest signed 64-bit value.
    const std::string bad[] = {
        "",
        cat("[", ok),
        cat("[", ok, "] x"),
        "{}",
        doc(group("G", R"(["A","B"])", game("A", "B", "300"))),
        doc(group("G", R"(["A","B"])", game("A", "B", "-1"))),
        doc(group("G", R"(["A","B"])", game("A", "B", "0", "\"eight\""))),
        doc(group("G", R"(["A","B"])", game("A", "B", "0.5"))),
        doc(group("G", R"(["A",1])")),
        R"([{"name":"G","players":[],"kind":"Eight","format":"King","round_at":0,"history":[]}])",
        R"([{"name":"G","name":"H","players":[],"kind":"Eight","format":"King","queue":[],"round_at":0,"history":[]}])",
        R"([{"name":"G","players":[],"kind":"Eight","format":"king","queue":[],"round_at":0,"history":[]}])",
        R"([{"name":"G","players":[],"kind":"Eight","format":"King","queue":[],"round_at":9223372036854775808,"history":[]}])",
    };
    for (const std::string& t : bad) {
        auto b = read(t);
        EXPECT_FALSE(b) << t;
        if (!b) {
            EXPECT_FALSE(b.error().empty());
        }
    }
    auto r = read(cat("[", ok, "]"));
    std::string huge = "[";
    for (int i = 0; i < 10000; ++i) {
        if (i) huge += ',';
        huge += group(cat("G", std::to_string(i)), "[]");
    }
    r = read(cat(huge, "]"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->listed, 10000u);
    EXPECT_EQ(r->crews.size(), 20u);
    // The padding is white space, which JSON allows before the closing bracket, so size alone can
    // be the reason for the refusal.
    huge.resize(50u << 20, ' ');
    EXPECT_FALSE(read(cat(huge, "]")));

    // A name with a control character drops its group; broken UTF-8 is not JSON at all.
    r = read(cat("[", group("A\\u0007", "[]"), ",", ok, "]"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->crews.size(), 1u);
    EXPECT_FALSE(read(cat("[", group("B\xC3", "[]"), "]")));
}

TEST(CrewsFile, WritesTheExactFormat) {
    EXPECT_EQ(write({}), "[]");
    Crew c = crew({"A", "Б"}, Format::King);
    c.round_at = -3;
    c.record("A", "Б", 1, Kind::Kids, 1700000000);
    // The order of the keys is part of the format. Б won as the second player and so heads the
    // queue, and a Kids game leaves the crew's own kind at Eight.
    EXPECT_EQ(write({c}),
              R"([{"name":"Crew","players":["A","Б"],"kind":"Eight","format":"King",)"
              R"("queue":["Б","A"],"round_at":-3,"history":[{"at":1700000000,"a":"A","b":"Б",)"
              R"("won":1,"kind":"Kids"}]}])");
}

// Every list the operations can build reads back unchanged.
TEST(CrewsFile, WrittenListsReadBackUnchanged) {
    // The fixed seed repeats the same lists on each run, so a failure can be reproduced.
    std::mt19937_64 rng(7);
    // n must not be 0, as it is a divisor; the callers below check for an empty crew first.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const char* pool[] = {"Ann", "Bob", "Ёж", "x_y.z-1", "Long name here", "Тимофей", "q", "R 2"};
    for (int round = 0; round < 200; ++round) {
        std::vector<Crew> crews;
        std::size_t groups = pick(21);
        for (std::size_t g = 0; g < groups; ++g) {
            create(crews, cat("Group ", std::to_string(g)));
            Crew& c = crews.front();
            c.kind = static_cast<Kind>(pick(3));
            c.format = static_cast<Format>(pick(3));
            c.round_at = static_cast<std::int64_t>(rng());
            // Repeated draws from the pool are refused by add(), and the result is ignored on
            // purpose: the crew just ends up smaller.
            for (std::size_t i = pick(9); i > 0; --i) c.add(pool[pick(8)]);
            // One crew in four tries 320 games, to run past the limit of 300.
            std::size_t games = pick(4) == 0 ? 320 : pick(20);
            for (std::size_t i = 0; i < games && c.players.size() >= 2; ++i) {
                std::size_t x = pick(c.players.size());
                // Steps 1 to n-1 places on from x, so y is never x. With 3 players, x = 2 and a
                // draw of 1 it gives (2 + 1 + 1) % 3 = 1.
                std::size_t y = (x + 1 + pick(c.players.size() - 1)) % c.players.size();
                c.record(c.players[x], c.players[y], static_cast<std::uint8_t>(pick(2)),
                         static_cast<Kind>(pick(3)), static_cast<std::int64_t>(rng()));
            }
            if (pick(3) == 0 && !c.players.empty()) c.remove(c.players[pick(c.players.size())]);
            if (pick(3) == 0 && !c.players.empty()) c.rename(c.players[0], "Renamed");
        }
        auto r = read(write(crews));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->dropped);
        EXPECT_EQ(write(r->crews), write(crews));
        EXPECT_TRUE(r->crews == crews);
    }
}

} // namespace
} // namespace pool_client::party
