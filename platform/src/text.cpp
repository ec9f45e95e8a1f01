#include "platform/src/text.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "platform/src/draw.h"
#include "platform/src/utf8.h"

namespace pool_platform::text {

namespace {

constexpr int kPage = 1024;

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
};

struct Size {
    std::unordered_map<std::uint32_t, Glyph> glyphs;
    std::vector<Page> pages;
};

} // namespace

namespace detail {

struct FontData {
    std::string name;
    std::vector<std::uint8_t> bytes;
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    std::uint16_t current_px = 0;
    std::unordered_map<std::uint16_t, Size> sizes;

    ~FontData() {
        if (hb) hb_font_destroy(hb);
        if (face) FT_Done_Face(face);
    }
};

struct CoverData {
    std::vector<std::uint8_t> bytes;
    FT_Face face = nullptr;
    ~CoverData() {
        if (face) FT_Done_Face(face);
    }
};

} // namespace detail

namespace {

using detail::FontData;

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

// Finds room on a shelf of the last page, opening a new shelf or page.
bool place(Size& s, int w, int h, int& page, int& x, int& y) {
    if (w + 2 > kPage || h + 2 > kPage) return false;
    if (s.pages.empty()) s.pages.push_back(Page{draw::texture_cpu(kPage, kPage)});
    Page* p = &s.pages.back();
    if (p->cursor_x + w + 1 > kPage) {
        p->shelf_y += p->shelf_h + 1;
        p->shelf_h = 0;
        p->cursor_x = 0;
    }
    if (p->shelf_y + h + 1 > kPage) {
        s.pages.push_back(Page{draw::texture_cpu(kPage, kPage)});
        p = &s.pages.back();
    }
    page = static_cast<int>(s.pages.size()) - 1;
    x = p->cursor_x + 1;
    y = p->shelf_y + 1;
    p->cursor_x += w + 1;
    p->shelf_h = std::max(p->shelf_h, h);
    return true;
}

const Glyph& glyph(FontData& f, Size& s, std::uint32_t gid) {
    auto it = s.glyphs.find(gid);
    if (it != s.glyphs.end()) return it->second;
    Glyph g;
    if (FT_Load_Glyph(f.face, gid, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0 &&
        FT_Render_Glyph(f.face->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = f.face->glyph->bitmap;
        g.left = f.face->glyph->bitmap_left;
        g.top = f.face->glyph->bitmap_top;
        g.w = static_cast<int>(bm.width);
        g.h = static_cast<int>(bm.rows);
        if (g.w > 0 && g.h > 0 && bm.pixel_mode == FT_PIXEL_MODE_GRAY &&
            place(s, g.w, g.h, g.page, g.x, g.y)) {
            const Page& p = s.pages[static_cast<std::size_t>(g.page)];
            std::uint8_t* dst = draw::texture_cpu_pixels(p.tex);
            for (int row = 0; row < g.h; ++row) {
                const std::uint8_t* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
                std::copy_n(src, g.w, dst + std::ptrdiff_t(g.y + row) * kPage + g.x);
            }
            draw::texture_cpu_dirty(p.tex, g.y, g.y + g.h);
        } else {
            g.page = -1;
        }
    }
    return s.glyphs.emplace(gid, g).first->second;
}

struct Shaped {
    std::uint32_t gid;
    float advance; // pixels
    float x_offset;
    float y_offset;
};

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

std::vector<Shaped> shape(FontData& f, std::u32string_view text, bool kerning) {
    static const Features features;
    thread_local Buffer scratch;
    hb_buffer_t* buf = scratch.buf;
    hb_buffer_clear_contents(buf);
    std::vector<Shaped> out;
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
    return out;
}

} // namespace

std::variant<Font, Error> load(Bytes file, std::string_view name, int face_index) {
    auto f = std::make_shared<FontData>();
    f->name = std::string(name);
    f->bytes.assign(file.begin(), file.end());
    if (f->bytes.empty()) return Error{"empty font file"};
    const FT_Error e = FT_New_Memory_Face(
        library(), f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), face_index, &f->face);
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

std::string name_of(const Font& font) {
    return font ? font.data->name : std::string();
}

std::optional<Coverage> coverage(Bytes file, int face_index) {
    auto c = std::make_shared<detail::CoverData>();
    c->bytes.assign(file.begin(), file.end());
    if (c->bytes.empty()) return std::nullopt;
    if (FT_New_Memory_Face(library(), c->bytes.data(), static_cast<FT_Long>(c->bytes.size()),
                           face_index, &c->face) != 0) {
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

RunSize measure(const Font& font, std::string_view utf8, std::uint16_t px) {
    RunSize r;
    if (!font || utf8.empty() || !set_size(*font.data, px)) return r;
    FontData& f = *font.data;
    Size& s = f.sizes[px];
    const std::u32string text = utf8::decode(utf8);
    float top = 0, bottom = 0;
    bool any = false;
    for (const Shaped& g : shape(f, text, false)) {
        r.width += g.advance;
        const Glyph& gl = glyph(f, s, g.gid);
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
    if (!font || utf8.empty() || !set_size(*font.data, px)) return 0;
    FontData& f = *font.data;
    Size& s = f.sizes[px];
    const std::u32string text = utf8::decode(utf8);
    const std::vector<Shaped> run = shape(f, text, true);
    float pen = 0;
    // One mesh per atlas page keeps a run to one or two batches.
    std::vector<std::vector<draw::Vertex>> verts(s.pages.size() + 1);
    std::vector<std::vector<std::uint16_t>> idx(s.pages.size() + 1);
    for (const Shaped& g : run) {
        const Glyph& gl = glyph(f, s, g.gid);
        if (gl.page >= 0) {
            const auto p = static_cast<std::size_t>(gl.page);
            if (p >= verts.size()) {
                verts.resize(p + 1);
                idx.resize(p + 1);
            }
            const float x0 = x + (pen + g.x_offset + static_cast<float>(gl.left)) * scale;
            const float y0 = baseline_y - (static_cast<float>(gl.top) + g.y_offset) * scale;
            const float x1 = x0 + static_cast<float>(gl.w) * scale;
            const float y1 = y0 + static_cast<float>(gl.h) * scale;
            const float u0 = static_cast<float>(gl.x) / kPage,
                        v0 = static_cast<float>(gl.y) / kPage;
            const float u1 = static_cast<float>(gl.x + gl.w) / kPage;
            const float v1 = static_cast<float>(gl.y + gl.h) / kPage;
            auto& vs = verts[p];
            if (vs.size() + 4 <= 65535) {
                const auto b = static_cast<std::uint16_t>(vs.size());
                vs.push_back(draw::vertex(x0, y0, color, u0, v0));
                vs.push_back(draw::vertex(x1, y0, color, u1, v0));
                vs.push_back(draw::vertex(x1, y1, color, u1, v1));
                vs.push_back(draw::vertex(x0, y1, color, u0, v1));
                idx[p].insert(idx[p].end(), {b, static_cast<std::uint16_t>(b + 1),
                                             static_cast<std::uint16_t>(b + 2), b,
                                             static_cast<std::uint16_t>(b + 2),
                                             static_cast<std::uint16_t>(b + 3)});
            }
        }
        pen += g.advance;
    }
    const float width = pen * scale;
    if (draw::recording()) {
        draw::text_record(f.name, utf8, x, baseline_y, px, color, width);
        return width;
    }
    for (std::size_t p = 0; p < verts.size() && p < s.pages.size(); ++p) {
        if (!verts[p].empty()) draw::mesh(verts[p], idx[p], &s.pages[p].tex);
    }
    return width;
}

int atlas_pages(const Font& font, std::uint16_t px) {
    if (!font) return 0;
    auto it = font.data->sizes.find(px);
    return it == font.data->sizes.end() ? 0 : static_cast<int>(it->second.pages.size());
}

} // namespace pool_platform::text
