/*
 * Keeps small text entries as files in a single folder, taken from the "home" setting or else from
 * the platform's data folder. Reading, writing and removing follow the same order: build the path,
 * refuse a name that is not plain, then touch the disk. Failures come back as nullopt or false,
 * and most are also printed to stderr.
 */
#include "client/src/app/account.h"

#include "client/src/app/options.h"
#include "core/src/ucd.h"
#include "platform/src/os.h"

#include <cstdio>

namespace pool_client::account::store {

namespace {

// Each argument fills the next "{}". With a single "{}" the second pass finds none and b is
// dropped. The search runs over the pattern only, so a "{}" inside an argument is printed as it
// is.
void line(std::string_view pattern, std::string_view a, std::string_view b = {}) {
    // Patterns here have one or two "{}".
    std::string out;
    std::size_t used = 0;
    for (std::string_view arg : {a, b}) {
        const auto at = pattern.find("{}", used);
        if (at == std::string_view::npos) break;
        out.append(pattern.substr(used, at - used));
        out.append(arg);
        used = at + 2;
    }
    out.append(pattern.substr(used));
    out.push_back('\n');
    std::fputs(out.c_str(), stderr);
}

// Entry names come from our own code, but a name with a separator or a dot
// path would reach outside the folder; such names are refused.
bool plain(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        // The colon is refused because Windows reads it as a drive or stream mark.
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    }
    return true;
}

// Does not check the name: an absolute one would replace the folder altogether, so callers must
// pass plain() before using the path for anything but a message.
std::optional<std::filesystem::path> path_of(std::string_view name) {
    auto folder = dir();
    if (!folder) return std::nullopt;
    return *folder / std::filesystem::path(std::string(name));
}

} // namespace

std::optional<std::filesystem::path> dir() {
    if (auto home = setting("home")) return std::filesystem::path(*home);
    auto folder = pool_platform::os::data_dir();
    if (folder.empty()) return std::nullopt;
    return folder;
}

std::optional<std::string> read(std::string_view name) {
    const auto path = path_of(name);
    if (!path) return std::nullopt;
    if (!plain(name)) {
        line("файл {}: {}", path->string(), "not a plain file name");
        return std::nullopt;
    }
    auto got = pool_platform::os::read_file(*path);
    if (!got) {
        // A missing file is the normal state before the first write, so it is not logged.
        if (!got.error().missing) line("файл {}: {}", path->string(), got.error().text);
        return std::nullopt;
    }
    const std::string& text = *got;
    if (!pool_core::ucd::valid(text)) {
        line("файл {}: {}", path->string(), "stream did not contain valid UTF-8");
        return std::nullopt;
    }
    // Outer whitespace is not part of an entry: " abc\n" reads as "abc", and a file of blanks
    // reads as nullopt, just like a missing one.
    const std::string_view kept = pool_core::ucd::trim(text);
    if (kept.empty()) return std::nullopt;
    return std::string(kept);
}

bool write(std::string_view name, std::string_view bytes) {
    const auto path = path_of(name);
    if (!path) {
        line("некуда сохранить {}: нет папки игры", name);
        return false;
    }
    if (!plain(name)) {
        line("файл {}: {}", path->string(), "not a plain file name");
        return false;
    }
    if (auto done = pool_platform::os::write_file(*path, bytes); !done) {
        line("файл {}: {}", path->string(), done.error());
        return false;
    }
    return true;
}

void remove(std::string_view name) {
    const auto path = path_of(name);
    if (!path) return;
    if (!plain(name)) {
        line("файл {}: {}", path->string(), "not a plain file name");
        return;
    }
    if (auto done = pool_platform::os::remove_file(*path); !done) {
        line("файл {}: {}", path->string(), done.error());
    }
}

} // namespace pool_client::account::store
