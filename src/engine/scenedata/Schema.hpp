#pragma once
// Schema: how a class names and checks its tuning fields in the scene data.

#include "engine/Color.hpp"
#include "engine/Math.hpp"
#include "engine/Range.hpp"
#include "engine/scenedata/KeyReference.hpp"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

struct SceneNode;
class Schema;

// A class that lists its own fields: void Describe(Schema&).
template <class T>
concept Describable = requires(T& object, Schema& schema) {
    object.Describe(schema);
};

namespace scenedata_detail {
// How the number rules (Min, Max, Between, Positive, Within) see a field.
enum class Spread { One, Each, Pair }; // a number; each element of an array; both ends of a pair
struct NotANumber {}; // fields without numbers still name a parameter type for Min etc.
template <class T> struct Numbers { using Number = NotANumber; };
template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) struct Numbers<N> {
    using Number = N;
    static constexpr Spread spread = Spread::One;
    static size_t Count(const N&) { return 1; }
    static N Get(const N& v, size_t) { return v; }
};
template <class N>
requires(std::is_arithmetic_v<N> && !std::is_same_v<N, bool>) struct Numbers<std::vector<N>> {
    using Number = N;
    static constexpr Spread spread = Spread::Each;
    static size_t Count(const std::vector<N>& v) { return v.size(); }
    static N Get(const std::vector<N>& v, size_t i) { return v[i]; }
};
template <class P, class N> struct PairNumbers {
    using Number = N;
    static constexpr Spread spread = Spread::Pair;
    static size_t Count(const P&) { return 2; }
    static N Get(const P& v, size_t i) { return i ? v.y : v.x; }
};
template <> struct Numbers<FloatRange> : PairNumbers<FloatRange, float> {};
template <> struct Numbers<IntRange> : PairNumbers<IntRange, int32_t> {};
template <> struct Numbers<Vec2> : PairNumbers<Vec2, float> {};

// Every number read as a float or double lies within +-kLargestSceneNumber (1e6).
inline constexpr double kLargestSceneNumber = 1e6;

// What Field reads: a TOML bool, integer, float or string; Color from "#rrggbb" or
// "#rrggbbaa"; Vec2 from [x, y]; Vec3 from [x, y, z]; FloatRange and IntRange from [min, max];
// arrays.
template <class T, class... U> constexpr bool kOneOf = (std::is_same_v<T, U> || ...);
template <class T>
concept Readable = kOneOf<T, bool, int32_t, int64_t, float, double, std::string, Color, Vec2, Vec3,
                          FloatRange, IntRange, std::vector<float>, std::vector<double>,
                          std::vector<int32_t>, std::vector<int64_t>, std::vector<std::string>>;

// An enumeration whose type names its values: EnumNames(E), found beside E (a hidden friend of
// the class it is nested in), returns {name, value} pairs.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    EnumNames(e).begin();
};

template <class T>
concept HasNumbers = requires {
    Numbers<T>::spread;
};
template <class T>
concept IsRange = std::is_same_v<T, FloatRange> || std::is_same_v<T, IntRange>;
template <class T>
concept HasSize = requires(const T& v) {
    v.empty();
};

// Shortest text that reads back as the same float (single) or double.
std::string NumberText(double value, bool single);
std::string NumberText(int64_t value);
template <class N> std::string Bound(N v) {
    if constexpr (std::is_floating_point_v<N>)
        return NumberText(double(v), std::is_same_v<N, float>);
    else
        return NumberText(int64_t(v));
}
} // namespace scenedata_detail

// Rules on the field just read. They run only when the file gave the field and it read
// cleanly; the first broken rule is the field's error and the rest are skipped.
template <class T> class FieldRules {
  public:
    FieldRules() = default;

    FieldRules&
    Min(typename scenedata_detail::Numbers<T>::Number lo) requires scenedata_detail::HasNumbers<T> {
        return EachNumber([&](auto v) { return v >= lo; },
                          [&] { return "must be at least " + scenedata_detail::Bound(lo); });
    }
    FieldRules&
    Max(typename scenedata_detail::Numbers<T>::Number hi) requires scenedata_detail::HasNumbers<T> {
        return EachNumber([&](auto v) { return v <= hi; },
                          [&] { return "must be at most " + scenedata_detail::Bound(hi); });
    }
    // Inclusive at both ends.
    FieldRules& Between(typename scenedata_detail::Numbers<T>::Number lo,
                        typename scenedata_detail::Numbers<T>::Number hi) requires
        scenedata_detail::HasNumbers<T> {
        return EachNumber([&](auto v) { return v >= lo && v <= hi; },
                          [&] {
                              return "must be between " + scenedata_detail::Bound(lo) + " and " +
                                     scenedata_detail::Bound(hi);
                          });
    }
    FieldRules& Positive() requires scenedata_detail::HasNumbers<T> {
        return EachNumber([](auto v) { return v > 0; },
                          [] { return std::string("must be above 0"); });
    }
    // Both ends of a range inside [lo, hi]; a range always has minimum <= maximum.
    FieldRules&
    Within(typename scenedata_detail::Numbers<T>::Number lo,
           typename scenedata_detail::Numbers<T>::Number hi) requires scenedata_detail::IsRange<T> {
        return Between(lo, hi);
    }
    FieldRules& NonEmpty() requires scenedata_detail::HasSize<T> {
        if (listing_) Note("must not be empty", !value_ || !value_->empty());
        if (schema_ && value_->empty()) Fail("must not be empty");
        return *this;
    }
    FieldRules&
    OneOf(std::initializer_list<std::string_view> allowed) requires std::is_same_v<T, std::string> {
        if (!schema_ && !listing_) return *this;
        std::string rule = "must be one of ";
        bool found = false;
        for (std::string_view a : allowed) {
            found = found || (schema_ && a == *value_);
            if (rule.back() != ' ') rule += ", ";
            rule += "\"" + std::string(a) + "\"";
        }
        if (listing_)
            Note(rule,
                 !value_ || std::find(allowed.begin(), allowed.end(), *value_) != allowed.end());
        if (schema_ && !found) Fail(rule);
        return *this;
    }
    // Any other rule; `rule` says what the value must be ("must be even").
    template <class Pred> FieldRules& Check(Pred ok, std::string_view rule) {
        if (listing_) Note(rule, !value_ || ok(*value_));
        if (schema_ && !ok(*value_)) Fail(rule);
        return *this;
    }
    // What the key means, for the key reference; reading ignores it.
    FieldRules& About(std::string_view about) {
        if (listing_) (*listing_)[entry_].about = about;
        return *this;
    }

  private:
    friend class Schema;
    FieldRules(Schema* schema, const T* value, const SceneNode* node, std::string_view key)
        : schema_(schema), value_(value), node_(node), key_(key) {}
    // Listing the key: the rules only note what they ask.
    // The default is still checked, so a declaration whose default breaks its rule shows.
    FieldRules(std::vector<KeyEntry>* listing, size_t entry, const T* value = nullptr)
        : value_(value), listing_(listing), entry_(entry) {}
    void Note(std::string_view rule, bool kept = true) {
        KeyEntry& e = (*listing_)[entry_];
        if (!rule.empty()) e.rules += (e.rules.empty() ? "" : "; ") + std::string(rule);
        if (!kept && e.broken.empty()) e.broken = rule;
    }

    template <class Ok, class Text> FieldRules& EachNumber(Ok ok, Text rule);
    void Fail(std::string_view rule);

    Schema* schema_ = nullptr; // null: not in the file, or already rejected
    const T* value_ = nullptr;
    const SceneNode* node_ = nullptr;
    std::string_view key_;
    std::vector<KeyEntry>* listing_ = nullptr; // set: a listing Apply, nothing is read
    size_t entry_ = 0;
};

class Schema {
  public:
    // One value; T is any of the Readable types listed above.
    template <scenedata_detail::Readable T> FieldRules<T> Field(std::string_view key, T& value);

    // An array of tables; each row starts from Row{} and `describe(Schema&, Row&)` fills it.
    // Given in the file, the rows replace the default rows. A list whose default is empty is
    // data the file supplies, not an override; a row's fields never count as overrides.
    template <class Row, class Fn>
    FieldRules<std::vector<Row>> Field(std::string_view key, std::vector<Row>& rows, Fn&& describe);
    template <Describable Row>
    FieldRules<std::vector<Row>> Field(std::string_view key, std::vector<Row>& rows) {
        return Field(key, rows, [](Schema& s, Row& row) { row.Describe(s); });
    }

    // An enumeration written by name: Enum("wave", wave, {{"Sine", Wave::Sine}, ...}).
    template <class E>
    FieldRules<E>
    Enum(std::string_view key, E& value,
         std::initializer_list<std::pair<std::string_view, std::type_identity_t<E>>> names) {
        return EnumOf(key, value, names);
    }
    // The same for an enumeration that names its own values (EnumNames).
    template <scenedata_detail::NamedEnum E> FieldRules<E> Field(std::string_view key, E& value) {
        return EnumOf(key, value, EnumNames(value));
    }

    // A nested table; absent, `describe` still runs and every field keeps its default.
    void Table(std::string_view key, const std::function<void(Schema&)>& describe);
    template <Describable T> void Table(std::string_view key, T& object) {
        Table(key, [&object](Schema& s) { object.Describe(s); });
    }
    // A table of named tables ([Animator.states.Idle], ...), visited in file order.
    void Each(std::string_view key,
              const std::function<void(std::string_view name, Schema&)>& describe);

    bool Has(std::string_view key) const;
    // A listing Apply (SceneData::Listing): the keys are recorded with their defaults, not read.
    bool Listing() const;
    // Where this schema reads, as messages name it: "MainMenu.characters[2]".
    const std::string& Path() const { return path_; }

    // Collects the first error of one Apply in file order.
    struct Sink;

  private:
    friend class SceneData;
    template <class> friend class FieldRules;
    Schema(Sink& sink, const SceneNode* table, std::string path, bool inList = false)
        : sink_(&sink), table_(table), path_(std::move(path)), inList_(inList) {}

    // The value of `key` (marked as used), or null when absent; `name` gets the stored key.
    const SceneNode* Take(std::string_view key, std::string_view& name);
    // An array whose items are all tables, or null (absent, or rejected).
    const SceneNode* TakeRows(std::string_view key, std::string_view& name);
    Schema RowSchema(const SceneNode* rows, std::string_view name, size_t index);
    static size_t ItemCount(const SceneNode* array);
    static const SceneNode* Item(const SceneNode* array, size_t index);
    template <class E, class Names>
    FieldRules<E> EnumOf(std::string_view key, E& value, const Names& names);
    bool TakeEnum(std::string_view key, std::string_view& name, const SceneNode*& node,
                  const std::pair<std::string_view, int64_t>* names, size_t count, int64_t& out);
    // Listing: records path.key with its type and default; the entry's index.
    size_t List(std::string_view key, std::string type, std::string value);
    std::vector<KeyEntry>* Listed() const;
    // Listing: the schema of a list's row, "path.key[]".
    Schema ListedRowSchema(std::string_view key);
    // Notes that the file gave `name` a value other than the one its field held.
    void Overrode(std::string_view name);
    // Records "path.name[index]: rule (got value)" at the node's place; index < 0: none.
    void Reject(const SceneNode* at, std::string_view name, long index, std::string_view rule);

    Sink* sink_;
    const SceneNode* table_; // null: the table is not in the file
    std::string path_;
    bool inList_; // inside a row of a list or a named table: values the file alone supplies
};

template <class T>
template <class Ok, class Text>
FieldRules<T>& FieldRules<T>::EachNumber(Ok ok, Text rule) {
    using N = scenedata_detail::Numbers<T>;
    if (listing_) {
        bool kept = true;
        for (size_t i = 0; value_ && i < N::Count(*value_); ++i)
            kept = kept && ok(N::Get(*value_, i));
        Note(rule(), kept);
        return *this;
    }
    if (!schema_) return *this;
    for (size_t i = 0; i < N::Count(*value_); ++i) {
        if (ok(N::Get(*value_, i))) continue;
        if constexpr (N::spread == scenedata_detail::Spread::Each)
            schema_->Reject(Schema::Item(node_, i), key_, long(i), rule());
        else if constexpr (N::spread == scenedata_detail::Spread::Pair)
            schema_->Reject(node_, key_, -1, "both values " + rule());
        else
            schema_->Reject(node_, key_, -1, rule());
        schema_ = nullptr;
        break;
    }
    return *this;
}

template <class T> void FieldRules<T>::Fail(std::string_view rule) {
    schema_->Reject(node_, key_, -1, rule);
    schema_ = nullptr;
}

template <class Row, class Fn>
FieldRules<std::vector<Row>> Schema::Field(std::string_view key, std::vector<Row>& rows,
                                           Fn&& describe) {
    if (Listing()) {
        std::string type = "array of tables";
        if (!rows.empty()) type += ", " + std::to_string(rows.size()) + " by default";
        size_t at = List(key, std::move(type), "");
        Row scratch{};
        Schema row = ListedRowSchema(key);
        describe(row, scratch);
        return {Listed(), at, &rows};
    }
    std::string_view name;
    const SceneNode* node = TakeRows(key, name);
    if (!node) return {};
    std::vector<Row> read(ItemCount(node));
    for (size_t i = 0; i < read.size(); ++i) {
        Schema row = RowSchema(node, name, i);
        describe(row, read[i]);
    }
    if constexpr (std::equality_comparable<Row>) {
        if (!rows.empty() && !(read == rows)) Overrode(name);
    } else {
        if (!rows.empty()) Overrode(name);
    }
    rows = std::move(read);
    return {this, &rows, node, name};
}

template <class E, class Names>
FieldRules<E> Schema::EnumOf(std::string_view key, E& value, const Names& names) {
    std::vector<std::pair<std::string_view, int64_t>> table;
    for (const auto& [text, e] : names)
        table.emplace_back(text, int64_t(e));
    if (Listing()) {
        std::string rule = "must be one of ", current;
        for (const auto& [text, e] : names) {
            rule += (rule.back() == ' ' ? "\"" : ", \"") + std::string(text) + "\"";
            if (e == value) current = "\"" + std::string(text) + "\"";
        }
        size_t at = List(key, "name", current);
        FieldRules<E> listed(Listed(), at, &value);
        listed.Note(rule);
        return listed;
    }
    std::string_view name;
    const SceneNode* node = nullptr;
    int64_t read = 0;
    if (!TakeEnum(key, name, node, table.data(), table.size(), read)) return {};
    if (E(read) != value) Overrode(name);
    value = E(read);
    return {this, &value, node, name};
}
