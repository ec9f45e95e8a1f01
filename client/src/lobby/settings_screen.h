#pragma once
// The settings screen and the match's settings panel: shot controls, sound,
// defaults, the kids-lock card, the friend and statistics rows, About.
#include "client/src/kit/act.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "client/src/lobby/screens.h"

#include <cstdint>
#include <string_view>

namespace pool_client::screens {

// Slider positions to values and back.
double fine_of(float position);
double swing_of(float position);
float fine_position(double fine_deg);
float swing_position(double swing);

// `in_match` 1 draws the panel form; `friends` and `analytics` are 0 off,
// 1 on, 2 row not shown.
void settings_screen(Act& out, const ui::Font& font, const Layout& layout, SettingsView& view,
                     double now, std::uint8_t in_match, std::uint8_t friends,
                     std::uint8_t analytics, const ui::Input& in);

// One checkbox row; true when clicked.
bool check_row(const ui::Font& font, const ui::Rect& r, std::uint8_t checked,
               std::string_view label, float u, const ui::Input& in);

} // namespace pool_client::screens
