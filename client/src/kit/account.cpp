#include "client/src/kit/account.h"

#include "client/src/kit/options.h"
#include "core/src/ucd.h"
#include "platform/src/log.h"
#include "platform/src/os.h"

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
    pool_platform::log::line(out);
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

std::optional<std::string> trimmed(const std::string& text) {
    const std::string_view kept = pool_core::ucd::trim(text);
    if (kept.empty()) return std::nullopt;
    return std::string(kept);
}

std::filesystem::path bad_of(const std::filesystem::path& path) {
    std::filesystem::path bad = path;
    bad += ".bad";
    return bad;
}

// A kept file is the owner's alone, whatever the damaged one allowed (a link
// has no rights of its own).
void owner_only(const std::filesystem::path& bad) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(bad, ec);
    if (ec || !fs::is_regular_file(st)) return;
    fs::permissions(bad, st.permissions() & (fs::perms::owner_read | fs::perms::owner_write),
                    fs::perm_options::replace, ec);
}

// The file moved to "<name>.bad": the owner's alone now, and one line says why
// and where.
void moved_to_bad(const std::filesystem::path& path, std::string_view why) {
    const std::filesystem::path bad = bad_of(path);
    owner_only(bad);
    line("файл {}: {}", path.string(), std::string(why) + " — перенесён в " + bad.string());
}

// Moves a file that cannot be read whole out of the way; the line says why and
// where.
void set_aside(const std::filesystem::path& path, std::string_view why) {
    if (auto moved = pool_platform::os::rename_file(path, bad_of(path)); !moved) {
        line("файл {}: {}", path.string(), std::string(why) + "; не отложен: " + moved.error());
        return;
    }
    moved_to_bad(path, why);
}

using Kind = pool_platform::os::FileError::Kind;

// What is moved aside whole: its bytes cannot be read, or not all of them.
bool moved_aside(Kind k) {
    return k == Kind::too_large || k == Kind::unreadable || k == Kind::broken_link;
}

// Copies bytes that were read but cannot be used; the line says why and where.
void copy_aside(const std::filesystem::path& path, std::string_view bytes, std::string_view why) {
    const std::filesystem::path bad = bad_of(path);
    const auto done =
        pool_platform::os::write_file(bad, bytes, pool_platform::os::Access::owner_only);
    if (!done) {
        line("файл {}: {}", path.string(),
             std::string(why) + "; копия не сохранена: " + done.error());
        return;
    }
    line("файл {}: {}", path.string(), std::string(why) + " — копия сохранена как " + bad.string());
}

constexpr std::string_view NOT_UTF8 = "не текст UTF-8";
constexpr std::string_view NOT_PLAIN = "не простое имя файла";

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

std::optional<std::string> read(std::string_view name, std::size_t limit, Refused* refused) {
    bool on_disk = true; // previews leave the folder as it is, bad files included
    {
        Memory& m = memory();
        std::lock_guard l(m.mu);
        if (m.on) {
            if (auto it = m.entries.find(name); it != m.entries.end()) {
                if (!it->second) return std::nullopt;
                return trimmed(*it->second);
            }
            on_disk = false;
        }
    }
    const auto path = path_of(name);
    if (!path) return std::nullopt;
    if (!plain(name)) {
        line("файл {}: {}", path->string(), NOT_PLAIN);
        return std::nullopt;
    }
    auto got = pool_platform::os::read_file(*path, limit);
    if (!got) {
        const pool_platform::os::FileError& e = got.error();
        if (e.kind == Kind::missing) return std::nullopt;
        // Taken before the file is moved aside; bounded, however large it grew.
        if (e.kind == Kind::too_large && refused && refused->head > 0) {
            if (auto head = pool_platform::os::read_head(*path, refused->head))
                refused->bytes = std::move(*head);
        }
        if (on_disk && moved_aside(e.kind) && refused && refused->hold) {
            refused->held = e.text;
        } else if (on_disk && moved_aside(e.kind)) {
            set_aside(*path, e.text);
        } else {
            line("файл {}: {}", path->string(), e.text);
        }
        return std::nullopt;
    }
    if (!pool_core::ucd::valid(*got)) {
        if (on_disk)
            copy_aside(*path, *got, NOT_UTF8);
        else
            line("файл {}: {}", path->string(), NOT_UTF8);
        if (refused) refused->bytes = std::move(*got);
        return std::nullopt;
    }
    return trimmed(*got);
}

std::optional<std::filesystem::path> keep_aside(std::string_view name, std::size_t limit) {
    {
        Memory& m = memory();
        std::lock_guard l(m.mu);
        if (m.on) return std::nullopt;
    }
    const auto path = path_of(name);
    if (!path || !plain(name)) return std::nullopt;
    auto got = pool_platform::os::read_file(*path, limit);
    const std::filesystem::path bad = bad_of(*path);
    if (!got) {
        if (!moved_aside(got.error().kind)) return std::nullopt;
        if (auto moved = pool_platform::os::rename_file(*path, bad); !moved) {
            line("файл {}: {}", bad.string(), moved.error());
            return std::nullopt;
        }
        owner_only(bad);
        return bad;
    }
    if (pool_core::ucd::trim(*got).empty()) return std::nullopt;
    if (auto done = pool_platform::os::write_file(bad, *got, pool_platform::os::Access::owner_only);
        !done) {
        line("файл {}: {}", bad.string(), done.error());
        return std::nullopt;
    }
    return bad;
}

void sweep() {
    {
        Memory& m = memory();
        std::lock_guard l(m.mu);
        if (m.on) return;
    }
    const auto folder = dir();
    if (!folder) return;
    if (const std::size_t n = pool_platform::os::remove_dead_side_files(*folder); n > 0)
        line("папка игры {}: убраны брошенные файлы записи ({})", folder->string(),
             std::to_string(n));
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
        line("файл {}: {}", path->string(), NOT_PLAIN);
        return false;
    }
    // A link that leads nowhere goes aside as a read would put it, rather than be
    // replaced unseen (its file may be on a drive not mounted yet).
    if (auto why = pool_platform::os::not_regular(*path); why && why->kind == Kind::broken_link)
        set_aside(*path, why->text);
    const auto access =
        secret ? pool_platform::os::Access::owner_only : pool_platform::os::Access::shared;
    if (auto done = pool_platform::os::write_file(*path, bytes, access); !done) {
        line("файл {}: {}", path->string(), done.error());
        return false;
    }
    return true;
}

pool_core::Status replace_held(std::string_view name, std::string_view bytes,
                               const Refused& refused) {
    const auto path = path_of(name);
    if (!path || !plain(name) || !refused.held) return pool_core::err("файл не удержан");
    if (auto done = pool_platform::os::replace_keeping(*path, bytes, bad_of(*path)); !done)
        return pool_core::err(done.error());
    moved_to_bad(*path, *refused.held);
    return {};
}

void put_aside(std::string_view name, const Refused& refused) {
    const auto path = path_of(name);
    if (path && plain(name) && refused.held) set_aside(*path, *refused.held);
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
        line("файл {}: {}", path->string(), NOT_PLAIN);
        return;
    }
    if (auto done = pool_platform::os::remove_file(*path); !done) {
        line("файл {}: {}", path->string(), done.error());
    }
}

} // namespace pool_client::account::store
