#pragma once
// What the offline records share about their files: one note tells the player
// that a save failed.

#include <string_view>

namespace pool_client::offline {

// "Couldn't save on this device".
std::string_view save_failed();

} // namespace pool_client::offline
