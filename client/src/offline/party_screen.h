#pragma once
// The party screen's state: the group list, the naming and the running match.
#include "client/src/offline/crew.h"
#include "client/src/offline/party.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pool_client::party {

struct PartyView {
    std::uint8_t page = 0; // 0 list, then the pages of the party screens
    std::vector<Crew> crews;
    std::unique_ptr<Match> match;
    std::optional<std::pair<std::string, bool>> note; // moved into the toast slot
    float scroll = 0;

    // The running match, while one is played.
    play::Play* running() { return match ? &match->play : nullptr; }
    // Records a finished match once.
    void settle(double now);
};

} // namespace pool_client::party
