#pragma once
// The program's options: environment variables "POOL_" + the upper-case name,
// then a few command-line words. Every malformed value falls back quietly.

#include "core/src/proto_out.h"
#include "core/src/shop.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#ifndef POOL_DEFAULT_SERVER
#define POOL_DEFAULT_SERVER "wss://play.vorlane.net/app/Vorlane/ws"
#endif

namespace pool_client {

// The game server used when the `server` option is not given.
inline constexpr std::string_view DEFAULT_SERVER = POOL_DEFAULT_SERVER;

// The option's value: none when the variable is absent, empty or not UTF-8.
std::optional<std::string> setting(std::string_view name);

struct Cli {
    std::string server{DEFAULT_SERVER};
    std::optional<std::string> name{}; // none: the word for a player, in the language of the moment
    std::optional<std::string> join{};
    bool create = false;
    bool quick = false;
    std::optional<std::string> snap_dir{};
    bool autoplay = false;
    bool autowatch = false;
    std::optional<std::uint32_t> exit_after{};
    std::optional<std::uint32_t> drop_after{};
    bool mute = false;
    float volume = 1.0f;
    bool flat = false;
    std::uint64_t table = 0;
    std::optional<std::uint64_t> tour{};
    bool lang_screen = false;
    bool board_screen = false;
    std::optional<pool_core::proto::Scope> board_scope{};
    bool settings_screen = false;
    bool about_screen = false;
    bool tutorial_screen = false;
    bool profile_screen = false;
    std::optional<std::string> profile_query{};
    std::optional<std::string> delete_screen{};
    std::optional<std::string> photo_screen{};
    std::optional<std::string> play_screen{};
    std::optional<std::string> practice_screen{};
    std::optional<std::string> party_screen{};
    bool duel_screen = false;
    std::optional<std::string> rewards_screen{};
    std::optional<std::string> hall_screen{};
    std::optional<std::string> shop_screen{};
    std::optional<std::string> bracket_screen{};
    std::optional<std::int64_t> sample_coins{};
    std::optional<std::string> sample_rematch{};
    std::optional<std::string> sample_award{};
    std::optional<std::int32_t> sample_sky{};
    std::optional<std::string> sample_friends{};
    std::optional<std::string> sample_tapes{};
    pool_core::shop::Gear sample_gear{};
    std::optional<std::uint32_t> lessons{};
    std::optional<std::uint8_t> contrast{};
    bool owner = false;
    std::optional<std::uint8_t> intro_screen{};
    std::optional<std::string> rps_screen{};
    std::optional<std::uint8_t> wait_screen{};
    std::optional<std::uint8_t> kids_lock{};
    std::optional<std::string> pin_screen{};
    // Analytics measurement id and API secret; empty turns sending off. Never printed.
    std::string stats_id{};
    std::string stats_secret{};

    // Reads every option, then applies the command-line words (the words after
    // the program's own name). Never fails: malformed values fall back.
    static Cli parse(std::span<const std::string_view> words);
    static Cli parse(int argc, char** argv);

    // The name sent with a game request: the one given, else the localised
    // word for a player, so that a switch of language changes it too.
    std::string player_name() const;
};

} // namespace pool_client
