/*
 * Takes a match from its start to its recorded result and scrolls the list of the current page.
 * `start_seeded` builds the match from the selected group and turns to the game page; `settle_at`
 * then waits for a winner and the end of the replay, records the game, moves the group to the
 * front and saves. `selected` is an index into `crews`, so code that reorders the groups must
 * correct it as well. A failed write is reported through `note`.
 */
#include "client/src/offline/party_screen.h"

#include "client/src/kit/text.h"
#include "client/src/offline/keep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace pool_client::party {

std::int64_t unix_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    // A clock set before 1970 would give negative game times in the history.
    return std::max<std::int64_t>(0, ms);
}

bool drag_list(PartyView& v, const ui::Rect& list, std::size_t rows, float row_h, float wheel,
               bool active, float unit, const ui::Input& in) {
    const float y = in.pointer.y;
    if (active && in.pressed && ui::inside(list, in.pointer)) {
        v.dragging = true;
        v.press_y = y;
        v.press_scroll = v.scroll;
    }
    bool moved = false;
    if (v.dragging) {
        // Measured before the button, so the frame of the release still knows.
        moved = std::fabs(y - v.press_y) > 0.3f * unit;
        if (in.down) {
            // Measured from the press, not from the last frame: pressed at y 300 with scroll 50, a
            // pointer at 280 gives 50 + 20 = 70.
            v.scroll = v.press_scroll - (y - v.press_y);
        } else {
            v.dragging = false; // `moved` still holds on this frame
        }
    }
    if (active) v.scroll -= 2.0f * wheel * row_h;
    // Rows that fit would give a negative limit, hence the zero: 3 rows of 40 in a list 200 high
    // stay at 0, 10 rows scroll up to 200.
    const float most = std::max(0.0f, static_cast<float>(rows) * row_h - list.h);
    v.scroll = std::min(std::max(0.0f, v.scroll), most);
    return moved;
}

std::string day_month(std::int64_t at) {
    // Days to a proleptic Gregorian date without the C library's shared state;
    // floor division so times before 1970 still name their own day.
    std::int64_t z = (at >= 0 ? at / 86400 : (at - 86399) / 86400) + 719468;
    // Counts in eras of 400 years (146097 days) whose years begin on 1 March, so the leap day
    // comes last. For at = 0: z 719468, era 4, doe 135080, yoe 369, doy 306, mp 10, giving
    // "01.01".
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    char out[8];
    std::snprintf(out, sizeof out, "%02d.%02d", day, month);
    return out;
}

PartyView PartyView::open() {
    PartyView v;
    v.crews = load();
    return v;
}

void PartyView::reset_scroll() {
    scroll = 0;
    dragging = false;
}

screens::Act PartyView::start(std::string a, std::string b, double now) {
    return start_seeded(std::move(a), std::move(b), now, static_cast<std::uint64_t>(unix_ms()));
}

screens::Act PartyView::start_seeded(std::string a, std::string b, double now, std::uint64_t seed) {
    // Refused before anything is touched, so a running match survives a None.
    if (selected >= crews.size()) return screens::Act::None{};
    match = Match::create(std::move(a), std::move(b), crews[selected].kind, seed, now);
    page = PartyPage::Game;
    reset_scroll();
    sheet.reset();
    return screens::Act::PartyStart{};
}

void PartyView::quit_game() {
    match.reset();
    page = PartyPage::Group;
    reset_scroll();
    sheet.reset();
}

void PartyView::begin_naming(NameTarget target, std::string_view text) {
    Naming n;
    n.target = std::move(target);
    n.edit.text = std::string(text);
    n.edit.max = MAX_NAME;
    n.edit.latin = text::current() != text::Lang::Ru;
    n.edit.shift = text.empty();
    naming = std::move(n);
}

void PartyView::settle() {
    settle_at(unix_ms() / 1000);
}

void PartyView::settle_at(std::int64_t at) {
    if (page != PartyPage::Game || !match || match->settled) return;
    const play::Play& p = match->play;
    // Leaves the match unmarked, so the next frame asks again.
    if (!p.game.winner || p.replay) return;
    // Marked first: whatever follows, a game is never recorded twice.
    match->settled = true;
    if (selected >= crews.size()) return;
    crews[selected].record(match->a, match->b, *p.game.winner == 0 ? 0 : 1, match->kind, at);
    // The other groups keep their order: with `selected` 2, A B C D becomes C A B D.
    std::rotate(crews.begin(), crews.begin() + static_cast<std::ptrdiff_t>(selected),
                crews.begin() + static_cast<std::ptrdiff_t>(selected) + 1);
    selected = 0;
    save();
}

void PartyView::save() {
    if (preview) return;
    if (!party::save(crews)) note.emplace(std::string(offline::save_failed()), false);
}

} // namespace pool_client::party
