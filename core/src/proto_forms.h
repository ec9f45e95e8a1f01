/*
 * Maps server messages and the records they nest to JSON through compile-time tables. Each `form`
 * pairs wire texts with member pointers, alternatives or enumerators, and the record layer uses
 * that one table to read, write and print the type. A message enters at form<ToClient>, where the
 * "t" text picks the kind; the form of that kind names its fields, and nested types go through
 * their own forms. The quoted texts are thus the wire contract, while a C++ member can be renamed
 * without changing it. A specialization has to be visible before the first use that would
 * instantiate the general template, so code handling these types needs this header first.
 */
#pragma once
// JSON forms of the server messages and the records they nest, declared on the
// record layer. Included by the reader, the diagnostics and the tests.

#include "core/src/json.h"
#include "core/src/proto.h"
#include "core/src/tape.h"
#include "core/src/wire.h"

namespace pool_core::json {

// The message nested in "seen" reads and prints as its contents.
template <class T> struct Codec<proto::Box<T>> {
    // Reads straight into the object the box holds: `*out` is dereferenced before anything is
    // parsed, so the box must not be empty here. The context goes through unchanged and the inner
    // codec's result is returned as is, so a failure inside the nested message is reported as a
    // failure of this read.
    static bool read(const Value& v, proto::Box<T>& out, Ctx& c) {
        return Codec<T>::read(v, *out, c);
    }
    // Writing and printing also dereference without a check and append nothing of their own, so
    // the box leaves no trace in the JSON or in the log line.
    static void write(std::string& o, const proto::Box<T>& x) { Codec<T>::write(o, *x); }
    static void debug(std::string& o, const proto::Box<T>& x) { Codec<T>::debug(o, *x); }
};

// Scope is adjacently tagged by "k" with its payload bare under "v".
template <>
inline constexpr auto form<proto::Scope::Country> = wrap("Country", &proto::Scope::Country::code);
// wrap gives the payload a name for the log but no object around it on the wire: an index of 3 is
// the bare number 3 in JSON and League(3) in debug text.
template <>
inline constexpr auto form<proto::Scope::League> = wrap("League", &proto::Scope::League::index);
// The text under "k" decides how "v" is read. {"k":"league","v":3} selects the League row, and the
// 3 goes through form<Scope::League> into `index`. World has no payload, so {"k":"world"} is
// complete without "v".
template <>
inline constexpr auto form<proto::Scope> = adjacently("Scope", "k", "v", &proto::Scope::v,
                                                      alt<proto::Scope::World>("world"),
                                                      newtype<proto::Scope::Country>("country"),
                                                      newtype<proto::Scope::League>("league"));

// A claim: "bonus", "sky", {"quest":n} or {"ach":n}.
template <>
inline constexpr auto form<rewards::Claim::Quest> = wrap("Quest", &rewards::Claim::Quest::index);
// Quest and Ach have the same shape, a single bare index, so only the key around the number tells
// quest 2 from ach 2. Swapping those keys in the Claim form would still parse, but into the wrong
// claim.
template <>
inline constexpr auto form<rewards::Claim::Ach> = wrap("Ach", &rewards::Claim::Ach::index);
// Trace of {"ach":4}: the key matches the "ach" row, the 4 is read through form<Claim::Ach> into
// `index`, and that alternative ends up in `what`. The two alt rows have no payload and so travel
// as plain strings instead of objects.
template <>
inline constexpr auto form<rewards::Claim> = externally("Claim", &rewards::Claim::what,
                                                        alt<rewards::Claim::Bonus>("bonus"),
                                                        newtype<rewards::Claim::Quest>("quest"),
                                                        newtype<rewards::Claim::Ach>("ach"),
                                                        alt<rewards::Claim::Sky>("sky"));

// ---- records of the shared tables ----

template <>
inline constexpr auto form<shop::Gear> = record<shop::Gear>("Gear", def("cue", &shop::Gear::cue),
                                                            def("cloth", &shop::Gear::cloth),
                                                            def("balls", &shop::Gear::balls),
                                                            def("trail", &shop::Gear::trail),
                                                            def("pot", &shop::Gear::pot),
                                                            def("frame", &shop::Gear::frame));

// Every key here is req, so a Stand lacking one of them does not read. A key added later should be
// def if a sender that does not know it must still be understood.
template <>
inline constexpr auto form<rewards::Stand> = record<rewards::Stand>(
    "Stand", req("wins", &rewards::Stand::wins), req("losses", &rewards::Stand::losses),
    req("rating", &rewards::Stand::rating), req("best_run", &rewards::Stand::best_run),
    req("best_streak", &rewards::Stand::best_streak), req("quests", &rewards::Stand::quests));

// `stand` is an object of its own, read through the form above, so a required key missing in there
// fails the whole board. Only sky_paid may be absent.
template <>
inline constexpr auto form<rewards::Board> = record<rewards::Board>(
    "Board", req("streak", &rewards::Board::streak), req("ready", &rewards::Board::ready),
    req("played", &rewards::Board::played), req("won", &rewards::Board::won),
    req("quests_taken", &rewards::Board::quests_taken),
    req("achs_taken", &rewards::Board::achs_taken), req("stand", &rewards::Board::stand),
    def("sky_paid", &rewards::Board::sky_paid));

// The texts are independent of the enumerator names, as "break_pot" for BreakPot shows. A new
// enumerator needs its own row here, since the table is the only link between it and a wire text.
// Texts must stay distinct, or reading could not tell two moves apart.
template <>
inline constexpr auto
    form<trends::Move> = enumeration<trends::Move>("Move", {{"pot", trends::Move::Pot},
                                                            {"double", trends::Move::Double},
                                                            {"triple", trends::Move::Triple},
                                                            {"break_pot", trends::Move::BreakPot},
                                                            {"bank", trends::Move::Bank},
                                                            {"long", trends::Move::Long},
                                                            {"winner", trends::Move::Winner},
                                                            {"foul", trends::Move::Foul},
                                                            {"scratch", trends::Move::Scratch},
                                                            {"oops", trends::Move::Oops}});

// A separate table from Move: a text is looked up only among the rows of the type being read, so
// "power" is valid here and not as a move.
template <>
inline constexpr auto form<trends::Six> =
    enumeration<trends::Six>("Six", {{"score", trends::Six::Score}, {"power", trends::Six::Power}});

// ---- nested records of the messages ----

template <>
inline constexpr auto form<proto::Friend> = record<proto::Friend>(
    "Friend", req("id", &proto::Friend::id), req("nick", &proto::Friend::nick),
    def("flag", &proto::Friend::flag), def("avatar", &proto::Friend::avatar),
    def("rating", &proto::Friend::rating), def("xp", &proto::Friend::xp),
    def("ring", &proto::Friend::ring), def("online", &proto::Friend::online),
    def("playing", &proto::Friend::playing), def("code", &proto::Friend::code));

// Unlike Friend, this row has no id: a leader is described by nick and numbers alone. Here rating
// is req, while in Friend it is def, so the two forms are not interchangeable.
template <>
inline constexpr auto form<proto::Leader> =
    record<proto::Leader>("Leader", req("nick", &proto::Leader::nick),
                          req("rating", &proto::Leader::rating), req("wins", &proto::Leader::wins),
                          req("losses", &proto::Leader::losses), def("flag", &proto::Leader::flag));

// Some texts recur in the neighbouring enums: "play" is also a RunPhase and "wait" also a
// CupState. The type of the field being read decides which enumerator results, so a text may be
// reused across enums but not within one.
template <>
inline constexpr auto form<proto::CupPhase> =
    enumeration<proto::CupPhase>("CupPhase", {{"gather", proto::CupPhase::Gather},
                                              {"play", proto::CupPhase::Play},
                                              {"wait", proto::CupPhase::Wait},
                                              {"go", proto::CupPhase::Go},
                                              {"out", proto::CupPhase::Out},
                                              {"won", proto::CupPhase::Won}});

// The state of a single match, not of the cup: CupMatch carries this one and CupView carries
// CupPhase.
template <>
inline constexpr auto form<proto::CupState> =
    enumeration<proto::CupState>("CupState", {{"wait", proto::CupState::Wait},
                                              {"live", proto::CupState::Live},
                                              {"done", proto::CupState::Done}});

// "cup" here is a phase of a run and unrelated to the message kind "cup" in the envelope; one is
// looked up as a field value, the other under "t".
template <>
inline constexpr auto form<proto::RunPhase> =
    enumeration<proto::RunPhase>("RunPhase", {{"play", proto::RunPhase::Play},
                                              {"ready", proto::RunPhase::Ready},
                                              {"cup", proto::RunPhase::Cup},
                                              {"back", proto::RunPhase::Back},
                                              {"burnt", proto::RunPhase::Burnt}});

template <>
inline constexpr auto
    form<proto::CupSeat> = record<proto::CupSeat>("CupSeat", req("nick", &proto::CupSeat::nick),
                                                  def("flag", &proto::CupSeat::flag),
                                                  def("rating", &proto::CupSeat::rating));

// Only the state is required. A match with either side or the winner still open is valid as
// {"state":"wait"}, and code using it must cope with the remaining members holding their defaults.
template <>
inline constexpr auto form<proto::CupMatch> = record<proto::CupMatch>(
    "CupMatch", def("a", &proto::CupMatch::a), def("b", &proto::CupMatch::b),
    req("state", &proto::CupMatch::state), def("winner", &proto::CupMatch::winner),
    def("watch", &proto::CupMatch::watch));

// Serves directly as the payload of the "cup" message, so its keys sit beside the tag there.
// `seats` and `matches` must be present even when there is nothing to list; left_ms may be
// missing.
template <>
inline constexpr auto form<proto::CupView> = record<proto::CupView>(
    "CupView", req("table", &proto::CupView::table), req("fee", &proto::CupView::fee),
    req("phase", &proto::CupView::phase), req("round", &proto::CupView::round),
    req("seats", &proto::CupView::seats), req("matches", &proto::CupView::matches),
    def("left_ms", &proto::CupView::left_ms));

// ---- message kinds ----

template <>
inline constexpr auto
    form<proto::Created> = record<proto::Created>("Created", req("code", &proto::Created::code));

// secret() wraps the field declaration and changes only what diagnostics show: the token is still
// required and sent in full, but prints as "<hidden>". Masking of raw JSON goes by key, so a
// credential added under a new key needs the same wrapper to stay out of the log.
template <>
inline constexpr auto form<proto::Start> = record<proto::Start>(
    "Start", req("seat", &proto::Start::seat), req("names", &proto::Start::names),
    req("game", &proto::Start::game), req("code", &proto::Start::code),
    secret(req("token", &proto::Start::token)), req("turn_ms", &proto::Start::turn_ms),
    def("table", &proto::Start::table), def("stake", &proto::Start::stake),
    def("ratings", &proto::Start::ratings), def("flags", &proto::Start::flags),
    def("avatars", &proto::Start::avatars), def("gear", &proto::Start::gear));

// Close to Start but not a superset: it has no code or token, and adds turn_left_ms and muted. A
// field meant for both messages has to be added to both forms.
template <>
inline constexpr auto form<proto::Resumed> = record<proto::Resumed>(
    "Resumed", req("seat", &proto::Resumed::seat), req("names", &proto::Resumed::names),
    req("game", &proto::Resumed::game), req("turn_ms", &proto::Resumed::turn_ms),
    req("turn_left_ms", &proto::Resumed::turn_left_ms), def("table", &proto::Resumed::table),
    def("stake", &proto::Resumed::stake), def("ratings", &proto::Resumed::ratings),
    def("flags", &proto::Resumed::flags), def("muted", &proto::Resumed::muted),
    def("avatars", &proto::Resumed::avatars), def("gear", &proto::Resumed::gear));

// `call` is def here but opt in Shot, so the two declarations should not be unified without
// checking how each handles a missing value.
template <>
inline constexpr auto form<proto::Aim> = record<proto::Aim>("Aim", req("angle", &proto::Aim::angle),
                                                            req("power", &proto::Aim::power),
                                                            def("call", &proto::Aim::call));

template <>
inline constexpr auto form<proto::Placed> = record<proto::Placed>("Placed",
                                                                  req("at", &proto::Placed::at));

// Everything but `call` is required, so a shot arrives with its start, spec and verdict together
// with the game, never as a part of them.
template <>
inline constexpr auto form<proto::Shot> = record<proto::Shot>("Shot",
                                                              req("start", &proto::Shot::start),
                                                              req("spec", &proto::Shot::spec),
                                                              opt("call", &proto::Shot::call),
                                                              req("verdict", &proto::Shot::verdict),
                                                              req("game", &proto::Shot::game));

// `moves` and `six` may each be left out, so a trend with only seat and aura is valid.
template <>
inline constexpr auto form<proto::Trend> = record<proto::Trend>("Trend",
                                                                req("seat", &proto::Trend::seat),
                                                                def("moves", &proto::Trend::moves),
                                                                def("six", &proto::Trend::six),
                                                                req("aura", &proto::Trend::aura));

// Carries a token just as Start does, and the secret() marker has to be repeated here because it
// belongs to the field of one form, not to the key in general.
template <>
inline constexpr auto form<proto::Rps> =
    record<proto::Rps>("Rps", req("seat", &proto::Rps::seat), req("round", &proto::Rps::round),
                       req("ms", &proto::Rps::ms), req("names", &proto::Rps::names),
                       def("flags", &proto::Rps::flags), def("avatars", &proto::Rps::avatars),
                       req("code", &proto::Rps::code), secret(req("token", &proto::Rps::token)));

// `breaker` may be without a value; readers have to handle a show of hands that names nobody.
template <>
inline constexpr auto
    form<proto::RpsShow> = record<proto::RpsShow>("RpsShow", req("hands", &proto::RpsShow::hands),
                                                  opt("breaker", &proto::RpsShow::breaker));

template <>
inline constexpr auto
    form<proto::Timeout> = record<proto::Timeout>("Timeout", req("game", &proto::Timeout::game));

template <>
inline constexpr auto form<proto::Away> = record<proto::Away>("Away", req("ms", &proto::Away::ms));

// Only the seat is required. The form accepts a chat with a sticker, a text, both or neither, so a
// rule that one of them must be present cannot come from here.
template <>
inline constexpr auto form<proto::Chat> = record<proto::Chat>("Chat",
                                                              req("seat", &proto::Chat::seat),
                                                              def("sticker", &proto::Chat::sticker),
                                                              def("text", &proto::Chat::text));

template <>
inline constexpr auto
    form<proto::ChatWait> = record<proto::ChatWait>("ChatWait", req("text", &proto::ChatWait::text),
                                                    req("ms", &proto::ChatWait::ms));

// size_only affects the debug text alone: the data is required and travels whole, but the log
// shows its length. A payload of 20,000 characters would otherwise swamp a line capped at 400
// bytes.
template <>
inline constexpr auto
    form<proto::Avatar> = record<proto::Avatar>("Avatar", req("key", &proto::Avatar::key),
                                                size_only(req("data", &proto::Avatar::data)));

template <>
inline constexpr auto form<proto::Error> = record<proto::Error>("Error",
                                                                req("text", &proto::Error::text));

// Four keys make a valid message, as in {"t":"me","nick":"A","coins":100,"wins":3,"losses":1}; the
// rest fall back to defaults. The token is both secret and def, so it may be absent, and its
// absence is no error.
template <>
inline constexpr auto form<proto::Me> = record<proto::Me>(
    "Me", req("nick", &proto::Me::nick), req("coins", &proto::Me::coins),
    req("wins", &proto::Me::wins), req("losses", &proto::Me::losses),
    secret(def("token", &proto::Me::token)), def("gift", &proto::Me::gift),
    def("rating", &proto::Me::rating), def("rated", &proto::Me::rated),
    def("banned_until", &proto::Me::banned_until), def("appealed", &proto::Me::appealed),
    def("flag", &proto::Me::flag), def("deleting", &proto::Me::deleting),
    def("avatar", &proto::Me::avatar), def("photo_ok", &proto::Me::photo_ok),
    def("gear", &proto::Me::gear), def("owned", &proto::Me::owned), def("owner", &proto::Me::owner),
    def("rings", &proto::Me::rings), def("ring_pts", &proto::Me::ring_pts),
    def("xp", &proto::Me::xp), def("aura", &proto::Me::aura),
    def("friends_open", &proto::Me::friends_open), def("code", &proto::Me::code),
    def("pgs", &proto::Me::pgs));

// The member is `new_` because `new` is a C++ keyword; the wire key stays "new". This is the one
// field here whose key and member differ.
template <>
inline constexpr auto form<proto::Honors> =
    record<proto::Honors>("Honors", req("rings", &proto::Honors::rings),
                          def("scale", &proto::Honors::scale), def("new", &proto::Honors::new_),
                          def("xp", &proto::Honors::xp), def("xp_gain", &proto::Honors::xp_gain));

template <>
inline constexpr auto form<proto::Run> = record<proto::Run>("Run", req("table", &proto::Run::table),
                                                            req("fee", &proto::Run::fee),
                                                            req("won", &proto::Run::won),
                                                            req("phase", &proto::Run::phase),
                                                            req("coins", &proto::Run::coins));

// Has no seat, code or token, unlike Start: the names and game are described without assigning the
// receiver a place. `m` is required here and in Seen.
template <>
inline constexpr auto form<proto::Look> = record<proto::Look>("Look", req("m", &proto::Look::m),
                                                              req("names", &proto::Look::names),
                                                              req("game", &proto::Look::game),
                                                              req("turn_ms", &proto::Look::turn_ms),
                                                              def("table", &proto::Look::table),
                                                              def("ratings", &proto::Look::ratings),
                                                              def("flags", &proto::Look::flags));

// `msg` holds a complete message with its own tag, as in
// {"t":"seen","m":7,"msg":{"t":"away","ms":5000}}. The inner object goes through the Box codec and
// from there through the envelope form again, so reading and printing are recursive.
template <>
inline constexpr auto form<proto::Seen> = record<proto::Seen>("Seen", req("m", &proto::Seen::m),
                                                              req("msg", &proto::Seen::msg));

template <>
inline constexpr auto form<proto::Halls> =
    record<proto::Halls>("Halls", req("asphalt_left", &proto::Halls::asphalt_left));

template <>
inline constexpr auto form<proto::Deleted> = record<proto::Deleted>("Deleted",
                                                                    req("at", &proto::Deleted::at));

template <>
inline constexpr auto form<proto::Anon> = record<proto::Anon>("Anon",
                                                              req("login", &proto::Anon::login));

// The coin pair is required and the rating pair is not, so a result without any rating change is
// expressed by leaving both rating keys out.
template <>
inline constexpr auto form<proto::Settled> = record<proto::Settled>(
    "Settled", req("coins", &proto::Settled::coins), req("delta", &proto::Settled::delta),
    def("rating", &proto::Settled::rating), def("rating_delta", &proto::Settled::rating_delta));

template <>
inline constexpr auto
    form<proto::Rival> = record<proto::Rival>("Rival", req("wins", &proto::Rival::wins),
                                              req("losses", &proto::Rival::losses),
                                              def("unrated", &proto::Rival::unrated));

// Shares its printed name with rewards::Board. The forms do not clash, because a specialization is
// chosen by type, but in a log line only the fields tell them apart.
template <>
inline constexpr auto form<proto::Board> = record<proto::Board>("Board",
                                                                req("top", &proto::Board::top),
                                                                opt("place", &proto::Board::place),
                                                                def("scope", &proto::Board::scope),
                                                                def("total", &proto::Board::total));

// `board` is the rewards kind of board, not the ranking in the form above.
template <>
inline constexpr auto
    form<proto::Rewards> = record<proto::Rewards>("Rewards", req("board", &proto::Rewards::board),
                                                  def("granted", &proto::Rewards::granted));

template <>
inline constexpr auto form<proto::RematchAsk> =
    record<proto::RematchAsk>("RematchAsk", req("table", &proto::RematchAsk::table));

// With its one key optional, {"t":"rematch_no"} is a complete message, and `why` must not be
// relied on.
template <>
inline constexpr auto form<proto::RematchNo> =
    record<proto::RematchNo>("RematchNo", def("why", &proto::RematchNo::why));

// `list` must be present even if empty, while `asks` and `open` may be missing.
template <>
inline constexpr auto
    form<proto::Friends> = record<proto::Friends>("Friends", req("list", &proto::Friends::list),
                                                  def("asks", &proto::Friends::asks),
                                                  def("open", &proto::Friends::open));

template <>
inline constexpr auto form<proto::FriendSaid> = record<proto::FriendSaid>(
    "FriendSaid", req("code", &proto::FriendSaid::code), def("nick", &proto::FriendSaid::nick));

template <>
inline constexpr auto form<proto::FriendAsked> =
    record<proto::FriendAsked>("FriendAsked", req("nick", &proto::FriendAsked::nick));

template <>
inline constexpr auto form<proto::FriendCalled> = record<proto::FriendCalled>(
    "FriendCalled", req("id", &proto::FriendCalled::id), req("nick", &proto::FriendCalled::nick),
    req("table", &proto::FriendCalled::table));

template <>
inline constexpr auto form<proto::FriendReady> = record<proto::FriendReady>(
    "FriendReady", req("id", &proto::FriendReady::id), req("nick", &proto::FriendReady::nick));

// The id is what ties the end to a call, so it is required; the reason is optional.
template <>
inline constexpr auto form<proto::FriendCallEnd> = record<proto::FriendCallEnd>(
    "FriendCallEnd", req("id", &proto::FriendCallEnd::id), def("why", &proto::FriendCallEnd::why));

// `code` is required but `who` is opt, so an answer can name the code without describing a person.
template <>
inline constexpr auto form<proto::FriendFound> = record<proto::FriendFound>(
    "FriendFound", req("code", &proto::FriendFound::code), opt("who", &proto::FriendFound::who));

template <>
inline constexpr auto form<proto::FriendRecent> =
    record<proto::FriendRecent>("FriendRecent", req("list", &proto::FriendRecent::list));

template <>
inline constexpr auto form<proto::Tapes> = record<proto::Tapes>("Tapes",
                                                                req("list", &proto::Tapes::list));

// The message is named Tape and so is one of its fields; its tag "tape" differs from that of the
// list, "tapes", by a single letter.
template <>
inline constexpr auto form<proto::Tape> = record<proto::Tape>("Tape", req("row", &proto::Tape::row),
                                                              req("tape", &proto::Tape::tape));

// ---- the envelope: one row per kind, in wire order ----

template <>
inline constexpr auto form<proto::ToClient> = internally<proto::ToClient>(
    "ToClient", "t", &proto::ToClient::kind, alt<proto::Created>("created"),
    alt<proto::Queued>("queued"), alt<proto::Start>("start"), alt<proto::Resumed>("resumed"),
    alt<proto::Aim>("aim"), alt<proto::Placed>("placed"), alt<proto::Shot>("shot"),
    alt<proto::Trend>("trend"), alt<proto::Rps>("rps"), alt<proto::RpsShow>("rps_show"),
    alt<proto::Timeout>("timeout"), alt<proto::Away>("away"), alt<proto::Back>("back"),
    alt<proto::Chat>("chat"), alt<proto::ChatWait>("chat_wait"), alt<proto::Reported>("reported"),
    alt<proto::Avatar>("avatar"), alt<proto::Gone>("gone"), alt<proto::Error>("error"),
    alt<proto::Me>("me"), alt<proto::Honors>("honors"), alt<proto::Run>("run"),
    newtype<proto::CupView>("cup"), alt<proto::Look>("look"), alt<proto::Seen>("seen"),
    alt<proto::Halls>("halls"), alt<proto::Deleted>("deleted"), alt<proto::Anon>("anon"),
    alt<proto::Settled>("settled"), alt<proto::Rival>("rival"), alt<proto::Board>("board"),
    alt<proto::Rewards>("rewards"), alt<proto::RematchAsk>("rematch_ask"),
    alt<proto::RematchNo>("rematch_no"), alt<proto::RematchGone>("rematch_gone"),
    alt<proto::Friends>("friends"), alt<proto::FriendSaid>("friend_said"),
    alt<proto::FriendAsked>("friend_asked"), alt<proto::FriendCalled>("friend_called"),
    alt<proto::FriendReady>("friend_ready"), alt<proto::FriendCallEnd>("friend_call_end"),
    alt<proto::FriendFound>("friend_found"), alt<proto::FriendRecent>("friend_recent"),
    alt<proto::Tapes>("tapes"), alt<proto::Tape>("tape"));

} // namespace pool_core::json

namespace pool_core::proto {

// The same reader for a value already parsed (the message inside "seen" uses
// the layer directly; this is for callers holding a parsed value).
ReadResult read_to_client(const json::Value& value);

} // namespace pool_core::proto
