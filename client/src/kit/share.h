#pragma once
// Invitations and sharing: the pending invitation kept in the data folder,
// the invite link and share texts, copy buttons and the QR code of a text.
// UI thread only.
#include "client/src/kit/parts.h"
#include "client/src/kit/ui.h"
#include "core/src/result.h"
#include "platform/src/types.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pool_client::share {

// Share ids.
inline constexpr std::uint8_t ID = 1;
inline constexpr std::uint8_t INVITE = 2;
inline constexpr std::uint8_t APP = 3;

// An invitation is honoured for less than this long after it arrived.
inline constexpr std::int64_t INVITE_LIFE = 86400;
// Quiet zone around the QR symbol, in modules.
inline constexpr int QUIET = 4;

struct Zone {
    std::string text;
    pool_platform::Rect rect;
    std::uint8_t id = 0;
};
inline bool operator==(const Zone& a, const Zone& b) {
    return a.id == b.id && a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
           a.rect.h == b.rect.h && a.text == b.text;
}

// A copy: the text of that share id went to the clipboard, or, when `failed`
// holds the reason, it did not.
struct Done {
    std::uint8_t id = 0;
    std::string failed;
};

// Puts a text on the clipboard: the system's, unless a test swaps in its own.
using Copy = pool_core::Status (*)(std::string_view text);

struct Symbol {
    int size = 0;                   // modules per side
    std::vector<std::uint8_t> dark; // size × size, row by row
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)] != 0; }
};

inline thread_local std::vector<Zone> FRAME;
inline thread_local std::vector<Zone> SENT;
inline thread_local std::vector<Done> DONE;
inline thread_local double COPIED = -std::numeric_limits<double>::infinity();
inline thread_local std::optional<std::pair<std::string, Symbol>> QR;
extern thread_local Copy CLIPBOARD;

// The `friend` option (or the stored invitation) as a cleaned friend code.
std::optional<std::string> invite_take(std::optional<std::string_view> given, std::int64_t now);
// The site root with "/app/Vorlane/play/?friend=" and the code.
std::string invite_link(std::string_view site_root, std::string_view code);
// The message line, a line break and the invite link.
std::string invite_text(std::string_view site_root, std::string_view code);
// The app's share text with the app page link.
std::string app_text(std::string_view site_root);
// "id", "invite", "app".
std::string_view kind_name(std::uint8_t id);
// The caption under every invite QR code: "A friend scans it to send you a request".
std::string_view scan_caption();
// The caption wrapped at a width and size, at most two lines.
std::vector<std::string> scan_lines(const ui::Font& font, float width, float size);

// Registers a share zone; when pressed, copies the text (its first line break
// as a space) and queues a copy event, failed or not. Draws nothing; gives
// `pressed`.
bool button(std::uint8_t id, const pool_platform::Rect& rect, std::string_view text, bool pressed);
// The text as it goes to the clipboard.
std::string clip_text(std::string_view text);
// The frame's share step after the top layer: this frame's zones become the
// sent set (none while `blocked`), and the copies made are handed over.
std::vector<Done> settle(double now, bool blocked);
// A copy's toast: what was copied, or why nothing was.
std::string toast(const Done& d);

// The symbol of a text at error level Low; none when it cannot be encoded.
std::optional<Symbol> encode(std::string_view text);
// Where the symbol goes: the whole square (quiet zone included) and one module,
// in logical pixels, for a rectangle at a DPI scale.
struct Fit {
    float x = 0, y = 0, side = 0, module = 0;
};
Fit fit(const pool_platform::Rect& rect, int modules, float dpi);
// Draws the QR code of `text` centred in `rect` (one-entry cache).
void qr(std::string_view text, const pool_platform::Rect& rect);

// The own friend code as a chip that copies it (share id ID).
void id_chip(const ui::Font& font, const ui::Rect& r, std::string_view code, float u,
             const ui::Input& in);
// The invite link's QR code over the whole window; true asks the caller to close it.
bool qr_overlay(const ui::Font& font, const screens::Layout& layout, std::string_view code,
                const ui::Input& in);

} // namespace pool_client::share
