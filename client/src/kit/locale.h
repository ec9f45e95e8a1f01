#pragma once
// Choosing the interface language: at start-up, and when the player picks one.

#include "client/src/kit/text.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pool_client::locale {

// Read limit of the stored choice "lang": a two-letter code, with room for blanks.
inline constexpr std::size_t MAX_LANG_FILE = 64;

// The language a candidate text names ("ru", "EN_gb.UTF-8", " zh-Hans "):
// Belarusian, Kazakh and Kyrgyz read as Russian; none when not recognised.
std::optional<text::Lang> recognise(std::string_view candidate);
// The two-letter code of a Windows primary language identifier (low 10 bits).
std::optional<std::string_view> system_code(std::uint16_t language_id);

// POOL_LANG, else the stored choice, else the system language, else English.
// Sets `text::LANG` and gives the language.
text::Lang init();
// Sets `text::LANG` and stores the choice for the next start; whether it was stored.
bool choose(text::Lang lang);

} // namespace pool_client::locale
