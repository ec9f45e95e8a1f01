/*
 * Declares the values a client receives outside the stroke cycle, as plain structs copied by
 * value, with memberwise equality and no checks of their own. Whoever fills or reads one has to
 * keep its indices in range and its lists in step. Where zero is a real value, such as a seat
 * number, absence is shown by an optional. The last part holds the string codes: one macro list
 * yields both ErrorCode and ERROR_CODES in the same order, so an index found by error_index can be
 * cast to ErrorCode. Friend results and call-end reasons have lists of their own.
 */
#pragma once
// Server messages around the matches: highlights, the break draw, chat, the
// player record, progress, rewards, cups and halls, leaderboards, rematches,
// friends, replays and lobby notices, with the records they nest.

#include "core/src/proto_out.h"
#include "core/src/rewards.h"
#include "core/src/shop.h"
#include "core/src/tape.h"
#include "core/src/trends.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pool_core::proto {

using Pair = std::array<std::string, 2>; // element i for seat i

// ---- nested records ----

// One player as the friends features show it.
struct Friend {
    // Has the same 64-bit type as the id in the client's Unfriend, FriendReply and FriendCall. The
    // default 0 must not stand for a player, since FriendCallEnd gives 0 a meaning of its own.
    std::int64_t id = 0;
    std::string nick;
    std::string flag;
    std::string avatar;
    std::int32_t rating = 0;
    std::uint64_t xp = 0;
    // Ring 0 is a set value, so test for presence and not for zero.
    std::optional<std::uint8_t> ring;
    bool online = false;
    bool playing = false;
    std::string code;
    friend bool operator==(const Friend&, const Friend&) = default;
};

// One leaderboard row.
struct Leader {
    // A row has no id and no place number: its position in Board::top is the only order the
    // message gives it.
    std::string nick;
    std::int32_t rating = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::string flag;
    friend bool operator==(const Leader&, const Leader&) = default;
};

// Describes the whole cup for one player, where CupState describes a single match. Both have a
// Wait, but with different numbers, 2 here and 0 in CupState, so a cast between them would change
// the meaning.
enum class CupPhase : std::uint8_t { Gather, Play, Wait, Go, Out, Won };
enum class CupState : std::uint8_t { Wait, Live, Done };
enum class RunPhase : std::uint8_t { Play, Ready, Cup, Back, Burnt };

// One bracket seat; an empty nick is a free seat.
struct CupSeat {
    // Check this before the other fields. A free seat keeps its slot in the list, because dropping
    // it would shift the numbers stored in CupMatch.
    std::string nick;
    std::string flag;
    std::int32_t rating = 0;
    friend bool operator==(const CupSeat&, const CupSeat&) = default;
};

// One bracket match; a, b and winner are indices into CupView::seats.
struct CupMatch {
    // Empty means no seat is set for this side, which is not the same as seat 0. Compare a set
    // value with seats.size() before indexing, as the type allows up to 255.
    std::optional<std::uint8_t> a;
    std::optional<std::uint8_t> b;
    CupState state = CupState::Wait;
    // A seat index like a and b, not a side number: when seat 5 beats seat 2 this holds 5, not 0
    // or 1.
    std::optional<std::uint8_t> winner;
    bool watch = false;
    friend bool operator==(const CupMatch&, const CupMatch&) = default;
};

// One cup as the receiving player sees it.
struct CupView {
    std::uint8_t table = 0;
    std::int64_t fee = 0;
    CupPhase phase = CupPhase::Gather;
    std::uint8_t round = 0;
    // The position in this vector is the seat number that matches refer to, so both lists must be
    // replaced together. Sorting or filtering seats alone would make the matches point at the
    // wrong players.
    std::vector<CupSeat> seats;
    std::vector<CupMatch> matches;
    // A span, not a point in time, so a countdown has to pair it with the receiver's own clock.
    std::uint64_t left_ms = 0;
    friend bool operator==(const CupView&, const CupView&) = default;
};

// ---- message kinds ----

struct Created {
    // Text, the same form in which ToServer::Join sends a code, so leading zeros would survive.
    std::string code;
    friend bool operator==(const Created&, const Created&) = default;
};

struct Trend {
    std::uint8_t seat = 0;
    std::vector<trends::Move> moves;
    std::optional<trends::Six> six;
    // The braces zero both elements. Without them a default-initialised Trend would hold
    // indeterminate numbers, and equality would read them.
    std::array<std::int64_t, 2> aura{};
    friend bool operator==(const Trend&, const Trend&) = default;
};

// The three Pair fields are indexed by seat number: with seat 1, names[seat] is element 1 and
// names[1 - seat] is the other player. That holds only while seat is 0 or 1.
struct Rps {
    std::uint8_t seat = 0;
    std::uint8_t round = 0;
    std::uint64_t ms = 0;
    Pair names;
    Pair flags;
    Pair avatars;
    // This and the token are the two fields that ToServer::Resume sends, so a client that wants to
    // come back to the seat must keep both. The form of Resume marks the token as secret; treat it
    // the same way here.
    std::string code;
    std::string token; // seat token
    friend bool operator==(const Rps&, const Rps&) = default;
};

struct RpsShow {
    // Read with the codes of ToServer::Rps, hand h beats (h + 1) % 3: 0 beats 1, 1 beats 2 and 2
    // beats 0. Equal hands are the tie that leaves breaker empty, while a breaker of 0 is seat 0.
    std::array<std::uint8_t, 2> hands{};
    std::optional<std::uint8_t> breaker; // none on a tie
    friend bool operator==(const RpsShow&, const RpsShow&) = default;
};

struct Chat {
    std::uint8_t seat = 0;
    // Presence marks a sticker, not the number, since id 0 is a set value too.
    std::optional<std::uint8_t> sticker;
    std::string text;
    friend bool operator==(const Chat&, const Chat&) = default;
};

// One message covers one kind of chat, so a client needs a separate deadline for typed lines and
// for stickers.
struct ChatWait {
    bool text = false; // yes: typed lines; no: stickers
    std::uint64_t ms = 0;
    friend bool operator==(const ChatWait&, const ChatWait&) = default;
};

// The key travels with the photo, so a reply can be matched to its AvatarGet by key and not by
// order of arrival. Empty data is an answer in itself, not a failed transfer.
struct Avatar {
    std::string key;
    std::string data; // Base64 JPEG; empty when the key has no photo
    friend bool operator==(const Avatar&, const Avatar&) = default;
};

// Plain text and not ErrorCode, so a code this client does not know can still be carried;
// error_index then returns none for it.
struct Error {
    std::string text;
    friend bool operator==(const Error&, const Error&) = default;
};

// Apart from the token, a new Me can replace the stored one whole. Copying an empty token over the
// stored one would lose the sign-in, so that field has to be merged.
struct Me {
    std::string nick;
    std::int64_t coins = 0;
    std::int32_t wins = 0;
    std::int32_t losses = 0;
    std::optional<std::string> token; // sign-in token to keep; none keeps the stored one
    std::int64_t gift = 0;
    std::int32_t rating = 0;
    std::int32_t rated = 0;
    // Presence carries the state: a set 0 differs from an empty value. The same goes for deleting
    // below.
    std::optional<std::int64_t> banned_until;
    bool appealed = false;
    std::string flag;
    std::optional<std::int64_t> deleting;
    std::string avatar;
    bool photo_ok = false;
    shop::Gear gear;
    std::int64_t owned = 0;
    bool owner = false;
    std::uint32_t rings = 0;
    // Nothing here ties its length to rings, so check an index before use.
    std::vector<std::uint16_t> ring_pts;
    std::uint64_t xp = 0;
    std::int64_t aura = 0;
    // Starts true, unlike the other flags of this struct, and agrees with the default of
    // Friends::open.
    bool friends_open = true;
    std::string code;
    bool pgs = false;
    friend bool operator==(const Me&, const Me&) = default;
};

struct Honors {
    std::uint32_t rings = 0;
    // Taken as a pair, {3, 120} means ring 3 at 120 points; empty means there is no such pair to
    // show.
    std::optional<std::pair<std::uint8_t, std::uint16_t>> scale; // (ring, points)
    // The underscore is needed because new is a C++ keyword.
    std::vector<std::uint8_t> new_;                              // key "new"
    std::uint64_t xp = 0;
    std::uint32_t xp_gain = 0;
    friend bool operator==(const Honors&, const Honors&) = default;
};

struct Run {
    std::uint8_t table = 0;
    std::int64_t fee = 0;
    std::uint8_t won = 0;
    RunPhase phase = RunPhase::Play;
    std::int64_t coins = 0;
    friend bool operator==(const Run&, const Run&) = default;
};

struct Halls {
    std::uint8_t asphalt_left = 0;
    friend bool operator==(const Halls&, const Halls&) = default;
};

// Unlike Me::deleting, this time has no empty state, so a 0 cannot be told from a field left
// unset.
struct Deleted {
    std::int64_t at = 0;
    friend bool operator==(const Deleted&, const Deleted&) = default;
};

struct Anon {
    bool login = false;
    friend bool operator==(const Anon&, const Anon&) = default;
};

// Both deltas are signed, so a loss is negative: -50 stands for fifty coins less. They come
// ready-made, and the reader needs no earlier balance to get them.
struct Settled {
    std::int64_t coins = 0;
    std::int64_t delta = 0;
    std::int32_t rating = 0;
    std::int32_t rating_delta = 0;
    friend bool operator==(const Settled&, const Settled&) = default;
};

// These counts are unsigned while wins and losses in Me and Leader are signed. Comparing across
// the two converts the signed side, so a -1 would turn into 4294967295.
struct Rival {
    std::uint32_t wins = 0;
    std::uint32_t losses = 0;
    bool unrated = false;
    friend bool operator==(const Rival&, const Rival&) = default;
};

// The leaderboard answer (not rewards::Board).
struct Board {
    std::vector<Leader> top;
    // Separate from the rows in top: the type allows a place such as 250 beside a much shorter
    // list.
    std::optional<std::uint32_t> place;
    // Names the board this answer is for, so it can be compared with the scope of the latest
    // ToServer::Board request.
    Scope scope;
    std::uint32_t total = 0;
    friend bool operator==(const Board&, const Board&) = default;
};

struct Rewards {
    // The qualifier is needed, because a bare Board would name the leaderboard answer above.
    rewards::Board board;
    std::int64_t granted = 0;
    friend bool operator==(const Rewards&, const Rewards&) = default;
};

struct RematchAsk {
    std::uint8_t table = 0;
    friend bool operator==(const RematchAsk&, const RematchAsk&) = default;
};

struct RematchNo {
    std::string why;
    friend bool operator==(const RematchNo&, const RematchNo&) = default;
};

struct Friends {
    std::vector<Friend> list;
    // The same record type as list, but for requests still open, so the two must not be merged.
    std::vector<Friend> asks;
    bool open = true;
    friend bool operator==(const Friends&, const Friends&) = default;
};

struct FriendSaid {
    // A result code from FRIEND_CODES, not a player's friend code as in ToServer::FriendFind.
    std::string code;
    std::string nick;
    friend bool operator==(const FriendSaid&, const FriendSaid&) = default;
};

struct FriendAsked {
    std::string nick;
    friend bool operator==(const FriendAsked&, const FriendAsked&) = default;
};

struct FriendCalled {
    std::int64_t id = 0;
    std::string nick;
    std::uint8_t table = 0;
    friend bool operator==(const FriendCalled&, const FriendCalled&) = default;
};

struct FriendReady {
    std::int64_t id = 0;
    std::string nick;
    friend bool operator==(const FriendReady&, const FriendReady&) = default;
};

struct FriendCallEnd {
    // Handle 0 before looking the id up among the friends, as it matches none of them.
    std::int64_t id = 0; // 0: this player's own outgoing call
    std::string why;
    friend bool operator==(const FriendCallEnd&, const FriendCallEnd&) = default;
};

struct FriendFound {
    std::string code;
    // Empty when there is no player to show, so that case cannot be mistaken for a Friend with
    // default fields.
    std::optional<Friend> who;
    friend bool operator==(const FriendFound&, const FriendFound&) = default;
};

struct FriendRecent {
    std::vector<Friend> list;
    friend bool operator==(const FriendRecent&, const FriendRecent&) = default;
};

// Carries rows without their recordings; a recording travels in Tape, together with its own row.
struct Tapes {
    std::vector<tape::TapeRow> list;
    friend bool operator==(const Tapes&, const Tapes&) = default;
};

struct Tape {
    tape::TapeRow row;
    // The qualifier is needed, because a bare Tape here is the enclosing struct, which cannot
    // contain itself.
    tape::Tape tape;
    friend bool operator==(const Tape&, const Tape&) = default;
};

// ---- server codes ----

// The server's error vocabulary, in its listed order: one list makes both the
// enumeration and the names, so texts keyed by ErrorCode stay in step by name.
#define POOL_ERROR_CODES(X)                                                                        \
    X(busy)                                                                                        \
    X(owned)                                                                                       \
    X(banned)                                                                                      \
    X(no_cup)                                                                                      \
    X(no_room)                                                                                     \
    X(db_down)                                                                                     \
    X(in_game)                                                                                     \
    X(bad_say)                                                                                     \
    X(bad_shot)                                                                                    \
    X(bad_name)                                                                                    \
    X(replaced)                                                                                    \
    X(no_coins)                                                                                    \
    X(bad_nick)                                                                                    \
    X(bad_flag)                                                                                    \
    X(bad_item)                                                                                    \
    X(look_bad)                                                                                    \
    X(look_own)                                                                                    \
    X(room_full)                                                                                   \
    X(game_over)                                                                                   \
    X(bad_token)                                                                                   \
    X(login_off)                                                                                   \
    X(bad_table)                                                                                   \
    X(slow_down)                                                                                   \
    X(tape_gone)                                                                                   \
    X(not_broke)                                                                                   \
    X(not_owned)                                                                                   \
    X(bad_ticket)                                                                                  \
    X(bad_avatar)                                                                                  \
    X(avatar_off)                                                                                  \
    X(no_consent)                                                                                  \
    X(not_started)                                                                                 \
    X(call_pocket)                                                                                 \
    X(not_in_room)                                                                                 \
    X(avatar_busy)                                                                                 \
    X(asphalt_cap)                                                                                 \
    X(look_failed)                                                                                 \
    X(no_free_code)                                                                                \
    X(rematch_gone)                                                                                \
    X(not_your_turn)                                                                               \
    X(place_overlap)                                                                               \
    X(not_kids_room)                                                                               \
    X(look_not_live)                                                                               \
    X(login_required)                                                                              \
    X(rival_no_coins)                                                                              \
    X(rematch_failed)                                                                              \
    X(avatar_refused)                                                                              \
    X(already_in_room)                                                                             \
    X(place_off_table)                                                                             \
    X(already_playing)                                                                             \
    X(update_required)                                                                             \
    X(account_deleting)                                                                            \
    X(place_not_in_hand)                                                                           \
    X(place_past_head_string)

// Values follow the list from 0, so busy is 0 and not_your_turn is 38. Inserting or moving a line
// renumbers the codes after it, which breaks any number kept elsewhere, but not a lookup by name.
enum class ErrorCode : std::uint8_t {
#define POOL_ERROR_CODE_ENUM(name) name,
    POOL_ERROR_CODES(POOL_ERROR_CODE_ENUM)
#undef POOL_ERROR_CODE_ENUM
};

// The # operator turns each name into text, so ERROR_CODES[0] is "busy" and the index equals the
// enumerator. The size is written by hand: too many names fail to compile, while too few would
// leave empty entries at the end.
inline constexpr std::array<std::string_view, 53> ERROR_CODES = {
#define POOL_ERROR_CODE_NAME(name) #name,
    POOL_ERROR_CODES(POOL_ERROR_CODE_NAME)
#undef POOL_ERROR_CODE_NAME
};
// Catches a size that is too large: the last enumerator is 52, and 52 + 1 must be 53. It names the
// last code, so appending one means changing the name here as well as the size.
static_assert(static_cast<std::size_t>(ErrorCode::place_past_head_string) + 1 ==
              ERROR_CODES.size());

// Result codes of "friend_said", and the reasons of "friend_call_end".
inline constexpr std::array<std::string_view, 13> FRIEND_CODES = {
    "friend_added",      "friend_asked",    "friend_already",    "friend_guest",  "friend_full",
    "friend_their_full", "friend_gone",     "friend_self",       "friend_closed", "friend_no_code",
    "friend_too_many",   "friend_declined", "friend_free_table",
};
// friend_gone and friend_declined are in FRIEND_CODES too, so a code alone does not tell which
// message it came from. Keep the size equal to the number of entries, or empty ones would trail.
inline constexpr std::array<std::string_view, 7> CALL_END_REASONS = {
    "friend_busy",   "friend_gone",     "friend_timeout",   "friend_offline",
    "friend_failed", "friend_declined", "friend_cancelled",
};

// Index of a code in ERROR_CODES (whole-text match); none for an unknown code.
std::optional<std::size_t> error_index(std::string_view code);

// A refusal about the Play Games service: at least 4 bytes, starting "pgs_".
bool is_pgs_refusal(std::string_view code);

} // namespace pool_core::proto
