// The game's web addresses come from one place: the game's site on the
// built-in server's host, the maker's site for its pages; no placeholder
// domain is left in any of them.
#include "client/src/kit/web.h"

#include "client/src/app/stats.h"
#include "client/src/kit/options.h"
#include "client/src/kit/share.h"
#include "client/src/lobby/deletion.h"

#include <gtest/gtest.h>

namespace pool_client {
namespace {

TEST(Web, TheGamesSiteIsTheBuiltInServersHost) {
    static_assert(web::host_of("wss://play.vorlane.net/app/Vorlane/ws") == "play.vorlane.net");
    static_assert(web::host_of("ws://h:8080?x") == "h:8080");
    static_assert(web::host_of("https://h/ws").empty());
    static_assert(web::scheme_of(DEFAULT_SERVER) == "https");
    const std::string site = "https://" + std::string(web::host_of(DEFAULT_SERVER));
    EXPECT_EQ(web::game_site(), site);
    EXPECT_EQ(web::app_page(), site + "/app/Vorlane/");
    // The analytics page, the invite link and the app's share text all live there.
    EXPECT_EQ(stats::config_of(Cli{}).play_page, site + "/app/Vorlane/play/");
    EXPECT_EQ(share::invite_link(web::game_site(), "AB3X7K"),
              site + "/app/Vorlane/play/?friend=AB3X7K");
    EXPECT_TRUE(share::app_text(web::game_site()).ends_with("\n" + site + "/app/Vorlane/"));
    // The privacy page of the built-in server is on the same site.
    EXPECT_EQ(web::site_root(DEFAULT_SERVER)->rfind(web::game_site() + "/", 0), 0u);
}

TEST(Web, TheMakersPagesAndNoPlaceholder) {
    EXPECT_EQ(web::maker_site(), "https://vorlane.net");
    EXPECT_EQ(web::logins_page(), "https://vorlane.net/id/logins?rp=vorlane");
    EXPECT_EQ(screens::logins_shown(), "vorlane.net/id/logins");
    EXPECT_EQ(web::support_mail(), "support@vorlane.net");
    EXPECT_EQ(web::cloth_name(), "VORLANE.NET");
    for (const std::string& a :
         {web::game_site(), web::app_page(), web::play_page(), web::maker_site(),
          web::logins_page(), web::store_page(), web::developer_page(), web::support_mail()}) {
        EXPECT_EQ(a.find("example"), std::string::npos) << a;
    }
    for (const std::string& a : {web::store_page(), web::developer_page()})
        EXPECT_NE(a.find(web::MAKER), std::string::npos) << a;
}

} // namespace
} // namespace pool_client
