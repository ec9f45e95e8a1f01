/*
 * Referees a pool match in an eight-ball or nine-ball mode. start() racks the balls, place() sets
 * a cue ball in hand, and apply() takes the final positions and ordered events of a shot and turns
 * them into a verdict and the next state. What a shot must do is derived by target() from the
 * balls still on the table, and the call and rail demands build on that. apply() therefore reads
 * these before it overwrites the balls, then settles fouls, returned balls, the end of the match
 * and the turn, in that order.
 */
#include "core/src/rules.h"

#include "core/src/table.h"

#include <algorithm>
#include <cmath>

namespace pool_core::rules {

namespace {

constexpr std::size_t CUE = 0;

// Folds nonzero seats into 1, so the result can index the two-seat arrays whatever number comes
// in.
std::size_t seat_of(std::uint8_t seat) {
    return seat == 0 ? 0 : 1;
}

bool in_group(std::size_t ball, Group g) {
    if (g == Group::Solids) return ball >= 1 && ball <= 7;
    return ball >= 9 && ball <= 15;
}

// None for the cue ball and the 8, which belong to neither group.
std::optional<Group> group_of_ball(std::size_t ball) {
    if (in_group(ball, Group::Solids)) return Group::Solids;
    if (in_group(ball, Group::Stripes)) return Group::Stripes;
    return std::nullopt;
}

Group other(Group g) {
    return g == Group::Solids ? Group::Stripes : Group::Solids;
}

// The far long cushion, plus the end cushion for a corner pocket.
std::uint8_t pocket_rails(std::uint8_t pocket) {
    // Bit n stands for rail n, so 0x38 means rails 3, 4 and 5. Pockets 0 to 2 share rails 3 and 4,
    // the others rails 0 and 1; the corners add rail 5 or 2.
    switch (pocket) {
    case 0: return 0x38;
    case 1: return 0x18;
    case 2: return 0x1C;
    case 3: return 0x23;
    case 4: return 0x03;
    default: return 0x07;
    }
}

double radius_of(const Game& game) {
    return table::ball_radius(game.rules.pockets);
}

// Index of the ball's first pot, or the length of the list when it never dropped.
std::size_t first_pot(std::span<const sim::Event> events, std::size_t ball) {
    for (std::size_t i = 0; i < events.size(); ++i) {
        const auto* pot = events[i].as<sim::Event::Pot>();
        if (pot && pot->ball == ball) return i;
    }
    // Returning the length lets callers use the result as an end bound: for a ball that stayed up,
    // they scan the whole list.
    return events.size();
}

std::optional<std::uint8_t> pocket_of(std::span<const sim::Event> events, std::size_t ball) {
    const std::size_t i = first_pot(events, ball);
    if (i == events.size()) return std::nullopt;
    return events[i].as<sim::Event::Pot>()->pocket;
}

// A numbered-rail contact of the cue ball or `ball` before `ball` dropped.
bool rail_before(std::span<const sim::Event> events, std::size_t ball) {
    const std::size_t end = first_pot(events, ball);
    for (std::size_t i = 0; i < end; ++i) {
        const auto* c = events[i].as<sim::Event::Cushion>();
        if (c && c->rail && (c->ball == CUE || c->ball == ball)) return true;
    }
    return false;
}

bool contains(const std::vector<std::size_t>& list, std::size_t ball) {
    return std::find(list.begin(), list.end(), ball) != list.end();
}

bool legal_first(const Target& target, std::size_t ball) {
    if (target.as<Target::Break>()) return true;
    if (target.as<Target::Open>()) return ball != 8;
    if (const auto* g = target.as<Target::Group>()) return in_group(ball, g->group);
    if (target.as<Target::Eight>()) return ball == 8;
    // Ball is the only kind left here, so the pointer is used unchecked. A new kind of target
    // needs a branch above this line.
    return ball == target.as<Target::Ball>()->ball;
}

} // namespace

Game Game::start(Mode mode, std::uint64_t seed, std::uint8_t first, const ladder::Rules& rules) {
    Game g;
    // Nine-ball is tested first, so the few-balls rule has an effect only in the other mode.
    if (mode == Mode::Nine) {
        g.balls = table::rack9(seed);
    } else if (rules.few) {
        g.balls = table::rack_few(seed);
    } else {
        g.balls = table::rack(seed);
    }
    // This is the edge of the kitchen, the furthest forward that can_place() allows before the
    // break.
    g.balls[CUE] = V2{-63.5, 0.0};
    g.turn = static_cast<std::uint8_t>(seat_of(first));
    g.in_hand = InHand::Kitchen;
    g.breaking = true;
    g.mode = mode;
    g.rules = rules;
    return g;
}

std::size_t Game::lowest() const {
    for (std::size_t n = 1; n <= 8; ++n) {
        if (balls[n]) return n;
    }
    // Reached once 1 to 8 are down; the 9 is named without checking that it is on the table.
    return 9;
}

// Nine-ball has no break or open target: the lowest ball must be struck first even on the break.
// In eight-ball the order of the tests matters, since a group exists only after the open table,
// and the 8 becomes the target once all seven slots of the group are empty.
Target Game::target(std::uint8_t seat) const {
    if (mode == Mode::Nine) return Target::Ball{lowest()};
    if (breaking) return Target::Break{};
    if (!groups) return Target::Open{};
    const Group g = (*groups)[seat_of(seat)];
    const std::size_t from = g == Group::Solids ? 1 : 9;
    for (std::size_t b = from; b < from + 7; ++b) {
        if (balls[b]) return Target::Group{g};
    }
    return Target::Eight{};
}

bool Game::on_last(std::uint8_t seat) const {
    const Target t = target(seat);
    if (t.as<Target::Eight>()) return true;
    const auto* ball = t.as<Target::Ball>();
    return ball && ball->ball == 9;
}

bool Game::needs_call(std::uint8_t seat) const {
    return !winner && rules.call_last && !breaking && on_last(seat);
}

bool Game::calls(std::uint8_t seat) const {
    return !winner && !breaking && (rules.call_all || needs_call(seat));
}

// Under the last-pocket rule the 8 must follow the last ball of the shooter's group into the same
// pocket. None also results when no pot of that group has been recorded, and callers then fall
// back on the player's call.
std::optional<std::uint8_t> Game::forced_call(std::uint8_t seat) const {
    if (!rules.last_pocket || mode != Mode::Eight) return std::nullopt;
    if (!target(seat).as<Target::Eight>() || !groups) return std::nullopt;
    const Group g = (*groups)[seat_of(seat)];
    return last_in[static_cast<std::size_t>(g)];
}

// A mask of the rails that count for the last ball, or none when no particular rails are demanded.
// None is not a waiver: game_ball_test() may still ask for a touch on some rail.
std::optional<std::uint8_t> Game::required_rails(std::uint8_t seat,
                                                 std::optional<std::uint8_t> call) const {
    std::optional<std::uint8_t> effective = forced_call(seat);
    if (!effective) effective = call;
    if (!effective) return std::nullopt;
    if (!on_last(seat)) return std::nullopt;
    // Tested before the bank rule, so picked demands the pocket's rails even where banks are free.
    if (rules.picked) return pocket_rails(*effective);
    if (rules.bank == ladder::Bank::Free) return std::nullopt;
    if (rules.rail_all) return std::nullopt;
    return pocket_rails(*effective);
}

StatusOf<PlaceError> Game::can_place(V2 at) const {
    if (in_hand == InHand::No) return err(PlaceError::NotInHand);
    // NaN would slip through the checks below, because its comparisons are false.
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return err(PlaceError::OffTable);
    const double r = radius_of(*this);
    if (std::fabs(at.x) > 127.0 - r || std::fabs(at.y) > 63.5 - r) return err(PlaceError::OffTable);
    if (in_hand == InHand::Kitchen && at.x > -63.5) return err(PlaceError::PastHeadString);
    const double touch = r + r;
    for (std::size_t i = 1; i < balls.size(); ++i) {
        if (!balls[i]) continue;
        const double dx = balls[i]->x - at.x;
        const double dy = balls[i]->y - at.y;
        const double d = std::sqrt(dx * dx + dy * dy);
        // Balls that exactly touch are allowed; only a smaller distance is an overlap.
        if (d < touch) return err(PlaceError::Overlap);
    }
    return {};
}

// A refusal leaves the cue ball where it was. Success does not end ball in hand, so the ball can
// be placed again until apply() settles the next shot.
StatusOf<PlaceError> Game::place(V2 at) {
    StatusOf<PlaceError> allowed = can_place(at);
    if (allowed) balls[CUE] = at;
    return allowed;
}

// Searches the long axis from x0 in half-unit steps, first in the wanted direction and then the
// other way. From 63.5 forward it tries 64.0, then 64.5. If the axis is full it scans the table in
// rows of one unit, taking y before -y. With no room at all it returns the starting spot, overlap
// or not.
V2 Game::free_spot(double x0, bool forward) const {
    const double r = radius_of(*this);
    const double lim = 127.0 - r;
    const double ylim = 63.5 - r;
    const double touch = r + r;
    const auto clear = [&](double x, double y) {
        // Every occupied slot blocks, including the slot of the ball being placed, so that slot
        // should be empty beforehand.
        for (const auto& b : balls) {
            if (!b) continue;
            const double dx = b->x - x;
            const double dy = b->y - y;
            if (!(std::sqrt(dx * dx + dy * dy) >= touch)) return false;
        }
        return true;
    };

    if (std::fabs(x0) <= lim) {
        const double step = forward ? 0.5 : -0.5;
        for (double x = x0; std::fabs(x) <= lim; x = x + step) {
            if (clear(x, 0.0)) return V2{x, 0.0};
        }
        for (double x = x0; std::fabs(x) <= lim; x = x - step) {
            if (clear(x, 0.0)) return V2{x, 0.0};
        }
    }
    for (double y = 0.0; y <= ylim; y = y + 1.0) {
        for (double x = -lim; x <= lim; x = x + 1.0) {
            if (clear(x, y)) return V2{x, y};
        }
        for (double x = -lim; x <= lim; x = x + 1.0) {
            if (clear(x, -y)) return V2{x, -y};
        }
    }
    return V2{x0, 0.0};
}

// Looks for a contact with a numbered rail before the ball dropped. The cue ball's contacts count
// as well unless the bank rule is Own.
bool Game::bank_touch(std::span<const sim::Event> events, std::size_t ball, bool restrict,
                      std::uint8_t mask) const {
    const std::size_t end = first_pot(events, ball);
    for (std::size_t i = 0; i < end; ++i) {
        const auto* c = events[i].as<sim::Event::Cushion>();
        if (!c || !c->rail) continue;
        const bool whose = c->ball == ball || (rules.bank != ladder::Bank::Own && c->ball == CUE);
        if (!whose) continue;
        // Mask 0x18 accepts rails 3 and 4: rail 3 gives 8, which is in the mask, and rail 2 gives
        // 4, which is not. Rails from 8 up have no bit in it.
        if (restrict && !(*c->rail < 8 && (mask & (1u << *c->rail)) != 0)) continue;
        return true;
    }
    return false;
}

Verdict Game::apply(const Slots& positions, std::span<const sim::Event> events,
                    std::optional<std::uint8_t> call) {
    // Everything below is judged against the state before the shot.
    const std::size_t s = seat_of(turn);
    const std::size_t o = 1 - s;
    const auto shooter = static_cast<std::uint8_t>(s);
    const Target t = target(shooter);
    const bool was_breaking = breaking;
    // Kept now because on_last() would answer for the new table once the balls are replaced.
    const bool last = !was_breaking && on_last(shooter);
    std::optional<std::uint8_t> effective = forced_call(shooter);
    if (!effective) effective = call;
    const std::optional<std::uint8_t> rails = required_rails(shooter, effective);
    const std::size_t game_ball = mode == Mode::Eight ? 8 : 9;

    std::vector<std::size_t> pots;
    std::vector<std::size_t> off;
    std::optional<std::size_t> first_hit;
    std::size_t first_hit_at = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (const auto* p = events[i].as<sim::Event::Pot>()) pots.push_back(p->ball);
        if (const auto* l = events[i].as<sim::Event::Lost>()) off.push_back(l->ball);
        const auto* h = events[i].as<sim::Event::Hit>();
        if (h && !first_hit && (h->a == CUE || h->b == CUE)) {
            first_hit = h->a == CUE ? h->b : h->a;
            first_hit_at = i;
        }
    }
    std::vector<std::size_t> object_pots;
    for (std::size_t b : pots) {
        if (b != CUE) object_pots.push_back(b);
    }
    bool rail_after = false;
    if (first_hit) {
        for (std::size_t i = first_hit_at + 1; i < events.size(); ++i) {
            // Any cushion contact by any ball will do here, numbered or not, unlike in
            // rail_before().
            if (events[i].as<sim::Event::Cushion>()) rail_after = true;
        }
    }

    // The first match wins, so the order sets which foul is reported: a wrong first hit that also
    // knocks a ball off the table is WrongFirst. The soft rule spares everything except losing the
    // cue ball, and a break is excused only from the missing-rail foul.
    std::optional<Foul> foul;
    if (contains(pots, CUE)) {
        foul = Foul::Scratch;
    } else if (contains(off, CUE)) {
        foul = Foul::CueOff;
    } else if (rules.soft) {
        foul = std::nullopt;
    } else if (!first_hit) {
        foul = Foul::NoHit;
    } else if (!legal_first(t, *first_hit)) {
        foul = Foul::WrongFirst;
    } else if (!off.empty()) {
        foul = Foul::OffTable;
    } else if (was_breaking) {
        foul = std::nullopt;
    } else if (object_pots.empty() && !rail_after) {
        foul = Foul::NoRail;
    }

    Verdict v;
    v.foul = foul;
    v.potted = pots;
    v.first_hit = first_hit;
    v.off = off;
    balls = positions;

    // Tells whether a pot may earn a group or keep the turn. The call and rail conditions are
    // waived on the break.
    const auto counts = [&](std::size_t b) {
        if (rules.call_all && !was_breaking) {
            if (!effective || pocket_of(events, b) != effective) return false;
        }
        if (rules.rail_all && !was_breaking && !rail_before(events, b)) return false;
        return true;
    };
    // None means the game ball was potted properly; otherwise the value is the reason for losing.
    // The called pocket is checked before the bank, so a shot that fails both reports WrongPocket.
    const auto game_ball_test = [&](std::size_t b) -> std::optional<Loss> {
        if (rules.call_last) {
            if (!effective) return Loss::WrongPocket;
            if (pocket_of(events, b) != effective) return Loss::WrongPocket;
        }
        if (rules.bank == ladder::Bank::Free && !rails) return std::nullopt;
        if (bank_touch(events, b, rails.has_value(), rails.value_or(0))) return std::nullopt;
        return Loss::NoBank;
    };
    // Balls outside the 16 slots cannot come back; everything else takes the
    // next spot behind the foot spot, clear of every ball placed so far.
    const auto put_back = [&](std::size_t b) {
        if (b < balls.size()) balls[b] = free_spot(63.5, true);
    };
    // Returns a copy of the verdict, so loss and the respot marks must be set before this is
    // called. The turn stays as it was.
    const auto end_match = [&](std::size_t w) {
        v.winner = static_cast<std::uint8_t>(w);
        winner = static_cast<std::uint8_t>(w);
        in_hand = InHand::No;
        breaking = false;
        shots = shots + 1;
        return v;
    };

    // Balls that left the table.
    std::vector<std::size_t> gone;
    for (std::size_t b : off) {
        if (b != CUE) gone.push_back(b);
    }
    // Going by ball number rather than by the order of events gives the lowest ball the first free
    // spot.
    std::sort(gone.begin(), gone.end());
    for (std::size_t b : gone) {
        // Other balls stay out of play. An 8 off the table after the break loses at once, unless
        // the soft rule returns it.
        const bool back = rules.soft || (mode == Mode::Nine && b == 9) ||
                          (mode == Mode::Eight && b == 8 && was_breaking);
        if (back) {
            put_back(b);
            if (mode == Mode::Eight && b == 8) {
                v.eight_respotted = true;
            } else if (mode == Mode::Nine && b == 9) {
                v.nine_respotted = true;
            } else {
                v.respotted.push_back(b);
            }
        } else if (mode == Mode::Eight && b == 8) {
            v.loss = Loss::EightOff;
            return end_match(o);
        }
    }

    // Balls put back by the call and rail rules.
    const bool call_respot = rules.call_all && rules.respot;
    if (!was_breaking && (call_respot || rules.rail_all)) {
        std::vector<std::size_t> chosen;
        for (std::size_t b : object_pots) {
            // The game ball is left to the win and loss tests below, which need to see that it
            // dropped.
            if (b == game_ball) continue;
            // With pocket 2 called, a ball that fell in pocket 4 comes back, and so does every
            // potted ball when nothing was called.
            const bool uncalled = call_respot && (!effective || pocket_of(events, b) != effective);
            const bool unbanked = rules.rail_all && !rail_before(events, b);
            if (uncalled || unbanked) chosen.push_back(b);
        }
        std::sort(chosen.begin(), chosen.end());
        for (std::size_t b : chosen) {
            put_back(b);
            v.respotted.push_back(b);
        }
    }

    // From here on only balls that stay down matter; one put back can neither win a group nor hold
    // the turn.
    std::vector<std::size_t> kept;
    for (std::size_t b : object_pots) {
        if (!contains(v.respotted, b)) kept.push_back(b);
    }
    for (std::size_t b : kept) {
        if (const auto g = group_of_ball(b)) {
            // Pots are taken in order, so the last one stands: the 3 in pocket 2 and then the 7 in
            // pocket 5 leaves 5 for the solids. It does not matter which player potted them.
            last_in[static_cast<std::size_t>(*g)] = pocket_of(events, b);
        }
    }

    bool keeps = false;
    if (mode == Mode::Eight) {
        // Uses the target from before the shot, so clearing the group and sinking the 8 in one
        // stroke is still an early 8.
        const bool on_eight = t.as<Target::Eight>() != nullptr;
        if (contains(kept, 8)) {
            // This comes before the foul test, so an 8 sunk on the break is returned even after a
            // scratch.
            if (was_breaking || (rules.soft && !on_eight)) {
                put_back(8);
                v.eight_respotted = true;
            } else if (foul || !on_eight) {
                v.loss = on_eight ? Loss::EightOnFoul : Loss::EarlyEight;
                return end_match(o);
            } else if (const auto loss = game_ball_test(8)) {
                v.loss = loss;
                return end_match(o);
            } else {
                return end_match(s);
            }
        } else if (rules.all_or_nothing && last) {
            v.loss = Loss::Missed;
            return end_match(o);
        }

        if (!foul && !was_breaking && !groups) {
            // The first ball to drop that counts decides the groups, so dropping an 11 and then a
            // 3 gives the shooter stripes.
            for (std::size_t b : kept) {
                if (b == 8 || !counts(b)) continue;
                if (const auto g = group_of_ball(b)) {
                    std::array<Group, 2> assigned{};
                    assigned[s] = *g;
                    assigned[o] = other(*g);
                    groups = assigned;
                    break;
                }
            }
        }

        if (foul) {
            keeps = false;
        } else if (was_breaking) {
            keeps = std::any_of(kept.begin(), kept.end(), [](std::size_t b) { return b != 8; });
        } else if (groups) {
            // Groups may have been assigned just above, so the pot that claims a group also keeps
            // the turn.
            const Group mine = (*groups)[s];
            keeps = std::any_of(kept.begin(), kept.end(),
                                [&](std::size_t b) { return in_group(b, mine) && counts(b); });
        }
    } else {
        const bool nine_in = contains(kept, 9);
        // With call_last the 9 wins only when it was already the lowest ball, which rules out
        // combinations and the break. Without it, either can win if the bank test passes.
        if (nine_in && !foul && !(rules.call_last && !last) && !game_ball_test(9)) {
            return end_match(s);
        }
        // The 9 alone does not hold the turn; another counting ball must have dropped with it.
        keeps = !foul && std::any_of(kept.begin(), kept.end(),
                                     [&](std::size_t b) { return b != 9 && counts(b); });
        if (nine_in) {
            put_back(9);
            v.nine_respotted = true;
        }
        // A win has already returned above, so a shot at the last ball that gets here has failed.
        if (rules.all_or_nothing && last) {
            v.loss = Loss::Missed;
            return end_match(o);
        }
    }

    // The turn ends and the match goes on.
    if (!balls[CUE]) balls[CUE] = free_spot(-63.5, false);
    turn = static_cast<std::uint8_t>(keeps ? s : o);
    in_hand = foul ? InHand::Anywhere : InHand::No;
    breaking = false;
    shots = shots + 1;
    v.keeps_turn = keeps;
    return v;
}

} // namespace pool_core::rules
