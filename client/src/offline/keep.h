#pragma once
// What the offline records share about their files: a damaged file is copied
// aside before anything can overwrite it, and one note tells the player that a
// save failed.

#include <cstddef>
#include <string_view>

namespace pool_client::offline {

// Keeps the data-folder entry `name` as "<name>.bad", replacing an older copy,
// and writes one line starting with `topic` that says where the copy is.
// Nothing happens when there is nothing but white space to keep.
void keep_aside(std::string_view name, std::string_view topic, std::size_t limit);

// "Couldn't save on this device".
std::string_view save_failed();

} // namespace pool_client::offline
