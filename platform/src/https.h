#pragma once
// One HTTPS POST over libcurl: the reply's status code or a failure text.
// Certificates and host names are always checked; plain http is refused.
#include "core/src/result.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pool_platform::https {

struct Post {
    std::string url; // https only
    std::string body;
    std::vector<std::string> headers; // "Name: value"
    long connect_ms = 5000;
    long transfer_ms = 10000;      // the whole exchange after connecting
    std::size_t reply_cap = 65536; // reading stops here; the status is already known
    std::string ca_pem;            // empty: the system's trusted roots (tests trust their own CA)
};

// The HTTP status code of the reply, or the failure text.
pool_core::Result<int> post(const Post& p);

} // namespace pool_platform::https
