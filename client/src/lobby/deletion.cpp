/*
 * Draws the question before an account deletion and the notice after it. Each screen formats its
 * texts into a fixed array of six lines, passes them with two buttons to notice_read, and turns
 * the returned clicks or Escape into an action. Neither resets out, so the caller's value stays
 * when nothing is chosen. The question works out its deadline from the wall clock through
 * restore_until, while the notice shows the erase time it is handed.
 */
#include "client/src/lobby/deletion.h"

#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/web.h"
#include "platform/src/window.h"

#include <cmath>
#include <limits>
#include <string>

namespace pool_client::screens {

namespace {

using text::Row;
using ui::Color;

constexpr Row ASK = {"Удалить аккаунт?",     "Delete your account?",     "删除账号？",
                     "¿Eliminar tu cuenta?", "Supprimer votre compte ?", "هل تحذف حسابك؟"};
constexpr Row GONE_IN = {"Через {} дней пропадут навсегда:",
                         "In {} days, these are gone for good:",
                         "{} 天后将永久删除：",
                         "En {} días se borrarán para siempre:",
                         "Dans {} jours, ceci sera effacé définitivement :",
                         "بعد {} يوما ستحذف نهائيا:"};
constexpr Row COINS = {"Монеты: {}",  "Coins: {}",   "金币：{}",
                       "Monedas: {}", "Pièces : {}", "العملات: {}"};
constexpr Row UNTIL = {"До {} вход через quvani вернёт всё",
                       "Until {}, signing in with quvani brings it all back",
                       "在 {} 前用 quvani 登录即可全部恢复",
                       "Hasta el {}, entrar con quvani lo recupera todo",
                       "Jusqu'au {}, se connecter via quvani rétablit tout",
                       "حتى {} يعيد الدخول عبر quvani كل شيء"};
constexpr Row FOR_GOOD = {"Удалить навсегда",      "Delete for good",          "永久删除",
                          "Eliminar para siempre", "Supprimer définitivement", "حذف نهائي"};
constexpr const text::Row& LOADING = text::rows::LOADING;
constexpr const text::Row& CANCEL = text::rows::CANCEL;
constexpr Row DELETED = {"Аккаунт удалён",   "Account deleted", "账号已删除",
                         "Cuenta eliminada", "Compte supprimé", "تم حذف الحساب"};
constexpr Row ERASED_ON = {
    "Данные сотрём навсегда {}",         "Your data will be erased for good on {}",
    "你的数据将于 {} 永久清除",          "Tus datos se borrarán para siempre el {}",
    "Vos données seront effacées le {}", "ستمحى بياناتك نهائيا في {}"};
constexpr Row CHANGED_MIND = {"Передумаете — войдите до этой даты",
                              "Changed your mind? Sign in before then",
                              "改变主意？在此之前登录即可",
                              "¿Cambias de idea? Entra antes de esa fecha",
                              "Changé d'avis ? Connectez-vous avant cette date",
                              "غيرت رأيك؟ سجل الدخول قبل ذلك"};
// The placeholder takes the shortened page address from logins_shown.
constexpr Row CLOSE_APART = {
    "Вход quvani закрывается отдельно: {}", "Close your quvani sign-in separately: {}",
    "quvani 登录账号需单独注销：{}",        "El acceso quvani se cierra aparte: {}",
    "L'accès quvani se ferme à part : {}",  "يغلق حساب quvani بشكل منفصل: {}"};
constexpr Row CLOSE_LOGIN = {"Закрыть вход quvani",  "Close quvani sign-in",  "注销 quvani 账号",
                             "Cerrar acceso quvani", "Fermer l'accès quvani", "إغلاق حساب quvani"};
constexpr const text::Row& MENU = text::rows::MENU;

constexpr Color PALE{0.96f, 0.965f, 1, 1};
constexpr Color MUTED{0.62f, 0.68f, 0.84f, 1};
constexpr Color GOLD{1, 0.77f, 0.24f, 1};

bool escape() {
    return pool_platform::input::key_pressed(pool_platform::input::Key::Escape);
}

} // namespace

// Returns a view cut out of the text that logins_page gives, not a copy, so it is valid only as
// long as that text.
std::string_view logins_shown() {
    std::string_view s = web::logins_page();
    // Relies on the address having a scheme separator: without one, npos + 3 wraps round to 2 and
    // two characters would be cut.
    s.remove_prefix(s.find("://") + 3);
    // With no query, find gives npos and substr keeps the whole rest.
    return s.substr(0, s.find('?'));
}

// Sorts out values that don't fit before the cast, because converting an out-of-range double to an
// integer is undefined. The fraction is dropped: 1000.9 becomes 1000, and the result is 1000 +
// 2,592,000 = 2,593,000.
std::int64_t restore_until(double wall) {
    constexpr std::int64_t MAX = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t DAYS = RESTORE_DAYS * 86400;
    std::int64_t s = 0;
    // The bound lies just under the largest 64-bit value, about 9.223e18, so whatever passes both
    // comparisons fits. Infinities are caught by these two branches; NaN fails them and isfinite
    // too, leaving s at 0.
    if (wall >= 9.2e18)
        s = MAX;
    else if (wall <= -9.2e18)
        s = std::numeric_limits<std::int64_t>::min();
    else if (std::isfinite(wall))
        s = static_cast<std::int64_t>(wall);
    // Compares before adding, so the sum can't overflow; a clock near the maximum gives the
    // maximum.
    return s > MAX - DAYS ? MAX : s + DAYS;
}

void delete_screen(Act& out, const ui::Font& font, const Layout& layout, const Who& who, bool sent,
                   double wall, double, const ui::Input& in) {
    ui::scene(0, layout.w, layout.h, in.time, 0.5f);
    const std::string days = std::to_string(RESTORE_DAYS);
    const std::string coins = ui::coins_text(who.coins);
    const std::string date = text::date(restore_until(wall));
    const std::array<NoticeLine, 6> lines = {{
        {text::fill(text::pick(ASK), {}), PALE, 0.7f},
        {text::fill(text::pick(GONE_IN), {days}), MUTED, 0.48f},
        {text::fill(text::pick(COINS), {coins}), GOLD, 0.56f},
        {text::rating(who.rating), PALE, 0.52f},
        {text::record(who.wins, who.losses), PALE, 0.48f},
        {text::fill(text::pick(UNTIL), {date}), MUTED, 0.48f},
    }};
    const NoticePerson person{std::string(who.nick), std::string(who.flag)};
    // Once the request is out, both buttons are passed as disabled and the red one shows the
    // loading text instead of the delete label.
    const NoticeClicks c = notice_read(
        font, layout, person, lines, 6, {std::string(text::pick(CANCEL)), ui::Style::Glass, !sent},
        {std::string(text::pick(sent ? LOADING : FOR_GOOD)), ui::Style::Red, !sent}, in);
    // Confirming is tested first, so it wins if both clicks arrive in one frame. Escape means the
    // same as Cancel, but is ignored after sending, so it can't leave the screen while the request
    // is pending.
    if (c.second)
        out = Act::ConfirmDelete{};
    else if (c.first)
        out = Act::OpenProfile{};
    else if (!sent && escape())
        out = Act::OpenProfile{};
}

void deleted_screen(Act& out, const ui::Font& font, const Layout& layout, std::int64_t erase_at,
                    double, const ui::Input& in) {
    ui::scene(0, layout.w, layout.h, in.time, 0.5f);
    const std::string date = text::date(erase_at);
    const std::string_view page = logins_shown();
    // The array type is the one the question uses, so it has six slots; only the first four are
    // filled, and the count of 4 passed below matches that.
    const std::array<NoticeLine, 6> lines = {{
        {text::fill(text::pick(DELETED), {}), PALE, 0.7f},
        {text::fill(text::pick(ERASED_ON), {date}), PALE, 0.54f},
        {text::fill(text::pick(CHANGED_MIND), {}), MUTED, 0.48f},
        {text::fill(text::pick(CLOSE_APART), {page}), MUTED, 0.46f},
        {},
        {},
    }};
    const NoticeClicks c =
        notice_read(font, layout, std::nullopt, lines, 4,
                    {std::string(text::pick(CLOSE_LOGIN)), ui::Style::Glass, true},
                    {std::string(text::pick(MENU)), ui::Style::Gold, true}, in);
    // Here the first button leads to the sign-in account page and the second to the menu. Escape
    // counts as the second, but a click on the first wins over it.
    if (c.first)
        out = Act::OpenLogins{};
    else if (c.second || escape())
        out = Act::Back{};
}

} // namespace pool_client::screens
