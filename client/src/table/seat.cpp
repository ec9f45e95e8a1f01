/*
 * Keeps a match's code and token, and the account they belong to, in two entries of the account
 * store. Writing joins the two parts with a space; reading trims and checks them again, so a
 * damaged entry counts as none. The owner has its own entry, and remove clears both.
 */
#include "client/src/table/seat.h"

#include "client/src/kit/account.h"
#include "client/src/kit/diag.h"

#include <algorithm>
#include <string>

namespace pool_client::seat {

namespace {

// Explicit ASCII ranges keep the result independent of the locale.
bool part_ok(std::string_view s) {
    return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The result is a view into the caller's text and lives no longer than it.
std::string_view trim(std::string_view s) {
    const auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

} // namespace

std::optional<std::pair<std::string, std::string>> parse(std::string_view text) {
    const std::string_view line = trim(text);
    // Splits at the first space; a second one stays in the token and makes it fail the check. "AB
    // cd" with a newline gives AB and cd.
    const auto gap = line.find(' ');
    if (gap == std::string_view::npos) return std::nullopt;
    const std::string_view code = line.substr(0, gap);
    const std::string_view token = line.substr(gap + 1);
    if (!part_ok(code) || !part_ok(token)) return std::nullopt;
    return std::pair{std::string(code), std::string(token)};
}

bool save(std::string_view code, std::string_view token) {
    std::string line;
    line.reserve(code.size() + 1 + token.size());
    line.append(code);
    line.push_back(' ');
    line.append(token);
    // The token is a credential: the entry is the owner's alone.
    return account::store::write(ENTRY, line, true);
}

std::optional<std::pair<std::string, std::string>> load() {
    const auto text = account::store::read(ENTRY, MAX_ENTRY);
    if (!text) return std::nullopt;
    auto seat = parse(*text);
    // Logs the failure without the entry's text, which may hold the token.
    if (!seat) diag::line("запомненное место не разобрано — пропускаю");
    return seat;
}

bool save_owner(std::optional<std::string_view> code) {
    // True is returned only when an owner was written; clearing the entry gives false.
    if (!code || !(code->empty() || part_ok(*code))) {
        account::store::remove(OWNER);
        return false;
    }
    // An older owner left in place would name the wrong account.
    if (account::store::write(OWNER, code->empty() ? "-" : *code, true)) return true;
    account::store::remove(OWNER);
    return false;
}

std::optional<std::string> load_owner() {
    const auto text = account::store::read(OWNER, MAX_ENTRY);
    if (!text) return std::nullopt;
    const std::string_view line = trim(*text);
    // A dash cannot clash with a friend code, since part_ok refuses it.
    if (line == "-") return std::string{};
    if (!part_ok(line)) return std::nullopt;
    return std::string(line);
}

void remove() {
    account::store::remove(ENTRY);
    account::store::remove(OWNER);
}

} // namespace pool_client::seat
