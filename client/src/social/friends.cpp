/*
 * Holds the rules for friend requests, searches and calls to a table, all working on one `Friends`
 * struct, and the notices that report how they ended. Searches and requests put messages in
 * `outbox` and record what is pending; they send nothing themselves. Calls live in `outgoing` and
 * `incoming` until a timeout, a match start or a lost link clears them. Times are passed in as
 * `now` and compared with stamps stored earlier, so callers must use one clock throughout. Table
 * choice is computed afresh from the coins at each call, so a stored pick may stop being
 * affordable without harm.
 */
#include "client/src/social/friends.h"

#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/ui.h"
#include "core/src/ladder.h"
#include "core/src/proto_text.h"

#include <algorithm>
#include <memory>

namespace pool_client::friends {

namespace proto = pool_core::proto;
using proto::ToServer;

namespace {

using Row = text::Row;

// Texts stand in a fixed language order: Russian, English, Chinese, Spanish, French, Arabic. A new
// row must keep it, and a `{}` must appear in all six or in none, since one fill call serves every
// language.
constexpr Row NOW_FRIEND = {"{} теперь ваш друг",        "{} is now your friend",
                            "{} 已成为你的好友",         "{} ahora es tu amigo",
                            "{} est maintenant ton ami", "{} أصبح صديقك الآن"};
constexpr Row ASK_SENT = {"Заявка отправлена: {}", "Friend request sent to {}",
                          "已向 {} 发送好友请求",  "Solicitud enviada a {}",
                          "Demande envoyée à {}",  "تم إرسال طلب الصداقة إلى {}"};
constexpr Row GUEST = {"{} не вошёл в аккаунт — добавить нельзя",
                       "{} isn't signed in, so you can't add them",
                       "{} 未登录，无法添加",
                       "{} no ha iniciado sesión, no puedes añadirlo",
                       "{} n'est pas connecté, impossible de l'ajouter",
                       "{} لم يسجّل الدخول، لا يمكن إضافته"};
constexpr Row ALREADY = {"{} уже ваш друг",   "{} is already your friend", "{} 已是你的好友",
                         "{} ya es tu amigo", "{} est déjà ton ami",       "{} صديقك بالفعل"};
constexpr const text::Row& NO_CODE = text::rows::NO_PLAYER;
constexpr Row CLOSED = {"{} не принимает заявки",
                        "{} isn't accepting friend requests",
                        "{} 不接受好友请求",
                        "{} no acepta solicitudes de amistad",
                        "{} n'accepte pas les demandes d'ami",
                        "{} لا يقبل طلبات الصداقة"};
constexpr Row FULL = {"Список друзей заполнен: {}",
                      "Your friends list is full: {}",
                      "你的好友列表已满：{}",
                      "Tu lista de amigos está llena: {}",
                      "Ta liste d'amis est pleine : {}",
                      "قائمة أصدقائك ممتلئة: {}"};
constexpr Row THEIR_FULL = {"Список друзей {} заполнен",
                            "{}'s friends list is full",
                            "{} 的好友列表已满",
                            "La lista de amigos de {} está llena",
                            "La liste d'amis de {} est pleine",
                            "قائمة أصدقاء {} ممتلئة"};
constexpr Row GONE = {
    "Заявка больше не действует",     "This request is no longer valid",  "此请求已失效",
    "Esta solicitud ya no es válida", "Cette demande n'est plus valable", "هذا الطلب لم يعد صالحًا"};
constexpr Row TOO_MANY = {"Слишком много заявок ждут ответа",
                          "Too many requests are waiting for a reply",
                          "等待回复的请求过多",
                          "Demasiadas solicitudes esperan respuesta",
                          "Trop de demandes attendent une réponse",
                          "طلبات كثيرة جدًا بانتظار الرد"};
constexpr Row FREE_TABLE = {"Не хватает монет на этот стол — играем бесплатно на Асфальте",
                            "Not enough coins for that table — playing free on Asphalt",
                            "金币不足以进入该球桌——改在柏油路免费对局",
                            "No tienes monedas para esa mesa: jugáis gratis en Asfalto",
                            "Pas assez de pièces pour cette table — partie gratuite sur Asphalte",
                            "لا توجد عملات كافية لتلك الطاولة — اللعب مجانًا على الأسفلت"};

constexpr Row FREE = {"бесплатно", "free", "免费", "gratis", "gratuit", "مجانًا"};
constexpr Row CALL_BUSY = {"{} сейчас в игре",        "{} is in a game right now",
                           "{} 正在对局中",           "{} está jugando ahora mismo",
                           "{} est en pleine partie", "{} في مباراة الآن"};
constexpr Row CALL_GONE = {
    "Приглашение больше не действует", "The invite is no longer valid",   "邀请已失效",
    "La invitación ya no es válida",   "L'invitation n'est plus valable", "لم تعد الدعوة صالحة"};
constexpr Row CALL_FAILED = {
    "Не удалось начать игру",        "Couldn't start the game",        "无法开始对局",
    "No se pudo empezar la partida", "Impossible de lancer la partie", "تعذّر بدء المباراة"};
constexpr Row CALL_NO_ANSWER = {"{} не ответил",   "{} didn't answer",   "{} 没有回应",
                                "{} no respondió", "{} n'a pas répondu", "{} لم يرد"};
constexpr Row CALL_NOT_STARTED = {
    "{} не начал игру",        "{} didn't start the game",   "{} 没有开始对局",
    "{} no empezó la partida", "{} n'a pas lancé la partie", "{} لم يبدأ المباراة"};
constexpr Row CALL_DECLINED = {"{} отказался", "{} declined", "{} 拒绝了",
                               "{} rechazó",   "{} a refusé", "{} رفض"};
constexpr Row CALL_CANCELLED = {
    "{} отменил приглашение",   "{} cancelled the invite",  "{} 取消了邀请",
    "{} canceló la invitación", "{} a annulé l'invitation", "{} ألغى الدعوة"};

// The friends list holds at most this many.
constexpr int LIST_LIMIT = 100;

// Tests which kind of message an outbox entry holds; passed as a predicate to the algorithms that
// look for or remove queued messages.
template <class T> bool is(const ToServer& m) {
    return std::holds_alternative<T>(m.kind);
}

} // namespace

// Does nothing while such a request is still queued, so a screen may call it repeatedly without
// filling the outbox.
void Friends::want_recent() {
    if (std::none_of(outbox.begin(), outbox.end(), is<ToServer::FriendRecent>))
        outbox.push_back(ToServer::FriendRecent{});
}

// A newer search replaces any still in the queue, and also the result on show, which goes back to
// Searching.
void Friends::search(std::string code, double now) {
    std::erase_if(outbox, is<ToServer::FriendFind>);
    // The message must take its copy before the next line moves `code` away; swapped, it would
    // carry a moved-from string.
    outbox.push_back(ToServer::FriendFind{code});
    find = Find{std::move(code), Find::Searching{}, now};
}

// Looks up a nickname for the code so that a later notice can name the person: first in the
// current search result, then among recent opponents. If neither has it, `nick` stays empty and
// the request is queued all the same. The lookup has to come before `code` is moved into `asked`.
void Friends::ask_code(std::string code, double now) {
    std::optional<std::string> nick;
    if (find)
        if (const auto* who = std::get_if<proto::Friend>(&find->who); who && who->code == code)
            nick = who->nick;
    if (!nick && recent) {
        const auto it = std::find_if(recent->begin(), recent->end(),
                                     [&](const proto::Friend& r) { return r.code == code; });
        if (it != recent->end()) nick = it->nick;
    }
    outbox.push_back(ToServer::FriendAsk{code});
    asked = Asked{std::move(code), std::move(nick), now};
}

// Gives up the pending request, and the search only if it is still waiting. A search that already
// has its answer, found or not, stays on show.
void Friends::refused(std::string_view) {
    asked.reset();
    if (find && std::holds_alternative<Find::Searching>(find->who)) find.reset();
}

// The order of tests decides when several hold: a code both in `sent` and in `asked` gives 3, not
// 2. Friends are matched by id, requests by code. While the list has not arrived, a friend cannot
// be recognised and the later tests decide.
std::uint8_t Friends::add_state(const proto::Friend& shown, std::string_view own) const {
    // An empty own code means nothing to compare with; without this test it would match a shown
    // player whose code is empty too.
    if (!own.empty() && own == shown.code) return 0;
    if (list && std::any_of(list->begin(), list->end(),
                            [&](const proto::Friend& x) { return x.id == shown.id; }))
        return 1;
    if (asked && asked->code == shown.code) return 3;
    if (std::find(sent.begin(), sent.end(), shown.code) != sent.end()) return 2;
    return 4;
}

// Starts from a default object and carries over the two invitation fields, so a field added to the
// struct is reset unless it is named here. The send and list times return to minus infinity, as if
// nothing had been sent yet.
void Friends::reset() {
    Friends fresh;
    fresh.invite = std::move(invite);
    fresh.invite_shown = invite_shown;
    *this = std::move(fresh);
}

// Tests whether the optionals are set, not what they contain: a loaded but empty friends list
// already counts. A field added for account data has to be added here as well.
bool Friends::holds_account_data() const {
    return list || outgoing || incoming || recent || find || asked || !outbox.empty() ||
           !sent.empty() || !asks.empty() || rival_asked || awaiting;
}

bool callable(std::uint8_t t) {
    return t <= 29 || t == STREET;
}

// The street table goes in without a coin test, so the result is never empty; `table` and `step`
// rely on that. If the coins cover tables 0 and 1 alone, the result is 65, 0, 1.
std::vector<std::uint8_t> tables(std::int64_t coins) {
    std::vector<std::uint8_t> out{STREET};
    for (std::uint8_t t = 0; t <= 29; ++t)
        if (pool_core::ladder::STAKES[t] <= coins) out.push_back(t);
    return out;
}

// Index 1 is the first affordable coin table because the street table holds index 0. With 65, 0, 1
// on offer, a pick of 5 falls back to 0, while a pick of 65 is kept.
std::uint8_t table(std::optional<std::uint8_t> pick, std::int64_t coins) {
    const std::vector<std::uint8_t> list = tables(coins);
    if (pick && std::find(list.begin(), list.end(), *pick) != list.end()) return *pick;
    return list.size() > 1 ? list[1] : STREET;
}

// Moves through the affordable list, not through raw ids. With 65, 0, 1 and no pick the current
// table is 0: a step of -1 gives 65 and +1 gives 1. From 1, another +1 stays at 1.
std::uint8_t step(std::optional<std::uint8_t> pick, std::int64_t coins, std::int8_t dir) {
    const std::vector<std::uint8_t> list = tables(coins);
    const auto it = std::find(list.begin(), list.end(), table(pick, coins));
    const std::ptrdiff_t at = it == list.end() ? 0 : it - list.begin();
    // Signed arithmetic matters here: index 0 with a step of -1 must become -1 for the clamp to
    // bring it back to 0.
    const std::ptrdiff_t to =
        std::clamp<std::ptrdiff_t>(at + dir, 0, std::ptrdiff_t(list.size()) - 1);
    return list[static_cast<std::size_t>(to)];
}

std::string table_label(std::uint8_t id) {
    // This bound guards both lookups below, as the id indexes the stakes and the tour names
    // directly.
    if (id <= 29) {
        const std::string coins = ui::coins_text(pool_core::ladder::STAKES[id]);
        return text::fill("{} · {}", {text::TOURS[id](), coins});
    }
    const std::string street = text::hall_head(STREET);
    return text::fill("{} · {}", {street, text::pick(FREE)});
}

// A ringing call is timed from `since`, an accepted one from `state_at`, so a long ring does not
// eat into the time for starting. The two directions are checked independently and both may be
// dropped in one call.
void call_timeouts(Friends& f, double now) {
    if (const Call* in = f.incoming ? &*f.incoming : nullptr) {
        const bool lapsed =
            in->state == 0 ? now - in->since > IN_RINGING : now - in->state_at > IN_ACCEPTED;
        if (lapsed) f.incoming.reset();
    }
    if (const Call* out = f.outgoing ? &*f.outgoing : nullptr) {
        bool lapsed = false;
        // For an outgoing call accepted at 100, the limit passes after 112 if it is unconfirmed
        // and after 125 once confirmed.
        if (out->state == 0)
            lapsed = now - out->since > OUT_RINGING;
        else
            lapsed = now - out->state_at > (out->confirmed ? OUT_STARTING : OUT_READY);
        if (lapsed) f.outgoing.reset();
    }
}

std::optional<std::string> end_note(std::string_view why, const Call& call, bool outgoing) {
    const auto fill = [&](const Row& r) { return text::fill(text::pick(r), {call.nick}); };
    // Two of the four cases speak: an outgoing call still ringing gives "didn't answer", and an
    // incoming one already accepted gives "didn't start the game". An outgoing call past ringing
    // and an incoming one still ringing end silently.
    if (why == "friend_timeout") {
        // Past the ringing, a lapse of the other side's start is no news.
        if (outgoing == (call.state == 1)) return std::nullopt;
        return fill(outgoing ? CALL_NO_ANSWER : CALL_NOT_STARTED);
    }
    if (why == "friend_busy") return fill(CALL_BUSY);
    if (why == "friend_gone") return std::string(text::pick(CALL_GONE));
    if (why == "friend_failed") return std::string(text::pick(CALL_FAILED));
    if (why == "friend_offline") return text::fill(text::t_friend_offline(), {call.nick});
    if (why == "friend_declined") return fill(CALL_DECLINED);
    if (why == "friend_cancelled") return fill(CALL_CANCELLED);
    // A reason not listed above still yields a notice, through the general error texts.
    return text::error(why);
}

// Call state is examined before the previous match, so a confirmed or accepted call wins over a
// rematch. A rematch leaves `rival_id` as it was, since the opponent is the same; any other start
// clears it, so an old id cannot be taken for the new opponent's. `before` may be null when there
// was no earlier match.
bool match_start(Friends& f, const play::Play* before) {
    bool friendly = false;
    if (f.outgoing && f.outgoing->confirmed) {
        friendly = true;
        f.rival_id = f.outgoing->id;
    } else if (f.incoming && f.incoming->state == 1) {
        friendly = true;
        f.rival_id = f.incoming->id;
    } else if (before && before->decided() && before->friendly) {
        friendly = true; // a rematch: the same opponent
    } else {
        f.rival_id.reset();
    }
    // The calls are dropped only after their ids have been read above. Clearing the two rival
    // flags lets the player ask again in the new match, rematches included.
    f.outgoing.reset();
    f.incoming.reset();
    f.rival_asked = false;
    f.rival_answered = false;
    return friendly;
}

// Without clearing `awaiting`, the list request would go on counting as unanswered after the link
// is gone. The list, the outbox and any search are left alone.
void link_lost(Friends& f) {
    f.outgoing.reset();
    f.incoming.reset();
    f.awaiting = false;
}

bool can_ask_rival(const Friends& f, bool signed_in, bool kids_locked, const play::Play& p) {
    if (!signed_in || kids_locked || p.practice || p.spectator || p.table == 66 || f.rival_asked)
        return false;
    // The other seat of two: seat 0 reads name 1 and seat 1 reads name 0.
    const std::string& nick = p.names[(p.seat + 1) % 2];
    if (nick.empty()) return false;
    // Until the list has loaded, nothing shows that the rival is already a friend, so asking is
    // allowed.
    if (!f.list) return true;
    // Nicknames need not be unique: the id decides when a call told it.
    return std::none_of(f.list->begin(), f.list->end(), [&](const proto::Friend& x) {
        return f.rival_id ? x.id == *f.rival_id : x.nick == nick;
    });
}

// The flag is true for the two outcomes that went well, a friend added and a request sent, and
// false for all other codes.
std::pair<std::string, bool> said_note(std::string_view code, std::string_view nick) {
    const auto fill = [&](const Row& r) { return text::fill(text::pick(r), {nick}); };
    // `nick` may be empty here; the short text is used then, as filling the row would leave a gap
    // where the name belongs.
    if (code == "friend_added")
        return {nick.empty() ? std::string(text::friend_added_short()) : fill(NOW_FRIEND), true};
    if (code == "friend_asked") return {fill(ASK_SENT), true};
    if (code == "friend_guest") return {fill(GUEST), false};
    if (code == "friend_already") return {fill(ALREADY), false};
    if (code == "friend_no_code") return {std::string(text::pick(NO_CODE)), false};
    if (code == "friend_closed") return {fill(CLOSED), false};
    // This row's `{}` takes the list limit, 100, and not the nickname, so it does not go through
    // `fill`.
    if (code == "friend_full")
        return {text::fill(text::pick(FULL), {std::to_string(LIST_LIMIT)}), false};
    if (code == "friend_their_full") return {fill(THEIR_FULL), false};
    if (code == "friend_self") return {std::string(text::friend_self()), false};
    if (code == "friend_gone") return {std::string(text::pick(GONE)), false};
    if (code == "friend_too_many") return {std::string(text::pick(TOO_MANY)), false};
    if (code == "friend_declined") return {std::string(text::friend_ask_declined()), false};
    if (code == "friend_free_table") return {std::string(text::pick(FREE_TABLE)), false};
    return {text::error(code), false};
}

} // namespace pool_client::friends
