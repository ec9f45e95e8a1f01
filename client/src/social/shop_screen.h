#pragma once
// Buying and equipping shop items: the rules that decide what a tap does, and
// the watch that notices a purchase in the profile and wears the new item.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace pool_client {
struct Client;
struct Profile;
} // namespace pool_client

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
// The item is the profile's (price 0, bought, or everybody's).
bool owned(const Profile& p, std::uint8_t category, std::uint8_t item);

// The "buy" request with its checks; the purchase watch waits for the item.
void buy(Client& c, std::uint8_t category, std::uint8_t item, double now);
// The "equip" request with its checks.
void equip(Client& c, std::uint8_t category, std::uint8_t item, double now);
// Every frame: the purchase watch and the automatic equip.
void watch(Client& c, double now);
// The link is gone: a purchase on its way and its automatic equip are forgotten.
void link_lost(Client& c);

} // namespace pool_client::shop_screen
