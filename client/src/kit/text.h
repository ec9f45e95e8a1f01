#pragma once
// Every text the player sees, in six languages. A row holds one constant
// string per language; the current language picks the column at each call,
// so a language change shows on the next frame with nothing to invalidate.

#include "core/src/rewards.h"
#include "core/src/rules.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace pool_client::text {

// An interface language. Built from any byte by `of` (modulo 6), so it always
// names one of the six columns.
struct Lang {
    enum Id : std::uint8_t { Ru, En, Zh, Es, Fr, Ar };

    std::uint8_t value = Ru;

    constexpr Lang() = default;
    constexpr Lang(Id id) : value(id) {}
    static constexpr Lang of(std::uint8_t byte) { return Lang(static_cast<Id>(byte % 6)); }

    // "ru", "en", "zh", "es", "fr" or "ar".
    constexpr std::string_view code() const {
        constexpr std::array<std::string_view, 6> codes{"ru", "en", "zh", "es", "fr", "ar"};
        return codes[value % 6];
    }
    constexpr std::size_t column() const { return value % 6u; }

    friend constexpr bool operator==(Lang, Lang) = default;
};

// The current interface language for the whole process. Read with relaxed
// loads on the UI thread and the sign-in thread; any byte value is valid.
inline std::atomic<std::uint8_t> LANG{0};

inline std::size_t column() {
    return LANG.load(std::memory_order_relaxed) % 6u;
}
inline Lang current() {
    return Lang::of(LANG.load(std::memory_order_relaxed));
}

// One text in the six languages, in the column order of `Lang`.
using Row = std::array<std::string_view, 6>;

// The current language's column of a row: a borrowed constant, no allocation.
inline std::string_view pick(const Row& row) {
    return row[column()];
}

// Words several screens show, each written once. One English text has one
// row: a screen that shows the same words calls the row here.
namespace rows {

inline constexpr Row ABOUT = {"О программе", "About",    "关于",
                              "Acerca de",   "À propos", "حول التطبيق"};
inline constexpr Row ACCEPT = {"Принять", "Accept", "接受", "Aceptar", "Accepter", "قبول"};
inline constexpr Row ADD_FRIEND = {"В друзья",     "Add friend",     "加好友",
                                   "Añadir amigo", "Ajouter en ami", "إضافة صديق"};
inline constexpr Row ASPHALT = {"Асфальт", "Asphalt", "柏油路", "Asfalto", "Bitume", "الأسفلت"};
inline constexpr Row BACK = {"Назад", "Back", "返回", "Atrás", "Retour", "رجوع"};
inline constexpr Row BOUT = {"Бой {} из 3",     "Bout {} of 3",    "第 {} 场（共 3 场）",
                             "Combate {} de 3", "Combat {} sur 3", "المواجهة {} من 3"};
inline constexpr Row CHANGE_PIN = {"Сменить PIN", "Change PIN",     "更改 PIN",
                                   "Cambiar PIN", "Changer le PIN", "تغيير PIN"};
inline constexpr Row CANCEL = {"Отмена", "Cancel", "取消", "Cancelar", "Annuler", "إلغاء"};
inline constexpr Row CONNECTING = {"Подключение…", "Connecting…", "连接中…",
                                   "Conectando…",  "Connexion…",  "جار الاتصال…"};
inline constexpr Row COPIED = {"Скопировано", "Copied", "已复制", "Copiado", "Copié", "تم النسخ"};
inline constexpr Row CREATE = {"Создать партию", "Create game",      "创建对局",
                               "Crear partida",  "Créer une partie", "إنشاء مباراة"};
inline constexpr Row CUE_SMOOTH = {"Плавность доворота кия",
                                   "Cue turn smoothness",
                                   "球杆转向平滑度",
                                   "Suavidad del giro del taco",
                                   "Douceur de rotation de la queue",
                                   "سلاسة دوران العصا"};
inline constexpr Row CUP = {"Кубок {}", "Cup {}", "奖杯 {}", "Copa {}", "Coupe {}", "الكأس {}"};
inline constexpr Row DECLINE = {"Отказать", "Decline", "拒绝", "Rechazar", "Refuser", "رفض"};
inline constexpr Row DEFAULTS = {"По умолчанию",   "Defaults",   "恢复默认",
                                 "Predeterminado", "Par défaut", "الافتراضي"};
inline constexpr Row DELETE = {"Удалить", "Delete", "删除", "Borrar", "Supprimer", "حذف"};
inline constexpr Row EIGHT = {"8 шаров", "8-Ball", "八球", "Bola 8", "8-ball", "الكرة 8"};
inline constexpr Row FINE_AIM = {
    "Скорость точного прицела",  "Fine aim speed",           "微调瞄准速度",
    "Velocidad del ajuste fino", "Vitesse de la visée fine", "سرعة التصويب الدقيق"};
inline constexpr Row FREE_ANON = {"Бесплатно, без входа",    "Free, no sign-in",
                                  "免费，无需登录",          "Gratis, sin entrar",
                                  "Gratuit, sans connexion", "مجاني بلا تسجيل دخول"};
inline constexpr Row FREE_LOW = {
    "Бесплатно, если монет мало",  "Free when you're low on coins",     "金币不足时免费",
    "Gratis si te faltan monedas", "Gratuit quand les pièces manquent", "مجاني عند قلة العملات"};
inline constexpr Row FOR_KIDS = {"Детям",      "For kids",         "儿童区",
                                 "Para niños", "Pour les enfants", "للأطفال"};
inline constexpr Row FRIENDS = {"Друзья", "Friends", "好友", "Amigos", "Amis", "الأصدقاء"};
inline constexpr Row INSTANT = {"Сразу", "Instant", "立即", "Al instante", "Immédiat", "فوري"};
inline constexpr Row JOIN = {"Войти по коду",     "Join by code",       "凭代码加入",
                             "Unirse con código", "Rejoindre par code", "انضم بالرمز"};
inline constexpr Row KIDS_TABLE = {"Детский стол",  "Kids table",    "儿童球桌",
                                   "Mesa infantil", "Table enfants", "طاولة الأطفال"};
inline constexpr Row LEADERS = {"Лидеры",  "Leaders",    "排行榜",
                                "Líderes", "Classement", "المتصدرون"};
inline constexpr Row LEAGUE = {"Лига", "League", "联赛", "Liga", "Ligue", "الدوري"};
inline constexpr Row LEAVE = {"Покинуть", "Leave", "退出", "Abandonar", "Quitter", "مغادرة"};
inline constexpr Row LEAVE_ASK = {"Покинуть партию?",    "Leave match?",        "退出对局？",
                                  "¿Abandonar partida?", "Quitter la partie ?", "مغادرة المباراة؟"};
inline constexpr Row LOADING = {"Загрузка…", "Loading…",    "加载中…",
                                "Cargando…", "Chargement…", "جار التحميل…"};
inline constexpr Row LOCKED = {"Закрыт", "Locked", "已封禁", "Bloqueada", "Bloquée", "مغلقة"};
inline constexpr Row MENU = {"В меню", "Menu", "返回菜单", "Al menú", "Menu", "القائمة"};
inline constexpr Row MY_ID = {"Мой ID", "My ID", "我的 ID", "Mi ID", "Mon ID", "معرّفي"};
inline constexpr Row NEED = {"Нужно {}",     "Need {}",    "需要 {}",
                             "Necesitas {}", "Il faut {}", "تحتاج {}"};
inline constexpr Row NINE = {"9 шаров", "9-Ball", "九球", "Bola 9", "9-ball", "الكرة 9"};
inline constexpr Row NO_PLAYER = {"Игрока с таким ID нет",    "No player with this ID",
                                  "没有此 ID 的玩家",         "No hay ningún jugador con este ID",
                                  "Aucun joueur avec cet ID", "لا يوجد لاعب بهذا المعرّف"};
inline constexpr Row PARTY = {"Компания", "Party", "聚会", "Fiesta", "Entre amis", "حفلة"};
inline constexpr Row PARTY_SUB = {"Один телефон — много игроков",
                                  "One device, many players",
                                  "一台设备，多人轮流",
                                  "Un dispositivo, muchos jugadores",
                                  "Un appareil, plusieurs joueurs",
                                  "جهاز واحد، لاعبون كثيرون"};
inline constexpr Row PLAY = {"Играть", "Play", "开始", "Jugar", "Jouer", "العب"};
inline constexpr Row PLAYERS = {"Игроков: {}",   "Players: {}",  "玩家：{}",
                                "Jugadores: {}", "Joueurs : {}", "اللاعبون: {}"};
inline constexpr Row POT = {"Банк", "Pot", "奖池", "Bote", "Cagnotte", "الجائزة"};
inline constexpr Row PRIZE = {"Приз партии: {}", "Prize: {}", "本局奖励：{}",
                              "Premio: {}",      "Prix : {}", "جائزة المباراة: {}"};
inline constexpr Row REMOVE_PIN = {"Убрать PIN", "Remove PIN",       "移除 PIN",
                                   "Quitar PIN", "Supprimer le PIN", "إزالة PIN"};
inline constexpr Row REPLAYS = {"Повторы", "Replays", "回放", "Repeticiones", "Revoir", "الإعادات"};
inline constexpr Row REWARDS = {"Награды",     "Rewards",     "奖励",
                                "Recompensas", "Récompenses", "المكافآت"};
inline constexpr Row SAVE = {"Сохранить", "Save", "保存", "Guardar", "Enregistrer", "حفظ"};
inline constexpr Row SET_PIN = {"Задать PIN", "Set PIN",        "设置 PIN",
                                "Poner PIN",  "Définir le PIN", "تعيين PIN"};
inline constexpr Row SETTINGS = {"Настройки", "Settings", "设置",
                                 "Ajustes",   "Réglages", "الإعدادات"};
inline constexpr Row SHOP = {"Магазин", "Shop", "商店", "Tienda", "Boutique", "المتجر"};
inline constexpr Row SIGN_BUTTON = {"Войти через quvani",   "Sign in with quvani",
                                    "用 quvani 登录",       "Entrar con quvani",
                                    "Connexion via quvani", "الدخول عبر quvani"};
inline constexpr Row SIGN_IN = {"Войти и играть на монеты",
                                "Sign in to play for coins",
                                "登录后用金币对战",
                                "Entra y juega por monedas",
                                "Connectez-vous pour jouer des pièces",
                                "سجل الدخول للعب بالعملات"};
inline constexpr Row SIGN_OUT = {"Выйти", "Sign out", "退出", "Salir", "Déconnexion", "خروج"};
inline constexpr Row STARTING = {"Начинаем…",  "Starting…",  "开始中…",
                                 "Empezando…", "Lancement…", "جار البدء…"};
inline constexpr Row STAY = {"Остаться", "Stay", "留下", "Quedarme", "Rester", "البقاء"};
inline constexpr Row TAP_COPY = {"Нажмите, чтобы скопировать", "Tap to copy",         "点按复制",
                                 "Toca para copiar",           "Touchez pour copier", "اضغط للنسخ"};
inline constexpr Row THEY_BREAK = {"Разбивает {}", "{} breaks", "{} 开球",
                                   "Saca {}",      "{} casse",  "{} يفتتح"};
inline constexpr Row TOURNAMENTS = {"Турниры", "Tournaments", "锦标赛",
                                    "Torneos", "Tournois",    "البطولات"};
inline constexpr Row WINS = {"Победа: {}", "{} wins",  "{} 获胜",
                             "Gana {}",    "{} gagne", "الفوز: {}"};
inline constexpr Row YOU_BREAK = {"Разбиваешь ты", "You break", "你来开球",
                                  "Sacas tú",      "Tu casses", "أنت تفتتح"};

} // namespace rows

// A one-row text function; the name lists below hold these.
using Text = std::string_view (*)();

// The pattern with each "{}" replaced by the next argument (the empty string
// once they run out; extra arguments are ignored). In Arabic every argument is
// wrapped in U+2068 ... U+2069 so it keeps its own direction, and a figure of
// the pattern around a hole (a sign, a slash, a percent: "+{}", "{}/3",
// "{} / {}", "{}%") is wrapped whole in U+2066 ... U+2069, so a count reads
// "1/3" and "+30" inside a right-to-left sentence as everywhere else.
std::string fill(std::string_view pattern, std::span<const std::string_view> args);
std::string fill(std::string_view pattern, std::initializer_list<std::string_view> args);

// Fixed-point with exactly `decimals` digits after the mark; a decimal comma in
// Russian, Spanish and French.
std::string decimal(double value, std::uint8_t decimals);
// Two decimals and the localised unit of seconds.
std::string seconds(double value);
// An angle: one decimal below 10, none from 10, and the sign after the number
// in every language ("20°" in Arabic too).
std::string degrees(double value);
// The UTC calendar date of a Unix moment in the language's date form.
std::string date(std::int64_t unix_seconds);
// A change as a figure: "+" for 0 and above, U+2212 below, then the amount as
// `written` by its own formatter (its leading "-" or U+2212 gives way). In
// Arabic left-to-right marks hold the sign on the left of the digits, inside a
// right-to-left sentence as on a line of its own, and leave a Latin line around
// it in its order.
std::string signed_figure(std::int64_t n, std::string_view written);

// Composed texts.
std::string rating(std::int32_t rating);
std::string record(std::int32_t wins, std::int32_t losses);
std::string h2h(std::string_view opponent, std::uint32_t mine, std::uint32_t theirs);
std::string claim_plus(std::int64_t coins);
std::string run_bout(std::uint8_t bout);
std::string run_won_bout(std::uint8_t next);
std::string run_going(std::string_view fee, std::uint8_t won);
std::string rematch_wants(std::string_view name);
std::string party_won(std::string_view name);
std::string party_full();
std::string party_crews_full();
// The connection-lost notice; only Russian carries the technical reason.
std::string closed(std::string_view reason);
// Why a running match ended: 0 opponent left, 1 opened elsewhere, else seat lost.
std::string_view end(std::uint8_t kind);

// Server error messages.
std::string error(std::string_view code);
std::string delete_error(std::string_view code);
std::string_view err_already_playing();
std::string_view err_asphalt_cap();
std::string_view err_avatar_busy();
std::string_view err_avatar_off();
std::string_view err_avatar_refused();
std::string_view err_bad_avatar();
std::string_view err_bad_flag();
std::string_view err_bad_item();
std::string_view err_bad_name();
std::string_view err_bad_nick();
std::string_view err_bad_say();
std::string_view err_bad_table();
std::string_view err_bad_token();
std::string_view err_call_pocket();
std::string_view err_game_over();
std::string_view err_in_game();
std::string_view err_login_off();
std::string_view err_look_failed();
std::string_view err_no_coins();
std::string_view err_no_consent();
std::string_view err_no_cup();
std::string_view err_not_in_room();
std::string_view err_not_kids_room();
std::string_view err_not_owned();
std::string_view err_place_off_table();
std::string_view err_place_overlap();
std::string_view err_rematch_failed();
std::string_view err_rematch_gone();
std::string_view err_rival_no_coins();
std::string_view err_slow_down();
std::string_view err_tape_gone();
// Pattern: the coin limit of the street table goes into "{}".
std::string_view t_err_not_broke();

// Shot outcome, turn line and rule hints. Names, when given, are indexed by seat.
using Names = std::pair<std::string, std::string>;
std::string verdict_as(const pool_core::rules::Verdict& verdict, std::uint8_t seat,
                       const pool_core::rules::Game& game, const std::optional<Names>& names);
std::string turn_as(std::uint8_t seat, const pool_core::rules::Game& game,
                    const std::optional<Names>& names);
std::optional<std::string> rule_hint(std::uint8_t seat, const pool_core::rules::Game& game,
                                     bool called);
// The break line for the named player, or for "you" without a name.
std::string break_line(std::optional<std::string_view> name);
std::string_view pocket_called();
// Before a shot that must be called: the game ball's pocket first, or every pot.
std::string_view call_first(bool nine);
std::string_view call_all();
// Patterns: the game ball's number goes into "{}".
std::string_view t_bank_picked_own();
std::string_view t_bank_picked();
std::string_view t_all_or_nothing();
std::string_view t_bank_touch();
std::string_view t_bank_far();
std::string_view t_bank_own();

std::string rule_name(pool_core::ladder::Rule rule, bool nine);
std::string ach_cond(pool_core::rewards::Ach::Measure measure, std::int32_t threshold);
// "1, 10, 15" in every language.
std::string ball_list(std::span<const std::size_t> balls);

// Table names, indexed by ladder table id 0 to 29.
std::string_view tour_novice();
std::string_view tour_rookie();
std::string_view tour_amateur();
std::string_view tour_rising_star();
std::string_view tour_challenger();
std::string_view tour_contender();
std::string_view tour_warrior();
std::string_view tour_master();
std::string_view tour_legend();
std::string_view tour_grandmaster();
std::string_view tour_elite();
std::string_view tour_champion();
std::string_view tour_supreme();
std::string_view tour_superstar();
std::string_view tour_infinity();
std::string_view tour_beyond();
std::string_view tour_transcendent();
std::string_view tour_zen_master();
std::string_view tour_the_one();
std::string_view tour_the_ultimate();
std::string_view tour_moon();
std::string_view tour_mars();
std::string_view tour_venus();
std::string_view tour_jupiter();
std::string_view tour_saturn();
std::string_view tour_neptune();
std::string_view tour_comet();
std::string_view tour_nebula();
std::string_view tour_supernova();
std::string_view tour_galaxy();

inline constexpr std::array<Text, 30> TOURS = {
    tour_novice,    tour_rookie,       tour_amateur,    tour_rising_star, tour_challenger,
    tour_contender, tour_warrior,      tour_master,     tour_legend,      tour_grandmaster,
    tour_elite,     tour_champion,     tour_supreme,    tour_superstar,   tour_infinity,
    tour_beyond,    tour_transcendent, tour_zen_master, tour_the_one,     tour_the_ultimate,
    tour_moon,      tour_mars,         tour_venus,      tour_jupiter,     tour_saturn,
    tour_neptune,   tour_comet,        tour_nebula,     tour_supernova,   tour_galaxy,
};

// Captions of tables: the ladder caption, and any table id's caption.
std::string table_head(std::uint64_t id);
std::string hall_head(std::uint8_t id);
// Hall kinds 0 to 6 (ids 30 to 64, five per kind).
std::string_view kind_name(std::uint8_t kind);
std::string_view league_name(std::size_t league);
std::string league_range(std::size_t league);

// Achievement names, by achievement number.
std::string_view ach_first_win();
std::string_view ach_warm_up();
std::string_view ach_solid();
std::string_view ach_hat_trick();
std::string_view ach_week();
std::string_view ach_strong();
std::string_view ach_dedicated();
std::string_view ach_regular();
std::string_view ach_winner();
std::string_view ach_five();
std::string_view ach_expert();
std::string_view ach_legend();

inline constexpr std::array<Text, 12> ACH_NAMES = {
    ach_first_win, ach_warm_up, ach_solid,  ach_hat_trick, ach_week,   ach_strong,
    ach_dedicated, ach_regular, ach_winner, ach_five,      ach_expert, ach_legend,
};

// Shop item names.
std::string_view item_classic();
std::string_view item_bat();
std::string_view item_thermo();
std::string_view item_icicle();
std::string_view item_wand();
std::string_view item_saber();
std::string_view item_frost();
std::string_view item_arcane();
std::string_view item_dragon();
std::string_view item_storm();
std::string_view item_cosmos();
std::string_view item_diamond();
std::string_view item_serpent();
std::string_view item_sword();
std::string_view item_vine();
std::string_view item_cyber();
std::string_view item_six_seven();
std::string_view item_green();
std::string_view item_blue();
std::string_view item_burgundy();
std::string_view item_grey();
std::string_view item_purple();
std::string_view item_black();
std::string_view item_neon();
std::string_view item_pastel();
std::string_view item_marble();
std::string_view item_gold();
std::string_view item_none();
std::string_view item_sparks();
std::string_view item_smoke();
std::string_view item_rainbow();
std::string_view item_flame();
std::string_view item_aura();
std::string_view item_flash();
std::string_view item_confetti();
std::string_view item_fireworks();
std::string_view item_lightning();
std::string_view item_67();
std::string_view item_bronze();
std::string_view item_silver();
std::string_view item_crown();
std::string_view item_fire();
std::string_view item_wings();
std::string_view item_horns();
std::string_view item_stars();
std::string_view item_gold_wings();

inline constexpr std::array<Text, 17> CUE_NAMES = {
    item_classic, item_bat,    item_thermo, item_icicle, item_wand,      item_saber,
    item_frost,   item_arcane, item_dragon, item_storm,  item_cosmos,    item_diamond,
    item_serpent, item_sword,  item_vine,   item_cyber,  item_six_seven,
};
inline constexpr std::array<Text, 6> CLOTH_NAMES = {item_green, item_blue,   item_burgundy,
                                                    item_grey,  item_purple, item_black};
inline constexpr std::array<Text, 5> BALLS_NAMES = {item_classic, item_neon, item_pastel,
                                                    item_marble, item_gold};
inline constexpr std::array<Text, 6> TRAIL_NAMES = {item_none,    item_sparks, item_smoke,
                                                    item_rainbow, item_flame,  item_aura};
inline constexpr std::array<Text, 6> POT_NAMES = {item_none,      item_flash,     item_confetti,
                                                  item_fireworks, item_lightning, item_67};
inline constexpr std::array<Text, 9> FRAME_NAMES = {
    item_none,  item_bronze, item_silver, item_crown,      item_fire,
    item_wings, item_horns,  item_stars,  item_gold_wings,
};
// By shop category: cue, cloth, balls, trail, pot effect, frame.
inline constexpr std::array<std::span<const Text>, 6> ITEM_NAMES = {
    CUE_NAMES, CLOTH_NAMES, BALLS_NAMES, TRAIL_NAMES, POT_NAMES, FRAME_NAMES};

// The catalogue of fixed texts.
std::string_view again();
std::string_view asphalt_play();
std::string_view back_online();
std::string_view bracket_btn();
std::string_view chalk_dream1();
std::string_view chalk_dream2();
std::string_view chalk_dream3();
std::string_view chalk_dream4();
std::string_view friend_added_short();
std::string_view friend_ask_declined();
std::string_view friend_self();
std::string_view friendly_note();
std::string_view friends_closed_hint();
std::string_view friends_empty();
std::string_view friends_no_asks();
std::string_view friends_none_online();
std::string_view gone_win();
std::string_view leave_loss();
std::string_view lose();
std::string_view party_leave_note();
std::string_view party_taken();
std::string_view photo_removed();
std::string_view photo_saved();
std::string_view rematch_declined();
std::string_view replaced();
std::string_view run_back();
std::string_view run_back_sub();
std::string_view run_burnt();
std::string_view run_burnt_sub();
std::string_view run_cup();
std::string_view run_cup_sub();
std::string_view run_finish_first();
std::string_view run_new();
std::string_view run_next();
std::string_view saved();
std::string_view stats_off();
// Pattern: the friend's name goes into "{}".
std::string_view t_friend_offline();
std::string_view timeout_mine();
std::string_view timeout_theirs();
std::string_view unrated_note();
std::string_view win();

// The default player name ("Player") in the current language.
std::string_view player();

} // namespace pool_client::text
