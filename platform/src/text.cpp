#include "platform/src/text.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "platform/src/assets.h"
#include "platform/src/draw.h"
#include "platform/src/utf8.h"

namespace pool_platform::text {

namespace {

constexpr int ATLAS_PAGE = 1024;

FT_Library library() {
    // One library per thread: FreeType objects are not shared across threads.
    // Never freed, so fonts that outlive the thread's statics stay valid.
    thread_local FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    return lib;
}

struct Glyph {
    int page = -1; // -1: nothing to draw (blank glyph)
    int x = 0, y = 0, w = 0, h = 0;
    int left = 0; // bitmap offset from the pen
    int top = 0;  // bitmap top above the baseline
};

struct Page {
    draw::Texture tex;
    int shelf_y = 0;
    int shelf_h = 0;
    int cursor_x = 0;
    std::uint64_t last_used = 0;
};

struct GlyphKey {
    std::uint32_t font = 0;
    std::uint32_t gid = 0;
    std::uint16_t px = 0;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphHash {
    std::size_t operator()(const GlyphKey& k) const {
        std::uint64_t h = (std::uint64_t{k.font} << 40) ^ (std::uint64_t{k.px} << 24) ^ k.gid;
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }
};

// One atlas for every font and size. It grows by a page only when the pages
// are full; past MAX_PAGES it still grows for the rest of the frame (queued
// text points at the pages), and the next frame_start empties whole pages,
// least recently drawn first.
struct Atlas {
    std::vector<Page> pages;
    std::unordered_map<GlyphKey, Glyph, GlyphHash> glyphs;
    std::uint64_t frame = 1;
    std::uint32_t epoch = 1; // bumped whenever glyphs leave the atlas
};

thread_local Atlas ATLAS;

std::uint32_t next_font_id() {
    static std::atomic<std::uint32_t> n{0};
    return ++n;
}

struct Shaped {
    std::uint32_t gid;
    float advance; // pixels
    float x_offset;
    float y_offset;
};

// A run drawn before: its shaping, and its glyphs' atlas places as of epoch.
struct CachedRun {
    std::vector<Shaped> shaped;
    std::vector<Glyph> glyphs;
    std::uint32_t epoch = 0;
};

} // namespace

namespace detail {

struct FontData {
    std::uint32_t id = next_font_id();
    std::string name;
    std::vector<std::uint8_t> own; // a copy, unless the file is embedded
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    std::uint16_t current_px = 0;
    // Runs drawn at a size, keyed by size and text; emptied whole when large.
    std::unordered_map<std::string, CachedRun> runs;

    ~FontData() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

struct CoverData {
    std::vector<std::uint8_t> own; // a copy, unless the file is embedded
    FT_Face face = nullptr;
    ~CoverData() {
        if (face) FT_Done_Face(face);
    }
};

} // namespace detail

namespace {

using detail::FontData;

// The bytes FreeType reads for the font's whole life: an embedded file in
// place (the large Chinese face would otherwise sit in memory twice), any
// other file copied into `own`.
Bytes lasting(Bytes file, std::vector<std::uint8_t>& own) {
    if (assets::embedded(file)) return file;
    own.assign(file.begin(), file.end());
    return own;
}

std::string ft_error(FT_Error e) {
    const char* s = FT_Error_String(e);
    return s ? std::string(s) : "FreeType error " + std::to_string(e);
}

bool set_size(FontData& f, std::uint16_t px) {
    if (px == 0) return false;
    if (f.current_px == px) return true;
    if (FT_Set_Pixel_Sizes(f.face, 0, px) != 0) return false;
    f.current_px = px;
    hb_ft_font_changed(f.hb);
    return true;
}

// Finds room on a shelf of a page with space, opening a shelf or a page.
bool place(int w, int h, int& page, int& x, int& y) {
    if (w + 2 > ATLAS_PAGE || h + 2 > ATLAS_PAGE) return false;
    Atlas& a = ATLAS;
    auto fits = [&](Page& p) {
        if (p.cursor_x + w + 1 > ATLAS_PAGE) {
            if (p.shelf_y + p.shelf_h + 1 + h + 1 > ATLAS_PAGE) return false;
            p.shelf_y += p.shelf_h + 1;
            p.shelf_h = 0;
            p.cursor_x = 0;
        }
        return p.shelf_y + h + 1 <= ATLAS_PAGE;
    };
    std::size_t i = 0;
    while (i < a.pages.size() && !fits(a.pages[i])) ++i;
    if (i == a.pages.size()) a.pages.push_back(Page{draw::texture_cpu(ATLAS_PAGE, ATLAS_PAGE)});
    Page& p = a.pages[i];
    page = static_cast<int>(i);
    x = p.cursor_x + 1;
    y = p.shelf_y + 1;
    p.cursor_x += w + 1;
    p.shelf_h = std::max(p.shelf_h, h);
    return true;
}

Glyph glyph(FontData& f, std::uint16_t px, std::uint32_t gid) {
    Atlas& a = ATLAS;
    const GlyphKey key{f.id, gid, px};
    auto it = a.glyphs.find(key);
    if (it != a.glyphs.end()) return it->second;
    Glyph g;
    if (set_size(f, px) &&
        FT_Load_Glyph(f.face, gid, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f.face->glyph->bitmap;
        g.left = f.face->glyph->bitmap_left;
        g.top = f.face->glyph->bitmap_top;
        g.w = static_cast<int>(bm.width);
        g.h = static_cast<int>(bm.rows);
        if (g.w > 0 && g.h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY &&
            place(g.w, g.h, g.page, g.x, g.y)) {
            const Page& p = a.pages[static_cast<std::size_t>(g.page)];
            std::uint8_t* dst = draw::texture_cpu_pixels(p.tex);
            for (int row = 0; row < g.h; ++row) {
                const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
                std::copy_n(src, g.w, dst + std::ptrdiff_t(g.y + row) * ATLAS_PAGE + g.x);
            }
            draw::texture_cpu_dirty(p.tex, g.y, g.y + g.h);
        } else {
            g.page = -1;
        }
    }
    a.glyphs.emplace(key, g);
    return g;
}

// Parsed once: the feature list is the same for every run but for kerning.
struct Features {
    hb_feature_t list[2][4];
    Features() {
        for (int kern = 0; kern < 2; ++kern) {
            hb_feature_from_string("-liga", -1, &list[kern][0]);
            hb_feature_from_string("-clig", -1, &list[kern][1]);
            hb_feature_from_string("-calt", -1, &list[kern][2]);
            hb_feature_from_string(kern ? "+kern" : "-kern", -1, &list[kern][3]);
        }
    }
};

// One shaping buffer per thread, emptied between runs rather than remade.
struct Buffer {
    hb_buffer_t* buf = hb_buffer_create();
    ~Buffer() { hb_buffer_destroy(buf); }
};

void shape(FontData& f, std::string_view utf8, bool kerning, std::vector<Shaped>& out) {
    static const Features features;
    thread_local Buffer scratch;
    hb_buffer_t* buf = scratch.buf;
    hb_buffer_clear_contents(buf);
    out.clear();
    const std::u32string text = utf8::decode(utf8);
    hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(text.data()),
                        static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    hb_buffer_guess_segment_properties(buf);
    // Text comes in display order: always laid out left to right, one glyph
    // per character, with no contextual forms of its own.
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    if (hb_buffer_get_script(buf) == HB_SCRIPT_ARABIC) hb_buffer_set_script(buf, HB_SCRIPT_COMMON);
    hb_shape(f.hb, buf, features.list[kerning ? 1 : 0], 4);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
    out.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        out.push_back({info[i].codepoint, static_cast<float>(pos[i].x_advance) / 64.0f,
                       static_cast<float>(pos[i].x_offset) / 64.0f,
                       static_cast<float>(pos[i].y_offset) / 64.0f});
    }
}

// The run's shaping with kerning and its glyphs, cached per font.
const CachedRun& run_of(FontData& f, std::string_view utf8, std::uint16_t px) {
    thread_local std::string key;
    key.assign(reinterpret_cast<const char*>(&px), sizeof px);
    key.append(utf8);
    auto it = f.runs.find(key);
    if (it == f.runs.end()) {
        if (f.runs.size() >= 2048) f.runs.clear();
        it = f.runs.emplace(key, CachedRun{}).first;
        set_size(f, px);
        shape(f, utf8, true, it->second.shaped);
    }
    CachedRun& r = it->second;
    if (r.epoch != ATLAS.epoch) {
        r.glyphs.clear();
        r.glyphs.reserve(r.shaped.size());
        for (const Shaped& s : r.shaped) r.glyphs.push_back(glyph(f, px, s.gid));
        r.epoch = ATLAS.epoch;
    }
    return r;
}

void empty_page(Atlas& a, std::size_t i) {
    Page& p = a.pages[i];
    std::uint8_t* px = draw::texture_cpu_pixels(p.tex);
    std::fill_n(px, std::ptrdiff_t(ATLAS_PAGE) * ATLAS_PAGE, std::uint8_t{0});
    draw::texture_cpu_dirty(p.tex, 0, ATLAS_PAGE);
    p.shelf_y = 0;
    p.shelf_h = 0;
    p.cursor_x = 0;
}

} // namespace

std::variant<Font, Error> load(Bytes file, std::string_view name, int face_index) {
    auto f = std::make_shared<FontData>();
    f->name = std::string(name);
    const Bytes bytes = lasting(file, f->own);
    if (bytes.empty()) return Error{"empty font file"};
    const FT_Error e = FT_New_Memory_Face(library(), bytes.data(),
                                          static_cast<FT_Long>(bytes.size()), face_index, &f->face);
    if (e != 0) {
        f->face = nullptr;
        return Error{ft_error(e)};
    }
    if (!FT_IS_SCALABLE(f->face)) return Error{"not a scalable font"};
    FT_Set_Pixel_Sizes(f->face, 0, 16);
    f->current_px = 16;
    f->hb = hb_ft_font_create_referenced(f->face);
    hb_ft_font_set_load_flags(f->hb, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
    return Font{f};
}

std::optional<Bitmap> raster(const Font& font, char32_t c, std::uint16_t px) {
    if (!font.data) return std::nullopt;
    FontData& f = *font.data;
    const FT_UInt gid = FT_Get_Char_Index(f.face, c);
    if (gid == 0 || !set_size(f, px) || FT_Load_Glyph(f.face, gid, FT_LOAD_DEFAULT) != 0 ||
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return std::nullopt;
    }
    const FT_Bitmap& bm = f.face->glyph->bitmap;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return std::nullopt;
    Bitmap b;
    b.w = static_cast<int>(bm.width);
    b.h = static_cast<int>(bm.rows);
    b.left = f.face->glyph->bitmap_left;
    b.top = f.face->glyph->bitmap_top;
    b.advance = static_cast<float>(f.face->glyph->advance.x) / 64.0f;
    b.cover.resize(static_cast<std::size_t>(b.w) * static_cast<std::size_t>(b.h));
    for (int row = 0; row < b.h; ++row) {
        const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
        std::copy_n(src, b.w, b.cover.data() + static_cast<std::ptrdiff_t>(row) * b.w);
    }
    return b;
}

std::string name_of(const Font& font) {
    return font ? font.data->name : std::string();
}

std::optional<Coverage> coverage(Bytes file, int face_index) {
    auto c = std::make_shared<detail::CoverData>();
    const Bytes bytes = lasting(file, c->own);
    if (bytes.empty()) return std::nullopt;
    if (FT_New_Memory_Face(library(), bytes.data(), static_cast<FT_Long>(bytes.size()), face_index,
                           &c->face) != 0) {
        c->face = nullptr;
        return std::nullopt;
    }
    return Coverage{c};
}

bool has(const Coverage& cover, char32_t c) {
    return cover.data && cover.data->face && FT_Get_Char_Index(cover.data->face, c) != 0;
}

bool has_glyph(const Font& font, char32_t c) {
    return font && FT_Get_Char_Index(font.data->face, c) != 0;
}

LineBox line_box(const Font& font, std::uint16_t px) {
    if (!font) return {};
    // Scaled from the font units: asking costs no switch of the face's size.
    const FT_Face face = font.data->face;
    if (face->units_per_EM == 0) return {}; // a bitmap face has no units
    const float em = static_cast<float>(px) / static_cast<float>(face->units_per_EM);
    return {em * static_cast<float>(face->ascender), -em * static_cast<float>(face->descender)};
}

RunSize measure(const Font& font, std::string_view utf8, std::uint16_t px) {
    RunSize r;
    if (!font || utf8.empty() || !set_size(*font.data, px)) return r;
    FontData& f = *font.data;
    thread_local std::vector<Shaped> shaped;
    shape(f, utf8, false, shaped);
    float top = 0, bottom = 0;
    bool any = false;
    for (const Shaped& g : shaped) {
        r.width += g.advance;
        const Glyph gl = glyph(f, px, g.gid);
        if (gl.h <= 0) continue;
        const float t = static_cast<float>(gl.top) + g.y_offset;
        const float b = t - static_cast<float>(gl.h);
        top = any ? std::max(top, t) : t;
        bottom = any ? std::min(bottom, b) : b;
        any = true;
    }
    if (any) {
        r.baseline = top;
        r.height = top - bottom;
    }
    return r;
}

float draw(const Font& font, std::string_view utf8, float x, float baseline_y, std::uint16_t px,
           float scale, const Color& color) {
    if (!font || utf8.empty() || px == 0) return 0;
    FontData& f = *font.data;
    const CachedRun& run = run_of(f, utf8, px);
    Atlas& a = ATLAS;
    // Kept between calls so drawing a run allocates nothing.
    thread_local std::vector<draw::Vertex> verts;
    thread_local std::vector<std::uint16_t> idx;
    float pen = 0;
    for (const Shaped& g : run.shaped) pen += g.advance;
    const float width = pen * scale;
    if (draw::recording()) {
        draw::text_record(f.name, utf8, x, baseline_y, px, color, width);
        return width;
    }
    // One mesh per atlas page; a run nearly always lies on one page.
    int done_below = -1;
    for (;;) {
        int page = -1;
        for (const Glyph& gl : run.glyphs) {
            if (gl.page > done_below && (page < 0 || gl.page < page)) page = gl.page;
        }
        if (page < 0) break;
        verts.clear();
        idx.clear();
        pen = 0;
        for (std::size_t i = 0; i < run.shaped.size(); ++i) {
            const Shaped& g = run.shaped[i];
            const Glyph& gl = run.glyphs[i];
            if (gl.page == page && verts.size() + 4 <= 65535) {
                const float x0 = x + (pen + g.x_offset + static_cast<float>(gl.left)) * scale;
                const float y0 = baseline_y - (static_cast<float>(gl.top) + g.y_offset) * scale;
                const float x1 = x0 + static_cast<float>(gl.w) * scale;
                const float y1 = y0 + static_cast<float>(gl.h) * scale;
                constexpr float inv = 1.0f / ATLAS_PAGE;
                const float u0 = static_cast<float>(gl.x) * inv,
                            v0 = static_cast<float>(gl.y) * inv;
                const float u1 = static_cast<float>(gl.x + gl.w) * inv;
                const float v1 = static_cast<float>(gl.y + gl.h) * inv;
                const auto b = static_cast<std::uint16_t>(verts.size());
                verts.push_back(draw::vertex(x0, y0, color, u0, v0));
                verts.push_back(draw::vertex(x1, y0, color, u1, v0));
                verts.push_back(draw::vertex(x1, y1, color, u1, v1));
                verts.push_back(draw::vertex(x0, y1, color, u0, v1));
                idx.insert(idx.end(),
                           {b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                            b, static_cast<std::uint16_t>(b + 2),
                            static_cast<std::uint16_t>(b + 3)});
            }
            pen += g.advance;
        }
        Page& p = a.pages[static_cast<std::size_t>(page)];
        p.last_used = a.frame;
        draw::mesh(verts, idx, &p.tex);
        done_below = page;
    }
    return width;
}

void frame_start() {
    Atlas& a = ATLAS;
    ++a.frame;
    if (a.pages.size() <= MAX_PAGES) return;
    // The pages past the limit go, and the least recently drawn page within
    // it is emptied, so the atlas is back to MAX_PAGES with room on it.
    std::vector<bool> gone(a.pages.size(), false);
    std::size_t lru = 0;
    for (std::size_t i = 0; i < a.pages.size(); ++i) {
        if (i >= MAX_PAGES) {
            gone[i] = true;
        } else if (a.pages[i].last_used < a.pages[lru].last_used) {
            lru = i;
        }
    }
    gone[lru] = true;
    std::erase_if(a.glyphs, [&](const auto& kv) {
        return kv.second.page >= 0 && gone[static_cast<std::size_t>(kv.second.page)];
    });
    a.pages.resize(MAX_PAGES);
    empty_page(a, lru);
    ++a.epoch;
}

int atlas_pages() {
    return static_cast<int>(ATLAS.pages.size());
}

} // namespace pool_platform::text
