#include "platform/src/os.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <thread>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace fs = std::filesystem;

namespace pool_platform::os {

namespace {

constexpr const char* FOLDER = "Vorlane";

// Our own texts of what stands in a file's place or went wrong with it; the
// system's error texts pass as it gives them.
constexpr const char* NO_FILE = "нет такого файла";
constexpr const char* BROKEN_LINK = "ссылка никуда не ведёт";
constexpr const char* IS_FOLDER = "это папка";
constexpr const char* NOT_REGULAR = "не обычный файл";
#ifdef _WIN32
constexpr const char* READ_FAILED = "чтение не удалось";
constexpr const char* WRITE_FAILED = "запись не удалась";
#endif

bool ascii_ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

} // namespace

std::optional<std::string> env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

fs::path data_dir() {
#ifdef _WIN32
    if (auto app = env("APPDATA"); app && !app->empty()) return fs::path(*app) / FOLDER;
    return {};
#else
    if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && fs::path(*xdg).is_absolute()) {
        return fs::path(*xdg) / FOLDER;
    }
    if (auto home = env("HOME"); home && !home->empty()) {
        return fs::path(*home) / ".local" / "share" / FOLDER;
    }
    return {};
#endif
}

std::optional<FileError> not_regular(const fs::path& path) {
    using K = FileError::Kind;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found && ec != std::errc::not_a_directory) {
        // A link is there, but what it names is not.
        std::error_code link_ec;
        if (fs::is_symlink(fs::symlink_status(path, link_ec)))
            return FileError{K::broken_link, BROKEN_LINK};
        return FileError{K::missing, NO_FILE};
    }
    if (ec == std::errc::too_many_symbolic_link_levels)
        return FileError{K::broken_link, ec.message()};
    if (ec) return FileError{K::unreadable, ec.message()};
    if (fs::is_directory(st)) return FileError{K::folder, IS_FOLDER};
    if (!fs::is_regular_file(st)) return FileError{K::special, NOT_REGULAR};
    return std::nullopt;
}

namespace {

pool_core::Err<FileError> file_error(FileError::Kind kind, std::string text) {
    return pool_core::err(FileError{kind, std::move(text)});
}

std::string over_limit(std::uintmax_t size, std::size_t limit) {
    return std::to_string(size) + " байт, больше предела " + std::to_string(limit);
}

#ifndef _WIN32
// An open regular file and its size at the open.
struct Fd {
    int fd = -1;
    std::uintmax_t size = 0;
    Fd(int f, std::uintmax_t n) : fd(f), size(n) {}
    Fd(Fd&& o) noexcept : fd(std::exchange(o.fd, -1)), size(o.size) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd& operator=(Fd&&) = delete;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// Why a path that would not open is no file to read: the entry may have changed
// since it was looked at.
FileError open_failure(const fs::path& path, int e) {
    if (auto why = not_regular(path)) return std::move(*why);
    return {FileError::Kind::unreadable, std::strerror(e)};
}

pool_core::Result<Fd, FileError> open_regular(const fs::path& path) {
    using K = FileError::Kind;
    // Opening a pipe or a device is not harmless (it wakes a writer waiting on
    // the pipe, a driver acts on it), so only a regular file is opened.
    if (auto why = not_regular(path)) return pool_core::err(std::move(*why));
    // Non-blocking all the same, and its kind checked again once open: a pipe or
    // a device may take the file's place in between.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return pool_core::err(open_failure(path, errno));
    Fd f(fd, 0);
    struct stat st {};
    if (::fstat(fd, &st) != 0) return file_error(K::unreadable, std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return file_error(K::folder, IS_FOLDER);
    if (!S_ISREG(st.st_mode)) return file_error(K::special, NOT_REGULAR);
    f.size = static_cast<std::uintmax_t>(st.st_size);
    return f;
}
#endif

} // namespace

pool_core::Result<std::string, FileError> read_file(const fs::path& path, std::size_t limit) {
    using K = FileError::Kind;
#ifdef _WIN32
    if (auto why = not_regular(path)) return pool_core::err(std::move(*why));
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return file_error(K::unreadable, ec.message());
    if (size > limit) return file_error(K::too_large, over_limit(size, limit));
    std::ifstream f(path, std::ios::binary);
    if (!f) return file_error(K::unreadable, std::strerror(errno));
    std::string out(static_cast<std::size_t>(size), '\0');
    f.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<std::size_t>(f.gcount()));
    if (f.bad()) return file_error(K::unreadable, READ_FAILED);
    return out;
#else
    auto opened = open_regular(path);
    if (!opened) return pool_core::err(std::move(opened.error()));
    const Fd& f = *opened;
    const auto size = f.size;
    if (size > limit) return file_error(K::too_large, over_limit(size, limit));
    // One byte more than allowed tells a file that grew since the check.
    std::string out(static_cast<std::size_t>(size) + 1, '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (out.size() > limit) break;
            out.resize(std::min(out.size() * 2 + 64, limit + 1));
        }
        const ssize_t n = ::read(f.fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return file_error(K::unreadable, std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > limit) return file_error(K::too_large, over_limit(got, limit));
    out.resize(got);
    return out;
#endif
}

pool_core::Result<std::string, FileError> read_head(const fs::path& path, std::size_t limit) {
    using K = FileError::Kind;
#ifdef _WIN32
    if (auto why = not_regular(path)) return pool_core::err(std::move(*why));
    std::ifstream f(path, std::ios::binary);
    if (!f) return file_error(K::unreadable, std::strerror(errno));
    std::string out(limit, '\0');
    f.read(out.data(), static_cast<std::streamsize>(out.size()));
    out.resize(static_cast<std::size_t>(f.gcount()));
    if (f.bad()) return file_error(K::unreadable, READ_FAILED);
    return out;
#else
    auto opened = open_regular(path);
    if (!opened) return pool_core::err(std::move(opened.error()));
    std::string out(limit, '\0');
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::read(opened->fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return file_error(K::unreadable, std::strerror(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
#endif
}

#ifndef _WIN32
namespace {

std::string errno_text() {
    return std::strerror(errno);
}

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The folder's entry for the renamed file reaches the disk only with the folder.
// A folder that may be written but not listed cannot be opened to flush it.
void sync_folder(const fs::path& dir) {
    const int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace
#endif

namespace {

// The bytes in a side file next to `path`, on disk: its path.
pool_core::Result<fs::path> write_side(const fs::path& path, std::string_view bytes,
                                       Access access) {
    using pool_core::err;
    std::error_code ec;
#ifdef _WIN32
    (void)access;
    fs::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return err(std::strerror(errno));
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        f.flush();
        if (!f) {
            fs::remove(tmp, ec);
            return err(WRITE_FAILED);
        }
    }
#else
    // A side file of our own (never one planted or left by another writer), created
    // with the final permissions so that a credential is never readable by others.
    static std::atomic<unsigned> serial{0};
    fs::path tmp = path;
    tmp += ".tmp." + std::to_string(::getpid()) + "." + std::to_string(serial++);
    const mode_t mode = access == Access::owner_only ? 0600 : 0666;
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return err(errno_text());
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
    std::string why = ok ? std::string() : errno_text();
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno_text();
    }
    if (!ok) {
        fs::remove(tmp, ec);
        return err(why);
    }
#endif
    return tmp;
}

// The side file renamed into place, then the folder's entry flushed where the
// folder can be opened. Only the rename decides: once it took place the new
// bytes are the file, and an error would tell the caller the old one still is.
pool_core::Status put_in_place(const fs::path& tmp, const fs::path& path) {
    std::error_code ec;
    fs::rename(tmp, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return pool_core::err(ec.message());
    }
#ifndef _WIN32
    sync_folder(path.parent_path());
#endif
    return {};
}

} // namespace

pool_core::Status write_file(const fs::path& path, std::string_view bytes, Access access) {
    using pool_core::err;
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) return err(ec.message());
    }
    // A folder, pipe, socket or device in the file's place, or a link to one, is
    // someone's, not a save of ours: the rename would replace it. So would it a
    // link that leads nowhere, which a read refuses as well.
    if (auto why = not_regular(path); why && why->kind != FileError::Kind::missing)
        return err(why->text);
    // A crash halfway must not leave a cut file behind: write aside, then rename.
    auto tmp = write_side(path, bytes, access);
    if (!tmp) return err(std::move(tmp.error()));
    return put_in_place(*tmp, path);
}

pool_core::Status replace_keeping(const fs::path& path, std::string_view bytes,
                                  const fs::path& kept, Access access) {
    using pool_core::err;
    if (auto why = not_regular(path); why && why->kind != FileError::Kind::broken_link)
        return err(why->text);
    // Nothing moves before the new bytes are on disk: a full disk or a folder
    // that cannot be written leaves the old file where it was.
    auto tmp = write_side(path, bytes, access);
    if (!tmp) return err(std::move(tmp.error()));
    std::error_code ec;
#ifndef _WIN32
    // A second name for the old file first, where the file system allows one:
    // then one rename replaces it, and no moment leaves `path` empty.
    fs::remove(kept, ec);
    const bool linked = ::link(path.c_str(), kept.c_str()) == 0;
#else
    const bool linked = false;
#endif
    if (!linked) {
        fs::rename(path, kept, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(*tmp, ignored);
            return err(ec.message());
        }
    }
    pool_core::Status put = put_in_place(*tmp, path);
    if (!put) {
        // The side file did not take the old one's place: drop the second name,
        // or move the old file back.
        if (linked)
            fs::remove(kept, ec);
        else
            fs::rename(kept, path, ec);
    }
    return put;
}

pool_core::Status remove_file(const fs::path& path) {
    std::error_code ec;
    fs::remove(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return pool_core::err(ec.message());
    return {};
}

pool_core::Status rename_file(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) return pool_core::err(ec.message());
    return {};
}

std::size_t remove_dead_side_files(const fs::path& dir) {
#ifdef _WIN32
    (void)dir;
    return 0;
#else
    // "NAME.tmp.PID.SERIAL", as write_file names them.
    const auto writer = [](std::string_view name) -> std::optional<pid_t> {
        const std::size_t tmp = name.rfind(".tmp.");
        if (tmp == std::string_view::npos || tmp == 0) return std::nullopt;
        const std::string_view rest = name.substr(tmp + 5);
        const std::size_t dot = rest.find('.');
        if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size())
            return std::nullopt;
        const auto digits = [](std::string_view d) {
            return d.size() <= 18 &&
                   std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
        };
        if (!digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) return std::nullopt;
        const long long pid = std::stoll(std::string(rest.substr(0, dot)));
        if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
        return static_cast<pid_t>(pid);
    };
    std::size_t removed = 0;
    std::error_code ec;
    fs::directory_iterator it(dir, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::optional<pid_t> pid = writer(name);
        if (!pid) continue;
        // This process has written nothing yet when it sweeps: its own id in a
        // name is an older process that had the same id.
        const bool alive = *pid != ::getpid() && (::kill(*pid, 0) == 0 || errno == EPERM);
        if (alive) continue;
        std::error_code kind_ec;
        if (!it->is_regular_file(kind_ec) && !it->is_symlink(kind_ec)) continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) ++removed;
    }
    return removed;
#endif
}

std::optional<std::uint16_t> language_id(std::string_view locale) {
    // "ru_RU.UTF-8", "zh-CN", "C": the language part up to '_', '-', '.' or '@'.
    const auto end = locale.find_first_of("_-.@");
    const std::string_view lang = locale.substr(0, end);
    static constexpr std::array<std::pair<std::string_view, std::uint16_t>, 48> table{{
        {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
        {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
        {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
        {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18},
        {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E},
        {"tr", 0x1F}, {"ur", 0x20}, {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24},
        {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A}, {"hy", 0x2B},
        {"az", 0x2C}, {"ka", 0x37}, {"hi", 0x39}, {"kk", 0x3F}, {"ky", 0x40}, {"uz", 0x43},
    }};
    for (const auto& [code, primary] : table) {
        // SUBLANG_DEFAULT in the high bits, as Windows reports a plain language.
        if (ascii_ieq(code, lang)) return static_cast<std::uint16_t>(primary | (1u << 10));
    }
    return std::nullopt;
}

std::optional<std::uint16_t> ui_language() {
#ifdef _WIN32
    return static_cast<std::uint16_t>(GetUserDefaultUILanguage());
#else
    // LANGUAGE is a colon list of preferences; the first entry decides.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        auto v = env(name);
        if (!v || v->empty()) continue;
        std::string_view first(*v);
        first = first.substr(0, first.find(':'));
        if (first.empty()) continue;
        return language_id(first);
    }
    return std::nullopt;
#endif
}

bool url_allowed(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view scheme = url.substr(0, colon);
    const std::string_view rest = url.substr(colon + 1);
    for (char c : url) {
        // Blanks, quotes and controls could split the address into more
        // arguments on the Windows launcher's command line.
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '"') return false;
    }
    if (ascii_ieq(scheme, "http") || ascii_ieq(scheme, "https")) {
        return rest.size() > 2 && rest.substr(0, 2) == "//";
    }
    return ascii_ieq(scheme, "mailto") && !rest.empty();
}

bool open_url(std::string_view url) {
    if (!url_allowed(url)) return false;
#ifdef _WIN32
    std::wstring cmd = L"rundll32.exe url.dll,FileProtocolHandler ";
    const int n =
        MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), nullptr, 0);
    std::wstring wurl(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, url.data(), static_cast<int>(url.size()), wurl.data(), n);
    cmd += wurl;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        return false;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
#else
    std::string arg(url);
    char prog[] = "xdg-open";
    char* argv[] = {prog, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, prog, nullptr, nullptr, argv, environ) != 0) return false;
    // Reap the launcher so it leaves no zombie behind.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

void exit(int code) {
    std::fflush(nullptr);
    std::exit(code);
}

} // namespace pool_platform::os
