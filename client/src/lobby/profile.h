#pragma once
// The profile editor: nickname, country flag, photo, friend ID, sign-out and
// deletion. Its state is `ProfileEdit` (screens.h).
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/screens.h"
#include "platform/src/window.h"

#include <span>
#include <string_view>

namespace pool_client::screens {

inline constexpr std::size_t NICK_MAX = 16;
inline constexpr std::size_t SEARCH_MAX = 24;

// `keys` are the frame's key presses and typed characters, in order;
// `site_root` starts the invite link.
void profile_screen(Act& out, const ui::Font& font, const Layout& layout, ProfileEdit& e,
                    float wheel, double now, const ui::Input& in,
                    std::span<const pool_platform::input::Stroke> keys, std::string_view site_root);

// The preview of a country search: `query` typed into the search field, which
// takes the focus, under the field's own rules (alphabet and length).
void sample_search(ProfileEdit& e, std::string_view query);

} // namespace pool_client::screens
