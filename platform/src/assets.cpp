/*
 * Turns blocks of bytes linked into the program into named views that the rest of the code can
 * read without opening a file. Begin and end symbols are declared for each block, and table()
 * pairs them with a path-like name the first time it is called. All lookups go through that one
 * constant array: the font functions read it by position, find() by name, and embedded() by
 * address range. Nothing is copied along the way, so the spans handed out point straight at the
 * linked data and stay valid for the whole run.
 */
#include "platform/src/assets.h"

#include <array>
#include <functional>

// Pastes the suffixes onto the given name, so POOL_BLOB(pool_asset_flags) declares
// pool_asset_flags_begin and pool_asset_flags_end. C linkage keeps those names unmangled, so they
// must match the symbols of the linked data letter for letter; a mismatch shows up at link time,
// not here. They are arrays of unknown size rather than pointers because the symbol's own address
// is the start or end of the data. The macro supplies its own semicolons.
#define POOL_BLOB(sym)                                                                             \
    extern "C" const std::uint8_t sym##_begin[];                                                   \
    extern "C" const std::uint8_t sym##_end[];

// A declaration here makes a block known to the compiler but not reachable by callers; that takes
// a row in table() as well. A row without its declaration does not compile. The two lists run in
// the same order, which makes them easy to compare, though only the order of the rows affects
// behaviour.
POOL_BLOB(pool_asset_font_main)
POOL_BLOB(pool_asset_font_heading)
POOL_BLOB(pool_asset_font_fallback)
POOL_BLOB(pool_asset_font_cjk)
POOL_BLOB(pool_asset_flags)
POOL_BLOB(pool_asset_sfx_ball0)
POOL_BLOB(pool_asset_sfx_ball1)
POOL_BLOB(pool_asset_sfx_bank0)
POOL_BLOB(pool_asset_sfx_bank1)
POOL_BLOB(pool_asset_sfx_blast0)
POOL_BLOB(pool_asset_sfx_blast1)
POOL_BLOB(pool_asset_sfx_boing0)
POOL_BLOB(pool_asset_sfx_boing1)
POOL_BLOB(pool_asset_sfx_boing2)
POOL_BLOB(pool_asset_sfx_call0)
POOL_BLOB(pool_asset_sfx_call1)
POOL_BLOB(pool_asset_sfx_click0)
POOL_BLOB(pool_asset_sfx_coin0)
POOL_BLOB(pool_asset_sfx_coin1)
POOL_BLOB(pool_asset_sfx_cue0)
POOL_BLOB(pool_asset_sfx_cue1)
POOL_BLOB(pool_asset_sfx_eightlose0)
POOL_BLOB(pool_asset_sfx_eightwin0)
POOL_BLOB(pool_asset_sfx_fanfare0)
POOL_BLOB(pool_asset_sfx_floor0)
POOL_BLOB(pool_asset_sfx_foul0)
POOL_BLOB(pool_asset_sfx_knock0)
POOL_BLOB(pool_asset_sfx_knock1)
POOL_BLOB(pool_asset_sfx_land0)
POOL_BLOB(pool_asset_sfx_land1)
POOL_BLOB(pool_asset_sfx_lose0)
POOL_BLOB(pool_asset_sfx_lose1)
POOL_BLOB(pool_asset_sfx_plop0)
POOL_BLOB(pool_asset_sfx_plop1)
POOL_BLOB(pool_asset_sfx_plop2)
POOL_BLOB(pool_asset_sfx_pocket0)
POOL_BLOB(pool_asset_sfx_pocket1)
POOL_BLOB(pool_asset_sfx_pocket2)
POOL_BLOB(pool_asset_sfx_pop0)
POOL_BLOB(pool_asset_sfx_pop1)
POOL_BLOB(pool_asset_sfx_puff0)
POOL_BLOB(pool_asset_sfx_rail0)
POOL_BLOB(pool_asset_sfx_rate0)
POOL_BLOB(pool_asset_sfx_splash0)
POOL_BLOB(pool_asset_sfx_tick0)
POOL_BLOB(pool_asset_sfx_toot0)
POOL_BLOB(pool_asset_sfx_toot1)
POOL_BLOB(pool_asset_sfx_toot2)
POOL_BLOB(pool_asset_sfx_toot3)
POOL_BLOB(pool_asset_sfx_turn0)
POOL_BLOB(pool_asset_sfx_vs0)
POOL_BLOB(pool_asset_sfx_vs1)
POOL_BLOB(pool_asset_sfx_wait0)
POOL_BLOB(pool_asset_sfx_whoosh0)
POOL_BLOB(pool_asset_sfx_win0)
POOL_BLOB(pool_asset_sfx_win1)
POOL_BLOB(pool_asset_sfx_wood0)
POOL_BLOB(pool_asset_ui_bg01)
POOL_BLOB(pool_asset_ui_bg02)
POOL_BLOB(pool_asset_ui_bg03)
POOL_BLOB(pool_asset_ui_bg04)
POOL_BLOB(pool_asset_ui_bg05)
POOL_BLOB(pool_asset_ui_lamps)
POOL_BLOB(pool_asset_icon16)
POOL_BLOB(pool_asset_icon32)
POOL_BLOB(pool_asset_icon64)
POOL_BLOB(pool_asset_ring_0)
POOL_BLOB(pool_asset_ring_1)
POOL_BLOB(pool_asset_ring_2)
POOL_BLOB(pool_asset_ring_3)
POOL_BLOB(pool_asset_ring_4)
POOL_BLOB(pool_asset_ring_5)
POOL_BLOB(pool_asset_ring_6)
POOL_BLOB(pool_asset_ring_7)
POOL_BLOB(pool_asset_ring_8)
POOL_BLOB(pool_asset_ring_9)
POOL_BLOB(pool_asset_ring_10)
POOL_BLOB(pool_asset_ring_11)
POOL_BLOB(pool_asset_ring_12)
POOL_BLOB(pool_asset_ring_13)
POOL_BLOB(pool_asset_ring_14)
POOL_BLOB(pool_asset_ring_15)
POOL_BLOB(pool_asset_ring_16)
POOL_BLOB(pool_asset_ring_17)
POOL_BLOB(pool_asset_ring_18)
POOL_BLOB(pool_asset_ring_19)
POOL_BLOB(pool_asset_ring_20)
POOL_BLOB(pool_asset_badge_00)
POOL_BLOB(pool_asset_badge_01)
POOL_BLOB(pool_asset_badge_02)
POOL_BLOB(pool_asset_badge_03)
POOL_BLOB(pool_asset_badge_04)
POOL_BLOB(pool_asset_badge_05)
POOL_BLOB(pool_asset_badge_06)
POOL_BLOB(pool_asset_badge_07)
POOL_BLOB(pool_asset_badge_08)
POOL_BLOB(pool_asset_badge_09)
POOL_BLOB(pool_asset_badge_10)
POOL_BLOB(pool_asset_badge_11)
POOL_BLOB(pool_asset_league_0)
POOL_BLOB(pool_asset_league_1)
POOL_BLOB(pool_asset_league_2)
POOL_BLOB(pool_asset_league_3)
POOL_BLOB(pool_asset_league_4)
POOL_BLOB(pool_asset_league_5)
POOL_BLOB(pool_asset_league_6)
POOL_BLOB(pool_asset_cue_0)
POOL_BLOB(pool_asset_cue_1)
POOL_BLOB(pool_asset_cue_2)
POOL_BLOB(pool_asset_cue_3)
POOL_BLOB(pool_asset_cue_4)
POOL_BLOB(pool_asset_cue_5)
POOL_BLOB(pool_asset_cue_6)
POOL_BLOB(pool_asset_cue_7)
POOL_BLOB(pool_asset_cue_8)
POOL_BLOB(pool_asset_cue_9)
POOL_BLOB(pool_asset_frame_1)
POOL_BLOB(pool_asset_frame_2)
POOL_BLOB(pool_asset_frame_3)
POOL_BLOB(pool_asset_frame_4)
POOL_BLOB(pool_asset_frame_5)
POOL_BLOB(pool_asset_frame_6)
POOL_BLOB(pool_asset_frame_7)
POOL_BLOB(pool_asset_frame_8)
POOL_BLOB(pool_asset_frame_holes)

namespace pool_platform::assets {

namespace {

// The end pointer is one past the last byte, so the difference is the exact length: a block from
// address 1000 to 1400 gives 400 bytes, and equal pointers give an empty span. Both must come from
// the same block with begin first, since a negative difference would turn into a huge size in the
// cast.
Bytes span_of(const std::uint8_t* begin, const std::uint8_t* end) {
    return Bytes(begin, static_cast<std::size_t>(end - begin));
}

// Takes the same base name as POOL_BLOB, so a row names its block once and cannot pair the start
// of one file with the end of another.
#define POOL_SPAN(sym) span_of(sym##_begin, sym##_end)

// Built on the first call, whichever thread makes it; the language runs the initializer of a local
// static just once and makes other callers wait. That matters because the sound loader reaches
// this through embedded() on its own thread. Afterwards the array is only read, so no lock is
// needed. Its elements are plain views with no destructor work, so it also stays usable while
// other static objects are torn down at exit.
const std::array<Asset, 125>& table() {
    // The size must follow the number of rows. One row too many does not compile, but a size that
    // is too large does: the spare elements at the end get an empty name and no bytes, all() lists
    // them, and find() with an empty name matches one. The first four rows must stay where they
    // are, because the font functions use their indexes.
    static const std::array<Asset, 125> t{{
        {"fonts/inter-regular.otf", POOL_SPAN(pool_asset_font_main)},
        {"fonts/exo2-regular.ttf", POOL_SPAN(pool_asset_font_heading)},
        {"fonts/dejavu-sans-bold.ttf", POOL_SPAN(pool_asset_font_fallback)},
        {"fonts/noto-sans-sc-thin.otf", POOL_SPAN(pool_asset_font_cjk)},
        {"flags.png", POOL_SPAN(pool_asset_flags)},
        {"sfx/ball0.wav", POOL_SPAN(pool_asset_sfx_ball0)},
        {"sfx/ball1.wav", POOL_SPAN(pool_asset_sfx_ball1)},
        {"sfx/bank0.wav", POOL_SPAN(pool_asset_sfx_bank0)},
        {"sfx/bank1.wav", POOL_SPAN(pool_asset_sfx_bank1)},
        {"sfx/blast0.wav", POOL_SPAN(pool_asset_sfx_blast0)},
        {"sfx/blast1.wav", POOL_SPAN(pool_asset_sfx_blast1)},
        {"sfx/boing0.wav", POOL_SPAN(pool_asset_sfx_boing0)},
        {"sfx/boing1.wav", POOL_SPAN(pool_asset_sfx_boing1)},
        {"sfx/boing2.wav", POOL_SPAN(pool_asset_sfx_boing2)},
        {"sfx/call0.wav", POOL_SPAN(pool_asset_sfx_call0)},
        {"sfx/call1.wav", POOL_SPAN(pool_asset_sfx_call1)},
        {"sfx/click0.wav", POOL_SPAN(pool_asset_sfx_click0)},
        {"sfx/coin0.wav", POOL_SPAN(pool_asset_sfx_coin0)},
        {"sfx/coin1.wav", POOL_SPAN(pool_asset_sfx_coin1)},
        {"sfx/cue0.wav", POOL_SPAN(pool_asset_sfx_cue0)},
        {"sfx/cue1.wav", POOL_SPAN(pool_asset_sfx_cue1)},
        {"sfx/eightlose0.wav", POOL_SPAN(pool_asset_sfx_eightlose0)},
        {"sfx/eightwin0.wav", POOL_SPAN(pool_asset_sfx_eightwin0)},
        {"sfx/fanfare0.wav", POOL_SPAN(pool_asset_sfx_fanfare0)},
        {"sfx/floor0.wav", POOL_SPAN(pool_asset_sfx_floor0)},
        {"sfx/foul0.wav", POOL_SPAN(pool_asset_sfx_foul0)},
        {"sfx/knock0.wav", POOL_SPAN(pool_asset_sfx_knock0)},
        {"sfx/knock1.wav", POOL_SPAN(pool_asset_sfx_knock1)},
        {"sfx/land0.wav", POOL_SPAN(pool_asset_sfx_land0)},
        {"sfx/land1.wav", POOL_SPAN(pool_asset_sfx_land1)},
        {"sfx/lose0.wav", POOL_SPAN(pool_asset_sfx_lose0)},
        {"sfx/lose1.wav", POOL_SPAN(pool_asset_sfx_lose1)},
        {"sfx/plop0.wav", POOL_SPAN(pool_asset_sfx_plop0)},
        {"sfx/plop1.wav", POOL_SPAN(pool_asset_sfx_plop1)},
        {"sfx/plop2.wav", POOL_SPAN(pool_asset_sfx_plop2)},
        {"sfx/pocket0.wav", POOL_SPAN(pool_asset_sfx_pocket0)},
        {"sfx/pocket1.wav", POOL_SPAN(pool_asset_sfx_pocket1)},
        {"sfx/pocket2.wav", POOL_SPAN(pool_asset_sfx_pocket2)},
        {"sfx/pop0.wav", POOL_SPAN(pool_asset_sfx_pop0)},
        {"sfx/pop1.wav", POOL_SPAN(pool_asset_sfx_pop1)},
        {"sfx/puff0.wav", POOL_SPAN(pool_asset_sfx_puff0)},
        {"sfx/rail0.wav", POOL_SPAN(pool_asset_sfx_rail0)},
        {"sfx/rate0.wav", POOL_SPAN(pool_asset_sfx_rate0)},
        {"sfx/splash0.wav", POOL_SPAN(pool_asset_sfx_splash0)},
        {"sfx/tick0.wav", POOL_SPAN(pool_asset_sfx_tick0)},
        {"sfx/toot0.wav", POOL_SPAN(pool_asset_sfx_toot0)},
        {"sfx/toot1.wav", POOL_SPAN(pool_asset_sfx_toot1)},
        {"sfx/toot2.wav", POOL_SPAN(pool_asset_sfx_toot2)},
        {"sfx/toot3.wav", POOL_SPAN(pool_asset_sfx_toot3)},
        {"sfx/turn0.wav", POOL_SPAN(pool_asset_sfx_turn0)},
        {"sfx/vs0.wav", POOL_SPAN(pool_asset_sfx_vs0)},
        {"sfx/vs1.wav", POOL_SPAN(pool_asset_sfx_vs1)},
        {"sfx/wait0.wav", POOL_SPAN(pool_asset_sfx_wait0)},
        {"sfx/whoosh0.wav", POOL_SPAN(pool_asset_sfx_whoosh0)},
        {"sfx/win0.wav", POOL_SPAN(pool_asset_sfx_win0)},
        {"sfx/win1.wav", POOL_SPAN(pool_asset_sfx_win1)},
        {"sfx/wood0.wav", POOL_SPAN(pool_asset_sfx_wood0)},
        {"ui/bg01.jpg", POOL_SPAN(pool_asset_ui_bg01)},
        {"ui/bg02.jpg", POOL_SPAN(pool_asset_ui_bg02)},
        {"ui/bg03.jpg", POOL_SPAN(pool_asset_ui_bg03)},
        {"ui/bg04.jpg", POOL_SPAN(pool_asset_ui_bg04)},
        {"ui/bg05.jpg", POOL_SPAN(pool_asset_ui_bg05)},
        {"ui/lamps.txt", POOL_SPAN(pool_asset_ui_lamps)},
        {"icons/icon16.rgba", POOL_SPAN(pool_asset_icon16)},
        {"icons/icon32.rgba", POOL_SPAN(pool_asset_icon32)},
        {"icons/icon64.rgba", POOL_SPAN(pool_asset_icon64)},
        {"rings/ring_0.png", POOL_SPAN(pool_asset_ring_0)},
        {"rings/ring_1.png", POOL_SPAN(pool_asset_ring_1)},
        {"rings/ring_2.png", POOL_SPAN(pool_asset_ring_2)},
        {"rings/ring_3.png", POOL_SPAN(pool_asset_ring_3)},
        {"rings/ring_4.png", POOL_SPAN(pool_asset_ring_4)},
        {"rings/ring_5.png", POOL_SPAN(pool_asset_ring_5)},
        {"rings/ring_6.png", POOL_SPAN(pool_asset_ring_6)},
        {"rings/ring_7.png", POOL_SPAN(pool_asset_ring_7)},
        {"rings/ring_8.png", POOL_SPAN(pool_asset_ring_8)},
        {"rings/ring_9.png", POOL_SPAN(pool_asset_ring_9)},
        {"rings/ring_10.png", POOL_SPAN(pool_asset_ring_10)},
        {"rings/ring_11.png", POOL_SPAN(pool_asset_ring_11)},
        {"rings/ring_12.png", POOL_SPAN(pool_asset_ring_12)},
        {"rings/ring_13.png", POOL_SPAN(pool_asset_ring_13)},
        {"rings/ring_14.png", POOL_SPAN(pool_asset_ring_14)},
        {"rings/ring_15.png", POOL_SPAN(pool_asset_ring_15)},
        {"rings/ring_16.png", POOL_SPAN(pool_asset_ring_16)},
        {"rings/ring_17.png", POOL_SPAN(pool_asset_ring_17)},
        {"rings/ring_18.png", POOL_SPAN(pool_asset_ring_18)},
        {"rings/ring_19.png", POOL_SPAN(pool_asset_ring_19)},
        {"rings/ring_20.png", POOL_SPAN(pool_asset_ring_20)},
        {"badges/badge_00.png", POOL_SPAN(pool_asset_badge_00)},
        {"badges/badge_01.png", POOL_SPAN(pool_asset_badge_01)},
        {"badges/badge_02.png", POOL_SPAN(pool_asset_badge_02)},
        {"badges/badge_03.png", POOL_SPAN(pool_asset_badge_03)},
        {"badges/badge_04.png", POOL_SPAN(pool_asset_badge_04)},
        {"badges/badge_05.png", POOL_SPAN(pool_asset_badge_05)},
        {"badges/badge_06.png", POOL_SPAN(pool_asset_badge_06)},
        {"badges/badge_07.png", POOL_SPAN(pool_asset_badge_07)},
        {"badges/badge_08.png", POOL_SPAN(pool_asset_badge_08)},
        {"badges/badge_09.png", POOL_SPAN(pool_asset_badge_09)},
        {"badges/badge_10.png", POOL_SPAN(pool_asset_badge_10)},
        {"badges/badge_11.png", POOL_SPAN(pool_asset_badge_11)},
        {"deco/league_0.png", POOL_SPAN(pool_asset_league_0)},
        {"deco/league_1.png", POOL_SPAN(pool_asset_league_1)},
        {"deco/league_2.png", POOL_SPAN(pool_asset_league_2)},
        {"deco/league_3.png", POOL_SPAN(pool_asset_league_3)},
        {"deco/league_4.png", POOL_SPAN(pool_asset_league_4)},
        {"deco/league_5.png", POOL_SPAN(pool_asset_league_5)},
        {"deco/league_6.png", POOL_SPAN(pool_asset_league_6)},
        {"cues/cue_0.png", POOL_SPAN(pool_asset_cue_0)},
        {"cues/cue_1.png", POOL_SPAN(pool_asset_cue_1)},
        {"cues/cue_2.png", POOL_SPAN(pool_asset_cue_2)},
        {"cues/cue_3.png", POOL_SPAN(pool_asset_cue_3)},
        {"cues/cue_4.png", POOL_SPAN(pool_asset_cue_4)},
        {"cues/cue_5.png", POOL_SPAN(pool_asset_cue_5)},
        {"cues/cue_6.png", POOL_SPAN(pool_asset_cue_6)},
        {"cues/cue_7.png", POOL_SPAN(pool_asset_cue_7)},
        {"cues/cue_8.png", POOL_SPAN(pool_asset_cue_8)},
        {"cues/cue_9.png", POOL_SPAN(pool_asset_cue_9)},
        {"deco/frame_1.png", POOL_SPAN(pool_asset_frame_1)},
        {"deco/frame_2.png", POOL_SPAN(pool_asset_frame_2)},
        {"deco/frame_3.png", POOL_SPAN(pool_asset_frame_3)},
        {"deco/frame_4.png", POOL_SPAN(pool_asset_frame_4)},
        {"deco/frame_5.png", POOL_SPAN(pool_asset_frame_5)},
        {"deco/frame_6.png", POOL_SPAN(pool_asset_frame_6)},
        {"deco/frame_7.png", POOL_SPAN(pool_asset_frame_7)},
        {"deco/frame_8.png", POOL_SPAN(pool_asset_frame_8)},
        {"deco/holes.txt", POOL_SPAN(pool_asset_frame_holes)},
    }};
    return t;
}

} // namespace

// This and the next three functions rely on rows 0 to 3 of table() being the main, heading,
// fallback and CJK fonts, in that order. A row inserted above them would still compile but make
// them return another file's bytes.
Bytes font_main() {
    return table()[0].bytes;
}
Bytes font_heading() {
    return table()[1].bytes;
}
Bytes font_fallback() {
    return table()[2].bytes;
}
Bytes font_cjk() {
    return table()[3].bytes;
}

// Views the static array itself, so the result can be kept, and its order is that of the rows in
// table().
std::span<const Asset> all() {
    return table();
}

// Compares the whole name exactly, including case and folder: "flags.png" matches at the fifth
// row, while "Flags.png" or "./flags.png" gives nothing. The names are unique, so the first match
// is the only one. Cost grows with the table, and a miss compares against each row. A block of
// zero length would still be found, as an empty span, which differs from the nullopt of an unknown
// name.
std::optional<Bytes> find(std::string_view name) {
    for (const Asset& a : table()) {
        if (a.name == name) return a.bytes;
    }
    return std::nullopt;
}

// Tests addresses, not contents: a heap copy of an embedded file gives false, while a slice from
// the middle of one gives true. The audio loader uses the answer to decide whether a clip may be
// played from where it lies.
bool embedded(Bytes bytes) {
    // An empty span has no bytes to place and may hold a null pointer, and one sitting on a
    // block's edge would otherwise count as inside it.
    if (bytes.empty()) return false;
    const auto* first = bytes.data();
    const auto* last = first + bytes.size();
    for (const Asset& a : table()) {
        const auto* begin = a.bytes.data();
        // Both ends must fall in the same block. For a file at 1000 to 1500, the range 1100 to
        // 1200 passes, 1400 to 1600 fails, and so does a range running across two neighbouring
        // files. The function objects are used because they order pointers into unrelated arrays
        // consistently, which the built-in <= does not promise.
        if (std::less_equal<>{}(begin, first) && std::less_equal<>{}(last, begin + a.bytes.size()))
            return true;
    }
    return false;
}

} // namespace pool_platform::assets
