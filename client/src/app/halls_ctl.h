#pragma once
// The halls' requests: the cup run as the server reports it, the street
// table's prize allowance, and the guard against a second cup.
#include "client/src/kit/act.h"
#include "core/src/proto.h"
#include "core/src/proto_lobby.h"

#include <cstdint>
#include <string>

namespace pool_client {
struct Client;
}

namespace pool_client::halls {

// The street allowance is asked for this often until answered, and after a
// refusal this much later.
inline constexpr double ASK_EVERY = 4.0;
inline constexpr double ASK_AFTER_REFUSAL = 12.0;

// Every frame: "halls" on the street hall until the allowance is known.
void poll(Client& c, double now);
// "run" (after the account step has taken its coins).
void on_run(Client& c, const pool_core::proto::Run& r);
// "halls".
void on_halls(Client& c, const pool_core::proto::Halls& h);
// A refusal while the street hall waits for its allowance; true when it was that.
bool street_refused(Client& c, const std::string& code, double now);
// A quick game at `table` may start: a cup table other than the running
// cup's is refused with a toast. The cup view survives only for the run's table.
bool quick_allowed(Client& c, std::uint8_t table, double now);
// OpenTours, OpenKids (arming a kids lock that has a PIN), OpenAsphalt.
void act(Client& c, const screens::Act& a, double now);
// Opens hall `kind` (0 cups, 1 kids, 2 street), on the running cup's kind and fee.
void open(Client& c, std::uint8_t kind, double now);
// The halls page preview at start-up ("kids", "asphalt", else the
// tournaments hall): row 0, fee 0, three street prize wins left.
void preview(Client& c, const std::string& which, double now);
// A new sign-in: the run, the cup view and the street allowance belong to
// the account before it.
void signed_in_anew(Client& c);

} // namespace pool_client::halls
