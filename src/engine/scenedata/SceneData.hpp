#pragma once
// SceneData: one parsed scene file whose tables fill the tuning fields of the game's classes.

#include "engine/Result.hpp"
#include "engine/scenedata/KeyReference.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Schema;

// A scene or interface file is read whole; more than this is refused before it is parsed.
inline constexpr size_t kMaxSceneFileSize = 8u << 20;

class SceneData {
  public:
    // Errors read "file:line:column: what" for broken TOML, "file: cannot open (why)" else.
    static Result<SceneData> LoadFile(const std::string& path);
    static Result<SceneData> LoadText(std::string_view text, std::string displayName);
    // An empty scene whose Apply reads nothing and lists every key it is asked for instead,
    // with its type, its value then (on a freshly built object: the default), rules and meaning.
    static SceneData Listing();

    SceneData(SceneData&&) noexcept;
    SceneData& operator=(SceneData&&) noexcept;
    ~SceneData();

    // Fills one class's fields from its table. An absent table keeps every default.
    // The error is the first broken field in file order: "file:line: Table.key: rule (got v)".
    Result<void> Apply(std::string_view table, const std::function<void(Schema&)>& describe);
    // Once every class is applied: the first table or key in the file that nothing read.
    Result<void> CheckAllUsed() const;
    // The keys whose value in the file differs from what their field held when applied (on a
    // freshly built object: the code's default), as dotted paths ("GameMaster.adsEnabled").
    // A list of rows counts as one key, listed when its default is not empty and differs (or
    // its rows have no ==); the fields of rows and of named tables are the file's own data.
    // Applying a table again replaces its keys.
    const std::vector<std::string>& Overrides() const;

    // What a listing scene's Apply calls recorded, in the order they asked.
    const std::vector<KeyEntry>& Listed() const;

    const std::string& DisplayName() const;
    // The line of a table or key named by its dotted path ("Game.widgets.playButton.role"),
    // or of the nearest enclosing one the file has; 0 when not even the first part is there.
    uint32_t LineOf(std::string_view path) const;
    // Whether the file gives the table or key of that dotted path.
    bool Has(std::string_view path) const;

  private:
    struct Impl;
    explicit SceneData(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Apply(data, "MapGenerator", *this) for a class with void Describe(Schema&).
template <class T>
requires requires(T& object, Schema& schema) {
    object.Describe(schema);
}
Result<void> Apply(SceneData& data, std::string_view table, T& object) {
    return data.Apply(table, [&object](Schema& schema) { object.Describe(schema); });
}
