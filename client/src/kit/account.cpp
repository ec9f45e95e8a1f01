#include "client/src/kit/account.h"

#include "client/src/kit/options.h"
#include "core/src/ucd.h"
#include "platform/src/os.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace pool_client::account::store {

namespace {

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
        if (c == '/' || c == '\\' || c == '\0' || c == ':') return false;
    }
    return true;
}

// Entries of the in-memory store: text, or none for a removed entry.
struct Memory {
    std::mutex mu;
    bool on = false;
    std::map<std::string, std::optional<std::string>, std::less<>> entries;
};
Memory& memory() {
    static Memory m;
    return m;
}

std::optional<std::string> checked(std::string_view where, const std::string& text) {
    if (!pool_core::ucd::valid(text)) {
        line("файл {}: {}", where, "stream did not contain valid UTF-8");
        return std::nullopt;
    }
    const std::string_view kept = pool_core::ucd::trim(text);
    if (kept.empty()) return std::nullopt;
    return std::string(kept);
}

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

void keep_in_memory(bool on) {
    Memory& m = memory();
    std::lock_guard l(m.mu);
    m.on = on;
    if (!on) m.entries.clear();
}

std::optional<std::string> read(std::string_view name) {
    {
        Memory& m = memory();
        std::lock_guard l(m.mu);
        if (m.on) {
            if (auto it = m.entries.find(name); it != m.entries.end()) {
                if (!it->second) return std::nullopt;
                return checked(name, *it->second);
            }
        }
    }
    const auto path = path_of(name);
    if (!path) return std::nullopt;
    if (!plain(name)) {
        line("файл {}: {}", path->string(), "not a plain file name");
        return std::nullopt;
    }
    auto got = pool_platform::os::read_file(*path);
    if (!got) {
        if (!got.error().missing) line("файл {}: {}", path->string(), got.error().text);
        return std::nullopt;
    }
    return checked(path->string(), *got);
}

bool write(std::string_view name, std::string_view bytes, bool secret) {
    {
        Memory& m = memory();
        std::lock_guard l(m.mu);
        if (m.on) {
            if (!plain(name)) return false;
            m.entries.insert_or_assign(std::string(name), std::string(bytes));
            return true;
        }
    }
    const auto path = path_of(name);
    if (!path) {
        line("некуда сохранить {}: нет папки игры", name);
        return false;
    }
    if (!plain(name)) {
        line("файл {}: {}", path->string(), "not a plain file name");
        return false;
    }
    const auto access =
        secret ? pool_platform::os::Access::owner_only : pool_platform::os::Access::shared;
    if (auto done = pool_platform::os::write_file(*path, bytes, access); !done) {
        line("файл {}: {}", path->string(), done.error());
        return false;
    }
    return true;
}

void remove(std::string_view name) {
    {
        Memory& m = memory();
        std::lock_guard l(m.mu);
        if (m.on) {
            if (plain(name)) m.entries.insert_or_assign(std::string(name), std::nullopt);
            return;
        }
    }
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
