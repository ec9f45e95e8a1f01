#pragma once
// Query components of addresses the browser sends back to the client.
#include <string>
#include <string_view>

namespace pool_client::page {

// Percent-decoding of one query component: "+" is a space, "%" and two hex
// digits a byte, any other "%" stays; invalid UTF-8 becomes U+FFFD.
std::string decode(std::string_view component);

// Text with every invalid UTF-8 sequence replaced by U+FFFD.
std::string lossy(std::string_view bytes);

} // namespace pool_client::page
