/*
 * Turns a table id into its set of rule switches. For ids below 30, rules_of starts from plain
 * Rules, has steps_to gather what added returns level by level, and passes each step to apply in
 * that order. Ids 30 to 64 and 66 skip the ladder and take a fixed set from hall_rules. The step
 * tables are constant and nothing else is shared, so every result depends on the arguments alone.
 */
#include "core/src/ladder.h"

#include <algorithm>

namespace pool_core::ladder {

namespace {

// Eight-ball level n (1-19) adds the step with code n - 1.
constexpr std::array<Rule, 19> EIGHT_STEPS = {
    Rule::CallLast, Rule::BounceHalf, Rule::BankTouch, Rule::BounceOff,    Rule::CallAll,
    Rule::Clock20,  Rule::Picked,     Rule::AimHalf,   Rule::Narrow10,     Rule::Respot,
    Rule::Clock15,  Rule::AimStub,    Rule::Narrow20,  Rule::LastPocket,   Rule::AimOff,
    Rule::BankOwn,  Rule::Clock12,    Rule::Tight,     Rule::AllOrNothing,
};

constexpr std::array<Rule, 1> N21 = {Rule::CallLast};
constexpr std::array<Rule, 1> N22 = {Rule::BounceOff};
constexpr std::array<Rule, 1> N23 = {Rule::BankTouch};
constexpr std::array<Rule, 2> N24 = {Rule::AimHalf, Rule::Clock20};
constexpr std::array<Rule, 1> N25 = {Rule::CallAll};
constexpr std::array<Rule, 2> N26 = {Rule::Narrow10, Rule::Clock15};
constexpr std::array<Rule, 1> N27 = {Rule::Picked};
constexpr std::array<Rule, 2> N28 = {Rule::AimOff, Rule::Narrow20};
constexpr std::array<Rule, 2> N29 = {Rule::Tight, Rule::AllOrNothing};

// Indexed by level - 20, so the empty first span makes level 20 start with plain rules. The spans
// view arrays of static storage, which keeps what added returns valid for its callers.
constexpr std::array<std::span<const Rule>, 10> NINE_STEPS = {
    std::span<const Rule>{}, N21, N22, N23, N24, N25, N26, N27, N28, N29,
};

// Compares enumerators by value, so it relies on Bank and Line being declared from mildest to
// strictest. With Off as current and Half as floor, Off stays.
template <typename E> E at_least(E current, E floor) {
    return std::max(current, floor);
}

// A kind without a case, such as 5 (ids 55 to 59), keeps the plain rules.
Rules hall_rules(unsigned kind) {
    Rules r;
    switch (kind) {
    case 0: r.clock_s = 10; break;
    case 1:
        r.bank = Bank::Touch;
        r.rail_all = true;
        break;
    case 2:
        r.call_last = true;
        r.call_all = true;
        r.respot = true;
        break;
    case 3:
        r.pockets = table::Pockets::Narrow20;
        r.aim = Line::Half;
        break;
    case 4:
        r.aim = Line::Off;
        r.bounce = Line::Off;
        break;
    case 6:
        r.pockets = table::Pockets::Kids;
        r.few = true;
        r.soft = true;
        break;
    default: break;
    }
    return r;
}

} // namespace

// Clock and pocket steps overwrite what is there, so the order of calls decides the result: level
// 17 sets the clock to 20, then 15, and ends at 12.
void apply(Rules& rules, Rule step) {
    switch (step) {
    case Rule::CallLast: rules.call_last = true; break;
    case Rule::BounceHalf: rules.bounce = at_least(rules.bounce, Line::Half); break;
    case Rule::BankTouch: rules.bank = at_least(rules.bank, Bank::Touch); break;
    case Rule::BounceOff: rules.bounce = Line::Off; break;
    case Rule::CallAll: rules.call_all = true; break;
    case Rule::Clock20: rules.clock_s = 20; break;
    case Rule::Picked: rules.picked = true; break;
    case Rule::AimHalf: rules.aim = at_least(rules.aim, Line::Half); break;
    case Rule::Narrow10: rules.pockets = table::Pockets::Narrow10; break;
    case Rule::Respot: rules.respot = true; break;
    case Rule::Clock15: rules.clock_s = 15; break;
    case Rule::AimStub: rules.aim = at_least(rules.aim, Line::Stub); break;
    case Rule::Narrow20: rules.pockets = table::Pockets::Narrow20; break;
    case Rule::LastPocket: rules.last_pocket = true; break;
    case Rule::AimOff: rules.aim = Line::Off; break;
    case Rule::BankOwn: rules.bank = Bank::Own; break;
    case Rule::Clock12: rules.clock_s = 12; break;
    case Rule::Tight: rules.pockets = table::Pockets::Tight; break;
    case Rule::AllOrNothing: rules.all_or_nothing = true; break;
    }
}

std::span<const Rule> added(std::uint8_t level) {
    if (level == 0) return {};
    // Level 0 has already returned, so level - 1 cannot wrap; level 5 views the element at index
    // 4, CallAll.
    if (level < 20) return std::span<const Rule>(EIGHT_STEPS).subspan(level - 1, 1);
    if (level < 30) return NINE_STEPS[level - 20];
    return {};
}

std::vector<Rule> steps_to(std::uint8_t level) {
    std::vector<Rule> out;
    if (level >= 30) return out;
    // Nine-ball levels start again at 20 and inherit no eight-ball steps: level 24 yields the five
    // steps of N21 to N24.
    const std::uint8_t first = level < 20 ? 0 : 20;
    for (unsigned l = first; l <= level; ++l) {
        const auto steps = added(static_cast<std::uint8_t>(l));
        out.insert(out.end(), steps.begin(), steps.end());
    }
    return out;
}

Rules rules_of(std::uint8_t id) {
    if (id < 30) {
        Rules r;
        for (Rule step : steps_to(id)) apply(r, step);
        return r;
    }
    // Five consecutive ids share a kind: 30 to 34 give 0, 60 to 64 give 6.
    if (id < 65) return hall_rules((id - 30u) / 5u);
    if (id == 66) return hall_rules(6);
    return Rules{};
}

std::uint8_t rail_of(std::uint8_t rail) {
    // Bit r stands for rail r, so 3 and 4 both return 0x18; rail 9 is masked to 1 and returns
    // 0x03.
    switch (rail & 7u) {
    case 0:
    case 1: return 0x03;
    case 2: return 0x04;
    case 3:
    case 4: return 0x18;
    case 5: return 0x20;
    case 6: return 0x40;
    default: return 0x80;
    }
}

std::optional<std::int64_t> stake_of(std::uint8_t id) {
    // The size check comes before the index, so ids from 30 up never read past the table.
    if (id < STAKES.size()) return STAKES[id];
    return std::nullopt;
}

} // namespace pool_core::ladder
