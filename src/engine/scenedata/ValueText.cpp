/*
 * Renders a SceneNode as short text to quote in a message. ValueText chooses by kind: numbers go
 * through NumberText, strings through Quoted, and arrays recurse item by item. Strings and arrays
 * end in Cut, which holds them to kMaxText bytes.
 */
#include "engine/scenedata/SceneNode.hpp"
#include "engine/scenedata/Schema.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr size_t kMaxText = 60; // longer values are cut; the line number finds the rest

// Cuts a long text down, keeping its closing `tail` (a quote or a bracket).
std::string Cut(std::string text, std::string_view tail) {
    if (text.size() <= kMaxText) return text;
    // The resize drops the old closing mark, so it is added again: with a one-byte tail, 56 bytes
    // plus "..." plus the tail make exactly 60.
    text.resize(kMaxText - 3 - tail.size());
    return text + "..." + std::string(tail);
}

std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) < 0x20)
            out += ' ';
        else
            out += c;
    }
    return Cut(out + "\"", "\"");
}
} // namespace

namespace scenedata_detail {
std::string NumberText(double value, bool single) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buf[40];
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buf, sizeof buf, "%.0f", value);
        return buf;
    }
    // Takes the fewest digits that read back as the same number; 17 are enough for a double. With
    // single set the comparison is made as float, so 0.1f gives "0.1" and not the longer digits of
    // its double form.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, value);
        if (single ? std::strtof(buf, nullptr) == float(value) : std::strtod(buf, nullptr) == value)
            break;
    }
    return buf;
}

std::string NumberText(int64_t value) {
    return std::to_string(value);
}
} // namespace scenedata_detail

std::string ValueText(const SceneNode& node) {
    using Kind = SceneNode::Kind;
    switch (node.kind) {
    case Kind::Bool:
        return node.boolValue ? "true" : "false";
    case Kind::Int:
        return scenedata_detail::NumberText(node.intValue);
    case Kind::Float: {
        // 3.0 must not read as 3 in "must be an integer (got 3.0)".
        std::string text = scenedata_detail::NumberText(node.floatValue, false);
        // The letters cover exponents, "nan" and "inf", which must not gain a ".0".
        if (text.find_first_of(".en") == std::string::npos) text += ".0";
        return text;
    }
    case Kind::String:
        return Quoted(node.text);
    case Kind::Array: {
        std::string out = "[";
        for (const SceneNode& item : node.items) {
            if (out.size() > 1) out += ", ";
            out += item.kind == Kind::Table ? "{...}" : ValueText(item);
            // Past the limit Cut drops the rest anyway, so a huge array is not walked to its end.
            if (out.size() > kMaxText) break;
        }
        return Cut(out + "]", "]");
    }
    case Kind::Table:
        return "a table";
    case Kind::Other:
        return node.text;
    }
    return {};
}
