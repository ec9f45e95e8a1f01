#pragma once
// The game's web addresses, all from here: the game's site on the built-in
// server's host (invite links, QR codes, share texts, the analytics page) and
// the maker's site (its name on the About card and the cloth, its pages).

#include <optional>
#include <string>
#include <string_view>

namespace pool_client::web {

// The maker's site.
inline constexpr std::string_view MAKER = "vorlane.net";

// The web scheme of a server address: "https" for wss://, "http" for ws://,
// empty for anything else.
constexpr std::string_view scheme_of(std::string_view server) {
    if (server.starts_with("wss://")) return "https";
    if (server.starts_with("ws://")) return "http";
    return {};
}

// The host part (with its port) of a ws:// or wss:// address; empty when it has none.
constexpr std::string_view host_of(std::string_view server) {
    if (scheme_of(server).empty()) return {};
    std::string_view rest = server.substr(server.find("://") + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    return rest.substr(0, rest.find('/'));
}

// The web root of a ws:// or wss:// server address, ending in "/": the host
// and the path up to its last "/".
std::optional<std::string> site_root(std::string_view server);

// "https://" and the built-in server's host, no closing slash.
const std::string& game_site();
// The game's page: the game's site and "/app/Vorlane/".
const std::string& app_page();
// The web play page: the game's site and "/app/Vorlane/play/".
const std::string& play_page();

// "https://" and the maker's site.
const std::string& maker_site();
// The sign-in service's account page on the maker's site.
const std::string& logins_page();
// The program's page and the maker's page in the app store.
const std::string& store_page();
const std::string& developer_page();
// The support mailbox.
const std::string& support_mail();
// The maker's site name in capitals, as the cloth prints it.
const std::string& cloth_name();

} // namespace pool_client::web
