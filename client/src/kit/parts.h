#pragma once
// Parts several screens share: the on-screen keyboards, a one-line text
// field, a release test, the loading spinner, the pager arrow and the notice
// card. The caller keeps every piece of state. UI thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/src/kit/ui.h"

namespace pool_client::screens {

struct Key {
    enum class Kind : std::uint8_t { Char, Back, Shift, Switch, Space, Done };
    Kind kind = Kind::Char;
    char32_t ch = 0; // Char only
    bool operator==(const Key&) const = default;

    static constexpr Key Char(char32_t c) { return {Kind::Char, c}; }
    static const Key Back, Shift, Switch, Space, Done;
};
inline constexpr Key Key::Back{Key::Kind::Back, 0};
inline constexpr Key Key::Shift{Key::Kind::Shift, 0};
inline constexpr Key Key::Switch{Key::Kind::Switch, 0};
inline constexpr Key Key::Space{Key::Kind::Space, 0};
inline constexpr Key Key::Done{Key::Kind::Done, 0};

struct KeyCell {
    Key key;
    float width = 1; // key units
};
using KeyRow = std::vector<KeyCell>;
using KeyRows = std::array<KeyRow, 5>;

struct KeyGrid {
    float top = 0;
    float unit = 0;
    float key_h = 0;
    float gap = 0;
    float pad = 0;
};

const KeyRows& key_rows(bool latin);
const KeyRows& chat_rows(bool latin);

// The key released over in this frame; letters come back in lower case.
std::optional<Key> keyboard_of(const ui::Font& font, float w, float h, const KeyGrid& grid,
                               const KeyRows& rows, bool latin, bool shift, const ui::Input& in);
std::optional<Key> keyboard(const ui::Font& font, float w, float h, const KeyGrid& grid, bool latin,
                            bool shift, const ui::Input& in);
std::optional<Key> keyboard_chat(const ui::Font& font, float w, float h, const KeyGrid& grid,
                                 bool latin, bool shift, const ui::Input& in);
// Where each key of a keyboard lies, row by row, as keyboard_of places it.
std::vector<std::pair<Key, ui::Rect>> key_places(float w, const KeyGrid& grid, const KeyRows& rows);
// What a key shows.
std::string key_label(const Key& key, bool latin, bool shift);

void text_field(const ui::Font& font, const ui::Rect& r, std::string_view text,
                std::string_view placeholder, bool focused, float pad_left, float pad_right,
                double time);
// Whether the caret of a focused field shows at this time.
bool caret_on(double time);

bool released_in(const ui::Rect& r, const ui::Input& in);
// Each Left (-1) and Right (+1) arrow key pressed this frame, in order.
std::vector<int> arrow_presses();
// The same as steps along a row laid out in reading order: in Arabic the row
// runs from the right, so Left steps forward.
std::vector<int> reading_arrows();
void spinner(float cx, float cy, float radius, double time);
bool arrow(const ui::Rect& r, int dir, const ui::Input& in);

// The parts of the screen layout the notice card uses.
struct Layout {
    float w = 0;
    float h = 0;
    float u = 0;
};
struct NoticeLine {
    std::string text;
    ui::Color colour;
    float size = 1; // layout units
};
struct NoticePerson {
    std::string name;
    std::string country;
};
struct NoticeButton {
    std::string label;
    ui::Style style = ui::Style::Gold;
    bool enabled = true;
};
struct NoticeClicks {
    bool first = false;
    bool second = false;
};
// The card's rectangle for n lines, with or without a person.
ui::Rect notice_card(const Layout& layout, const std::array<NoticeLine, 6>& lines, std::size_t n,
                     bool person);
NoticeClicks notice(const ui::Font& font, const Layout& layout,
                    const std::optional<NoticePerson>& person,
                    const std::array<NoticeLine, 6>& lines, std::size_t n,
                    const NoticeButton& first, const NoticeButton& second, const ui::Input& in);

// Arabic mirrors the lobby's x positions and swaps left and right alignment.
struct Mirror {
    float W = 0;
    bool on = false;
    static Mirror of(float width) { return {width, ui::arabic()}; }
    float x(float v) const { return on ? W - v : v; }
    ui::Rect r(ui::Rect a) const {
        if (on) a.x = W - a.x - a.w;
        return a;
    }
    std::uint8_t left() const { return on ? 2 : 0; }
    std::uint8_t right() const { return on ? 0 : 2; }
};

// The notice card with its first button on the reading side: in Arabic the
// buttons trade places, and the clicks are reported as the caller named them.
NoticeClicks notice_read(const ui::Font& font, const Layout& layout,
                         const std::optional<NoticePerson>& person,
                         const std::array<NoticeLine, 6>& lines, std::size_t n,
                         const NoticeButton& first, const NoticeButton& second,
                         const ui::Input& in);

// The width of a logical-order line at a size.
float text_width(bool heading, const ui::Font& font, std::string_view text, float size);

} // namespace pool_client::screens
