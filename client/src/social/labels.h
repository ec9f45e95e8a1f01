#pragma once
// The caption of a table id as the friends bar and the replay rows show it.
#include <cstdint>
#include <string>

namespace pool_client::social {

// "Name · stake" for a coin table; "Asphalt · free" for every other id.
std::string table_label(std::uint8_t id);

} // namespace pool_client::social
