#pragma once
// Screen previews: start-up options that open one screen on sample data, with
// no server, and schedule its snapshot. Each screen's sample state is built by
// that screen's own fixture; this module picks which, in which order, and with
// which sample account.

#include <cstdint>
#include <string>
#include <string_view>

namespace pool_client {
struct Client;
}

namespace pool_client::previews {

// The PIN-pad preview, applied right after the first request.
void pin(Client& c, double now);
// Every other preview in its fixed order, after the start-up route.
void apply(Client& c, double now);

// The sample account; `gear` puts on the `sample_gear` items and owns them
// with the free ones, else nothing is owned and everything worn is item 0.
void sample_account(Client& c, std::int64_t coins, bool gear);

// The shop preview's value "category:item": the category at most 5, a piece that
// does not read as a whole number gives 0.
std::pair<std::uint8_t, std::uint8_t> shop_choice(std::string_view value);

} // namespace pool_client::previews
