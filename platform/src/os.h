#pragma once
// Operating-system services: data folder, environment, whole files, the
// user's interface language, the default browser and process exit.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pool_platform::os {

// %APPDATA%\Vorlane on Windows; $XDG_DATA_HOME/Vorlane, else
// ~/.local/share/Vorlane elsewhere. Empty when no home is known.
std::filesystem::path data_dir();
// The raw value, absent when the variable is not set.
std::optional<std::string> env(const char* name);

struct FileError {
    bool missing = false; // the file does not exist
    std::string text;
};
std::variant<std::string, FileError> read_file(const std::filesystem::path& path);
// Creates the parent folders and replaces the file whole; the error text on failure.
std::optional<std::string> write_file(const std::filesystem::path& path, std::string_view bytes);
// The same for a credential: the side file is created readable by the owner
// only (0600), so the secret is never visible to other users, not even briefly.
std::optional<std::string> write_private_file(const std::filesystem::path& path,
                                              std::string_view bytes);
// A missing file counts as removed.
std::optional<std::string> remove_file(const std::filesystem::path& path);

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
