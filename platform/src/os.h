#pragma once
// Operating-system services: data folder, environment, whole files, the
// user's interface language, the default browser and process exit.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/src/result.h"

namespace pool_platform::os {

// %APPDATA%\Vorlane on Windows; $XDG_DATA_HOME/Vorlane, else
// ~/.local/share/Vorlane elsewhere. Empty when no home is known.
std::filesystem::path data_dir();
// The raw value, absent when the variable is not set.
std::optional<std::string> env(const char* name);

struct FileError {
    enum class Kind : std::uint8_t {
        missing,     // the file does not exist
        folder,      // a folder stands in its place (or a link to one)
        special,     // a device, pipe, socket (or a link to one): never opened
        too_large,   // over the caller's limit
        unreadable,  // it exists but cannot be read (no access, an I/O error)
        broken_link, // a link that leads to nothing, or round in a loop
    };
    Kind kind = Kind::unreadable;
    std::string text;
};
// Why the entry at `path` is no regular file, told from its kind alone (links
// followed) without opening it; none for a regular file.
std::optional<FileError> not_regular(const std::filesystem::path& path);
// The whole file when it is a regular file of at most `limit` bytes. Opens
// nothing but a regular file (and that without waiting, should a pipe or
// device take its place in between) and never reads past the limit.
pool_core::Result<std::string, FileError> read_file(const std::filesystem::path& path,
                                                    std::size_t limit);
// At most the first `limit` bytes of a regular file, whatever its size: for a
// reader that looks for one record in a file too large to take whole.
pool_core::Result<std::string, FileError> read_head(const std::filesystem::path& path,
                                                    std::size_t limit);

enum class Access : std::uint8_t {
    shared,     // as the process's umask allows
    owner_only, // 0600, for credentials
};
// Creates the parent folders and replaces the file whole: the bytes go to a side
// file that is flushed to disk, then renamed over the old one, and the folder is
// flushed too, so a crash or power loss leaves the old file or the new one.
// Success once the rename took place: a folder that may be written but not
// listed cannot be opened to flush it, and the save stands all the same. On
// an error the old file is where it was. What `not_regular` refuses, other than
// a missing file, is left there: an error.
pool_core::Status write_file(const std::filesystem::path& path, std::string_view bytes,
                             Access access = Access::shared);
// Replaces the file at `path` as write_file does, keeping the old one as
// `kept` (replacing a file there): the old file moves only once the new bytes
// are on disk, and it is put back should the new one not take its place; once
// the new one has, the call succeeds, as write_file does. On an error `path`
// is as it was. The old file may be one that cannot be read (too large, no
// access) or a link that leads nowhere; a folder, pipe, socket or device is
// refused as write_file refuses it.
pool_core::Status replace_keeping(const std::filesystem::path& path, std::string_view bytes,
                                  const std::filesystem::path& kept,
                                  Access access = Access::shared);
// A missing file counts as removed.
pool_core::Status remove_file(const std::filesystem::path& path);
// Renames `from` to `to`, replacing a file there.
pool_core::Status rename_file(const std::filesystem::path& from, const std::filesystem::path& to);
// Removes the side files that write_file left in `dir` when its process died
// before the rename (their names carry the writer's process id); the side
// files of another process still running are kept. Call it before this process
// writes there: a name with its own id is then an earlier process's. How many
// were removed.
std::size_t remove_dead_side_files(const std::filesystem::path& dir);

// The user's interface language as a Windows language identifier (primary
// language in the low 10 bits). Elsewhere it is derived from the locale
// variables; absent when unknown.
std::optional<std::uint16_t> ui_language();
std::optional<std::uint16_t> language_id(std::string_view locale);

// Opens an http, https or mailto address in the default browser without a
// shell; false when the address is refused or the launcher cannot start.
bool url_allowed(std::string_view url);
bool open_url(std::string_view url);

[[noreturn]] void exit(int code);

} // namespace pool_platform::os
