/*
 * Turns nodes of the parsed tree into typed fields while a class describes itself. A Schema stands
 * for one table: Take looks a key up and marks it used, a Read overload converts the node, and
 * only a clean result reaches the field. Nested tables, named tables and rows get their own Schema
 * with a longer path but the same sink, where errors, overrides and listed keys gather. When the
 * sink has a listing, fields record their type and default instead of being read.
 */
#include "engine/scenedata/Schema.hpp"

#include "engine/scenedata/SchemaSink.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {
using Kind = SceneNode::Kind;

// A value that did not read: where, which array element (or -1), and the rule it broke.
struct Problem {
    // Null means the value read; callers test this and not the rule.
    const SceneNode* at = nullptr;
    long index = -1;
    std::string rule;
};

// Scalar readers: null when the value read, else the rule it broke.
const char* ReadOne(const SceneNode& n, bool& out) {
    if (n.kind != Kind::Bool) return "must be true or false";
    out = n.boolValue;
    return nullptr;
}
const char* ReadOne(const SceneNode& n, int64_t& out) {
    if (n.kind != Kind::Int) return "must be an integer";
    out = n.intValue;
    return nullptr;
}
const char* ReadOne(const SceneNode& n, int32_t& out) {
    // Read wide first so that 3000000000 is refused instead of wrapping to a negative number.
    int64_t wide = 0;
    if (const char* rule = ReadOne(n, wide)) return rule;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max())
        return "must be a 32-bit integer";
    out = int32_t(wide);
    return nullptr;
}
const char* ReadNumber(const SceneNode& n, double& out) {
    // A whole number is welcome in a float field: 5 reads as 5.0.
    if (n.kind == Kind::Int) {
        out = double(n.intValue);
    } else if (n.kind != Kind::Float) {
        return "must be a number";
    } else if (!std::isfinite(n.floatValue)) {
        // nan slips past every range rule, and inf is never a sane tuning value.
        return "must be a finite number";
    } else {
        out = n.floatValue;
    }
    return nullptr;
}
// Whatever a field's own rules say: no size, speed or time of the game comes near this, and
// larger ones overflow the physics and the meshes.
const char* WithinSceneNumbers(double v) {
    // The limit itself is allowed: 1000000 passes, 1000000.5 does not. Integer fields never come
    // through here.
    return std::fabs(v) > scenedata_detail::kLargestSceneNumber
               ? "must be between -1000000 and 1000000"
               : nullptr;
}
const char* ReadOne(const SceneNode& n, double& out) {
    // out may already be written when the limit refuses the value, so callers must discard it on
    // an error.
    if (const char* rule = ReadNumber(n, out)) return rule;
    return WithinSceneNumbers(out);
}
const char* ReadOne(const SceneNode& n, float& out) {
    double wide = 0;
    if (const char* rule = ReadNumber(n, wide)) return rule;
    // Tested before the narrowing below. 1e39 gets this message, while 2e6 fits a float and gets
    // the scene limit's.
    if (std::fabs(wide) > FLT_MAX) return "must fit in a 32-bit float";
    if (const char* rule = WithinSceneNumbers(wide)) return rule;
    out = float(wide);
    return nullptr;
}
const char* ReadOne(const SceneNode& n, std::string& out) {
    if (n.kind != Kind::String) return "must be a string";
    out = n.text;
    return nullptr;
}
const char* ReadOne(const SceneNode& n, Color& out) {
    // c_str() ends at the first NUL, so without the search a string with one inside would be
    // judged by its front part alone.
    bool ok = n.kind == Kind::String && n.text.find('\0') == std::string::npos &&
              ParseHexColor(n.text.c_str(), out);
    return ok ? nullptr : "must be a colour \"#rrggbb\" or \"#rrggbbaa\"";
}

template <class T> Problem Read(const SceneNode& n, T& out) {
    const char* rule = ReadOne(n, out);
    return rule ? Problem{&n, -1, rule} : Problem{};
}

template <class T> Problem Read(const SceneNode& n, std::vector<T>& out) {
    // An empty array reads as an empty vector; NonEmpty is the rule that refuses it. The first bad
    // element ends the read, so [1, "a"] for numbers reports index 1.
    if (n.kind != Kind::Array) return {&n, -1, "must be an array"};
    out.resize(n.items.size());
    for (size_t i = 0; i < n.items.size(); ++i)
        if (const char* rule = ReadOne(n.items[i], out[i])) return {&n.items[i], long(i), rule};
    return {};
}

// A wrong kind or length is reported on the whole value with the caller's wording, a bad element
// on its own place and index.
template <class P> Problem ReadPair(const SceneNode& n, P& out, const char* shape) {
    if (n.kind != Kind::Array || n.items.size() != 2) return {&n, -1, shape};
    if (const char* rule = ReadOne(n.items[0], out.x)) return {&n.items[0], 0, rule};
    if (const char* rule = ReadOne(n.items[1], out.y)) return {&n.items[1], 1, rule};
    return {};
}

// The game's range helpers assume minimum <= maximum.
template <class R> Problem ReadRange(const SceneNode& n, R& out) {
    Problem p = ReadPair(n, out, "must be a range [min, max]");
    // Compared only once both ends have read. [3, 1] is refused and [2, 2] is fine. The fault lies
    // in the pair, so no index is given.
    if (!p.at && out.x > out.y) p = {&n, -1, "minimum must not be above maximum"};
    return p;
}

Problem Read(const SceneNode& n, Vec2& out) {
    return ReadPair(n, out, "must be a pair [x, y]");
}
// The numbers first, then their count.
Problem Read(const SceneNode& n, Vec3& out) {
    std::vector<float> xyz;
    Problem p = Read(n, xyz);
    if (p.at) return p;
    if (xyz.size() != 3) return {&n, -1, "must hold three numbers (x, y, z)"};
    out = {xyz[0], xyz[1], xyz[2]};
    return {};
}
Problem Read(const SceneNode& n, FloatRange& out) {
    return ReadRange(n, out);
}
Problem Read(const SceneNode& n, IntRange& out) {
    return ReadRange(n, out);
}

// How the key reference names a field's type and writes its default.
template <class T> const char* TypeName() {
    // Order matters: bool also counts as integral, and std::string has an integral value_type, so
    // both must be settled before the broader tests. What reaches the last two branches must have
    // a value_type.
    if constexpr (std::is_same_v<T, bool>)
        return "true or false";
    else if constexpr (std::is_integral_v<T>)
        return "integer";
    else if constexpr (std::is_floating_point_v<T>)
        return "number";
    else if constexpr (std::is_same_v<T, std::string>)
        return "string";
    else if constexpr (std::is_same_v<T, Color>)
        return "colour";
    else if constexpr (std::is_same_v<T, Vec2>)
        return "pair [x, y]";
    else if constexpr (std::is_same_v<T, Vec3>)
        return "three numbers [x, y, z]";
    else if constexpr (std::is_same_v<T, FloatRange>)
        return "range [min, max]";
    else if constexpr (std::is_same_v<T, IntRange>)
        return "integer range [min, max]";
    else if constexpr (std::is_same_v<T, std::vector<std::string>>)
        return "array of strings";
    else if constexpr (std::is_integral_v<typename T::value_type>)
        return "array of integers";
    else
        return "array of numbers";
}

// Being no template, this wins over the arithmetic one below, which would also accept bool.
std::string Written(bool v) {
    return v ? "true" : "false";
}
template <class N>
requires std::is_arithmetic_v<N> std::string Written(N v) {
    return scenedata_detail::Bound(v);
}
std::string Written(const std::string& v) {
    std::string out = "\"";
    for (char c : v) {
        // Quotes and backslashes get a backslash in front, so that the text does not end early
        // when read back.
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}
std::string Written(const Color& c) {
    // Exactly fits the longest form: two quotes, '#', eight digits and the terminating NUL make
    // 12.
    char text[12];
    uint32_t rgba = c.ToRgba8();
    // Alpha is the low byte. 0xff8000ff is opaque and becomes "#ff8000"; 0xff800080 keeps all
    // eight digits.
    if ((rgba & 0xff) == 0xff)
        std::snprintf(text, sizeof text, "\"#%06x\"", unsigned(rgba >> 8));
    else
        std::snprintf(text, sizeof text, "\"#%08x\"", unsigned(rgba));
    return text;
}
// Covers Vec2 and both ranges. Vec3 goes to its own plain overload, which is preferred over a
// template. The number overloads must stay above, as a lookup for built-in types inside a template
// sees only earlier declarations.
template <class P>
requires requires(const P& p) {
    p.x;
    p.y;
}
std::string Written(const P& p) {
    return "[" + Written(p.x) + ", " + Written(p.y) + "]";
}
std::string Written(const Vec3& v) {
    return "[" + Written(v.x) + ", " + Written(v.y) + ", " + Written(v.z) + "]";
}
template <class T> std::string Written(const std::vector<T>& items) {
    std::string out = "[";
    // out is longer than "[" only after the first item, so no comma leads the list and an empty
    // one gives "[]".
    for (const T& item : items)
        out += (out.size() > 1 ? ", " : "") + Written(item);
    return out + "]";
}

std::string JoinPath(const std::string& base, std::string_view name) {
    // Without the empty case, paths from a schema on the root would start with a dot.
    return base.empty() ? std::string(name) : base + "." + std::string(name);
}
} // namespace

// The one place where a key is looked up for reading. It is noted in knownKeys before the lookup,
// so a key the file lacks can still be suggested for a misspelt one. name is set only on success
// and views the key stored in the tree, which FieldRules can hold after the caller's own string is
// gone.
const SceneNode* Schema::Take(std::string_view key, std::string_view& name) {
    if (!table_) return nullptr;
    // Once per key: the same table is described again by every scene built from it.
    auto& known = table_->knownKeys;
    if (std::find(known.begin(), known.end(), key) == known.end()) known.emplace_back(key);
    const SceneEntry* entry = table_->Find(key);
    if (!entry) return nullptr;
    entry->used = true;
    name = entry->key;
    return &entry->value;
}

template <scenedata_detail::Readable T>
FieldRules<T> Schema::Field(std::string_view key, T& value) {
    // The rules get an index into the list and a pointer to the default, which they check against
    // themselves.
    if (Listing()) return {Listed(), List(key, TypeName<T>(), Written(value)), &value};
    std::string_view name;
    const SceneNode* node = Take(key, name);
    if (!node) return {};
    // Read into a fresh value so that an array failing halfway leaves the field untouched.
    T read{};
    Problem p = Read(*node, read);
    if (p.at) {
        Reject(p.at, name, p.index, p.rule);
        // Empty rules do nothing, so a field that did not read yields one error and no follow-ups.
        return {};
    }
    // Compared before the assignment, while value still holds what the object was built with.
    if (!(read == value)) Overrode(name);
    // Assigned before any rule runs, because the rules test the field itself through this pointer.
    value = std::move(read);
    return {this, &value, node, name};
}

// The body of Field is visible only here, so each Readable type needs its line. A new type also
// needs a Read or ReadOne overload, a TypeName branch and a Written overload.
template FieldRules<bool> Schema::Field(std::string_view, bool&);
template FieldRules<int32_t> Schema::Field(std::string_view, int32_t&);
template FieldRules<int64_t> Schema::Field(std::string_view, int64_t&);
template FieldRules<float> Schema::Field(std::string_view, float&);
template FieldRules<double> Schema::Field(std::string_view, double&);
template FieldRules<std::string> Schema::Field(std::string_view, std::string&);
template FieldRules<Color> Schema::Field(std::string_view, Color&);
template FieldRules<Vec2> Schema::Field(std::string_view, Vec2&);
template FieldRules<Vec3> Schema::Field(std::string_view, Vec3&);
template FieldRules<FloatRange> Schema::Field(std::string_view, FloatRange&);
template FieldRules<IntRange> Schema::Field(std::string_view, IntRange&);
template FieldRules<std::vector<float>> Schema::Field(std::string_view, std::vector<float>&);
template FieldRules<std::vector<double>> Schema::Field(std::string_view, std::vector<double>&);
template FieldRules<std::vector<int32_t>> Schema::Field(std::string_view, std::vector<int32_t>&);
template FieldRules<std::vector<int64_t>> Schema::Field(std::string_view, std::vector<int64_t>&);
template FieldRules<std::vector<std::string>> Schema::Field(std::string_view,
                                                            std::vector<std::string>&);

const SceneNode* Schema::TakeRows(std::string_view key, std::string_view& name) {
    const SceneNode* node = Take(key, name);
    if (!node) return nullptr;
    if (node->kind != Kind::Array) {
        Reject(node, name, -1, "must be an array of tables");
        return nullptr;
    }
    // Every row is checked before any is described, so callers may open a Schema on each without
    // looking at its kind. An empty array passes and yields no rows.
    for (size_t i = 0; i < node->items.size(); ++i) {
        if (node->items[i].kind != Kind::Table) {
            Reject(&node->items[i], name, long(i), "must be a table");
            return nullptr;
        }
    }
    return node;
}

// The index counts from 0, as in "MainMenu.characters[2]". The final true marks the row as list
// data, which keeps its fields out of the overrides.
Schema Schema::RowSchema(const SceneNode* rows, std::string_view name, size_t index) {
    return Schema(*sink_, &rows->items[index],
                  JoinPath(path_, name) + "[" + std::to_string(index) + "]", true);
}

// ItemCount and Item serve the templates in the header, where SceneNode is only declared.
size_t Schema::ItemCount(const SceneNode* array) {
    return array->items.size();
}
const SceneNode* Schema::Item(const SceneNode* array, size_t index) {
    return &array->items[index];
}

bool Schema::TakeEnum(std::string_view key, std::string_view& name, const SceneNode*& node,
                      const std::pair<std::string_view, int64_t>* names, size_t count,
                      int64_t& out) {
    node = Take(key, name);
    if (!node) return false;
    // The rule grows with each name that fails to match, so after the loop it holds the whole
    // list. Matching is exact: "sine" is refused when the name is "Sine", and a value that is no
    // string gets the same message.
    std::string rule = "must be one of ";
    for (size_t i = 0; i < count; ++i) {
        if (node->kind == Kind::String && node->text == names[i].first) {
            // The value travels as int64_t so that this code need not be a template; EnumOf casts
            // it back.
            out = names[i].second;
            return true;
        }
        rule += (i ? ", \"" : "\"") + std::string(names[i].first) + "\"";
    }
    Reject(node, name, -1, rule);
    return false;
}

void Schema::Table(std::string_view key, const std::function<void(Schema&)>& describe) {
    // Take leaves name alone when the key is absent, and the path below needs it even then.
    std::string_view name = key;
    const SceneNode* node = Take(key, name);
    if (node && node->kind != Kind::Table) {
        Reject(node, name, -1, "must be a table");
        return;
    }
    // node may be null here; describe must run anyway so that defaults stay and a listing reaches
    // the nested keys. inList_ is handed down, so a table inside a row counts as row data too.
    Schema sub(*sink_, node, JoinPath(path_, name), inList_);
    describe(sub);
}

void Schema::Each(std::string_view key,
                  const std::function<void(std::string_view name, Schema&)>& describe) {
    if (Listing()) {
        // The names come from the file, so a listing can record only the group and never calls
        // describe.
        List(key, "named tables", "");
        return;
    }
    std::string_view name;
    const SceneNode* node = Take(key, name);
    if (!node) return;
    if (node->kind != Kind::Table) {
        Reject(node, name, -1, "must be a table");
        return;
    }
    // Serves to name the group in paths, so a bad entry is reported as "Animator.states.Idle".
    Schema group(*sink_, node, JoinPath(path_, name));
    for (const SceneEntry& entry : node->entries) {
        // The names are free, so no Take will ask for them. The keys inside each table must still
        // be read to count as used.
        entry.used = true;
        if (entry.value.kind != Kind::Table) {
            group.Reject(&entry.value, entry.key, -1, "must be a table");
            // One bad entry does not keep the later ones from being read.
            continue;
        }
        Schema sub(*sink_, &entry.value, JoinPath(group.path_, entry.key), true);
        describe(entry.key, sub);
    }
}

bool Schema::Listing() const {
    return sink_->listing != nullptr;
}

std::vector<KeyEntry>* Schema::Listed() const {
    return sink_->listing;
}

// Call only while Listing() holds, as the list is not tested here. Returns an index because a
// later push_back may move the entries, which would leave a pointer dangling. The empty rules,
// about and broken are filled in by FieldRules.
size_t Schema::List(std::string_view key, std::string type, std::string value) {
    sink_->listing->push_back(
        {JoinPath(path_, key), std::move(type), std::move(value), {}, {}, {}});
    return sink_->listing->size() - 1;
}

Schema Schema::ListedRowSchema(std::string_view key) {
    // There is no table behind the row, and "[]" stands in for an index since the entry describes
    // any row.
    return Schema(*sink_, nullptr, JoinPath(path_, key) + "[]", true);
}

// Only looks: the key is neither marked used nor noted as known, so CheckAllUsed still reports it
// unless something reads it.
bool Schema::Has(std::string_view key) const {
    return table_ && table_->Find(key);
}

void Schema::Overrode(std::string_view name) {
    // Rows and named tables have no default in the code to differ from.
    if (!inList_ && sink_->overrides) sink_->overrides->push_back(JoinPath(path_, name));
}

// at must not be null: it supplies both the position and the "got" text. For an array element it
// is the element's own node, giving for example Game.sizes[2]: must be a number (got "abc").
void Schema::Reject(const SceneNode* at, std::string_view name, long index, std::string_view rule) {
    std::string path = JoinPath(path_, name);
    if (index >= 0) path += "[" + std::to_string(index) + "]";
    sink_->Offer(at->pos, path + ": " + std::string(rule) + " (got " + ValueText(*at) + ")");
}
