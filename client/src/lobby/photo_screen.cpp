/*
 * Draws the profile photo screen and carries a picture from raw bytes to an upload request.
 * PhotoEdit holds the state between frames: load() decodes a picture and enters the Crop stage,
 * crop_stage() edits the crop, and Save encodes it and enters Sending. refused() brings the screen
 * back from a rejected save or removal. Without a picture the screen shows the current avatar and
 * a Remove button. Requests leave through `out`, while failures become a localized line at the
 * bottom and a diagnostic entry. read_picture() is a separate helper that loads a bounded file
 * into memory.
 */
#include "client/src/lobby/photo_screen.h"

#include "client/src/kit/diag.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "core/src/pic.h"
#include "platform/src/base64.h"
#include "platform/src/draw.h"
#include "platform/src/image.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace pool_client::photo_screen {

namespace {

namespace draw = pool_platform::draw;
using text::Row;
using ui::Color;
using ui::Rect;

constexpr Row TITLE = {"Фото профиля",   "Profile photo",   "头像",
                       "Foto de perfil", "Photo de profil", "صورة الملف الشخصي"};
constexpr const text::Row& BACK = text::rows::BACK;
constexpr Row SEEN = {"Фото увидят соперники в партии",
                      "Opponents will see it during a game",
                      "对手会在对局中看到",
                      "Tus rivales la verán en la partida",
                      "Vos adversaires la verront pendant la partie",
                      "سيراها الخصوم أثناء المباراة"};
constexpr Row SQUARE = {"Кадр — квадрат: выберите, что войдёт в кружок",
                        "Square crop: choose what fits the circle",
                        "方形裁剪：选择圆圈中显示的部分",
                        "Recorte cuadrado: elige qué entra en el círculo",
                        "Cadrage carré : choisissez ce qui entre dans le cercle",
                        "قص مربع: اختر ما يظهر داخل الدائرة"};
constexpr Row WHERE = {"Выбрать фото можно в браузере или на телефоне",
                       "Pick a photo in the browser or on your phone",
                       "请在浏览器或手机上选择照片",
                       "Elige la foto en el navegador o en el móvil",
                       "Choisissez la photo dans le navigateur ou sur le téléphone",
                       "اختر الصورة من المتصفح أو من الهاتف"};
constexpr Row REMOVE = {"Убрать фото", "Remove photo",       "删除照片",
                        "Quitar foto", "Supprimer la photo", "إزالة الصورة"};
constexpr const text::Row& LOADING = text::rows::LOADING;
constexpr Row DRAG = {"Двигайте фото пальцем", "Drag the photo",          "拖动照片",
                      "Arrastra la foto",      "Faites glisser la photo", "حرّك الصورة بإصبعك"};
constexpr Row ZOOM = {"Масштаб", "Zoom", "缩放", "Zoom", "Zoom", "التكبير"};
constexpr Row ALLOW = {"Разрешаю показывать моё фото другим игрокам",
                       "I allow showing my photo to other players",
                       "我同意向其他玩家展示我的照片",
                       "Permito mostrar mi foto a otros jugadores",
                       "J'autorise l'affichage de ma photo aux autres joueurs",
                       "أوافق على عرض صورتي للاعبين الآخرين"};
constexpr Row TERMS = {"Хранится на сервере в Сингапуре · Условия",
                       "Stored on a server in Singapore · Terms",
                       "存储于新加坡服务器 · 条款",
                       "Se guarda en un servidor en Singapur · Condiciones",
                       "Stockée sur un serveur à Singapour · Conditions",
                       "تُحفظ على خادم في سنغافورة · الشروط"};
constexpr const text::Row& SAVE = text::rows::SAVE;
constexpr Row CANT_OPEN = {
    "Не удалось открыть это фото", "Couldn't open this photo",        "无法打开这张照片",
    "No se pudo abrir esta foto",  "Impossible d'ouvrir cette photo", "تعذر فتح هذه الصورة"};
constexpr Color GOLD{1, 0.77f, 0.24f, 1};
constexpr Color RED{1, 0.36f, 0.42f, 1};

// Keeps the zoom between 1 and 6. NaN and infinity both give 1, checked first because std::clamp
// would let a NaN through into the crop arithmetic.
float zoom_clamped(double z) {
    if (!std::isfinite(z)) return 1;
    return float(std::clamp(z, 1.0, 6.0));
}

// Counts all four edges as inside, so a pointer exactly on the right or bottom border still hits.
bool inside_closed(const Rect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

bool escape() {
    return pool_platform::input::key_pressed(pool_platform::input::Key::Escape);
}

// The position comes from the plate as drawn and the size from the requested rectangle, so the
// label follows the plate if it is drawn shifted. Long text gets the width less half the height.
void centred_label(const ui::Font& font, const ui::Plate& p, const Rect& r, std::string_view s) {
    typeset::set_line(false, font, s, p.drawn.x + r.w / 2, p.drawn.y + r.h / 2, 0.42f * r.h,
                      p.label, 1, r.w - r.h / 2);
}

// The crop view: the picture under a round mask, preview, zoom, consent, Save.
void crop_stage(screens::Act& out, const ui::Font& font, const screens::Layout& l, PhotoEdit& e,
                float wheel, const ui::Input& in) {
    const float u = l.u, w = l.w, h = l.h;
    const screens::Mirror m = screens::Mirror::of(w);
    const bool sending = e.stage_of() == PhotoStage::Sending;
    photos::Crop& c = e.crop;
    // Side of the crop square on screen. With w = 30u and h = 16u it is min(12.4u, 13.8u) = 12.4u;
    // it never drops below 6u.
    const float S = std::max(std::min(h - 3.6f * u, 0.46f * w), 6 * u);
    const Rect Q = m.r({0.8f * u, 2.4f * u, S, S});
    const float R = S / 2, Cx = Q.x + R, Cy = Q.y + R;
    // Side of the cropped square in picture pixels: the short side divided by the zoom. A 1200×800
    // picture at zoom 2 shows a 400-pixel square.
    float s = std::min(c.w, c.h) / c.zoom;

    ui::shadow(Q, 0.3f * u, 0.4f * u);
    if (e.picture && e.picture->texture)
        draw::texture_rect(e.picture->texture, Q, {1, 1, 1, 1},
                           Rect{c.cx - s / 2, c.cy - s / 2, s, s});
    // The mask between the circle and the square.
    const Color mask{0, 0, 0, 153.0f / 255.0f};
    // Builds the mask from 64 wedges, each a quad between the circle and the square's border,
    // split into two triangles. The count must stay a multiple of 8 so that the square's corners,
    // at 45° and so on, fall exactly on wedge edges; otherwise the corners would be cut off.
    for (int k = 0; k < 64; ++k) {
        const auto at = [&](int j, float radius_scale) {
            const double a = j * 2 * std::numbers::pi / 64;
            const float co = float(std::cos(a)), si = float(std::sin(a));
            // Distance from the centre to the square's border along this ray: R at 0°, about 1.414
            // R at 45°. Only the sign of radius_scale matters, choosing between circle and border.
            const float edge = R / std::max(std::fabs(co), std::fabs(si));
            const float rr = radius_scale > 0 ? R : edge;
            return pool_platform::Vec2{Cx + rr * co, Cy + rr * si};
        };
        const auto a0 = at(k, 1), a1 = at(k + 1, 1), b0 = at(k, 0), b1 = at(k + 1, 0);
        draw::triangle(a0, b0, b1, mask);
        draw::triangle(a0, b1, a1, mask);
    }
    const int sides = static_cast<int>(std::clamp(0.9f * R, 20.0f, 120.0f));
    draw::poly_line(Cx, Cy, sides, R, 0, 2, {1, 1, 1, 0.75f});
    ui::rrect_line({Q.x - 2, Q.y - 2, Q.w + 4, Q.h + 4}, 0.3f * u, 2, {1, 1, 1, 0.25f});

    // While a save is in flight the crop is frozen, so the view keeps showing what was encoded.
    if (!sending) {
        // A desktop has no touch points, so no pinch: the wheel and the slider zoom.
        e.pinch.reset();
        // A drag must start inside the square but may continue outside it. The anchor is moved to
        // the pointer each frame, so every step applies only the latest movement.
        if (in.pressed && inside_closed(Q, in.pointer.x, in.pointer.y))
            e.drag = std::pair{in.pointer.x, in.pointer.y};
        if (e.drag && in.down) {
            // Picture pixels per screen unit. With s = 400 and S = 800 it is 0.5, so moving the
            // pointer 10 to the right lowers cx by 5 and the picture slides right with it.
            const float k = s / S;
            // Mirrored, the picture still follows the pointer.
            c.cx -= k * (in.pointer.x - e.drag->first);
            c.cy -= k * (in.pointer.y - e.drag->second);
            c.fit();
            e.drag = std::pair{in.pointer.x, in.pointer.y};
        } else if (!in.down) {
            e.drag.reset();
        }
        if (wheel != 0 && inside_closed(Q, in.pointer.x, in.pointer.y)) {
            // Each notch multiplies the zoom by 1.12, so one notch in and one out cancel unless a
            // limit was hit. At zoom 2, one notch gives 2.24.
            c.zoom = zoom_clamped(double(c.zoom) * std::pow(1.12, double(wheel)));
            c.fit();
        }
        // The wheel may have changed the zoom, and the round preview below needs the matching
        // side.
        s = std::min(c.w, c.h) / c.zoom;
    }

    // The right column.
    const float X = 0.8f * u + S + u, Cw = w - X - 0.8f * u;
    // The preview takes its source square as fractions of the picture. For a centred 400-pixel
    // square in 1200×800 that is x 0.333, y 0.25, width 0.333 and height 0.5.
    if (e.picture && e.picture->texture)
        photos::disc(e.picture->texture, m.x(X + 1.5f * u), 4.1f * u, 1.5f * u,
                     {(c.cx - s / 2) / c.w, (c.cy - s / 2) / c.h, s / c.w, s / c.h}, GOLD, 1);
    typeset::set_line(false, font, text::pick(DRAG), m.x(X + 3.4f * u), 3.7f * u, 0.42f * u,
                      ui::LIGHT, m.left(), Cw - 3.4f * u);
    typeset::set_line(false, font, text::pick(SQUARE), m.x(X + 3.4f * u), 4.6f * u, 0.4f * u,
                      ui::DIM, m.left(), Cw - 3.4f * u);
    typeset::set_line(false, font, text::pick(ZOOM), m.x(X), 6.35f * u, 0.4f * u, ui::DIM, m.left(),
                      Cw);
    // The slider is logarithmic, so equal movements multiply the zoom equally: zoom 1 is at 0,
    // about 2.45 at 0.5, and 6 at 1. The exp() below is the inverse and must use the same base.
    const float pos = float(std::log(double(c.zoom)) / std::log(6.0));
    const Rect sr = m.r({X, 6.7f * u, Cw, 1.1f * u});
    if (sending) {
        // The slider is still drawn while sending, but its held flag goes to a dummy and its
        // result is ignored, leaving the edit state alone.
        bool throwaway = false;
        ui::slider(sr, pos, -1, throwaway, in);
    } else if (const ui::Slid sl = ui::slider(sr, pos, -1, e.slider_held, in); sl.changed) {
        c.zoom = zoom_clamped(std::exp(std::clamp(double(sl.value), 0.0, 1.0) * std::log(6.0)));
        c.fit();
    }

    if (e.consent_row) {
        const Rect B = m.r({X, 8.35f * u, u, u});
        if (e.consent) {
            ui::rrect(B, 0.2f * u, GOLD, GOLD);
            ui::rrect_line(B, 0.2f * u, 1.5f, GOLD);
            const float t = std::max(0.14f * u, 2.0f);
            const Color ink{0.17f, 0.09f, 0, 1};
            draw::line(B.x + 0.2f * u, 8.9f * u, B.x + 0.42f * u, 9.11f * u, t, ink);
            draw::line(B.x + 0.42f * u, 9.11f * u, B.x + 0.8f * u, 8.61f * u, t, ink);
        } else {
            ui::rrect(B, 0.2f * u, {1, 1, 1, 0.1f}, {1, 1, 1, 0.05f});
            ui::rrect_line(B, 0.2f * u, 1.5f, {1, 1, 1, 0.4f});
        }
        typeset::set_line(false, font, text::pick(ALLOW), m.x(X + 1.4f * u), 8.85f * u, 0.42f * u,
                          ui::LIGHT, m.left(), Cw - 1.4f * u);
        typeset::set_line(false, font, text::pick(TERMS), m.x(X + 1.4f * u), 9.95f * u, 0.4f * u,
                          GOLD, m.left(), Cw - 1.4f * u);
        // The raw button state: an overlay's input block does not stop these.
        const bool up = pool_platform::input::mouse_released(pool_platform::input::Button::Left);
        if (up && !sending && inside_closed(m.r({X, 8.35f * u, Cw, u}), in.pointer.x, in.pointer.y))
            e.consent = !e.consent;
        // Unlike the checkbox, this link also works while sending. Its area starts below the
        // consent row, so one release cannot trigger both.
        if (up && inside_closed(m.r({X + 1.4f * u, 9.5f * u, Cw - 1.4f * u, 0.9f * u}),
                                in.pointer.x, in.pointer.y))
            out = screens::Act::OpenPrivacy{""};
    }

    const float bw = std::min(0.5f * Cw - 0.3f * u, 9 * u);
    const Rect br = m.r({X + Cw - bw, h - 3.1f * u, bw, 1.4f * u});
    // A tick is required only when the consent row is shown.
    const bool can = !sending && (!e.consent_row || e.consent);
    const ui::Plate p = ui::plate(br, ui::Style::Gold, can, in);
    centred_label(font, p, br, text::pick(sending ? LOADING : SAVE));
    if (!p.clicked || !can || !e.picture) return;
    // Encoding runs within this frame. On failure the stage and picture stay as they were, so the
    // player can adjust the crop and try again.
    auto got = encode(e.picture->image, c);
    if (!got) {
        diag::line("фото: кадр не влез в предел размера");
        e.error = text::pick(CANT_OPEN);
        return;
    }
    // Entering Sending disables Save from the next frame on, which prevents a second request for
    // the same photo.
    e.stage = static_cast<std::uint8_t>(PhotoStage::Sending);
    e.error.clear();
    // Consent is reported as given only if the row was shown and ticked; a tick left over from
    // earlier does not count.
    out = screens::Act::SavePhoto{e.consent_row && e.consent, std::move(got->base64)};
}

} // namespace

// Replaces the picture only on success. If decoding fails or the short side is under 64 pixels,
// the previous picture, crop and stage remain and only the error text changes.
bool PhotoEdit::load(std::span<const std::uint8_t> bytes) {
    auto got = photos::decode(bytes);
    std::string reason;
    if (!got) {
        reason = got.error();
    } else if (std::min(got->width, got->height) < 64) {
        reason = "снимок " + std::to_string(got->width) + "×" + std::to_string(got->height) +
                 " слишком мал";
    } else {
        Picture p{std::move(*got), {}};
        p.texture = photos::texture_of(p.image);
        // Starts with the largest centred square: for 1200×800, zoom 1 around (600, 400). It reads
        // p, so it must come before p is moved into `picture`.
        crop = {float(p.image.width), float(p.image.height), 1, p.image.width / 2.0f,
                p.image.height / 2.0f};
        picture = std::move(p);
        stage = static_cast<std::uint8_t>(PhotoStage::Crop);
        error.clear();
        return true;
    }
    diag::line("фото: снимок не открылся: " + reason);
    error = text::pick(CANT_OPEN);
    return false;
}

// Handles a refused save as well as a refused removal. On "no_consent" it shows the consent row
// unticked, which locks Save until the player ticks it.
void PhotoEdit::refused(std::string_view code) {
    diag::line("фото: отказ " + std::string(code));
    if (code == "no_consent") {
        consent = false;
        consent_row = true;
    }
    // With a picture still loaded the player returns to the crop and can retry without choosing it
    // again.
    stage = static_cast<std::uint8_t>(picture ? PhotoStage::Crop : PhotoStage::Pick);
    removing = false;
    error = text::error(code);
}

// Crops to a SIDE×SIDE image and compresses it at the ladder's qualities in turn, returning the
// first result that fits. `limit` counts base64 characters, not JPEG bytes: 30,000 bytes become
// 40,000 characters. `why` may be null and is written only on failure.
pool_core::Result<Encoded> encode(const photos::Picture& picture, const photos::Crop& crop,
                                  SaveError* why, std::size_t limit) {
    const auto fail = [&](SaveError e, const char* text) {
        if (why) *why = e;
        return pool_core::err(text);
    };
    // Must match the side computed in crop_stage(), or the saved square would differ from the one
    // shown. The whole square is saved, not just the circle.
    const float s = std::min(crop.w, crop.h) / crop.zoom;
    auto px = pool_core::pic::crop_resize(picture.pixels, 3, picture.width, picture.height,
                                          crop.cx - s / 2, crop.cy - s / 2, s, SIDE);
    if (!px) return fail(SaveError::Crop, "no crop");
    // Re-encoding sends only pixels: no bytes or metadata of the original file.
    const pool_platform::image::Image img{SIDE, SIDE, 3, std::move(*px)};
    for (const int q : QUALITY_LADDER) {
        auto jpg = pool_platform::image::encode_jpeg(img, q);
        // An encoder failure ends the attempt at once; only an oversized result moves on to the
        // next quality.
        if (!jpg) {
            diag::line("фото: не сжалось: " + jpg.error());
            return fail(SaveError::Encoder, "encoder");
        }
        std::string b64 = pool_platform::base64::encode(*jpg);
        if (b64.size() <= limit) return Encoded{std::move(b64), q};
    }
    return fail(SaveError::TooLarge, "too large");
}

// Returns the whole file or an error. An empty regular file succeeds with an empty vector, leaving
// its rejection to the decoder.
pool_core::Result<std::vector<std::uint8_t>> read_picture(const std::string& path) {
    namespace fs = std::filesystem;
    // With an error_code these filesystem calls report problems through it instead of throwing.
    std::error_code ec;
    // Only a regular file (no device, pipe or folder), and a bounded one.
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st)) return pool_core::err("not a regular file");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return pool_core::err(ec.message());
    // Checked before the buffer is allocated, so the file's size cannot force a huge allocation. A
    // file of exactly FILE_LIMIT bytes passes.
    if (size > FILE_LIMIT) return pool_core::err("larger than 8 MB");
    std::ifstream f(path, std::ios::binary);
    if (!f) return pool_core::err("cannot open");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches a file that shrank or failed to read after its size was taken.
    if (static_cast<std::uintmax_t>(f.gcount()) != size) return pool_core::err("short read");
    return bytes;
}

void photo_screen(screens::Act& out, const ui::Font& font, const screens::Layout& l, PhotoEdit& e,
                  std::string_view avatar, std::string_view name, float wheel, double now,
                  const ui::Input& in) {
    const float u = l.u, w = l.w, h = l.h;
    const screens::Mirror m = screens::Mirror::of(w);
    const bool sending = e.stage_of() == PhotoStage::Sending;
    ui::scene(0, w, h, now, 0.5f);
    typeset::set_line(true, font, text::pick(TITLE), 0.5f * w, 1.05f * u, 0.75f * u, ui::LIGHT, 1,
                      0.4f * w);
    // Leaving is blocked while a save or removal awaits its answer; this applies to Escape too.
    const bool back_on = !e.removing && !sending;
    // The button call comes first so that it is drawn every frame; `back_on` is tested last and
    // covers both ways of going back.
    if ((ui::icon_button(font, m.r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}), ui::Icon::Back,
                         text::pick(BACK), ui::Style::Glass, back_on, false, in) ||
         escape()) &&
        back_on) {
        // Back from the crop drops the picture and returns to the pick view; from there it leaves
        // the screen. Since the stage is read again below, the pick view appears in this same
        // frame.
        if (e.stage_of() == PhotoStage::Crop) {
            e.picture.reset();
            e.drag.reset();
            e.stage = static_cast<std::uint8_t>(PhotoStage::Pick);
            e.error.clear();
        } else {
            out = screens::Act::LeavePhoto{};
        }
    }

    // The picture test keeps the crop view up during Sending, when the stage is no longer Crop.
    if (e.stage_of() == PhotoStage::Crop || e.picture) {
        crop_stage(out, font, l, e, wheel, in);
    } else {
        const float r = std::min(0.17f * w, 0.26f * h);
        const float ax = m.x(0.27f * w), ay = 0.5f * h;
        ui::glow(ax, ay, 2.4f * r, {1, 0.77f, 0.24f, 0.1f});
        photos::avatar(font, avatar, ax, ay, r, name, GOLD, 1);
        const float X = 0.52f * w, L = std::min(w - 0.52f * w - 0.8f * u, 15 * u);
        typeset::set_line(false, font, text::pick(SEEN), m.x(X), 3.4f * u, 0.46f * u, ui::LIGHT,
                          m.left(), L);
        typeset::set_line(false, font, text::pick(SQUARE), m.x(X), 4.4f * u, 0.42f * u, ui::DIM,
                          m.left(), L);
        typeset::set_line(false, font, text::pick(WHERE), m.x(X), 6.7f * u, 0.44f * u, ui::DIM,
                          m.left(), L);
        if (!avatar.empty()) {
            const Rect pr = m.r({X, 8 * u, L, 1.2f * u});
            const ui::Plate p = ui::plate(pr, ui::Style::Glass, !e.removing && !sending, in);
            centred_label(font, p, pr, text::pick(e.removing ? LOADING : REMOVE));
            if (p.clicked && !e.removing && !sending) {
                // Set at once so that the button shows the loading text and stays disabled from
                // the next frame.
                e.removing = true;
                e.error.clear();
                out = screens::Act::DeletePhoto{};
            }
        }
    }
    // Drawn last, over either view, so an error set by Save in this frame is already visible.
    if (!e.error.empty())
        typeset::set_line(false, font, e.error, 0.5f * w, h - 0.55f * u, 0.44f * u, RED, 1,
                          w - 1.6f * u);
}

} // namespace pool_client::photo_screen
