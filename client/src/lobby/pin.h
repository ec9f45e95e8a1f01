#pragma once
// The PIN pad of the kids lock: its screen state and the checks it runs.
#include "client/src/app/act.h"
#include "client/src/app/kidslock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pool_client {
struct Client;
}

namespace pool_client::pin {

struct PinView {
    std::uint8_t goal = 0; // 1 set, 2 change, 3 remove, 4 unlock
    std::string typed;
    std::optional<screens::Act> held; // the request waiting for the PIN
    std::optional<std::string> note;
};

// Opens the pad for a goal, with a held request when the lock stopped one.
void open_pin(Client& c, std::uint8_t goal, std::optional<screens::Act> held, double now);
// A full PIN was typed on the pad.
void pin_entered(Client& c, std::string digits, double now);

} // namespace pool_client::pin
