#pragma once
// Buying and equipping shop items: the rules that decide what a tap does, and
// the watch that notices a purchase in the profile and wears the new item.
#include "client/src/kit/account.h"
#include "core/src/shop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace pool_client::shop_screen {

// Buy and equip requests are ignored for this long after one was sent.
inline constexpr double LOCK = 0.4;
// A purchase not seen in the profile by then is forgotten.
inline constexpr double WATCH = 5.0;
// The new item is worn this long after the purchase shows.
inline constexpr double EQUIP_DELAY = 0.5;

// What a tap on a price chip or an item leads to.
struct Ignore {};
struct Say {
    std::string text; // a plain toast; nothing is sent
};
struct Send {};
using Step = std::variant<Ignore, Say, Send>;

// `profile` is null unless signed in.
Step buy_step(const Profile* profile, bool pending, double ready_at, std::uint8_t category,
              std::uint8_t item, double now);
Step equip_step(const Profile* profile, bool pending, double ready_at, std::uint8_t category,
                std::uint8_t item, double now);
// An item's price in coins; the item must lie inside the catalogue.
std::int64_t price(std::uint8_t category, std::uint8_t item);
// The item of a category the gear wears.
std::uint8_t worn(const pool_core::shop::Gear& g, std::uint8_t category);
// "category/item", as the log names an item.
std::string pair(std::uint8_t category, std::uint8_t item);
// The toast of a purchase seen in the profile: "Purchased — {item}".
std::string bought_text(std::uint8_t category, std::uint8_t item);
// The item is the profile's (price 0, bought, or everybody's).
bool owned(const Profile& p, std::uint8_t category, std::uint8_t item);

} // namespace pool_client::shop_screen
