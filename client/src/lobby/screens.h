#pragma once
// States of the lobby screens the controller builds and keeps. The screens
// that draw them fill in their own fields.
#include "client/src/app/settings.h"
#include "core/src/proto_lobby.h"
#include "core/src/proto_out.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace pool_client::screens {

struct HallView {
    std::size_t row = 0;
    std::size_t fee = 0;
    std::uint8_t kind = 0; // 0 cups, 1 kids, 2 street
};

struct CodeView {
    std::string typed;
    std::uint8_t kind = 0; // 0 normal, 1 kids
};

// A leaderboard as the leaders screen and the rewards tab hold it.
struct Leaders {
    std::optional<pool_core::proto::Board> board;
    pool_core::proto::Scope scope;
    double asked = -std::numeric_limits<double>::infinity();
    bool refused = false;
};

struct ProfileEdit {
    std::string nick;
    std::string flag;
    std::string avatar;
    std::string code;
    bool pgs = false;
    bool saving = false;

    static ProfileEdit create(std::string nick, std::string flag) {
        ProfileEdit e;
        e.nick = std::move(nick);
        e.flag = std::move(flag);
        return e;
    }
};

struct SettingsView {
    settings::Settings copy;
    bool dragging = false;
    bool changed = false;
};

} // namespace pool_client::screens
