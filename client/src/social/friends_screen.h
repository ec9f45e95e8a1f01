#pragma once
// The friends page: the All, Online, Requests and Add tabs, the sign-in panel,
// list scrolling, the remove confirmation, code typing and the preview state.
#include "client/src/kit/act.h"
#include "client/src/kit/header.h"
#include "client/src/kit/ui.h"
#include "client/src/social/friends.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace pool_client::friends {

// What the controller passes each frame.
struct Ctx {
    bool signed_in = false;
    double coins = 0; // as displayed
    const Friends* state = nullptr;
    std::string_view own_code; // empty when not signed in
    double now = 0;
    float wheel = 0;
    const screens::LobbyView* lobby = nullptr; // the coin capsule's look
};

// A Remove is confirmed by a second tap within this long.
inline constexpr double CONFIRM_WAIT = 3.0;

// Typed characters through the code filter, appended while under six; gives
// whether anything changed.
bool type_code(std::string& code, std::u32string_view typed);
// A code of more than three characters shows its hyphen.
std::string code_shown(std::string_view code);
// A Remove tap: the request once confirmed, else nothing (and the wait starts).
std::optional<screens::Act> remove_tap(FriendsView& v, std::int64_t id, double now);

// The scrolling of a list area: (taps allowed here, largest scroll).
std::pair<bool, float> scroll(FriendsView& v, const ui::Rect& area, std::size_t rows, float row_h,
                              float wheel, float u, const ui::Input& in);

// A player shown by code, with the add button of its add state.
std::optional<screens::Act> stranger(const ui::Rect& area, const ui::Font& font,
                                     const pool_core::proto::Friend& who, std::uint8_t add_state,
                                     double now, float u, const ui::Input& in);

// One frame of the page.
std::optional<screens::Act> screen(const ui::Font& font, const screens::Layout& l, FriendsView& v,
                                   const Ctx& ctx, const ui::Input& in);

// The preview state of a scene.
std::pair<Friends, FriendsView> sample(std::string_view scene, double now);

} // namespace pool_client::friends
