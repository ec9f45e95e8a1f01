/*
 * Turns the text of a server frame into a checked ToClient or an error string. The text overload
 * of read_to_client scans the JSON and hands the root to the value overload, which converts it and
 * passes the outcome to finish. There SeatCheck visits the message, and only one that passes is
 * moved into the result. The name tables at namespace scope are built once from the same form
 * declaration that drives the conversion.
 */
#include "core/src/proto.h"

#include "core/src/proto_forms.h"

#include <exception>

namespace pool_core::proto {

namespace {

// The comma fold runs left to right, so slot i holds the wire name of row i.
template <class... A> constexpr auto wire_names(const json::Tagged<ToClient, A...>& t) {
    std::array<std::string_view, KIND_COUNT> out{};
    std::size_t i = 0;
    std::apply([&](const auto&... a) { ((out[i++] = a.wire), ...); }, t.alts);
    return out;
}

// KIND_NAMES takes its order from the form's rows: they must follow the variant.
constexpr bool rows_follow_variant() {
    using Rows = std::remove_cvref_t<decltype(json::form<ToClient>.alts)>;
    // Compares each row's payload type with the variant alternative at the same index, so two
    // swapped rows stop the build.
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return (std::is_same_v<typename std::tuple_element_t<I, Rows>::payload,
                               std::variant_alternative_t<I, ToClient::Kind>> &&
                ...);
    }
    (std::make_index_sequence<KIND_COUNT>{});
}
static_assert(rows_follow_variant());

// Seats, winners and breakers index two-element fields downstream: anything
// but 0 or 1 refuses the message here rather than reaching them.
struct SeatCheck {
    std::string error;

    bool seat(std::uint64_t v, std::string_view what) {
        if (v <= 1) return true;
        // Only the first bad value is described; later ones leave the text alone.
        if (error.empty())
            error = "invalid value: " + std::string(what) + " " + std::to_string(v) +
                    ", expected 0 or 1";
        return false;
    }
    // An absent value passes, for instance when a game has no winner yet.
    bool seat(const std::optional<std::uint8_t>& v, std::string_view what) {
        return !v || seat(*v, what);
    }
    bool game(const rules::Game& g) { return seat(g.turn, "turn") && seat(g.winner, "winner"); }
    bool row(const tape::TapeRow& r) { return seat(r.seat, "seat") && seat(r.winner, "winner"); }

    bool operator()(const Start& m) { return seat(m.seat, "seat") && game(m.game); }
    bool operator()(const Resumed& m) { return seat(m.seat, "seat") && game(m.game); }
    bool operator()(const Look& m) { return game(m.game); }
    bool operator()(const Shot& m) { return seat(m.verdict.winner, "winner") && game(m.game); }
    bool operator()(const Timeout& m) { return game(m.game); }
    bool operator()(const Trend& m) { return seat(m.seat, "seat"); }
    bool operator()(const Rps& m) { return seat(m.seat, "seat"); }
    bool operator()(const RpsShow& m) { return seat(m.breaker, "breaker"); }
    bool operator()(const Chat& m) { return seat(m.seat, "seat"); }
    // Visits the nested message with this same checker, so its seats are held to the same rule and
    // its error lands in the same string.
    bool operator()(const Seen& m) { return std::visit(*this, m.msg->kind); }
    bool operator()(const Tape& m) { return row(m.row) && game(m.tape.start); }
    bool operator()(const Tapes& m) {
        for (const auto& r : m.list)
            if (!row(r)) return false;
        return true;
    }
    // Kinds without an overload above land here and pass unchecked. A new kind that carries a
    // seat, winner or game needs its own overload, or bad values get through.
    template <class K> bool operator()(const K&) { return true; }
};

ReadResult finish(std::optional<ToClient> msg, std::string error) {
    ReadResult r;
    if (!msg) {
        r.error = error.empty() ? "unreadable message" : std::move(error);
        return r;
    }
    SeatCheck check;
    // The check runs before the move below, so a refused result carries an error and no message.
    if (!std::visit(check, msg->kind)) {
        r.error = std::move(check.error);
        return r;
    }
    r.msg = std::move(msg);
    return r;
}

} // namespace

// Stays above KIND_TYPES, whose initializer reads it.
const std::array<std::string_view, KIND_COUNT> KIND_NAMES = wire_names(json::form<ToClient>);

const std::array<std::string_view, KIND_COUNT> KIND_TYPES = [] {
    // The returned views point into these strings, so they must be static: locals would be
    // destroyed when the lambda returns.
    static std::array<std::string, KIND_COUNT> storage;
    std::array<std::string_view, KIND_COUNT> out{};
    for (std::size_t i = 0; i < KIND_COUNT; ++i) {
        json::append_camel(storage[i], KIND_NAMES[i]);
        out[i] = storage[i];
    }
    return out;
}();

ReadResult read_to_client(const json::Value& value) {
    try {
        std::string error;
        auto msg = json::from_value<ToClient>(value, &error);
        return finish(std::move(msg), std::move(error));
    } catch (const std::exception& e) {
        // Exceptions derived from std::exception, such as a failed allocation, become an error
        // result here instead of reaching the caller.
        return {std::nullopt, std::string("reader failure: ") + e.what()};
    }
}

ReadResult read_to_client(std::string_view text) {
    try {
        std::string error;
        json::Value root;
        if (!json::scan(text, root, &error))
            return {std::nullopt, error.empty() ? "malformed JSON" : std::move(error)};
        return read_to_client(root);
    } catch (const std::exception& e) {
        return {std::nullopt, std::string("reader failure: ") + e.what()};
    }
}

} // namespace pool_core::proto
