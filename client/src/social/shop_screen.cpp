/*
 * Decides what a tap on a shop item leads to, without sending or changing anything itself.
 * buy_step and equip_step take the profile, the request lock and the clock, and return a Step that
 * tells the caller to do nothing, show a toast or send the request. Both rest on owned for whether
 * the item already belongs to the player. The price and name lookups index their tables unchecked,
 * so callers must pass a pair inside the catalogue.
 */
#include "client/src/social/shop_screen.h"

#include "client/src/kit/diag.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "core/src/rewards.h"
#include "core/src/shop.h"

namespace pool_client::shop_screen {

namespace cat = pool_core::shop;

namespace {

constexpr text::Row NO_COINS = {
    "Не хватает монет",    "Not enough coins",   "金币不足", "No tienes monedas suficientes",
    "Pas assez de pièces", "لا توجد عملات كافية"};
constexpr text::Row REWARD_FOR = {"Награда за достижение «{}»: {}",
                                  "Reward for the achievement “{}”: {}",
                                  "成就“{}”的奖励：{}",
                                  "Recompensa por el logro «{}»: {}",
                                  "Récompense du succès « {} » : {}",
                                  "مكافأة الإنجاز «{}»: {}"};
constexpr text::Row PURCHASED = {"Куплено",  "Purchased", "已购买",
                                 "Comprado", "Acheté",    "تم الشراء"};

bool inside(std::uint8_t category, std::uint8_t item) {
    return category < cat::CATEGORIES && item < cat::count(category);
}

std::string item_name(std::uint8_t category, std::uint8_t item) {
    return std::string(text::ITEM_NAMES[category][item]());
}

} // namespace

std::int64_t price(std::uint8_t category, std::uint8_t item) {
    return cat::PRICES[category][item];
}

std::uint8_t worn(const cat::Gear& g, std::uint8_t category) {
    switch (category) {
    case 0: return g.cue;
    case 1: return g.cloth;
    case 2: return g.balls;
    case 3: return g.trail;
    case 4: return g.pot;
    case 5: return g.frame;
    default: return 0;
    }
}

std::string pair(std::uint8_t category, std::uint8_t item) {
    return diag::num(category) + "/" + diag::num(item);
}

std::string bought_text(std::uint8_t category, std::uint8_t item) {
    return std::string(text::pick(PURCHASED)) + " — " + item_name(category, item);
}

bool owned(const Profile& p, std::uint8_t category, std::uint8_t item) {
    // This must come before price, which would read past its table for a bad pair.
    if (!inside(category, item)) return false;
    // Items free to everybody may have no bit in the profile, so their mask is added before the
    // test. A price of 0 counts as owned even without a bit.
    const auto mask = static_cast<std::uint64_t>(p.owned) | cat::free_mask();
    return price(category, item) == 0 || (cat::bit(category, item) & mask) != 0;
}

// The silent refusals come before the spoken ones, so a tap during the lock or while a request is
// pending gives no toast either. A tap at exactly ready_at is accepted.
Step buy_step(const Profile* p, bool pending, double ready_at, std::uint8_t category,
              std::uint8_t item, double now) {
    if (!p || p->deleting) return Ignore{};
    if (!inside(category, item)) return Ignore{};
    if (owned(*p, category, item)) return Ignore{};
    if (pending || now < ready_at) return Ignore{};
    // Prize items are answered before coins are compared, so no balance leads to Send for them.
    // The toast names the achievement and its condition.
    if (const auto ach = cat::prize_of(category, item)) {
        const auto& a = pool_core::rewards::ACHS[*ach];
        const auto measure = static_cast<pool_core::rewards::Ach::Measure>(a.measure);
        const std::string name(text::ACH_NAMES[*ach]());
        const std::string cond = text::ach_cond(measure, a.threshold);
        return Say{text::fill(text::pick(REWARD_FOR), {name, cond})};
    }
    if (p->coins < price(category, item)) return Say{std::string(text::pick(NO_COINS))};
    return Send{};
}

Step equip_step(const Profile* p, bool pending, double ready_at, std::uint8_t category,
                std::uint8_t item, double now) {
    if (!p || p->deleting) return Ignore{};
    if (!owned(*p, category, item)) return Ignore{}; // nothing outside the catalogue is owned
    if (pending || now < ready_at) return Ignore{};
    return Send{};
}

} // namespace pool_client::shop_screen
