/*
 * Draws one frame of a hall page, takes its taps and reports what the player asked for. The hall
 * kind and the player's account decide which cards exist; their count and a few flags go to
 * hall_geom, which turns the screen size into rectangles without drawing. hall_screen mirrors
 * those for right-to-left text, then draws from top to bottom. The view's row and fee are the
 * state kept between frames: taps change them, table_of folds them into one table number, and
 * main_button weighs that number against account, ban and run. Card and fee taps are handled
 * before the main button, so a new choice counts in the same frame.
 */
#include "client/src/social/halls_screen.h"

#include "client/src/kit/skin.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/table/tables.h"
#include "core/src/utf8.h"
#include "platform/src/window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pool_client::halls_screen {

// Works from the bottom up: the icon squares fix the lowest row, P (the top of the main button)
// follows from them, and prize line, fee chips and card area hang off P. The title and banner are
// placed from the top, and the cards get what is left between. Positions are for left-to-right
// reading; the caller mirrors them.
HallGeom hall_geom(const HallIn& in) {
    HallGeom o;
    const float W = in.W, H = in.H, u = in.u;
    // The squares have their own scale s, never below u, so they can grow on wide screens while
    // the rest keeps to u.
    const float s = std::max(u, std::min(W / 28, 30.0f));
    const float q = 1.15f * s;
    const float g = 0.4f * u;
    const float right = W - std::max(0.5f * u, std::min(W / 22, 36.0f));
    const float sq_top = H - 0.5f * s - q;
    const float c = H - 0.5f * s - q / 2;
    // Counted back from the right margin: three squares of q and two gaps of 0.3 s, so the third
    // ends exactly at right.
    for (int i = 0; i < 3; ++i)
        o.squares[i] = {right - 3 * q - 0.6f * s + static_cast<float>(i) * (q + 0.3f * s), sq_top,
                        q, q};
    const float sq_left = o.squares[0].x;
    // Centred on c, the middle line of the squares, as 0.575 u is half of its 1.15 u height.
    o.back = {0.5f * u, c - 0.575f * u, std::min(0.3f * W, 5 * u), 1.15f * u};

    const float pw = in.kids ? std::min(9 * u, 0.4f * W) : std::min(9 * u, W - u);
    // Outside the kids hall both widths stay 0 and the group is the main button alone.
    float cw = in.kids ? std::clamp(in.create_w, 4 * u, 8.6f * u) : 0;
    float jw = in.kids ? std::clamp(in.join_w, 4 * u, 8.6f * u) : 0;
    float group = in.kids ? cw + g + pw + g + jw : pw;
    const float back_r = o.back.x + o.back.w;
    float x, P;
    // With room between Back and the squares, the buttons share the bottom row. The test also
    // guarantees that the lower bound of the clamp below does not exceed the upper one, which
    // std::clamp requires.
    if (back_r + 0.4f * u + group + 0.4f * u <= sq_left) {
        // Centred on the screen where possible, otherwise pushed just far enough to keep 0.4 u
        // from Back and from the squares.
        x = std::clamp((W - group) / 2, back_r + 0.4f * u, sq_left - 0.4f * u - group);
        P = c - 0.725f * u;
    } else {
        if (in.kids && cw + jw > 0) {
            // Only the side buttons shrink; the main one keeps its width. With W = 20 u, pw is 8 u
            // and two side buttons of 8.6 u have 20 - 1 - 8 - 0.8 = 10.2 u to share, so k is about
            // 0.59, each gets 5.1 u and the group is 19 u wide.
            const float k = std::min(1.0f, (W - u - pw - 0.8f * u) / (cw + jw));
            cw *= k;
            jw *= k;
            group = cw + g + pw + g + jw;
        }
        x = (W - group) / 2;
        // The group moves to a row of its own, its bottom edge 0.35 u above the squares.
        // Everything measured from P moves up with it, which leaves less height for the cards.
        P = sq_top - 0.35f * u - 1.45f * u;
    }
    // Centres the lower side buttons on the main one, 0.15 u below its top.
    const float side_y = P + (1.45f * u - 1.15f * u) / 2;
    if (in.kids) {
        o.create = {x, side_y, cw, 1.15f * u};
        o.play = {x + cw + g, P, pw, 1.45f * u};
        o.join = {x + cw + g + pw + g, side_y, jw, 1.15f * u};
    } else {
        o.play = {x, P, pw, 1.45f * u};
    }

    o.prize = {0.5f * u, P - 0.8f * u, W - u, 0.6f * u};
    // Five chips and four gaps fill the width less u, until a chip reaches 6.2 u; from then on the
    // row stays 32.2 u wide and is centred by fx.
    const float fw = std::min((W - u - 4 * 0.3f * u) / 5, 6.2f * u);
    const float fx = (W - (5 * fw + 4 * 0.3f * u)) / 2;
    for (int i = 0; i < 5; ++i)
        o.fees[i] = {fx + static_cast<float>(i) * (fw + 0.3f * u), P - 2.15f * u, fw, 1.2f * u};

    const float k = std::max(std::min(W / 21, std::max(0.075f * H, 1.3f * s)), 0.95f * s);
    const float hh = std::max(3 * u, 1.38f * k + 0.925f * u);
    // The cap of W / 2 - u leaves the title at least 2 u of width on a narrow screen.
    const float tx = std::min(W / 2 - u, 4.8f * u);
    o.title = {tx, hh + 0.75f * u, W - 2 * tx, 1.8f * u};
    const float tb = o.title.y + o.title.h;
    o.banner = {0.5f * u, tb + 0.15f * u, W - u, 1.15f * u};

    // An empty hall is laid out as if it had one card, so the divisions below never see zero.
    const std::size_t n = std::max<std::size_t>(in.n, 1);
    // The banner takes height from the cards only while it is shown; its rectangle is filled in
    // either way.
    const float top = in.banner ? o.banner.y + o.banner.h + 0.3f * u : tb + 0.3f * u;
    // With fees, the area ends above the row's caption, which hall_screen draws centred 2.6 u
    // above the button. Without them it ends 0.15 u above the prize line. Keep these offsets in
    // step with the drawing code.
    const float bottom = in.fees ? P - 2.95f * u : P - 0.95f * u;
    // At least u high, so a very short screen still gives a positive height.
    const float ah = std::max(u, bottom - top);
    const float aw = n < 3 ? std::max(u, std::min(W - u, 0.86f * W)) : std::max(u, W - u);
    o.area = {(W - aw) / 2, top, aw, ah};

    // One or two cards may grow much larger than the cards of a full hall; these caps stop them
    // from filling a big screen.
    const float wcap = n == 1 ? 24 * u : n == 2 ? 21 * u : 14 * u;
    const float hcap = n == 1 ? 12 * u : n == 2 ? 8.1f * u : 5.4f * u;
    float best = -1, bw = 0, bh = 0;
    // Tries each column count and keeps the one with the largest card. For six cards, an area of
    // 40 u by 12 u and gaps of 0.4 u, three columns give 11.88 u by 5.4 u, while four give only
    // 9.7 u by 5.4 u and two give about 8.2 u by 3.7 u, so three win.
    for (std::size_t cc = 1; cc <= n; ++cc) {
        const auto cf = static_cast<float>(cc);
        const auto rf = static_cast<float>((n + cc - 1) / cc);
        const float cell = std::min((aw - (cf - 1) * g) / cf, wcap);
        // Dividing the cell by 1.5 here and capping the width at 2.2 h below keeps the card's
        // shape between 1.5 and 2.2 times as wide as high.
        const float h = std::min({(ah - (rf - 1) * g) / rf, cell / 1.5f, hcap});
        const float w = std::min(cell, 2.2f * h);
        const float a = w * h;
        // A NaN area would be accepted while best is still -1, and after that no comparison could
        // replace it.
        if (std::isnan(a)) continue;
        // The >= lets a tie go to the larger column count, since cc rises.
        if (best < 0 || a >= best) {
            best = a;
            bw = w;
            bh = h;
            o.columns = cc;
        }
    }
    const std::size_t cols = o.columns;
    const std::size_t rows = (n + cols - 1) / cols;
    const auto rf = static_cast<float>(rows);
    // Centres the block of rows in the height of the area.
    const float gy = top + (ah - (rf * bh + (rf - 1) * g)) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t r = i / cols;
        // Cards in this row. With five cards in three columns the second row has min(3, 5 - 3) =
        // 2, and x0 centres those two instead of leaving a hole at the end.
        const std::size_t m = std::min(cols, n - r * cols);
        const auto mf = static_cast<float>(m);
        const float x0 = (W - (mf * bw + (mf - 1) * g)) / 2;
        o.cards.push_back({x0 + static_cast<float>(i % cols) * (bw + g),
                           gy + static_cast<float>(r) * (bh + g), bw, bh});
    }
    return o;
}

} // namespace pool_client::halls_screen

namespace pool_client::halls_screen {

namespace input = pool_platform::input;
using pool_core::proto::RunPhase;
using ui::Color;
using ui::Rect;

namespace {

using ui::GOLD;
using ui::RED;
constexpr Color VIOLET = {0.63f, 0.13f, 0.94f, 1.0f};
constexpr Color SELECTED = {0.0165f, 0.6465f, 1.0f, 1.0f};
// Indexed by the fee chip, and by the fee part of a table number through fee_of. The length of
// five is also built into table_of and the chip loops.
constexpr std::array<std::int64_t, 5> FEES = {100, 500, 1000, 5000, 10000};
// Free street play is for players with fewer coins than this: exactly 50 is already refused. The
// description in hall_screen fills in its own "50", so change both together.
constexpr std::int64_t STREET_LIMIT = 50;

// The first six follow the card order of hall 0; the last belongs to the second card of the kids
// hall. card_rule picks by position, so the order matters.
constexpr std::array<text::Row, 7> RULES = {{
    {"10 секунд на удар", "10 seconds a shot", "每杆 10 秒", "10 segundos por tiro",
     "10 secondes par coup", "10 ثوان لكل ضربة"},
    {"Шар в зачёт только от борта", "A ball counts only after a cushion", "球须先碰库边才算",
     "Una bola solo cuenta tras una banda", "Sans bande, rien ne compte",
     "لا تحتسب الكرة بلا حافة"},
    {"Заказывай лузу на каждом ударе", "Call the pocket on every shot", "每杆都要指定袋口",
     "Canta la tronera en cada tiro", "Annonce la poche à chaque coup", "حدد الجيب في كل ضربة"},
    {"Узкие лузы, короткий прицел", "Narrow pockets, half-length guide", "窄袋口，半长瞄准线",
     "Troneras estrechas, guía a medias", "Poches étroites, guide à moitié",
     "جيوب ضيقة ودليل بنصف الطول"},
    {"Без линии прицела и отскока", "No aim line, no bounce guide", "没有瞄准线和反弹线",
     "Sin línea de mira ni de rebote", "Sans ligne de visée ni de rebond",
     "بلا خط تصويب ولا دليل ارتداد"},
    {"Девятка: сначала бей младший шар", "Nine-ball: hit the lowest ball first",
     "九球：先击最小号的球", "Bola nueve: toca primero la bola más baja",
     "Neuf billes : la plus petite bille d'abord", "كرة التسعة: اضرب الأصغر أولا"},
    {"Мало шаров, большие лузы, мягкие правила", "Few balls, big pockets, soft rules",
     "球少，袋口大，规则宽松", "Pocas bolas, troneras grandes, reglas suaves",
     "Peu de billes, grandes poches, règles douces", "كرات أقل وجيوب كبيرة وقواعد لينة"},
}};
constexpr text::Row PLAY_FREE = {"Играть бесплатно", "Play free",          "免费玩",
                                 "Jugar gratis",     "Jouer gratuitement", "العب مجانا"};
constexpr text::Row NO_COINS = {"Без монет и рейтинга",      "No coins, no rating",
                                "不用金币，不计积分",        "Sin monedas ni ranking",
                                "Sans pièces ni classement", "بلا عملات ولا تصنيف"};
constexpr text::Row KIDS_CUPS = {"Детские турниры",    "Kids' tournaments",    "儿童锦标赛",
                                 "Torneos infantiles", "Tournois des enfants", "بطولات الأطفال"};
constexpr const text::Row& ASPHALT = text::rows::ASPHALT;
constexpr const text::Row& LOW_COINS = text::rows::FREE_LOW;
constexpr const text::Row& NO_SIGN_IN = text::rows::FREE_ANON;
constexpr const text::Row& TOURS = text::rows::TOURNAMENTS;
constexpr text::Row TOURS_TEXT = {
    "Три боя подряд. Выиграй все — кубок в 3× взноса. Проиграл финал — взнос вернётся; раньше — "
    "пропадёт.",
    "Three bouts in a row. Win all of them: a cup worth 3× the fee. Lose the final and the fee "
    "comes back; lose earlier and it is gone.",
    "连赛三场。全胜可得 3 倍报名费的奖杯。决赛输了退还报名费，更早输掉则不退。",
    "Tres combates seguidos. Gánalos todos: una copa de 3× la entrada. Si pierdes la final, "
    "recuperas la entrada; si pierdes antes, la pierdes.",
    "Trois combats d'affilée. Gagne-les tous : une coupe de 3× la mise. Perds la finale et la mise "
    "revient ; perds avant et elle est perdue.",
    "ثلاث مواجهات متتالية. اربحها كلها: كأس بقيمة \u20663×\u2069 الرسوم. إن خسرت النهائي تعود "
    "الرسوم، وإن "
    "خسرت قبله تضيع."};
constexpr const text::Row& KIDS = text::rows::FOR_KIDS;
constexpr text::Row KIDS_TEXT = {"Меньше шаров, шире лузы, мягче правила.",
                                 "Fewer balls, wider pockets, softer rules.",
                                 "球更少，袋口更宽，规则更宽松。",
                                 "Menos bolas, troneras más anchas, reglas más suaves.",
                                 "Moins de billes, des poches plus larges, des règles plus douces.",
                                 "كرات أقل وجيوب أوسع وقواعد ألين."};
constexpr text::Row STREET_ANON = {
    "Играй бесплатно без входа: без монет и рейтинга. Войди, чтобы выигрывать здесь призы.",
    "Play for free without signing in: no coins or rating. Sign in to win prizes here.",
    "无需登录即可免费玩：没有金币和积分。登录后可在这里赢奖品。",
    "Juega gratis sin entrar: sin monedas ni ranking. Entra para ganar premios aquí.",
    "Joue gratuitement sans connexion : ni pièces ni classement. Connecte-toi pour gagner des "
    "prix ici.",
    "العب مجانا دون تسجيل الدخول: بلا عملات ولا تصنيف. سجل الدخول لتربح الجوائز هنا."};
constexpr text::Row STREET_TEXT = {
    "Играй бесплатно, пока у тебя меньше {} монет. Победа приносит случайный приз; оба игрока "
    "играют за один и тот же. Рейтинг не меняется.",
    "Play for free while you have fewer than {} coins. A win earns a random prize; both players "
    "play for the same one. Rating does not change.",
    "金币少于 {} 时可免费玩。获胜可得随机奖品，双方争夺同一份奖品。积分不变。",
    "Juega gratis mientras tengas menos de {} monedas. Ganar da un premio al azar; ambos juegan "
    "por el mismo. El ranking no cambia.",
    "Joue gratuitement tant que tu as moins de {} pièces. Une victoire rapporte un prix au hasard "
    "; "
    "les deux joueurs jouent pour le même. Le classement ne change pas.",
    "العب مجانا ما دام لديك أقل من {} عملة. الفوز يمنح جائزة عشوائية؛ يلعب اللاعبان على الجائزة "
    "نفسها. التصنيف لا يتغير."};
constexpr text::Row ENTRY_FEE = {"Взнос", "Entry fee", "报名费", "Entrada", "Mise", "رسوم الدخول"};
constexpr const text::Row& CUP = text::rows::CUP;
// The first {} takes the wins left and the second the total, so a translation has to keep that
// order.
constexpr text::Row PRIZES_LEFT = {"Призовых побед осталось: {} из {}",
                                   "Prize wins left: {} of {}",
                                   "剩余奖品胜场：{} / {}",
                                   "Victorias con premio: {} de {}",
                                   "Victoires à prix restantes : {} sur {}",
                                   "انتصارات الجوائز المتبقية: {} من {}"};
constexpr const text::Row& PLAY = text::rows::PLAY;
constexpr const text::Row& CONNECTING = text::rows::CONNECTING;
constexpr const text::Row& SIGN_IN = text::rows::SIGN_IN;
constexpr const text::Row& LOCKED = text::rows::LOCKED;
constexpr const text::Row& NEED = text::rows::NEED;
constexpr const text::Row& CREATE = text::rows::CREATE;
constexpr const text::Row& JOIN = text::rows::JOIN;
constexpr const text::Row& BACK = text::rows::BACK;

// Goes by code points, not bytes, so Cyrillic and accented letters are handled too. The inner loop
// is there because one letter can have several capitals' worth of output.
std::string upper(std::string_view s) {
    std::string out;
    for (char32_t c : pool_core::utf8::decode(s))
        for (char32_t up : ui::upper(c)) pool_core::utf8::append(out, up);
    return out;
}

// Looks only at where the pointer is let go, not at where the press began.
bool released_in(const Rect& r, const ui::Input& in) {
    return in.released && ui::inside(r, in.pointer);
}

// Card titles: shrink until every word fits on a line of its own and no title
// needs three lines. Words are measured whole: the wrap would already have cut
// an over-wide word into pieces that each fit.
float title_size(const ui::Font& font, const std::vector<std::string_view>& titles, float width,
                 float h, float u) {
    // Starts at a fifth of the card height, held between 0.5 u and 1.4 u.
    float t = std::min(1.4f * u, std::max(0.5f * u, 0.2f * h));
    for (;;) {
        bool fits = true;
        const std::uint16_t px = typeset::pixel_size(t);
        for (std::string_view title : titles) {
            if (typeset::wrap(title, width, true, font, px).size() > 2) fits = false;
            // Walks the words between spaces. Since start moves to one past the space, or past the
            // end after the last word, the loop ends for an empty title too.
            for (std::size_t start = 0; fits && start <= title.size();) {
                std::size_t sp = title.find(' ', start);
                if (sp == std::string_view::npos) sp = title.size();
                const typeset::Shown v = typeset::visual(title.substr(start, sp - start));
                if (typeset::measure(true, font, v.view(), px).width > width) fits = false;
                start = sp + 1;
            }
            if (!fits) break;
        }
        // At the floor the size is returned even if a title still does not fit; hall_screen then
        // folds the extra lines into the second. The last step may land slightly under 0.5 u, as
        // the test comes before the next cut.
        if (fits || t <= 0.5f * u) return t;
        t *= 0.92f;
    }
}

// Title and rule are views that own no text, so what they point at must outlive the frame's card
// list. The look is the number handed to the miniature lookup.
struct CardText {
    std::string_view title, rule;
    std::uint8_t look = 0;
};

} // namespace

// Never returns 0, which hall_screen needs when it clamps the row to the count minus one. The kids
// tournaments card is hidden only from an anonymous player who has no way to log in; one who can
// log in sees it, and the main button offers signing in.
std::size_t card_count(std::uint8_t hall, const screens::Who& who) {
    if (hall == 0) return 6;
    if (hall == 1) return who.anonymous() && !who.login ? 1 : 2;
    return 1;
}

// Outside the first two halls the line depends on the account: an anonymous player gets the
// sign-in text, others the low-coins text.
const text::Row& card_rule(std::uint8_t hall, std::size_t card, const screens::Who& who) {
    if (hall == 0) return RULES[std::min<std::size_t>(card, 5)];
    if (hall == 1) return card == 0 ? NO_COINS : RULES[6];
    return who.anonymous() ? NO_SIGN_IN : LOW_COINS;
}

// Hall 0 uses 30 to 59, five fees per card: row 2 with fee 3 is 30 + 10 + 3 = 43. Kids tournaments
// use 60 to 64, street play is 65 and free kids play 66. So a number up to 64 means a paid cup,
// and (table - 30) % 5 gives back the fee index: 43 gives 3 and 62 gives 2. Other functions here
// rely on both facts.
std::uint8_t table_of(const screens::HallView& v) {
    const auto fee = static_cast<std::uint8_t>(std::min<std::size_t>(v.fee, 4));
    if (v.kind == 0)
        return static_cast<std::uint8_t>(30 + 5 * std::min<std::size_t>(v.row, 5) + fee);
    if (v.kind == 1) return v.row == 1 ? static_cast<std::uint8_t>(60 + fee) : 66;
    return 65;
}

std::int64_t fee_of(std::size_t index) {
    return FEES[std::min<std::size_t>(index, 4)];
}

// The order of the tests is the rule: an unknown account comes first, then anonymous players, then
// a ban, and only then coins and runs. A ban therefore blocks free tables as well, but only for
// players who are not anonymous.
Main main_button(const screens::HallView& v, const HallData& d, double wall_clock) {
    const screens::Who& who = d.lobby->acct;
    const std::uint8_t table = table_of(v);
    const bool cup = table <= 64;
    // The extra limits apply to signed-in players in the street hall only. The count of prize wins
    // left is read only once answered is set, so a zero from before the answer does not show as a
    // used-up allowance.
    const auto play = [&] {
        if (v.kind == 2 && who.signed_in()) {
            if (who.coins >= STREET_LIMIT) return Main::NotBroke;
            if (d.answered && d.asphalt_left == 0) return Main::Cap;
        }
        return Main::Play;
    };
    if (who.state == screens::Who::State::Unknown) return Main::Connecting;
    if (who.anonymous()) return cup && who.login ? Main::SignIn : play();
    if (d.banned_until && static_cast<double>(*d.banned_until) > wall_clock) return Main::Locked;
    if (!d.run.going()) {
        // The fee matters only when no run is going; continuing one needs no coins.
        if (cup && fee_of(static_cast<std::size_t>((table - 30) % 5)) > who.coins)
            return Main::Need;
        return play();
    }
    // A run ties the player to its own table: that one offers the next bout, another cup asks to
    // finish first, and free tables stay open.
    if (d.run.table == table) return Main::Next;
    return cup ? Main::Finish : play();
}

// The act in out is a single slot. Header, main button and lower buttons write to it in turn, so
// when several fire in one frame the last one wins.
void hall_screen(screens::Act& out, const ui::Font& font, const screens::Layout& l,
                 screens::HallView& v, const HallData& d, const ui::Input& in) {
    const float W = l.w, H = l.h, u = l.u;
    const screens::LobbyView& lobby = *d.lobby;
    const screens::Who& who = lobby.acct;
    const double now = lobby.now;
    const bool rtl = ui::arabic();

    // 1. Background and header.
    ui::scene(v.kind == 0 ? 3 : v.kind == 1 ? 4 : 2, W, H, now, 0.38f);
    screens::header(font, l, lobby, in, out);

    // 3. Cards of this hall.
    std::vector<CardText> cards;
    if (v.kind == 0) {
        // Looks 30 to 35 match the first table number of each card, so the miniature agrees with
        // what table_of selects.
        for (std::uint8_t k = 0; k < 6; ++k)
            cards.push_back({text::kind_name(k), {}, static_cast<std::uint8_t>(30 + k)});
    } else if (v.kind == 1) {
        cards.push_back({text::pick(PLAY_FREE), {}, 37});
        cards.push_back({text::pick(KIDS_CUPS), {}, 37});
    } else {
        cards.push_back({text::pick(ASPHALT), {}, 36});
    }
    // Drops the kids tournaments card when card_count allows just one. The lists built above are
    // never shorter than the count, so no blank card is added.
    cards.resize(card_count(v.kind, who));
    for (std::size_t i = 0; i < cards.size(); ++i)
        cards[i].rule = text::pick(card_rule(v.kind, i, who));
    // The stored row may be too large for this hall, or for the account as it is now. It has to be
    // clamped before the fee flag and the table number are derived from it.
    v.row = std::min(v.row, cards.size() - 1);

    // 2. Layout.
    const bool kids = v.kind == 1;
    const bool fees = v.kind == 0 || (kids && v.row == 1);
    const bool banner = d.run.going();
    HallIn hin{W, H, u, cards.size(), kids, 0, 0, fees, banner};
    if (kids) {
        // Widths come from the translated labels, so they change with the language.
        hin.create_w = ui::icon_button_width(font, text::pick(CREATE), 1.15f * u, 4 * u, 8.6f * u);
        hin.join_w = ui::icon_button_width(font, text::pick(JOIN), 1.15f * u, 4 * u, 8.6f * u);
    }
    HallGeom g = hall_geom(hin);
    if (rtl) {
        // Read from the right: the first card, the smallest fee, Back and the
        // squares' order all change sides.
        const screens::Mirror m = screens::Mirror::of(W);
        for (Rect* r :
             {&g.back, &g.play, &g.create, &g.join, &g.prize, &g.title, &g.banner, &g.area})
            *r = m.r(*r);
        for (Rect& r : g.squares) r = m.r(r);
        for (Rect& r : g.fees) r = m.r(r);
        // Only positions flip, not indexes: cards[i] still belongs to g.cards[i], and FEES[i] to
        // g.fees[i].
        for (Rect& r : g.cards) r = m.r(r);
    }

    // Title block.
    std::string desc;
    std::string_view title;
    if (v.kind == 0) {
        title = text::pick(TOURS);
        desc = text::pick(TOURS_TEXT);
    } else if (kids) {
        title = text::pick(KIDS);
        desc = text::pick(KIDS_TEXT);
    } else {
        title = text::pick(ASPHALT);
        desc = who.anonymous() ? std::string(text::pick(STREET_ANON))
                               : text::fill(text::pick(STREET_TEXT), {"50"});
    }
    ui::title_block(font, title, g.title.y + 0.45f * u, g.title.w,
                    {g.title.x, g.title.y + 1.0f * u, g.title.w, 0.8f * u}, desc, ui::DIM, u, true);

    // 6. Run banner.
    if (banner) {
        // Swings between 0.5 and 0.9 once every three seconds.
        const float pulse =
            0.5f +
            0.4f * (0.5f + 0.5f * static_cast<float>(std::sin(2 * 3.14159265358979 * now / 3)));
        ui::capsule(g.banner, GOLD, pulse);
        typeset::set_line(false, font, text::run_going(ui::coins_text(d.run.fee), d.run.won),
                          g.banner.x + g.banner.w / 2, g.banner.y + g.banner.h / 2,
                          0.42f * g.banner.h, GOLD, 1, g.banner.w - 0.8f * g.banner.h);
    }

    // 4. Cards.
    if (!g.cards.empty()) {
        const float h = g.cards[0].h, w = g.cards[0].w;
        const float p = 0.08f * h;
        // The picture takes at most 45% of the card, and the text gets the rest after three
        // paddings. A card of 240 by 120 has p = 9.6, pw = 108 and text_w = 103.2.
        const float pw = std::min(0.45f * w, 1.77f * (h - 2 * p));
        const float text_w = std::max(1.0f, w - 3 * p - pw);
        std::vector<std::string_view> titles;
        for (const auto& c : cards) titles.push_back(c.title);
        // One size for the whole hall, so the longest title sets it for its neighbours too.
        const float t = title_size(font, titles, text_w, h, u);
        const float ss = std::min(0.105f * h, 0.6f * u);
        for (std::size_t i = 0; i < cards.size() && i < g.cards.size(); ++i) {
            const Rect& r = g.cards[i];
            const bool sel = v.row == i;
            const bool hover = ui::inside(r, in.pointer);
            ui::card(r, 0.12f * h, sel ? SELECTED : VIOLET, sel, now);
            if (sel) {
                ui::sheen(r, 0.12f * h, now, 8, 0.002f * r.x, 0.1f);
                ui::rrect_line(r, 0.12f * h, 2.5f, {0.55f, 0.85f, 1.0f, 0.95f});
            } else {
                ui::rrect_line(r, 0.12f * h, 1.5f, {0.75f, 0.6f, 1.0f, hover ? 0.7f : 0.35f});
            }
            // Reflects a position inside the card, which puts the picture on the right for Arabic.
            // In a card from 100 to 300, x = 120 becomes 280.
            const auto mx = [&](float x) { return rtl ? 2 * r.x + r.w - x : x; };
            // Without a lookup, or without a table for this look, the picture's place stays empty
            // and the text does not move.
            if (d.mini) {
                if (const tables::Table* mini = d.mini(cards[i].look))
                    mini->draw(mx(r.x + p + pw / 2), r.y + h / 2, pw / 291);
            }
            const float left = r.x + 2 * p + pw;
            const float tx = rtl ? mx(left) : left;
            const std::uint8_t align = rtl ? 2 : 0;
            auto tl = typeset::wrap(cards[i].title, text_w, true, font, typeset::pixel_size(t));
            // Happens when title_size stopped at its floor. The surplus is joined to the second
            // line so that no more than two are drawn.
            if (tl.size() > 2) {
                for (std::size_t k = 2; k < tl.size(); ++k) tl[1] += " " + tl[k];
                tl.resize(2);
            }
            const auto tn = static_cast<float>(tl.size());
            auto rl = typeset::wrap(cards[i].rule, text_w, false, font, typeset::pixel_size(ss));
            // Rule lines that fit under the title. With h = 100, p = 8, t = 20, two title lines
            // and ss = 10.5 there are 32 left for lines of 13.65, so two fit. The clamp works on
            // the float, so a negative result becomes 1 before the cast to an unsigned type.
            const float lim = std::floor((h - 2 * p - tn * 1.15f * t - 0.3f * t) / (1.3f * ss));
            const auto keep = static_cast<std::size_t>(std::clamp(lim, 1.0f, 3.0f));
            // What finds no room joins the last line kept, which then ends cut
            // with "…" rather than losing the rule's end unmarked.
            if (rl.size() > keep) {
                for (std::size_t k = keep; k < rl.size(); ++k) rl[keep - 1] += " " + rl[k];
                rl.resize(keep);
            }
            const auto sl = static_cast<float>(rl.size());
            // Title, gap and rule are centred as one block, so it has to come after both line
            // counts are final.
            const float y0 = r.y + h / 2 - (sl * 1.3f * ss + tn * 1.15f * t + 0.3f * t) / 2;
            for (std::size_t k = 0; k < tl.size(); ++k)
                typeset::set_line(true, font, tl[k], tx,
                                  y0 + 0.575f * t + 1.15f * t * static_cast<float>(k), t, ui::LIGHT,
                                  align, text_w);
            for (std::size_t k = 0; k < rl.size(); ++k)
                typeset::set_line(false, font, rl[k], tx,
                                  y0 + tn * 1.15f * t + 0.3f * t + 0.65f * ss +
                                      1.3f * ss * static_cast<float>(k),
                                  ss, ui::DIM, align, text_w);
            if (released_in(r, in)) {
                ui::click_cue();
                // Takes effect at once for the fee row, the prize line and the main button below;
                // this card shows its selected look from the next frame.
                v.row = i;
            }
        }
    }

    // 5. Fee row.
    const bool fee_row = v.kind == 0 || (kids && v.row == 1);
    // The condition is worked out again instead of reusing fees, because a card tap above may have
    // just changed the row.
    if (fee_row) {
        typeset::set_line(false, font, text::pick(ENTRY_FEE), W / 2, g.play.y - 2.6f * u, 0.4f * u,
                          ui::DIM, 1, W - 2 * u);
        for (std::size_t i = 0; i < 5; ++i) {
            const Rect& r = g.fees[i];
            const bool sel = v.fee == i;
            ui::chip(r, sel, ui::inside(r, in.pointer), now);
            const float ch = r.h;
            const float size = static_cast<float>(typeset::pixel_size(0.46f * ch));
            const std::string amount = ui::coins_text(FEES[i]);
            const typeset::Shown shown = typeset::visual(amount);
            // Capped at the same width that set_line gets below, so coin and amount stay centred
            // as a pair when a long amount has to be narrowed.
            const float aw = std::min(
                typeset::measure(false, font, shown.view(), typeset::pixel_size(size)).width,
                r.w - 0.92f * ch);
            const float cr = 0.3f * ch, gap = 0.15f * ch;
            const float gx = r.x + r.w / 2 - (2 * cr + gap + aw) / 2;
            // A fee above the player's coins is faded but can still be chosen; main_button then
            // answers Need, or Finish or Next during a run.
            const float alpha = who.signed_in() && who.coins < FEES[i] ? 0.45f : 1.0f;
            const float coin_x = rtl ? gx + aw + gap + cr : gx + cr;
            const float text_x = rtl ? gx : gx + 2 * cr + gap;
            ui::coin(coin_x, r.y + ch / 2, cr, 1, alpha);
            Color c = sel ? ui::DARK : ui::LIGHT;
            c.a = alpha;
            typeset::set_line(false, font, amount, text_x, r.y + ch / 2, size, c, 0,
                              r.w - 0.92f * ch);
            if (released_in(r, in)) {
                ui::click_cue();
                v.fee = i;
            }
        }
    }

    // 7. Prize line.
    const std::uint8_t table = table_of(v);
    const float py = g.prize.y + g.prize.h / 2;
    // The cup is three times the fee: table 43 has fee index 3, which is 5000, so the line shows
    // 15000.
    if (table <= 64) {
        typeset::set_line(
            false, font,
            text::fill(text::pick(CUP), {ui::coins_text(3 * fee_of((table - 30) % 5))}), W / 2, py,
            0.42f * u, GOLD, 1, W - u);
    } else if (v.kind == 2 && d.answered) {
        // Shown only after the answer has come, and turns red when no prize wins are left.
        typeset::set_line(
            false, font, text::fill(text::pick(PRIZES_LEFT), {std::to_string(d.asphalt_left), "5"}),
            W / 2, py, 0.42f * u, d.asphalt_left > 0 ? GOLD : RED, 1, W - u);
    }

    // 8. Main button.
    const Rect& pb = g.play;
    // Draws a state that only informs: nothing is returned, so it can never set an act.
    const auto plate = [&](std::string_view label, ui::Style style) {
        const ui::Plate pl = ui::plate(pb, style, false, in);
        typeset::set_line(false, font, label, pl.drawn.x + pl.drawn.w / 2,
                          pl.drawn.y + pl.drawn.h / 2, 0.42f * pl.drawn.h, pl.label, 1,
                          pl.drawn.w - pl.drawn.h / 2);
    };
    // Asked after the card and fee taps, with the same view that gave table, so the label and the
    // table sent agree. It gets lobby.clock for the ban, not the animation time in now.
    switch (main_button(v, d, lobby.clock)) {
    case Main::Connecting: plate(text::pick(CONNECTING), ui::Style::Gold); break;
    case Main::SignIn:
        if (ui::button(font, text::pick(SIGN_IN), pb, ui::Style::Green, true, in))
            out = screens::Act::SignIn{};
        break;
    case Main::Locked: plate(text::pick(LOCKED), ui::Style::Glass); break;
    case Main::Need:
        plate(text::fill(text::pick(NEED), {ui::coins_text(fee_of((table - 30) % 5))}),
              ui::Style::Gold);
        break;
    // Sends the same act as Play; only the label differs.
    case Main::Next:
        if (ui::icon_button(font, pb, ui::Icon::Play, text::run_next(), ui::Style::Gold, true, true,
                            in))
            out = screens::Act::Quick{table};
        break;
    case Main::Finish: plate(text::run_finish_first(), ui::Style::Gold); break;
    case Main::NotBroke:
        ui::button(font, text::error("not_broke"), pb, ui::Style::Glass, false, in);
        break;
    case Main::Cap:
        ui::button(font, text::error("asphalt_cap"), pb, ui::Style::Glass, false, in);
        break;
    case Main::Play:
        if (ui::icon_button(font, pb, ui::Icon::Play,
                            upper(v.kind == 2 ? text::asphalt_play() : text::pick(PLAY)),
                            ui::Style::Gold, true, true, in))
            out = screens::Act::Quick{table};
        break;
    }

    // 9. Kids buttons, Back, icon squares.
    if (kids) {
        // Creating uses the free kids table, 66, whichever card is selected.
        if (ui::icon_button(font, g.create, ui::Icon::Plus, text::pick(CREATE), ui::Style::Glass,
                            true, false, in))
            out = screens::Act::Create{66};
        if (ui::icon_button(font, g.join, ui::Icon::Keyboard, text::pick(JOIN), ui::Style::Glass,
                            true, false, in))
            out = screens::Act::CodeEntry{1};
    }
    // The lock only changes the picture; the button still sends Back. The button stands before the
    // key test so that it is drawn even when Escape is pressed.
    if (ui::icon_button(font, g.back, d.kids_locked ? ui::Icon::Lock : ui::Icon::Back,
                        text::pick(BACK), ui::Style::Glass, true, false, in) ||
        input::key_pressed(input::Key::Escape))
        out = screens::Act::Back{};
    if (ui::icon_square(g.squares[0], ui::Icon::Globe, in)) out = screens::Act::OpenLanguage{};
    // A sound_icon of 2 or more means no sound square, and its place between the other two stays
    // empty.
    if (lobby.sound_icon < 2 &&
        ui::icon_square(g.squares[1],
                        lobby.sound_icon == 1 ? ui::Icon::SoundOn : ui::Icon::SoundOff, in))
        out = screens::Act::SoundToggle{};
    if (ui::icon_square(g.squares[2], ui::Icon::Gear, in)) out = screens::Act::OpenSettings{};
}

} // namespace pool_client::halls_screen
