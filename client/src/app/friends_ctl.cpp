/*
 * Keeps the friends state in c.friends in step with the server, through three entry points that
 * share it. upkeep ages calls and searches, handles a stored invitation, then sends at most one
 * paced message: a queued request or a list poll. on_msg folds server answers into that state and
 * marks the list stale when it should be asked for again. act turns a player's request into a
 * message and adjusts local state at once, without waiting for the reply. last_send ties the paths
 * together, since several direct sends in act also hold back the outbox and the poll.
 */
#include "client/src/app/friends_ctl.h"

#include "client/src/app/lib.h"
#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/ui.h"
#include "core/src/ladder.h"
#include "core/src/proto_diag.h"
#include "core/src/proto_text.h"

#include <algorithm>
#include <memory>

namespace pool_client::friends {

namespace proto = pool_core::proto;
using proto::ToServer;

namespace {

using Row = text::Row;

constexpr Row WANTS = {"{} хочет дружить",       "{} wants to be friends", "{} 想加你为好友",
                       "{} quiere ser tu amigo", "{} veut être ton ami",   "{} يريد أن يصبح صديقك"};

// "friend_already" counts as success too, so asking someone who is a friend already still settles
// the request in on_msg.
bool positive(std::string_view code) {
    return code == "friend_added" || code == "friend_asked" || code == "friend_already";
}

std::string count(std::size_t n) {
    return std::to_string(n);
}

// Nicknames, codes and keys stay out of the log: kinds and counts only.
std::string log_form(const proto::ToClient& m) {
    using proto::FriendAsked, proto::FriendCalled, proto::FriendCallEnd, proto::FriendFound,
        proto::FriendReady, proto::FriendRecent, proto::FriendSaid;
    if (const auto* f = std::get_if<proto::Friends>(&m.kind))
        return "friends: " + count(f->list.size()) + " друзей, " + count(f->asks.size()) +
               " заявок";
    if (const auto* r = std::get_if<FriendRecent>(&m.kind))
        return "friend_recent: " + count(r->list.size());
    if (const auto* s = std::get_if<FriendSaid>(&m.kind)) return "friend_said: " + s->code;
    if (const auto* f = std::get_if<FriendFound>(&m.kind))
        return std::string("friend_found: ") + (f->who ? "найден" : "нет");
    if (std::holds_alternative<FriendAsked>(m.kind)) return "friend_asked";
    if (std::holds_alternative<FriendCalled>(m.kind)) return "friend_called";
    if (std::holds_alternative<FriendReady>(m.kind)) return "friend_ready";
    if (std::holds_alternative<FriendCallEnd>(m.kind)) return "friend_call_end";
    return "?";
}

std::int64_t coins_of(const Client& c) {
    return c.acct.signed_in() ? c.acct.profile()->coins : 0;
}

// Goes out on an existing link and is dropped without one: refusing a call is no reason to
// connect.
void decline(Client& c, std::int64_t id) {
    c.send_if_linked(ToServer::FriendCallReply{id, false});
}

// One incoming call is held at a time and the newest wins. With call 7 held, the arrival of 9
// declines 7 and then shows 9; a repeat of 7 replaces the held call without declining it. The old
// call goes even when the new one is refused as well.
void called(Client& c, const proto::FriendCalled& m, double now) {
    Friends& f = c.friends;
    if (f.incoming && f.incoming->id != m.id) decline(c, f.incoming->id);
    f.incoming.reset();
    // A call naming a table nobody can be called to is refused unseen.
    if (!callable(m.table) || c.busy_for_friends()) {
        decline(c, m.id);
        return;
    }
    // State 0 is a call not yet answered; act moves it to 1 when the player says yes, and call_end
    // reads that.
    f.incoming = Call{0, m.nick, m.id, now, 0, false, m.table};
    sound::emit_in(sound::Sfx::Turn, 0);
}

void ready(Client& c, const proto::FriendReady& m, double now) {
    Friends& f = c.friends;
    // The answer must match the outgoing call by id and find it still in state 0, so a late or
    // repeated message cannot restart the clock in state_at or play the sound twice.
    if (!f.outgoing || f.outgoing->state != 0 || f.outgoing->id != m.id) return;
    f.outgoing->state = 1;
    f.outgoing->state_at = now;
    // The player got busy while the friend was answering: the call is dropped here and the server
    // is told no, so the friend isn't left waiting.
    if (c.busy_for_friends()) {
        f.outgoing.reset();
        c.send_if_linked(ToServer::FriendGo{false});
        return;
    }
    sound::emit_in(sound::Sfx::Turn, 0);
}

void call_end(Client& c, const proto::FriendCallEnd& m, double now) {
    Friends& f = c.friends;
    std::optional<Call> ended;
    bool outgoing = false;
    // Id 0 ends the outgoing call whatever its id is, while an incoming call needs an exact match.
    // The outgoing one is tested first, so one message ends one call at most.
    if (f.outgoing && (m.id == 0 || m.id == f.outgoing->id)) {
        ended = std::exchange(f.outgoing, std::nullopt);
        outgoing = true;
    } else if (f.incoming && f.incoming->id == m.id) {
        ended = std::exchange(f.incoming, std::nullopt);
    } else {
        return;
    }
    // A call this player took up asks for nothing once it ends before its match.
    if (outgoing ? ended->confirmed : ended->state == 1) c.asked.reset();
    // end_note may return nothing, and then the call ends without a note.
    if (auto note = end_note(m.why, *ended, outgoing)) c.friend_note(std::move(*note), false, now);
}

void open_screen(Client& c, FriendsView v, double now) {
    c.show(Screen::Friends{std::make_unique<FriendsView>(std::move(v))}, now);
}

// Runs every frame until the invitation is used up. While the account is not known it waits. An
// anonymous account with login set gets the friends screen once, from the hub, and the invitation
// is kept. Once signed in, on the hub or the friends screen, it is spent.
void invitation(Client& c, double now) {
    Friends& f = c.friends;
    if (!f.invite || !c.acct.known()) return;
    const bool hub = c.screen.is<Screen::Hub>();
    if (const auto* anon = std::get_if<Anonymous>(&c.acct.state)) {
        if (anon->login && !f.invite_shown && hub) {
            f.invite_shown = true;
            open_screen(c, FriendsView{}, now);
        }
        return;
    }
    if (!c.acct.signed_in() || !(hub || c.screen.is<Screen::Friends>())) return;
    // Taken from memory and from the store before it is acted on, so neither the next frame nor
    // the next run opens it again.
    const std::string code = *std::exchange(f.invite, std::nullopt);
    account::store::remove("friend");
    diag::line("друзья: приглашение " + code);
    const bool own = c.acct.profile()->code == code;
    c.stats.push("invite_open", {{"result", own ? "own" : "friend"}});
    f.search(code, now);
    // The player's own code is still searched and shown, but no friend request is made for it.
    if (!own) f.ask_code(code, now);
    f.want_recent();
    f.stale = true;
    FriendsView v;
    v.code = code;
    v.tab = 3;
    v.loaded = true;
    open_screen(c, std::move(v), now);
}

} // namespace

void upkeep(Client& c, double now) {
    Friends& f = c.friends;
    call_timeouts(f, now);
    // A search that has its answer, found or not, stays on the screen; one still waiting is
    // dropped after ANSWER_WAIT.
    if (f.find && std::holds_alternative<Find::Searching>(f.find->who) &&
        now - f.find->at > ANSWER_WAIT)
        f.find.reset();
    if (f.asked && now - f.asked->at > ANSWER_WAIT) f.asked.reset();
    invitation(c, now);

    if (!c.acct.signed_in()) {
        // The time-outs and the invitation above run without a sign-in; everything below needs
        // one, and friends data left from an account is cleared first.
        if (f.holds_account_data()) f.reset();
        return;
    }
    const bool paced = now - f.last_send >= PACE;
    if (c.link && paced && !f.outbox.empty()) {
        ToServer m = std::move(f.outbox.front());
        f.outbox.pop_front();
        f.last_send = now;
        diag::line("друзья: " + proto::debug(m));
        c.link->send(std::move(m));
        // Leaving here keeps the list poll out of the frame that sent a queued message.
        return;
    }
    double every = 0;
    if (c.screen.is<Screen::Friends>())
        every = POLL_FRIENDS;
    else if (c.screen.is<Screen::Hub>())
        every = POLL_HUB;
    else
        return;
    const double since = now - f.last_list;
    // The outbox goes first, and a poll follows the last one by more than a second even when the
    // list is stale. An unanswered poll blocks the next until ANSWER_WAIT has passed, so a lost
    // reply delays the list but doesn't stop it. Otherwise a missing or stale list is asked for at
    // once, a fresh one after the screen's interval.
    if (f.outbox.empty() && paced && since > 1 && (since > ANSWER_WAIT || !f.awaiting) &&
        (!f.list || f.stale || since > every) && c.link) {
        f.last_list = now;
        f.last_send = now;
        f.awaiting = true;
        c.link->send(ToServer::Friends{});
    }
}

void on_msg(Client& c, const proto::ToClient& msg, double now) {
    Friends& f = c.friends;
    diag::line("друзья: " + log_form(msg));
    if (const auto* l = std::get_if<proto::Friends>(&msg.kind)) {
        f.list = l->list;
        f.asks = l->asks;
        f.open = l->open;
        f.stale = false;
        f.awaiting = false;
    } else if (const auto* r = std::get_if<proto::FriendRecent>(&msg.kind)) {
        f.recent = r->list;
    } else if (const auto* a = std::get_if<proto::FriendAsked>(&msg.kind)) {
        f.stale = true;
        c.friend_note(text::fill(text::pick(WANTS), {a->nick}), true, now);
    } else if (const auto* s = std::get_if<proto::FriendSaid>(&msg.kind)) {
        if (s->code == "friend_added") f.stale = true;
        const bool good = positive(s->code);
        if (f.rival_asked && good) f.rival_answered = true;
        // The reply carries no code, so it is matched by nickname. If either side lacks the
        // nickname, it is taken as the answer to the pending request.
        if (f.asked && (s->nick.empty() || !f.asked->nick || *f.asked->nick == s->nick)) {
            const std::string code = std::exchange(f.asked, std::nullopt)->code;
            // sent holds each code once, however often the request is repeated.
            if (good && std::find(f.sent.begin(), f.sent.end(), code) == f.sent.end())
                f.sent.push_back(code);
        }
        auto [note, happy] = said_note(s->code, s->nick);
        c.friend_note(std::move(note), happy, now);
    } else if (const auto* cd = std::get_if<proto::FriendCalled>(&msg.kind)) {
        called(c, *cd, now);
    } else if (const auto* rd = std::get_if<proto::FriendReady>(&msg.kind)) {
        ready(c, *rd, now);
    } else if (const auto* ce = std::get_if<proto::FriendCallEnd>(&msg.kind)) {
        call_end(c, *ce, now);
    } else if (const auto* fo = std::get_if<proto::FriendFound>(&msg.kind)) {
        if (!f.find) return;
        // Both codes are compared in cleaned form, so an answer to an earlier search can't fill in
        // the current one.
        const auto code = proto::friend_code_clean(fo->code);
        if (!code || *code != f.find->code) return;
        if (fo->who)
            f.find->who = *fo->who;
        else
            f.find->who = Find::NoSuch{};
    }
}

void act(Client& c, screens::Act& a, double now) {
    Friends& f = c.friends;
    using A = screens::Act;
    if (a.is<A::OpenFriends>()) {
        f.stale = true;
        open_screen(c, FriendsView{}, now);
        c.snaps.at(now + 1.2, "friends");
    } else if (a.is<A::AddRival>()) {
        diag::line("друзья: заявка сопернику");
        c.ensure().send(ToServer::FriendRival{});
        f.last_send = now;
        f.rival_asked = true;
    } else if (const auto* r = a.get<A::FriendReply>()) {
        c.ensure().send(ToServer::FriendReply{r->id, r->yes});
        f.last_send = now;
        // The request leaves the local list on yes and on no alike; the next Friends message
        // replaces the list anyway.
        std::erase_if(f.asks, [&](const proto::Friend& x) { return x.id == r->id; });
    } else if (const auto* u = a.get<A::Unfriend>()) {
        c.ensure().send(ToServer::Unfriend{u->id});
        f.last_send = now;
        if (f.list) std::erase_if(*f.list, [&](const proto::Friend& x) { return x.id == u->id; });
    } else if (const auto* o = a.get<A::FriendsOpen>()) {
        c.ensure().send(ToServer::FriendsOpen{o->on});
        f.last_send = now;
        f.open = o->on;
    } else if (const auto* s = a.get<A::FindFriend>()) {
        diag::line("друзья: ищу " + s->code);
        f.search(s->code, now);
    } else if (const auto* k = a.get<A::AskFriend>()) {
        diag::line("друзья: заявка по ID " + k->code);
        f.ask_code(k->code, now);
    } else if (a.is<A::FriendsTab>()) {
        f.want_recent();
    } else if (const auto* t = a.get<A::CallTable>()) {
        f.pick = step(f.pick, coins_of(c), t->dir);
    } else if (const auto* cf = a.get<A::CallFriend>()) {
        // The table is worked out from the pick and the coins held now, so the message, the log
        // and the stored call agree even if the coins change later.
        const std::uint8_t t = table(f.pick, coins_of(c));
        std::string nick;
        // The nickname stays empty when the list hasn't come or no longer has this friend; the
        // call is still made by id.
        if (f.list)
            for (const proto::Friend& x : *f.list)
                if (x.id == cf->id) {
                    nick = x.nick;
                    break;
                }
        diag::line("друзья: зову " + nick + " за стол " + std::to_string(t));
        c.ensure().send(ToServer::FriendCall{cf->id, t});
        f.last_send = now;
        f.outgoing = Call{0, std::move(nick), cf->id, now, 0, false, t};
    } else if (const auto* an = a.get<A::CallAnswer>()) {
        if (!f.incoming) return;
        diag::line(std::string("друзья: ответ на зов ") + (an->yes ? "да" : "нет"));
        c.ensure().send(ToServer::FriendCallReply{f.incoming->id, an->yes});
        if (an->yes) {
            // Records who asked for the coming match; call_end clears it if the call ends after
            // this yes.
            c.asked = c.asker();
            f.incoming->state = 1;
            f.incoming->state_at = now;
        } else {
            f.incoming.reset();
        }
    } else if (const auto* g = a.get<A::FriendGo>()) {
        diag::line(std::string("друзья: начать ") + (g->yes ? "да" : "нет"));
        c.ensure().send(ToServer::FriendGo{g->yes});
        if (!g->yes) {
            f.outgoing.reset();
        } else if (f.outgoing) {
            f.outgoing->confirmed = true;
            c.asked = c.asker();
        }
    }
}

} // namespace pool_client::friends
