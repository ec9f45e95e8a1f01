#pragma once
// The controls around the table scene: the confirmation card (also used by
// the lobby's top layer, the party and profile screens with their own unit),
// the in-match menu behind the menu button, and the tool buttons (colour
// wheel, rewatch). Each returns what was chosen; the caller acts on it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/src/kit/ui.h"
#include "client/src/table/view.h"

namespace pool_client::tools {

// What `confirm_modal` answers.
inline constexpr std::uint8_t SAFE = 0, DESTRUCTIVE = 1, UNDECIDED = 2;

// A centred card over a dimmed window: title, wrapped text, the safe (first)
// and the destructive (second) button. `unit` is the caller's layout unit: the
// table scene passes its t, the lobby its own. SAFE also for Escape.
std::uint8_t confirm_modal(const ui::Font& font, float unit, std::string_view title,
                           std::string_view text, std::string_view first, std::string_view second);

// The card text's lines and size at `unit`, as `confirm_modal` draws them.
struct Wrapped {
    std::vector<std::string> lines;
    float size = 0;
};
Wrapped confirm_lines(const ui::Font& font, float unit, std::string_view text);

enum class MenuPick : std::uint8_t { Settings = 0, Sound = 1, Lines = 2, Leave = 3 };

// The in-match menu. `open` and `confirm` are the match's menu state; `lines`
// is absent where the player may not use shot lines; `enabled` says whether the
// menu button may open or close the menu.
std::optional<MenuPick> table_menu(const ui::Font& font, const view::Layout& l, bool& open,
                                   bool& confirm, bool sound_on, std::optional<bool> lines,
                                   bool enabled, std::string_view confirm_text);

// The tool requests `frame` returns.
inline constexpr std::uint8_t WHEEL = 0, REWATCH = 2, NOTHING = 255;
// `second`: 2 no second button (the wheel takes the second slot), 1 rewatch
// available, 0 rewatch greyed.
std::uint8_t frame(const ui::Font& font, const view::Layout& l, bool contrast_on,
                   std::uint8_t second, bool enabled);

// A press that closed an overlay owns the pointer until it is released, so
// that its release clicks nothing beneath. `swallow` starts that; `held`
// answers whether this frame's pointer still belongs to it (true on the
// release frame too).
void swallow();
bool held(const ui::Input& in);

} // namespace pool_client::tools
