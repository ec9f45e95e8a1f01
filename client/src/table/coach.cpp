/*
 * Picks rule lessons from the game position and plays them as a timed sequence of captions. upkeep
 * drives it each frame: it drops stale steps, asks choose for lessons not yet in the mask, marks
 * them, stores the mask and starts the clock. current and caption then only read that state,
 * deriving the visible step from the time since `start`. The mask is saved as plain decimal text,
 * which load and parse_mask read back.
 */
#include "client/src/table/coach.h"

#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/text.h"
#include "client/src/table/play.h"

#include <cmath>

namespace pool_client::coach {

const Step* Coach::current(double now) const {
    if (steps.empty() || now < start) return nullptr;
    // No step index is stored; it follows from elapsed time. With start 10 and now 15, 5 / 2.4
    // rounds down to 2, the third step. Past the last step the result is null, even before upkeep
    // clears the list.
    const double i = std::floor((now - start) / STEP_S);
    if (!(i < static_cast<double>(steps.size()))) return nullptr;
    return &steps[static_cast<std::size_t>(i)];
}

std::optional<std::string_view> Coach::caption(double now) const {
    const Step* s = current(now);
    if (!s) return std::nullopt;
    return coach::caption(s->lesson);
}

namespace rules = pool_core::rules;

std::string_view caption(Lesson lesson) {
    // Rows must stay in the order of the Lesson values, since the value is the index; the modulo
    // keeps any value inside the seven rows.
    static constexpr text::Row rows[] = {
        {"Твои шары: бей только по ним", "Your balls: hit only these", "你的球：只能击打这些",
         "Tus bolas: golpea solo estas", "Tes billes : ne touche que celles-ci",
         "كراتك: اضرب هذه فقط"},
        {"Сначала бей по младшему шару", "Hit the lowest ball first", "先击打号码最小的球",
         "Golpea primero la bola más baja", "Touche d'abord la plus petite bille",
         "اضرب الكرة ذات الرقم الأصغر أولاً"},
        {"Теперь чёрный шар 8", "Now the black 8-ball", "现在打黑色 8 号球",
         "Ahora la bola 8 negra", "Maintenant la bille noire 8", "الآن الكرة السوداء 8"},
        {"Теперь шар 9", "Now the 9-ball", "现在打 9 号球", "Ahora la bola 9",
         "Maintenant la bille 9", "الآن الكرة 9"},
        {"Только в золотую лузу", "Only in the gold pocket", "只能打进金色球袋",
         "Solo en la tronera dorada", "Uniquement dans la poche dorée", "فقط في الجيب الذهبي"},
        {"Сначала он должен коснуться борта", "It must touch a rail first", "它必须先碰到库边",
         "Primero debe tocar una banda", "Elle doit d'abord toucher une bande",
         "يجب أن تلمس الحافة أولاً"},
        {"Промах — и ты проиграл", "Miss it and you lose", "打不进就输了", "Si fallas, pierdes",
         "Rate-la et tu perds", "إن أخطأتها تخسر"},
    };
    return text::pick(rows[static_cast<std::size_t>(lesson) % 7]);
}

std::vector<Step> choose(const rules::Game& g, std::uint8_t me, std::uint32_t mask) {
    // Plain eight-ball needs no explaining.
    if (g.mode == rules::Mode::Eight && g.rules == pool_core::ladder::Rules{}) return {};
    const rules::Target target = g.target(me);
    const std::uint8_t last = g.mode == rules::Mode::Eight ? 8 : 9;
    std::vector<Step> out;
    auto add = [&](Step s) {
        if (!(mask & bit(s.lesson))) out.push_back(std::move(s));
    };
    if (const auto* own = target.as<rules::Target::Group>()) {
        Step s{Lesson::OwnGroup, {}, {}, false, false};
        // Solids are balls 1 to 7 and the other group 9 to 15, so the 8 is in neither. Only balls
        // whose entry in g.balls is set are listed.
        const std::uint8_t from = own->group == rules::Group::Solids ? 1 : 9;
        for (std::uint8_t b = from; b < from + 7; ++b)
            if (g.balls[b]) s.balls.push_back(b);
        add(std::move(s));
    } else if (target.as<rules::Target::Eight>()) {
        add({Lesson::EightOn, {8}, {}, false, false});
    } else if (const auto* low = target.as<rules::Target::Ball>()) {
        if (low->ball == 9)
            add({Lesson::NineOn, {9}, {}, false, false});
        else
            add({Lesson::LowestFirst, {static_cast<std::uint8_t>(g.lowest())}, {}, false, false});
    }
    const bool on_last =
        target.as<rules::Target::Eight>() ||
        (target.as<rules::Target::Ball>() && target.as<rules::Target::Ball>()->ball == 9);
    // The lessons below concern the deciding ball, so they wait until the 8 or the 9 is the target
    // and the break is over.
    if (!on_last || g.breaking) return out;
    if (g.rules.last_pocket && g.mode == rules::Mode::Eight && target.as<rules::Target::Eight>() &&
        g.groups) {
        const auto group = static_cast<std::size_t>((*g.groups)[me > 1 ? 1 : me]);
        if (const auto pocket = g.last_in[group])
            add({Lesson::GoldPocket, {}, pocket, false, false});
    }
    // With `picked` in force the lesson still appears, but its `rails` flag stays false.
    if (g.rules.bank != pool_core::ladder::Bank::Free || g.rules.picked)
        add({Lesson::RailFirst, {last}, {}, !g.rules.picked, false});
    if (g.rules.all_or_nothing) add({Lesson::MissLoses, {last}, {}, false, true});
    return out;
}

void upkeep(play::Play& p, std::uint32_t& mask, double now, bool intro, bool linked) {
    Coach& c = p.coach;
    const rules::Game& g = p.game;
    // Steps go away when the turn passes, the game is won or the shot count moves on. The mark
    // itself is kept, because it is what stops a second choice for the same shot.
    if (g.turn != p.seat || g.winner)
        c.steps.clear();
    else if (c.shot_mark && *c.shot_mark != g.shots)
        c.steps.clear(); // a shot was played since the lessons were chosen
    if (!c.steps.empty() && now - c.start >= static_cast<double>(c.steps.size()) * STEP_S)
        c.steps.clear();
    // Returning here leaves shot_mark untouched, so lessons held back by the intro or a lost link
    // are still chosen once the player may act.
    if (!linked || intro || p.practice || p.hot_seat || !p.may_act()) return;
    // Once per shot, even when nothing was due.
    if (c.shot_mark == g.shots) return;
    // The mark is set before choosing, so a position with no lessons is not examined again on
    // every frame.
    c.shot_mark = g.shots;
    std::vector<Step> steps = choose(g, p.seat, mask);
    if (steps.empty()) return;
    for (const Step& s : steps) mask |= bit(s.lesson);
    c.steps = std::move(steps);
    c.start = now;
    // The mask in memory keeps the bits either way, so nothing repeats in this run.
    if (!store(mask)) diag::line("память подсказок не записалась");
}

std::optional<std::uint32_t> parse_mask(std::string_view t, std::string* why) {
    auto fail = [&](const char* reason) -> std::optional<std::uint32_t> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return fail("нет цифр");
    std::uint64_t v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return fail("не число");
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        // Checking after each digit keeps v small enough for the next step: at most 4294967295 *
        // 10 + 9, far below the 64-bit limit, however long the input is.
        if (v > 0xFFFFFFFFu) return fail("больше 4294967295");
    }
    return static_cast<std::uint32_t>(v);
}

std::uint32_t load() {
    std::optional<std::string> text = account::store::read(LESSONS_FILE, MAX_LESSONS_FILE);
    // A missing entry is normal on a first run and stays silent; only unreadable text is logged.
    // Both give 0, which makes every lesson due again.
    if (!text) return 0;
    std::string why;
    if (std::optional<std::uint32_t> mask = parse_mask(*text, &why)) return *mask;
    diag::line("память подсказок не прочитана: " + why);
    return 0;
}

bool store(std::uint32_t mask) {
    return account::store::write(LESSONS_FILE, std::to_string(mask));
}

} // namespace pool_client::coach
