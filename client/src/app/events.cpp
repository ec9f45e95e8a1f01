// Server events: the end of a link, account messages, lobby answers and
// refusals, and the draw, cup, hall and replay messages.
#include "client/src/app/bracket_ctl.h"
#include "client/src/app/friends_ctl.h"
#include "client/src/app/halls_ctl.h"
#include "client/src/app/lib.h"
#include "client/src/app/tapes_ctl.h"
#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/photos.h"
#include "client/src/kit/text.h"
#include "client/src/lobby/board.h"
#include "client/src/table/seat.h"
#include "client/src/table/view.h"
#include "core/src/proto_diag.h"
#include "core/src/sat.h"

#include <algorithm>
#include <cmath>

namespace pool_client {

namespace proto = pool_core::proto;
namespace sat = pool_core::sat;
using proto::ToClient;
using proto::ToServer;

namespace {

constexpr std::array<std::int64_t, 30> STAKES{
    50,   80,   120,   200,   300,   500,   800,   1200,   2000,   3000,
    5000, 8000, 12000, 20000, 30000, 50000, 80000, 120000, 180000, 250000,
    100,  200,  500,   1000,  2000,  5000,  10000, 20000,  50000,  100000};

template <class T> const T* as(const ToClient& m) {
    return std::get_if<T>(&m.kind);
}

std::string_view kind_name(const ToClient& m) {
    return proto::KIND_NAMES[m.kind.index()];
}

// Texts of the account notes, in the six interface languages.
namespace words {
constexpr text::Row RESTORED{"Учётная запись восстановлена",
                             "Account restored",
                             "账户已恢复",
                             "Cuenta restaurada",
                             "Compte restauré",
                             "تمت استعادة الحساب"};
constexpr text::Row GIFT{"Подарок: +{} монет",  "Gift: +{} coins",     "礼物：+{} 金币",
                         "Regalo: +{} monedas", "Cadeau : +{} pièces", "هدية: +{} عملة"};
constexpr text::Row SIGNED_AS{
    "Вы вошли как {}",         "Signed in as {}",         "已登录为 {}",
    "Sesión iniciada como {}", "Connecté en tant que {}", "تم تسجيل الدخول باسم {}"};
constexpr text::Row EXPIRED{"Сеанс истёк — войдите снова",
                            "Session expired — sign in again",
                            "会话已过期——请重新登录",
                            "La sesión caducó: inicia sesión de nuevo",
                            "Session expirée — reconnectez-vous",
                            "انتهت الجلسة — سجّل الدخول مجددًا"};
constexpr text::Row XP{"+{} опыта", "+{} XP", "+{} 经验", "+{} XP", "+{} XP", "+{} نقطة خبرة"};
constexpr text::Row LEVEL_UP{
    "Новый уровень: {}!",   "Level up: {}!",           "升级：{}！",
    "¡Subes de nivel: {}!", "Niveau supérieur : {} !", "ارتقيت إلى المستوى {}!"};
constexpr text::Row REWARD{"Награда: +{} монет",      "Reward: +{} coins",
                           "奖励：+{} 金币",          "Recompensa: +{} monedas",
                           "Récompense : +{} pièces", "مكافأة: +{} عملة"};
} // namespace words

// The kind `m` pays of what `d` owes, as a bit of `Client::Due`; 0 when none.
// A run in play is a fee paid, not a bout's end; a run at another table, or of
// another fee, is another run.
std::uint8_t pays(const Client::Due& d, const ToClient& m) {
    std::uint8_t k = 0;
    if (const auto* r = as<proto::Run>(m))
        k = r->phase != proto::RunPhase::Play && r->table == d.table && (!d.fee || r->fee == *d.fee)
                ? Client::Due::RUN
                : 0;
    else if (as<proto::Settled>(m))
        k = Client::Due::SETTLED;
    else if (as<proto::Honors>(m))
        k = Client::Due::HONORS;
    return d.here && (d.kinds & k) ? k : 0;
}

// Which match `m` pays, and what: the last account's match while the next one
// is played, else the match last begun once the server has ended it.
std::pair<Client::Due*, std::uint8_t> owed(Client& c, const ToClient& m) {
    if (const std::uint8_t k = pays(c.before, m)) return {&c.before, k};
    // A seat that went brings nothing more of its match on this link.
    if (const auto* s = c.screen.get<Screen::Play>(); s && s->p && s->p->seat_gone())
        return {nullptr, 0};
    if (!c.due_over()) return {nullptr, 0};
    const std::uint8_t k = pays(c.due, m);
    return {k ? &c.due : nullptr, k};
}

// What a match at `table` will bring the account that asked for it: a cup
// bout also ends its run, the one of `fee` at that table.
Client::Due due_at(std::uint8_t table, const Client::Ask& who, std::optional<std::int64_t> fee) {
    const bool bout = table >= 30 && table <= 64;
    Client::Due d;
    d.kinds = static_cast<std::uint8_t>(Client::Due::SETTLED | Client::Due::HONORS |
                                        (bout ? Client::Due::RUN : 0));
    d.table = table;
    d.fee = bout ? fee : std::nullopt;
    d.here = true;
    d.owner = who.owner;
    d.last = who.last;
    return d;
}

// Messages that change the account's figures.
bool figures(const ToClient& m) {
    return as<proto::Settled>(m) || as<proto::Honors>(m) || as<proto::Run>(m);
}

void skip_line(const ToClient& m) {
    diag::line("итог партии прежней учётной записи не засчитан: " + std::string(kind_name(m)));
}

// The seat of a match and the account that asked for it, kept together. An
// account the server gave no friend code is not told from a guest: its seat
// does not say.
bool keep_seat(const Client::Ask& who, const std::string& code, const std::string& token) {
    std::optional<std::string_view> owner;
    if (who.owner && !who.uncoded) owner = *who.owner;
    seat::save_owner(owner);
    return seat::save(code, token);
}

std::string filled(const text::Row& row, std::string_view arg) {
    return text::fill(text::pick(row), {arg});
}

} // namespace

// ---- the end of a link and incoming messages ----

void Client::on_event(net::NetEvent ev, double now) {
    if (auto* down = std::get_if<net::Down>(&ev)) {
        on_down(down->reason, now);
        return;
    }
    auto& msg = std::get<net::Msg>(ev);
    if (!msg.msg) return;
    ToClient m = std::move(*msg.msg);
    retry_delay = 5;
    // A server sets the pace of these lines: a flood of one kind writes a few and a count.
    pool_platform::log::Burst burst(kind_name(m));

    if (const auto* a = as<proto::Avatar>(m)) {
        photos::on_avatar(a->key, a->data, now);
        return;
    }
    // The next match is over: whatever comes from now on is the match last
    // begun's or the account's.
    if (before.kinds && due_over()) before = Due{};
    // Each kind a match still owes is its account's once, in whatever order
    // they come; after that the kind is the account's signed in now.
    bool earlier = false;
    if (const auto [d, k] = owed(*this, m); d) {
        d->kinds = static_cast<std::uint8_t>(d->kinds & ~k);
        // Until the next match starts, the match before is the one on the
        // screen beneath its draw: its card shows what it is paid.
        earlier = d == &before && !due.drawn;
        if (d->unjudged) {
            unjudged.push_back(Unjudged{std::move(m), d->owner, earlier});
            return;
        }
        if (d->last) {
            skip_line(m);
            return;
        }
    }
    // Figures told after what waits for the answer are newer: they keep their
    // place behind it, so the newest stand last.
    if (!unjudged.empty() && figures(m)) {
        unjudged.push_back(Unjudged{std::move(m), std::nullopt, earlier});
        return;
    }
    on_message(std::move(m), now, earlier);
    // Whose it was is known now: what waited for that counts, or not, in its order.
    while (acct.known() && !unjudged.empty()) {
        Unjudged u = std::move(unjudged.front());
        unjudged.pop_front();
        if (!u.owner || owns(*u.owner))
            on_message(std::move(u.msg), now, u.earlier);
        else
            skip_line(u.msg);
    }
}

void Client::on_message(ToClient m, double now, bool earlier) {
    const bool account_kind = as<proto::Me>(m) || as<proto::Honors>(m) || as<proto::Run>(m) ||
                              as<proto::Settled>(m) || as<proto::Deleted>(m) || as<proto::Anon>(m);
    if (account_kind) on_account(m, now, earlier);
    if (const auto* me = as<proto::Me>(m)) friends.open = me->friends_open;

    auto routed = [&](ToClient x) {
        if (play::Play* p = match())
            p->on_msg(std::move(x), now);
        else
            on_lobby(std::move(x), now);
    };

    if (as<proto::Start>(m)) {
        theater.reset();
        rps.reset();
        play::Play* p = match();
        if (p && !p->decided())
            p->on_msg(std::move(m), now);
        else
            on_lobby(std::move(m), now);
        return;
    }
    if (as<proto::Resumed>(m)) {
        // During a draw it is the drawn match, taken back on a table of its own.
        if (play::Play* p = match(); p && !due.drawn) {
            // What the match still owes comes on this link again.
            due.here = true;
            p->on_msg(std::move(m), now);
            // The new link's "me" came just before this state.
            aura_rule(AuraStep::Me, *p);
            return;
        }
        on_lobby(std::move(m), now);
        return;
    }
    if (as<proto::Rewards>(m) || as<proto::RematchAsk>(m) || as<proto::RematchNo>(m) ||
        as<proto::RematchGone>(m)) {
        if (as<proto::RematchAsk>(m)) theater.reset();
        on_lobby(std::move(m), now);
        return;
    }
    if (const auto* r = as<proto::Run>(m)) {
        halls::on_run(*this, *r);
        return;
    }
    if (const auto* r = as<proto::Rps>(m)) {
        diag::line("розыгрыш разбоя " + r->code + ": место " + std::to_string(r->seat) + ", круг " +
                   std::to_string(r->round) + ", " + std::to_string(r->ms) + " мс");
        // The draw's first round opens the next match: what the match before
        // still owes is its own from now on, and the last account's verdict
        // has had its moment. Later rounds, or the draw again on a new link,
        // open nothing.
        if (!due.drawn) {
            open_draw(now);
            end_last_match_notes();
        }
        if (keep_seat(asked ? *asked : match_asker(), r->code, r->token))
            seat_stored = true;
        else
            diag::line("место не записано — после перезагрузки на розыгрыш не вернуться");
        // A lost link returns to the draw's seat.
        seat = std::pair{r->code, r->token};
        // The way back has its answer: a draw kept over a lost link needs no
        // more tries, and the wait for a remembered seat counts from here.
        if (returning() && rejoin)
            rejoin->first = now;
        else
            rejoin.reset();
        theater.reset();
        rps::RpsView v;
        v.names = r->names;
        v.flags = r->flags;
        v.avatars = r->avatars;
        v.started = now;
        v.deadline = now + static_cast<double>(r->ms) / 1000.0;
        v.seat = r->seat % 2;
        v.round = r->round;
        rps = std::move(v);
        snaps.at(now + 0.6, "rps");
        return;
    }
    if (const auto* r = as<proto::RpsShow>(m)) {
        diag::line("розыгрыш разбоя: руки [" + std::to_string(r->hands[0]) + ", " +
                   std::to_string(r->hands[1]) + "], разбивает " + diag::opt(r->breaker));
        if (rps) {
            rps->on_show(r->hands, r->breaker, now);
            sound::emit_in(sound::Sfx::Turn, 0);
            snaps.at(now + 0.6, "rps-show");
        }
        return;
    }
    if (auto* v = std::get_if<proto::CupView>(&m.kind)) {
        bracket::on_cup(*this, std::move(*v), now);
        return;
    }
    if (const auto* h = as<proto::Halls>(m)) {
        halls::on_halls(*this, *h);
        return;
    }
    if (as<proto::Tapes>(m) || as<proto::Tape>(m)) {
        tapes::on_msg(*this, m, now);
        return;
    }
    if (auto* l = std::get_if<proto::Look>(&m.kind)) {
        on_look(std::move(*l), now);
        return;
    }
    if (auto* s = std::get_if<proto::Seen>(&m.kind)) {
        if (auto* b = screen.get<Screen::Bracket>(); b && b->view)
            b->view->seen(s->m, std::move(*s->msg), now);
        return;
    }
    // Whatever screen hears it, a match's included, the cup is closed.
    if (const auto* e = as<proto::Error>(m); e && e->text == "no_cup") cup.reset();
    // The answer to a draw's seat asked for again is not the card's beneath it.
    if (const auto* e = as<proto::Error>(m); e && rejoin && due.drawn) {
        on_refusal(e->text, now);
        return;
    }
    const std::string_view k = kind_name(m);
    if (k.starts_with("friend")) {
        friends::on_msg(*this, m, now);
        return;
    }
    routed(std::move(m));
}

void Client::on_down(const std::string& reason, double now) {
    // A draw with its seat remembered stays up, and its request with it: a
    // new link returns to the seat.
    const bool keep_draw = rps && due.drawn && seat && !cli.rps_screen;
    drop_link(keep_draw);
    if (!cli.rps_screen && !keep_draw) rps.reset();
    friends::link_lost(friends);
    // A purchase on its way stays pending: the account after a reconnection
    // shows whether it went through.
    if (keep_draw) {
        draw_lost = reason;
        if (!rejoin) rejoin = std::pair{now, now + 0.5};
        if (const play::Play* p = match(); p && p->decided()) rematch_state = 3;
        if (screen.is<Screen::Wait>() || screen.is<Screen::Play>()) return;
    }

    switch (screen.index()) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 9:
    case 10:
    case 14:
    case 15:
    case 16:
    case 17:
    case 20:
    case 21:
        rewards_asked.reset();
        claim_asked.reset();
        rewards_stale = true;
        back_off(now);
        return;
    case 11:
        screen.get<Screen::Profile>()->edit.saving = false;
        back_off(now);
        return;
    case 12:
        if (auto& e = screen.get<Screen::Photo>()->edit) {
            e->stage = e->has_picture() ? 1 : 0;
            e->removing = false;
            e->error = text::closed(reason);
        }
        back_off(now);
        return;
    case 13:
        screen.get<Screen::Delete>()->sent = false;
        back_off(now);
        return;
    case 18:
        // The watched match ends with its link; the cup view stays on the bracket.
        if (auto& b = screen.get<Screen::Bracket>()->view) b->stop();
        back_off(now);
        return;
    case 6:
        if (screen.get<Screen::Wait>()->kind == Screen::Wait::Returning) return;
        screen = Screen::Fail{text::closed(reason)};
        return;
    case 8:
    case 19:
    case 22: screen = Screen::Fail{text::closed(reason)}; return;
    default: break;
    }
    play::Play* p = match();
    if (!p) return;
    if (p->decided()) {
        rematch_state = 3;
        return;
    }
    if (cli.play_screen) return;
    if (!seat) {
        show(Screen::Fail{text::closed(reason)}, now);
        return;
    }
    p->link_down = true;
    if (!rejoin) rejoin = std::pair{now, now + 0.5};
}

// ---- account messages ----

void Client::on_account(const ToClient& m, double now, bool earlier) {
    const bool was_known = acct.known();
    const bool was_signed = acct.profile() != nullptr;
    const bool was_deleting = was_signed && acct.profile()->deleting.has_value();
    bool drop_token = false;
    bool expiry_due = false;
    std::optional<std::int64_t> change; // coin change of a run or a settlement
    bool counter_runs = false;
    bool restored = false;
    std::int64_t gift = 0;
    std::optional<std::string> new_token;

    if (const auto* me = as<proto::Me>(m)) {
        Profile p;
        p.banned_until = me->banned_until;
        p.deleting = me->deleting;
        p.nick = me->nick;
        p.flag = me->flag;
        p.avatar = me->avatar;
        p.code = me->code;
        p.coins = me->coins;
        p.owned = me->owned;
        p.rings = me->rings;
        for (std::size_t i = 0; i < p.ring_pts.size() && i < me->ring_pts.size(); ++i)
            p.ring_pts[i] = me->ring_pts[i];
        p.xp = me->xp;
        p.aura = me->aura;
        p.wins = me->wins;
        p.losses = me->losses;
        p.rating = me->rating;
        p.rated = me->rated;
        p.gear = me->gear;
        p.appealed = me->appealed;
        p.photo_ok = me->photo_ok;
        p.owner = me->owner;
        p.pgs = me->pgs;
        restored = was_deleting && !me->deleting;
        acct.state = std::move(p);
        gift = me->gift;
        new_token = me->token;
        if (const play::Play* on = match()) aura_rule(AuraStep::Me, *on);
    } else if (const auto* h = as<proto::Honors>(m)) {
        if (Profile* p = acct.profile()) {
            p->rings = h->rings;
            if (h->scale && h->scale->first < 21) p->ring_pts[h->scale->first] = h->scale->second;
            p->xp = std::max(p->xp, h->xp);
        }
    } else if (const auto* r = as<proto::Run>(m)) {
        if (Profile* p = acct.profile()) p->coins = r->coins;
        if (r->phase == proto::RunPhase::Cup) change = sat::mul<std::int64_t>(2, r->fee);
        if (r->phase == proto::RunPhase::Back) change = 0;
        if (r->phase == proto::RunPhase::Burnt) change = sat::neg(r->fee);
        counter_runs = change.has_value();
        // A match before the one on the table has no card to count it in.
        if (change && !earlier)
            settled = Settlement{0,       0,
                                 *change, acct.profile() ? acct.profile()->coins : 0,
                                 0,       !screen.is<Screen::Play>()};
    } else if (const auto* s = as<proto::Settled>(m)) {
        if (Profile* p = acct.profile()) {
            p->coins = s->coins;
            if (s->delta > 0) p->wins = sat::add(p->wins, 1);
            if (s->delta < 0) p->losses = sat::add(p->losses, 1);
            if (s->rating > 0) {
                p->rating = s->rating;
                p->rated = sat::add(p->rated, 1);
            }
        }
        counter_runs = true;
        if (!earlier)
            settled = Settlement{static_cast<std::uint8_t>(s->rating > 0 ? 1 : 0),
                                 s->rating > 0 ? s->rating_delta : 0,
                                 s->delta,
                                 s->coins,
                                 s->rating,
                                 !screen.is<Screen::Play>()};
    } else if (as<proto::Deleted>(m)) {
        acct.state = Anonymous{true};
        drop_token = true;
    } else if (const auto* a = as<proto::Anon>(m)) {
        drop_token = acct.hello_token || was_signed;
        expiry_due = drop_token;
        acct.state = Anonymous{a->login};
    }

    // 1: the token. Another one may be another account: nothing of the last one is kept.
    const bool another = new_token && acct.token != *new_token;
    if (new_token) {
        account::keep_token(cli.server, *new_token);
        acct.token = *new_token;
        acct.hello_token = true;
    } else if (drop_token) {
        if (acct.token) account::store::remove(account::token_file(cli.server));
        acct.token.reset();
        acct.hello_token = false;
    }
    // The account's coins are the server's again: a stake still due is taken anew.
    fee_taken = false;
    // 2: the sign-out mark, until the server says who is signed in.
    const bool answer = as<proto::Me>(m) || as<proto::Anon>(m) || as<proto::Deleted>(m);
    const bool signing_out = answer ? std::exchange(signed_out, false) : signed_out;

    // 3 and 4: what is shown of the account.
    if (!acct.profile() || another) forget_account(was_signed || another);
    // The last account's verdict followed the sign-in before: it has had its
    // moment, and notes about that account go with it.
    if (another || (was_signed && !acct.profile())) {
        end_last_match_notes();
        end_account_notes();
    }
    if (another) {
        // The open editor and its pages belonged to the last account, and so
        // do the replay being watched and the match on the screen, unless the
        // account it began under is back.
        theater.reset();
        judge_due();
        if (auto* s = screen.get<Screen::Profile>())
            s->edit = profile_editor();
        else if (screen.is<Screen::Photo>() || screen.is<Screen::Delete>())
            screen = Screen::Hub{};
    } else if (!was_known && acct.known()) {
        // The server has said who this is: what waited for that is judged.
        judge_due();
    } else if (was_signed && !acct.profile()) {
        // Signed out: what the account's matches still owe is not the guest's.
        judge_due();
    }
    if (acct.profile()) {
        const double c = static_cast<double>(acct.profile()->coins);
        const double s = coin_counter.shown(now);
        fx::Tween& t = coin_counter.tween;
        // The result card counts a settlement in from the old balance to the
        // account's: until it shows, no account message moves the counter.
        const bool card_counts = settled && !settled->consumed && screen.is<Screen::Play>();
        if (!card_counts) {
            if (gift > 0)
                t = fx::Tween{coin_counter.active ? s : c - static_cast<double>(gift), c,
                              now + 0.45, 1.0};
            else if (counter_runs || coin_counter.active)
                t = fx::Tween{s, c, now, 0.6};
            else
                t = fx::Tween{c, c, 0, 0};
        }
        // A gift's coins fly in at once, whoever counts them.
        if (gift > 0) {
            float w = 1280, h = 720;
            if (host.size) std::tie(w, h) = host.size();
            flights.push_back(fx::Flight{{0.5f * w, 0.55f * h}, coin_badge(), now, 10});
            sound::emit_in(sound::Sfx::Payout, 0);
        }
        coin_counter.active = true;
    }

    // 5: honors. Those of a match before the one on the table, or heard
    // while the next one's draw is up, wait until that one is off the screen.
    if (const auto* h = as<proto::Honors>(m)) {
        const bool wait = earlier || rps;
        if (wait)
            held_rings.insert(held_rings.end(), h->new_.begin(), h->new_.end());
        else
            award.push(h->new_);
        if (h->xp_gain > 0) {
            const std::uint64_t x = acct.profile() ? acct.profile()->xp : 0;
            const std::uint64_t before = x > h->xp_gain ? x - h->xp_gain : 0;
            const std::uint32_t l1 = level_of(before), l2 = level_of(x);
            std::string note = l1 >= l2 ? filled(words::XP, std::to_string(h->xp_gain))
                                        : filled(words::LEVEL_UP, std::to_string(l2));
            if (wait)
                held.push_back(Toast{std::move(note), true, now, false, true, true, due.drawn});
            else if (play::Play* p = match())
                p->toasts.push_back(play::Play::Note{std::move(note), true, true});
            else
                toast = Toast{std::move(note), true, now, false, true, true};
        }
    }

    // 6: the note.
    if (restored)
        say(std::string(text::pick(words::RESTORED)), true, now);
    else if (gift > 0)
        say(filled(words::GIFT, std::to_string(gift)), true, now);
    else if (new_token)
        toast = Toast{filled(words::SIGNED_AS, acct.profile() ? acct.profile()->nick : ""), true,
                      now, false, true};
    else if (expiry_due && !signing_out)
        say(std::string(text::pick(words::EXPIRED)), false, now);

    if (screen.is<Screen::Hub>()) snaps.at(now + 0.6, "menu");
}

void Client::forget_account(bool lists) {
    friends.reset();
    halls::signed_in_anew(*this);
    award.clear();
    held_rings.clear();
    board.reset();
    board_known.reset();
    rewards_stale = true;
    rewards_failed = false;
    rewards_asked.reset();
    claim_asked.reset();
    purchase.reset();
    equip_due.reset();
    coin_counter.active = false;
    // Lists drawn for that account are asked for again; a guest's stay.
    if (!lists) return;
    if (auto* s = screen.get<Screen::Replays>(); s && s->view) *s->view = tapes::ReplaysView{};
    if (auto* s = screen.get<Screen::Leaders>()) screens::reset(s->view, {});
    if (auto* s = screen.get<Screen::Rewards>(); s && s->view) screens::reset(s->view->board, {});
}

bool Client::due_over() const {
    if (due.drawn) return false;
    const auto* s = screen.get<Screen::Play>();
    return !s || !s->p || s->left || s->p->decided();
}

bool Client::owns(const std::string& owner) const {
    // A sign-out asked for leaves a guest, whatever the server says meanwhile.
    if (signed_out) return owner.empty();
    if (const Profile* p = acct.profile()) return !owner.empty() && p->code == owner;
    return owner.empty() && std::holds_alternative<Anonymous>(acct.state);
}

Client::Ask Client::asker() const {
    Ask a;
    if (signed_out) {
        a.owner = std::string{};
    } else if (const Profile* p = acct.profile()) {
        a.owner = p->code;
        a.uncoded = p->code.empty();
    } else if (acct.known()) {
        a.owner = std::string{};
    }
    return a;
}

void Client::open_draw(double now) {
    if (!asked) asked = match_asker();
    // The screen's match keeps its owner here, owing or not.
    before = std::move(due);
    due = Due{};
    due.drawn = true;
    due.here = true;
    // The decided match's experience notes and rings wait out the next one,
    // the one up first in line; its figures still reach its card. Notes a
    // draw before set aside are not this card's.
    for (Toast& t : held) t.drawn = false;
    if (toast && toast->honours) {
        toast->drawn = true;
        held.push_front(std::move(*toast));
        toast.reset();
    }
    if (play::Play* p = match()) {
        for (play::Play::Note& n : p->toasts)
            if (n.honours)
                held.push_back(Toast{std::move(n.text), n.good, now, false, true, true, true});
        std::erase_if(p->toasts, [](const play::Play::Note& n) { return n.honours; });
    }
    // Rings held before were heard before these.
    drawn_rings = held_rings.size();
    held_rings.insert(held_rings.end(), award.queue.begin(), award.queue.end());
    award.clear();
}

bool Client::returning() const {
    const auto* w = screen.get<Screen::Wait>();
    return w && w->kind == Screen::Wait::Returning;
}

Client::Ask Client::match_asker() const {
    if (!returning() || !seat_owner) return asker();
    // As a match taken back: whose it is waits for the server's answer.
    Ask a;
    a.owner = *seat_owner;
    a.last = acct.known() && !owns(*seat_owner);
    return a;
}

void Client::draw_gone() {
    rps.reset();
    end_draw();
    // Only a draw kept for its rejoin has more to end; the way back to a
    // remembered seat goes on.
    if (!rejoin || returning()) return;
    diag::line("розыгрыш разбоя: к нему не вернуться — место забыто");
    forget_seat();
    asked.reset();
    if (screen.is<Screen::Wait>())
        screen = link ? back_screen(search_table) : Screen{Screen::Fail{text::closed(draw_lost)}};
}

void Client::judge_due() {
    // Whether the match is the account's signed in now.
    const auto judge = [&](Due& d) {
        d.unjudged = false;
        if (!d.owner) {
            // Begun before the server said who this is: the answer's.
            const Profile* p = acct.profile();
            d.owner = p ? p->code : std::string{};
            d.last = false;
            return true;
        }
        const bool theirs = owns(*d.owner);
        d.last = d.kinds && !theirs;
        return theirs;
    };
    const bool before_theirs = judge(before);
    const bool theirs = judge(due);
    // A match asked for and not yet started is the asker's, as one begun.
    if (asked && acct.known()) {
        if (!asked->owner)
            asked = asker();
        else
            asked->last = !owns(*asked->owner);
    }
    if (auto* s = screen.get<Screen::Play>()) {
        // While the next match's draw is up, the match on the screen is the
        // one before. A live match plays on, as leaving would lose it; its
        // card would show and offer the last account's result, so the table
        // step leaves it for the hub once it is decided.
        const bool mine = due.drawn ? before_theirs : theirs;
        s->last_account = !mine;
        // Its settlement, if it came, is not this account's either.
        if (!mine) settled.reset();
    }
}

// ---- lobby answers ----

std::int64_t Client::amount_of(std::uint8_t t) const {
    if (t <= 29) return STAKES[t];
    if (t <= 64) {
        if (run.active() && run.table == t) return 0;
        static constexpr std::array<std::int64_t, 5> FEES{100, 500, 1000, 5000, 10000};
        return FEES[(t - 30u) % 5u];
    }
    return 0;
}

void Client::deduct(std::int64_t a, double now) {
    Profile* p = acct.profile();
    if (a <= 0 || fee_taken || !p || p->deleting) return;
    const double from = coin_counter.shown(now);
    p->coins = sat::sub(p->coins, a);
    fee_taken = true;
    sound::emit_in(sound::Sfx::Coins, 0);
    coin_counter.tween = fx::Tween{from, static_cast<double>(p->coins), now, 0.5};
}

void Client::on_lobby(ToClient msg, double now) {
    if (const auto* c = as<proto::Created>(msg)) {
        auto* w = screen.get<Screen::Wait>();
        if (!w) return;
        diag::line("код партии: " + c->code);
        w->kind = Screen::Wait::WithCode;
        w->code = c->code;
        snaps.at(now + 0.3, "code");
        return;
    }
    if (as<proto::Queued>(msg)) {
        if (!screen.is<Screen::Wait>()) return;
        diag::line("быстрая игра: ждём соперника");
        if (!asked || !asked->last) deduct(amount_of(last_quick), now);
        screen = Screen::Wait{Screen::Wait::Queued, {}, last_quick};
        if (last_quick >= 30 && last_quick <= 64 && link) {
            link->send(ToServer::Cup{});
            cup_polled = now;
        }
        snaps.at(now + 0.3, "search");
        return;
    }
    if (auto* s = std::get_if<proto::Start>(&msg.kind)) {
        if (s->seat > 1) return;
        diag::line("партия " + s->code + " началась: место " + std::to_string(s->seat) + ", стол " +
                   std::to_string(s->table) + ", ставка " + diag::num(s->stake) + ", рейтинги [" +
                   std::to_string(s->ratings[0]) + ", " + std::to_string(s->ratings[1]) +
                   "], разбивает " + std::to_string(s->game.turn));
        // The match is the account's that asked for it, its draw's too: the
        // last account's when another one, or none, is signed in since.
        const Ask who = asked ? *asked : match_asker();
        asked.reset();
        const bool run_here = !who.last && run.active() && run.table == s->table;
        if (!who.last && s->table < 65 && !(s->table >= 30 && run_here)) deduct(s->stake, now);
        if (!keep_seat(who, s->code, s->token))
            diag::line("место не записано — после перезагрузки в партию не вернуться");
        seat_stored = true;
        seat = std::pair{s->code, s->token};
        // What the match before still owes on this link is its own while this
        // one is played, whoever's it is: nothing of this one comes before its
        // end. Its draw has already set it apart.
        if (!due.drawn) before = due.kinds && due.here ? std::move(due) : Due{};
        for (Unjudged& u : unjudged) u.earlier = true;
        due = due_at(s->table, who, run_here ? std::optional{run.fee} : std::nullopt);
        // An owner named before the server says who is signed in waits for that answer.
        due.unjudged = due.owner && !acct.known();
        dress_table(s->table, s->stake, s->gear[s->seat].cloth);
        if (s->table >= 30 || s->stake >= 1) last_quick = s->table;
        if (s->table == 65) street_left.reset();
        if (stats.active) {
            stats.open_match = std::pair{now, s->table};
            stats.push("match_start",
                       {{"table", std::to_string(s->table)},
                        {"mode", s->game.mode == pool_core::rules::Mode::Nine ? "nine" : "eight"}});
        }
        path.in_match = true;
        ++path.matches;
        path.mark("match");
        if (path.matches >= 2) path.mark("match_2");

        const bool called = (friends.outgoing && friends.outgoing->confirmed) ||
                            (friends.incoming && friends.incoming->state == 1);
        if (called) private_game = false;
        const bool friendly = friends::match_start(friends, match());

        auto p = std::make_unique<play::Play>(
            play::Play::create(s->seat, s->names, s->game, now, s->turn_ms));
        p->flags = s->flags;
        p->avatars = s->avatars;
        p->gear = s->gear;
        p->stake = s->stake;
        p->table = s->table;
        p->tape = pool_core::tape::Tape{3, s->table, s->game, {}};
        p->fine = settings.fine_deg * 0.017453292519943295;
        p->swing = settings.swing;
        p->power_tap = settings.power_tap;
        p->friendly = friendly;

        fx::Intro in;
        in.names = s->names;
        in.flags = s->flags;
        in.avatars = s->avatars;
        in.ratings = s->ratings;
        in.frames = {s->gear[0].frame, s->gear[1].frame};
        in.stake = s->stake;
        in.table = s->table;
        in.seat = s->seat;
        in.breaker = s->game.turn;
        in.start = now;
        if (s->table >= 30 && s->table <= 64) {
            in.prize = sat::mul<std::int64_t>(3, s->stake);
            in.prize_kind = 1;
            const bool run_here = run.active() && run.table == s->table;
            in.head = text::hall_head(s->table);
            in = fx::Intro::with_bout(std::move(in),
                                      static_cast<std::uint8_t>(run_here ? run.won + 1 : 1));
        } else if (s->table == 65) {
            in.prize = s->stake;
            in.prize_kind = 2;
            in.head = text::hall_head(s->table);
        } else {
            in.prize = sat::mul<std::int64_t>(2, s->stake);
            in.prize_kind = 0;
        }
        intro = std::move(in);
        cues = cues::Cues{};
        sound::emit_in(sound::Sfx::Vs, 0);
        forget_result();
        end_last_match_notes();
        aura_rule(AuraStep::Shown, *p);
        Screen::Play on{std::move(p)};
        on.last_account = who.last;
        screen = std::move(on);
        snaps.at(now + 1.9, "intro");
        return;
    }
    if (as<proto::Resumed>(msg)) {
        // The way back to a remembered seat, or to a draw's over a new link.
        if (!returning() && !due.drawn) {
            diag::line("сообщение вне партии пропущено: " + proto::debug(msg));
            return;
        }
        const auto& r = std::get<proto::Resumed>(msg.kind);
        if (r.seat > 1) return;
        const std::uint8_t table = r.table;
        const std::int64_t stake = r.stake;
        const std::uint8_t own = r.seat;
        std::optional<play::Play> p =
            play::Play::back(std::move(msg), settings.fine_deg * 0.017453292519943295,
                             settings.swing, settings.power_tap, now);
        if (!p) return;
        diag::line("возврат в партию: место " + std::to_string(own) + ", стол " +
                   std::to_string(table) + ", ставка " + diag::num(stake));
        dress_table(table, stake, p->gear[own].cloth);
        if (!(stake < 1 && table < 30)) last_quick = table;
        // The seat remembers whose match it is, and so does a draw's request:
        // another account's is taken back as the last account's.
        const Ask who = asked ? *asked : match_asker();
        asked.reset();
        rps.reset();
        end_last_match_notes();
        before = Due{};
        due = due_at(table, who, std::nullopt);
        due.unjudged = due.owner && !acct.known();
        rejoin.reset();
        intro.reset();
        forget_result();
        aura_rule(AuraStep::Shown, *p);
        Screen::Play on{std::make_unique<play::Play>(std::move(*p))};
        on.last_account = who.last;
        screen = std::move(on);
        snaps.at(now + 0.5, "rejoined");
        return;
    }
    if (const auto* e = as<proto::Error>(msg)) {
        on_refusal(e->text, now);
        return;
    }
    if (as<proto::Me>(msg)) {
        if (auto* s = screen.get<Screen::Profile>(); s && s->edit.saving) {
            diag::line("профиль сохранён");
            screen = Screen::Hub{};
            say(std::string(text::saved()), true, now);
            snaps.at(now + 0.6, "menu");
        } else if (auto* ph = screen.get<Screen::Photo>();
                   ph && ph->edit && (ph->edit->stage == 2 || ph->edit->removing)) {
            const bool removing = ph->edit->removing;
            diag::line(std::string("фото профиля: ") + (removing ? "убрано" : "сохранено"));
            leave_photo();
            say(std::string(removing ? text::photo_removed() : text::photo_saved()), true, now);
        }
        return;
    }
    if (as<proto::Anon>(msg)) {
        if (screen.is<Screen::Profile>() || screen.is<Screen::Photo>() ||
            screen.is<Screen::Delete>())
            screen = Screen::Hub{};
        return;
    }
    if (const auto* d = as<proto::Deleted>(msg)) {
        diag::line("учётка удалена, сотрётся " + text::date(d->at));
        screen = Screen::Deleted{d->at};
        snaps.at(now + 0.5, "deleted");
        return;
    }
    if (auto* b = std::get_if<proto::Board>(&msg.kind)) {
        screens::Leaders* view = nullptr;
        if (auto* s = screen.get<Screen::Leaders>()) view = &s->view;
        if (auto* s = screen.get<Screen::Rewards>(); s && s->view) view = &s->view->board;
        if (!view) return;
        diag::line("таблица лидеров " + proto::debug(b->scope) + ": " +
                   std::to_string(b->top.size()) + " строк из " + std::to_string(b->total) +
                   ", своё место " + diag::opt(b->place));
        if (!(b->scope == view->scope)) return;
        view->board = std::move(*b);
        view->refused = false;
        snaps.at(now + 0.4, "board");
        return;
    }
    if (auto* r = std::get_if<proto::Rewards>(&msg.kind)) {
        const pool_core::rewards::Split can = r->board.claimable_split();
        diag::line("награды: серия " + diag::num(r->board.streak) + ", можно забрать " +
                   diag::num(std::int64_t{can.bonus} + can.quests + can.achs) + ", выдано " +
                   diag::num(r->granted));
        // A late answer to a signed-out player belongs to nobody.
        if (!acct.profile()) return;
        board = std::move(r->board);
        board_known = 1;
        rewards_got = now;
        rewards_asked.reset();
        rewards_failed = false;
        const bool claimed = claim_asked.has_value();
        claim_asked.reset();
        if (r->granted > 0) {
            float w = 1280, h = 720;
            if (host.size) std::tie(w, h) = host.size();
            const std::array<float, 2> from =
                claimed ? std::array<float, 2>{claim_at.first, claim_at.second}
                        : std::array<float, 2>{0.5f * w, 0.55f * h};
            flights.push_back(fx::Flight{from, coin_badge(), now, 10});
            sound::emit_in(sound::Sfx::Payout, 0);
            say(filled(words::REWARD, diag::num(r->granted)), true, now);
        }
        snaps.at(now + 0.5, "rewards");
        return;
    }
    if (as<proto::RematchAsk>(msg) || as<proto::RematchNo>(msg) || as<proto::RematchGone>(msg)) {
        diag::line("реванш: " + proto::debug(msg));
        play::Play* p = match();
        if (!p || !p->decided()) return;
        if (const auto* a = as<proto::RematchAsk>(msg)) {
            if (rematch_state != 3) {
                rematch_state = 2;
                rematch_asked = a->table;
            }
            sound::emit_in(sound::Sfx::Turn, 0);
        } else if (const auto* n = as<proto::RematchNo>(msg)) {
            // The rematch asked for or accepted will not be played.
            if (rematch_state == 1) asked.reset();
            if (n->why == "rematch_gone") {
                rematch_state = 3;
            } else {
                rematch_state = 0;
                say(n->why.empty() ? std::string(text::rematch_declined()) : text::error(n->why),
                    false, now);
            }
        } else {
            if (rematch_state == 1) asked.reset();
            rematch_state = 3;
        }
        return;
    }
    if (as<proto::Honors>(msg) || as<proto::Settled>(msg)) return;
    diag::line("сообщение вне партии пропущено: " + proto::debug(msg));
}

void Client::on_refusal(const std::string& c, double now) {
    const auto toast_it = [&] { say(text::error(c), false, now); };
    if (c.starts_with("pgs_")) {
        diag::line("Play Игры: сервер отказал: " + c);
        return;
    }
    // The seat of a draw kept over a lost link is refused: the draw is over.
    if (rejoin && due.drawn && !returning()) {
        diag::line("возврат к розыгрышу разбоя: отказ " + c);
        draw_gone();
        toast_it();
        return;
    }
    if (friends.awaiting && (c == "db_down" || c == "slow_down" || c == "login_required")) {
        diag::line("друзья: отказ " + c);
        friends.stale = false;
        friends.awaiting = false;
        friends.last_list = now + 9;
        return;
    }
    if (screen.is<Screen::Friends>()) {
        diag::line("друзья: отказ " + c);
        if (friends.outgoing && friends.outgoing->state == 0) friends.outgoing.reset();
        friends.refused(c);
        toast_it();
        return;
    }
    if (auto* s = screen.get<Screen::Replays>(); s && s->view) {
        if (s->view->asked) {
            diag::line("архив: отказ " + c);
            s->view->asked.reset();
            toast_it();
            return;
        }
        if (!s->view->rows) {
            diag::line("архив: отказ на список " + c);
            s->view->polled_at = now;
            return;
        }
    }
    if ((screen.is<Screen::Hub>() || screen.is<Screen::Duel>() || screen.is<Screen::Rewards>()) &&
        (claim_asked || rewards_asked)) {
        diag::line("награды: отказ " + c);
        if (claim_asked) {
            claim_asked.reset();
            rewards_stale = true;
            toast_it();
        } else {
            rewards_asked.reset();
            rewards_next = now + (c == "slow_down" ? 1.5 : 10.0);
            rewards_failed = !board_known && c != "slow_down";
        }
        return;
    }
    screens::Leaders* lead = nullptr;
    if (auto* s = screen.get<Screen::Leaders>()) lead = &s->view;
    if (auto* s = screen.get<Screen::Rewards>(); s && s->view && s->view->tab == 4)
        lead = &s->view->board;
    if (lead && !lead->board && !lead->refused) {
        diag::line("таблица лидеров: отказ " + c);
        if (c == "slow_down")
            lead->asked = now - 3.5;
        else
            lead->refused = true;
        return;
    }
    if (auto* s = screen.get<Screen::Profile>()) {
        diag::line("профиль: отказ " + c);
        s->edit.saving = false;
        toast_it();
        return;
    }
    if (auto* s = screen.get<Screen::Photo>()) {
        if (s->edit) s->edit->refused(c);
        return;
    }
    if (screen.is<Screen::Delete>()) {
        diag::line("удаление учётки: отказ " + c);
        screen = Screen::Delete{false};
        say(text::delete_error(c), false, now);
        return;
    }
    if (halls::street_refused(*this, c, now)) return;
    if (auto* s = screen.get<Screen::Leaders>()) {
        diag::line("таблица лидеров: отказ " + c);
        if (c == "slow_down")
            s->view.asked = now - 3.5;
        else
            s->view.refused = true;
        return;
    }
    if (auto* w = screen.get<Screen::Wait>(); w && w->kind == Screen::Wait::Returning) {
        diag::line("возврат в партию: отказ " + c);
        draw_gone();
        forget_seat();
        screen = Screen::Hub{};
        toast_it();
        return;
    }
    if (screen.is<Screen::Wait>() && c == "no_cup") {
        diag::line("сетка: " + c + " в ожидании — показываю обычный экран поиска");
        return;
    }
    if (screen.is<Screen::Shop>()) {
        diag::line("магазин: отказ " + c);
        purchase.reset();
        equip_due.reset();
        toast_it();
        return;
    }
    if (auto* s = screen.get<Screen::Bracket>()) {
        diag::line("сетка: отказ " + c);
        if (c == "no_cup") {
            screen = back_screen(search_table);
        } else if (s->view) {
            s->view->stop();
        }
        toast_it();
        return;
    }
    if (cli.autoplay) {
        screen = Screen::Fail{text::error(c)};
        return;
    }
    if (screen.is<Screen::Wait>()) {
        if (c == "asphalt_cap") street_left = 0;
        asked.reset();
        screen = back_screen(search_table);
    }
    toast_it();
}

void Client::set_look(std::uint8_t t, std::int64_t paid) {
    dress_table(t, paid, 0);
}

void Client::dress_table(std::uint8_t t, std::int64_t stake, std::uint8_t cloth) {
    // A table without a look of its own takes the duel menu's.
    const std::uint8_t n = tables::theme_for(t, stake).value_or(
        static_cast<std::uint8_t>(std::min<std::size_t>(duel_index, 39)));
    if (table_meshes) table_meshes->set_look(n, cloth);
}

double Client::settled_balance() const {
    const Profile* p = acct.profile();
    return static_cast<double>(p ? p->coins : settled ? settled->coins : 0);
}

std::array<float, 2> Client::coin_badge() const {
    float w = 1280, h = 720;
    if (host.size) std::tie(w, h) = host.size();
    const view::Layout l = view::Layout::build(w, h);
    const float W = l.size.x, H = l.size.y, u = l.unit;
    const float a = std::max(u, std::min(W / 28, 30.0f));
    const float b = std::max(1.3f * a, 0.075f * H);
    const float c = std::max(0.95f * a, std::min(b, W / 21));
    const float d = std::min(0.3f * W, 4.3f * c);
    const float e = std::max(0.5f * u, std::min(W / 22, 36.0f));
    return {W - e - 0.5f * d, 0.88f * c};
}

void Client::on_look(proto::Look look, double now) {
    bracket::on_msg(*this, ToClient{std::move(look)}, now);
}

} // namespace pool_client
