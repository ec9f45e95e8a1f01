#pragma once
// Text layout over the four embedded fonts: the face of every character
// (main or heading, Chinese, or the fallback face for right-to-left text and
// for what the main face lacks), measuring, one line fitted into a width
// (smaller first, then cut with "…"), a block wrapped into a box, and the
// display order of right-to-left text. UI thread only; every table here is
// per thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/src/text.h"
#include "platform/src/types.h"

namespace pool_client::typeset {

using Font = pool_platform::text::Font;
using Color = pool_platform::Color;

struct Faces {
    std::optional<pool_platform::text::Coverage> main_cover;
    std::optional<pool_platform::text::Coverage> head_cover;
    std::optional<Font> heading;
    std::optional<Font> fallback;
    std::optional<Font> cjk;
    std::uint8_t cjk_state = 0; // 0 not settled, 1 there, 2 missing
};

void init(pool_platform::Bytes main_file, pool_platform::Bytes heading_file,
          std::optional<Font> heading, std::optional<Font> fallback, std::optional<Font> cjk);
bool ready(bool need_cjk);
const Faces& faces();

// Logical pixels.
struct TextSize {
    float width = 0;
    float height = 0;
    float baseline = 0; // from the top of the box down to the baseline
};

// `display` is already in display order (the result of `visual`).
TextSize measure(bool heading, const Font& font, std::string_view display, std::uint16_t size);

// Draws a logical-order line centred vertically on y; align 0 left edge at x,
// 1 centre at x, anything else right edge at x.
void set_line(bool heading, const Font& font, std::string_view text, float x, float y, float size,
              const Color& colour, std::uint8_t align, float max_width);
// As set_line, but centres the face's line box on y rather than the text's
// ink: lines of one face and size stand on one baseline whatever their
// characters, so "_" stays low and "." on the line.
void set_line_boxed(bool heading, const Font& font, std::string_view text, float x, float y,
                    float size, const Color& colour, std::uint8_t align, float max_width);

// The largest size up to `size` at which the line fits `max_width` whole, so
// that set_line draws it uncut: no smaller than 6, the least pixel size.
float whole_size(bool heading, const Font& font, std::string_view text, float size,
                 float max_width);

struct Block {
    std::vector<std::string> lines; // logical order
    float size = 0;
    bool cut = false;
};
Block fit_block(std::string_view text, float max_width, float max_height, float size,
                float smallest, const Font& font);

// Reports a line brought down to its smallest size, once per text, at most
// 200 texts per thread.
void note_cut(std::string_view text);
std::size_t cut_count();

// The pixel size of a font size: the larger of it and 6, rounded, 0..65535.
std::uint16_t pixel_size(float size);

// Greedy word wrap at the given pixel size: words at single spaces, a word
// too wide for a line split into the longest prefixes that fit. Always at
// least one line.
std::vector<std::string> wrap(std::string_view text, float max_width, bool heading,
                              const Font& font, std::uint16_t px);

// --- Display order ----------------------------------------------------------

// Either the caller's text itself (no copy) or a converted one.
class Shown {
public:
    explicit Shown(std::string_view same) : same_(same) {}
    explicit Shown(std::string converted) : own_(std::move(converted)), owned_(true) {}
    std::string_view view() const { return owned_ ? std::string_view(own_) : same_; }
    bool same() const { return !owned_; }

private:
    std::string_view same_;
    std::string own_;
    bool owned_ = false;
};

Shown visual(std::string_view logical);
std::string shape_rtl(std::string_view text, bool arabic);
std::size_t shaped_count(); // entries in this thread's cache, for tests

bool is_rtl_char(char32_t c);
bool is_cjk_char(char32_t c);

} // namespace pool_client::typeset
