#pragma once
// The error screen: one message and the way back to the menu. Escape does
// nothing here.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"

#include <string_view>

namespace pool_client::screens {

void fail_screen(Act& out, const ui::Font& font, const Layout& layout, std::string_view message,
                 double now, const ui::Input& in);

} // namespace pool_client::screens
