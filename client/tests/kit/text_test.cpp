/*
 * Checks the interface texts in six languages: filling holes, numbers, dates, game lines, hints,
 * captions and server errors. The language is one global, text::LANG, read when a text function is
 * called, so each test sets it first and the fixture puts English back afterwards. Some tests
 * compare a text across the six columns at once, others pin exact wording in one or two languages.
 * The last test sweeps a long list of texts for gaps, broken UTF-8 and holes that do not match.
 */
#include "client/src/kit/text.h"

#include "core/src/shop.h"
#include "core/src/ucd.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

namespace text = pool_client::text;
using pool_core::ladder::Bank;
using pool_core::ladder::Rule;
using pool_core::rules::Foul;
using pool_core::rules::Game;
using pool_core::rules::InHand;
using pool_core::rules::Loss;
using pool_core::rules::Mode;
using pool_core::rules::Verdict;
using Six = std::array<std::string, 6>;

// Unicode's first-strong isolate and the mark that closes it. Arabic texts wrap inserted values in
// the pair, so a Latin name or a number keeps its own order inside a right-to-left line. Both are
// invisible in output, which is why they are spelled out here.
const std::string FSI = "\u2068";
const std::string PDI = "\u2069";

// Sets the interface language for one test and puts English back afterwards.
struct Texts : ::testing::Test {
    void TearDown() override { text::LANG = text::Lang::En; }
    static void lang(std::uint8_t l) { text::LANG = l; }

    // f() in all six languages.
    template <class F> static Six each(F f) {
        // Columns run Russian, English, Chinese, Spanish, French, Arabic, and the expected Six
        // lists follow that order.
        Six out;
        // The loop leaves the language on Arabic, so a test that goes on to check one language
        // must set it again.
        for (std::uint8_t l = 0; l < 6; ++l) {
            lang(l);
            out[l] = std::string(f());
        }
        return out;
    }
};

std::size_t holes(std::string_view s) {
    std::size_t n = 0;
    // Stepping over both characters makes the search move on, so "{}{}" counts as 2.
    for (auto at = s.find("{}"); at != std::string_view::npos; at = s.find("{}", at + 2)) ++n;
    return n;
}

TEST_F(Texts, FillInsertsInOrderAndIsolatesInArabicOnly) {
    lang(text::Lang::En);
    // A hole with no value becomes empty, surplus values are ignored, and a lone brace is ordinary
    // text.
    EXPECT_EQ(text::fill("{} wins", {}), " wins");
    EXPECT_EQ(text::fill("{} and {}", {"a"}), "a and ");
    EXPECT_EQ(text::fill("{}!", {"a", "b", "c"}), "a!");
    EXPECT_EQ(text::fill("{}{}", {"{}", "x"}), "{}x"); // inserted text is never searched
    EXPECT_EQ(text::fill("no holes", {"a"}), "no holes");
    EXPECT_EQ(text::fill("{", {"a"}), "{");
    EXPECT_EQ(text::fill("", {}), "");

    lang(text::Lang::Ar);
    // A missing value still leaves its pair of marks, with nothing between them.
    EXPECT_EQ(text::fill("الفوز: {}", {}), "الفوز: " + FSI + PDI);
    EXPECT_EQ(text::fill("{} و {}", {"Ann", "7"}), FSI + "Ann" + PDI + " و " + FSI + "7" + PDI);
    EXPECT_EQ(text::fill("بلا", {"x"}), "بلا");
}

TEST_F(Texts, AnyLanguageByteSelectsAColumn) {
    // The byte is taken modulo 6: 8 becomes 2, the Chinese column. current() gives back the
    // wrapped language, not the raw byte.
    lang(8);
    EXPECT_EQ(text::current(), text::Lang::Zh);
    EXPECT_EQ(text::win(), "胜利！");
    lang(255); // 255 % 6 == 3
    EXPECT_EQ(text::win(), "¡Victoria!");
    // 11 % 6 is 5, the last column.
    EXPECT_EQ(text::Lang::of(11).code(), "ar");
    EXPECT_EQ(text::Lang(text::Lang::Fr).code(), "fr");
}

TEST_F(Texts, DecimalAndSeconds) {
    // Russian, Spanish and French use a decimal comma, the other three a point. The minus is a
    // plain hyphen in each column.
    EXPECT_EQ(each([] { return text::decimal(-0.5, 1); }),
              (Six{"-0,5", "-0.5", "-0.5", "-0,5", "-0,5", "-0.5"}));
    EXPECT_EQ(each([] { return text::seconds(2.5); }),
              (Six{"2,50 с", "2.50 s", "2.50 秒", "2,50 s", "2,50 s", FSI + "2.50" + PDI + " ث"}));
    lang(text::Lang::En);
    struct Case {
        double v;
        std::uint8_t d;
        const char* want;
    };
    // Rounding works on the exact binary value and sends a true tie to the even digit: 2.5 gives
    // 2, 3.5 gives 4 and 0.125 gives 0.12. A negative value that rounds to zero keeps its minus,
    // and 20 decimals show what the double nearest 0.1 really holds.
    for (const Case& c : {Case{3, 0, "3"}, Case{2.5, 0, "2"}, Case{3.5, 0, "4"},
                          Case{0.125, 2, "0.12"}, Case{1e21, 1, "1000000000000000000000.0"},
                          Case{-0.0001, 2, "-0.00"}, Case{0.1, 20, "0.10000000000000000555"}}) {
        EXPECT_EQ(text::decimal(c.v, c.d), c.want) << c.v;
    }
    // The widest value at the most decimals still fits.
    EXPECT_EQ(text::decimal(-1.7976931348623157e308, 255).size(), 1 + 309 + 1 + 255);
}

TEST_F(Texts, DateInFourForms) {
    EXPECT_EQ(each([] { return text::date(0); }), (Six{"01.01.1970", "Jan 1, 1970", "1970年1月1日",
                                                       "01/01/1970", "01/01/1970", "01/01/1970"}));
    // Days are rounded down, not towards zero: one second before the epoch belongs to 31 December
    // 1969, where plain integer division would give day 0, 1 January.
    EXPECT_EQ(each([] { return text::date(-1); }),
              (Six{"31.12.1969", "Dec 31, 1969", "1969年12月31日", "31/12/1969", "31/12/1969",
                   "31/12/1969"}));
    lang(text::Lang::En);
    // The first and the last second of the same day, 86399 apart. The year 2000 is divisible by
    // 400, so it has a 29 February.
    EXPECT_EQ(text::date(951782400), "Feb 29, 2000");
    EXPECT_EQ(text::date(951868799), "Feb 29, 2000");
    EXPECT_EQ(text::date(1709596800), "Mar 5, 2024");
    EXPECT_EQ(text::date(-86400), "Dec 31, 1969");
    // -86400 is the midnight that opens 31 December, so one second earlier is already the 30th.
    EXPECT_EQ(text::date(-86401), "Dec 30, 1969");
    lang(text::Lang::Ru);
    EXPECT_EQ(text::date(1709596800), "05.03.2024");
    // The extremes of the range still make a date.
    EXPECT_FALSE(text::date(LLONG_MIN).empty());
    EXPECT_FALSE(text::date(LLONG_MAX).empty());
}

TEST_F(Texts, ComposedTexts) {
    EXPECT_EQ(each([] { return text::rating(1500); }),
              (Six{"Рейтинг 1500", "Rating 1500", "积分 1500", "Ranking 1500", "Cote 1500",
                   "التصنيف " + FSI + "1500" + PDI}));
    lang(text::Lang::En);
    // Numbers go in as given, with no clamping: a negative count, or bout 255 of 3, is shown as it
    // stands.
    EXPECT_EQ(text::record(-3, 7), "Wins -3 · Losses 7");
    EXPECT_EQ(text::h2h("Bo", 2, 4294967295u), "Head-to-head vs Bo: 2 – 4294967295");
    // The lowest 64-bit value is written as a subtraction because 9223372036854775808 does not fit
    // a signed literal. The fixed plus stays in front of the value's own minus.
    EXPECT_EQ(text::claim_plus(-9223372036854775807LL - 1), "Claim +-9223372036854775808");
    EXPECT_EQ(text::run_bout(255), "Bout 255 of 3");
    // The fee arrives as text that is already formatted, so its grouping is left alone.
    EXPECT_EQ(text::run_going("1 000", 2), "Tournament, fee 1 000: 2 of 3 bouts won");
    EXPECT_EQ(text::party_full(), "No more than 12 players");
    EXPECT_EQ(text::party_crews_full(), "No more than 20 groups");
    lang(text::Lang::Fr);
    EXPECT_EQ(text::run_won_bout(2), "Combat gagné. Suivant : 2 sur 3");
}

// Whatever minus the amount's formatter wrote, the figure has one sign of its
// own; only Arabic gets the marks.
TEST_F(Texts, SignedFigureWritesItsOwnSign) {
    // The left-to-right mark. One on each side keeps the sign to the left of its digits inside
    // Arabic text.
    const std::string lrm = "\u200E";
    struct Case {
        std::int64_t n;
        std::string written;
        std::string want;
    };
    // The sign comes from n and the digits from the text: a leading hyphen or U+2212 is dropped,
    // then a plus or U+2212 is written. So -1200 with "-1.2K" becomes U+2212 and "1.2K", and zero
    // takes a plus. INT64_MIN is here because it has no positive counterpart, so code that negates
    // n would overflow.
    const Case cases[] = {
        {0, "0", "+0"},
        {15, "15", "+15"},
        {-12, "-12", "\u221212"},                        // std::to_string
        {-1000, "\u22121\u202F000", "\u22121\u202F000"}, // ui::coins_text
        {-1200, "-1.2K", "\u22121.2K"},                  // trends::short_
        {INT64_MIN, "-9223372036854775808", "\u22129223372036854775808"},
        {-5, "5", "\u22125"}, // no minus to drop
    };
    for (const Case& c : cases) {
        lang(text::Lang::En);
        EXPECT_EQ(text::signed_figure(c.n, c.written), c.want) << c.n;
        lang(text::Lang::Ar);
        EXPECT_EQ(text::signed_figure(c.n, c.written), lrm + c.want + lrm) << c.n;
    }
}

TEST_F(Texts, ClosedAndEnd) {
    lang(text::Lang::Ru);
    // Of the languages checked here, only Russian shows the reason in brackets, and it keeps the
    // brackets when the reason is empty.
    EXPECT_EQ(text::closed("eof"), "Связь с сервером потеряна (eof)");
    EXPECT_EQ(text::closed(""), "Связь с сервером потеряна ()");
    lang(text::Lang::Fr);
    EXPECT_EQ(text::closed("eof"), "Connexion au serveur perdue");
    lang(text::Lang::Ar);
    EXPECT_EQ(text::closed("eof"), "انقطع الاتصال بالخادم");
    lang(text::Lang::En);
    EXPECT_EQ(text::end(0), "Opponent left");
    EXPECT_EQ(text::end(1), "Game opened on another device");
    EXPECT_EQ(text::end(2), "Your seat in the game is lost");
    // A code beyond the known ones reads as a lost seat, so the player still gets a message.
    EXPECT_EQ(text::end(7), text::end(2));
    EXPECT_EQ(text::end(1), text::replaced());
}

// Every code the server sends has a row of its own.
constexpr std::array<const char*, 53> CODES = {"account_deleting",
                                               "already_in_room",
                                               "already_playing",
                                               "asphalt_cap",
                                               "avatar_busy",
                                               "avatar_off",
                                               "avatar_refused",
                                               "bad_avatar",
                                               "bad_flag",
                                               "bad_item",
                                               "bad_name",
                                               "bad_nick",
                                               "bad_say",
                                               "bad_shot",
                                               "bad_table",
                                               "bad_ticket",
                                               "bad_token",
                                               "banned",
                                               "busy",
                                               "call_pocket",
                                               "db_down",
                                               "game_over",
                                               "in_game",
                                               "login_off",
                                               "login_required",
                                               "look_bad",
                                               "look_failed",
                                               "look_not_live",
                                               "look_own",
                                               "no_coins",
                                               "no_consent",
                                               "no_cup",
                                               "no_free_code",
                                               "no_room",
                                               "not_broke",
                                               "not_in_room",
                                               "not_kids_room",
                                               "not_owned",
                                               "not_started",
                                               "not_your_turn",
                                               "owned",
                                               "place_not_in_hand",
                                               "place_off_table",
                                               "place_overlap",
                                               "place_past_head_string",
                                               "rematch_failed",
                                               "rematch_gone",
                                               "replaced",
                                               "rival_no_coins",
                                               "room_full",
                                               "slow_down",
                                               "tape_gone",
                                               "update_required"};

TEST_F(Texts, ErrorMessages) {
    for (std::uint8_t l = 0; l < 6; ++l) {
        lang(l);
        // The fallback line quotes the unknown code, which makes it possible to tell below whether
        // a known code has a text of its own.
        const std::string fallback = text::error("zz_unknown");
        for (const char* code : CODES) {
            const std::string m = text::error(code);
            EXPECT_FALSE(m.empty()) << code;
            std::string own_fallback = fallback;
            // Puts the real code where the 10 characters of "zz_unknown" stood, giving the line
            // this code would get if it fell back, such as "Server error: busy". Comparing with
            // the untouched fallback would prove nothing, since the quoted codes differ anyway.
            own_fallback.replace(fallback.find("zz_unknown"), 10, code);
            EXPECT_NE(m, own_fallback) << code << " fell back in " << int(l);
            // A hole left here would mean a template was returned without its value.
            EXPECT_EQ(holes(m), 0u) << code;
        }
    }
    lang(text::Lang::En);
    EXPECT_EQ(text::error("busy"), "The server is busy — try again in a second");
    // Codes match byte for byte: other case or a trailing space leads to the fallback.
    EXPECT_EQ(text::error("BUSY"), "Server error: BUSY");
    EXPECT_EQ(text::error("busy "), "Server error: busy ");
    EXPECT_EQ(text::error(""), "Server error: ");
    EXPECT_EQ(text::error("not_broke"), "Asphalt is open while you have fewer than 50 coins");
    EXPECT_EQ(text::error("look_own"), text::error("look_bad"));
    EXPECT_EQ(text::error("replaced"), text::replaced());
    EXPECT_EQ(text::error("bad_nick"), text::err_bad_nick());
    EXPECT_EQ(text::t_err_not_broke(), "Asphalt is open while you have fewer than {} coins");
    // The same code reads differently by context: when deleting an account the player is told to
    // finish the game, elsewhere that the opponent is seated. Codes with no wording of their own
    // there, such as "busy", use the general text.
    EXPECT_EQ(text::delete_error("in_game"), "Finish your game first");
    EXPECT_EQ(text::error("in_game"), "Opponent is seated — the game has started");
    EXPECT_EQ(text::delete_error("busy"), text::error("busy"));
    lang(text::Lang::Ar);
    EXPECT_NE(text::error("not_broke").find(FSI + "50" + PDI), std::string::npos);
    EXPECT_EQ(text::error(""), "خطأ في الخادم: " + FSI + PDI);
    lang(text::Lang::Zh);
    // Two codes may share one text in a language, so texts cannot be used to tell codes apart.
    EXPECT_EQ(text::error("busy"), text::error("no_free_code"));
}

Game game(Mode mode = Mode::Eight) {
    Game g;
    g.mode = mode;
    // Nine-ball uses balls 0 to 9 and eight-ball 0 to 15, with 0 as the cue ball. They stand 10
    // apart on one line, from -80 for ball 0 to 70 for ball 15; balls past the mode's count stay
    // unset, which is how a ball off the table is stored.
    for (std::size_t b = 0; b < (mode == Mode::Nine ? 10u : 16u); ++b) {
        g.balls[b] = pool_core::geom::V2{static_cast<double>(b) * 10 - 80, 0};
    }
    return g;
}

// Eight-ball with seat 0 on solids and only the 8 left to play.
Game on_eight() {
    Game g = game();
    g.groups = std::array{pool_core::rules::Group::Solids, pool_core::rules::Group::Stripes};
    // Only the solids leave the table; stripes 9 to 15 stay, so the other seat is not yet on the
    // 8.
    for (std::size_t b = 1; b <= 7; ++b) g.balls[b].reset();
    return g;
}

TEST_F(Texts, VerdictLines) {
    lang(text::Lang::En);
    const Game g = game();
    Verdict won;
    won.winner = 0;
    won.foul = Foul::Scratch;
    // Once there is a winner the line gives only the outcome; the foul set above is left out.
    EXPECT_EQ(text::verdict_as(won, 0, g, {}), "Victory!");
    EXPECT_EQ(text::verdict_as(won, 1, g, {}), "Defeat");
    won.loss = Loss::Missed;
    Game nine = game(Mode::Nine);
    // The number of the missed ball comes from the game's mode, not from the verdict.
    EXPECT_EQ(text::verdict_as(won, 1, nine, {}), "Defeat — missed the 9-ball");
    EXPECT_EQ(text::verdict_as(won, 1, g, {}), "Defeat — missed the 8-ball");
    won.winner = 3; // lowest bit picks the name
    // With names given, the line speaks of the players by name instead of addressing the viewer,
    // so seat 0 reads that Bob wins.
    EXPECT_EQ(text::verdict_as(won, 0, g, text::Names{"Ann", "Bob"}),
              "Bob wins — missed the 8-ball");

    Verdict cue_only;
    // The cue ball is never listed as off the table, so a list holding only 0 adds no sentence.
    cue_only.off = {0};
    EXPECT_EQ(text::verdict_as(cue_only, 0, g, {}), "Your turn");

    Verdict back;
    // Ball 3 was potted and put back, so it is named only as back. The 8 has its own flag and its
    // own sentence and is kept out of the list.
    back.off = {3, 8};
    back.respotted = {3};
    back.eight_respotted = true;
    EXPECT_EQ(text::verdict_as(back, 0, g, {}),
              "Back on the table: 3. The 8-ball is back on the table. Your turn");

    Verdict mixed;
    mixed.foul = Foul::WrongFirst;
    // The cue ball is dropped. Ball 4 is in both lists, so it counts as back on the table, while
    // 12 and 9 stay off in the order given. Ball 5 was put back without being in off, which is
    // what makes it a wrong-pocket ball.
    mixed.off = {0, 12, 4, 9};
    mixed.respotted = {5, 4};
    Game theirs = g;
    theirs.turn = 1;
    theirs.in_hand = InHand::Anywhere;
    // The viewer here is not on turn, so nothing is said of ball in hand; the same verdict seen
    // from seat 1 below ends with the call to drag the cue ball.
    EXPECT_EQ(text::verdict_as(mixed, 0, theirs, {}),
              "Foul: wrong ball hit first. Off the table: 12, 9. Back on the table: 4. "
              "Wrong pocket — back on the table: 5. Opponent's turn");
    EXPECT_EQ(text::verdict_as(mixed, 1, theirs, text::Names{"Ann", "Bob"}),
              "Foul: wrong ball hit first. Off the table: 12, 9. Back on the table: 4. "
              "Wrong pocket — back on the table: 5. Bob's turn. Ball in hand — drag the cue ball");

    lang(text::Lang::Zh);
    // Chinese sentences end with their own full stop and join without a space.
    EXPECT_EQ(text::verdict_as(back, 0, g, {}), "已放回球桌：3。8号球已放回球桌。轮到你");
    lang(text::Lang::Ar);
    Verdict wrong;
    wrong.respotted = {5};
    EXPECT_EQ(text::verdict_as(wrong, 1, g, {}),
              "جيب غير محدد — أعيدت إلى الطاولة: " + FSI + "5" + PDI + ". دور الخصم");
}

TEST_F(Texts, TurnLines) {
    lang(text::Lang::En);
    Game nine = game(Mode::Nine);
    // With no numbered ball left, the next ball falls back to 9 instead of running past the table.
    for (std::size_t b = 1; b <= 9; ++b) nine.balls[b].reset();
    EXPECT_EQ(text::turn_as(0, nine, {}), "Your turn. Next ball: 9");
    // Back on the table as the lowest ball, so it becomes the next one.
    nine.balls[4] = pool_core::geom::V2{0, 0};
    nine.in_hand = InHand::Anywhere;
    EXPECT_EQ(text::turn_as(0, nine, text::Names{"Ann", "Bob"}),
              "Ann's turn. Ball in hand — drag the cue ball. Next ball: 4");
    // The next ball is left out on the break, while ball in hand is still mentioned.
    nine.breaking = true;
    EXPECT_EQ(text::turn_as(0, nine, {}), "Your turn. Ball in hand — drag the cue ball");
    // Seat 0 is on turn, so seat 1 and numbers that are no seat at all get the waiting line and no
    // hint, even when names are given.
    for (std::uint8_t seat : {1, 2, 255}) {
        EXPECT_EQ(text::turn_as(seat, nine, text::Names{"Ann", "Bob"}), "Opponent's turn");
        EXPECT_EQ(text::rule_hint(seat, on_eight(), false), std::nullopt);
    }
}

TEST_F(Texts, RuleHints) {
    lang(text::Lang::En);
    struct Case {
        const char* what;
        void (*set)(Game&);
        bool called;
        const char* want; // nullptr: no hint
    };
    // Each row changes a fresh position where seat 0 has only the 8 left. Several rows set more
    // than one rule, so the table also fixes which hint wins: at most one is shown.
    const Case cases[] = {
        {"plain rules", [](Game&) {}, false, nullptr},
        {"call last", [](Game& g) { g.rules.call_last = true; }, false,
         "Tap a pocket for the 8-ball"},
        {"call last, called, free bank", [](Game& g) { g.rules.call_last = true; }, true, nullptr},
        {"call last, called, all or nothing",
         [](Game& g) {
             // With the pocket already called there is nothing left to ask for, so the warning
             // about losing takes the place of the call.
             g.rules.call_last = true;
             g.rules.call_all = true;
             g.rules.all_or_nothing = true;
         },
         true, "All or nothing: miss the 8-ball and you lose"},
        {"call all, not on the 8",
         [](Game& g) {
             // A solid back on the table means seat 0 is not on the 8 yet, so the rule for every
             // ball speaks and the one for the last ball waits.
             g.rules.call_all = true;
             g.rules.call_last = true;
             g.balls[3] = pool_core::geom::V2{0, 0};
         },
         false, "Tap the pocket you'll pot into: without a call, pots don't count"},
        {"break",
         [](Game& g) {
             // Both rules would give a hint in normal play; the break silences them.
             g.rules.call_all = true;
             g.rules.bank = Bank::Own;
             g.breaking = true;
         },
         false, nullptr},
        {"last pocket",
         [](Game& g) {
             // A pocket recorded for seat 0 settles where the 8 must go, so no call is asked for
             // although call_last is set and nothing was called.
             g.rules.last_pocket = true;
             g.rules.call_last = true;
             g.last_in[0] = 4;
         },
         false, "The 8-ball must go in the gold pocket, where your last ball fell"},
        {"last pocket, other group's pocket only",
         [](Game& g) {
             g.rules.last_pocket = true;
             // The entry belongs to seat 1. Seat 0 has no pocket recorded yet, so the rule has
             // nothing to tell it.
             g.last_in[1] = 4;
         },
         false, nullptr},
        {"picked own",
         [](Game& g) {
             g.rules.picked = true;
             // Own asks the 8-ball itself to touch the rail, and picked narrows that to the gold
             // one.
             g.rules.bank = Bank::Own;
         },
         false, "The 8-ball counts only if it banks off a gold rail itself"},
        {"picked",
         [](Game& g) {
             g.rules.picked = true;
             g.rules.bank = Bank::Touch;
         },
         false, "The 8-ball counts only off a gold rail"},
        {"touch, any rail",
         [](Game& g) {
             g.rules.bank = Bank::Touch;
             // Any rail will do, so the text does not speak of gold; the next row leaves this out
             // and gets the gold rail back.
             g.rules.rail_all = true;
         },
         false, "The 8-ball counts only if it or the cue ball hits a rail first"},
        {"touch, far rail", [](Game& g) { g.rules.bank = Bank::Touch; }, false,
         "The 8-ball counts only if it or the cue ball hits a gold rail first"},
        {"own", [](Game& g) { g.rules.bank = Bank::Own; }, false,
         "The 8-ball counts only if it banks off a rail itself"},
        {"own, not on the 8",
         [](Game& g) {
             g.rules.bank = Bank::Own;
             // Bank rules concern only the last ball, so with a solid still to play there is no
             // hint.
             g.balls[1] = pool_core::geom::V2{0, 0};
         },
         false, nullptr},
        {"decided",
         [](Game& g) {
             g.rules.bank = Bank::Own;
             // Winner 0 is seat 0, not "nobody": a set value, whatever its number, ends the hints.
             g.winner = 0;
         },
         false, nullptr},
    };
    for (const Case& c : cases) {
        Game g = on_eight();
        c.set(g);
        const auto got = text::rule_hint(0, g, c.called);
        // A null want stands for no hint and cannot be turned into a std::string, hence the two
        // branches.
        if (c.want) {
            EXPECT_EQ(got, std::optional<std::string>(c.want)) << c.what;
        } else {
            EXPECT_EQ(got, std::nullopt) << c.what;
        }
    }

    Game nine = game(Mode::Nine);
    // In nine-ball there are no groups; the last ball is reached once 1 to 8 are gone.
    for (std::size_t b = 1; b <= 8; ++b) nine.balls[b].reset();
    nine.rules.call_last = true;
    EXPECT_EQ(text::rule_hint(0, nine, false), "Tap a pocket for the 9-ball");
    nine.rules.bank = Bank::Own;
    // The call comes before the bank rule: only after the pocket is called does the bank hint
    // appear.
    EXPECT_EQ(text::rule_hint(0, nine, true),
              "The 9-ball counts only if it banks off a rail itself");
    // The hint sits between the turn and the next ball. turn_as asks for the call here, although
    // it is told nothing of one.
    EXPECT_EQ(text::turn_as(0, nine, {}), "Your turn. Tap a pocket for the 9-ball. Next ball: 9");
}

TEST_F(Texts, RuleNamesConditionsAndBallLists) {
    lang(text::Lang::Fr);
    EXPECT_EQ(text::rule_name(Rule::Clock12, false), "12 s par coup");
    lang(text::Lang::En);
    // The second argument picks nine-ball, which changes the number in rules about the last ball.
    EXPECT_EQ(text::rule_name(Rule::CallLast, true), "call the pocket for the 9-ball");
    EXPECT_EQ(text::rule_name(Rule::CallLast, false), "call the pocket for the 8-ball");
    EXPECT_EQ(text::rule_name(Rule::BankTouch, true), "the 9-ball off a far rail");
    EXPECT_EQ(text::rule_name(Rule::Narrow20, true), "pockets 20% narrower");
    EXPECT_EQ(text::rule_name(Rule::AllOrNothing, false), "all or nothing");
    for (std::uint8_t l = 0; l < 6; ++l) {
        lang(l);
        // Covers rule numbers 0 to 18 by cast, so a rule with a higher number goes unchecked until
        // this bound is raised.
        for (int r = 0; r <= 18; ++r) {
            for (bool nine : {false, true}) {
                const std::string s = text::rule_name(static_cast<Rule>(r), nine);
                EXPECT_FALSE(s.empty());
                EXPECT_EQ(holes(s), 0u) << r;
            }
        }
    }
    lang(text::Lang::En);
    EXPECT_EQ(text::ach_cond(pool_core::rewards::Ach::Rating, 1700), "Rating 1700");
    EXPECT_EQ(text::ach_cond(pool_core::rewards::Ach::Run, 3), "3 wins in a row");
    const std::vector<std::size_t> balls{1, 10, 15};
    EXPECT_EQ(text::ball_list(balls), "1, 10, 15");
    EXPECT_EQ(text::ball_list({}), "");
}

TEST_F(Texts, TableCaptions) {
    // The narrow no-break space between thousands, which keeps an amount from being split across
    // two lines.
    const std::string nnbsp = "\u202F";
    lang(text::Lang::En);
    // Id 29 is the last with a table of its own. Larger ids, up to the highest 64-bit value, show
    // the last name without the nine-ball suffix instead of reading past the list.
    EXPECT_EQ(text::table_head(29), "Galaxy table · 9-Ball");
    for (std::uint64_t id : {30ull, 65ull, 200ull, ~0ull})
        EXPECT_EQ(text::table_head(id), "Galaxy table");
    EXPECT_EQ(text::table_head(19), "The Ultimate table");
    EXPECT_EQ(text::table_head(20), "Moon table · 9-Ball");
    // Unlike table_head, this knows the halls from 30 up: most show a mode and a stake, 65 and 66
    // only a name. Low ids such as 5 give the same caption in both, and from 67 on just the number
    // is shown.
    EXPECT_EQ(text::hall_head(64), "Kids · 10" + nnbsp + "000");
    EXPECT_EQ(text::hall_head(30), "Blitz · 100");
    EXPECT_EQ(text::hall_head(42), "Call every ball · 1" + nnbsp + "000");
    EXPECT_EQ(text::hall_head(65), "Asphalt");
    EXPECT_EQ(text::hall_head(66), "For kids");
    EXPECT_EQ(text::hall_head(5), text::table_head(5));
    EXPECT_EQ(text::hall_head(67), "Table 67");
    EXPECT_EQ(text::hall_head(255), "Table 255");
    lang(text::Lang::Ru);
    EXPECT_EQ(text::table_head(19), "Стол «Абсолют»");
    EXPECT_EQ(text::hall_head(100), "Стол 100");
    lang(text::Lang::Ar);
    // The table's name is itself a value put into the caption, so it is isolated even though it is
    // Arabic too.
    EXPECT_EQ(text::table_head(0), "طاولة " + FSI + "مبتدئ" + PDI);
}

TEST_F(Texts, LeaguesAndItems) {
    EXPECT_EQ(each([] { return text::league_range(3); }),
              (Six{"1700–1849", "1700–1849", "1700–1849", "1700–1849", "1700–1849", "1700–1849"}));
    lang(text::Lang::En);
    // The outer leagues are open-ended. Those between are 150 points wide, with both ends
    // included: league 3 starts at 1400 + 2 × 150 = 1700 and ends at 1849, and league 6 starts at
    // 1400 + 5 × 150 = 2150.
    EXPECT_EQ(text::league_range(0), "up to 1399");
    EXPECT_EQ(text::league_range(1), "1400–1549");
    EXPECT_EQ(text::league_range(6), "from 2150");
    // A number past the last league gives the last name.
    EXPECT_EQ(text::league_name(9), "Legend");
    EXPECT_EQ(text::league_name(0), "Bronze");
    lang(text::Lang::Zh);
    EXPECT_EQ(text::league_range(6), "2150 起");
    // The first index is the item category, the second the item. Entries are functions, so the
    // language is looked up at the call and not when the table is built.
    EXPECT_EQ(text::ITEM_NAMES[2][4](), "金色");
    EXPECT_EQ(text::league_name(2), "黄金");

    for (std::uint8_t l = 0; l < 6; ++l) {
        lang(l);
        // These names are the same in all six languages.
        EXPECT_EQ(text::ITEM_NAMES[4][5](), "67");
        EXPECT_EQ(text::ITEM_NAMES[0][16](), "Six Seven");
        EXPECT_EQ(text::ITEM_NAMES[3][5](), "Aura");
        EXPECT_EQ(text::ITEM_NAMES[3][0](), text::ITEM_NAMES[4][0]());
        EXPECT_EQ(text::ITEM_NAMES[5][0](), text::item_none());
        EXPECT_EQ(text::ITEM_NAMES[2][0](), text::item_classic());
    }
    for (std::size_t c = 0; c < 6; ++c) {
        // Names and shop items are matched by position, so an item added to the shop without a
        // name, or the other way round, fails here.
        EXPECT_EQ(text::ITEM_NAMES[c].size(), pool_core::shop::count(c));
    }
}

// Every one-row text in every language: present, valid UTF-8, and with the
// same number of "{}" in each column.
TEST_F(Texts, EveryRowHasSixGoodColumns) {
    // The rows hold text functions, not strings, so each can be called again under every language
    // below.
    std::vector<text::Text> rows(text::TOURS.begin(), text::TOURS.end());
    rows.insert(rows.end(), text::ACH_NAMES.begin(), text::ACH_NAMES.end());
    for (auto list : text::ITEM_NAMES) rows.insert(rows.end(), list.begin(), list.end());
    // Kept by hand: a new one-row text is checked by this sweep only once it is added here.
    const text::Text more[] = {
        text::again,
        text::asphalt_play,
        text::back_online,
        text::bracket_btn,
        text::chalk_dream1,
        text::chalk_dream2,
        text::chalk_dream3,
        text::chalk_dream4,
        text::friend_added_short,
        text::friend_ask_declined,
        text::friend_self,
        text::friendly_note,
        text::friends_closed_hint,
        text::friends_empty,
        text::friends_no_asks,
        text::friends_none_online,
        text::gone_win,
        text::leave_loss,
        text::lose,
        text::party_leave_note,
        text::party_taken,
        text::photo_removed,
        text::photo_saved,
        text::rematch_declined,
        text::replaced,
        text::run_back,
        text::run_back_sub,
        text::run_burnt,
        text::run_burnt_sub,
        text::run_cup,
        text::run_cup_sub,
        text::run_finish_first,
        text::run_new,
        text::run_next,
        text::saved,
        text::stats_off,
        text::t_friend_offline,
        text::timeout_mine,
        text::timeout_theirs,
        text::unrated_note,
        text::win,
        text::player,
        text::err_already_playing,
        text::err_asphalt_cap,
        text::err_avatar_busy,
        text::err_avatar_off,
        text::err_avatar_refused,
        text::err_bad_avatar,
        text::err_bad_flag,
        text::err_bad_item,
        text::err_bad_name,
        text::err_bad_nick,
        text::err_bad_say,
        text::err_bad_table,
        text::err_bad_token,
        text::err_call_pocket,
        text::err_game_over,
        text::err_in_game,
        text::err_login_off,
        text::err_look_failed,
        text::err_no_coins,
        text::err_no_consent,
        text::err_no_cup,
        text::err_not_in_room,
        text::err_not_kids_room,
        text::err_not_owned,
        text::err_place_off_table,
        text::err_place_overlap,
        text::err_rematch_failed,
        text::err_rematch_gone,
        text::err_rival_no_coins,
        text::err_slow_down,
        text::err_tape_gone,
        text::t_err_not_broke,
        text::t_bank_picked_own,
        text::t_bank_picked,
        text::t_all_or_nothing,
        text::t_bank_touch,
        text::t_bank_far,
        text::t_bank_own,
    };
    rows.insert(rows.end(), std::begin(more), std::end(more));
    // Identifies the row in a failure message, since the functions carry no name: tours come
    // first, then achievements, items and this list.
    std::size_t index = 0;
    for (text::Text row : rows) {
        const Six cols = each(row);
        for (std::uint8_t l = 0; l < 6; ++l) {
            EXPECT_FALSE(cols[l].empty()) << "row " << index << " lang " << int(l);
            EXPECT_TRUE(pool_core::ucd::valid(cols[l])) << "row " << index;
            // English is the yardstick. A column with fewer holes would lose a value when filled,
            // and one with more would show a blank.
            EXPECT_EQ(holes(cols[l]), holes(cols[1])) << "row " << index << " lang " << int(l);
        }
        ++index;
    }
    // These two take an index and so cannot join the rows above; numbers 0 to 6 are tried in each
    // language.
    for (std::uint8_t k = 0; k < 7; ++k) {
        for (std::uint8_t l = 0; l < 6; ++l) {
            lang(l);
            EXPECT_FALSE(text::kind_name(k).empty());
            EXPECT_FALSE(text::league_name(k).empty());
        }
    }
    lang(text::Lang::En);
    // Called directly, a template keeps its hole; the value goes in later through fill.
    EXPECT_EQ(text::t_friend_offline(), "{} is offline");
    // The hole takes the ball's number, so one row serves both the 8-ball and the 9-ball.
    EXPECT_EQ(text::t_bank_own(), "The {}-ball counts only if it banks off a rail itself");
}

} // namespace
