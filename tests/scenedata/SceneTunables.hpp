#pragma once
// The tunable values of a scene file, read off its text: every number, true/false and colour
// with the dotted path of its key ("AudioMaster.sounds[3].recipe.volume"), and the same text
// with one of them changed.

#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct SceneTunable {
    std::string path;  // "MapGenerator.randomFillPercent", "Looks.bodies[2].size#1"
    size_t offset = 0; // of the value in the text
    std::string text;  // the value as written
};

// The path without its indices: what one entry of the list of unseen keys names.
inline std::string KindOf(std::string_view path) {
    std::string out;
    bool inIndex = false;
    for (char c : path) {
        if (c == '[')
            inIndex = true;
        else if (c == ']')
            inIndex = false;
        else if (c == '#')
            break;
        else if (!inIndex)
            out += c;
    }
    return out;
}

namespace scene_tunables {
inline bool IsNumberStart(std::string_view s, size_t i) {
    char c = s[i];
    if (std::isdigit(static_cast<unsigned char>(c))) return true;
    return (c == '-' || c == '+' || c == '.') && i + 1 < s.size() &&
           std::isdigit(static_cast<unsigned char>(s[i + 1]));
}
inline bool IsWordChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
}
inline bool IsColour(std::string_view s) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    for (char c : s.substr(1))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
} // namespace scene_tunables

// Reads the values in file order. Array tables count their entries; inside a value, numbers
// after the first of a key are told apart by "#n", and keys of inline tables are named.
inline std::vector<SceneTunable> ReadTunables(std::string_view text) {
    using namespace scene_tunables;
    std::vector<SceneTunable> out;
    std::map<std::string, int> counts; // array table path (with its parents' indices) -> entries
    std::string table;                 // the current table's path, with indices
    std::string key;                   // the current key (kept over a multi-line array)
    int depth = 0, nth = 0;
    std::vector<std::string> inlineKeys; // a key inside an inline table
    std::vector<int> arrays; // per open bracket: the next entry's index in a list, -1 in a table
    size_t i = 0;
    auto lineEnd = [&](size_t from) {
        size_t e = text.find('\n', from);
        return e == std::string_view::npos ? text.size() : e;
    };
    while (i < text.size()) {
        char c = text[i];
        if (c == '#') { // comment
            i = lineEnd(i);
            continue;
        }
        if (depth == 0 && c == '[' && (i == 0 || text[i - 1] == '\n')) { // a table header
            bool array = i + 1 < text.size() && text[i + 1] == '[';
            size_t start = i + (array ? 2 : 1);
            size_t end = text.find(']', start);
            std::string name(text.substr(start, end - start));
            // Each prefix that is an array table carries its current index.
            std::string path, plain;
            size_t from = 0;
            while (true) {
                size_t dot = name.find('.', from);
                std::string part =
                    name.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
                plain += (plain.empty() ? "" : ".") + part;
                path += (path.empty() ? "" : ".") + part;
                bool last = dot == std::string::npos;
                if (last && array) {
                    int index = counts[path]++;
                    path += "[" + std::to_string(index) + "]";
                } else if (counts.count(path)) {
                    path += "[" + std::to_string(counts[path] - 1) + "]";
                }
                if (last) break;
                from = dot + 1;
            }
            table = path;
            i = lineEnd(i);
            continue;
        }
        if (c == '"') { // a string: a colour is a tunable
            size_t end = text.find('"', i + 1);
            std::string_view s = text.substr(i + 1, end - i - 1);
            if (IsColour(s) && !key.empty()) {
                std::string path = table + "." + key;
                for (auto& k : inlineKeys)
                    path += "." + k;
                if (nth) path += "#" + std::to_string(nth);
                ++nth;
                out.push_back({path, i + 1, std::string(s)});
            }
            i = end + 1;
            continue;
        }
        if (c == '[' || c == '{') {
            if (c == '{') {
                // An inline table in a list is named by its place in the list.
                std::string name = arrays.empty() || arrays.back() < 0
                                       ? ""
                                       : "[" + std::to_string(arrays.back()++) + "]";
                if (!inlineKeys.empty())
                    inlineKeys.back() += name;
                else
                    key += name;
                inlineKeys.push_back("");
                arrays.push_back(-1); // not a list
            } else {
                arrays.push_back(0);
            }
            ++depth;
            ++i;
            continue;
        }
        if (c == ']' || c == '}') {
            if (!arrays.empty()) arrays.pop_back();
            if (c == '}' && !inlineKeys.empty()) {
                inlineKeys.pop_back();
                // Back in the list: its key again, without the table's index.
                std::string& owner = inlineKeys.empty() ? key : inlineKeys.back();
                size_t at = owner.rfind('[');
                if (!arrays.empty() && arrays.back() >= 0 && at != std::string::npos)
                    owner.erase(at);
            }
            --depth;
            ++i;
            continue;
        }
        if (c == '\n' && depth == 0) {
            key.clear();
            ++i;
            continue;
        }
        if (IsWordChar(c) && !IsNumberStart(text, i)) { // a key, or a bare word value
            size_t end = i;
            while (end < text.size() && IsWordChar(text[end]))
                ++end;
            std::string word(text.substr(i, end - i));
            size_t next = text.find_first_not_of(" \t", end);
            if (next != std::string_view::npos && text[next] == '=') {
                if (!inlineKeys.empty())
                    inlineKeys.back() = word;
                else {
                    key = word;
                    nth = 0;
                }
                i = next + 1;
                continue;
            }
            if ((word == "true" || word == "false") && !key.empty()) {
                std::string path = table + "." + key;
                for (auto& k : inlineKeys)
                    path += "." + k;
                if (nth) path += "#" + std::to_string(nth);
                ++nth;
                out.push_back({path, i, word});
            }
            i = end;
            continue;
        }
        if (IsNumberStart(text, i) && !key.empty()) {
            size_t end = i + 1;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.' ||
                    ((text[end] == '-' || text[end] == '+') &&
                     (text[end - 1] == 'e' || text[end - 1] == 'E'))))
                ++end;
            std::string path = table + "." + key;
            for (auto& k : inlineKeys)
                path += "." + k;
            if (nth) path += "#" + std::to_string(nth);
            ++nth;
            out.push_back({path, i, std::string(text.substr(i, end - i))});
            i = end;
            continue;
        }
        ++i;
    }
    return out;
}

// Values near the tunable's own to try in its place, in order; the first the scene check takes
// is the one played.
inline std::vector<std::string> NearbyValues(const SceneTunable& t) {
    if (t.text == "true") return {"false"};
    if (t.text == "false") return {"true"};
    if (t.text[0] == '#') {
        std::string a = t.text, b = t.text;
        a[1] = a[1] == 'f' || a[1] == 'F' ? '0' : 'f'; // the red's high digit
        b[3] = b[3] == 'f' || b[3] == 'F' ? '0' : 'f'; // else the green's
        return {a, b};
    }
    const bool isFloat = t.text.find_first_of(".eE") != std::string::npos;
    const double v = std::stod(t.text);
    // A small value (a point of a shape, an attack time) moved by a share of itself moves by a
    // fraction of a pixel or of a millisecond: it takes a step of 0.1 first.
    const bool small = std::fabs(v) < 0.05;
    std::vector<double> tries =
        isFloat && small
            ? std::vector<double>{v + 0.1, v - 0.1, v * 1.5, v * 0.6, v + 0.01, v - 0.01, 0.5, 1}
        : isFloat ? std::vector<double>{v * 1.5, v * 0.6,  v + 1,    v - 1, v + 0.1,
                                        v - 0.1, v + 0.01, v - 0.01, 0.5,   1}
                  : std::vector<double>{v * 2, v + 10, v + 1, std::floor(v / 2), v - 1, 0, 1};
    std::vector<std::string> out;
    for (double x : tries) {
        char text[64];
        if (isFloat) {
            std::snprintf(text, sizeof text, "%.6g", x);
            std::string s = text;
            if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
            if (s != t.text && std::stod(s) != v) out.push_back(s);
        } else {
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(x));
            if (text != t.text) out.push_back(text);
        }
    }
    return out;
}

// Whether a nearby value lies below (-1) or above (1) the tunable's own; 0 for a colour or a
// true/false.
inline int SideOf(const SceneTunable& t, const std::string& value) {
    if (t.text == "true" || t.text == "false" || t.text[0] == '#') return 0;
    return std::stod(value) < std::stod(t.text) ? -1 : 1;
}

inline std::string WithValue(std::string_view text, const SceneTunable& t, std::string_view value) {
    std::string out(text.substr(0, t.offset));
    out += value;
    out += text.substr(t.offset + t.text.size());
    return out;
}
