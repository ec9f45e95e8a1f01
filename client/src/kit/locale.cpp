/*
 * Settles the interface language by passing the texts of several sources through one recogniser.
 * At start-up init asks the sources in order; a text that is not recognised counts as absent, so
 * the next source is asked. Both init and choose publish the result in text::LANG, and what choose
 * writes under "lang" is what init reads at a later start.
 */
#include "client/src/kit/locale.h"

#include "client/src/kit/account.h"
#include "client/src/kit/options.h"
#include "core/src/ucd.h"
#include "platform/src/os.h"

#include <array>
#include <string>
#include <utility>

namespace pool_client::locale {

std::optional<text::Lang> recognise(std::string_view candidate) {
    std::string_view s = pool_core::ucd::trim(candidate);
    // Only the part before the first separator counts: "EN_gb.UTF-8" leaves "EN", lowered to "en"
    // below. A full word such as "english" fails the length test.
    s = s.substr(0, s.find_first_of("-.@_"));
    if (s.size() != 2) return std::nullopt;
    std::string code(s);
    for (char& c : code) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    using text::Lang;
    static constexpr std::array<std::pair<std::string_view, Lang::Id>, 9> codes{{
        {"be", Lang::Ru},
        {"kk", Lang::Ru},
        {"ky", Lang::Ru},
        {"ru", Lang::Ru},
        {"en", Lang::En},
        {"zh", Lang::Zh},
        {"es", Lang::Es},
        {"fr", Lang::Fr},
        {"ar", Lang::Ar},
    }};
    for (const auto& [c, lang] : codes) {
        if (c == code) return Lang(lang);
    }
    return std::nullopt;
}

std::optional<std::string_view> system_code(std::uint16_t language_id) {
    // The upper bits hold the sublanguage: 0x0419 masks to 0x19 and gives "ru".
    switch (language_id & 0x3FFu) {
    case 0x01: return "ar";
    case 0x04: return "zh";
    case 0x09: return "en";
    case 0x0A: return "es";
    case 0x0C: return "fr";
    case 0x19: return "ru";
    case 0x23: return "be";
    case 0x3F: return "kk";
    case 0x40: return "ky";
    default: return std::nullopt;
    }
}

text::Lang init() {
    text::Lang lang = text::Lang::En;
    std::optional<text::Lang> found;
    if (auto v = setting("lang")) found = recognise(*v);
    if (!found) {
        if (auto v = account::store::read("lang", MAX_LANG_FILE)) found = recognise(*v);
    }
    if (!found) {
        if (auto id = pool_platform::os::ui_language()) {
            if (auto code = system_code(*id)) found = recognise(*code);
        }
    }
    if (found) lang = *found;
    text::LANG.store(lang.value, std::memory_order_relaxed);
    return lang;
}

bool choose(text::Lang lang) {
    // Set before the write, so the choice holds for this run even when storing fails.
    text::LANG.store(lang.value, std::memory_order_relaxed);
    return account::store::write("lang", lang.code());
}

} // namespace pool_client::locale
