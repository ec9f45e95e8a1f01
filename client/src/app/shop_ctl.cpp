/*
 * Sends purchases and equips to the server and finishes a purchase once the profile shows it. buy
 * records what was asked for, and watch, run each frame, compares that record with the owned
 * items. When the item appears, watch schedules an equip and sends it after a delay. The decision
 * whether a request may go out is left to buy_step and equip_step, which get no profile when
 * nobody is signed in.
 */
#include "client/src/app/shop_ctl.h"

#include "client/src/app/lib.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/sound.h"

namespace pool_client::shop_screen {

namespace proto = pool_core::proto;

void buy(Client& c, std::uint8_t category, std::uint8_t item, double now) {
    const Step s = buy_step(c.acct.signed_in() ? c.acct.profile() : nullptr, c.purchase.has_value(),
                            c.shop_ready_at, category, item, now);
    if (const auto* say = std::get_if<Say>(&s)) {
        c.say(say->text, false, now);
        return;
    }
    // Only Send goes further; a refusal with a text was shown above, and the rest stay silent.
    if (!std::holds_alternative<Send>(s)) return;
    diag::line("магазин: покупаю " + pair(category, item) + " за " +
               diag::num(price(category, item)));
    // Buying and equipping share this lock, so either one holds back the other until it runs out.
    c.shop_ready_at = now + LOCK;
    c.purchase = Client::Purchase{category, item, now};
    c.ensure().send(proto::ToServer::Buy{category, item});
}

void equip(Client& c, std::uint8_t category, std::uint8_t item, double now) {
    const Step s = equip_step(c.acct.signed_in() ? c.acct.profile() : nullptr,
                              c.purchase.has_value(), c.shop_ready_at, category, item, now);
    if (!std::holds_alternative<Send>(s)) return;
    diag::line("магазин: надеваю " + pair(category, item));
    c.shop_ready_at = now + LOCK;
    c.ensure().send(proto::ToServer::Equip{category, item});
}

void watch(Client& c, double now) {
    const Profile* p = c.acct.signed_in() ? c.acct.profile() : nullptr;
    // Signing out drops both records, so nothing bought under one account is put on under the
    // next.
    if (!p) {
        c.purchase.reset();
        c.equip_due.reset();
        return;
    }
    if (c.purchase) {
        // Copied by value, because the record is reset below while its category and item are still
        // needed.
        const auto [category, item, asked] = *c.purchase;
        if (owned(*p, category, item)) {
            diag::line("магазин: куплено " + pair(category, item));
            c.purchase.reset();
            c.equip_due = Client::EquipDue{now + EQUIP_DELAY, category, item};
            sound::emit_in(sound::Sfx::Coins, 0);
            c.say(bought_text(category, item), true, now);
        } else if (now - asked > WATCH) {
            diag::line("магазин: ответа на покупку " + pair(category, item) + " нет за 5 с");
            c.purchase.reset();
        }
    }
    if (c.equip_due && now >= c.equip_due->at) {
        const auto [at, category, item] = *c.equip_due;
        // Cleared before the checks: if the item is already worn or the link is gone, the equip is
        // dropped, not retried.
        c.equip_due.reset();
        if (worn(p->gear, category) != item && c.link) {
            diag::line("магазин: надеваю купленное " + pair(category, item));
            c.link->send(proto::ToServer::Equip{category, item});
        }
    }
}

} // namespace pool_client::shop_screen
