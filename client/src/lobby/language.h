#pragma once
// The language screen: six plates, the current language highlighted.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"

namespace pool_client::screens {

void lang_screen(Act& out, const ui::Font& font, const Layout& layout, double now,
                 const ui::Input& in);

} // namespace pool_client::screens
