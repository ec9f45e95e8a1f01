#pragma once
// The controller drawing into the test's window as the game's start-up leaves
// it: the window's fonts, the ball art and the table, the pointer off the
// window.
#include "client/src/app/lib.h"
#include "client/src/table/balls.h"
#include "client/src/table/tables.h"
#include "client/tests/window/window_fixture.h"
#include "platform/src/assets.h"
#include "platform/src/window.h"

#include <memory>

namespace pool_client::test {

inline std::unique_ptr<Client> windowed_client() {
    auto c = std::make_unique<Client>();
    c->main_font = window_fonts();
    c->art = balls::BallArt::create(*c->main_font, pool_platform::assets::font_fallback(), false);
    c->table_meshes = tables::Table::create(0);
    pool_platform::input::State idle;
    idle.mouse = {-100, -100};
    pool_platform::input::set_state(idle);
    return c;
}

} // namespace pool_client::test
