/*
 * Turns logical-order text into measured, fitted and drawn lines. Text is put into display order
 * by visual, cut into runs of one face by runs_of, then measured or drawn run by run at the raster
 * size, with results brought back to logical pixels by the DPI scale. Wrapping, fitting and
 * cutting try candidate texts or sizes against that same measurement. The faces and the caches
 * around these steps are per thread, so init must run on the thread that lays out text, and it
 * drops what was worked out with the earlier faces.
 */
#include "client/src/kit/typeset.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "client/src/kit/ui.h"
#include "core/src/ucd.h"
#include "core/src/utf8.h"
#include "platform/src/bidi.h"
#include "platform/src/draw.h"
#include "platform/src/log.h"
#include "platform/src/window.h"

namespace pool_client::typeset {

namespace text = pool_platform::text;
namespace draw = pool_platform::draw;

namespace {

constexpr std::string_view ELLIPSIS = "…";

// Runs hold pointers into this object, so a list of runs must not be used after init has replaced
// it.
thread_local Faces FACES;

// Coverage answers cached per character: 0 not asked, 1 yes, 2 no.
struct CoverCache {
    // One byte for each character below 0x10000, so the usual look-up is a plain index; higher
    // characters go to the hash map.
    std::vector<std::uint8_t> bmp = std::vector<std::uint8_t>(0x10000, 0);
    std::unordered_map<char32_t, bool> rest;
};
// The answers depend on the face's coverage table, so the main and heading faces cannot share a
// cache.
thread_local CoverCache MAIN_COVER, HEAD_COVER;

struct Seen {
    std::unordered_set<std::uint64_t> glyphs; // face << 48 | px << 32 | character
    // Raised by measure_run when it meets a new glyph key, lowered by place_line once it has
    // flushed.
    bool dirty = false;
};
thread_local Seen SEEN;

// Runs measured so far: a run seen again needs neither glyph keys nor the
// drawing layer. Emptied whole when large; SEEN keeps what it learned.
struct RunCache {
    std::unordered_map<std::string, text::RunSize> runs;
    // The key is built in this kept buffer, so a look-up that hits need not allocate a new string.
    std::string key;
};
thread_local RunCache RUNS;

// Texts note_cut has already reported. Its size serves both as the limit there and as the answer
// of cut_count.
thread_local std::unordered_set<std::string> CUT;

// Blocks are wrapped again every frame: the lines are kept.
struct WrapCache {
    std::unordered_map<std::string, std::vector<std::string>> wraps;
    std::string key;
};
thread_local WrapCache WRAPS;

// Converted texts by their logical text. The arabic flag they were made with is not in the key, so
// visual empties the map when the flag changes.
struct Shaped {
    bool arabic = false;
    std::unordered_map<std::string, std::string> shaped;
};
thread_local Shaped SHAPED;

bool covered(const text::Coverage& cover, CoverCache& cache, char32_t c) {
    if (c < 0x10000) {
        std::uint8_t& v = cache.bmp[c];
        if (v == 0) v = text::has(cover, c) ? 1 : 2;
        return v == 1;
    }
    auto it = cache.rest.find(c);
    if (it != cache.rest.end()) return it->second;
    return cache.rest.emplace(c, text::has(cover, c)).first->second;
}

float dpi() {
    // The scale is used as a divisor, so zero, a negative value or not-a-number becomes 1.
    const float s = pool_platform::window::dpi_scale();
    return s > 0 ? s : 1.0f;
}

std::uint16_t raster_px(std::uint16_t p) {
    // Rounds up: 15 logical pixels at a scale of 1.25 are 18.75, so 19. The clamp comes before the
    // cast because converting a float out of range is undefined.
    const float v = std::ceil(static_cast<float>(p) * dpi());
    return static_cast<std::uint16_t>(std::clamp(v, 0.0f, 65535.0f));
}

std::uint16_t clamp16(float v) {
    // Written as a negation so that not-a-number gives 0 as well. The final cast drops the
    // fraction, so callers round or floor first.
    if (!(v > 0)) return 0;
    if (v >= 65535.0f) return 65535;
    return static_cast<std::uint16_t>(v);
}

enum class Cls : std::uint8_t { Main, Cjk, Fallback };

// A half-open byte range that starts and ends between characters. The font pointer leads into
// FACES or to the caller's font, so a run is good no longer than those are.
struct Run {
    std::size_t begin = 0; // bytes
    std::size_t end = 0;
    const Font* font = nullptr;
    std::uint8_t face = 0; // 0 main, 1 CJK, 2 fallback, 3 heading
};

// Decodes one character at i and moves past it; a malformed sequence gives
// U+FFFD and moves one byte.
char32_t next(std::string_view s, std::size_t& i) {
    // Needs i below s.size(). Each path moves i on by at least one byte, which is what ends the
    // callers' loops.
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
        ++i;
        return b;
    }
    int len = 0;
    char32_t c = 0;
    // 0xC0 and 0xC1 could begin nothing but overlong forms, so two-byte leads start at 0xC2. Stray
    // continuation bytes and leads above 0xF4 leave len at 0.
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        c = b & 0x1Fu;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        c = b & 0x0Fu;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        c = b & 0x07u;
    }
    // The length is checked before the following bytes are read, so a sequence cut off at the end
    // of the text is not read past it.
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k < len; ++k) {
        const auto t = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((t & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 80 A6 goes 0x2, 0x80, 0x2026, which is "…".
        c = (c << 6) | (t & 0x3Fu);
    }
    // Two-byte forms need no test here, since a lead of 0xC2 already gives at least 0x80. A
    // rejected E0 80 80 comes out as three U+FFFD over three calls.
    const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
    if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(len);
    return c;
}

// Cuts a text into runs of one face each.
void runs_of(bool heading, const Font& font, std::string_view s, std::vector<Run>& out) {
    out.clear();
    const Faces& f = FACES;
    // A heading asked for without a heading face falls back to the caller's font, together with
    // the main coverage and face number.
    const bool head = heading && f.heading.has_value();
    const Font* primary = head ? &*f.heading : &font;
    const std::optional<text::Coverage>& cover = head ? f.head_cover : f.main_cover;
    CoverCache& cache = head ? HEAD_COVER : MAIN_COVER;
    const std::uint8_t primary_face = head ? 3 : 0;
    bool cjk = false, rtl = false;
    // The whole text is scanned first because one right-to-left character anywhere changes the
    // face of all characters outside the CJK face, including those before it.
    for (std::size_t i = 0; i < s.size();) {
        const char32_t c = next(s, i);
        cjk = cjk || is_cjk_char(c);
        rtl = rtl || is_rtl_char(c);
    }
    cjk = cjk && f.cjk.has_value();
    // Without a fallback face the primary one stands in and keeps its own face number, so the
    // cache keys name the face really used.
    const Font* fallback = f.fallback ? &*f.fallback : primary;
    const std::uint8_t fallback_face = f.fallback ? 2 : primary_face;
    Cls last = Cls::Main;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t at = i;
        const char32_t c = next(s, i);
        Cls k;
        // The order matters: Chinese characters keep their face even inside right-to-left text,
        // then right-to-left text takes the fallback whole, and coverage is asked last. With no
        // CJK face, such characters are judged by coverage like others.
        if (cjk && is_cjk_char(c)) {
            k = Cls::Cjk;
        } else if (!cover || rtl) {
            k = rtl ? Cls::Fallback : Cls::Main;
        } else {
            k = covered(*cover, cache, c) ? Cls::Main : Cls::Fallback;
        }
        // The empty test opens the first run, which a text starting in the main face would
        // otherwise lack. With a CJK face, "a中b" gives bytes 0-1, 1-4 and 4-5.
        if (out.empty() || k != last) {
            Run r;
            r.begin = at;
            switch (k) {
            case Cls::Main:
                r.font = primary;
                r.face = primary_face;
                break;
            case Cls::Cjk:
                r.font = &*f.cjk;
                r.face = 1;
                break;
            case Cls::Fallback:
                r.font = fallback;
                r.face = fallback_face;
                break;
            }
            out.push_back(r);
            last = k;
        }
        // Extended after each character, so the runs join without gaps and together cover the
        // whole text.
        out.back().end = i;
    }
}

thread_local std::vector<Run> RUN_SCRATCH;

text::RunSize measure_run(const Run& r, std::string_view s, std::uint16_t px) {
    const std::string_view piece = s.substr(r.begin, r.end - r.begin);
    // Keyed by the raster size too: a DPI change must measure anew.
    const std::uint16_t rp = raster_px(px);
    std::string& key = RUNS.key;
    // The fields of fixed length come first and the text last, so two different requests cannot
    // build the same bytes.
    key.assign(1, static_cast<char>(r.face));
    key.push_back(static_cast<char>(px & 0xFF));
    key.push_back(static_cast<char>(px >> 8));
    key.push_back(static_cast<char>(rp & 0xFF));
    key.push_back(static_cast<char>(rp >> 8));
    // The font is known by the address of its data. A later font could get the same address, which
    // is one reason init empties the caches.
    const void* id = r.font->data.get();
    key.append(reinterpret_cast<const char*>(&id), sizeof id);
    key.append(piece);
    auto it = RUNS.runs.find(key);
    if (it != RUNS.runs.end()) return it->second;
    for (std::size_t i = 0; i < piece.size();) {
        const char32_t c = next(piece, i);
        const std::uint64_t k = std::uint64_t{r.face} << 48 | std::uint64_t{px} << 32 | c;
        // Reached on a cache miss; a hit means these keys were recorded when the run was first
        // measured.
        if (SEEN.glyphs.insert(k).second) SEEN.dirty = true;
    }
    // Measured at the raster size and then divided by the scale: at a scale of 2, size 14 is
    // measured at 28 and the result halved.
    text::RunSize m = text::measure(*r.font, piece, rp);
    const float d = dpi();
    m.width /= d;
    m.height /= d;
    m.baseline /= d;
    if (RUNS.runs.size() >= 4096) RUNS.runs.clear();
    RUNS.runs.emplace(key, m);
    return m;
}

// The first k characters, trailing white space removed, then "…".
std::string cut_candidate(const std::u32string& chars, std::size_t k) {
    // Needs k no greater than chars.size(). For "ab cd" and k = 3 the space goes too, giving
    // "ab…"; k = 0 gives the bare ellipsis.
    std::u32string head(chars.begin(), chars.begin() + static_cast<std::ptrdiff_t>(k));
    while (!head.empty() && pool_core::ucd::is_white_space(head.back())) head.pop_back();
    std::string out = pool_core::utf8::encode(head);
    out.append(ELLIPSIS);
    return out;
}

// A line cut to fit is drawn again every frame: the cut is kept.
struct CutCache {
    std::unordered_map<std::string, std::string> cuts;
    std::string key;
};
thread_local CutCache CUTS;

std::string cut_to_fit(bool heading, const Font& font, std::string_view d, std::uint16_t p,
                       float max_width) {
    std::string& key = CUTS.key;
    key.assign(1, heading ? 'h' : 'b');
    key.append(reinterpret_cast<const char*>(&p), sizeof p);
    const std::uint16_t rp = raster_px(p); // a DPI change measures anew
    key.append(reinterpret_cast<const char*>(&rp), sizeof rp);
    key.append(reinterpret_cast<const char*>(&max_width), sizeof max_width);
    const void* id = font.data.get();
    key.append(reinterpret_cast<const char*>(&id), sizeof id);
    key.append(d);
    auto it = CUTS.cuts.find(key);
    if (it != CUTS.cuts.end()) return it->second;
    const std::u32string chars = pool_core::utf8::decode(d);
    // Stays the answer when no candidate fits, so even a width too small for the ellipsis gives
    // "…".
    std::string cut(ELLIPSIS);
    // Starts one character short, because the caller has already found the whole text too wide,
    // and goes down to 0 inclusive. The first candidate that fits is the longest.
    for (std::size_t k = chars.size(); k-- > 0;) {
        std::string c = cut_candidate(chars, k);
        if (measure(heading, font, c, p).width <= max_width) {
            cut = std::move(c);
            break;
        }
    }
    if (CUTS.cuts.size() >= 256) CUTS.cuts.clear();
    CUTS.cuts.emplace(key, cut);
    return cut;
}

// Takes logical-order text and converts it first, so wrapping and block cutting compare the width
// that will be shown.
float visual_width(std::string_view s, bool heading, const Font& font, std::uint16_t px) {
    const Shown v = visual(s);
    return measure(heading, font, v.view(), px).width;
}

void draw_line(bool heading, const Font& font, std::string_view d, float left, float baseline,
               std::uint16_t px, const Color& colour) {
    std::vector<Run>& runs = RUN_SCRATCH;
    runs_of(heading, font, d, runs);
    // Glyphs are made at the raster size, and this factor brings them back to logical pixels: 0.5
    // at a scale of 2.
    const float scale = 1.0f / dpi();
    const std::uint16_t rp = raster_px(px);
    float pen = left;
    for (const Run& r : runs) {
        // The text is in display order, so runs are laid from left to right, each starting where
        // the returned advance puts the pen.
        pen += text::draw(*r.font, d.substr(r.begin, r.end - r.begin), pen, baseline, rp, scale,
                          colour);
    }
}

} // namespace

// needs_conversion skips bytes below 0xD6, that is, characters below U+0580. Widening these ranges
// below that point would need a change there too.
bool is_rtl_char(char32_t c) {
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF);
}

// Korean syllables (U+AC00 to U+D7A3) are outside these ranges, so the coverage test picks their
// face.
bool is_cjk_char(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

void init(pool_platform::Bytes main_file, pool_platform::Bytes heading_file,
          std::optional<Font> heading, std::optional<Font> fallback, std::optional<Font> cjk) {
    // The main font itself is not kept, just its coverage: callers hand the font to each call.
    Faces f;
    f.main_cover = text::coverage(main_file, 0);
    f.head_cover = text::coverage(heading_file, 0);
    f.heading = std::move(heading);
    f.fallback = std::move(fallback);
    f.cjk_state = cjk ? 1 : 2;
    f.cjk = std::move(cjk);
    FACES = std::move(f);
    // Cached answers belong to the faces being replaced. SHAPED is left alone, since the display
    // order of a text does not depend on a face.
    MAIN_COVER = CoverCache{};
    HEAD_COVER = CoverCache{};
    RUNS.runs.clear();
    CUTS.cuts.clear();
    WRAPS.wraps.clear();
    // Nothing of the new faces is drawn yet, nor any text cut with them.
    SEEN = Seen{};
    CUT.clear();
}

bool ready(bool need_cjk) {
    // A missing CJK face counts as ready too: the question is whether the matter is settled, and
    // init settles it either way.
    return !need_cjk || FACES.cjk_state != 0;
}

const Faces& faces() {
    return FACES;
}

std::uint16_t pixel_size(float size) {
    // 14.5 becomes 15 and 3 becomes 6. Not-a-number passes through the maximum and ends as 0 in
    // clamp16.
    return clamp16(std::round(std::max(size, 6.0f)));
}

TextSize measure(bool heading, const Font& font, std::string_view display, std::uint16_t size) {
    TextSize t;
    if (display.empty()) return t;
    thread_local std::vector<Run> runs; // kept between calls
    runs_of(heading, font, display, runs);
    float below = 0;
    for (const Run& r : runs) {
        // A face that is not usable adds neither width nor height; the other runs are still
        // measured.
        if (!r.font || !*r.font) continue;
        const text::RunSize m = measure_run(r, display, size);
        t.width += m.width;
        t.baseline = std::max(t.baseline, m.baseline);
        // The parts above and below the baseline are maximised apart. Runs of height 15 with
        // baseline 12 and height 16 with baseline 10 give 12 + 6 = 18, taller than either.
        below = std::max(below, m.height - m.baseline);
    }
    t.baseline = std::max(t.baseline, 0.0f);
    t.height = t.baseline + std::max(below, 0.0f);
    return t;
}

namespace {

void place_line(bool heading, const Font& font, std::string_view text, float x, float y, float size,
                const Color& colour, std::uint8_t align, float max_width, bool boxed) {
    if (text.empty()) return;
    // This and the cut string below own the text that d may view, so both must live until
    // draw_line.
    const Shown shown = visual(text);
    std::string_view d = shown.view();
    std::uint16_t p = pixel_size(size);
    TextSize m = measure(heading, font, d, p);
    std::string cut;
    if (m.width > max_width && m.width > 0) {
        const pool_platform::Vec2 screen = draw::screen_size();
        const float u = std::min(screen.x / 852.0f, screen.y / 393.0f);
        // The floor grows with the screen but stays between 6 and the asked size when that is
        // larger. On a 1704 by 786 screen u is 2, so it is 14 for size 20 and 10 for size 10.
        const float smallest = std::max(std::min(7.0f * u, static_cast<float>(p)), 6.0f);
        // Width is taken as proportional to size. With a floor of 14, size 20 and width 200, a
        // limit of 150 gives 15 and is used; a limit of 120 gives 12, so the line is set at 14 and
        // may be cut.
        const float fit = static_cast<float>(p) * max_width / m.width;
        if (fit >= smallest) {
            p = clamp16(std::floor(fit));
            m = measure(heading, font, d, p);
        } else {
            p = clamp16(std::floor(smallest));
            note_cut(text);
            m = measure(heading, font, d, p);
            if (!(m.width <= max_width)) {
                cut = cut_to_fit(heading, font, d, p, max_width);
                d = cut;
                m = measure(heading, font, d, p);
            }
        }
    }
    const float left = align == 0 ? x : align == 1 ? x - m.width / 2 : x - m.width;
    // y is the middle of the box: with y 100, height 18 and baseline 12 the top is 91 and the
    // baseline 103.
    float baseline = y - m.height / 2 + m.baseline;
    if (boxed) {
        // The primary face's box: runs of other faces share its baseline.
        const Font& face = heading && FACES.heading ? *FACES.heading : font;
        const text::LineBox b = text::line_box(face, raster_px(p));
        // Centres a box reaching ascent above and descent below the baseline. Both are in raster
        // pixels, hence the scale: 24 and 8 at a scale of 2 put the baseline 4 below y.
        baseline = y + (b.ascent - b.descent) / (2 * dpi());
    }
    // Must follow the last measure, which records the glyphs of the final text and size, and come
    // before draw_line. Lines whose glyphs are all known skip the flush.
    if (SEEN.dirty) {
        SEEN.dirty = false;
        draw::flush();
    }
    draw_line(heading, font, d, left, baseline, p, colour);
}

} // namespace

void set_line(bool heading, const Font& font, std::string_view text, float x, float y, float size,
              const Color& colour, std::uint8_t align, float max_width) {
    place_line(heading, font, text, x, y, size, colour, align, max_width, false);
}

void set_line_boxed(bool heading, const Font& font, std::string_view text, float x, float y,
                    float size, const Color& colour, std::uint8_t align, float max_width) {
    place_line(heading, font, text, x, y, size, colour, align, max_width, true);
}

float whole_size(bool heading, const Font& font, std::string_view text, float size,
                 float max_width) {
    const Shown shown = visual(text);
    std::uint16_t p = pixel_size(size);
    const float w = measure(heading, font, shown.view(), p).width;
    // A line that fits gets its size back unrounded, so 20.4 stays 20.4.
    if (!(w > max_width)) return size;
    // Glyphs snap to whole pixels, so the proportional size may still be a
    // little wide: step down from it until the line fits.
    p = std::max(clamp16(std::floor(static_cast<float>(p) * max_width / w)), std::uint16_t{6});
    while (p > 6 && measure(heading, font, shown.view(), p).width > max_width) --p;
    // The search stops at 6 even if the line is still too wide, so the result alone does not prove
    // that it fits.
    return static_cast<float>(p);
}

namespace {

std::vector<std::string> wrap_now(std::string_view text, float max_width, bool heading,
                                  const Font& font, std::uint16_t px);

} // namespace

std::vector<std::string> wrap(std::string_view text, float max_width, bool heading,
                              const Font& font, std::uint16_t px) {
    std::string& key = WRAPS.key;
    key.assign(1, heading ? 'h' : 'b');
    key.append(reinterpret_cast<const char*>(&px), sizeof px);
    const std::uint16_t rp = raster_px(px); // a DPI change measures anew
    key.append(reinterpret_cast<const char*>(&rp), sizeof rp);
    key.append(reinterpret_cast<const char*>(&max_width), sizeof max_width);
    const void* id = font.data.get();
    key.append(reinterpret_cast<const char*>(&id), sizeof id);
    key.append(text);
    auto it = WRAPS.wraps.find(key);
    if (it != WRAPS.wraps.end()) return it->second;
    std::vector<std::string> lines = wrap_now(text, max_width, heading, font, px);
    if (WRAPS.wraps.size() >= 256) WRAPS.wraps.clear();
    WRAPS.wraps.emplace(key, lines);
    return lines;
}

namespace {

std::vector<std::string> wrap_now(std::string_view text, float max_width, bool heading,
                                  const Font& font, std::uint16_t px) {
    std::vector<std::string> lines;
    std::string line;
    auto width = [&](std::string_view s) { return visual_width(s, heading, font, px); };
    std::size_t start = 0;
    // The bound is inclusive so that empty text, or the end after a last space, still yields one
    // empty word. Double spaces inside a line survive this way, while spaces at the start of a
    // line vanish.
    while (start <= text.size()) {
        std::size_t sp = text.find(' ', start);
        if (sp == std::string_view::npos) sp = text.size();
        std::string word(text.substr(start, sp - start));
        start = sp + 1;
        // Each turn places the word, closes the current line and tries the same word again on an
        // empty one, or splits off a prefix and goes on with the rest.
        for (;;) {
            std::string cand = line.empty() ? word : line + " " + word;
            if (width(cand) <= max_width) {
                line = std::move(cand);
                break;
            }
            if (!line.empty()) {
                lines.push_back(std::move(line));
                line.clear();
                continue;
            }
            const std::u32string chars = pool_core::utf8::decode(word);
            // A word of one character or none cannot be split, so it is accepted at whatever
            // width; without this the loop would not end.
            if (chars.size() < 2) {
                line = std::move(word);
                break;
            }
            // The longest shorter prefix that fits, tried from the longest down:
            // shaped text does not widen with every letter, so no halving. One
            // character is taken even if too wide.
            std::size_t k = 1;
            for (std::size_t n = chars.size() - 1; n >= 2; --n) {
                if (width(pool_core::utf8::encode(std::u32string_view(chars).substr(0, n))) <=
                    max_width) {
                    k = n;
                    break;
                }
            }
            lines.push_back(pool_core::utf8::encode(std::u32string_view(chars).substr(0, k)));
            // The rest goes round again and may share its line with later words. If five equal
            // letters fit, "abcdefghijkl" gives "abcde", "fghij" and then "kl" as the open line.
            word = pool_core::utf8::encode(std::u32string_view(chars).substr(k));
        }
    }
    // Empty text still gives one empty line, which fit_block relies on when it subtracts 1 from
    // the count.
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
    return lines;
}

} // namespace

Block fit_block(std::string_view text, float max_width, float max_height, float size,
                float smallest, const Font& font) {
    // A smallest size that is not a number is never reached: the block only
    // shrinks. A size that is not finite starts at the smallest.
    const bool has_floor = !std::isnan(smallest);
    if (!std::isfinite(size)) size = has_floor ? smallest : 6.0f;
    // Each attempt shrinks by 0.92; the bound only ends boxes that nothing
    // fits (a negative or not-a-number height).
    for (int attempt = 0;; ++attempt) {
        float w = has_floor ? std::max(size, smallest) : size;
        // Forces the smallest size after the bound, so the branch below that handles it is sure to
        // be taken.
        if (attempt >= 2000 && has_floor) w = smallest;
        const std::uint16_t px = pixel_size(w);
        std::vector<std::string> lines = wrap(text, max_width, false, font, px);
        // The first line takes w and each further one 1.12 times w: three lines at 20 need 20 + 2
        // * 22.4 = 64.8.
        const float height = w + static_cast<float>(lines.size() - 1) * 1.12f * w;
        if (height <= max_height + 0.01f || (attempt >= 2000 && !has_floor))
            return {std::move(lines), w, false};
        if (smallest >= w) {
            // Counts the lines that fit after the first: w 10 and height 35 give 25 / 11.2, so 2
            // more and k = 3. One line is kept even when the box is lower than that.
            const float q = std::floor((max_height - w) / (1.12f * w));
            std::size_t k = 1;
            // Capped before the cast, because a huge height would not fit the integer type.
            if (q > 0) k = static_cast<std::size_t>(std::min(q, 1.0e6f)) + 1;
            if (lines.size() <= k) return {std::move(lines), w, false};
            std::string last = lines[k - 1];
            // The text that no longer has a line is joined to the last kept one, so the cut falls
            // as late in that line as the width allows.
            for (std::size_t i = k; i < lines.size(); ++i) last += " " + lines[i];
            if (!(visual_width(last, false, font, px) <= max_width)) {
                const std::u32string chars = pool_core::utf8::decode(last);
                std::string pick(ELLIPSIS);
                for (std::size_t j = chars.size(); j-- > 0;) {
                    std::string c = cut_candidate(chars, j);
                    if (visual_width(c, false, font, px) <= max_width) {
                        pick = std::move(c);
                        break;
                    }
                }
                last = std::move(pick);
            }
            // Here k is at least 1 and below the line count, so this can only shrink the list; the
            // joined line then takes place k.
            lines.resize(k - 1);
            lines.push_back(std::move(last));
            return {std::move(lines), w, true};
        }
        // Shrinks from the size just tried: 20, 18.4, 16.928 and so on, until the maximum above
        // holds it at the smallest.
        size = w * 0.92f;
    }
}

void note_cut(std::string_view text) {
    if (CUT.size() >= 200) return;
    // A text already in the set was logged before. As place_line runs for each drawing, the log
    // would otherwise repeat it.
    if (!CUT.emplace(text).second) return;
    // The text may be a player's name or chat line: the log line escapes it.
    std::string line = "тесная строка, обрезана многоточием: «";
    line.append(text);
    line.append("»");
    pool_platform::log::line(line);
}

std::size_t cut_count() {
    return CUT.size();
}

// --- Display order ----------------------------------------------------------

namespace {

// The Unicode direction marks, embeddings, overrides and isolates. They call for conversion even
// when no right-to-left letter is present.
bool is_control(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool needs_conversion(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        // Continuation bytes are below 0xD6 as well, so stepping over single bytes here cannot
        // hide a lead byte that matters.
        if (static_cast<unsigned char>(s[i]) < 0xD6) {
            // ASCII, and two-byte characters below U+0580.
            ++i;
            continue;
        }
        const char32_t c = next(s, i);
        if (is_rtl_char(c) || is_control(c)) return true;
    }
    return false;
}

} // namespace

Shown visual(std::string_view logical) {
    // The result views the caller's text, which must therefore outlive it. A converted result owns
    // its string.
    if (!needs_conversion(logical)) return Shown(logical);
    const bool arabic = ui::arabic();
    if (SHAPED.arabic != arabic) {
        SHAPED.shaped.clear();
        SHAPED.arabic = arabic;
    }
    // A look-up by view would need a transparent hash; a string key of the
    // text is cheap next to a conversion.
    thread_local std::string key;
    key.assign(logical);
    auto it = SHAPED.shaped.find(key);
    // Handed out as a copy, because the entry may be dropped when the table is next emptied.
    if (it != SHAPED.shaped.end()) return Shown(std::string(it->second));
    if (SHAPED.shaped.size() >= 256) SHAPED.shaped.clear();
    std::string out = shape_rtl(logical, arabic);
    SHAPED.shaped.emplace(key, out);
    return Shown(std::move(out));
}

std::string shape_rtl(std::string_view text, bool arabic) {
    namespace bidi = pool_platform::bidi;
    // With arabic set, the base direction is right to left whatever the text begins with. Nothing
    // is cached here; visual does that.
    return bidi::display(text, arabic ? bidi::Base::Rtl : bidi::Base::Auto);
}

std::size_t shaped_count() {
    return SHAPED.shaped.size();
}

} // namespace pool_client::typeset
