#pragma once
// The first-shot tutorial on the practice table.
#include <cstdint>

namespace pool_client {
struct Client;
}

namespace pool_client::tutor {

struct Tutor {
    double start_angle = 0;
    std::uint8_t step = 0;
    std::uint8_t flag = 0;
};

// Starts the tutorial on the practice screen just opened.
void begin(Client& c, double now);

} // namespace pool_client::tutor
