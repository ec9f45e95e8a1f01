/*
 * Checks that a recorded match can be replayed into exactly the messages and final state it came
 * from. Match plays a game while passing each message to Tape::heard; frames() then rebuilds those
 * messages step by step from the start state, and end() gives the state after the last step.
 * Hand-built tapes probe the edges: version, length, refused placements, odd calls, time-outs and
 * steps after a winner. The remaining tests fix the JSON forms of steps, tapes and rows, including
 * the exact error texts.
 */
#include "core/src/tape.h"

#include "core/src/proto.h"
#include "core/src/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace json = pool_core::json;
namespace proto = pool_core::proto;
using pool_core::geom::V2;
using pool_core::ladder::Rules;
using pool_core::rules::Game;
using pool_core::rules::InHand;
using pool_core::rules::Mode;
using pool_core::shot::ShotSpec;
using pool_core::tape::Step;
using pool_core::tape::Tape;
using pool_core::tape::TapeRow;

namespace {

const double R = 4.21852725;

// A game with only the given balls on the table.
Game bare(InHand in_hand, bool breaking) {
    Game g = Game::start(Mode::Eight, 1, 0, Rules{});
    g.balls = {};
    g.in_hand = in_hand;
    g.breaking = breaking;
    return g;
}

// Version 3 is the one the replay accepts; the 4 is only the table number.
Tape tape_of(Game start, std::vector<Step> steps) {
    return Tape{3, 4, std::move(start), steps};
}

// Plays a match the way the server does and records every message it sends.
struct Match {
    Game game;
    Tape tape;
    std::vector<proto::ToClient> sent;

    explicit Match(std::uint64_t seed) : game(Game::start(Mode::Eight, seed, 0, Rules{})) {
        // The tape keeps a copy of the game as it stands before the first turn. Later changes to
        // game must not reach it, since the replay starts from there.
        tape = Tape{3, 2, game, {}};
    }

    void send(proto::ToClient msg) {
        // The tape has to hear the message before it is moved into sent; the other way round it
        // would record a moved-from value.
        tape.heard(msg);
        sent.push_back(std::move(msg));
    }

    // Plays up to the given number of turns or until there is a winner. A turn places the cue ball
    // if it is in hand, then either times out or shoots, so one turn can send two messages.
    void play(int turns) {
        for (int i = 0; i < turns && !game.winner; ++i) {
            if (game.in_hand != InHand::No) {
                V2 at = game.free_spot(-90.0 + i % 5, true);
                // Only an accepted placement is sent, so the tape never holds one that the game
                // refused.
                if (game.place(at)) send(proto::Placed{at});
            }
            // Turns 4, 13 and 22 time out instead of shooting. The state change is written out by
            // hand here, which gives the replay's own time-out handling something independent to
            // agree with.
            if (i % 9 == 4) {
                game.turn = static_cast<std::uint8_t>(1 - game.turn);
                game.in_hand = game.breaking ? InHand::Kitchen : InHand::Anywhere;
                // During the break the cue ball returns to its starting spot; later in the game it
                // stays where it is.
                if (game.breaking) game.balls[0] = V2{-63.5, 0.0};
                send(proto::Timeout{game});
                continue;
            }
            // Aim at the lowest ball on the table, with a little spin.
            V2 cue = *game.balls[0];
            V2 aim{63.5, 0.0};
            for (std::size_t b = 1; b < 16; ++b)
                if (game.balls[b]) {
                    aim = *game.balls[b];
                    break;
                }
            V2 d{aim.x - cue.x, aim.y - cue.y};
            // The power input runs from 0.3 to 0.93 over ten turns, so the match contains both
            // soft and hard shots.
            auto spec = ShotSpec::from_input_on(d.angle(), 0.3 + 0.07 * (i % 10), 0.2, -0.3,
                                                game.balls, game.breaking);
            ASSERT_TRUE(spec);
            std::optional<std::uint64_t> call;
            // Every third turn names a pocket. When i % 3 is 1, i % 6 is 1 or 4: turn 7 calls
            // pocket 1 and turn 10 calls pocket 4.
            if (i % 3 == 1) call = static_cast<std::uint64_t>(i % 6);
            // The message carries the positions from before the shot, and apply() changes game, so
            // they are copied first.
            auto before = game.balls;
            auto world = pool_core::shot::simulate_on(game.rules.pockets, before, *spec);
            std::optional<std::uint8_t> c8;
            if (call) c8 = static_cast<std::uint8_t>(*call);
            auto verdict = game.apply(world.positions(), world.events, c8);
            send(proto::Shot{before, *spec, call, verdict, game});
        }
    }
};

TEST(TapeReplay, FramesReproduceTheRecordedMessages) {
    for (std::uint64_t seed : {12u, 16u}) {
        Match m(seed);
        m.play(30);
        // Guards against a match that ends too early to exercise the replay.
        ASSERT_GT(m.tape.shots(), 3u);
        auto frames = m.tape.frames();
        ASSERT_TRUE(frames);
        ASSERT_EQ(frames->size(), m.sent.size());
        for (std::size_t i = 0; i < frames->size(); ++i)
            ASSERT_EQ((*frames)[i].msg, m.sent[i]) << "step " << i;
        EXPECT_EQ(m.tape.end(), m.game);

        // The tape survives its JSON form bit for bit, and so does its replay.
        auto back = json::from_text<Tape>(json::to_text(m.tape));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, m.tape);
        EXPECT_EQ(back->end(), m.game);

        // Steps after the deciding shot make no frames.
        if (m.game.winner) {
            m.tape.steps.push_back(Step::TimeOut{});
            // This placement is far off the table and would refuse the whole tape if it were
            // replayed. The unchanged frame count shows that steps after the winner are not even
            // examined.
            m.tape.steps.push_back(Step::Place{V2{500, 0}});
            EXPECT_EQ(m.tape.frames()->size(), m.sent.size());
            EXPECT_EQ(m.tape.end(), m.game);
        }
    }
}

TEST(TapeReplay, VersionAndLength) {
    Game g = bare(InHand::No, false);
    // 601 steps is one over the limit, and the whole tape is refused rather than cut short.
    // Dropping one step makes it valid.
    std::vector<Step> many(601, Step{Step::TimeOut{}});
    Tape t = tape_of(g, many);
    EXPECT_FALSE(t.frames());
    EXPECT_FALSE(t.end());
    t.steps.pop_back();
    auto frames = t.frames();
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->size(), 600u);
    for (std::uint32_t ver : {2u, 4u}) {
        Tape v = tape_of(g, {});
        v.ver = ver;
        EXPECT_FALSE(v.frames());
        EXPECT_FALSE(v.end());
    }
}

TEST(TapeReplay, StopsAtTheWinner) {
    Game g = bare(InHand::No, false);
    g.winner = 1;
    // No ball is in hand, so the placement would normally be refused. With a winner already set,
    // the result is a valid but empty list of frames, and the end equals the start.
    Tape t = tape_of(g, {Step::TimeOut{}, Step::Place{V2{0, 0}}});
    ASSERT_TRUE(t.frames());
    EXPECT_TRUE(t.frames()->empty());
    EXPECT_EQ(t.end(), g);
    EXPECT_EQ(tape_of(g, {}).end(), g);
}

TEST(TapeReplay, Placements) {
    Game g = bare(InHand::Anywhere, false);
    g.balls[5] = V2{0.0, 0.0};
    const double touch = R + R;
    // Exactly two radii from another ball is allowed; a hair closer refuses the tape.
    EXPECT_TRUE(tape_of(g, {Step::Place{V2{touch, 0.0}}}).frames());
    // nextafter gives the closest double below 8.4370545, so the limit is tested to the last bit.
    EXPECT_FALSE(tape_of(g, {Step::Place{V2{std::nextafter(touch, 0.0), 0.0}}}).frames());
    // A refused placement refuses the whole tape, also after good steps.
    EXPECT_FALSE(
        tape_of(g, {Step::Place{V2{-80, 0}}, Step::TimeOut{}, Step::Place{V2{200, 0}}}).frames());

    Game kitchen = bare(InHand::Kitchen, false);
    // The kitchen line at x = -63.5 belongs to the kitchen; -63.4 is already outside.
    EXPECT_TRUE(tape_of(kitchen, {Step::Place{V2{-63.5, 10.0}}}).frames());
    EXPECT_FALSE(tape_of(kitchen, {Step::Place{V2{-63.4, 10.0}}}).frames());
    // A placement needs the ball in hand, even on an empty table. The NaN below must be refused
    // too, although comparisons with NaN are false and could slip past a plain distance check.
    EXPECT_FALSE(tape_of(bare(InHand::No, false), {Step::Place{V2{-80, 0}}}).frames());
    EXPECT_FALSE(tape_of(g, {Step::Place{V2{NAN, 0}}}).frames());

    // The last step a placement: the state before it with the cue ball moved.
    Tape t = tape_of(g, {Step::TimeOut{}, Step::Place{V2{-80, 1}}});
    auto end = t.end();
    ASSERT_TRUE(end);
    auto frames = t.frames();
    // A frame's game is the state before its step, so frame 1 already includes the time-out but
    // not the placement.
    Game expect = (*frames)[1].game;
    expect.balls[0] = V2{-80, 1};
    EXPECT_EQ(end, expect);
    EXPECT_EQ((*frames)[1].msg, proto::ToClient(proto::Placed{V2{-80, 1}}));
}

TEST(TapeReplay, ShortSlotListsCannotStopTheReplay) {
    // A start read from three slots: no cue ball, yet shots and time-outs replay.
    auto start = json::from_text<Game>(
        R"({"balls":[null,{"x":10,"y":0},null],"turn":0,"in_hand":"no","breaking":true,"shots":0})");
    ASSERT_TRUE(start);
    ShotSpec spec{V2{1.0, 0.0}, 400.0, 0.0, 0.0, 0.0};
    // The first shot calls 9, which matches none of the six pockets, and the last has no call;
    // neither may stop the replay.
    Tape t =
        tape_of(*start, {Step::Shot{spec, 9}, Step::TimeOut{}, Step::Shot{spec, std::nullopt}});
    auto frames = t.frames();
    ASSERT_TRUE(frames);
    EXPECT_TRUE(t.end());
}

TEST(TapeReplay, CallsBeyondAPocketNeverNameOne) {
    // A straight shot into the side pocket, with every pot needing its call.
    Game g = bare(InHand::No, false);
    g.rules.call_all = true;
    g.balls[0] = V2{0.0, 20.0};
    // Cue ball, ball 1 and the side pocket's mouth share x = 0, so a shot straight up pots ball 1
    // in pocket 1.
    g.balls[1] = V2{0.0, 52.0};
    ShotSpec spec{V2{0.0, 1.0}, 300.0, 0.0, 0.0, 0.0};
    auto shot_with = [&](std::optional<std::uint64_t> call) {
        auto f = tape_of(g, {Step::Shot{spec, call}}).frames();
        return std::get<proto::Shot>(f->at(0).msg.kind);
    };
    proto::Shot called = shot_with(1);
    proto::Shot none = shot_with(255);
    ASSERT_EQ(called.verdict.potted, (std::vector<std::size_t>{1}));
    // The call has to change the outcome here, otherwise the comparisons with the wide call below
    // would prove nothing.
    ASSERT_NE(called.game, none.game);
    // 2^32 + 1 becomes 1 when cut to 32 or 8 bits, which would wrongly name pocket 1. It must
    // count as no pocket, while the message still carries the full number.
    proto::Shot wide = shot_with((std::uint64_t{1} << 32) + 1);
    EXPECT_EQ(wide.game, none.game);
    EXPECT_EQ(wide.verdict, none.verdict);
    EXPECT_EQ(wide.call, (std::uint64_t{1} << 32) + 1);
}

TEST(TapeReplay, TimeOuts) {
    Game brk = bare(InHand::Kitchen, true);
    brk.balls[0] = V2{-100.0, 20.0};
    auto f = tape_of(brk, {Step::TimeOut{}}).frames();
    ASSERT_TRUE(f);
    const auto& after = std::get<proto::Timeout>((*f)[0].msg.kind).game;
    EXPECT_EQ(after.turn, 1);
    EXPECT_EQ(after.in_hand, InHand::Kitchen);
    EXPECT_EQ(after.balls[0], (V2{-63.5, 0.0}));
    EXPECT_TRUE(after.breaking);
    // The frame keeps the state before the time-out; the state after it travels inside the
    // message.
    EXPECT_EQ((*f)[0].game, brk);

    Game later = bare(InHand::No, false);
    later.turn = 1;
    later.balls[0] = V2{10.0, 5.0};
    later.shots = 9;
    // Away from the break, the turn passes and the ball may go anywhere, but the cue ball's
    // position and the shot count stay as they were.
    Game g2 =
        std::get<proto::Timeout>((*tape_of(later, {Step::TimeOut{}}).frames())[0].msg.kind).game;
    EXPECT_EQ(g2.turn, 0);
    EXPECT_EQ(g2.in_hand, InHand::Anywhere);
    EXPECT_EQ(g2.balls[0], (V2{10.0, 5.0}));
    EXPECT_EQ(g2.shots, 9u);
}

TEST(TapeRecord, HeardKeepsShotCycleMessagesUpTo600) {
    Tape t = tape_of(bare(InHand::No, false), std::vector<Step>(599, Step{Step::TimeOut{}}));
    // Starting at 599 leaves room for one step. Chat is not part of the shot cycle and must not
    // use it up; the first placement does, and the second is dropped.
    t.heard(proto::ToClient(proto::Chat{0, std::nullopt, "hi"}));
    EXPECT_EQ(t.steps.size(), 599u);
    t.heard(proto::ToClient(proto::Placed{V2{1, 2}}));
    ASSERT_EQ(t.steps.size(), 600u);
    EXPECT_EQ(t.steps.back(), (Step{Step::Place{V2{1, 2}}}));
    t.heard(proto::ToClient(proto::Placed{V2{3, 4}}));
    EXPECT_EQ(t.steps.size(), 600u);

    Tape s = tape_of(Game{}, {});
    s.heard(proto::ToClient(proto::Placed{V2{1, 2}}));
    proto::Shot shot;
    shot.call = 4;
    shot.spec.speed = 100;
    s.heard(proto::ToClient(shot));
    s.heard(proto::ToClient(proto::Timeout{}));
    s.heard(proto::ToClient(shot));
    EXPECT_EQ(s.steps[1], Step{(Step::Shot{shot.spec, 4})});
    // Of the four recorded steps only the two shots are counted.
    EXPECT_EQ(s.shots(), 2u);
}

TEST(TapeJson, Steps) {
    using Steps = std::vector<Step>;
    // Steps are read as objects or as arrays. In objects the key order is free, fields foreign to
    // the kind are ignored, and a missing call equals null. A spec may leave out its fifth number.
    auto s = json::from_text<Steps>(
        R"([{"k":"time_out","spec":1,"x":[]},{"spec":{"dir":[1,0],"speed":5,"sx":0,"sy":0},"k":"shot"},
            {"k":"shot","call":null,"spec":[[1,0],5,0,0]},{"k":"shot","call":2,"spec":[[1,0],5,0,0,0.5]},
            {"k":"place","at":{"x":-70,"y":1}},["place",[1,2]],["shot",[[0,1],1,0,0],null],["time_out"]])");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->size(), 8u);
    EXPECT_EQ((*s)[0], Step{Step::TimeOut{}});
    EXPECT_FALSE(std::get<Step::Shot>((*s)[1].kind).call);
    EXPECT_FALSE(std::get<Step::Shot>((*s)[2].kind).call);
    EXPECT_EQ(std::get<Step::Shot>((*s)[3].kind).call, 2u);
    EXPECT_EQ((*s)[4], (Step{Step::Place{V2{-70, 1}}}));
    EXPECT_EQ((*s)[5], (Step{Step::Place{V2{1, 2}}}));

    struct Case {
        const char* text;
        const char* error;
    };
    const Case bad[] = {
        {R"({"k":"shot"})", "missing field `spec`"},
        {R"({"spec":{"dir":[1,0],"speed":5,"sx":0,"sy":0}})", "missing field `k`"},
        {R"({"k":"timeout"})",
         "unknown variant `timeout`, expected one of `shot`, `place`, `time_out`"},
        {R"({"k":"place"})", "missing field `at`"},
        {R"({"k":"place","at":[1,2],"at":[1,2]})", "duplicate field `at`"},
        {R"(["shot",[[0,1],1,0,0]])",
         "invalid length 1, expected struct variant Step::Shot with 2 elements"},
        {R"("shot")", "invalid type: string \"shot\", expected internally tagged enum Step"},
    };
    // Callers see these texts, so they are compared word for word. Each case must both fail to
    // parse and fill in err.
    for (const Case& c : bad) {
        std::string err;
        EXPECT_FALSE(json::from_text<Step>(c.text, &err)) << c.text;
        EXPECT_EQ(err, c.error) << c.text;
    }
    // Writing uses the object form with the kind first, and whole numbers gain ".0", even if the
    // step was read from an array.
    EXPECT_EQ(json::to_text(Step{Step::Place{V2{1, 2}}}),
              R"({"k":"place","at":{"x":1.0,"y":2.0}})");
    EXPECT_EQ(json::debug(Step{Step::Place{V2{1, 2}}}), "Place { at: V2 { x: 1.0, y: 2.0 } }");
    EXPECT_EQ(json::debug(Step{Step::TimeOut{}}), "TimeOut");
}

TEST(TapeJson, TapeAndRows) {
    const char* game = R"({"balls":[],"turn":0,"in_hand":"no","breaking":false,"shots":0})";
    std::string tape = std::string(R"({"ver":3,"table":5,"start":)") + game + R"(,"steps":[]})";
    auto t = json::from_text<Tape>(tape);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->steps.empty());
    EXPECT_EQ(t->table, 5);
    std::string err;
    // An empty step list is fine, but leaving the field out is an error.
    EXPECT_FALSE(
        json::from_text<Tape>(std::string(R"({"ver":3,"table":5,"start":)") + game + "}", &err));
    EXPECT_EQ(err, "missing field `steps`");

    auto row = json::from_text<TapeRow>(
        R"({"id":-5,"at":1700000000,"table":3,"seat":1,"names":["a","b"],"flags":["ru",""],"winner":0,"shots":31})");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->id, -5);
    EXPECT_EQ(row->names[1], "b");
    // Names must be exactly two strings: one, three, or a number among them each refuse the row.
    for (const char* names : {R"(["a"])", R"(["a","b","c"])", R"(["a",1])"}) {
        std::string text = std::string(R"({"id":1,"at":1,"table":3,"seat":1,"names":)") + names +
                           R"(,"flags":["",""],"winner":0,"shots":1})";
        EXPECT_FALSE(json::from_text<TapeRow>(text)) << text;
    }
    EXPECT_EQ(
        json::from_text<std::vector<TapeRow>>(std::string("[") + json::to_text(*row) + "]")->at(0),
        *row);
}

} // namespace
