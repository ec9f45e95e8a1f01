/*
 * Sets up the practice table and writes its layouts, turning the outcome into at most one note.
 * `create` makes a game with empty names, marks it as practice and then racks it through
 * `set_layout`. `store_layout` changes the list in memory before `save_list` writes it, so after a
 * failed write the layout is still listed.
 */
#include "client/src/offline/practice.h"

#include "client/src/kit/text.h"
#include "core/src/table.h"

#include <bit>
#include <chrono>

namespace pool_client::practice {

namespace {

constexpr text::Row NOT_SAVED = {"Не удалось сохранить на этом устройстве",
                                 "Could not save on this device",
                                 "无法在此设备上保存",
                                 "No se pudo guardar en este dispositivo",
                                 "Impossible d'enregistrer sur cet appareil",
                                 "تعذّر الحفظ على هذا الجهاز"};

} // namespace

Practice Practice::create(double now, std::vector<Saved> layouts) {
    Practice p;
    p.play = play::Play::create(0, {"", ""}, pool_core::rules::Game{}, now, 0);
    p.layouts = std::move(layouts);
    p.play.practice = true;
    // The aim lines are the player's own switch on this table, off until asked for.
    p.play.lines.enabled = false;
    p.play.status.clear();
    // Each opening racks differently: the seed is the bit pattern of the Unix time in
    // seconds as a double.
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    // The remainder below one second is added as a fraction: 12 s and 500000000 ns give 12.5.
    const double unix_s =
        static_cast<double>(std::chrono::duration_cast<std::chrono::seconds>(since).count()) +
        static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(since % std::chrono::seconds(1))
                .count()) /
            1e9;
    const pool_core::geom::Slots rack =
        pool_core::table::rack(std::bit_cast<std::uint64_t>(unix_s));
    p.play.set_layout({rack.begin(), rack.end()});
    return p;
}

void Practice::save_list(std::optional<std::string_view> ok_text) {
    // Cleared first, so a write without `ok_text` does not leave an older message standing.
    note.reset();
    // A preview skips the write and counts as written, so it still shows `ok_text`.
    if (!preview && !save_layouts(layouts))
        note.emplace(std::string(text::pick(NOT_SAVED)), false);
    else if (ok_text)
        note.emplace(std::string(*ok_text), true);
}

void Practice::store_layout(std::string_view text) {
    store(layouts, text, play.game.balls);
    save_list(layout_saved());
    list_open = false;
    edit.reset();
}

} // namespace pool_client::practice
