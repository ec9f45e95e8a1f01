/*
 * Draws the party pages and the sheets over them, one frame per call, reading input and changing
 * PartyView as it draws. screen picks the page from v.page, holds it inert while a sheet stands,
 * then runs one sheet at most: naming, confirmation or the player sheet. A page opens a sheet by
 * filling its optional in the view, and the sheet closes by leaving it empty. Changes to groups go
 * into v.crews and are followed by v.save. result is a separate call that lays the outcome over a
 * decided match, and sample fills a view with fixed content for a named scene.
 */
#include "client/src/offline/party_pages.h"
#include "platform/src/log.h"

#include "client/src/kit/header.h"
#include "client/src/kit/parts.h"
#include "client/src/kit/reading.h"
#include "client/src/kit/skin.h"
#include "client/src/kit/text.h"
#include "client/src/kit/typeset.h"
#include "client/src/offline/name_sheet.h"
#include "client/src/table/tools.h"
#include "platform/src/draw.h"
#include "platform/src/window.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace pool_client::party {

namespace draw = pool_platform::draw;
namespace input = pool_platform::input;
using screens::Act;
using screens::Mirror;
using text::Row;

namespace {

constexpr const text::Row& TITLE = text::rows::PARTY;
constexpr const text::Row& BACK = text::rows::BACK;
// The columns run Russian, English, Chinese, Spanish, French, Arabic, and each Row below must keep
// that order. Where a text has {} marks, every translation needs the same number of them.
constexpr Row NEW_GROUP = {"Новая компания", "New group",      "新建小组",
                           "Nuevo grupo",    "Nouveau groupe", "مجموعة جديدة"};
constexpr const text::Row& SUBTITLE = text::rows::PARTY_SUB;
constexpr Row EMPTY_LIST = {"Соберите компанию: игроки и счёт хранятся на этом устройстве",
                            "Make a group: players and scores stay on this device",
                            "创建小组：玩家和比分保存在此设备上",
                            "Crea un grupo: jugadores y marcadores se quedan en este dispositivo",
                            "Créez un groupe : joueurs et scores restent sur cet appareil",
                            "أنشئ مجموعة: يبقى اللاعبون والنتائج على هذا الجهاز"};
constexpr const text::Row& PLAYERS_N = text::rows::PLAYERS;
constexpr Row GAMES_N = {"Партий: {}",   "Games: {}",    "对局：{}",
                         "Partidas: {}", "Parties : {}", "المباريات: {}"};
constexpr Row HISTORY = {"История", "History", "历史", "Historial", "Historique", "السجل"};
constexpr Row NO_GAMES = {"Партий пока нет",
                          "No games yet",
                          "还没有对局",
                          "Aún no hay partidas",
                          "Aucune partie pour l'instant",
                          "لا مباريات بعد"};
constexpr const text::Row& DELETE = text::rows::DELETE;
constexpr Row RENAME = {"Переименовать", "Rename",   "重命名",
                        "Renombrar",     "Renommer", "إعادة تسمية"};
constexpr const text::Row& CANCEL = text::rows::CANCEL;
constexpr Row ADD_PLAYER = {"Добавить игрока", "Add player",        "添加玩家",
                            "Añadir jugador",  "Ajouter un joueur", "إضافة لاعب"};
constexpr Row ADD_TWO = {
    "Добавьте хотя бы двух игроков", "Add at least two players",      "请至少添加两名玩家",
    "Añade al menos dos jugadores",  "Ajoutez au moins deux joueurs", "أضف لاعبَين على الأقل"};
constexpr Row COL_W = {"В", "W", "胜", "G", "V", "ف"};
constexpr Row COL_L = {"П", "L", "负", "P", "D", "خ"};
constexpr const text::Row& EIGHT = text::rows::EIGHT;
constexpr const text::Row& NINE = text::rows::NINE;
constexpr const text::Row& KIDS = text::rows::KIDS_TABLE;
constexpr Row KING = {"Победитель остаётся", "Winner stays",     "胜者留场",
                      "Sigue el ganador",    "Le gagnant reste", "الفائز يبقى"};
constexpr Row ROUND = {"Каждый с каждым",    "Round robin",          "循环赛",
                       "Todos contra todos", "Chacun contre chacun", "دوري كامل"};
constexpr Row PICK = {"Выбрать пару",  "Pick a pair",       "自选对手",
                      "Elegir pareja", "Choisir une paire", "اختر زوجًا"};
constexpr Row TAP_TWO = {"Коснитесь двух игроков: первый разбивает",
                         "Tap two players: the first one breaks",
                         "点选两名玩家：第一位开球",
                         "Toca a dos jugadores: el primero rompe",
                         "Touchez deux joueurs : le premier casse",
                         "انقر على لاعبَين: الأول يكسر"};
// The three marks take the round number, the pairs already played and the pairs in total, in that
// order in each language.
constexpr Row ROUND_LINE = {"Круг {}: сыграно {} из {}",  "Round {}: {} of {} played",
                            "第{}轮：已赛{}/{}",          "Ronda {}: {} de {} jugadas",
                            "Tour {} : {} sur {} jouées", "الجولة {}: لُعب {} من {}"};
constexpr Row NEW_ROUND = {"Новый круг",  "New round",    "新一轮",
                           "Nueva ronda", "Nouveau tour", "جولة جديدة"};
constexpr Row NEXT_PAIR = {"Следующая пара",   "Next pair",      "下一对",
                           "Siguiente pareja", "Paire suivante", "الزوج التالي"};
constexpr Row VERSUS = {"{} — {}", "{} vs {}", "{} 对 {}", "{} vs {}", "{} contre {}", "{} ضد {}"};
constexpr const text::Row& PLAY = text::rows::PLAY;
constexpr Row GROUP_NAME = {"Название компании", "Group name",    "小组名称",
                            "Nombre del grupo",  "Nom du groupe", "اسم المجموعة"};
constexpr Row PLAYER_NAME = {"Имя игрока",         "Player name",   "玩家名字",
                             "Nombre del jugador", "Nom du joueur", "اسم اللاعب"};
constexpr Row DELETE_GROUP = {"Удалить компанию и её историю?",
                              "Delete the group and its history?",
                              "删除小组及其历史？",
                              "¿Borrar el grupo y su historial?",
                              "Supprimer le groupe et son historique ?",
                              "حذف المجموعة وسجلها؟"};
constexpr Row NO_UNDO = {"Это нельзя отменить",  "This can't be undone", "此操作无法撤销",
                         "No se puede deshacer", "C'est irréversible",   "لا يمكن التراجع عن هذا"};
constexpr Row REMOVE_WHO = {"Убрать {}?",    "Remove {}?",   "移除{}？",
                            "¿Quitar a {}?", "Retirer {} ?", "إزالة {}؟"};
constexpr Row GAMES_STAY = {"Его партии останутся в истории",
                            "Their games stay in the history",
                            "其对局会保留在历史中",
                            "Sus partidas siguen en el historial",
                            "Ses parties restent dans l'historique",
                            "تبقى مبارياته في السجل"};

constexpr ui::Color WHITE = {0.96f, 0.965f, 1.0f, 1.0f};
constexpr ui::Color GREY = {0.62f, 0.68f, 0.84f, 1.0f};
using ui::GOLD;
constexpr ui::Color EDGE = {0.6f, 0.75f, 1.0f, 0.14f};

// With no groups even index 0 fails, so code that sets selected to 0 after a deletion relies on
// this test before indexing.
bool valid(const PartyView& v) {
    return v.selected < v.crews.size();
}

// Resetting the list state: scroll, drag and the player sheet.
void reset_list(PartyView& v) {
    v.scroll = 0;
    v.dragging = false;
    v.sheet.reset();
}

// The pages share one scroll offset, so it has to go back to zero with the page. The match and the
// picked players are left alone; callers that need them dropped do it themselves.
void to_page(PartyView& v, PartyPage page) {
    v.page = page;
    reset_list(v);
}

// Strips spaces and tabs only; a blank text gives an empty string. For two spaces, Tom and one
// space, b is 2 and the last letter is at 4, so three characters are kept.
std::string trim(std::string_view s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    return std::string(s.substr(b, s.find_last_not_of(" \t") - b + 1));
}

void card_fill(const ui::Rect& r, float u, bool hot) {
    ui::rrect(r, 0.3f * u, {1, 1, 1, hot ? 0.1f : 0.06f}, {1, 1, 1, 0.02f});
    ui::rrect_line(r, 0.3f * u, 1, EDGE);
}

// `list` as laid out before mirroring: the thumb keeps to the list's far side.
void thumb(const PartyView& v, const Mirror& m, const ui::Rect& list, std::size_t rows, float row_h,
           float u) {
    const float content = float(rows) * row_h;
    // Rows that fit need no thumb, and leaving here also keeps the division below from meeting a
    // zero.
    if (content - list.h <= 0) return;
    // The thumb takes the visible share of the track. Rows of 20u in a list of 10u give a 5u
    // thumb, and a scroll of 5u, half of the possible 10u, puts it 2.5u down. Long lists stop
    // shrinking it at 0.8u.
    const float th = std::max(list.h * list.h / content, 0.8f * u);
    const float y = list.y + (list.h - th) * v.scroll / (content - list.h);
    ui::rrect(m.r({list.x + list.w - 0.2f * u, y, 0.1f * u, th}), 0.05f * u, {1, 1, 1, 0.25f},
              {1, 1, 1, 0.18f});
}

// The list page and the history page share the panel under the subtitle.
ui::Rect list_panel(const Frame& f, float& c) {
    const float u = f.u;
    // Also hands the column width back through c, which callers use to limit their text. The
    // panel's height has a floor of 4u, so in a very low window it may run past the bottom edge.
    c = std::min(f.w - u, 22 * u);
    return {(f.w - c) / 2, 2.75f * u, c, std::max(f.h - 2.75f * u - 0.5f * u, 4 * u)};
}

void open_new_group(PartyView& v) {
    v.begin_naming({NameTarget::Kind::NewGroup, {}}, "");
}

// Draws the groups and opens the tapped one. The tap is only noted during the loop and acted on at
// the end, because changing the page resets the scroll that the remaining rows and the thumb still
// use.
void list_page(Act& out, const ui::Font& font, const Frame& f, PartyView& v, bool live) {
    const float u = f.u, W = f.w;
    const Mirror m = Mirror::of(W);
    // Escape counts only while live, so with a sheet open it is left to the sheet. There is no
    // return here: the page is still drawn in the frame that asks to leave.
    if (top_bar(font, W, u, text::pick(TITLE), live, f.in)) out = Act::Back{};
    const float b = std::min(6.4f * u, 0.3f * W);
    if (ui::icon_button(font, m.r({W - 0.5f * u - b, 0.5f * u, b, 1.1f * u}), ui::Icon::Plus,
                        text::pick(NEW_GROUP), ui::Style::Gold, true, false, f.in)) {
        // At the limit the button leaves a note instead of opening a name entry that could only be
        // refused.
        if (v.crews.size() >= MAX_CREWS)
            v.note.emplace(text::party_crews_full(), false);
        else
            open_new_group(v);
    }
    float c = 0;
    const ui::Rect panel = list_panel(f, c);
    typeset::set_line(false, font, text::pick(SUBTITLE), W / 2, 2.15f * u, 0.38f * u, GREY, 1, c);
    ui::panel(panel, 0.5f * u, f.now);
    const ui::Rect list{panel.x, panel.y + 0.2f * u, panel.w, panel.h - 0.4f * u};
    const float mx = list.x + list.w / 2, my = list.y + list.h / 2;
    if (v.crews.empty()) {
        typeset::set_line(false, font, text::pick(EMPTY_LIST), mx, my - 0.9f * u, 0.46f * u, GREY,
                          1, c - 1.5f * u);
        const float e = std::min(9 * u, c - u);
        if (ui::icon_button(font, {mx - e / 2, my + 0.2f * u, e, 1.3f * u}, ui::Icon::Plus,
                            text::pick(NEW_GROUP), ui::Style::Gold, true, false, f.in))
            open_new_group(v);
        // Returns before any clip is set, so there is none to lift.
        return;
    }
    const float rh = 1.55f * u;
    // While the list is being dragged the cards take no touch, so ending a scroll on a card does
    // not open it.
    const bool moved = drag_list(v, list, v.crews.size(), rh, f.wheel, live, u, f.in);
    ui::clip_to(list);
    std::optional<std::size_t> hit;
    for (std::size_t i = 0; i < v.crews.size(); ++i) {
        const float top = list.y + float(i) * rh - v.scroll;
        // Only rows wholly outside are skipped; the ones cut by an edge are drawn and trimmed by
        // the clip.
        if (top > list.y + list.h || top + rh < list.y) continue;
        const Crew& g = v.crews[i];
        const ui::Rect card{list.x + 0.3f * u, top + 0.06f * u, list.w - 0.6f * u, 1.43f * u};
        const ui::Touch t = ui::touch(card, !moved, f.in);
        card_fill(card, u, t.hover);
        // A card cut by the list's edge still has its full touch area, so the pointer must also
        // lie inside the list.
        if (t.clicked && ui::inside(list, f.in.pointer)) hit = i;
        const float dcx = card.x + card.w - 0.82f * u, cy = card.y + card.h / 2;
        ui::dot(m.x(dcx), cy, 0.42f * u, {1, 1, 1, 0.12f}, 20);
        ui::icon(ui::Icon::Play, m.x(dcx), cy, 0.42f * u * 0.45f, WHITE);
        // The summary at the right gets at most half the card or 13u, and the group's name gets
        // what is left after it and the play mark.
        const float side = std::min(card.w / 2, 13 * u);
        typeset::set_line(false, font, g.name, m.x(card.x + 0.4f * u), cy, 0.55f * u, WHITE,
                          m.left(), card.w - side - 3 * u);
        const std::string players =
            text::fill(text::pick(PLAYERS_N), {std::to_string(g.players.size())});
        const std::string games =
            text::fill(text::pick(GAMES_N), {std::to_string(g.history.size())});
        typeset::set_line(false, font,
                          text::fill("{}  ·  {}  ·  {}", {players, games, name(g.kind)}),
                          m.x(dcx - 0.42f * u - 0.4f * u), cy, 0.36f * u, GREY, m.right(), side);
    }
    // The clip has to be lifted, or whatever is drawn next would be cut to the list as well.
    draw::clip(std::nullopt);
    thumb(v, m, list, v.crews.size(), rh, u);
    if (hit) {
        v.selected = *hit;
        // The picked names belong to the group left behind, so they go before another group is
        // shown, as does its match.
        v.picked.clear();
        v.match.reset();
        to_page(v, PartyPage::Group);
    }
}

void history_page(const ui::Font& font, const Frame& f, PartyView& v, bool live) {
    // The selected group may be gone, so the page falls back to the list rather than index past
    // the end.
    if (!valid(v)) {
        to_page(v, PartyPage::List);
        return;
    }
    const float u = f.u, W = f.w;
    const Mirror m = Mirror::of(W);
    if (top_bar(font, W, u, text::pick(HISTORY), live, f.in)) {
        to_page(v, PartyPage::Group);
        return;
    }
    const Crew g = v.crews[v.selected];
    float c = 0;
    const ui::Rect panel = list_panel(f, c);
    typeset::set_line(false, font, g.name, W / 2, 2.15f * u, 0.38f * u, GREY, 1, c);
    ui::panel(panel, 0.5f * u, f.now);
    const ui::Rect list{panel.x, panel.y + 0.2f * u, panel.w, panel.h - 0.4f * u};
    if (g.history.empty()) {
        typeset::set_line(false, font, text::pick(NO_GAMES), list.x + list.w / 2,
                          list.y + list.h / 2, 0.46f * u, GREY, 1, list.w - u);
        return;
    }
    const float rh = 1.25f * u;
    const std::size_t n = g.history.size();
    drag_list(v, list, n, rh, f.wheel, live, u, f.in);
    ui::clip_to(list);
    const auto px = typeset::pixel_size(0.46f * u);
    for (std::size_t i = 0; i < n; ++i) {
        const float top = list.y + float(i) * rh - v.scroll;
        if (top > list.y + list.h || top + rh < list.y) continue;
        // Reads the records backwards: with seven of them, row 0 shows index 6 and row 6 shows
        // index 0.
        const Rec& r = g.history[n - 1 - i];
        const ui::Rect card{list.x + 0.3f * u, top + 0.05f * u, list.w - 0.6f * u, 1.15f * u};
        ui::rrect(card, 0.3f * u, {1, 1, 1, 0.06f}, {1, 1, 1, 0.02f});
        const float cy = card.y + card.h / 2, right = card.x + card.w;
        typeset::set_line(false, font, day_month(r.at), m.x(card.x + 0.35f * u), cy, 0.38f * u,
                          GREY, m.left(), 1.8f * u);
        // The kind's label keeps a fixed share at the right, up to 5u or a quarter of the card, so
        // the names end at the same place in each row.
        const float k = std::min(5 * u, card.w / 4);
        typeset::set_line(false, font, name(r.kind), m.x(right - 0.35f * u), cy, 0.36f * u, GREY,
                          m.right(), k);
        float x = card.x + 2.4f * u;
        const float end = right - k - 0.7f * u;
        // The winner's name is gold: won is 0 for a and 1 for b. The views point into g, which
        // outlives the loop.
        const std::array<std::pair<std::string_view, ui::Color>, 3> pieces{
            std::pair{std::string_view(r.a), r.won == 0 ? GOLD : WHITE},
            std::pair{std::string_view(" — "), GREY},
            std::pair{std::string_view(r.b), r.won == 1 ? GOLD : WHITE}};
        // One line on the middle line: the three pieces share the baseline of
        // the whole line, so the dash stands where the font puts it between
        // the names and not centred on its own ink.
        const std::string whole = r.a + " — " + r.b;
        const typeset::TextSize line =
            typeset::measure(false, font, typeset::visual(whole).view(), px);
        const float baseline = cy - line.height / 2 + line.baseline;
        for (const auto& [t, colour] : pieces) {
            const typeset::Shown shown = typeset::visual(t);
            // set_line is given the middle of a text, so each piece's middle is worked out from
            // the shared baseline: up by its own baseline to its top, then down by half its
            // height.
            const typeset::TextSize ms = typeset::measure(false, font, shown.view(), px);
            const float room = std::max(end - x, 0.0f);
            // Each piece takes its own width or what is left of the line. With 100 left and widths
            // of 70, 20 and 40, the last name gets 10. Once the room is used up a piece still gets
            // a width of 1, not zero or less.
            const float w = std::max(std::min(ms.width, room), 1.0f);
            // Mirrored, each piece ends where the one before it began.
            typeset::set_line(false, font, t, m.x(x), baseline - ms.baseline + ms.height / 2,
                              0.46f * u, colour, m.left(), w);
            x += w;
        }
    }
    draw::clip(std::nullopt);
    thumb(v, m, list, n, rh, u);
}

// ---- sheets ----

void name_entry(const ui::Font& font, const Frame& f, PartyView& v) {
    // The entry is taken out of the view for the frame, and every path that keeps the sheet open
    // must put it back. Reset is still needed after the move, since a moved-from optional stays
    // engaged.
    Naming n = std::move(*v.naming);
    v.naming.reset();
    using K = NameTarget::Kind;
    const bool group = n.target.kind == K::NewGroup || n.target.kind == K::RenameGroup;
    practice::SheetOut o;
    practice::name_keys(n.edit, o);
    // The warning was about the earlier text, so a physical key that changes it clears the warning
    // before the sheet is drawn.
    if (o.edited) n.error.reset();
    // Judged after the physical keys and on the trimmed text, the same form that is stored below.
    const bool ok = name_ok(trim(n.edit.text));
    practice::SheetLook look{
        text::pick(group ? GROUP_NAME : PLAYER_NAME), ok, std::nullopt, f.w, f.h, f.u};
    // The warning is a view of n.error, so the error must stay untouched until name_sheet has
    // returned. That is why a change made on the drawn keyboard clears it only afterwards.
    if (n.error) look.warning = *n.error;
    practice::name_sheet(font, look, n.edit, f.in, o);
    // Nothing is put back, so the entry closes and its text is lost.
    if (o.cancel) return;
    if (o.edited) n.error.reset();
    // Enter or Done on a name that does not pass keeps the sheet open, just like a frame without
    // either.
    if (!o.done || !ok) {
        v.naming = std::move(n);
        return;
    }
    const std::string now_name = trim(n.edit.text);
    // Two results are kept because a vanished group gives neither: the switch is left with no
    // refusal and no acceptance, and the sheet stays open without a warning.
    std::optional<Refuse> refused;
    bool accepted = false;
    switch (n.target.kind) {
    case K::NewGroup:
        refused = create(v.crews, now_name);
        if (!refused) {
            // create puts the new group at the front, so index 0 is the one to open.
            v.selected = 0;
            v.picked.clear();
            v.match.reset();
            to_page(v, PartyPage::Group);
            accepted = true;
        }
        break;
    case K::RenameGroup:
        if (!valid(v)) break;
        // The group itself is skipped, so saving its name unchanged is not refused as taken.
        for (std::size_t i = 0; i < v.crews.size(); ++i)
            if (i != v.selected && same(v.crews[i].name, now_name)) refused = Refuse::Taken;
        if (!refused) {
            v.crews[v.selected].name = now_name;
            accepted = true;
        }
        break;
    case K::AddPlayer:
        if (!valid(v)) break;
        refused = v.crews[v.selected].add(now_name);
        accepted = !refused;
        break;
    case K::RenamePlayer: {
        if (!valid(v)) break;
        Crew& g = v.crews[v.selected];
        // The player's own old name does not count as taken. Without that test, confirming an
        // unchanged name would be refused.
        for (const std::string& p : g.players)
            if (same(p, now_name) && p != n.target.old) refused = Refuse::Taken;
        if (!refused) {
            g.rename(n.target.old, now_name);
            // Picks are stored as names, so they have to follow the rename; otherwise the pair
            // would refer to a player the group no longer has.
            for (std::string& p : v.picked)
                if (p == n.target.old) p = now_name;
            accepted = true;
        }
        break;
    }
    }
    // Saving waits for acceptance, and the return leaves v.naming empty, which closes the sheet.
    if (accepted) {
        v.save();
        return;
    }
    // An empty refused equals neither value, so no warning is set in that case.
    if (refused == Refuse::Taken)
        n.error = std::string(text::party_taken());
    else if (refused == Refuse::Full)
        n.error = n.target.kind == K::NewGroup ? text::party_crews_full() : text::party_full();
    // A refused name goes back into the view with its text, so the user can correct it instead of
    // typing it again.
    v.naming = std::move(n);
}

void player_sheet(const ui::Font& font, const Frame& f, PartyView& v) {
    const float u = f.u, W = f.w, H = f.h;
    // A copy, because the resets below destroy the string in v.sheet while the name is still
    // needed for the next step.
    const std::string who = *v.sheet;
    draw::rect({0, 0, W, H}, {0.0196f, 0.0314f, 0.098f, 0.72f});
    const float p = std::min(W - 2 * u, 13 * u);
    const ui::Rect panel{(W - p) / 2, (H - 6.6f * u) / 2, p, 6.6f * u};
    ui::panel(panel, 0.5f * u, f.now);
    const float x0 = panel.x, y0 = panel.y;
    typeset::set_line(true, font, who, x0 + p / 2, y0 + u, 0.7f * u, WHITE, 1, p - u);
    const float bw = p - 1.2f * u;
    if (ui::button(font, text::pick(RENAME), {x0 + 0.6f * u, y0 + 1.9f * u, bw, 1.2f * u},
                   ui::Style::Glass, true, f.in)) {
        v.sheet.reset();
        // The old name is passed twice: as the target to rename and as the text the entry starts
        // with.
        v.begin_naming({NameTarget::Kind::RenamePlayer, who}, who);
        return;
    }
    if (ui::button(font, text::pick(DELETE), {x0 + 0.6f * u, y0 + 3.3f * u, bw, 1.2f * u},
                   ui::Style::Red, true, f.in)) {
        v.sheet.reset();
        // Nothing is removed yet. screen has already chosen its sheet for this frame, so the
        // question appears in the next one.
        v.confirm = Confirm{Confirm::Kind::RemovePlayer, who};
        return;
    }
    // A tap outside closes the sheet only if it was both pressed and released outside; a drag that
    // leaves the panel does not.
    if (ui::button(font, text::pick(CANCEL), {x0 + 0.6f * u, y0 + 4.8f * u, bw, 1.2f * u},
                   ui::Style::Glass, true, f.in) ||
        input::key_pressed(input::Key::Escape) ||
        (f.in.released && !ui::inside(panel, f.in.pointer) && !ui::inside(panel, f.in.press_at)))
        v.sheet.reset();
}

void confirmation(const ui::Font& font, const Frame& f, PartyView& v) {
    const Confirm c = *v.confirm;
    // Taken out first and put back only while undecided, so either answer closes the question.
    v.confirm.reset();
    const bool group = c.kind == Confirm::Kind::DeleteGroup;
    const std::string title = group ? std::string(text::pick(DELETE_GROUP))
                                    : text::fill(text::pick(REMOVE_WHO), {c.player});
    // The card, laid out in the table scene's unit t, reads the window's pointer
    // itself; the header's Delete that opens it lies above the card's buttons.
    const float t = std::min(f.w / 852, f.h / 393);
    // The unit t is 1 in an 852 by 393 window and 2 in one of 1704 by 786. The smaller ratio wins,
    // so a window that is only wider keeps the same size of card.
    const std::uint8_t a =
        tools::confirm_modal(font, t, title, text::pick(group ? NO_UNDO : GAMES_STAY),
                             text::pick(CANCEL), text::pick(DELETE));
    // Cancel has nothing more to do, as the question was already cleared above.
    if (a == tools::SAFE) return;
    if (a == tools::UNDECIDED) {
        v.confirm = c;
        return;
    }
    if (group) {
        if (valid(v)) v.crews.erase(v.crews.begin() + std::ptrdiff_t(v.selected));
        // Erasing shifts the groups behind it, so the old index would now name another group or
        // none. The match goes too, as it belonged to the erased group.
        v.selected = 0;
        v.match.reset();
        to_page(v, PartyPage::List);
    } else {
        if (valid(v)) {
            Crew& g = v.crews[v.selected];
            // Only the player list shrinks; the records keep the name. sync_queue runs after the
            // erase so that it sees the players who are left.
            std::erase(g.players, c.player);
            g.sync_queue();
        }
        // A removed player left among the picks could still be offered as half of the next pair.
        std::erase(v.picked, c.player);
    }
    v.save();
}

// The round header of the round-robin format.
void round_header(const ui::Font& font, const Frame& f, PartyView& v, const Crew& g, float x1,
                  float r, float y3, bool& changed) {
    const float u = f.u;
    const Mirror m = Mirror::of(f.w);
    // The round comes from the pairs' game counts: the lowest count is the number of full rounds,
    // and pairs above it have played in the current one. Counts of 1, 1 and 2 read as round 2 with
    // 1 of 3 played; after 2, 2 and 2 it is round 3 with 0 of 3.
    std::uint32_t least = 0, played = 0;
    bool first = true;
    std::vector<std::uint32_t> counts;
    for (const Pair& p : g.pairs()) counts.push_back(g.pair_games(p.first, p.second));
    for (std::uint32_t n : counts) {
        // The first count replaces the starting 0; with a plain minimum the result would stay 0
        // for good.
        least = first ? n : std::min(least, n);
        first = false;
    }
    for (std::uint32_t n : counts)
        if (n > least) ++played;
    const float k = std::min(4.6f * u, 0.42f * r);
    typeset::set_line(
        false, font,
        text::fill(text::pick(ROUND_LINE), {std::to_string(least + 1), std::to_string(played),
                                            std::to_string(counts.size())}),
        m.x(x1 + 0.2f * u), y3 + 0.5f * u, 0.4f * u, GREY, m.left(), r - k - 0.6f * u);
    if (ui::button(font, text::pick(NEW_ROUND), m.r({x1 + r - k, y3, k, u}), ui::Style::Glass, true,
                   f.in) &&
        valid(v)) {
        // Written to the view's group, since g is the caller's constant copy. The time is stored
        // in seconds, hence the division.
        v.crews[v.selected].round_at = unix_ms() / 1000;
        // The caller saves once at the end of its frame when this is set.
        changed = true;
    }
}

} // namespace

// Draws the title with the Back button and reports either way of leaving. The caller passes escape
// as false while a sheet is open, so one Escape does not close the sheet and leave the page
// together.
bool top_bar(const ui::Font& font, float w, float u, std::string_view title, bool escape,
             const ui::Input& in) {
    typeset::set_line(true, font, title, w / 2, 1.05f * u, 0.95f * u, WHITE, 1,
                      std::max(w - 20 * u, 5 * u));
    const bool back =
        ui::icon_button(font, Mirror::of(w).r({0.5f * u, 0.5f * u, 3.6f * u, 1.1f * u}),
                        ui::Icon::Back, text::pick(BACK), ui::Style::Glass, true, false, in);
    return back || (escape && input::key_pressed(input::Key::Escape));
}

// Draws one group's page: players and their standings on one side, the kind, format and next pair
// on the other. Edits to the group's settings are written at once but saved together at the end.
void crew(Act& out, const ui::Font& font, const Frame& f, PartyView& v, bool live) {
    out = Act::None{};
    if (!valid(v)) {
        to_page(v, PartyPage::List);
        return;
    }
    const float u = f.u, W = f.w, H = f.h;
    // Laid out left to right; Arabic mirrors every x (the players panel goes right).
    const Mirror m = Mirror::of(W);
    // A copy, so the whole frame is drawn from one state while taps below write to v.crews; a
    // change of kind or format shows in the next frame.
    const Crew g = v.crews[v.selected];
    if (top_bar(font, W, u, g.name, live, f.in)) {
        v.match.reset();
        to_page(v, PartyPage::List);
        return;
    }
    bool changed = false;
    const float b = std::min(4.6f * u, 0.17f * W);
    // Only asks: the group is erased by the confirmation once the user agrees.
    if (ui::button(font, text::pick(DELETE), m.r({W - 0.5f * u - b, 0.5f * u, b, 1.1f * u}),
                   ui::Style::Red, true, f.in))
        v.confirm = Confirm{Confirm::Kind::DeleteGroup, {}};
    if (ui::button(font, text::pick(RENAME),
                   m.r({W - 0.5f * u - 2 * b - 0.3f * u, 0.5f * u, b, 1.1f * u}), ui::Style::Glass,
                   true, f.in))
        v.begin_naming({NameTarget::Kind::RenameGroup, {}}, g.name);

    // The players get half of the content and the play column the rest, less a gap of 0.5u. With u
    // = 10 and W = 400: c is 340, x0 30, p 170, x1 205 and r 165.
    const float c = std::min(W - u, 34 * u);
    const float x0 = (W - c) / 2;
    // The panel reaches from 2.1u down to 0.4u above the bottom edge, but is never lower than 8u.
    const float B = std::max(H - 2.1f * u - 0.4f * u, 8 * u);
    const float p = std::round(c / 2);
    const float x1 = x0 + p + 0.5f * u, r = c - p - 0.5f * u;

    // The players panel.
    ui::panel(m.r({x0, 2.1f * u, p, B}), 0.45f * u, f.now);
    // The right edges of the two number columns, used for the headings here and again for the
    // figures in each row. The 1.9u behind the second leaves room for the three dots.
    const float wx = x0 + p - 3.4f * u, lx = x0 + p - 1.9f * u;
    typeset::set_line(false, font, text::pick(COL_W), m.x(wx), 2.6f * u, 0.34f * u, GREY, m.right(),
                      1.4f * u);
    typeset::set_line(false, font, text::pick(COL_L), m.x(lx), 2.6f * u, 0.34f * u, GREY, m.right(),
                      1.4f * u);
    // The Add button's top edge, set from the panel's bottom. The list ends 0.15u above it, so the
    // two do not overlap.
    const float A = 2.1f * u + B - 1.45f * u;
    if (ui::icon_button(font, m.r({x0 + 0.3f * u, A, p - 0.6f * u, 1.15f * u}), ui::Icon::Plus,
                        text::pick(ADD_PLAYER), ui::Style::Glass, true, false, f.in)) {
        if (g.players.size() >= MAX_PLAYERS)
            v.note.emplace(text::party_full(), false);
        else
            v.begin_naming({NameTarget::Kind::AddPlayer, {}}, "");
    }
    const ui::Rect list{x0, 3.05f * u, p, A - 0.15f * u - 3.05f * u};
    // Two versions of one rectangle: input, clipping and dragging use the mirrored one, while row
    // positions and thumb take the plain one and mirror it themselves.
    const ui::Rect shown = m.r(list);
    const std::vector<Standing> rows = g.standings();
    if (g.players.empty())
        typeset::set_line(false, font, text::pick(ADD_TWO), shown.x + shown.w / 2,
                          list.y + list.h / 2, 0.42f * u, GREY, 1, p - u);
    const float rh = 1.2f * u;
    const bool moved = drag_list(v, shown, rows.size(), rh, f.wheel, live, u, f.in);
    ui::clip_to(shown);
    // Taps are only noted in the loop. Changing v.picked there would alter the highlights and
    // numbers halfway through the rows.
    std::optional<std::string> more_hit, card_hit;
    const bool in_list = ui::inside(shown, f.in.pointer);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float top = list.y + float(i) * rh - v.scroll;
        if (top > list.y + list.h || top + rh < list.y) continue;
        const Standing& s = rows[i];
        const ui::Rect card{x0 + 0.25f * u, top + 0.05f * u, p - 0.5f * u, 1.1f * u};
        const auto at = std::find(v.picked.begin(), v.picked.end(), s.name);
        const bool picked = at != v.picked.end();
        const ui::Rect more = m.r({card.x + card.w - 1.1f * u, card.y, 1.1f * u, 1.1f * u});
        const bool over_more = ui::inside(more, f.in.pointer);
        // The dots lie on top of the card, so the card ignores the pointer while it is over them;
        // otherwise one tap could both open the sheet and pick the player.
        const ui::Touch ct = ui::touch(m.r(card), !moved && !over_more, f.in);
        if (picked) {
            ui::rrect(m.r(card), 0.3f * u, {1, 1, 1, 0.16f}, {1, 1, 1, 0.02f});
            ui::rrect_line(m.r(card), 0.3f * u, 2, GOLD);
        } else {
            card_fill(m.r(card), u, ct.hover);
        }
        const ui::Touch mt = ui::touch(more, !moved, f.in);
        const float cy = card.y + card.h / 2, mcx = more.x + more.w / 2;
        for (int d = -1; d <= 1; ++d)
            ui::dot(mcx + float(d) * 0.2f * u, cy, 0.07f * u, mt.hover ? WHITE : GREY);
        // A row cut by the list's edge still has its full touch area, so taps that fall outside
        // the visible list are dropped.
        if (mt.clicked && in_list) more_hit = s.name;
        if (ct.clicked && in_list) card_hit = s.name;
        float nx = card.x + 0.35f * u;
        if (picked) {
            const float dx = m.x(card.x + 0.67f * u);
            ui::dot(dx, cy, 0.32f * u, GOLD);
            // The badge shows the place in the order of picking, counted from 1, so it tells who
            // breaks.
            typeset::set_line(true, font, std::to_string(at - v.picked.begin() + 1), dx, cy,
                              0.4f * u, {0.102f, 0.0745f, 0.0235f, 1}, 1, 0.64f * u);
            // A picked player's name starts behind the badge, and the width given to it below
            // shrinks by the same amount.
            nx = card.x + 1.24f * u;
        }
        typeset::set_line(false, font, s.name, m.x(nx), cy, 0.48f * u, WHITE, m.left(),
                          std::max(wx - 1.2f * u - nx, 1.0f));
        typeset::set_line(false, font, std::to_string(s.wins), m.x(wx), cy, 0.48f * u, GOLD,
                          m.right(), 1.4f * u);
        typeset::set_line(false, font, std::to_string(s.losses), m.x(lx), cy, 0.48f * u, GREY,
                          m.right(), 1.4f * u);
    }
    draw::clip(std::nullopt);
    thumb(v, m, list, rows.size(), rh, u);
    // The dots come first, and a tap on a card means something only when the pair is picked by
    // hand.
    if (more_hit) {
        v.sheet = *more_hit;
    } else if (card_hit && g.format == Format::Pick) {
        auto at = std::find(v.picked.begin(), v.picked.end(), *card_hit);
        // A second tap on a picked player takes the pick back.
        if (at != v.picked.end()) {
            v.picked.erase(at);
        } else {
            // A third pick pushes out the oldest: with Mia and Leo picked, tapping Ava leaves Leo
            // as first and Ava as second.
            if (v.picked.size() >= 2) v.picked.erase(v.picked.begin());
            v.picked.push_back(*card_hit);
        }
    }

    // The play column.
    const std::array<std::string_view, 3> kinds{text::pick(EIGHT), text::pick(NINE),
                                                text::pick(KIDS)};
    // The index is cast straight to Kind, so the labels must stand in the enum's order, Eight,
    // Nine, Kids. live keeps a tap meant for an open sheet from changing the group.
    if (const auto k = ui::segmented_read(font, m.r({x1, 2.1f * u, r, 1.1f * u}), kinds,
                                          std::size_t(g.kind), f.in);
        k && live && *k < 3) {
        v.crews[v.selected].kind = Kind(*k);
        changed = true;
    }
    const std::array<std::string_view, 3> formats{text::pick(KING), text::pick(ROUND),
                                                  text::pick(PICK)};
    // The format is also set by casting the index, so these labels have to follow the order of
    // Format.
    if (const auto k = ui::segmented_read(font, m.r({x1, 3.55f * u, r, 1.1f * u}), formats,
                                          std::size_t(g.format), f.in);
        k && live && *k < 3) {
        v.crews[v.selected].format = Format(*k);
        // Picks made under the earlier format would otherwise come back as a ready pair when the
        // user returns to picking by hand.
        v.picked.clear();
        changed = true;
    }
    // One line is kept here for the round header or the tapping hint. The panel below does not
    // move when a format shows neither.
    const float y3 = 5.0f * u;
    if (g.format == Format::Round && g.players.size() >= 2)
        round_header(font, f, v, g, x1, r, y3, changed);
    else if (g.format == Format::Pick)
        typeset::set_line(false, font, text::pick(TAP_TWO), m.x(x1 + r / 2), y3 + 0.5f * u,
                          0.4f * u, GREY, 1, r - 0.4f * u);

    // Picks are read from the view and not from g, so the second tap completes the pair in the
    // same frame. The other formats take the pair from the group, which may have none to offer.
    std::optional<Pair> pair;
    if (g.format == Format::Pick) {
        if (v.picked.size() == 2) pair = Pair{v.picked[0], v.picked[1]};
    } else {
        pair = g.next_pair();
    }
    const float ct = y3 + 1.35f * u;
    ui::panel(m.r({x1, ct, r, 3.3f * u}), 0.45f * u, f.now);
    const float mid = m.x(x1 + r / 2);
    typeset::set_line(false, font, text::pick(NEXT_PAIR), mid, ct + 0.6f * u, 0.36f * u, GREY, 1,
                      r - u);
    if (pair) {
        typeset::set_line(true, font, text::fill(text::pick(VERSUS), {pair->first, pair->second}),
                          mid, ct + 1.55f * u, 0.62f * u, WHITE, 1, r - u);
        const auto [wa, wb] = Crew::h2h(g.history, pair->first, pair->second);
        // A score of 0 : 0 says nothing about the two, so it is left out until one of them has won
        // a game.
        if (wa + wb > 0)
            typeset::set_line(false, font,
                              text::fill("{} : {}", {std::to_string(wa), std::to_string(wb)}), mid,
                              ct + 2.5f * u, 0.44f * u, GOLD, 1, r - u);
    } else {
        // Too few players is the first thing to mend, so that hint comes before the one about
        // tapping.
        typeset::set_line(false, font, text::pick(g.players.size() < 2 ? ADD_TWO : TAP_TWO), mid,
                          ct + 1.8f * u, 0.44f * u, GREY, 1, r - u);
    }
    const float play_y = ct + 3.6f * u;
    bool started = false;
    // The pair is tested again after the button, since the code below dereferences it.
    if (ui::icon_button(font, m.r({x1, play_y, r, 1.3f * u}), ui::Icon::Play, text::pick(PLAY),
                        ui::Style::Gold, pair.has_value(), true, f.in) &&
        pair) {
        out = v.start(pair->first, pair->second, f.now);
        started = true;
    }
    // Sits at the bottom of the players panel, but at least 1.6u below the top of Play, so the two
    // stay apart in a low window.
    if (ui::button(font, text::pick(HISTORY),
                   m.r({x1, std::max(2.1f * u + B - 1.1f * u, play_y + 1.6f * u), r, 1.1f * u}),
                   ui::Style::Glass, true, f.in) &&
        !started) {
        // The started test above protects this line: a match created a moment earlier in the same
        // frame would be thrown away here.
        v.match.reset();
        to_page(v, PartyPage::History);
    }
    if (changed) v.save();
}

// Runs the current page and then the sheet over it. The Game page draws nothing here beyond the
// background scene.
void screen(Act& out, const ui::Font& font, const Frame& f, PartyView& v) {
    out = Act::None{};
    ui::scene(0, f.w, f.h, f.now, 0.35f);
    // Read before the page runs, so a sheet that the page opens in this frame is told apart from
    // one that was already there.
    const bool sheet = v.naming || v.confirm || v.sheet;
    // If something outside has already blocked input, the flag is left alone and the page is not
    // live either.
    const bool entry = ui::BLOCKED;
    bool live = false;
    if (!entry) {
        ui::BLOCKED = sheet;
        live = !sheet;
    }
    switch (v.page) {
    case PartyPage::List: list_page(out, font, f, v, live); break;
    case PartyPage::Group: crew(out, font, f, v, live); break;
    case PartyPage::History: history_page(font, f, v, live); break;
    case PartyPage::Game: break;
    }
    // Restored before the sheet is drawn, since the sheet's own buttons must answer while the
    // page's do not.
    ui::BLOCKED = entry;
    // A sheet the page opened in this frame shows without the click that opened it,
    // which would otherwise land on its keyboard or buttons.
    Frame sf = f;
    if (!sheet) {
        // A point far outside the window lies in no button and on no key, for the pointer and the
        // press position alike.
        sf.in.pointer = sf.in.press_at = {-1e6f, -1e6f};
        sf.in.pressed = sf.in.released = sf.in.down = false;
    }
    if (v.naming)
        name_entry(font, sf, v);
    else if (v.confirm)
        confirmation(font, sf, v);
    else if (v.sheet)
        player_sheet(font, sf, v);
}

// Shows the outcome over the table and offers the next game. It draws nothing until the match is
// decided, nor while a replay is running.
void result(Act& out, const ui::Font& font, const Frame& f, PartyView& v) {
    out = Act::None{};
    if (v.page != PartyPage::Game || !v.match) return;
    const play::Play& P = v.match->play;
    if (!P.decided() || P.replay) return;
    // Copies, because starting the next match or going back replaces or drops v.match while the
    // names are still used.
    const std::string a = v.match->a, b = v.match->b;
    std::string winner;
    // With no winner recorded the name stays empty, and the rest of the card is still drawn.
    if (P.game.winner) winner = *P.game.winner == 0 ? a : b;
    std::pair<std::uint32_t, std::uint32_t> score{0, 0};
    std::optional<Pair> next;
    std::optional<Format> format;
    if (valid(v)) {
        const Crew& g = v.crews[v.selected];
        // The score is read from the group's history, so it includes this match only once that has
        // been recorded there.
        score = Crew::h2h(g.history, a, b);
        format = g.format;
        // A pair picked by hand gets a rematch with the places swapped, so the other player is
        // named first. The other formats ask the group for its next pair.
        next = g.format == Format::Pick ? std::optional<Pair>(Pair{b, a}) : g.next_pair();
    }
    const float u = f.u, W = f.w, H = f.h;
    draw::rect({0, 0, W, H}, {0.0196f, 0.0314f, 0.098f, 0.55f});
    const float p = std::min(17 * u, W - 2 * u);
    const float x0 = (W - p) / 2, y0 = (H - 6.5f * u) / 2;
    ui::panel({x0, y0, p, 6.5f * u}, 0.5f * u, f.now);
    // The winner's line pulses gently: 0.9 plus or minus 0.1 keeps its opacity between 0.8 and 1.
    const float alpha = float(std::clamp(0.9 + 0.1 * std::sin(2 * f.now), 0.0, 1.0));
    typeset::set_line(true, font, text::party_won(winner), x0 + p / 2, y0 + 1.25f * u, 0.95f * u,
                      {GOLD.r, GOLD.g, GOLD.b, alpha}, 1, p - u);
    typeset::set_line(false, font,
                      text::fill("{}  {} : {}  {}",
                                 {a, std::to_string(score.first), std::to_string(score.second), b}),
                      x0 + p / 2, y0 + 2.6f * u, 0.55f * u, WHITE, 1, p - u);
    if (next)
        typeset::set_line(
            false, font,
            text::fill("{}: {}", {text::pick(NEXT_PAIR),
                                  text::fill(text::pick(VERSUS), {next->first, next->second})}),
            x0 + p / 2, y0 + 3.55f * u, 0.4f * u, GREY, 1, p - u);
    // Takes off a 0.6u margin at each side and a 0.4u gap between the buttons: a panel of 17u
    // gives two of 7.7u.
    const float bw = (p - 1.6f * u) / 2;
    const Mirror m = Mirror::of(W);
    if (ui::button(font, text::pick(BACK), m.r({x0 + 0.6f * u, y0 + 4.65f * u, bw, 1.25f * u}),
                   ui::Style::Glass, true, f.in)) {
        v.match.reset();
        v.page = PartyPage::Group;
        reset_list(v);
        // Leaves at once, as P refers into the match that was just dropped.
        return;
    }
    // If the group is gone, format is empty and this is false; next is empty as well, so the
    // button cannot start anything.
    const bool pick = format == Format::Pick;
    if (ui::icon_button(font, m.r({x0 + p - 0.6f * u - bw, y0 + 4.65f * u, bw, 1.25f * u}),
                        ui::Icon::Play, pick ? text::again() : text::pick(NEXT_PAIR),
                        ui::Style::Gold, next.has_value(), false, f.in) &&
        next) {
        // Stores the swapped order too, so the group page later shows the same pair and numbers as
        // the match being started.
        if (pick) v.picked = {b, a};
        out = v.start(next->first, next->second, f.now);
    }
}

namespace {

// A fixture that cannot hold marks a broken build, not a user error.
[[noreturn]] void broken(const char* what) {
    // Logged first, since abort ends the process on the spot.
    pool_platform::log::line(what);
    std::abort();
}

} // namespace

// Builds a view from fixed names, results and times, so a scene shows the same groups on each run.
// A scene name that matches no branch gives the plain group page.
PartyView sample(std::string_view scene, double now) {
    PartyView v;
    // Set before the calls below that start and settle a match, so they already see the view as a
    // preview.
    v.preview = true;
    for (const char* g : {"Lakeside", "Cousins", "Office"})
        if (create(v.crews, g)) broken("имена образца годятся");
    // Now first: "Office" (five players), then "Cousins" (three, kids), then "Lakeside".
    static constexpr std::array<const char*, 5> P{"Mia", "Leo", "Ava", "Sam", "Zoe"};
    // This reference and the one to the second group stay valid because no group is added or
    // removed after this point.
    Crew& first = v.crews[0];
    for (const char* n : P)
        if (first.add(n)) broken("игрок образца");
    struct Game {
        // Indexes into P, with won naming the side: the first entry, 1, 0, 1, is Leo against Mia,
        // won by Mia.
        int a, b;
        std::uint8_t won;
        Kind kind;
    };
    static constexpr std::array<Game, 7> GAMES{{{1, 0, 1, Kind::Eight},
                                                {2, 0, 0, Kind::Eight},
                                                {3, 2, 0, Kind::Nine},
                                                {4, 3, 1, Kind::Eight},
                                                {0, 4, 0, Kind::Eight},
                                                {1, 0, 0, Kind::Nine},
                                                {2, 1, 1, Kind::Eight}}};
    // A fixed start instead of the clock. Each game is 900 later than the one before, so the
    // seventh lies 5400 after the first.
    std::int64_t at = 1795000000;
    for (const Game& g : GAMES) {
        first.record(P[std::size_t(g.a)], P[std::size_t(g.b)], g.won, g.kind, at);
        at += 900;
    }
    Crew& second = v.crews[1];
    for (const char* n : {"Tom", "Eva", "Max"})
        if (second.add(n)) broken("игрок образца");
    second.kind = Kind::Kids;
    v.page = PartyPage::Group;
    v.selected = 0;
    if (scene == "lists") {
        v.page = PartyPage::List;
    } else if (scene == "round") {
        first.format = Format::Round;
    } else if (scene == "pick") {
        first.format = Format::Pick;
        // Sam comes first and so carries the badge 1, with Mia as 2, although Mia was added to the
        // group earlier.
        v.picked = {P[3], P[0]};
    } else if (scene == "sheet") {
        v.sheet = P[1];
    } else if (scene == "name") {
        v.begin_naming({NameTarget::Kind::AddPlayer, {}}, "Kit");
    } else if (scene == "history") {
        v.page = PartyPage::History;
    } else if (scene == "game" || scene == "result") {
        // Taken from the group as a real start would take it; the five players added above are
        // enough for a pair.
        const auto pair = first.next_pair();
        if (!pair) broken("в образце пятеро");
        // The constant seed keeps the sample match the same from run to run, whatever the time
        // passed in.
        v.start_seeded(pair->first, pair->second, now, 7);
        if (scene == "result") {
            play::Play& p = v.match->play;
            // The outcome is set by hand instead of being played. Side 1 is pair->second, so the
            // status below must name that player, and settle comes last, when the winner is
            // already in place.
            p.game.winner = 1;
            p.status = text::party_won(pair->second);
            v.settle();
        }
    }
    return v;
}

} // namespace pool_client::party
