/*
 * Turns text such as "Open(3); Close" into a function that runs the named actions in order. Add
 * fills a table from name to handler and argument kind; Resolve splits the text at semicolons, and
 * ResolveOne checks each call against the table and binds its parsed argument. Mistakes in the
 * text are therefore reported on resolving, before any handler runs, and an action must be added
 * before text naming it is resolved.
 */
#include "engine/ui/UiActions.hpp"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool IsIdentifier(std::string_view s) {
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s.front()))) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

bool ParseNumber(std::string_view s, double& out, bool integer) {
    // strtol and strtod need a terminated string, which a view may not be.
    std::string text(s);
    // Empty text would otherwise pass as 0, because end would already be at the terminator.
    if (text.empty()) return false;
    char* end = nullptr;
    if (integer) {
        long v = std::strtol(text.c_str(), &end, 10);
        out = double(v);
    } else {
        out = std::strtod(text.c_str(), &end);
    }
    // The whole text must be used up: "12px" stops at the p and fails, as does "3.5" for an
    // integer.
    return end && *end == '\0';
}

const char* KindName(UiArgKind kind) {
    switch (kind) {
    case UiArgKind::None:
        return "no argument";
    case UiArgKind::Int:
        return "an integer";
    case UiArgKind::Float:
        return "a number";
    case UiArgKind::Bool:
        return "true or false";
    case UiArgKind::Name:
        return "a name";
    }
    return "";
}
} // namespace

void UiActions::Add(std::string name, std::function<void()> handler) {
    // Wraps a handler without argument in the common signature, so ResolveOne can bind both sorts
    // alike.
    actions_[std::move(name)] = {
        UiArgKind::None, [h = std::move(handler)](const UiArg&) { h(); }, {}};
}

void UiActions::Add(std::string name, UiArgKind kind, Handler handler,
                    std::vector<std::string> names) {
    actions_[std::move(name)] = {kind, std::move(handler), std::move(names)};
}

bool UiActions::Has(std::string_view name) const {
    return actions_.find(name) != actions_.end();
}

Result<std::function<void()>> UiActions::ResolveOne(std::string_view call) const {
    call = Trim(call);
    std::string_view name = call, argText;
    bool hasArg = false;
    if (size_t open = call.find('('); open != std::string_view::npos) {
        if (call.back() != ')') return MakeError("\"" + std::string(call) + "\" misses its ')'");
        name = Trim(call.substr(0, open));
        // For "Open(3)" open is 4 and the size 7, so this takes 1 character, the "3". Empty
        // brackets count as no argument, which only UiArgKind::None accepts.
        argText = Trim(call.substr(open + 1, call.size() - open - 2));
        hasArg = !argText.empty();
    }
    auto it = actions_.find(name);
    if (it == actions_.end()) return MakeError("no action named \"" + std::string(name) + "\"");
    const Entry& entry = it->second;
    UiArg arg;
    arg.kind = entry.kind;
    bool ok = true;
    switch (entry.kind) {
    case UiArgKind::None:
        ok = !hasArg;
        break;
    case UiArgKind::Int:
        ok = ParseNumber(argText, arg.number, true);
        break;
    case UiArgKind::Float:
        ok = ParseNumber(argText, arg.number, false);
        break;
    case UiArgKind::Bool:
        ok = argText == "true" || argText == "false";
        arg.flag = argText == "true";
        break;
    case UiArgKind::Name:
        // An empty list of names lets any identifier through.
        ok = IsIdentifier(argText) &&
             (entry.names.empty() ||
              std::find(entry.names.begin(), entry.names.end(), argText) != entry.names.end());
        arg.text = std::string(argText);
        break;
    }
    if (!ok) {
        std::string rule = std::string(name) + " takes " + KindName(entry.kind);
        if (entry.kind == UiArgKind::Name && !entry.names.empty()) {
            rule += ": one of";
            for (auto& n : entry.names)
                rule += " " + n;
        }
        return MakeError(rule);
    }
    // Copies handler and argument, so the function does not depend on the table: adding the name
    // again later leaves it unchanged.
    return std::function<void()>([handler = entry.handler, arg] { handler(arg); });
}

Result<std::function<void()>> UiActions::Resolve(std::string_view calls) const {
    std::vector<std::function<void()>> parts;
    while (true) {
        size_t semi = calls.find(';');
        std::string_view one = calls.substr(0, semi);
        // Blank pieces are skipped, so a trailing semicolon is allowed.
        if (!Trim(one).empty()) {
            auto r = ResolveOne(one);
            // One bad call fails the whole text, so a sequence is never returned in part.
            if (!r) return MakeError(r.error());
            parts.push_back(std::move(*r));
        }
        if (semi == std::string_view::npos) break;
        calls.remove_prefix(semi + 1);
    }
    if (parts.empty()) return MakeError("names no action");
    if (parts.size() == 1) return std::move(parts.front());
    return std::function<void()>([parts = std::move(parts)] {
        for (auto& p : parts)
            p();
    });
}
