/*
 * Copies TOML text into plain SceneNode values, so callers never touch toml++ types. ReadToml runs
 * the parser and hands the root table to Convert, which calls itself for nested tables and arrays,
 * while a syntax error goes through ParseError. With or without exceptions, the outcome is the
 * same Result.
 */
#include "engine/scenedata/TomlReader.hpp"

// Only the parser is needed; leaving the writers out keeps this file quick to compile.
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include <algorithm>

namespace {

SourcePos PosOf(const toml::source_region& r) {
    return {r.begin.line, r.begin.column};
}

// Only the payload field that matches the kind is filled; the others keep their defaults.
SceneNode Convert(const toml::node& n) {
    SceneNode out;
    out.pos = PosOf(n.source());
    switch (n.type()) {
    case toml::node_type::table:
        out.kind = SceneNode::Kind::Table;
        // Key and value positions are kept apart: for "a = 5" at the start of a line the key is at
        // column 1 and the value at column 5.
        for (auto&& [key, value] : *n.as_table())
            out.entries.push_back({std::string(key.str()), PosOf(key.source()), Convert(value)});
        // toml++ keeps keys sorted by name; messages want file order.
        std::stable_sort(
            out.entries.begin(), out.entries.end(),
            [](const SceneEntry& a, const SceneEntry& b) { return a.keyPos < b.keyPos; });
        break;
    case toml::node_type::array:
        out.kind = SceneNode::Kind::Array;
        for (const toml::node& item : *n.as_array())
            out.items.push_back(Convert(item));
        break;
    case toml::node_type::string:
        out.kind = SceneNode::Kind::String;
        out.text = n.as_string()->get();
        break;
    case toml::node_type::integer:
        out.kind = SceneNode::Kind::Int;
        out.intValue = n.as_integer()->get();
        break;
    case toml::node_type::floating_point:
        out.kind = SceneNode::Kind::Float;
        out.floatValue = n.as_floating_point()->get();
        break;
    case toml::node_type::boolean:
        out.kind = SceneNode::Kind::Bool;
        out.boolValue = n.as_boolean()->get();
        break;
    // Dates, times and date-times land here. The text is a phrase rather than the value, and
    // ValueText prints it unchanged.
    default:
        out.kind = SceneNode::Kind::Other;
        out.text = "a date or time";
        break;
    }
    return out;
}

Error ParseError(const toml::parse_error& e, std::string_view displayName) {
    const toml::source_position& at = e.source().begin;
    return MakeError(std::string(displayName) + ":" + std::to_string(at.line) + ":" +
                     std::to_string(at.column) + ": " + std::string(e.description()));
}

} // namespace

Result<SceneNode> ReadToml(std::string_view text, std::string_view displayName) {
#if TOML_EXCEPTIONS
    try {
        return Convert(toml::parse(text, displayName));
    } catch (const toml::parse_error& e) {
        return ParseError(e, displayName);
    }
#else
    // Builds without exceptions (the browser) get the error as a value.
    toml::parse_result parsed = toml::parse(text, displayName);
    // The result tests false when parsing failed, and only then may error() be read.
    if (!parsed) return ParseError(parsed.error(), displayName);
    return Convert(parsed.table());
#endif
}
