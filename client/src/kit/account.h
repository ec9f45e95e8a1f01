#pragma once
// The player's account as the server describes it, and the data folder: small
// whole files by name, one per local record. Failures are one line on
// standard error; callers only see "nothing" or "no".

#include "core/src/result.h"
#include "core/src/shop.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pool_client {

// The signed-in player's account as the server last described it.
struct Profile {
    std::optional<std::int64_t> banned_until;
    std::optional<std::int64_t> deleting;
    std::string nick, flag, avatar, code;
    std::int64_t coins = 0;
    std::int64_t owned = 0;
    std::uint32_t rings = 0;
    std::array<std::uint16_t, 21> ring_pts{};
    std::uint64_t xp = 0;
    std::int64_t aura = 0;
    std::int32_t wins = 0, losses = 0, rating = 0, rated = 0;
    pool_core::shop::Gear gear{};
    bool appealed = false, photo_ok = false, owner = false, pgs = false;
};

} // namespace pool_client

namespace pool_client::account::store {

// The `home` option, else the per-user data folder; none when neither is known.
std::optional<std::filesystem::path> dir();
// The entry's text trimmed of surrounding white space; none when there is no
// folder, no file, nothing but space, or the file cannot be read. A file over
// `limit` bytes, unreadable, not UTF-8 or a link that leads nowhere is first
// kept as "<name>.bad" (one line says why), so no later write loses it; a
// folder, pipe, socket or device in its place (or a link to one) is left where
// it is, never opened.
// What a read refused, for an owner that can save a part of it: the bytes of a
// file that is not UTF-8, or the first `head` bytes of one over the limit (none
// when `head` is 0). Never more than the larger of the limit and `head`.
// `hold`: a file that would go aside whole is left where it is, silently, and
// `held` says why it would have gone; the owner then ends the hold with
// `replace_held` or `put_aside`.
struct Refused {
    std::size_t head = 0;
    std::string bytes;
    bool hold = false;
    std::optional<std::string> held;
};
std::optional<std::string> read(std::string_view name, std::size_t limit,
                                Refused* refused = nullptr);
// Replaces the entry whole (written aside, then renamed into place); a secret
// entry is readable by its owner alone. A link that leads nowhere is first kept
// as "<name>.bad", as a read keeps it; what a read leaves where it is, a write
// does not replace (no).
bool write(std::string_view name, std::string_view bytes, bool secret = false);
// Ends a read's hold with `bytes` in the held file's place: they reach the disk
// first, and only then does the held file go to "<name>.bad" (the read's line
// says why and where) and the new one take its place. A failure writes no line
// and leaves the held file where it was: its text, for the owner's own line.
pool_core::Status replace_held(std::string_view name, std::string_view bytes,
                               const Refused& refused);
// Ends a read's hold without a replacement: the held file goes aside as the
// read would have moved it, with the read's line.
void put_aside(std::string_view name, const Refused& refused);
// A missing entry counts as removed.
void remove(std::string_view name);
// Keeps the entry as "<name>.bad" (owner-only, replacing an older one) for a
// person to look at before anything is written over it: its bytes are copied
// when they can be read within `limit`, the file is renamed otherwise. The
// path kept; none when there was nothing but white space, no such file, or
// nothing may reach the disk.
std::optional<std::filesystem::path> keep_aside(std::string_view name, std::size_t limit);
// Removes the side files of saves that a crash cut short. At start-up, before
// the first write.
void sweep();

// While on (screen previews), nothing reaches the disk: writes and removals
// land in a copy in memory, which later reads see before the folder.
void keep_in_memory(bool on);

} // namespace pool_client::account::store
