// The rewards screen: daily bonus, quests, achievements, rings and the
// leaderboard tab.
#include "client/src/kit/honors.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/reading.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/lobby/hub.h"
#include "client/src/table/deco.h"
#include "core/src/league.h"
#include "core/src/sat.h"
#include "core/src/xp.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pool_client::hub {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
namespace rw = pool_core::rewards;
using screens::Act;
using ui::Color;
using ui::Rect;

namespace {

// A reference to a row in text::rows rather than a copy, as with BACK, LOADING and LEAGUE below: a
// wording changed there changes here too.
constexpr const text::Row& TITLE = text::rows::REWARDS;
constexpr const text::Row& BACK = text::rows::BACK;
// The position in this array is the tab number kept in RewardsView::tab. rewards_screen compares
// it with plain numbers, 0 for the bonus through 4 for the leaderboard, and puts ready counts on
// the first three, so a reordering here must be matched there.
constexpr std::array<text::Row, 5> TABS = {{
    {"Бонус", "Bonus", "每日", "Bonus", "Bonus", "المكافأة"},
    {"Задания", "Quests", "任务", "Misiones", "Quêtes", "المهام"},
    {"Достижения", "Achievements", "成就", "Logros", "Succès", "الإنجازات"},
    {"Кольца", "Rings", "戒指", "Anillos", "Anneaux", "الخواتم"},
    text::rows::LEADERS,
}};
constexpr text::Row SIGN_IN = {"Войдите, чтобы получать награды",
                               "Sign in to earn rewards",
                               "登录后可获得奖励",
                               "Entra para conseguir recompensas",
                               "Connectez-vous pour gagner des récompenses",
                               "سجل الدخول للحصول على المكافآت"};
constexpr const text::Row& LOADING = text::rows::LOADING;
constexpr text::Row STREAK = {"Серия дней: {}",    "Day streak: {}",      "连续天数：{}",
                              "Racha de días: {}", "Série de jours : {}", "أيام متتالية: {}"};
constexpr text::Row DAY = {"День {}", "Day {}", "第 {} 天", "Día {}", "Jour {}", "اليوم {}"};
constexpr text::Row COME = {
    "Заходите каждый день: серия без пропусков растит награду, а седьмой день — самый щедрый",
    "Come every day: an unbroken streak grows the reward, and day seven pays the most",
    "每天来一次：连续不断档奖励会增加，第七天最丰厚",
    "Entra cada día: una racha sin saltos aumenta el premio y el día siete es el mejor",
    "Venez chaque jour : une série sans pause augmente la récompense, le septième jour est le "
    "plus généreux",
    "ادخل كل يوم: السلسلة المتواصلة تزيد المكافأة واليوم السابع هو الأكرم"};
constexpr text::Row CLAIMED_TODAY = {"Бонус на сегодня получен", "Today's bonus is claimed",
                                     "今日奖励已领取",           "Bonus de hoy reclamado",
                                     "Bonus du jour récupéré",   "تم استلام مكافأة اليوم"};
constexpr text::Row TOMORROW = {
    "Завтра — следующий бонус: не пропустите, и серия продолжится",
    "Next bonus is tomorrow: don't skip a day and the streak goes on",
    "明天领取下一份奖励：别断档，连续天数就会延续",
    "Mañana, el siguiente bonus: no te saltes ningún día y la racha sigue",
    "Prochain bonus demain : ne sautez pas un jour et la série continue",
    "المكافأة التالية غدا: لا تفوّت يوما وتستمر السلسلة"};
constexpr text::Row PLAY_N = {"Сыграть партий на монеты: {}",
                              "Play {} games for coins",
                              "进行 {} 场金币对局",
                              "Juega {} partidas por monedas",
                              "Jouez {} parties pour des pièces",
                              "العب {} مباريات على العملات"};
constexpr text::Row WIN_N = {"Выиграть партий на монеты: {}",
                             "Win {} games for coins",
                             "赢得 {} 场金币对局",
                             "Gana {} partidas por monedas",
                             "Gagnez {} parties pour des pièces",
                             "اربح {} مباريات على العملات"};
constexpr text::Row REFRESH = {"Задания обновляются каждые сутки",
                               "Quests refresh every day",
                               "任务每天刷新",
                               "Las misiones se renuevan cada día",
                               "Les quêtes se renouvellent chaque jour",
                               "تتجدد المهام كل يوم"};
// The first placeholder takes the achievement's condition and the second the frame's name.
// Arguments are passed in one order for every language, so a translation has to keep them in that
// order.
constexpr text::Row WITH_FRAME = {"{} · + рамка «{}»", "{} · + “{}” frame",   "{} · + “{}”头像框",
                                  "{} · + marco «{}»", "{} · + cadre « {} »", "{} · + إطار «{}»"};
constexpr text::Row TOP_RING = {"Высшее кольцо",       "Top ring", "最高戒指", "Anillo más alto",
                                "Anneau le plus haut", "أعلى خاتم"};
constexpr text::Row NONE_YET = {"Пока нет", "None yet",   "暂无",
                                "Aún no",   "Pas encore", "لا يوجد بعد"};
constexpr const text::Row& LEAGUE = text::rows::LEAGUE;
constexpr text::Row LEVEL = {"Уровень", "Level", "等级", "Nivel", "Niveau", "المستوى"};
// Filled with the XP still missing and then the next level, in that order for each language. At
// the highest level TOP_LEVEL is shown instead.
constexpr text::Row XP_TO = {"Ещё {} опыта до уровня {}", "{} XP to level {}",
                             "还差 {} 经验升到 {} 级",    "{} XP para el nivel {}",
                             "{} XP avant le niveau {}",  "{} خبرة حتى المستوى {}"};
constexpr text::Row TOP_LEVEL = {"Высший уровень", "Top level",      "最高等级",
                                 "Nivel máximo",   "Niveau maximum", "أعلى مستوى"};
// The 10 points written out here correspond to the 1000 that rings_tab treats as a full bar, since
// its points are counted in hundredths. Changing one means changing the other and the "{} / 10"
// text.
constexpr text::Row RING_HINT = {
    "Побеждайте на столах турниров: 10 очков на шкале стола — его кольцо",
    "Win at tournament tables: 10 points on a table's scale earn its ring",
    "在锦标赛球桌获胜：该球桌进度达到 10 分即得戒指",
    "Gana en las mesas de torneo: 10 puntos en la escala de una mesa dan su anillo",
    "Gagnez aux tables de tournoi : 10 points sur l'échelle d'une table donnent son anneau",
    "اربح على طاولات البطولات: 10 نقاط على مقياس الطاولة تمنحك خاتمها"};
constexpr text::Row ANY_WIN = {"Выиграйте любую партию на монеты",
                               "Win any game for coins",
                               "赢得任意一局金币对局",
                               "Gana cualquier partida por monedas",
                               "Gagnez n'importe quelle partie pour des pièces",
                               "اربح أي مباراة على العملات"};
constexpr text::Row CLAIM = {"Забрать", "Claim", "领取", "Reclamar", "Récupérer", "استلام"};
constexpr text::Row CLAIMED = {"Получено",  "Claimed",  "已领取",
                               "Reclamado", "Récupéré", "تم الاستلام"};

constexpr Color GOLD{1, 0.77f, 0.24f, 1};
constexpr Color GREEN{0.125f, 0.91f, 0.475f, 1};
constexpr Color RED{1, 0.36f, 0.42f, 1};
constexpr Color BLUE{0.03f, 0.48f, 1, 1};
constexpr float TAU = 2 * std::numbers::pi_v<float>;
// The distance between the tops of two achievement rows, in U. The rows are 2.6U tall, which
// leaves a gap of 0.15U. Scroll range, wheel step and row positions in achs_tab all derive from
// it.
constexpr float ACH_PITCH = 2.75f;

// Moves each channel the fraction k of its way to 1 and keeps the alpha. With k = 0.35 the blue of
// GOLD goes from 0.24 to 0.24 + 0.76 * 0.35 = 0.506.
Color lighter(const Color& c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

// Measures the same visual form and pixel size that it asks typeset for, with no width limit of
// its own. Callers cap the result with the limit they also give set_line, so a group centred by
// this width still fits when its text is too long.
float text_width(bool heading, const ui::Font& font, std::string_view t, float size) {
    return typeset::measure(heading, font, typeset::visual(t).view(), typeset::pixel_size(size))
        .width;
}

std::string plus(std::int64_t coins) {
    return text::fill("+{}", {ui::coins_text(coins)});
}

std::string level_text(std::uint32_t level) {
    std::string s = "Lv ";
    s += std::to_string(level);
    return s;
}

// The achievement's row content.
Row ach_row(const rw::Board& b, std::uint8_t i) {
    static constexpr std::array<std::uint8_t, 4> ICONS = {8, 9, 11, 10};
    const rw::Ach& a = rw::ACHS[i];
    Row r;
    r.title = std::string(text::ACH_NAMES[i]());
    std::string cond = text::ach_cond(static_cast<rw::Ach::Measure>(a.measure), a.threshold);
    // The last three achievements also give a frame, 9 the horns, 10 the stars and 11 the gold
    // wings. FRAMES has just these three entries, so a longer achievement list needs this
    // condition and the array changed together.
    if (i >= 9) {
        static constexpr std::array<text::Text, 3> FRAMES = {text::item_horns, text::item_stars,
                                                             text::item_gold_wings};
        cond = text::fill(text::pick(WITH_FRAME), {cond, FRAMES[i - 9]()});
    }
    r.note = std::move(cond);
    r.coins = a.coins;
    r.have = rw::measure(b.stand, a.measure);
    r.need = a.threshold;
    // Rating progress is counted from 1500 instead of zero. With a threshold of 1800, a rating of
    // 1650 gives 150 / 300, half a bar, where counting from zero would show it nearly full. A
    // rating under 1500 clamps to an empty bar, and the floor of 1 keeps the divisor positive.
    if (a.measure == rw::Ach::Rating)
        r.frac = std::clamp(static_cast<float>(r.have - 1500) /
                                static_cast<float>(std::max<std::int64_t>(r.need - 1500, 1)),
                            0.0f, 1.0f);
    else
        r.frac = std::clamp(static_cast<float>(r.have) /
                                static_cast<float>(std::max<std::int64_t>(r.need, 1)),
                            0.0f, 1.0f);
    // The four pictures repeat through the list: achievements 0, 4 and 8 share picture 8, and 2, 6
    // and 10 share picture 11.
    r.icon = ICONS[i % 4];
    const bool taken = (b.achs_taken >> i) & 1u;
    // State 2 is claimed, 1 ready to claim, 0 in progress. The taken bit is tested first, so a
    // claimed rating achievement stays claimed even if the rating later falls below its threshold.
    r.state = taken ? 2 : r.have >= r.need ? 1 : 0;
    return r;
}

// One line centred in the panel, for the cases where a tab has no content to show. The width limit
// leaves half a U free on each side.
void message(const ui::Font& font, const Rect& p, float U, std::string_view t, const Color& c) {
    typeset::set_line(false, font, t, p.x + p.w / 2, p.y + p.h / 2, 0.5f * U, c, 1, p.w - U);
}

void bonus_tab(Act& out, const ui::Font& font, const Rect& p, float U, const rw::Board& b,
               bool claiming, double now, const ui::Input& in) {
    // The reward cycle repeats every seven days while the streak itself keeps counting. A streak
    // of 9 gives d = 2, so the bonus waiting is day three's, BONUS[2].
    const std::uint32_t d = b.streak % 7;
    const std::uint32_t done = days_done(b);
    const float y0 = p.y;
    const bool rtl = ui::arabic();
    typeset::set_line(false, font, text::fill(text::pick(STREAK), {std::to_string(b.streak)}),
                      rtl ? p.x + p.w - 0.6f * U : p.x + 0.6f * U, y0 + 0.85f * U, 0.5f * U, GOLD,
                      rtl ? 2 : 0, p.w - 1.2f * U);
    // Seven cards share what is left after six gaps of 0.25U and a margin of 0.5U at either side,
    // 2.5U in total.
    const float c = (p.w - 2.5f * U) / 7;
    const float ch = std::min(1.6f * c, 3.8f * U);
    for (std::uint32_t k = 0; k < 7; ++k) {
        // Days run right to left in Arabic.
        const std::uint32_t slot = rtl ? 6 - k : k;
        const Rect r{p.x + 0.5f * U + static_cast<float>(slot) * (c + 0.25f * U), y0 + 1.7f * U, c,
                     ch};
        // No card can be both today and past: while the bonus is ready days_done returns exactly
        // d, and past needs k below that. Once the bonus is claimed no card counts as today.
        const bool today = k == d && b.ready;
        const bool past = k < done;
        const Color accent = today ? GOLD : past ? GREEN : BLUE;
        ui::card(r, 0.3f * U, accent, today, now);
        if (today) {
            ui::sheen(r, 0.3f * U, now, 8, 0, 0.2f);
            ui::rrect_line(r, 0.3f * U, 2.5f, lighter(accent, 0.35f));
        } else {
            ui::rrect_line(r, 0.3f * U, 1.5f,
                           past ? accent : Color{accent.r, accent.g, accent.b, 0.45f});
        }
        const float cx = r.x + c / 2;
        typeset::set_line(false, font, text::fill(text::pick(DAY), {std::to_string(k + 1)}), cx,
                          r.y + 0.5f * U, std::min(0.36f * U, 0.3f * c), today ? GOLD : ui::DIM, 1,
                          c - 0.1f * U);
        // The check mark is tested before day seven's own picture, so a completed week shows seven
        // check marks. Before that, the seventh card has picture 7 where the others have a coin.
        if (past)
            ui::icon(ui::Icon::Check, cx, r.y + 0.55f * ch, std::min(0.4f * c, 0.7f * U), GREEN);
        else if (k == 6)
            skin::pic(7, cx, r.y + 0.52f * ch, std::min(0.75f * c, 0.4f * ch), 1);
        else
            ui::coin(cx, r.y + 0.5f * ch, std::min(0.2f * c, 0.45f * U), 1, 1);
        typeset::set_line(true, font, plus(rw::BONUS[k]), cx, r.y + ch - 0.55f * U,
                          std::min(0.34f * c, 0.42f * U), past ? GREEN : GOLD, 1, c - 0.1f * U);
    }
    const float bw = std::min(11 * U, p.w - U);
    const Rect area{p.x + (p.w - bw) / 2, y0 + 1.7f * U + ch + 0.9f * U, bw, 1.5f * U};
    const float under = area.y + area.h + 0.9f * U;
    if (b.ready) {
        // The label is placed by pl.drawn, the rectangle the plate reports, and not by area, so
        // the text stays with the plate wherever it was drawn.
        const ui::Plate pl = ui::plate(area, ui::Style::Gold, !claiming, in);
        typeset::set_line(true, font, text::claim_plus(rw::BONUS[d]), pl.drawn.x + pl.drawn.w / 2,
                          pl.drawn.y + 0.45f * pl.drawn.h, 0.5f * U, pl.label, 1,
                          pl.drawn.w - 0.6f * U);
        // The claim carries the centre of the button along with what is claimed. While an earlier
        // claim is still under way the plate is disabled and a click is ignored as well.
        if (pl.clicked && !claiming)
            out = Act::Claim{{rw::Claim::Bonus{}}, area.x + area.w / 2, area.y + area.h / 2};
        typeset::set_line(false, font, text::pick(COME), p.x + p.w / 2, under, 0.38f * U, ui::DIM,
                          1, p.w - 1.2f * U);
    } else {
        const std::string_view t = text::pick(CLAIMED_TODAY);
        // Check mark and text are centred as one group: 0.5U for the mark, 0.2U of gap and the
        // text. The cap of 0.7 of the panel is the same limit set_line gets below, so the measured
        // and the drawn width agree.
        const float tw = std::min(text_width(false, font, t, 0.5f * U), 0.7f * p.w);
        const float x = area.x + (area.w - 0.5f * U - 0.2f * U - tw) / 2;
        const float cy = area.y + area.h / 2;
        ui::icon(ui::Icon::Check, x + 0.25f * U, cy, 0.4f * U, GREEN);
        typeset::set_line(false, font, t, x + 0.7f * U, cy, 0.5f * U, GREEN, 0, 0.7f * p.w);
        typeset::set_line(false, font, text::pick(TOMORROW), p.x + p.w / 2, under, 0.38f * U,
                          ui::DIM, 1, p.w - 1.2f * U);
    }
}

// Where a row's Claim button stands: the coins fly from there. Its end of the
// row is mirrored in Arabic, like the button.
float claim_x(const Rect& row, float U) {
    // 2.7U is the 0.3U margin plus half of the 4.8U button that reward_row draws at its full
    // width. A change to the button's size or margin there has to be carried over here.
    return ui::arabic() ? row.x + 2.7f * U : row.x + row.w - 2.7f * U;
}

void quests_tab(Act& out, const ui::Font& font, const Rect& p, float U, const rw::Board& b,
                bool claiming, double now, const ui::Input& in) {
    for (std::uint8_t i = 0; i < 3; ++i) {
        const rw::Quest& q = rw::QUESTS[i];
        Row r;
        r.title =
            text::fill(text::pick(q.counter == 0 ? PLAY_N : WIN_N), {std::to_string(q.threshold)});
        r.coins = q.coins;
        // Counter 0 follows games played and any other value games won. The title above makes the
        // same choice, so text and progress speak of the same count.
        r.have = q.counter == 0 ? b.played : b.won;
        r.need = q.threshold;
        r.frac = std::min(static_cast<float>(r.have) /
                              static_cast<float>(std::max<std::int64_t>(r.need, 1)),
                          1.0f);
        // The same three states as in ach_row, with claimed taking precedence over reached.
        r.state = ((b.quests_taken >> i) & 1u) ? 2 : r.have >= r.need ? 1 : 0;
        const Rect row{p.x + 0.3f * U, p.y + 0.4f * U + 2.7f * U * i, p.w - 0.6f * U, 2.55f * U};
        // The call draws the row as well as reading the click, so it has to run for each row on
        // every frame. No zone is passed because nothing here is clipped.
        if (reward_row(font, row, r, claiming, std::nullopt, U, now, in))
            out = Act::Claim{{rw::Claim::Quest{i}}, claim_x(row, U), row.y + row.h / 2};
    }
    typeset::set_line(false, font, text::pick(REFRESH), p.x + p.w / 2, p.y + 9.1f * U, 0.38f * U,
                      ui::DIM, 1, p.w - 1.2f * U);
}

// A scrolling list whose scroll offset and drag start live in view, since both must last from one
// frame to the next. Input is settled first, then the offset is clamped, and then the rows are
// drawn with it.
void achs_tab(Act& out, const ui::Font& font, const Rect& p, float U, const rw::Board& b,
              RewardsView& view, bool claiming, float wheel, double now, const ui::Input& in) {
    const Rect vp{p.x, p.y + 0.2f * U, p.w, p.h - 0.4f * U};
    const float pitch = ACH_PITCH * U;
    const float content = 12 * pitch;
    // Remembers where the press began and the scroll offset at that moment. Presses outside the
    // viewport start no drag, so using the tabs above does not move the list.
    if (in.pressed && ui::inside(vp, in.pointer))
        view.drag = std::make_pair(in.pointer.y, view.scroll);
    bool dragging = false;
    if (view.drag && in.down) {
        // The offset is worked out from the start of the drag, not added up frame by frame.
        // Pressing at y = 300 with the scroll at 50 and moving up to 260 gives 50 + 40 = 90.
        view.scroll = view.drag->second - (in.pointer.y - view.drag->first);
    }
    if (view.drag) {
        // Movement beyond 0.3U counts as a drag, less still as a click. This is decided before the
        // drag is dropped, so the frame of the release still knows that the list was being moved
        // and does not claim a reward.
        dragging = std::fabs(in.pointer.y - view.drag->first) > 0.3f * U;
        if (!in.down) view.drag.reset();
    }
    // One wheel unit moves the list by two rows, and a positive one moves it towards the top.
    view.scroll -= 2 * pitch * wheel;
    const float most = std::max(content - vp.h, 0.0f);
    // Clamped after both drag and wheel, so neither can leave the list past its ends. When
    // everything fits, most is zero and the list rests at the top.
    view.scroll = std::clamp(view.scroll, 0.0f, most);

    // Sorted anew on each frame, so a reward that has been claimed moves to the end as soon as the
    // board says so.
    const auto order = ach_order(b);
    ui::clip_to(vp);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const Rect row{p.x + 0.3f * U,
                       vp.y + pitch * static_cast<float>(k) - view.scroll + 0.05f * U,
                       p.w - 0.6f * U, 2.6f * U};
        // Rows wholly outside the viewport are skipped. One that is partly visible is drawn and
        // cut by the clip.
        if (row.y + row.h < vp.y || row.y > vp.y + vp.h) continue;
        const std::uint8_t i = order[k];
        // The viewport is passed as the zone because clipping cuts only the drawing: without it,
        // the hidden part of a Claim button could still be clicked.
        const bool hit = reward_row(font, row, ach_row(b, i), claiming, vp, U, now, in);
        if (hit && !dragging)
            out = Act::Claim{{rw::Claim::Ach{i}}, claim_x(row, U), row.y + row.h / 2};
    }
    // The clip would otherwise carry over to what is drawn next, including the scroll bar. Nothing
    // leaves the function between setting and clearing it.
    draw::clip(std::nullopt);
    // The bar appears only when the list is taller than the viewport, which also makes most
    // positive for the division below. Its length is the visible share: a 16.5U viewport over 33U
    // of rows gives a bar of 8.25U, and never less than 0.8U.
    if (content > vp.h) {
        const float bh = std::max(vp.h * vp.h / content, 0.8f * U);
        const float by = vp.y + (view.scroll / most) * (vp.h - bh);
        ui::rrect({p.x + p.w - 0.2f * U - 0.1f * U, by, 0.1f * U, bh}, 0.05f * U, {1, 1, 1, 0.25f},
                  {1, 1, 1, 0.18f});
    }
}

// Display only: it takes no input and returns no action. It works from the player's own data and
// the ring points and needs no rewards board, which is why rewards_screen can call it before the
// board has arrived.
void rings_tab(const ui::Font& font, const Rect& p, float U, const screens::Who& who,
               std::span<const std::uint16_t> pts) {
    // Top band: top ring, league, level.
    const float band_y = p.y + 0.15f * U, band_h = 2.2f * U;
    const float col = (p.w - 0.6f * U) / 3;
    const float cap_y = band_y + 0.35f * band_h, val_y = band_y + 0.72f * band_h;
    const bool rtl = ui::arabic();
    // The centre of band column k, with the order reversed for Arabic. Captions and values both go
    // through it, so they stay paired.
    const auto col_x = [&](int k) {
        const int slot = rtl ? 2 - k : k;
        return p.x + 0.3f * U + col * (static_cast<float>(slot) + 0.5f);
    };
    const std::array<std::string_view, 3> caps = {text::pick(TOP_RING), text::pick(LEAGUE),
                                                  text::pick(LEVEL)};
    for (int k = 0; k < 3; ++k)
        typeset::set_line(false, font, caps[static_cast<std::size_t>(k)], col_x(k), cap_y,
                          0.34f * U, ui::DIM, 1, col - 0.2f * U);

    if (const auto top = who.rings.level()) {
        const std::string_view name = honors::ring_name(*top);
        // Ring and name are centred together as 0.95U of ring, a 0.15U gap and the name. This puts
        // the ring's centre at x + 0.475U and the text at x + 1.1U. The league group below is
        // built the same way.
        const float nw = std::min(text_width(false, font, name, 0.42f * U), col - 1.3f * U);
        const float x = col_x(0) - (0.95f * U + 0.15f * U + nw) / 2;
        honors::ring(*top, x + 0.475f * U, val_y, 0.95f * U, 1, 0, {1, 1, 1, 1});
        typeset::set_line(false, font, name, x + 1.1f * U, val_y, 0.42f * U, GOLD, 0,
                          col - 1.3f * U);
    } else {
        typeset::set_line(false, font, text::pick(NONE_YET), col_x(0), val_y, 0.42f * U, ui::DIM, 1,
                          col - 0.2f * U);
    }

    const std::uint8_t lg = pool_core::league::of(who.rating);
    const std::string lt = std::string(text::league_name(lg)) + " · " + std::to_string(who.rating);
    const float lw = std::min(text_width(false, font, lt, 0.42f * U), col - 1.3f * U);
    const float lx = col_x(1) - (0.95f * U + 0.15f * U + lw) / 2;
    deco::league(lg, lx + 0.475f * U, val_y, 0.95f * U);
    typeset::set_line(false, font, lt, lx + 1.1f * U, val_y, 0.42f * U, deco::league_colour(lg), 0,
                      col - 1.3f * U);

    const pool_core::xp::Progress pr = pool_core::xp::progress(who.xp);
    const Color bc = honors::band_colour(pr.level);
    // The XP bar takes what the 2U badge, the 0.2U gap and the side margins leave of the column,
    // but at least U.
    const float bw = std::max(col - 2.9f * U, U);
    const float lx2 = col_x(2) - (2 * U + 0.2f * U + bw) / 2;
    const Rect badge{lx2, val_y - 0.31f * U, 2 * U, 0.62f * U};
    ui::rrect(badge, 0.31f * U, {bc.r * 0.55f, bc.g * 0.55f, bc.b * 0.55f, 1},
              {bc.r * 0.75f, bc.g * 0.75f, bc.b * 0.75f, 1});
    ui::rrect_line(badge, 0.31f * U, std::max(0.07f * 0.62f * U, 1.0f), bc);
    typeset::set_line(true, font, level_text(pr.level), badge.x + U, val_y, 0.56f * 0.62f * U, bc,
                      1, 1.9f * U);
    // A need of zero shows a full bar instead of dividing by it.
    const float fill =
        pr.need == 0
            ? 1.0f
            : static_cast<float>(static_cast<double>(pr.have) / static_cast<double>(pr.need));
    honors::xp_bar(badge.x + 2.2f * U, val_y - 0.12f * U, bw, 0.24f * U, fill, bc);
    const std::string under =
        pr.level >= pool_core::xp::MAX_LEVEL
            ? std::string(text::pick(TOP_LEVEL))
            : text::fill(text::pick(XP_TO),
                         {std::to_string(pr.need - pr.have), std::to_string(pr.level + 1)});
    typeset::set_line(false, font, under, col_x(2), val_y + 0.6f * U, 0.3f * U, ui::DIM, 1,
                      col - 0.2f * U);

    // The separator clears the level's XP line and the hint follows it
    // closely: the grid takes all the height left, keeping the band's 0.15U
    // inset at the bottom, so the last row's points stay inside the panel.
    const float sep = band_y + band_h + 0.25f * U;
    draw::line(p.x + 0.6f * U, sep, p.x + p.w - 0.6f * U, sep, 1, {1, 1, 1, 0.12f});
    typeset::set_line(false, font, text::pick(RING_HINT), p.x + p.w / 2, sep + 0.35f * U, 0.34f * U,
                      ui::DIM, 1, p.w - 0.8f * U);

    // The grid of 21 rings.
    const float gy = sep + 0.55f * U;
    // Three rows share the height that is left, at least U each. Ring size, bar width and text
    // limits follow from this and from the column width.
    const float R = std::max((p.y + p.h - 0.15f * U - gy) / 3, U);
    const float C = (p.w - 0.6f * U) / 7;
    for (std::size_t k = 0; k < honors::RINGS; ++k) {
        // Rings fill the grid row by row, seven to a row. Ring 9 goes to row 1, column 2, or to
        // column 4 when mirrored for Arabic.
        const std::size_t row = k / 7, colk = rtl ? 6 - k % 7 : k % 7;
        const float size = std::min(0.58f * R, 0.62f * C);
        const float cx = p.x + 0.3f * U + C * (static_cast<float>(colk) + 0.5f);
        const float cy = gy + R * static_cast<float>(row) + 0.08f * R + size / 2;
        const bool earned = (who.rings.bits >> k) & 1u;
        if (earned) ui::glow(cx, cy, 0.62f * size, {1, 0.77f, 0.24f, 0.22f});
        honors::ring(k, cx, cy, size, 1, 0,
                     earned ? Color{1, 1, 1, 1} : Color{0.2745f, 0.3059f, 0.4314f, 0.55f});
        const float ny = cy + size / 2 + 0.22f * U;
        typeset::set_line(false, font, honors::ring_name(k), cx, ny, 0.3f * U,
                          earned ? ui::LIGHT : ui::DIM, 1, C - 0.1f * U);
        // An earned ring needs no progress under it, so the bar and count below are for the
        // others.
        if (earned) continue;
        // The first ring is not earned by points: its text asks for any win for coins, so it gets
        // that line in place of a bar.
        if (k == 0) {
            typeset::set_line(false, font, text::pick(ANY_WIN), cx, ny + 0.4f * U, 0.24f * U,
                              ui::DIM, 1, C - 0.1f * U);
            continue;
        }
        // The span may hold fewer entries than there are rings; a ring without one counts as
        // having no points.
        const std::uint16_t pt = k < pts.size() ? pts[k] : 0;
        // Points are stored in hundredths, so 1000 fills the bar. A value of 250 fills a quarter
        // of it and reads as 2.5 out of 10.
        honors::xp_bar(cx - 0.36f * C, ny + 0.3f * U - 0.08f * U, 0.72f * C, 0.16f * U,
                       std::min(static_cast<float>(pt) / 1000.0f, 1.0f), GOLD);
        typeset::set_line(false, font, text::fill("{} / 10", {text::decimal(pt / 100.0, 1)}), cx,
                          ny + 0.52f * U + 0.08f * U, 0.24f * U, ui::DIM, 1, C - 0.1f * U);
    }
}

} // namespace

// Puts achievements ready to claim first, then those in progress, then the claimed ones. The sort
// is stable, so each group keeps the table's order: with 0 claimed and only 3 ready, the result is
// 3, 1, 2, 4 to 11, 0.
std::array<std::uint8_t, 12> ach_order(const rw::Board& b) {
    std::array<std::uint8_t, 12> order{};
    const auto group = [&b](std::uint8_t i) {
        if ((b.achs_taken >> i) & 1u) return 2;
        // The same test that gives state 1 in ach_row. If the two differed, a row with a Claim
        // button could end up among those in progress.
        return rw::measure(b.stand, rw::ACHS[i].measure) >= rw::ACHS[i].threshold ? 0 : 1;
    };
    for (std::uint8_t i = 0; i < 12; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t c) { return group(a) < group(c); });
    return order;
}

std::uint32_t days_done(const rw::Board& b) {
    // A streak of 9 gives 2 days done. A streak of 7 gives 7 once claimed, but 0 when the next
    // bonus is ready, since a new week begins. A streak of 0 stays 0.
    const std::uint32_t d = b.streak % 7;
    // A week just completed shows all seven days done until the next is ready.
    if (d == 0 && b.streak > 0 && !b.ready) return 7;
    return d;
}

// Draws one quest or achievement row and returns true in the frame its Claim button is clicked.
// Positions are worked out left to right and mirrored at the point of drawing. The unit a scales
// everything, busy disables the button, and zone, where given, limits where clicks count.
bool reward_row(const ui::Font& font, const Rect& r, const Row& row, bool busy,
                const std::optional<Rect>& zone, float a, double now, const ui::Input& in) {
    const float rad = 0.3f * a;
    if (row.state == 1) {
        // A pulse between 0 and 1 that repeats each time now advances by 3. The small share of r.y
        // shifts its phase, so rows at different heights do not glow in step. It drives the halo's
        // spread, from 0.2a to 0.3a, and the outline's alpha, from 0.6 to 0.9.
        const float t = 0.5f + 0.5f * std::sin(TAU * static_cast<float>(now) / 3 + 0.01f * r.y);
        ui::halo(r, rad, (0.4f * t + 0.8f) * 0.25f * a, {1, 0.77f, 0.24f, 0.35f});
        ui::rrect(r, rad, {0.2745f, 0.2039f, 0.0784f, 0.9f}, {0.1176f, 0.0863f, 0.1569f, 0.92f});
        ui::rrect_line(r, rad, 1.5f, {1, 0.77f, 0.24f, 0.6f + 0.3f * t});
    } else {
        ui::rrect(r, rad, {1, 1, 1, 0.06f}, {1, 1, 1, 0.02f});
        ui::rrect_line(r, rad, 1, {0.6f, 0.75f, 1, 0.14f});
    }
    const bool rtl = ui::arabic();
    // Mirrors an x inside the row for Arabic.
    const auto X = [&](float x) { return rtl ? 2 * r.x + r.w - x : x; };
    const float cy = r.y + r.h / 2;
    const float bw = std::min(4.8f * a, 0.3f * r.w);
    const float bx = r.x + r.w - 0.3f * a - bw;
    Rect button{bx, cy - 0.55f * a, bw, 1.1f * a};
    if (rtl) button.x = 2 * r.x + r.w - button.x - button.w;

    const std::string coins = plus(row.coins);
    // Capped at the 3a that set_line is given below, so the coin and the text column are placed
    // beside the figure as drawn.
    const float coins_w = std::min(text_width(true, font, coins, 0.46f * a), 3 * a);
    const float coins_right = bx - 0.25f * a;
    typeset::set_line(true, font, coins, X(coins_right), cy, 0.46f * a,
                      row.state == 2 ? ui::DIM : GOLD, rtl ? 0 : 2, 3 * a);
    ui::coin(X(coins_right - coins_w - 0.35f * a), cy, 0.253f * a, 1, 1);

    float tx = r.x + 0.45f * a;
    // 255 means no picture, and the text then starts at the plain margin. Otherwise tx moves past
    // the picture, and the text and bar widths shrink with it.
    if (row.icon != 255) {
        const float ih = std::min(2.2f * a, 0.78f * r.h);
        const float icx = r.x + 0.3f * a + ih / 2;
        if (row.state == 1) ui::glow(X(icx), cy, 0.8f * ih, {1, 0.77f, 0.24f, 0.35f});
        skin::pic(row.icon, X(icx), cy, ih, row.state == 0 ? 0.4f : 1.0f);
        tx = r.x + 0.3f * a + ih + 0.3f * a;
    }
    // The text column stops short of the reward; with nothing in the button
    // area (a row in progress) the bar and its count run on under the reward
    // to the row's inner right edge instead of leaving that end empty.
    const float text_w = std::max(coins_right - coins_w - 0.8f * a - tx, a);
    const float col_w = row.state == 0 ? std::max(r.x + r.w - 0.3f * a - tx, a) : text_w;
    const Color title_c = row.state == 2 ? ui::DIM : ui::LIGHT;
    typeset::set_line(false, font, row.title, X(tx), r.y + (row.note ? 0.62f : 0.78f) * a,
                      0.46f * a, title_c, rtl ? 2 : 0, text_w);
    if (row.note)
        typeset::set_line(false, font, *row.note, X(tx), r.y + 1.2f * a, 0.34f * a, ui::DIM,
                          rtl ? 2 : 0, text_w);

    // Progress bar and count.
    const std::string count = text::fill(
        "{} / {}", {std::to_string(std::min(row.have, row.need)), std::to_string(row.need)});
    const float cw = std::min(text_width(false, font, count, 0.34f * a), col_w / 2);
    const float bar_w = std::max(col_w - cw - 0.3f * a, a);
    const float by = r.y + r.h - 0.73f * a;
    Rect track{tx, by, bar_w, 0.22f * a};
    if (rtl) track.x = 2 * r.x + r.w - track.x - track.w;
    ui::rrect(track, 0.11f * a, {0.03f, 0.035f, 0.12f, 1}, {0.03f, 0.035f, 0.12f, 1});
    ui::rrect_line(track, 0.11f * a, 1, {1, 1, 1, 0.08f});
    if (row.frac > 0) {
        // Any progress at all is drawn at least as wide as the bar is tall, because the 0.11a
        // corner radius is half that height and a narrower piece could not hold both rounded ends.
        const float fw = std::max(track.w * row.frac, track.h);
        Rect f{track.x, track.y, fw, track.h};
        // In Arabic the fill grows from the right end of the track.
        if (rtl) f.x = track.x + track.w - fw;
        const Color fc = row.state == 2 ? Color{GREEN.r, GREEN.g, GREEN.b, 0.7f} : GOLD;
        ui::halo(f, 0.11f * a, 0.12f * a, {fc.r, fc.g, fc.b, 0.3f});
        ui::rrect(f, 0.11f * a, fc, fc);
    }
    typeset::set_line(false, font, count, X(tx + col_w), by + 0.11f * a, 0.34f * a, ui::DIM,
                      rtl ? 0 : 2, col_w / 2);

    bool clicked = false;
    if (row.state == 1) {
        // Differs from the condition given to the plate: with the pointer outside the zone the
        // button keeps its normal look, and only the click is discarded.
        const bool enabled = !busy && (!zone || ui::inside(*zone, in.pointer));
        const ui::Plate pl = ui::plate(button, ui::Style::Gold, !busy, in);
        typeset::set_line(true, font, text::pick(CLAIM), pl.drawn.x + pl.drawn.w / 2,
                          pl.drawn.y + 0.45f * pl.drawn.h, 0.46f * a, pl.label, 1,
                          pl.drawn.w - 0.4f * a);
        clicked = pl.clicked && enabled;
    } else if (row.state == 2) {
        const float ix = button.x + (rtl ? button.w - 0.5f * a : 0.5f * a);
        ui::icon(ui::Icon::Check, ix, cy, 0.38f * a, GREEN);
        typeset::set_line(false, font, text::pick(CLAIMED), rtl ? ix - 0.6f * a : ix + 0.6f * a, cy,
                          0.38f * a, GREEN, rtl ? 2 : 0, button.w - 1.1f * a);
    }
    return clicked;
}

// Draws the whole screen and reads its input in one pass per frame. The action starts as None and
// is overwritten by whatever is clicked, so at most one action leaves per frame, the last one set.
void rewards_screen(Act& out, const ui::Font& font, const screens::Layout& layout,
                    RewardsView& view, const RewardsInput& ri, float wheel, const ui::Input& in) {
    out = Act::None{};
    const float w = layout.w, h = layout.h, u = layout.u;
    const double now = ri.now;
    ui::scene(3, w, h, now, 0.35f);
    typeset::set_line(true, font, text::pick(TITLE), 0.5f * w, 1.05f * u, 0.95f * u, ui::LIGHT, 1,
                      std::max(w - 11 * u, 4 * u));
    // Arabic puts Back at the top right and the balance at the top left.
    const screens::Mirror m = screens::Mirror::of(w);
    // The button comes first in the condition because the call also draws it. Placed after the key
    // test, it would vanish in the frame Escape is pressed.
    if (ui::icon_button(font, m.r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}), ui::Icon::Back,
                        text::pick(BACK), ui::Style::Glass, true, false, in) ||
        input::key_pressed(input::Key::Escape))
        out = Act::Back{};

    const bool signed_in = ri.who.signed_in();
    if (signed_in) {
        // The balance is sized from the window as well as from u. With w = 1200, h = 700 and u at
        // most 30, b is 30, H is 52.5 and the capsule is 225.75 wide, ending 36 from the edge.
        const float b = std::max(u, std::min(w / 28, 30.0f));
        const float H = std::max(std::min(w / 21, std::max(0.075f * h, 1.3f * b)), 0.95f * b);
        const float cw = std::min(0.3f * w, 4.3f * H);
        const Rect cr{w - std::max(0.5f * u, std::min(w / 22, 36.0f)) - cw, 0.38f * H, cw, H};
        ui::capsule(m.r(cr), ri.coins_moving ? GOLD : ui::BLUE, ri.coins_moving ? 1.0f : 0.0f);
        ui::coin(m.x(cr.x + 0.52f * H), cr.y + H / 2, 0.34f * H, 1, 1);
        // The balance may hold a fraction, for instance while it is moving, so it is rounded to
        // whole coins for display.
        typeset::set_line(true, font, ui::coins_text(pool_core::sat::round<std::int64_t>(ri.coins)),
                          m.x(cr.x + 0.98f * H), cr.y + H / 2, 0.58f * H, GOLD, m.left(),
                          cw - 1.2f * H);
    }

    // Tabs with their ready counts.
    std::array<std::string_view, 5> labels{};
    for (std::size_t i = 0; i < 5; ++i) labels[i] = text::pick(TABS[i]);
    const float Wt = std::min(30 * u, w - u);
    const Rect bar{(w - Wt) / 2, 2.05f * u, Wt, 1.3f * u};
    // The new tab is stored before any content is drawn, so it appears in the same frame as the
    // click.
    if (const auto pick = ui::segmented_read(font, bar, labels, view.tab, in))
        view.tab = static_cast<std::uint8_t>(*pick);
    // Without a board there is nothing to count. The counts follow the order of the first three
    // tabs, and a zero shows no badge.
    if (ri.board) {
        const rw::Split sp = ri.board->claimable_split();
        const std::array<std::uint32_t, 3> counts = {sp.bonus, sp.quests, sp.achs};
        // The width of one tab after the bar's inset of 0.117u at either end. It has to match the
        // way the tab bar divides itself, or the badges drift off their tabs.
        const float seg = (Wt - 0.234f * u) / 5;
        for (std::size_t i = 0; i < 3; ++i) {
            if (counts[i] == 0) continue;
            // The segment's top right corner, mirrored with the tabs in Arabic.
            const float right = bar.x + 0.117f * u + seg * static_cast<float>(i + 1);
            ui::count_badge(font, m.x(right - 0.585f * u), bar.y - 0.026f * u, counts[i],
                            0.442f * u);
        }
    }

    const float y0 = 3.7f * u;
    // The leaderboard is handled before the sign-in check and the panel, so it is shown to players
    // who are not signed in, and it lays itself out from y0 downwards.
    if (view.tab == 4) {
        screens::board_body(font, layout, view.board, ri.leader, wheel, now, y0, in);
        return;
    }
    const float A = std::max(h - y0 - 0.5f * u, 4 * u);
    // The scale at which a panel of 22U covers 86% of the window's width. Bonus and quests have a
    // fixed height in U, so they are also held to what fits; the other tabs scroll or stretch.
    float s = 0.86f * w / (22 * u);
    if (view.tab == 0) s = std::min(s, A / (9.6f * u));
    if (view.tab == 1) s = std::min(s, A / (9.9f * u));
    // With w = 1600, h = 720 and u = 40 the width allows 1.56. Quests are held to 552 / 396 = 1.39
    // by the height, while the bonus tab could take 1.44 and is cut to 1.4. The lower bound keeps
    // U from falling below u.
    const float U = u * std::clamp(s, 1.0f, 1.4f);
    const float Wp = std::min(w - u, 22 * U);
    const float ph = view.tab == 0   ? std::min(9.6f * U, A)
                     : view.tab == 1 ? std::min(9.9f * U, A)
                                     : A;
    const Rect panel{(w - Wp) / 2, y0, Wp, ph};
    ui::panel(panel, 0.5f * U, now);

    if (!signed_in) {
        message(font, panel, U, text::pick(SIGN_IN), ui::DIM);
        return;
    }
    // Comes before the board check, so a slow or failed load of the rewards does not hide the
    // rings.
    if (view.tab == 3) {
        rings_tab(font, panel, U, ri.who, ri.ring_pts);
        return;
    }
    // No board means either a failed request, shown as an error, or one not yet answered, shown as
    // a spinner. Once a board is present it is drawn whatever the failed flag says.
    if (!ri.board) {
        if (ri.failed) {
            message(font, panel, U, text::error("db_down"), RED);
        } else {
            screens::spinner(panel.x + panel.w / 2, panel.y + panel.h / 2 - 0.5f * U, 0.4f * U,
                             now);
            typeset::set_line(false, font, text::pick(LOADING), panel.x + panel.w / 2,
                              panel.y + panel.h / 2 + 0.6f * U, 0.45f * U, ui::DIM, 1, Wp - U);
        }
        return;
    }
    // Tabs 3 and 4 have returned by now and the board is known to exist, so one of the three
    // bodies below draws into the panel.
    const rw::Board& b = *ri.board;
    if (view.tab == 0) bonus_tab(out, font, panel, U, b, ri.claiming, now, in);
    if (view.tab == 1) quests_tab(out, font, panel, U, b, ri.claiming, now, in);
    if (view.tab == 2) achs_tab(out, font, panel, U, b, view, ri.claiming, wheel, now, in);
}

} // namespace pool_client::hub
