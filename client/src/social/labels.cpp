/*
 * Turns a table id into one caption line. An id with both a name in TOURS and a stake on the
 * ladder shows the two; anything else falls through to the asphalt caption.
 */
#include "client/src/social/labels.h"

#include "client/src/kit/text.h"
#include "client/src/kit/ui.h"
#include "core/src/ladder.h"

namespace pool_client::social {

namespace {
constexpr const text::Row& ASPHALT = text::rows::ASPHALT;
constexpr text::Row FREE = {"бесплатно", "free", "免费", "gratis", "gratuit", "مجانا"};
constexpr std::string_view PAIR = "{} · {}";
} // namespace

std::string table_label(std::uint8_t id) {
    if (id < text::TOURS.size()) {
        if (const auto stake = pool_core::ladder::stake_of(id))
            return text::fill(PAIR, {text::TOURS[id](), ui::coins_text(*stake)});
    }
    return text::fill(PAIR, {text::pick(ASPHALT), text::pick(FREE)});
}

} // namespace pool_client::social
