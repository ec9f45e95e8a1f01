/*
 * Keeps groups of players who take turns at one table: checks their names, rotates a waiting
 * queue, proposes the next pair and counts results from the game history. Adding, removing and
 * recording all end in sync_queue, which keeps the queue in line with the players; renaming edits
 * both lists in place instead. Games refer to players by name alone, so exact equality ties them
 * to the group, while new names are compared after lower-casing. Loading passes the stored text
 * through read, which filters groups and games and rebuilds queues; saving sends the whole list
 * through write.
 */
#include "client/src/offline/crew.h"

#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"
#include "client/src/kit/text.h"
#include "client/src/offline/name_edit.h"
#include "core/src/json.h"
#include "core/src/ucd.h"
#include "core/src/utf8.h"

#include <algorithm>
#include <tuple>

namespace pool_client::party {

namespace ucd = pool_core::ucd;

namespace {

bool between(const Rec& g, std::string_view a, std::string_view b) {
    return (g.a == a && g.b == b) || (g.a == b && g.b == a);
}

// A won value other than 0 counts as a win for b; record and read keep it to 0 or 1. The reference
// points into g, so it lasts only as long as g does.
const std::string& winner(const Rec& g) {
    return g.won == 0 ? g.a : g.b;
}
const std::string& loser(const Rec& g) {
    return g.won == 0 ? g.b : g.a;
}

bool has(const std::vector<std::string>& xs, std::string_view x) {
    return std::find(xs.begin(), xs.end(), x) != xs.end();
}

// One character can lower-case to several, hence appending to a new string instead of replacing in
// place.
std::u32string lower(std::string_view s) {
    std::u32string out;
    for (char32_t c : pool_core::utf8::decode(s)) ucd::append_lower(out, c);
    return out;
}

} // namespace

std::string_view name(Kind kind) {
    static constexpr const text::Row* names[] = {
        &text::rows::EIGHT,
        &text::rows::NINE,
        &text::rows::KIDS_TABLE,
    };
    // The rows are looked up by the numeric value of Kind, so their order must match it; the
    // remainder keeps the index inside the table.
    return text::pick(*names[static_cast<std::size_t>(kind) % 3]);
}

bool name_ok(std::string_view name) {
    std::u32string cs = pool_core::utf8::decode(name);
    // Counts decoded characters, not bytes: sixteen Cyrillic letters pass although they take 32
    // bytes.
    if (cs.empty() || cs.size() > MAX_NAME) return false;
    if (ucd::is_white_space(cs.front()) || ucd::is_white_space(cs.back())) return false;
    // Spaces are the only white space the alphabet allows, so the ends are checked above.
    return std::all_of(cs.begin(), cs.end(), practice::allowed);
}

bool same(std::string_view a, std::string_view b) {
    return lower(a) == lower(b);
}

// The count is checked last, so a duplicate name gives Taken even when the list is full. A refusal
// leaves the list untouched.
std::optional<Refuse> create(std::vector<Crew>& crews, std::string_view name) {
    std::string n(ucd::trim(name));
    if (!name_ok(n)) return Refuse::Empty;
    for (const Crew& c : crews)
        if (same(c.name, n)) return Refuse::Taken;
    if (crews.size() >= MAX_CREWS) return Refuse::Full;
    Crew c;
    c.name = std::move(n);
    crews.insert(crews.begin(), std::move(c));
    return std::nullopt;
}

std::optional<Refuse> Crew::add(std::string_view raw) {
    std::string n(ucd::trim(raw));
    if (!name_ok(n)) return Refuse::Empty;
    for (const std::string& p : players)
        if (same(p, n)) return Refuse::Taken;
    if (players.size() >= MAX_PLAYERS) return Refuse::Full;
    players.push_back(std::move(n));
    // Puts the new player at the end of the queue; those already waiting keep their places.
    sync_queue();
    return std::nullopt;
}

// The name is replaced where it stands, so the queue place and past results stay with the player.
void Crew::rename(std::string_view old_view, std::string_view to_view) {
    // Copies: the caller may pass one of our own names.
    const std::string old(old_view);
    const std::string to(to_view);
    auto swap = [&](std::string& s) {
        if (s == old) s = to;
    };
    std::for_each(players.begin(), players.end(), swap);
    std::for_each(queue.begin(), queue.end(), swap);
    for (Rec& g : history) {
        swap(g.a);
        swap(g.b);
    }
}

void Crew::remove(std::string_view name_view) {
    // Copied because the view may point into players, whose strings erase_if moves while it is
    // still comparing.
    const std::string name(name_view);
    std::erase_if(players, [&](const std::string& p) { return p == name; });
    sync_queue();
}

// Rebuilds the queue in two passes: surviving entries in their old order, once each, then the
// players missing from it in joining order. With players A, B, C and queue B, X, B, the first pass
// gives B and the second adds A and C.
void Crew::sync_queue() {
    std::vector<std::string> q;
    q.reserve(players.size());
    for (std::string& e : queue)
        if (has(players, e) && !has(q, e)) q.push_back(std::move(e));
    for (const std::string& p : players)
        if (!has(q, p)) q.push_back(p);
    queue = std::move(q);
}

void Crew::record(std::string_view a, std::string_view b, std::uint8_t won, Kind k,
                  std::int64_t at) {
    Rec g{at, std::string(a), std::string(b), static_cast<std::uint8_t>(won == 0 ? 0 : 1), k};
    // Both names are copied before g moves into the history, since afterwards its strings are
    // moved-from.
    std::string w = winner(g);
    std::string l = loser(g);
    history.push_back(std::move(g));
    if (history.size() > MAX_HISTORY)
        history.erase(history.begin(),
                      history.begin() + static_cast<std::ptrdiff_t>(history.size() - MAX_HISTORY));
    // The winner goes to the front and the loser to the back: from A, B, C, a win of B over A
    // gives B, C, A, and King then offers C against B. Someone no longer among the players gets no
    // place.
    std::erase_if(queue, [&](const std::string& e) { return e == w || e == l; });
    if (has(players, w)) queue.insert(queue.begin(), w);
    if (has(players, l)) queue.push_back(l);
    sync_queue();
}

std::uint32_t Crew::pair_games(std::string_view a, std::string_view b) const {
    std::uint32_t n = 0;
    // Older games are skipped, so moving round_at past them resets the count without deleting
    // history.
    for (const Rec& g : history) n += g.at >= round_at && between(g, a, b);
    return n;
}

std::pair<std::uint32_t, std::uint32_t> Crew::h2h(std::span<const Rec> games, std::string_view a,
                                                  std::string_view b) {
    std::pair<std::uint32_t, std::uint32_t> n{0, 0};
    for (const Rec& g : games) {
        if (!between(g, a, b)) continue;
        if (winner(g) == a)
            ++n.first;
        else
            ++n.second;
    }
    return n;
}

std::vector<Pair> Crew::pairs() const {
    std::vector<Pair> out;
    for (std::size_t i = 0; i < players.size(); ++i)
        for (std::size_t j = i + 1; j < players.size(); ++j)
            out.emplace_back(players[i], players[j]);
    return out;
}

// King pairs the first two in the queue, and the challenger, queue[1], breaks. Pick gives nothing,
// as the players choose. Round goes on to search for the pair with the smallest key: fewest games
// this round, then the longest rest.
std::optional<Pair> Crew::next_pair() const {
    if (players.size() < 2) return std::nullopt;
    switch (format) {
    case Format::King:
        if (queue.size() < 2) return std::nullopt;
        return Pair{queue[1], queue[0]};
    case Format::Pick: return std::nullopt;
    case Format::Round: break;
    }
    // Last game of each player, as a position in the history.
    std::vector<std::optional<std::size_t>> last(players.size());
    // Later games overwrite earlier ones, leaving the newest index. The whole history counts here,
    // not just the current round.
    for (std::size_t i = 0; i < history.size(); ++i)
        for (std::size_t p = 0; p < players.size(); ++p)
            if (history[i].a == players[p] || history[i].b == players[p]) last[p] = i;
    using Key = std::tuple<std::uint32_t, std::optional<std::size_t>, std::optional<std::size_t>>;
    std::optional<Key> best;
    std::size_t bx = 0;
    std::size_t by = 0;
    for (std::size_t x = 0; x < players.size(); ++x)
        for (std::size_t y = x + 1; y < players.size(); ++y) {
            const auto& lx = last[x];
            const auto& ly = last[y];
            // hi is the more recent of the two last games and lo the older one. If just one player
            // has a game it goes into hi and lo stays absent; if neither has, both stay absent,
            // which ranks the pair first among equal counts.
            std::optional<std::size_t> hi;
            std::optional<std::size_t> lo;
            if (lx && ly) {
                hi = std::max(*lx, *ly);
                lo = std::min(*lx, *ly);
            } else if (lx || ly) {
                hi = lx ? lx : ly;
            }
            // std::optional orders an absent value before every present one.
            Key k{pair_games(players[x], players[y]), hi, lo};
            // Strictly less, so a tie keeps the earlier pair. With players A, B, C after a single
            // game A-B in this round, A-C and B-C both get the key (0, 0, absent); A-C is kept,
            // and C, who has not played, breaks.
            if (!best || k < *best) {
                best = k;
                bx = x;
                by = y;
            }
        }
    // Whoever has waited longer breaks.
    if (last[bx] && (!last[by] || *last[by] < *last[bx])) return Pair{players[by], players[bx]};
    return Pair{players[bx], players[by]};
}

// Rows exist for current players only, but games against someone since removed still count for
// those who remain.
std::vector<Standing> Crew::standings() const {
    std::vector<Standing> rows;
    rows.reserve(players.size());
    for (const std::string& p : players) rows.push_back({p, 0, 0});
    for (const Rec& g : history)
        for (Standing& r : rows) {
            if (r.name == winner(g)) ++r.wins;
            if (r.name == loser(g)) ++r.losses;
        }
    // Stable, so players level on both wins and losses stay in joining order.
    std::stable_sort(rows.begin(), rows.end(), [](const Standing& x, const Standing& y) {
        if (x.wins != y.wins) return x.wins > y.wins;
        return x.losses < y.losses;
    });
    return rows;
}

} // namespace pool_client::party

namespace pool_core::json {

using pool_client::party::Crew;
using pool_client::party::Format;
using pool_client::party::Kind;
using pool_client::party::Rec;

// These specializations must stand before the first use of from_text or to_text with Crew below,
// which is why the namespace is reopened here.
template <>
inline constexpr auto form<Kind> =
    enumeration<Kind>("Kind", {{"Eight", Kind::Eight}, {"Nine", Kind::Nine}, {"Kids", Kind::Kids}});
template <>
inline constexpr auto form<Format> = enumeration<Format>("Format", {{"King", Format::King},
                                                                    {"Round", Format::Round},
                                                                    {"Pick", Format::Pick}});
template <>
inline constexpr auto form<Rec> = record<Rec>("Rec", req("at", &Rec::at), req("a", &Rec::a),
                                              req("b", &Rec::b), req("won", &Rec::won),
                                              req("kind", &Rec::kind));
template <>
inline constexpr auto
    form<Crew> = record<Crew>("Crew", req("name", &Crew::name), req("players", &Crew::players),
                              req("kind", &Crew::kind), req("format", &Crew::format),
                              req("queue", &Crew::queue), req("round_at", &Crew::round_at),
                              req("history", &Crew::history));

} // namespace pool_core::json

namespace pool_client::party {

namespace json = pool_core::json;

namespace {

// Applies the limits of add to a group from the file: names are compared lower-cased, so Ann and
// ANN together refuse the whole group.
bool players_ok(const Crew& c) {
    if (!name_ok(c.name) || c.players.size() > MAX_PLAYERS) return false;
    if (!std::all_of(c.players.begin(), c.players.end(), [](auto& p) { return name_ok(p); }))
        return false;
    std::vector<std::u32string> low;
    for (const std::string& p : c.players) {
        std::u32string l = lower(p);
        if (std::find(low.begin(), low.end(), l) != low.end()) return false;
        low.push_back(std::move(l));
    }
    return true;
}

} // namespace

pool_core::Result<Read> read(std::string_view text) {
    if (text.size() > MAX_FILE)
        return pool_core::err("document of " + std::to_string(text.size()) + " bytes, over " +
                              std::to_string(MAX_FILE));
    std::string why;
    std::optional<std::vector<Crew>> doc = json::from_text<std::vector<Crew>>(text, &why);
    if (!doc) return pool_core::err(std::move(why));
    Read r;
    r.listed = doc->size();
    for (Crew& c : *doc) {
        // Tested before a group is taken, so exactly MAX_CREWS groups load without setting
        // dropped, while one more sets it.
        if (r.crews.size() == MAX_CREWS) {
            r.dropped = true;
            break;
        }
        if (!players_ok(c)) {
            r.dropped = true;
            continue;
        }
        // Measured before both cuts, so either marks the result as dropped. Bad games go first: of
        // 305 games with 3 bad, the remaining 302 lose just their two oldest.
        std::size_t before = c.history.size();
        std::erase_if(c.history, [](const Rec& g) {
            return !name_ok(g.a) || !name_ok(g.b) || g.a == g.b || g.won >= 2;
        });
        if (c.history.size() > MAX_HISTORY)
            c.history.erase(c.history.begin(),
                            c.history.begin() +
                                static_cast<std::ptrdiff_t>(c.history.size() - MAX_HISTORY));
        r.dropped = r.dropped || c.history.size() != before;
        // The queue in the file is not checked but rebuilt from the players; such a repair does
        // not set dropped.
        c.sync_queue();
        r.crews.push_back(std::move(c));
    }
    return r;
}

std::string write(const std::vector<Crew>& crews) {
    return json::to_text(crews);
}

namespace {

void say(const std::string& line) {
    diag::line(line);
}

} // namespace

std::vector<Crew> load() {
    // A file that cannot be read is kept aside by the store itself, with its
    // line; one that does not parse or loses groups or games is kept here
    // without a line of its own.
    std::optional<std::string> text = account::store::read(FILE_NAME, MAX_FILE);
    if (!text) return {};
    pool_core::Result<Read> r = read(*text);
    if (!r) {
        say("компании не прочитаны: " + r.error());
        account::store::keep_aside(FILE_NAME, MAX_FILE);
        return {};
    }
    if (r->crews.size() != r->listed)
        say("компании: из " + std::to_string(r->listed) + " годятся " +
            std::to_string(r->crews.size()));
    // Lost games alone also lead here, without a line. The copy has to be made now, because the
    // next save replaces the whole file.
    if (r->dropped) account::store::keep_aside(FILE_NAME, MAX_FILE);
    // The explicit move avoids a copy: a member reached through r is not moved implicitly on
    // return.
    return std::move(r->crews);
}

bool save(const std::vector<Crew>& crews) {
    return account::store::write(FILE_NAME, write(crews));
}

} // namespace pool_client::party
