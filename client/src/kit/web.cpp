/*
 * Builds the client's web addresses as strings, from the built-in server's address and the maker's
 * domain. The functions without parameters build their string once, on the first call, and return
 * a reference to it; longer addresses extend shorter ones, as play_page does app_page and, through
 * it, game_site. site_root instead works on whatever address it is given and returns a new string.
 */
#include "client/src/kit/web.h"

#include "client/src/kit/options.h"

namespace pool_client::web {

// game_site joins scheme and host unchecked, so an address lacking either has to stop the build
// here.
static_assert(!host_of(DEFAULT_SERVER).empty(), "the built-in server needs a ws:// or wss:// host");

std::optional<std::string> site_root(std::string_view server) {
    const std::string_view host = host_of(server);
    if (host.empty()) return std::nullopt;
    std::string_view rest = server.substr(server.find("://") + 3);
    // The query goes first so that a slash inside it can't count as path: /x/y?a/b leaves x/.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string_view path = rest.substr(host.size());
    if (!path.empty()) path.remove_prefix(1);
    const std::size_t last = path.rfind('/');
    path = last == std::string_view::npos ? std::string_view{} : path.substr(0, last + 1);
    std::string root(scheme_of(server));
    root += "://";
    root += host;
    root += '/';
    root += path;
    return root;
}

const std::string& game_site() {
    static const std::string s =
        std::string(scheme_of(DEFAULT_SERVER)) + "://" + std::string(host_of(DEFAULT_SERVER));
    return s;
}

const std::string& app_page() {
    static const std::string s = game_site() + "/app/Vorlane/";
    return s;
}

const std::string& play_page() {
    static const std::string s = app_page() + "play/";
    return s;
}

const std::string& maker_site() {
    static const std::string s = "https://" + std::string(MAKER);
    return s;
}

const std::string& logins_page() {
    static const std::string s = maker_site() + "/id/logins?rp=vorlane";
    return s;
}

const std::string& store_page() {
    static const std::string s = "https://apps." + std::string(MAKER) + "/app/vorlane";
    return s;
}

const std::string& developer_page() {
    static const std::string s = "https://apps." + std::string(MAKER) + "/developer/vorlane";
    return s;
}

const std::string& support_mail() {
    static const std::string s = "support@" + std::string(MAKER);
    return s;
}

const std::string& cloth_name() {
    // Only ASCII letters change; a dot or digit stays as it is.
    static const std::string s = [] {
        std::string up(MAKER);
        for (char& c : up)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return up;
    }();
    return s;
}

} // namespace pool_client::web
