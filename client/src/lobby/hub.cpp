/*
 * Draws one frame of the main menu, a draggable carousel of section tiles with a header, page
 * dots, icon squares and an optional consent banner, and turns input into a single request. hub()
 * asks sections() which tiles the account gets and sky_of() how far its stars have come, fixes the
 * layout, reads carousel input, then draws the tiles visible() picks. The position, chosen index
 * and drag live in the caller's HubState and carry over from frame to frame. sample() stands apart
 * and builds fixed data for previewing the rewards screen.
 */
#include "client/src/lobby/hub.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "client/src/kit/diag.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/sound.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "core/src/proto_diag.h"
#include "platform/src/draw.h"

namespace pool_client::hub {

namespace draw = pool_platform::draw;
using screens::Act;
using screens::Who;
using ui::Color;
using ui::Rect;

namespace {

constexpr float TAU = 2 * std::numbers::pi_v<float>;

// Titles, then subtitles, in Section order.
constexpr std::array<text::Row, SECTIONS> TITLES = {{
    {"1 на 1", "1 vs 1", "一对一", "1 contra 1", "1 contre 1", "واحد ضد واحد"},
    text::rows::TOURNAMENTS,
    text::rows::ASPHALT,
    text::rows::FOR_KIDS,
    {"Тренировка", "Practice", "练习", "Práctica", "Entraînement", "تدريب"},
    text::rows::PARTY,
    text::rows::SHOP,
    text::rows::REWARDS,
    text::rows::FRIENDS,
    text::rows::REPLAYS,
    {"Моё небо", "My Sky", "我的星空", "Mi cielo", "Mon ciel", "سمائي"},
}};

// The entries of a row run Russian, English, Chinese, Spanish, French, Arabic, and text::pick
// chooses among them, so a new row must keep that order.
constexpr text::Row SUB_DUEL = {
    "Партия с живым соперником",    "A game against a real opponent",   "与真人对手对战",
    "Partida contra un rival real", "Partie contre un vrai adversaire", "مباراة ضد خصم حقيقي"};
// The Arabic entry wraps the multiplier in U+2066 and U+2069, a left-to-right isolate, so that the
// sign and its digit keep their order inside right-to-left text.
constexpr text::Row SUB_TOURS = {"Три боя подряд — кубок ×3",
                                 "Three bouts in a row: a ×3 cup",
                                 "连打三场，奖杯×3",
                                 "Tres combates seguidos: copa ×3",
                                 "Trois combats d'affilée : coupe ×3",
                                 "ثلاث مواجهات متتالية: كأس \u2066×3\u2069"};
constexpr const text::Row& SUB_ASPHALT = text::rows::FREE_LOW;
constexpr const text::Row& SUB_ASPHALT_ANON = text::rows::FREE_ANON;
constexpr text::Row SUB_KIDS = {
    "Мало шаров, большие лузы",      "Few balls, big pockets",        "球少，袋口大",
    "Pocas bolas, troneras grandes", "Peu de billes, grandes poches", "كرات أقل وجيوب كبيرة"};
constexpr text::Row SUB_PRACTICE = {
    "Свой стол без соперника", "Your own table, no opponent",  "无对手的私人球台",
    "Tu mesa, sin rival",      "Votre table, sans adversaire", "طاولتك دون خصم"};
constexpr const text::Row& SUB_PARTY = text::rows::PARTY_SUB;
constexpr text::Row SUB_SHOP = {"Кии, сукно, шары, эффекты",     "Cues, cloth, balls, effects",
                                "球杆、球布、球、特效",          "Tacos, paño, bolas, efectos",
                                "Queues, tapis, billes, effets", "عصي وقماش وكرات ومؤثرات"};
constexpr text::Row SUB_REWARDS = {"Бонус, задания, достижения", "Bonus, quests, achievements",
                                   "每日奖励、任务、成就",       "Bonus, misiones, logros",
                                   "Bonus, quêtes, succès",      "مكافأة ومهام وإنجازات"};
// caption() puts the number of claimable rewards in place of the braces, so a translation has to
// keep them.
constexpr text::Row SUB_READY = {"Можно забрать: {}", "Ready to claim: {}", "可领取：{}",
                                 "Para reclamar: {}", "À récupérer : {}",   "جاهز للاستلام: {}"};
constexpr text::Row SUB_FRIENDS = {"Позвать друга в партию", "Invite a friend to play",
                                   "邀请好友对战",           "Invita a un amigo a jugar",
                                   "Invitez un ami à jouer", "ادعُ صديقًا للعب"};
constexpr text::Row SUB_ASKS = {"Заявок в друзья: {}", "Friend requests: {}",
                                "好友请求：{}",        "Solicitudes de amistad: {}",
                                "Demandes d’ami : {}", "طلبات الصداقة: {}"};
constexpr text::Row SUB_REPLAYS = {
    "Пересмотреть свои партии",  "Watch your games again", "重温你的对局",
    "Vuelve a ver tus partidas", "Revoyez vos parties",    "شاهد مبارياتك مجددًا"};
constexpr text::Row SUB_STARS = {"Звёзд: {} из 7 — побеждай",   "Stars: {} of 7 — win to light",
                                 "星星：{}/7 — 赢球点亮",       "Estrellas: {} de 7 — gana",
                                 "Étoiles : {} sur 7 — gagnez", "النجوم: {} من 7 — اربح"};

constexpr text::Row DETAILS = {"Подробнее", "Details", "详情", "Detalles", "Détails", "التفاصيل"};
constexpr const text::Row& ACCEPT = text::rows::ACCEPT;
// The length of this text drives the banner's size: lay_banner() wraps it in the language shown,
// shrinks the type if it runs long and makes the panel tall enough for the resulting lines.
constexpr text::Row BANNER = {
    "Помогите сделать игру удобнее: по счёту экранов и нажатий в Google Analytics (Google LLC, "
    "США) мы видим, где игрокам трудно. Без имени и учётки; отозвать можно в настройках.",
    "Help us make the game easier: counting screens and taps in Google Analytics (Google LLC, "
    "USA) shows us where players get stuck. No name or account; withdraw anytime in Settings.",
    "帮助我们改进游戏：通过 Google Analytics（美国 Google "
    "LLC）统计界面和点按，我们能看到玩家在哪里遇到困难。不含姓名和账号，可在设置中撤回。",
    "Ayúdanos a mejorar el juego: contar pantallas y toques con Google Analytics (Google LLC, EE. "
    "UU.) nos muestra dónde se atascan los jugadores. Sin nombre ni cuenta; puedes retirarlo en "
    "Ajustes.",
    "Aidez-nous à améliorer le jeu : compter les écrans et les touches via Google Analytics "
    "(Google LLC, États-Unis) nous montre où les joueurs bloquent. Sans nom ni compte ; retrait "
    "possible dans les Réglages.",
    "ساعدنا في تحسين اللعبة: إحصاء الشاشات والنقرات عبر \u2068Google Analytics\u2069 "
    "(\u2068Google LLC\u2069، الولايات المتحدة) يبيّن لنا أين يتعثر اللاعبون. دون اسم أو حساب، "
    "ويمكنك السحب من الإعدادات.",
};

// How a section's tile is coloured and which emblem it carries. The accent is in 0 to 255
// channels, which accent_of() scales to 0 to 1.
struct Look {
    std::array<int, 3> accent;
    int pic;    // badge picture, -1 for a vector emblem
    float size; // of the emblem box
};
// Indexed by Section, so the order must match TITLES. The three entries with -1 are Friends,
// Replays and Sky, whose emblems hub() draws with their own functions.
constexpr std::array<Look, SECTIONS> LOOKS = {{
    {{8, 123, 255}, 4, 1.0f},
    {{255, 150, 28}, 1, 1.05f},
    {{96, 116, 160}, 3, 0.8f},
    {{214, 48, 214}, 2, 0.95f},
    {{0, 170, 205}, 5, 0.95f},
    {{232, 178, 0}, 10, 0.95f},
    {{123, 47, 247}, 6, 1.0f},
    {{24, 196, 98}, 7, 1.0f},
    {{255, 84, 132}, -1, 1.0f},
    {{236, 88, 52}, -1, 1.0f},
    {{70, 56, 190}, -1, 1.0f},
}};

struct Star {
    float x, y;
};
// Stars sit in a unit box with y growing downwards, and their array order is the order in which
// they light up. Lines name stars by index. Entries of lines from line_count on are zero filler
// and must not be drawn.
struct Constellation {
    std::array<Star, 7> stars;
    std::array<std::array<std::uint8_t, 2>, 7> lines;
    std::size_t line_count;
};
// sky_of() reduces its sky number modulo 6 to match this table, so adding a constellation means
// changing that number as well.
constexpr std::array<Constellation, 6> SKIES = {{
    {{{{0.1f, 0.9f},
       {0.3f, 0.7f},
       {0.5f, 0.5f},
       {0.68f, 0.32f},
       {0.86f, 0.08f},
       {0.96f, 0.2f},
       {0.82f, 0.24f}}},
     {{{0, 1}, {1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 4}}},
     6},
    {{{{0.5f, 0.08f},
       {0.86f, 0.29f},
       {0.86f, 0.71f},
       {0.5f, 0.92f},
       {0.14f, 0.71f},
       {0.14f, 0.29f},
       {0.5f, 0.5f}}},
     {{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}}},
     6},
    {{{{0.1f, 0.82f},
       {0.1f, 0.3f},
       {0.3f, 0.56f},
       {0.5f, 0.16f},
       {0.7f, 0.56f},
       {0.9f, 0.3f},
       {0.9f, 0.82f}}},
     {{{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 0}}},
     7},
    {{{{0.4f, 0.12f},
       {0.12f, 0.48f},
       {0.16f, 0.88f},
       {0.4f, 0.64f},
       {0.56f, 0.14f},
       {0.92f, 0.14f},
       {0.68f, 0.88f}}},
     {{{0, 1}, {1, 2}, {2, 3}, {3, 1}, {4, 5}, {5, 6}}},
     6},
    {{{{0.5f, 0.06f},
       {0.36f, 0.34f},
       {0.64f, 0.34f},
       {0.36f, 0.7f},
       {0.64f, 0.7f},
       {0.18f, 0.94f},
       {0.82f, 0.94f}}},
     {{{0, 1}, {0, 2}, {1, 3}, {2, 4}, {3, 4}, {3, 5}, {4, 6}}},
     7},
    {{{{0.66f, 0.04f},
       {0.36f, 0.42f},
       {0.58f, 0.44f},
       {0.3f, 0.76f},
       {0.48f, 0.76f},
       {0.22f, 0.97f},
       {0.8f, 0.02f}}},
     {{{6, 0}, {0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}}},
     6},
}};

constexpr Color LIGHT{0.96f, 0.965f, 1, 1};
constexpr Color GOLD{1, 0.77f, 0.24f, 1};
constexpr Color NIGHT{0.03f, 0.035f, 0.12f, 1};

Color accent_of(Section s) {
    const auto& a = LOOKS[static_cast<std::size_t>(s)].accent;
    return {a[0] / 255.0f, a[1] / 255.0f, a[2] / 255.0f, 1};
}
// Blends from a at k = 0 to b at k = 1. The alpha of both inputs is ignored and replaced by the
// argument, and k is not clamped.
Color mix(const Color& a, const Color& b, float k, float alpha) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, alpha};
}
Color towards_white(const Color& a, float k, float alpha) {
    return mix(a, {1, 1, 1, 1}, k, alpha);
}

// Measures the visual form of the text at the size pixel_size() returns, so the banner's buttons
// and underline are fitted to the text as it is set, not to the raw string.
float width_of(const ui::Font& font, std::string_view text, float size) {
    const typeset::Shown shown = typeset::visual(text);
    return typeset::measure(false, font, shown.view(), typeset::pixel_size(size)).width;
}

// A fixed bit mixer: shifts and odd multipliers, wrapping at 32 bits, spread nearby inputs far
// apart. The same input gives the same output, which keeps the backdrop of sky_emblem() still from
// frame to frame.
std::uint32_t mix32(std::uint32_t x) {
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

// A tile's live subtitle and its count badge.
struct Caption {
    std::string text;
    // A live caption has something waiting or under way: hub() sets it in gold and makes the
    // tile's edge pulse.
    bool live = false;
    // Number for the corner badge; zero means no badge, even on a live tile.
    std::uint64_t count = 0;
};

// Chooses a tile's subtitle from the current account data. The plain cases fill in just the text,
// which leaves live false and count 0. Without a board or a run, the tile falls back to its
// standing subtitle.
Caption caption(Section s, const Who& who, const std::optional<pool_core::rewards::Board>& board,
                const std::optional<Run>& run, std::size_t friend_asks, const Sky& sky) {
    using pool_core::proto::RunPhase;
    switch (s) {
    case Section::Duel: return {std::string(text::pick(SUB_DUEL))};
    case Section::Tours:
        // A run in another phase is treated like no run. The count stays 0 here, so a tournament
        // under way glows but gets no badge.
        if (run && (run->phase == RunPhase::Play || run->phase == RunPhase::Ready))
            return {text::run_going(ui::coins_text(run->fee), run->won), true, 0};
        return {std::string(text::pick(SUB_TOURS))};
    case Section::Asphalt:
        return {std::string(text::pick(who.anonymous() ? SUB_ASPHALT_ANON : SUB_ASPHALT))};
    case Section::Kids: return {std::string(text::pick(SUB_KIDS))};
    case Section::Practice: return {std::string(text::pick(SUB_PRACTICE))};
    case Section::Party: return {std::string(text::pick(SUB_PARTY))};
    case Section::Shop: return {std::string(text::pick(SUB_SHOP))};
    case Section::Rewards:
        if (board) {
            const auto split = board->claimable_split();
            // Widened to 64 bits before adding, so the sum of the three counts cannot wrap in a
            // narrower type.
            const std::uint64_t n = std::uint64_t{split.bonus} + split.quests + split.achs;
            if (n > 0) return {text::fill(text::pick(SUB_READY), {std::to_string(n)}), true, n};
        }
        return {std::string(text::pick(SUB_REWARDS))};
    case Section::Friends:
        if (friend_asks > 0)
            return {text::fill(text::pick(SUB_ASKS), {std::to_string(friend_asks)}), true,
                    friend_asks};
        return {std::string(text::pick(SUB_FRIENDS))};
    case Section::Replays: return {std::string(text::pick(SUB_REPLAYS))};
    case Section::Sky:
        if (sky.claim) return {text::claim_plus(100), true, 1};
        return {text::fill(text::pick(SUB_STARS), {std::to_string(sky.lit)})};
    }
    return {};
}

// Maps a click on the centred tile to its request. The point x, y is used by the sky claim alone;
// hub() passes the middle of the tile.
Act request_of(Section s, const Sky& sky, float x, float y) {
    switch (s) {
    case Section::Duel: return Act::OpenDuel{};
    case Section::Tours: return Act::OpenTours{};
    case Section::Asphalt: return Act::OpenAsphalt{};
    case Section::Kids: return Act::OpenKids{};
    case Section::Practice: return Act::Practice{};
    case Section::Party: return Act::OpenParty{};
    case Section::Shop: return Act::OpenShop{};
    case Section::Rewards: return Act::OpenRewards{};
    case Section::Friends: return Act::OpenFriends{};
    case Section::Replays: return Act::OpenReplays{};
    case Section::Sky:
        // With no finished sky to claim, the tile has nothing to open and a click on it yields no
        // request.
        if (sky.claim) return Act::Claim{{pool_core::rewards::Claim::Sky{}}, x, y};
        return Act::None{};
    }
    return Act::None{};
}

void replay_emblem(float cx, float cy, float r) {
    const Color c{1, 0.839f, 0.745f, 0.95f};
    const float lw = std::max(0.07f * r, 1.5f);
    // The open ring is built from 28 short chords, from -2.4 to 2.5 radians. That is 4.9 radians,
    // about 281 degrees, or 10 degrees a chord, which leaves a gap for the arrowhead.
    for (int k = 0; k < 28; ++k) {
        const float a0 = -2.4f + 4.9f * static_cast<float>(k) / 28;
        const float a1 = -2.4f + 4.9f * static_cast<float>(k + 1) / 28;
        draw::line(cx + 0.42f * r * std::cos(a0), cy + 0.42f * r * std::sin(a0),
                   cx + 0.42f * r * std::cos(a1), cy + 0.42f * r * std::sin(a1), lw, c);
    }
    // The arrowhead sits at 2.5 radians, where the arc ends. Its corner offsets are worked out for
    // that angle: the first corner is the tip, 0.16 r ahead along the tangent. Moving the arc's
    // end means computing them again.
    const ui::Vec2 p{cx + 0.42f * r * std::cos(2.5f), cy + 0.42f * r * std::sin(2.5f)};
    draw::triangle({p.x - 0.0958f * r, p.y - 0.1282f * r}, {p.x - 0.0802f * r, p.y + 0.1098f * r},
                   {p.x + 0.1281f * r, p.y - 0.0458f * r}, c);
    ui::rrect({cx - 0.25f * r, cy - 0.18f * r, 0.5f * r, 0.36f * r}, 0.05f * r, {1, 1, 1, 1},
              {0.806f, 0.807f, 0.824f, 1});
    draw::triangle({cx - 0.07f * r, cy - 0.1f * r}, {cx - 0.07f * r, cy + 0.1f * r},
                   {cx + 0.11f * r, cy}, {0.925f, 0.345f, 0.204f, 1});
}

// Draws a head and shoulders of scale q about (fx, cy). The dark disc goes down first and is
// larger than the head, 0.2 q against 0.17 q, so a rim of it separates the head from what lies
// behind.
void person(float fx, float cy, float q, const Color& top, const Color& bottom, const Color& head) {
    ui::dot(fx, cy - 0.18f * q, 0.2f * q, {0.03f, 0.035f, 0.12f, 0.35f});
    ui::rrect({fx - 0.3f * q, cy + 0.04f * q, 0.6f * q, 0.4f * q}, 0.2f * q, top, bottom);
    ui::dot(fx, cy - 0.2f * q, 0.17f * q, head);
}

void friends_emblem(float cx, float cy, float r) {
    // The rear figure is smaller and drawn first so that the front one overlaps it.
    person(cx + 0.2f * r, cy, 0.86f * r, {1, 0.769f, 0.839f, 0.9f},
           {0.7575f, 0.585f, 0.659f, 0.925f}, {1, 0.769f, 0.839f, 0.9f});
    person(cx - 0.14f * r, cy, r, {1, 1, 1, 1}, {0.7575f, 0.759f, 0.78f, 1}, {1, 1, 1, 1});
}

void sky_emblem(float cx, float cy, float r, const Sky& sky, double now) {
    const float R = 1.15f * r;
    const float t = static_cast<float>(now);
    for (std::uint32_t k = 0; k < 26; ++k) {
        // Three different constants turn one index into three unrelated values, for x, y and
        // twinkle speed. With a shared constant, the dots would fall on a diagonal line.
        const std::uint32_t z = k * 0x9E3779B1u;
        const float sx = static_cast<float>(mix32(z ^ 0xADC0B59Au) & 0xFFFFu) / 65535.0f;
        const float sy = static_cast<float>(mix32(z ^ 0x33AC8005u) & 0xFFFFu) / 65535.0f;
        const float sp = static_cast<float>(mix32(z ^ 0xB9984A70u) & 0xFFFFu) / 65535.0f;
        // Opacity swings between 0.25 and 0.6, at 0.8 to 1.8 radians per unit of time, with a
        // phase that depends on k so the dots do not blink together.
        const float a =
            0.25f + 0.35f * (0.5f + 0.5f * std::sin(static_cast<float>(k) + (sp + 0.8f) * t));
        ui::dot(cx + (sx - 0.5f) * 1.5f * R, cy + (sy - 0.5f) * 1.05f * R,
                std::max(0.012f * R, 0.8f), {1, 1, 1, a}, 8);
    }
    const Constellation& c = SKIES[sky.sky % SKIES.size()];
    // Pulse from 0 to 1 that runs while a finished sky waits to be claimed; otherwise 0, and the
    // lit lines and glows hold steady.
    const float b = sky.claim ? 0.5f + 0.5f * std::sin(3 * t) : 0.0f;
    auto at = [&](std::size_t j) {
        return ui::Vec2{cx + (c.stars[j].x - 0.5f) * R, cy + (c.stars[j].y - 0.5f) * R};
    };
    for (std::size_t l = 0; l < c.line_count; ++l) {
        const auto [p, q] = c.lines[l];
        const bool lit = p < sky.lit && q < sky.lit;
        const Color col = lit ? Color{1, 0.86f, 0.45f, 0.55f + 0.35f * b} : Color{1, 1, 1, 0.1f};
        const ui::Vec2 a = at(p), e = at(q);
        draw::line(a.x, a.y, e.x, e.y, std::max(0.018f * R, 1.0f), col);
    }
    for (std::size_t j = 0; j < 7; ++j) {
        const ui::Vec2 s = at(j);
        if (j < sky.lit) {
            ui::glow(s.x, s.y, 0.12f * R * (1 + 0.4f * b), {1, 0.86f, 0.45f, 0.5f});
            ui::dot(s.x, s.y,
                    0.04f * R * (0.85f + 0.15f * std::sin(1.3f * static_cast<float>(j) + 2.2f * t)),
                    {1, 0.86f, 0.45f, 1});
            ui::dot(s.x, s.y, 0.018f * R, {1, 1, 1, 1});
        } else {
            ui::ring_arc(s.x, s.y, 16, 0.03f * R - std::max(0.008f * R, 1.0f) / 2,
                         std::max(0.008f * R, 1.0f), 0, 360, {1, 1, 1, 0.3f});
        }
    }
}

// The consent banner's laid-out pieces.
struct Banner {
    Rect panel;
    Rect accept;
    Rect details;
    std::vector<std::string> lines;
    // Text size after fitting; lines are spaced 1.4 times this.
    float z = 0;
    float block_top = 0;
    // Anchor of the text lines: their left edge, or their right edge in Arabic.
    float line_x = 0;
    float column = 0;
};

// Places the banner to the left of the icon squares if there is room for readable text, or else
// above them across the width. Buttons are measured first, since their labels differ by language
// and the text gets what remains. Nothing is drawn, because hub() needs the panel's top to size
// the carousel.
Banner lay_banner(const ui::Font& font, float w, float u, float H, float M, float yI, float x0) {
    Banner b;
    const float bh = 0.74f * H;
    const std::string_view accept = text::pick(ACCEPT);
    const std::string_view details = text::pick(DETAILS);
    const float la = width_of(font, accept, static_cast<float>(typeset::pixel_size(0.42f * bh)));
    const float bw = std::max(1.4f * u + la, 3.2f * u);
    const float ld = width_of(font, details, static_cast<float>(typeset::pixel_size(0.38f * u)));
    const float dw = 0.6f * u + ld;
    // Text width left in the side layout: the panel's width less 0.4 u at both ends, the two
    // buttons, and a gap of 0.3 u on either side of the details button.
    const float cs = (x0 - 0.5f * u - M) - 0.8f * u - bw - dw - 0.6f * u;
    const bool side = cs >= 10 * u;
    b.column = side ? cs : w - 2 * M - 0.8f * u;
    const std::size_t most = side ? 3 : 4;
    float z = 0.36f * u;
    const std::string_view body = text::pick(BANNER);
    b.lines = typeset::wrap(body, b.column, false, font, typeset::pixel_size(z));
    // Shrinks the type by 6 percent at a time until the lines fit, at most three times: 0.36 u,
    // 0.338 u, 0.318 u, 0.299 u. Text that is still too long keeps its extra lines, and the panel
    // height below follows the real count.
    while (b.lines.size() > most && z > 0.3f * u) {
        z *= 0.94f;
        b.lines = typeset::wrap(body, b.column, false, font, typeset::pixel_size(z));
    }
    b.z = z;
    const float n = static_cast<float>(b.lines.size());
    const float tb = 0.8f * u + 1.4f * z * n;
    if (side) {
        // The panel shares its bottom edge with the icon squares and grows upwards when the text
        // is taller than they are.
        const float ph = std::max(H, tb);
        b.panel = {M, yI + H - ph, x0 - 0.5f * u - M, ph};
        b.block_top = b.panel.y + (ph - 1.4f * z * n) / 2;
        b.accept = {b.panel.x + b.panel.w - 0.4f * u - bw, b.panel.y + (ph - bh) / 2, bw, bh};
        b.details = {b.accept.x - 0.3f * u - dw, b.panel.y, dw, ph};
    } else {
        // Stacked layout: the text comes first, with a button row of height H under it, and the
        // whole panel ends 0.4 u above the icon squares.
        b.panel = {M, yI - 0.4f * u - (tb + H), w - 2 * M, tb + H};
        b.block_top = b.panel.y + 0.4f * u;
        const float row = b.panel.y + tb + 0.5f * H - 0.1f * u;
        b.accept = {b.panel.x + b.panel.w - 0.4f * u - bw, row - bh / 2, bw, bh};
        b.details = {b.accept.x - 0.3f * u - dw, row - H / 2, dw, H};
    }
    b.line_x = b.panel.x + 0.4f * u;
    if (ui::arabic()) {
        // The panel's content mirrored about its centre line.
        const float mid2 = 2 * b.panel.x + b.panel.w;
        // A box at x with width w moves to mid2 - x - w. For a panel at 10 of width 100, mid2 is
        // 120, and a button at 80 of width 20 lands at 20, keeping its margin of 10 on the other
        // side.
        b.accept.x = mid2 - b.accept.x - b.accept.w;
        b.details.x = mid2 - b.details.x - b.details.w;
        b.line_x = b.panel.x + b.panel.w - 0.4f * u;
    }
    return b;
}

// Draws what lay_banner() placed and writes to out on a click alone, so a request chosen earlier
// in the frame survives an untouched banner.
void draw_banner(const ui::Font& font, const Banner& b, float u, const ui::Input& in, Act& out) {
    ui::rrect(b.panel, 0.4f * u, {0.094f, 0.149f, 0.361f, 0.95f}, {0.047f, 0.078f, 0.22f, 0.97f});
    ui::rrect_line(b.panel, 0.4f * u, 1.5f, {1, 0.77f, 0.24f, 0.55f});
    const bool rtl = ui::arabic();
    for (std::size_t j = 0; j < b.lines.size(); ++j) {
        const float y = b.block_top + 1.4f * b.z * (static_cast<float>(j) + 0.5f);
        typeset::set_line(false, font, b.lines[j], b.line_x, y, b.z, LIGHT, rtl ? 2 : 0, b.column);
    }
    const ui::Touch t = ui::touch(b.details, true, in);
    const Color dc = t.hover ? Color{1, 0.839f, 0.468f, 1} : GOLD;
    const std::string_view details = text::pick(DETAILS);
    const float dx = b.details.x + b.details.w / 2, dy = b.details.y + b.details.h / 2;
    typeset::set_line(false, font, details, dx, dy, 0.38f * u, dc, 1, b.details.w);
    const float ld = width_of(font, details, 0.38f * u);
    draw::line(dx - ld / 2, dy + 0.6f * 0.38f * u, dx + ld / 2, dy + 0.6f * 0.38f * u, 1,
               {dc.r, dc.g, dc.b, 0.7f});
    const ui::Plate p = ui::plate(b.accept, ui::Style::Gold, true, in);
    typeset::set_line(true, font, text::pick(ACCEPT), p.drawn.x + p.drawn.w / 2,
                      p.drawn.y + 0.42f * p.drawn.h, 0.42f * p.drawn.h, p.label, 1,
                      p.drawn.w - 0.5f * p.drawn.h);
    // Accept is tested last and would win if both buttons reported a click in one frame.
    if (t.clicked) out = Act::OpenPrivacy{"stats"};
    if (p.clicked) out = Act::Consent{true};
}

} // namespace

// Lists the sections open to this account in Section order. Those without a case of their own,
// such as Duel and Practice, are on for everyone, so the list is not empty; hub() relies on that
// when it takes count - 1.
SectionList sections(const Who& who) {
    SectionList list;
    const bool anon_closed = who.anonymous() && !who.login;
    // Offered to a signed-in player with fewer than 50 coins, so 49 shows the tile and 50 hides
    // it, and to an anonymous one whose login flag is set.
    const bool asphalt = (who.signed_in() && who.coins < 50) || (who.anonymous() && who.login);
    for (std::size_t i = 0; i < SECTIONS; ++i) {
        const auto s = static_cast<Section>(i);
        bool on = true;
        switch (s) {
        case Section::Tours:
        case Section::Shop:
        case Section::Rewards:
        case Section::Friends:
        case Section::Replays: on = !anon_closed; break;
        case Section::Asphalt: on = asphalt; break;
        case Section::Sky: on = who.signed_in(); break;
        default: break;
        }
        if (on) list.at[list.count++] = s;
    }
    return list;
}

// Turns a win count into sky progress: seven wins fill one sky, and the six constellations then
// repeat. Someone not signed in gets the default Sky.
Sky sky_of(const Who& who, const std::optional<pool_core::rewards::Board>& board) {
    if (!who.signed_in()) return {};
    // The board's win count takes precedence over the account's. Negative counts become 0 before
    // the unsigned arithmetic.
    const std::int32_t raw = board ? board->stand.wins : who.wins;
    const std::uint32_t wins = raw < 0 ? 0u : static_cast<std::uint32_t>(raw);
    const std::uint32_t skies = wins / 7;
    // A finished but unpaid sky stays up, fully lit, until it is claimed. With 15 wins, skies is
    // 2: if 1 is paid, this shows sky 1 with 7 stars; once 2 are paid, the line below shows sky 2
    // with 1 star. Having sky_paid below skies means skies is at least 1, so the subtraction does
    // not wrap.
    if (board && board->sky_paid < skies) return {true, 7, (skies - 1) % 6};
    return {false, wins % 7, skies % 6};
}

// Picks the tiles within 2.6 steps of the carousel position, as many as the fixed array holds, in
// the order to paint them.
Visible visible(std::size_t count, float pos) {
    Visible v;
    for (std::size_t i = 0; i < count && v.count < v.at.size(); ++i)
        if (std::fabs(static_cast<float>(i) - pos) < 2.6f) v.at[v.count++] = i;
    // Farthest first, so the central tile is painted last. At position 3 the picks 1 to 5 become
    // 1, 5, 2, 4, 3; the stable sort keeps equal distances in index order.
    std::stable_sort(v.at.begin(), v.at.begin() + static_cast<std::ptrdiff_t>(v.count),
                     [pos](std::size_t a, std::size_t b) {
                         return std::fabs(static_cast<float>(a) - pos) >
                                std::fabs(static_cast<float>(b) - pos);
                     });
    return v;
}

void hub(Act& out, const ui::Font& font, const screens::Layout& layout,
         const screens::LobbyView& lobby, const std::optional<pool_core::rewards::Board>& board,
         const std::optional<Run>& run, std::size_t friend_asks, bool banner, HubState& state,
         float wheel, const ui::Input& in, const Keys& keys) {
    const float w = layout.w, h = layout.h, u = layout.u;
    const double now = lobby.now;

    // 1. Background and header.
    ui::scene(0, w, h, now, 0.12f);
    // Collects the frame's request. Header, tiles, icon squares and banner write to it in that
    // order, and a later click replaces an earlier one.
    Act act = Act::None{};
    screens::header(font, layout, lobby, in, act);

    // 2, 3. Sections and the entrance timer.
    const SectionList list = sections(lobby.acct);
    const float elapsed = static_cast<float>(ui::appear(SHOWN_TAG, now));

    // 7. Geometry (the banner's top bounds the carousel).
    const float S = std::max(u, std::min(w / 28, 30.0f));
    const float H = 1.15f * S;
    const float M = std::max(0.5f * u, std::min(w / 22, 36.0f));
    const float yI = h - 0.5f * S - H;
    // Left edge of the three icon squares: three widths H and two gaps of 0.3 S, measured back
    // from the right margin M.
    const float x0 = w - M - 0.6f * S - 3 * H;
    std::optional<Banner> lay;
    if (banner) lay = lay_banner(font, w, u, H, M, yI, x0);
    const float N = screens::header_height(w, h, u);
    const float T = std::max(3.2f * u, 1.38f * N + 0.6f * u);
    // The carousel ends above the icon squares, and higher still when a banner rises above them.
    float B = std::min(h - 2.4f * u, yI - 0.4f * u);
    if (lay) B = std::min(B, lay->panel.y - 0.4f * u);
    const float A = std::max(B - T - 0.8f * u, u);
    // Tile width, limited by the free height, by 11 u and by the screen width. With u = 20, w =
    // 800 and A = 300, the limits are 260.9, 220 and 496, so s is 220 and the tile is 253 high.
    const float s = std::min({A / 1.15f, 11 * u, 0.62f * w});
    const float Yt = T + (A - 1.15f * s) / 2;
    // Distance between tile centres. A centred tile and its neighbour at 0.8 scale have half
    // widths of 0.5 s and 0.4 s, which leaves a gap of 0.7 u. The gap stays the same mid-scroll,
    // because the two scales then add up to 1.8 as well.
    const float D = 0.7f * u + 0.9f * s;

    // 5, 6. My Sky and the clamped index.
    const Sky sky = sky_of(lobby.acct, board);
    const std::size_t last = list.count - 1;
    // The list can shrink between frames, for example when Asphalt goes away at 50 coins, so an
    // index kept from before may lie past the end.
    state.index = std::min(state.index, last);

    // 8. Carousel input, on the raw pointer but not through an overlay.
    const bool live_input = !ui::BLOCKED;
    const bool in_band = in.pointer.x >= 0 && in.pointer.x <= w && in.pointer.y >= Yt - 0.4f * u &&
                         in.pointer.y <= Yt + 1.15f * s + 0.4f * u;
    // The tile to move to, if input asks for one. Drag release, wheel, arrows and a click on a
    // side tile are checked in that order, and the last one to set it wins.
    std::optional<std::size_t> target;
    const auto clamp_i = [last](long long i) {
        return static_cast<std::size_t>(std::clamp<long long>(i, 0, static_cast<long long>(last)));
    };
    if (live_input && in.pressed && in_band) {
        // Remembers the pointer and the position at the press, so the drag is computed from its
        // start and does not build up rounding errors.
        state.drag = std::make_pair(in.pointer.x, state.pos);
        state.moved = false;
    }
    if (state.drag && in.down) {
        const float dx = in.pointer.x - state.drag->first;
        // Less than 0.4 u of travel still counts as a click. Once set, the flag lasts until the
        // next press in the band, even if the pointer returns to its start.
        if (std::fabs(dx) > 0.4f * u) state.moved = true;
        if (state.moved) {
            // Moving the pointer by D scrolls one tile; a move to the left raises the position.
            float p = state.drag->second - dx / D;
            const float fl = static_cast<float>(last);
            // Past either end the carousel follows at a third of the pull: -0.9 becomes -0.3.
            if (p < 0) p = p / 3;
            if (p > fl) p = fl + (p - fl) / 3;
            state.pos = p;
        }
    }
    if (state.drag && !in.down) {
        // Only the drag is cleared. The moved flag must stay up, since the tile loop below reads
        // it in this same frame to tell a swipe from a click.
        state.drag.reset();
        if (state.moved) target = clamp_i(std::llround(state.pos));
    }
    const long long index = static_cast<long long>(state.index);
    // One tile per frame whatever the size of the wheel value; a positive value goes back.
    if (live_input && wheel != 0 && in_band) target = clamp_i(wheel > 0 ? index - 1 : index + 1);
    if (live_input && !keys.arrows.empty()) {
        std::size_t t = state.index;
        // Clamped after each step, not at the end: from index 0, the steps -1, -1, +1 stop at 0
        // twice and finish at 1.
        for (const int step : keys.arrows) t = clamp_i(static_cast<long long>(t) + step);
        target = t;
    }

    // 9, 10. The tiles, farthest first.
    bool tile_request = false;
    const Visible vis = visible(list.count, state.pos);
    const float t_now = static_cast<float>(now);
    for (std::size_t n = 0; n < vis.count; ++n) {
        const std::size_t i = vis.at[n];
        const Section sec = list.at[i];
        const float fi = static_cast<float>(i);
        // Distance from the centre, capped at one step, so tiles farther out share the same scale
        // of 0.8 and the same dimming.
        const float d = std::min(std::fabs(fi - state.pos), 1.0f);
        const float k = 1 - 0.2f * d;
        const float W0 = s * k, H0 = 1.15f * s * k;
        const Rect rest{w / 2 + (fi - state.pos) * D - W0 / 2, Yt + (1.15f * s - H0) / 2, W0, H0};
        if (rest.x + rest.w < 0 || rest.x > w) continue;
        // Tested against the resting rectangle, not the scaled one drawn below; otherwise the
        // press and entrance scaling would shift the edge under the pointer and make the hover
        // flicker.
        const bool hover = live_input && ui::inside(rest, in.pointer);
        const float press = hover ? (in.down ? 0.97f : 1.02f) : 1.0f;
        // Entrance progress, starting 0.05 later per index and lasting 0.26: tile 2 runs from 0.10
        // to 0.36. The cubic below slows it towards the end while the tile grows from 0.94 to full
        // size and rises by 0.6 u.
        const float q = std::clamp((elapsed - 0.05f * fi) / 0.26f, 0.0f, 1.0f);
        const float e = 1 - (1 - q) * (1 - q) * (1 - q);
        const float g = (0.94f + 0.06f * e) * press;
        const float W = W0 * g, Hh = H0 * g;
        const Rect r{rest.x + (W0 - W) / 2, rest.y + (H0 - Hh) / 2 + (1 - e) * 0.6f * u, W, Hh};
        const float rr = 0.1f * std::min(W, Hh);
        const Caption cap = caption(sec, lobby.acct, board, run, friend_asks, sky);
        // Highlight strength: full under the pointer, swinging between 0.5 and 1 for a live
        // caption, otherwise none.
        const float hl = hover      ? 1.0f
                         : cap.live ? 0.75f + 0.25f * std::sin(TAU * t_now / 1.6f)
                                    : 0.0f;
        const float v = 0.12f * (0.5f + 0.5f * std::sin(1.1f * fi + TAU * t_now / 3.4f));
        const Color a = accent_of(sec);
        const float er = std::min(0.5f * W, 0.46f * Hh);
        const float ecx = r.x + W / 2, ecy = r.y + 0.36f * Hh;

        // Painted from back to front: shadow, halo, body, glow, picture, gloss over the upper
        // part, vector emblem, sheen, border, text. The order matters, since the layers are
        // translucent and cover one another.
        ui::shadow(r, rr, std::max(0.04f * W, 2.0f));
        ui::halo(r, rr, (0.3f + v + 0.15f * hl) * u, {a.r, a.g, a.b, 0.32f + v + 0.2f * hl});
        ui::rrect(r, rr, towards_white(a, 0.06f, 0.86f),
                  {0.26f * a.r + 0.74f * NIGHT.r, 0.26f * a.g + 0.74f * NIGHT.g,
                   0.26f * a.b + 0.74f * NIGHT.b, 0.93f});
        ui::glow(ecx, ecy, 0.85f * er, towards_white(a, 0.45f, 0.32f + v));
        const Look& look = LOOKS[static_cast<std::size_t>(sec)];
        if (look.pic >= 0) {
            skin::pic(static_cast<std::uint8_t>(look.pic), ecx, ecy, look.size * er, 1);
            // Duel is the one tile with two pictures, the second smaller and laid over the first.
            if (sec == Section::Duel) skin::pic(3, ecx, ecy + 0.02f * er, 0.56f * er, 1);
        }
        ui::rrect({r.x, r.y, W, 0.55f * Hh}, rr, {1, 1, 1, 0.13f}, {1, 1, 1, 0});
        if (sec == Section::Replays) replay_emblem(ecx, ecy, er);
        if (sec == Section::Friends) friends_emblem(ecx, ecy, er);
        if (sec == Section::Sky) sky_emblem(ecx, ecy, er, sky, now);
        ui::sheen(r, rr, now, 9, -0.22f * fi, 0.16f);
        ui::rrect_line(r, rr, 2, towards_white(a, 0.5f + 0.25f * hl, 1));
        typeset::set_line(true, font, text::pick(TITLES[static_cast<std::size_t>(sec)]), ecx,
                          r.y + 0.72f * Hh, std::min(0.12f * W, 0.95f * u), LIGHT, 1, W - 3 * u);
        typeset::set_line(false, font, cap.text, ecx, r.y + 0.87f * Hh,
                          std::min(0.065f * W, 0.42f * u),
                          cap.live ? GOLD : Color{0.96f, 0.965f, 1, 0.82f}, 1, W - 3 * u);
        // Darkens side tiles, text included, by up to 0.45. The tile at rest in the centre has d
        // exactly 0 because the position snaps to its goal below. The badge is drawn afterwards
        // and keeps its full brightness.
        if (d > 0)
            ui::rrect(r, rr, {NIGHT.r, NIGHT.g, NIGHT.b, 0.45f * d},
                      {NIGHT.r, NIGHT.g, NIGHT.b, 0.45f * d});
        if (cap.live && cap.count > 0)
            ui::count_badge(font, r.x + W - 0.75f * u, r.y + 0.75f * u, cap.count, 0.55f * u);

        if (hover && in.released) {
            sound::emit_in(sound::Sfx::Click, 0);
            // The release that ends a swipe must not open or choose the tile under the pointer.
            if (!state.moved) {
                // The chosen tile opens; another one is just brought to the centre and needs a
                // second click.
                if (i == state.index) {
                    act = request_of(sec, sky, ecx, r.y + Hh / 2);
                    tile_request = true;
                } else {
                    target = i;
                }
            }
        }
    }

    // 11. Index and position.
    if (!tile_request && target) state.index = *target;
    // During a real drag the pointer owns the position, and easing would pull against it.
    if (!(state.drag && state.moved)) {
        const float dt = static_cast<float>(std::clamp(keys.dt, 0.0, 0.1));
        const float goal = static_cast<float>(state.index);
        // Exponential approach that does not depend on frame rate: a step of 1/60 covers 18
        // percent of the way, and two of them cover 33 percent, the same as one of 1/30. With dt
        // capped at 0.1, a long pause covers 70 percent at most instead of jumping.
        state.pos = state.pos + (1 - std::exp(-12 * dt)) * (goal - state.pos);
        // The approach alone would not arrive, so the last stretch is closed exactly.
        if (std::fabs(state.pos - goal) < 0.002f) state.pos = goal;
    }

    // 12. Page dots.
    const float dots_y = Yt + 1.15f * s + 0.4f * u;
    const float first = w / 2 - 0.42f * u * static_cast<float>(last) / 2;
    for (std::size_t j = 0; j < list.count; ++j) {
        // Nearness of the dot to the position, 1 on it and 0 from one step away; between two
        // tiles, both dots are partly lit.
        const float c = 1 - std::min(std::fabs(static_cast<float>(j) - state.pos), 1.0f);
        ui::dot(first + 0.42f * u * static_cast<float>(j), dots_y, 0.11f * u * (1 + 0.45f * c),
                {1, 1, 1, 0.3f + 0.6f * c});
    }

    // 13. Icon squares.
    if (ui::icon_square({x0, yI, H, H}, ui::Icon::Globe, in)) act = Act::OpenLanguage{};
    // The value 2 hides the sound button. Its slot stays empty, as the gear has a fixed place.
    if (lobby.sound_icon != 2 &&
        ui::icon_square({x0 + (H + 0.3f * S), yI, H, H},
                        lobby.sound_icon == 1 ? ui::Icon::SoundOn : ui::Icon::SoundOff, in))
        act = Act::SoundToggle{};
    if (ui::icon_square({x0 + 2 * (H + 0.3f * S), yI, H, H}, ui::Icon::Gear, in))
        act = Act::OpenSettings{};

    // 14. Bottom left: the consent banner. The players-online capsule is not
    // drawn: no message carries a real count, and the game shows no invented
    // figures.
    if (lay) draw_banner(font, *lay, u, in, act);

    out = std::move(act);
}

// --- Rewards screen preview ---------------------------------------------------

std::pair<RewardsView, pool_core::rewards::Board> sample(std::string_view scene) {
    using pool_core::proto::Leader;
    using pool_core::proto::Scope;
    // A scene name that matches none of the tests leaves the tab at its default and still gets the
    // world table from the last branch below.
    RewardsView view;
    if (scene == "quests")
        view.tab = 1;
    else if (scene == "achs")
        view.tab = 2;
    else if (scene == "rings")
        view.tab = 3;
    else if (scene.size() >= 7 && scene.substr(0, 7) == "leaders")
        view.tab = 4;

    pool_core::proto::Board rows;
    if (scene == "leaders_league") {
        rows.top = {Leader{"Marco", 1698, 140, 98, "it"}, Leader{"Lena", 1688, 77, 52, "de"},
                    Leader{"Karim_07", 1671, 205, 140, "eg"}, Leader{"Wei", 1640, 66, 41, "cn"}};
        rows.scope.v = Scope::League{2};
        rows.total = 4812;
    } else if (scene == "leaders_country") {
        rows.top = {Leader{"Aigul", 1788, 112, 47, "kz"}, Leader{"Daur_21", 1741, 90, 41, "kz"},
                    Leader{"Aset", 1693, 98, 60, "kz"}, Leader{"Timur", 1655, 71, 49, "kz"}};
        rows.scope.v = Scope::Country{"kz"};
        rows.total = 1204;
    } else if (scene == "leaders_noflag") {
        // Builds the case of a country table without a country: the code is empty, and the view
        // receives the scope but no board.
        rows.scope.v = Scope::Country{""};
    } else {
        rows.top = {Leader{"Jack", 1912, 130, 41, "us"}, Leader{"Aset", 1850, 98, 40, "kz"},
                    Leader{"Ana", 1790, 77, 38, ""}};
        rows.scope.v = Scope::World{};
        rows.total = 9012;
    }
    // Copied before rows is moved from on the next line.
    view.board.scope = rows.scope;
    if (scene != "leaders_noflag") view.board.board = std::move(rows);

    pool_core::rewards::Board board;
    // The same standing and board go with every scene; just the tab and the leader table vary.
    board.stand = {12, 9, 1583, 4, 3, 2};
    board.streak = 3;
    board.ready = true;
    board.played = 3;
    board.won = 1;
    board.quests_taken = 1; // quest 0
    board.achs_taken = 1;   // achievement 0
    board.sky_paid = 1;
    return {std::move(view), board};
}

} // namespace pool_client::hub
