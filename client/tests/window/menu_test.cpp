// The in-match menu with its tool buttons and the leave confirmation over a
// match, in every language, saved as menu-xx.png and confirm-xx.png. The
// pixels checked prove that Arabic mirrors the menu rows: the green "On" sits
// at the row's left end there and at its right end elsewhere.
#include "client/src/kit/text.h"
#include "client/src/table/tools.h"
#include "client/tests/window/overlay_shot.h"

namespace {

using namespace overlay_shot;
namespace tools = pool_client::tools;

TEST(TableMenu, MenuAndConfirmationInEveryLanguage) {
    Rig rig;
    const float d = rig.l.unit;
    const pool_platform::Rect b = rig.l.top_buttons[2];
    // The sound row (second) shows "On" in green.
    const pool_platform::Rect row{b.x + 6 * d, b.y + 51 * d + 6 * d + 37 * d, 188 * d, 35 * d};
    const pool_platform::Rect left{row.x, row.y, row.w / 2, row.h};
    const pool_platform::Rect right{row.x + row.w / 2, row.y, row.w / 2, row.h};

    for (int lang = 0; lang < 6; ++lang) {
        auto p = sample("menu");
        bool open = true, confirm = false;
        const auto img = rig.shoot(p, "menu", lang, [&] {
            tools::frame(rig.main, rig.l, false, 1, false);
            tools::table_menu(rig.main, rig.l, open, confirm, true, true, true,
                              pool_client::text::leave_loss());
        });
        const int l = count_where(img, left, greenish), r = count_where(img, right, greenish);
        if (lang == 5) {
            EXPECT_GT(l, 5) << "Arabic: On at the left";
            EXPECT_EQ(r, 0);
        } else {
            EXPECT_GT(r, 5) << CODES[lang];
            EXPECT_EQ(l, 0) << CODES[lang];
        }
        bool shut = false, asked = true;
        rig.shoot(p, "confirm", lang, [&] {
            tools::table_menu(rig.main, rig.l, shut, asked, true, true, true,
                              pool_client::text::leave_loss());
        });
        EXPECT_TRUE(asked);
    }
}

} // namespace
