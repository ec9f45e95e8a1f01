// Server messages around the matches and the records they nest.
#include "core/src/proto.h"

#include <gtest/gtest.h>

#include <string>

namespace pool_core::proto {
namespace {

// Returns a copy, so the value outlives the read result. Nothing comes back both for a refused
// text and for one that read as another kind. The error text is stored before either check, so why
// is filled in on every path.
template <class K> std::optional<K> get(const std::string& text, std::string* why = nullptr) {
    auto r = read_to_client(text);
    if (why) *why = r.error;
    if (!r.msg) return std::nullopt;
    const K* k = std::get_if<K>(&r.msg->kind);
    if (!k) return std::nullopt;
    return *k;
}

// Texts that must all be refused.
void refused(std::initializer_list<const char*> texts) {
    for (const char* t : texts) {
        auto r = read_to_client(t);
        // Looks at the message itself, because get() would also come back empty for a text that
        // was accepted as a different kind.
        EXPECT_FALSE(r.msg) << t;
        EXPECT_FALSE(r.error.empty()) << t;
    }
}

TEST(ProtoLobby, Trend) {
    // Only "seat" and "aura" are needed. The aura values are signed, and there must be exactly two
    // of them.
    auto bare = get<Trend>(R"({"t":"trend","seat":0,"aura":[-2000,0]})");
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->moves.empty());
    EXPECT_FALSE(bare->six);
    EXPECT_EQ(bare->aura, (std::array<std::int64_t, 2>{-2000, 0}));

    auto t = get<Trend>(
        R"({"t":"trend","seat":1,"moves":["pot","pot","bank"],"six":"power","aura":[1,2]})");
    ASSERT_TRUE(t);
    // Repeated moves are kept, and in the order they were sent.
    EXPECT_EQ(t->moves, (std::vector<trends::Move>{trends::Move::Pot, trends::Move::Pot,
                                                   trends::Move::Bank}));
    EXPECT_EQ(t->six, trends::Six::Power);
    // Runs through further move names. An explicit null for "six" reads the same as leaving it
    // out.
    auto all = get<Trend>(
        R"({"t":"trend","seat":0,"moves":["double","triple","break_pot","long","winner","foul","scratch","oops"],"six":null,"aura":[0,0]})");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->moves.back(), trends::Move::Oops);
    EXPECT_FALSE(all->six);

    // "moves" may be missing but not null, unlike "six": a field with a default falls back only
    // when it is absent, while an optional one takes null as its empty value.
    refused({
        R"({"t":"trend","seat":0,"moves":["jump"],"aura":[0,0]})",
        R"({"t":"trend","seat":0,"six":"seven","aura":[0,0]})",
        R"({"t":"trend","seat":0,"aura":[150]})",
        R"({"t":"trend","seat":0,"aura":[1,2,3]})",
        R"({"t":"trend","seat":0,"moves":null,"aura":[0,0]})",
        R"({"t":"trend","seat":0})",
        R"({"t":"trend","aura":[0,0]})",
    });
}

TEST(ProtoLobby, DrawAndChat) {
    auto r = get<Rps>(
        R"({"t":"rps","seat":1,"round":0,"ms":8000,"names":["a","b"],"code":"C","token":"T"})");
    ASSERT_TRUE(r);
    // Flags and avatars are left out of the text and come back as two empty strings each, so both
    // seats can be indexed without a check.
    EXPECT_EQ(r->flags, (Pair{"", ""}));
    EXPECT_EQ(r->avatars, (Pair{"", ""}));
    EXPECT_EQ(r->token, "T");

    auto tie = get<RpsShow>(R"({"t":"rps_show","hands":[1,1],"breaker":null})");
    ASSERT_TRUE(tie);
    EXPECT_FALSE(tie->breaker);
    // The object form may leave "breaker" out, but the array form has to spell it as null. The
    // refused list below holds the short array ["rps_show",[1,1]].
    EXPECT_TRUE(get<RpsShow>(R"({"t":"rps_show","hands":[1,1]})"));
    EXPECT_TRUE(get<RpsShow>(R"(["rps_show",[1,1],null])"));
    auto won = get<RpsShow>(R"(["rps_show",[0,1],0])");
    ASSERT_TRUE(won);
    // Zero is a real seat here and differs from an empty breaker, so test whether the optional
    // holds a value and not whether the number is nonzero.
    EXPECT_EQ(won->breaker, 0);

    // A chat message carries a sticker or a line. The missing sticker stays empty, while the
    // missing text becomes an empty string.
    auto sticker = get<Chat>(R"({"t":"chat","seat":1,"sticker":3})");
    ASSERT_TRUE(sticker);
    EXPECT_EQ(sticker->sticker, 3);
    EXPECT_EQ(sticker->text, "");
    auto line = get<Chat>(R"({"t":"chat","seat":0,"text":"gg"})");
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->sticker);
    EXPECT_EQ(line->text, "gg");

    auto wait = get<ChatWait>(R"({"t":"chat_wait","text":false,"ms":1500})");
    ASSERT_TRUE(wait);
    EXPECT_FALSE(wait->text);

    refused({
        R"({"t":"rps","seat":0,"round":0,"ms":1,"names":["solo"],"code":"C","token":"T"})",
        R"({"t":"rps","seat":0,"round":0,"ms":1,"names":["a","b"],"code":"C"})",
        R"(["rps_show",[1,1]])",
        R"({"t":"chat","seat":0,"text":null})",
        R"({"t":"chat_wait","ms":1})",
        R"({"t":"chat_wait","text":true})",
    });
}

TEST(ProtoLobby, MeDefaults) {
    std::string why;
    auto me = get<Me>(R"({"t":"me","nick":"Ann","coins":5,"wins":1,"losses":2})", &why);
    ASSERT_TRUE(me) << why;
    // The expectation starts from a default-built Me, so the defaults in the struct and those the
    // reader applies are held to the same values.
    Me want;
    want.nick = "Ann";
    want.coins = 5;
    want.wins = 1;
    want.losses = 2;
    EXPECT_EQ(*me, want);
    // This flag defaults to true. A reader that simply zeroed the missing fields would get it
    // wrong.
    EXPECT_TRUE(me->friends_open);
    EXPECT_FALSE(me->token);

    auto closed = get<Me>(
        R"({"t":"me","nick":"A","coins":0,"wins":0,"losses":0,"friends_open":false,"token":null,"banned_until":220000000001,"gear":{"cue":16,"hat":9},"ring_pts":[1,2,3]})");
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->friends_open);
    EXPECT_FALSE(closed->token);
    // The value is far above 4294967295, so it would not survive being stored in 32 bits.
    EXPECT_EQ(closed->banned_until, 220000000001);
    // The unknown "hat" is skipped and the slots that were not sent stay 0, which leaves just the
    // cue at 16.
    EXPECT_EQ(closed->gear, (shop::Gear{16, 0, 0, 0, 0, 0}));
    EXPECT_EQ(closed->ring_pts, (std::vector<std::uint16_t>{1, 2, 3}));

    // The array form may stop after the required fields.
    auto arr = get<Me>(R"(["me","A",1,2,3,"tok"])");
    ASSERT_TRUE(arr);
    // The text has four required values, "A", 1, 2 and 3, so the fifth lands in the token, the
    // first field that may be left out.
    EXPECT_EQ(arr->token, "tok");

    // The limits are those of the field types: 256 does not fit a gear slot and 65536 does not fit
    // a ring_pts entry. Flags take only true or false, so neither null nor 1 will do. Gear is a
    // single set here, not the pair of sets that Start carries.
    refused({
        R"({"t":"me","nick":null,"coins":0,"wins":0,"losses":0})",
        R"({"t":"me","coins":0,"wins":0,"losses":0})",
        R"({"t":"me","nick":"A","coins":0,"wins":0,"losses":0,"gear":{"cue":256}})",
        R"({"t":"me","nick":"A","coins":0,"wins":0,"losses":0,"gear":[{},{}]})",
        R"({"t":"me","nick":"A","coins":0,"wins":0,"losses":0,"ring_pts":[65536]})",
        R"({"t":"me","nick":"A","coins":0,"wins":0,"losses":0,"appealed":null})",
        R"({"t":"me","nick":"A","coins":0,"wins":0,"losses":0,"owner":1})",
    });
}

TEST(ProtoLobby, ProgressAndSettlement) {
    auto h = get<Honors>(R"({"t":"honors","rings":5})");
    ASSERT_TRUE(h);
    EXPECT_FALSE(h->scale);
    // The member is "new" in the JSON. The trailing underscore is there because new is a C++
    // keyword.
    EXPECT_TRUE(h->new_.empty());
    EXPECT_EQ(h->xp, 0u);
    auto scaled = get<Honors>(R"({"t":"honors","rings":0,"scale":[21,5],"new":[2,25,7]})");
    ASSERT_TRUE(scaled);
    // The scale is a fixed pair, an 8-bit number followed by a 16-bit one. One value or three are
    // refused, and so is 256 in first place.
    EXPECT_EQ(scaled->scale, (std::pair<std::uint8_t, std::uint16_t>{21, 5}));
    EXPECT_EQ(scaled->new_, (std::vector<std::uint8_t>{2, 25, 7}));
    EXPECT_TRUE(get<Honors>(R"({"t":"honors","rings":0,"scale":null})"));

    auto s = get<Settled>(R"({"t":"settled","coins":10,"delta":0})");
    ASSERT_TRUE(s);
    // A settlement without rating fields reads as no change, 0 and 0, and not as an empty
    // optional.
    EXPECT_EQ(s->rating, 0);
    EXPECT_EQ(s->rating_delta, 0);
    auto rv = get<Rival>(R"({"t":"rival","wins":2,"losses":3})");
    ASSERT_TRUE(rv);
    EXPECT_FALSE(rv->unrated);

    refused({
        R"({"t":"honors","rings":0,"scale":[3]})",
        R"({"t":"honors","rings":0,"scale":[3,4,5]})",
        R"({"t":"honors","rings":0,"scale":[256,1]})",
        R"({"t":"honors","scale":[1,1]})",
        R"({"t":"settled","coins":1})",
        R"({"t":"rival","wins":-1,"losses":0})",
        R"({"t":"deleted"})",
        R"({"t":"anon"})",
        R"({"t":"anon","login":"yes"})",
    });
}

TEST(ProtoLobby, Rewards) {
    // Shared by the cases below, so they can drop a member of the board while the nested stand
    // stays complete.
    const std::string stand =
        R"({"wins":1,"losses":2,"rating":3,"best_run":4,"best_streak":5,"quests":6})";
    auto r = get<Rewards>(
        R"({"t":"rewards","board":{"streak":1,"ready":true,"played":2,"won":1,"quests_taken":9,"achs_taken":4096,"stand":)" +
        stand + R"(,"extra":1}})");
    ASSERT_TRUE(r);
    // The message, the board and the stand each apply their own rules: "granted" and "sky_paid"
    // fall back to 0, and the unknown "extra" inside the board is skipped.
    EXPECT_EQ(r->granted, 0);
    EXPECT_EQ(r->board.sky_paid, 0u);
    EXPECT_EQ(r->board.stand.quests, 6);
    EXPECT_EQ(r->board.achs_taken, 4096u);

    // The board in its array form: seven elements take the default, six are too few.
    EXPECT_TRUE(get<Rewards>(R"({"t":"rewards","board":[1,true,2,1,0,0,)" + stand + "]}"));
    // Without the stand, the array ends before the last required element.
    EXPECT_FALSE(get<Rewards>(R"({"t":"rewards","board":[1,true,2,1,0,0]})"));
    // One required member is missing each time: "ready" in the board, then "quests" in the stand,
    // then the whole board. A gap at any depth refuses the message.
    EXPECT_FALSE(get<Rewards>(
        R"({"t":"rewards","board":{"streak":1,"played":2,"won":1,"quests_taken":0,"achs_taken":0,"stand":)" +
        stand + "}}"));
    EXPECT_FALSE(get<Rewards>(
        R"({"t":"rewards","board":{"streak":1,"ready":true,"played":2,"won":1,"quests_taken":0,"achs_taken":0,"stand":{"wins":1,"losses":2,"rating":3,"best_run":4,"best_streak":5}}})"));
    EXPECT_FALSE(get<Rewards>(R"({"t":"rewards"})"));
}

TEST(ProtoLobby, CupRunAndHalls) {
    std::string why;
    // The first match has nothing but its state and the second has every field, so both ends of
    // the defaults are covered in one text.
    auto c = get<CupView>(
        R"({"t":"cup","table":30,"fee":100,"phase":"play","round":1,"seats":[{"nick":"A"},{"nick":""}],"matches":[{"state":"done"},{"a":0,"b":1,"state":"live","watch":true,"winner":7}]})",
        &why);
    ASSERT_TRUE(c) << why;
    EXPECT_EQ(c->left_ms, 0u);
    EXPECT_EQ(c->phase, CupPhase::Play);
    EXPECT_EQ(c->seats[0], (CupSeat{"A", "", 0}));
    // A match without "a" and "b" has empty seats, not seat 0, which would be a real entry of the
    // bracket.
    EXPECT_EQ(c->matches[0],
              (CupMatch{std::nullopt, std::nullopt, CupState::Done, std::nullopt, false}));
    EXPECT_EQ(c->matches[1].winner, 7); // a bracket seat, not a pair index

    auto arr = get<CupView>(R"(["cup",30,100,"gather",0,[],[],61500])");
    ASSERT_TRUE(arr);
    // The trailing 61500 lands in left_ms, the last field. The object form above leaves it out and
    // gets 0.
    EXPECT_EQ(arr->left_ms, 61500u);

    auto run =
        get<proto::Run>(R"({"t":"run","table":31,"fee":500,"won":0,"phase":"burnt","coins":10})");
    ASSERT_TRUE(run);
    EXPECT_EQ(run->phase, RunPhase::Burnt);
    auto halls = get<Halls>(R"({"t":"halls","asphalt_left":0})");
    ASSERT_TRUE(halls);
    EXPECT_EQ(halls->asphalt_left, 0);

    // For an unknown phase the error must quote the bad word and also list the accepted names, so
    // a new RunPhase name belongs in this loop too.
    std::string unknown;
    EXPECT_FALSE(get<proto::Run>(
        R"({"t":"run","table":31,"fee":5,"won":0,"phase":"lost","coins":1})", &unknown));
    for (const char* name : {"lost", "play", "ready", "cup", "back", "burnt"})
        EXPECT_NE(unknown.find(name), std::string::npos) << unknown;

    // These drop a required field at each level (a match without "state", a seat without "nick", a
    // cup without "seats"), name a phase that does not exist, or wrap the fields in a "view"
    // object.
    refused({
        R"({"t":"cup","table":30,"fee":1,"phase":"play","round":0,"seats":[],"matches":[{"a":0}]})",
        R"({"t":"cup","table":30,"fee":1,"phase":"over","round":0,"seats":[],"matches":[]})",
        R"({"t":"cup","table":30,"fee":1,"phase":"play","round":0,"matches":[]})",
        R"({"t":"cup","table":30,"fee":1,"phase":"play","round":0,"seats":[{}],"matches":[]})",
        R"({"t":"cup","view":{"table":30}})",
        R"({"t":"run","table":31,"fee":5,"won":0,"phase":"play"})",
        R"({"t":"halls"})",
    });
}

TEST(ProtoLobby, Leaderboard) {
    auto b = get<Board>(R"({"t":"board","top":[{"nick":"A","rating":1,"wins":2,"losses":3}]})");
    ASSERT_TRUE(b);
    // No "place" gives an empty optional, so it cannot be confused with a place of 0.
    EXPECT_FALSE(b->place);
    EXPECT_EQ(b->scope, Scope{});
    EXPECT_EQ(b->total, 0u);
    EXPECT_EQ(b->top[0].flag, "");

    struct Case {
        const char* scope;
        // An empty want means that the whole message must be refused.
        std::optional<Scope> want;
    };
    // A scope is tagged by "k" with its value in "v", in either order, and extra members are
    // skipped. The array form is the name followed by the value. World takes no value, so "v" may
    // be missing or null but not 1, while league must have one and it has to fit a byte.
    const Case cases[] = {
        {R"({"k":"world"})", Scope{Scope::World{}}},
        {R"({"k":"world","v":null})", Scope{Scope::World{}}},
        {R"({"v":"de","k":"country"})", Scope{Scope::Country{"de"}}},
        {R"({"k":"league","v":3,"x":0})", Scope{Scope::League{3}}},
        {R"(["league",6])", Scope{Scope::League{6}}},
        {R"({"k":"league"})", std::nullopt},
        {R"({"v":3})", std::nullopt},
        {R"({"k":"league","v":3,"v":3})", std::nullopt},
        {R"({"k":"galaxy"})", std::nullopt},
        {R"({"k":"world","v":1})", std::nullopt},
        {R"({"k":"league","v":256})", std::nullopt},
        {R"(["league"])", std::nullopt},
    };
    for (const auto& c : cases) {
        std::string why;
        auto m = get<Board>(std::string(R"({"t":"board","top":[],"scope":)") + c.scope + "}", &why);
        // This has to be an ASSERT. Once both sides agree, a message that was read implies that
        // want holds a value, and the comparison below dereferences it.
        ASSERT_EQ(m.has_value(), c.want.has_value()) << c.scope << " " << why;
        if (m) {
            EXPECT_EQ(m->scope, *c.want) << c.scope;
        }
    }
    std::string why;
    // The returned value is dropped on purpose, since only the error text matters here. It must
    // name the missing `v`.
    get<Board>(R"({"t":"board","top":[],"scope":{"k":"league"}})", &why);
    EXPECT_NE(why.find("`v`"), std::string::npos) << why;

    refused({
        R"({"t":"board"})", R"({"t":"board","top":[{"nick":"A","rating":1,"losses":3}]})",
        R"(["board",[]])", // "place" has no default: the array form must hold it
    });
}

TEST(ProtoLobby, Rematch) {
    auto no = get<RematchNo>(R"({"t":"rematch_no"})");
    ASSERT_TRUE(no);
    // A missing reason reads as empty text, but an explicit null is refused below.
    EXPECT_EQ(no->why, "");
    EXPECT_EQ(get<RematchAsk>(R"({"t":"rematch_ask","table":3})")->table, 3);
    // This kind has no fields, so "why" is just an unknown member and is skipped.
    EXPECT_TRUE(get<RematchGone>(R"({"t":"rematch_gone","why":"x"})"));
    refused({R"({"t":"rematch_ask"})", R"({"t":"rematch_no","why":null})"});
}

TEST(ProtoLobby, Friends) {
    // Each entry of a list picks its own form. The first friend is an object and the second an
    // array, within the same list.
    auto f = get<Friends>(R"({"t":"friends","list":[{"id":1,"nick":"A"},[2,"B","fr"]]})");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->asks.empty());
    // Another flag that defaults to true, like friends_open in Me.
    EXPECT_TRUE(f->open);
    Friend bare;
    bare.id = 1;
    bare.nick = "A";
    EXPECT_EQ(f->list[0], bare);
    EXPECT_EQ(f->list[1].flag, "fr");

    EXPECT_EQ(get<FriendSaid>(R"({"t":"friend_said","code":"friend_added"})")->nick, "");
    EXPECT_EQ(get<FriendCallEnd>(R"({"t":"friend_call_end","id":0})")->why, "");
    // A missing "who" and a null one are both valid answers that found nobody. The message itself
    // still reads.
    EXPECT_FALSE(get<FriendFound>(R"({"t":"friend_found","code":"ab12-cd"})")->who);
    EXPECT_FALSE(get<FriendFound>(R"({"t":"friend_found","code":"x","who":null})")->who);
    // "who" is optional without a default: the array form must hold it.
    EXPECT_FALSE(get<FriendFound>(R"(["friend_found","x",null])")->who);
    auto found =
        get<FriendFound>(R"({"t":"friend_found","code":"x","who":{"id":5,"nick":"N","ring":20}})");
    // Both levels are checked, the message and then its optional "who", before the ring is read
    // through them.
    ASSERT_TRUE(found && found->who);
    EXPECT_EQ(found->who->ring, 20);
    auto called = get<FriendCalled>(R"({"t":"friend_called","id":-4,"nick":"N","table":65})");
    ASSERT_TRUE(called);
    // Ids are signed, so a negative one must come through unchanged.
    EXPECT_EQ(called->id, -4);

    // List entries are checked as strictly as the message around them: one friend without a nick,
    // or with text for "online", refuses the whole list.
    refused({
        R"({"t":"friends","asks":[]})",
        R"({"t":"friends","list":[{"id":1}]})",
        R"({"t":"friends","list":[[1]]})",
        R"({"t":"friends","list":[{"id":1,"nick":"A","online":"yes"}]})",
        R"({"t":"friend_said","nick":"A"})",
        R"({"t":"friend_asked"})",
        R"({"t":"friend_called","id":1,"nick":"A"})",
        R"({"t":"friend_ready","id":1})",
        R"({"t":"friend_call_end","why":"friend_busy"})",
        R"({"t":"friend_found","who":null})",
        R"(["friend_found","x"])",
        R"({"t":"friend_recent"})",
    });
}

TEST(ProtoLobby, Replays) {
    // Both pieces are valid by themselves, so the refusals at the end come down to what is left
    // out around them.
    const std::string row =
        R"({"id":7,"at":1,"table":3,"seat":1,"names":["a","b"],"flags":["",""],"winner":0,"shots":2})";
    const std::string game = R"({"balls":[],"turn":0,"in_hand":"no","breaking":false,"shots":0})";
    auto empty = get<Tapes>(R"({"t":"tapes","list":[]})");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->list.empty());
    auto t = get<Tape>(R"({"t":"tape","row":)" + row + R"(,"tape":{"ver":3,"table":3,"start":)" +
                       game + R"(,"steps":[{"k":"time_out"}]}})");
    ASSERT_TRUE(t);
    // The message has a row and a tape side by side, and both are required. The last two checks
    // leave out the tape, and then only the steps inside it.
    EXPECT_EQ(t->row.id, 7);
    EXPECT_EQ(t->tape.steps.size(), 1u);

    EXPECT_FALSE(get<Tapes>(R"({"t":"tapes"})"));
    EXPECT_FALSE(get<Tape>(R"({"t":"tape","row":)" + row + "}"));
    EXPECT_FALSE(get<Tape>(R"({"t":"tape","row":)" + row +
                           R"(,"tape":{"ver":3,"table":3,"start":)" + game + "}}"));
}

TEST(ProtoLobby, NoticesAndServerCodes) {
    // An avatar may have empty data, but the member must be there. The refused list has the same
    // message without it.
    EXPECT_EQ(get<Avatar>(R"({"t":"avatar","key":"0123456789abcdef","data":""})")->data, "");
    EXPECT_EQ(get<Error>(R"({"t":"error","text":"busy","extra":[1]})")->text, "busy");
    refused({R"({"t":"avatar","key":"k"})", R"({"t":"error"})", R"({"t":"created","code":null})"});

    // The size and the two end positions are pinned together: 53 codes give indexes 0 to 52.
    // Inserting, removing or appending a code fails here, and callers of error_index see positions
    // move.
    EXPECT_EQ(ERROR_CODES.size(), 53u);
    EXPECT_EQ(error_index("busy"), 0u);
    EXPECT_EQ(error_index("place_past_head_string"), 52u);
    EXPECT_TRUE(error_index("look_not_live"));
    // Lookup needs the exact word. Neither a different case nor the prefix "bus" finds "busy".
    EXPECT_FALSE(error_index("Busy"));
    EXPECT_FALSE(error_index("bus"));
    EXPECT_EQ(FRIEND_CODES.back(), "friend_free_table");
    EXPECT_EQ(CALL_END_REASONS.size(), 7u);
    // This is a plain prefix test that includes the underscore. The bare "pgs_" counts, "pgs"
    // without it does not, and case matters.
    EXPECT_TRUE(is_pgs_refusal("pgs_"));
    EXPECT_TRUE(is_pgs_refusal("pgs_denied"));
    EXPECT_FALSE(is_pgs_refusal("pgs"));
    EXPECT_FALSE(is_pgs_refusal("PGS_x"));
}

} // namespace
} // namespace pool_core::proto
