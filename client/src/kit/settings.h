#pragma once
// The player's settings and the kids lock, kept as "settings.json".
#include "client/src/kit/kidslock.h"
#include "core/src/json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pool_client {
struct Cli;
}

namespace pool_client::settings {

struct Settings {
    double fine_deg = 20.0; // fine-aim step per wheel step, 1 to 400
    double swing = 1.0;     // cue-turn smoothness, 0 to 2
    bool sound = true;
    bool power_tap = false;
    std::uint8_t contrast = 0; // at most 4
    bool lines = true;
    kidslock::KidsLock kids;
    std::uint32_t ver = 2;
    friend bool operator==(const Settings&, const Settings&) = default;
};

inline constexpr std::string_view FILE = "settings.json";
// Read limit: a little above the largest document `to_text` writes (about 240 bytes).
inline constexpr std::size_t MAX_FILE = 1024;
// What of a file over MAX_FILE is read for the kids lock alone: enough for a
// document an editor has spread out or padded, and a fixed cost however large
// the file grew.
inline constexpr std::size_t SALVAGE_MAX = 64 * 1024;

// The document read and corrected. On a reader error: the defaults, but with
// the kids lock when its own record still reads (a parent's lock is never lost
// to an unrelated bad value); `error` gets the reader's message.
Settings parse(std::string_view text, std::string* error);

// Reads the file; never fails. An unreadable file is logged and copied aside
// as "settings.json.bad" before anything can replace it. One that must go there
// whole (grown past the limit) with a lock in it is first replaced by a fresh
// file with that lock, so that it holds at every later start; should that
// write fail, the grown file stays where it is for the next start to read.
Settings load();

// Start-up's read: the file, with the sample lock of the `kids_lock` option
// (never over a real armed lock).
Settings load(const Cli& cli);

// The compact document, keys in their fixed order.
std::string to_text(const Settings& s);

// Writes the file through a side file; false when it was not stored (the
// caller shows the save-failure toast).
bool store(const Settings& s);
// The same, except that nothing is written while the `kids_lock` or the PIN
// pad preview is set (the player's real lock stays untouched); true then, as nothing failed.
bool store(const Settings& s, const Cli& cli);

} // namespace pool_client::settings

namespace pool_client::screens {

// The settings page's copy being edited, also drawn over a running table.
struct SettingsView {
    settings::Settings copy;
    std::array<bool, 2> dragging{}; // fine aim, smoothness

    bool dragged() const { return dragging[0] || dragging[1]; }
};

} // namespace pool_client::screens

template <>
inline constexpr auto pool_core::json::form<pool_client::settings::Settings> =
    pool_core::json::record<pool_client::settings::Settings>(
        "Settings", json::def("fine_deg", &pool_client::settings::Settings::fine_deg),
        json::def("swing", &pool_client::settings::Settings::swing),
        json::def("sound", &pool_client::settings::Settings::sound),
        json::def("power_tap", &pool_client::settings::Settings::power_tap),
        json::def("contrast", &pool_client::settings::Settings::contrast),
        json::def("lines", &pool_client::settings::Settings::lines),
        json::def("kids", &pool_client::settings::Settings::kids),
        json::def("ver", &pool_client::settings::Settings::ver));
