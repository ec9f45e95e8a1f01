#pragma once
// The About screen: the game's card and the links.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pool_client::about {

inline constexpr std::string_view VERSION = "0.1.4";
// Configuration of the deployment.
inline constexpr std::string_view DEVELOPER = "Vorlane Games";

// Item kinds in list order: 0 how to play, 2 share, 3 contact, 4 privacy, 5 more apps.
std::span<const std::uint8_t> items();

void screen(screens::Act& out, const ui::Font& font, const screens::Layout& layout, double now,
            const ui::Input& in);

} // namespace pool_client::about
