#pragma once
// The signed-in hub that the lobby pictures and the hub benchmark draw: one
// sample account and rewards record, so the picture shows what is timed.
#include "client/src/lobby/screens.h"
#include "core/src/rewards.h"

#include <cstdint>

namespace pool_client::test {

inline screens::LobbyView sample_lobby(std::int64_t coins = 12840) {
    screens::LobbyView lobby;
    lobby.acct.state = screens::Who::State::SignedIn;
    lobby.acct.nick = "Lena_Star";
    lobby.acct.flag = "de";
    lobby.acct.coins = coins;
    lobby.acct.aura = 1530;
    lobby.acct.xp = 2400;
    lobby.acct.rating = 1583;
    lobby.acct.wins = 12;
    lobby.acct.rings.bits = 0b1011;
    lobby.coins = static_cast<double>(coins);
    lobby.sound_icon = 1;
    return lobby;
}

// Fourteen wins and the daily bonus ready.
inline pool_core::rewards::Board sample_board() {
    pool_core::rewards::Board board;
    board.stand.wins = 14;
    board.ready = true;
    board.sky_paid = 1;
    return board;
}

} // namespace pool_client::test
