#include "client/src/lobby/pin.h"

#include "client/src/app/lib.h"

namespace pool_client::pin {

void open_pin(Client& c, std::uint8_t goal, std::optional<screens::Act> held, double) {
    PinView v;
    v.goal = goal;
    v.held = std::move(held);
    c.screen = Screen::Pin{std::move(v)};
}

void pin_entered(Client&, std::string, double) {}

} // namespace pool_client::pin
