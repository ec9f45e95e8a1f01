#pragma once
// Fonts: glyph rasterising into one shared atlas filled on demand,
// measuring and drawing runs of text with advances and kerning, and
// character-coverage faces parsed without drawing. UI thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/src/types.h"

namespace pool_platform::text {

namespace detail {
struct FontData;
struct CoverData;
} // namespace detail

struct Font {
    std::shared_ptr<detail::FontData> data;
    explicit operator bool() const { return data != nullptr; }
};

// Copies the bytes unless they are an embedded file; `name` only labels the
// font in recordings.
std::variant<Font, Error> load(Bytes file, std::string_view name, int face_index = 0);
std::string name_of(const Font& font);

// One character rasterised at px on its own, outside the atlas: coverage rows
// top to bottom, the bitmap's offsets from the pen (top is up from the
// baseline) and the advance in pixels. None when the font lacks it.
struct Bitmap {
    int w = 0;
    int h = 0;
    int left = 0;
    int top = 0;
    float advance = 0;
    std::vector<std::uint8_t> cover;
};
std::optional<Bitmap> raster(const Font& font, char32_t c, std::uint16_t px);

// A parsed character map, for asking whether a font has a character.
struct Coverage {
    std::shared_ptr<detail::CoverData> data;
};
std::optional<Coverage> coverage(Bytes file, int face_index = 0);
bool has(const Coverage& cover, char32_t c);
bool has_glyph(const Font& font, char32_t c);

// In the pixels of the rasterised size, y up from the baseline.
struct RunSize {
    float width = 0;    // sum of glyph advances, no kerning
    float height = 0;   // highest glyph top to lowest glyph bottom
    float baseline = 0; // highest glyph top above the baseline
};

// The face's line box as its designer set it, in the pixels of size px:
// the same for every text, unlike the ink a run measures.
struct LineBox {
    float ascent = 0;  // above the baseline
    float descent = 0; // below the baseline
};
LineBox line_box(const Font& font, std::uint16_t px);

// Rasterises into the atlas whatever glyphs of the run are missing.
RunSize measure(const Font& font, std::string_view utf8, std::uint16_t px);
// Draws the run with its pen starting at (x, baseline_y); glyphs are
// rasterised at `px` and drawn scaled by `scale` (1 / the DPI scale for
// logical coordinates). Gives the drawn width (advances plus kerning) scaled.
float draw(const Font& font, std::string_view utf8, float x, float baseline_y, std::uint16_t px,
           float scale, const Color& color);

// Glyphs of every font and size share one atlas of pages. When the pages
// are full a frame may add pages past MAX_PAGES; frame_start, called before
// anything of a frame is drawn, then empties whole pages (the overflow and
// the least recently drawn one), so the atlas never grows without bound.
inline constexpr std::size_t MAX_PAGES = 4;
void frame_start();
int atlas_pages();

} // namespace pool_platform::text
