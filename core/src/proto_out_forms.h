/*
 * Binds the client's message structs to their JSON keys through specialisations of the json
 * layer's form template. Each kind with fields gets a record that pairs keys with member pointers;
 * a kind without fields appears only in the last form. That last form, for ToServer itself, ties
 * each variant type to its "t" value and is where writing a message starts. A specialisation has
 * to be declared before anything instantiates the template for the same type, so add new records
 * above it. All are inline, which lets several source files include this header.
 */
#pragma once
// JSON forms of the client-to-server messages, declared on the record layer: the
// writer and the log form walk them, and the log masking takes its credential
// keys from them. Each kind is internally tagged by "t".

#include "core/src/json.h"
#include "core/src/proto_forms.h"
#include "core/src/proto_out.h"

namespace pool_core::json {

// The first string names the record and is not the tag, which comes from the ToServer form below.
// A Create with name "abc" and table 2 is written as {"t":"create","name":"abc","table":2}.
template <>
inline constexpr auto form<proto::ToServer::Create> =
    record<proto::ToServer::Create>("Create", req("name", &proto::ToServer::Create::name),
                                    req("table", &proto::ToServer::Create::table));

// The code comes before the name here, while Create and Quick begin with the name. The order of
// the entries is the order of the keys in the text.
template <>
inline constexpr auto form<proto::ToServer::Join> = record<proto::ToServer::Join>(
    "Join", req("code", &proto::ToServer::Join::code), req("name", &proto::ToServer::Join::name),
    req("kids", &proto::ToServer::Join::kids));

template <>
inline constexpr auto form<proto::ToServer::Quick> =
    record<proto::ToServer::Quick>("Quick", req("name", &proto::ToServer::Quick::name),
                                   req("table", &proto::ToServer::Quick::table));

// The secret wrapper goes around the whole field entry, so the key stays declared in one place for
// both the writer and the log masking. A new credential field needs the same wrapper, or its key
// would not be among those to mask.
template <>
inline constexpr auto form<proto::ToServer::Hello> =
    record<proto::ToServer::Hello>("Hello", secret(req("token", &proto::ToServer::Hello::token)),
                                   req("ver", &proto::ToServer::Hello::ver));

// Both fields are wrapped, so this kind has no field left unmarked.
template <>
inline constexpr auto form<proto::ToServer::Login> =
    record<proto::ToServer::Login>("Login", secret(req("ticket", &proto::ToServer::Login::ticket)),
                                   secret(req("verifier", &proto::ToServer::Login::verifier)));

// Only the session is a credential; the name is declared as an ordinary field.
template <>
inline constexpr auto form<proto::ToServer::Play> =
    record<proto::ToServer::Play>("Play", secret(req("session", &proto::ToServer::Play::session)),
                                  req("name", &proto::ToServer::Play::name));

// The scope is nested under its own key and not merged into the message, so its "k" and "v" keys
// cannot clash with the "t" tag.
template <>
inline constexpr auto form<proto::ToServer::Board> =
    record<proto::ToServer::Board>("Board", req("scope", &proto::ToServer::Board::scope));

template <>
inline constexpr auto form<proto::ToServer::Profile> =
    record<proto::ToServer::Profile>("Profile", req("nick", &proto::ToServer::Profile::nick),
                                     req("flag", &proto::ToServer::Profile::flag));

// The seat token is marked secret and the room code is not, so the masking takes only "token" from
// this form.
template <>
inline constexpr auto form<proto::ToServer::Resume> =
    record<proto::ToServer::Resume>("Resume", req("code", &proto::ToServer::Resume::code),
                                    secret(req("token", &proto::ToServer::Resume::token)));

// The optional call is declared with omit_none here but with opt in Shoot. The two kinds therefore
// do not share one rule for an unset call, so do not copy the entry from one to the other.
template <>
inline constexpr auto form<proto::ToServer::Aim> = record<proto::ToServer::Aim>(
    "Aim", req("angle", &proto::ToServer::Aim::angle), req("power", &proto::ToServer::Aim::power),
    omit_none("call", &proto::ToServer::Aim::call));

// The value is a struct, so the json layer needs a form for its type as well.
template <>
inline constexpr auto form<proto::ToServer::Place> =
    record<proto::ToServer::Place>("Place", req("at", &proto::ToServer::Place::at));

// Six entries in the same order as the struct's fields. The key strings are separate from the
// member names, so renaming a member in C++ does not alter the text as long as its key stays.
template <>
inline constexpr auto form<proto::ToServer::Shoot> = record<proto::ToServer::Shoot>(
    "Shoot", req("angle", &proto::ToServer::Shoot::angle),
    req("power", &proto::ToServer::Shoot::power), req("spin", &proto::ToServer::Shoot::spin),
    req("aim_ms", &proto::ToServer::Shoot::aim_ms), opt("call", &proto::ToServer::Shoot::call),
    req("lift", &proto::ToServer::Shoot::lift));

template <>
inline constexpr auto form<proto::ToServer::Sticker> =
    record<proto::ToServer::Sticker>("Sticker", req("id", &proto::ToServer::Sticker::id));

template <>
inline constexpr auto form<proto::ToServer::Say> =
    record<proto::ToServer::Say>("Say", req("text", &proto::ToServer::Say::text));

template <>
inline constexpr auto form<proto::ToServer::Mute> =
    record<proto::ToServer::Mute>("Mute", req("on", &proto::ToServer::Mute::on));

// The photo is a long Base64 string, so it is marked size_only and not secret: it is bulk to keep
// out of the log, not a credential. The consent flag beside it is an ordinary field.
template <>
inline constexpr auto form<proto::ToServer::AvatarSet> = record<proto::ToServer::AvatarSet>(
    "AvatarSet", size_only(req("data", &proto::ToServer::AvatarSet::data)),
    req("consent", &proto::ToServer::AvatarSet::consent));

template <>
inline constexpr auto form<proto::ToServer::AvatarGet> =
    record<proto::ToServer::AvatarGet>("AvatarGet", req("key", &proto::ToServer::AvatarGet::key));

// The claim is nested under "what", so the type from the rewards header needs a form of its own.
template <>
inline constexpr auto form<proto::ToServer::Claim> =
    record<proto::ToServer::Claim>("Claim", req("what", &proto::ToServer::Claim::what));

template <>
inline constexpr auto form<proto::ToServer::Buy> = record<proto::ToServer::Buy>(
    "Buy", req("cat", &proto::ToServer::Buy::cat), req("idx", &proto::ToServer::Buy::idx));

// Uses the same keys as Buy. Each struct still needs its own specialisation, because a form is
// looked up by type and not by its set of keys.
template <>
inline constexpr auto form<proto::ToServer::Equip> = record<proto::ToServer::Equip>(
    "Equip", req("cat", &proto::ToServer::Equip::cat), req("idx", &proto::ToServer::Equip::idx));

template <>
inline constexpr auto form<proto::ToServer::Watch> =
    record<proto::ToServer::Watch>("Watch", req("m", &proto::ToServer::Watch::m));

template <>
inline constexpr auto form<proto::ToServer::Rematch> =
    record<proto::ToServer::Rematch>("Rematch", req("table", &proto::ToServer::Rematch::table));

template <>
inline constexpr auto form<proto::ToServer::RematchAnswer> = record<proto::ToServer::RematchAnswer>(
    "RematchAnswer", req("yes", &proto::ToServer::RematchAnswer::yes));

// FriendCallReply below declares the same two keys, so the text of the two differs only in the
// tag: "friend_reply" here, "friend_call_reply" there.
template <>
inline constexpr auto form<proto::ToServer::FriendReply> = record<proto::ToServer::FriendReply>(
    "FriendReply", req("id", &proto::ToServer::FriendReply::id),
    req("yes", &proto::ToServer::FriendReply::yes));

template <>
inline constexpr auto form<proto::ToServer::Unfriend> =
    record<proto::ToServer::Unfriend>("Unfriend", req("id", &proto::ToServer::Unfriend::id));

template <>
inline constexpr auto form<proto::ToServer::FriendsOpen> = record<proto::ToServer::FriendsOpen>(
    "FriendsOpen", req("on", &proto::ToServer::FriendsOpen::on));

// The id is a 64-bit integer. Readers that keep JSON numbers as doubles hold integers exactly only
// up to 2^53.
template <>
inline constexpr auto form<proto::ToServer::FriendCall> =
    record<proto::ToServer::FriendCall>("FriendCall", req("id", &proto::ToServer::FriendCall::id),
                                        req("table", &proto::ToServer::FriendCall::table));

template <>
inline constexpr auto form<proto::ToServer::FriendCallReply> =
    record<proto::ToServer::FriendCallReply>("FriendCallReply",
                                             req("id", &proto::ToServer::FriendCallReply::id),
                                             req("yes", &proto::ToServer::FriendCallReply::yes));

template <>
inline constexpr auto form<proto::ToServer::FriendGo> =
    record<proto::ToServer::FriendGo>("FriendGo", req("yes", &proto::ToServer::FriendGo::yes));

// FriendAsk also sends just a "code", so again the tag alone separates the two requests.
template <>
inline constexpr auto form<proto::ToServer::FriendFind> = record<proto::ToServer::FriendFind>(
    "FriendFind", req("code", &proto::ToServer::FriendFind::code));

template <>
inline constexpr auto form<proto::ToServer::FriendAsk> =
    record<proto::ToServer::FriendAsk>("FriendAsk", req("code", &proto::ToServer::FriendAsk::code));

template <>
inline constexpr auto form<proto::ToServer::Tape> =
    record<proto::ToServer::Tape>("Tape", req("id", &proto::ToServer::Tape::id));

template <>
inline constexpr auto form<proto::ToServer::StatsConsent> = record<proto::ToServer::StatsConsent>(
    "StatsConsent", req("yes", &proto::ToServer::StatsConsent::yes),
    req("cid", &proto::ToServer::StatsConsent::cid));

// A choice of paper, hand 2, is written as {"t":"rps","hand":2}.
template <>
inline constexpr auto form<proto::ToServer::Rps> =
    record<proto::ToServer::Rps>("Rps", req("hand", &proto::ToServer::Rps::hand));

// The keys "plat" and "fresh" are required entries like the list, so they are part of the message
// even at their defaults of 0 and false.
template <>
inline constexpr auto form<proto::ToServer::Steps> = record<proto::ToServer::Steps>(
    "Steps", req("list", &proto::ToServer::Steps::list), req("plat", &proto::ToServer::Steps::plat),
    req("fresh", &proto::ToServer::Steps::fresh));

// Maps each alternative of Kind to its "t" value; kind_name reads the tag from here, so an Unwatch
// gives "unwatch". The tags are what the server sees: a struct can be renamed freely, but a
// changed string is a different message. The entries follow the order of the variant's list, which
// makes a forgotten kind easy to spot, so put a new one at the same position in both. A kind
// without fields needs its entry here and no record above.
template <>
inline constexpr auto form<proto::ToServer> = internally(
    "ToServer", "t", &proto::ToServer::kind, alt<proto::ToServer::Create>("create"),
    alt<proto::ToServer::Join>("join"), alt<proto::ToServer::Quick>("quick"),
    alt<proto::ToServer::Hello>("hello"), alt<proto::ToServer::Login>("login"),
    alt<proto::ToServer::Play>("play"), alt<proto::ToServer::Logout>("logout"),
    alt<proto::ToServer::Board>("board"), alt<proto::ToServer::Appeal>("appeal"),
    alt<proto::ToServer::Profile>("profile"), alt<proto::ToServer::Leave>("leave"),
    alt<proto::ToServer::Resign>("resign"), alt<proto::ToServer::DeleteAccount>("delete_account"),
    alt<proto::ToServer::Restore>("restore"), alt<proto::ToServer::Resume>("resume"),
    alt<proto::ToServer::Aim>("aim"), alt<proto::ToServer::Place>("place"),
    alt<proto::ToServer::Shoot>("shoot"), alt<proto::ToServer::Sticker>("sticker"),
    alt<proto::ToServer::Say>("say"), alt<proto::ToServer::Mute>("mute"),
    alt<proto::ToServer::Report>("report"), alt<proto::ToServer::AvatarSet>("avatar_set"),
    alt<proto::ToServer::AvatarDel>("avatar_del"), alt<proto::ToServer::AvatarGet>("avatar_get"),
    alt<proto::ToServer::Rewards>("rewards"), alt<proto::ToServer::Claim>("claim"),
    alt<proto::ToServer::Halls>("halls"), alt<proto::ToServer::Buy>("buy"),
    alt<proto::ToServer::Equip>("equip"), alt<proto::ToServer::Cup>("cup"),
    alt<proto::ToServer::Watch>("watch"), alt<proto::ToServer::Unwatch>("unwatch"),
    alt<proto::ToServer::Rematch>("rematch"), alt<proto::ToServer::RematchAnswer>("rematch_answer"),
    alt<proto::ToServer::RematchOff>("rematch_off"),
    alt<proto::ToServer::FriendRival>("friend_rival"), alt<proto::ToServer::Friends>("friends"),
    alt<proto::ToServer::FriendReply>("friend_reply"), alt<proto::ToServer::Unfriend>("unfriend"),
    alt<proto::ToServer::FriendsOpen>("friends_open"),
    alt<proto::ToServer::FriendCall>("friend_call"),
    alt<proto::ToServer::FriendCallReply>("friend_call_reply"),
    alt<proto::ToServer::FriendGo>("friend_go"), alt<proto::ToServer::FriendFind>("friend_find"),
    alt<proto::ToServer::FriendAsk>("friend_ask"),
    alt<proto::ToServer::FriendRecent>("friend_recent"), alt<proto::ToServer::Tapes>("tapes"),
    alt<proto::ToServer::Tape>("tape"), alt<proto::ToServer::StatsConsent>("stats_consent"),
    alt<proto::ToServer::Rps>("rps"), alt<proto::ToServer::Steps>("steps"));

} // namespace pool_core::json
