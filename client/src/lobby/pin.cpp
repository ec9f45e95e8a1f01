/*
 * Draws the PIN pad and turns clicks and keystrokes into requests, in one pass per frame.
 * pin_screen works out the status line from the lockout, the last outcome and the stage, draws the
 * cells and keys, then runs all input through one queue that edits the typed digits. It does not
 * check a PIN itself: a full entry leaves through `out`, and the goal, stage and outcome it draws
 * from are set elsewhere. Since `out` holds one request, a later assignment in the same frame
 * replaces an earlier one. sample builds ready-made views for previews, and done_text and
 * lockout_text supply wording.
 */
#include "client/src/lobby/pin.h"

#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/lobby/screens.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pool_client::pin {

namespace {

using Row = text::Row;
// Indexed by the numeric value of the goal, so the order here must follow the Goal enum, starting
// with Unlock at 0.
constexpr std::array<Row, 4> TITLES = {{
    {"Выход из детского режима", "Leave kids mode", "退出儿童模式", "Salir del modo infantil",
     "Quitter le mode enfant", "الخروج من وضع الأطفال"},
    text::rows::SET_PIN,
    text::rows::CHANGE_PIN,
    text::rows::REMOVE_PIN,
}};
constexpr Row ENTER = {"Введите PIN",      "Enter the PIN",    "输入 PIN",
                       "Introduce el PIN", "Saisissez le PIN", "أدخل رمز PIN"};
constexpr Row CURRENT = {"Нынешний PIN", "Current PIN", "当前 PIN",
                         "PIN actual",   "PIN actuel",  "رمز PIN الحالي"};
constexpr Row NEW = {
    "Новый PIN из 4 цифр",   "New 4-digit PIN",          "新的 4 位 PIN",
    "Nuevo PIN de 4 cifras", "Nouveau PIN à 4 chiffres", "رمز PIN جديد من 4 أرقام"};
constexpr Row REPEAT = {"Повторите новый PIN",    "Repeat the new PIN",
                        "再次输入新 PIN",         "Repite el nuevo PIN",
                        "Répétez le nouveau PIN", "أعد إدخال رمز PIN الجديد"};
constexpr Row WRONG = {"Неверный PIN",   "Wrong PIN",     "PIN 错误",
                       "PIN incorrecto", "PIN incorrect", "رمز PIN خاطئ"};
constexpr Row MISMATCH = {"PIN не совпали — введите новый ещё раз",
                          "The PINs didn't match — enter the new one again",
                          "两次 PIN 不一致，请重新输入新 PIN",
                          "Los PIN no coinciden: introduce el nuevo otra vez",
                          "Les PIN ne correspondent pas : saisissez le nouveau à nouveau",
                          "الرمزان غير متطابقين — أدخل الرمز الجديد مرة أخرى"};
// The {} takes the text from lockout_text, so a translation that loses it would hide the remaining
// time.
constexpr Row TOO_MANY = {
    "Много ошибок. Ещё попытка через {}", "Too many tries. Try again in {}",
    "错误次数过多，请在 {} 后重试",       "Demasiados intentos. Prueba de nuevo en {}",
    "Trop d'essais. Réessayez dans {}",   "محاولات كثيرة. حاول مجددًا بعد {}"};
constexpr Row FORGOT = {"Забыли PIN?",        "Forgot PIN?",  "忘记 PIN？",
                        "¿Olvidaste el PIN?", "PIN oublié ?", "نسيت رمز PIN؟"};
constexpr Row HELP = {
    "Удалите файл settings.json в папке {}: сбросятся PIN и настройки игры на "
    "этом компьютере. Монеты, рейтинг и вещи останутся на учётной записи.",
    "Delete settings.json in the {} folder: the PIN and game settings on this "
    "computer will be reset. Coins, rating and items stay on your account.",
    "删除 {} 文件夹中的 settings.json：此电脑上的 PIN "
    "和游戏设置将被重置。金币、积分和物品保留在账号中。",
    "Borra settings.json en la carpeta {}: se restablecerán el PIN y los ajustes "
    "del juego en este ordenador. Las monedas, la puntuación y los objetos siguen en tu cuenta.",
    "Supprimez settings.json dans le dossier {} : le PIN et les réglages du jeu "
    "sur cet ordinateur seront réinitialisés. Pièces, classement et objets restent sur votre "
    "compte.",
    "احذف الملف settings.json من المجلد {}: سيُعاد ضبط رمز PIN وإعدادات اللعبة على "
    "هذا الكمبيوتر. تبقى العملات والتصنيف والعناصر في حسابك."};
constexpr const text::Row& BACK = text::rows::BACK;
// One entry for each goal after Unlock, which has no toast; done_text therefore looks up goal
// minus 1.
constexpr std::array<Row, 3> DONE = {{
    {"PIN задан: детский режим теперь под замком", "PIN set: kids mode is now locked",
     "PIN 已设置：儿童模式已上锁", "PIN puesto: el modo infantil queda bloqueado",
     "PIN défini : le mode enfant est verrouillé", "تم تعيين PIN: وضع الأطفال مقفل الآن"},
    {"PIN сменён", "PIN changed", "PIN 已更改", "PIN cambiado", "PIN changé", "تم تغيير PIN"},
    {"PIN убран: выход из детского режима свободный", "PIN removed: anyone can leave kids mode",
     "PIN 已移除：任何人都能退出儿童模式", "PIN quitado: cualquiera puede salir del modo infantil",
     "PIN supprimé : tout le monde peut quitter le mode enfant",
     "تمت إزالة PIN: يمكن لأي شخص الخروج من وضع الأطفال"},
}};

constexpr ui::Color RED{1, 0.36f, 0.42f, 1};
constexpr ui::Color GOLD{1, 0.77f, 0.24f, 1};

// The folder that really holds settings.json: the `home` option when set, else
// the system's data folder.
std::string folder_shown() {
    // The path is taken as UTF-8 and copied byte by byte, because u8string holds char8_t while the
    // text functions take plain char. With no data folder a fixed folder name is shown instead.
    const std::optional<std::filesystem::path> dir = account::store::dir();
    if (!dir) return "Vorlane";
    const std::u8string s = dir->u8string();
    return std::string(s.begin(), s.end());
}

} // namespace

// The goal must not be Unlock: its value 0 would wrap around in the subtraction and index far
// outside the array.
std::string_view done_text(Goal goal) {
    return text::pick(DONE[static_cast<std::size_t>(goal) - 1]);
}

// Rounding up keeps the clock from showing 0:00 while time is still left. For example 65.2 becomes
// 66 and gives "1:06", and 0.3 gives "0:01". The clamp turns negative times into zero and keeps
// the cast to an integer in range.
std::string lockout_text(double lock_left) {
    const double up = std::ceil(std::clamp(lock_left, 0.0, 1e9));
    const auto s = static_cast<std::uint64_t>(up);
    const std::uint64_t sec = s % 60;
    return std::to_string(s / 60) + ":" + (sec < 10 ? "0" : "") + std::to_string(sec);
}

// Starts from the unlock pad, so an unknown scene name shows just that. A scene then overrides the
// goal, the digits or the outcome. The "paused" scene writes to the caller's lock rather than to
// the view, because the lockout reaches pin_screen as a separate argument.
PinView sample(std::string_view scene, kidslock::KidsLock& lock, double now_unix, double now) {
    PinView v;
    // Sets goal and stage together, since a stage left over from another goal would show the wrong
    // prompt. A scene that needs a later stage must set it after this call.
    const auto as = [&](Goal g) {
        v.goal = static_cast<std::uint8_t>(g);
        v.stage = first_stage(g);
    };
    as(Goal::Unlock);
    if (scene == "repeat") {
        as(Goal::Set);
        v.stage = {Stage::Kind::Repeat, std::string(kidslock::SAMPLE_PIN)};
        v.typed = kidslock::SAMPLE_PIN.substr(0, 2);
    } else if (scene == "set") {
        as(Goal::Set);
    } else if (scene == "change") {
        as(Goal::Change);
    } else if (scene == "unlock") {
        v.typed = "25";
    } else if (scene == "forgot") {
        v.forgot = true;
    } else if (scene == "wrong") {
        v.outcome = static_cast<std::uint8_t>(Outcome::Wrong);
        // Dating the outcome 0.8 seconds ahead delays the shake until then, as the shake needs a
        // non-negative age. The message shows at once and lasts 0.8 + 1.8 = 2.6 seconds.
        v.outcome_at = now + 0.8;
    } else if (scene == "paused") {
        lock.fails = 3;
        lock.until = now_unix + 27;
    }
    // As on the real pad, a stored PIN is changed, never set over.
    if (v.goal_of() == Goal::Set && lock.hash != 0) {
        // This also resets the stage to the first one for Change, so digits typed for the "repeat"
        // scene no longer belong to it and are cleared.
        as(Goal::Change);
        v.typed.clear();
    }
    return v;
}

void pin_screen(screens::Act& out, const ui::Font& font, const screens::Layout& layout,
                PinView& view, double lock_left, double now, const ui::Input& in,
                std::span<const pool_platform::input::Stroke> keys) {
    namespace input = pool_platform::input;
    const float W = layout.w, H = layout.h, u = layout.u;
    // The content is laid out in a column 20 units high and centred; on a shorter window it starts
    // at the top edge instead of above it.
    const float cx = W / 2, top = std::max((H - 20 * u) / 2, 0.0f);
    const bool locked = lock_left > 0;
    ui::scene(0, W, H, now, 0.5f);

    const std::string_view title = text::pick(TITLES[view.goal % 4]);
    typeset::set_line(true, font, title, cx, top + 2.3f * u, 0.62f * u, ui::LIGHT, 1, W - 3 * u);
    // Capped at the same width that set_line was given, so the lock icon stands beside the title
    // as drawn even when a long title is squeezed. In Arabic the icon moves to the right, where
    // the line begins.
    const float tw = std::min(screens::text_width(true, font, title, 0.62f * u), W - 3 * u);
    const float lock_x = ui::arabic() ? cx + tw / 2 + 0.55f * u : cx - tw / 2 - 0.55f * u;
    ui::icon(ui::Icon::Lock, lock_x, top + 2.3f * u, 0.3f * u, GOLD);

    // The status line: the lockout, a fresh outcome, else the stage's prompt.
    std::string status;
    ui::Color status_ink = RED;
    // Outcomes fade by age alone: the view keeps the outcome, and once it is 1.8 or 2.5 seconds
    // old the prompt returns. A running lockout takes precedence over both.
    const double since = now - view.outcome_at;
    if (locked) {
        const std::string left = lockout_text(lock_left);
        status = text::fill(text::pick(TOO_MANY), {left});
    } else if (view.outcome == std::uint8_t(Outcome::Wrong) && since < 1.8) {
        status = text::pick(WRONG);
    } else if (view.outcome == std::uint8_t(Outcome::Mismatch) && since < 2.5) {
        status = text::pick(MISMATCH);
    } else {
        status_ink = ui::DIM;
        switch (view.stage.kind) {
        case Stage::Kind::Current:
            status = text::pick(view.goal_of() == Goal::Unlock ? ENTER : CURRENT);
            break;
        case Stage::Kind::New: status = text::pick(NEW); break;
        case Stage::Kind::Repeat: status = text::pick(REPEAT); break;
        }
    }
    typeset::set_line(false, font, status, cx, top + 3.2f * u, 0.42f * u, status_ink, 1,
                      std::min(W - 2 * u, 18 * u));

    // The cells shake together for a moment after an outcome.
    float shake = 0;
    if (view.outcome != NO_OUTCOME) {
        // The shake lasts 0.45 seconds. Its swing starts from 0.22 units and shrinks linearly to
        // nothing, so the cells settle exactly in place.
        const double t = since / 0.45;
        if (t >= 0 && t < 1) shake = float(1 - t) * std::sin(40 * float(t)) * 0.22f * u;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Digits run left to right in every language, as on a phone's keypad.
        const std::size_t slot = i;
        // Four cells of 1.3 units at a step of 1.65 span 3 × 1.65 + 1.3 = 6.25 units, and half of
        // that, 3.125, centres them. Changing the size or the step means changing this offset too.
        const ui::Rect cell{cx - 3.125f * u + float(slot) * 1.65f * u + shake, top + 3.8f * u,
                            1.3f * u, 1.6f * u};
        ui::rrect(cell, 0.3f * u, {0.06f, 0.09f, 0.22f, 0.85f}, {0.03f, 0.05f, 0.14f, 0.9f});
        if (view.typed.size() > i) {
            ui::rrect_line(cell, 0.3f * u, 2.5f, GOLD);
            ui::dot(cell.x + cell.w / 2, cell.y + cell.h / 2, 0.22f * u, GOLD);
        } else {
            ui::rrect_line(cell, 0.3f * u, 1.5f, {0.96f, 0.965f, 1, 0.35f});
        }
    }

    // Laid out row by row, three to a row. The empty string leaves a gap to the left of 0, and the
    // erase key is recognised below by its index 11, so it must stay last.
    static constexpr std::array<std::string_view, 12> KEYS = {"1", "2", "3", "4", "5", "6",
                                                              "7", "8", "9", "",  "0", "⌫"};
    std::optional<char> clicked;
    bool erase = false;
    for (std::size_t k = 0; k < KEYS.size(); ++k) {
        if (KEYS[k].empty()) continue;
        const std::size_t col = k % 3;
        const ui::Rect r{cx - 2.425f * u + float(col) * 1.7f * u,
                         top + 6 * u + float(k / 3) * 1.7f * u, 1.45f * u, 1.45f * u};
        const bool del = k == 11;
        const bool enabled = !locked && (!del || !view.typed.empty());
        if (!ui::button(font, KEYS[k], r, ui::Style::Glass, enabled, in)) continue;
        if (del)
            erase = true;
        else
            clicked = KEYS[k][0];
    }
    // Every entry counts, in order: what an earlier frame left over, the clicked
    // key, then the keyboard. A full entry goes out at once; what follows it
    // waits for the next frame.
    std::vector<input::Stroke> queue = std::exchange(view.ahead, {});
    if (erase) queue.push_back({input::Key::Backspace, 0});
    if (clicked) queue.push_back({input::Key::Unknown, char32_t(*clicked)});
    queue.insert(queue.end(), keys.begin(), keys.end());
    if (!locked) {
        bool sent = false;
        // With an empty entry and "12345" typed in one frame, 1234 is sent and 5 goes into
        // `ahead`. Sending twice in a frame would overwrite the first request in `out`.
        for (const input::Stroke& s : queue) {
            const bool digit = s.ch >= U'0' && s.ch <= U'9';
            // A stroke carries either a character or a key; requiring a zero character keeps typed
            // text from being taken for an erasure.
            const bool back = s.ch == 0 && s.key == input::Key::Backspace;
            if (!digit && !back) continue;
            if (sent) {
                view.ahead.push_back(s);
            } else if (back) {
                if (!view.typed.empty()) view.typed.pop_back();
            } else {
                if (view.typed.size() < 4) view.typed += char(s.ch);
                if (view.typed.size() == 4) {
                    out = screens::Act::PinEntered{view.typed};
                    sent = true;
                }
            }
        }
    }

    // The hint belongs to the stage that asks for the existing PIN; a new PIN cannot be forgotten
    // yet, so the other stages leave it out.
    if (view.stage.kind == Stage::Kind::Current) {
        const ui::Rect r{cx - 4 * u, top + 12.9f * u, 8 * u, 0.9f * u};
        const float ry = r.y + r.h / 2;
        typeset::set_line(false, font, text::pick(FORGOT), cx, ry, 0.42f * u, GOLD, 1, 8 * u);
        const float fw =
            std::min(screens::text_width(false, font, text::pick(FORGOT), 0.42f * u), 8 * u);
        pool_platform::draw::line(cx - fw / 2, ry + 0.32f * u, cx + fw / 2, ry + 0.32f * u, 1,
                                  {1, 0.77f, 0.24f, 0.6f});
        if (in.released && ui::inside(r, in.pointer)) {
            sound::emit_in(sound::Sfx::Click, 0);
            view.forgot = !view.forgot;
        }
        if (view.forgot) {
            const float size = 0.4f * u;
            const std::vector<std::string> lines = typeset::wrap(
                text::fill(text::pick(HELP), {folder_shown()}), std::min(W - 2 * u, 18 * u), false,
                font, typeset::pixel_size(std::max(size, 6.0f)));
            // Only as many help lines are drawn as fit above the bottom margin, but at least one.
            // In a window 20 units high, 5.5 units are left, and 5.5 / 0.58 gives 9 lines.
            const float room = std::max(H - 0.5f * u - (top + 14 * u), 0.0f);
            const std::size_t n =
                std::max<std::size_t>(static_cast<std::size_t>(std::floor(room / (0.58f * u))), 1);
            for (std::size_t k = 0; k < std::min(n, lines.size()); ++k)
                typeset::set_line(false, font, lines[k], cx, top + 14.3f * u + 0.58f * u * float(k),
                                  size, ui::LIGHT, 1, W);
        }
    }

    // The button's mirrored place: 0.5 margin plus 3.6 width is 4.1 units from the right edge.
    // Going back is decided last, so it wins over an entry completed in the same frame.
    const float bx = ui::arabic() ? W - 4.1f * u : 0.5f * u;
    if (ui::icon_button(font, {bx, 0.5f * u, 3.6f * u, 1.1f * u}, ui::Icon::Back, text::pick(BACK),
                        ui::Style::Glass, true, false, in) ||
        input::key_pressed(input::Key::Escape))
        out = screens::Act::PinBack{};
}

} // namespace pool_client::pin
