/*
 * Parses scene text into a tree and hands its top-level tables to the classes that want them. Each
 * Apply opens a Schema on one table, lets the caller's function pull fields through it and returns
 * the error collected on the way. Reading marks entries as used and notes the names asked for,
 * both in the tree and in Impl. CheckAllUsed relies on those marks, so it only makes sense after
 * every class has been applied. A listing scene takes the same path with an empty tree.
 */
#include "engine/scenedata/SceneData.hpp"

#include "engine/FileRead.hpp"
#include "engine/scenedata/SchemaSink.hpp"
#include "engine/scenedata/TomlReader.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {
// Edits from a to b, a swap of two neighbours counting as one (the common typo).
size_t EditDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the cost of turning the first i characters of a into the first j of b. Row and
    // column 0 are pure insertions and deletions.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min(
                {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            // For "raet" against "rate" the last cell sees the crossed pair and takes d[2][2] + 1
            // = 1, where plain replacements would cost 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// " (did you mean x?)" when one known name is a near miss of `name`.
std::string Hint(std::string_view name, const std::vector<std::string>& known) {
    const std::string* best = nullptr;
    // Starts one above the largest distance accepted, because the test below is strict. Names of
    // up to 7 characters allow 1 edit, 8 to 11 allow 2. On a tie the name known first wins.
    size_t bestDistance = std::max<size_t>(1, name.size() / 4) + 1;
    for (const std::string& candidate : known) {
        size_t d = EditDistance(name, candidate);
        if (d < bestDistance) bestDistance = d, best = &candidate;
    }
    return best ? " (did you mean " + *best + "?)" : "";
}

// The earliest unread entry found so far. The pointers lead into the tree, so it must not outlive
// it; the table is kept for its knownKeys.
struct Unused {
    const SceneEntry* entry = nullptr;
    const SceneNode* table = nullptr;
    std::string path;
};

void FindUnused(const SceneNode& node, const std::string& path, Unused& first);

void FindUnusedIn(const SceneNode& table, const std::string& path, Unused& first) {
    for (const SceneEntry& entry : table.entries) {
        std::string entryPath = path.empty() ? entry.key : path + "." + entry.key;
        if (!entry.used) {
            // Positions are compared because the walk follows nesting, which need not match file
            // order: a subtable may be written well after its parent.
            if (!first.entry || entry.keyPos < first.entry->keyPos)
                first = {&entry, &table, std::move(entryPath)};
            // An unread table is reported as a whole, so its contents are not searched.
            continue;
        }
        FindUnused(entry.value, entryPath, first);
    }
}

void FindUnused(const SceneNode& node, const std::string& path, Unused& first) {
    if (node.kind == SceneNode::Kind::Table) FindUnusedIn(node, path, first);
    if (node.kind == SceneNode::Kind::Array)
        for (size_t i = 0; i < node.items.size(); ++i)
            FindUnused(node.items[i], path + "[" + std::to_string(i) + "]", first);
}
} // namespace

// State that outlives one Apply. The sink of each Apply points into overrides and listed.
struct SceneData::Impl {
    std::string displayName;
    SceneNode root;
    std::vector<std::string> appliedTables;
    std::vector<std::string> overrides;
    bool listing = false;
    std::vector<KeyEntry> listed;
};

SceneData::SceneData(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// The moves and the destructor are defined here because unique_ptr needs the complete Impl. A
// moved-from SceneData holds null and may only be assigned to or destroyed.
SceneData::SceneData(SceneData&&) noexcept = default;
SceneData& SceneData::operator=(SceneData&&) noexcept = default;
SceneData::~SceneData() = default;

const std::string& SceneData::DisplayName() const {
    return impl_->displayName;
}

namespace {
// Follows a dotted path down the tables: the last entry found, and what of the path is left.
const SceneEntry* Follow(const SceneNode& root, std::string_view& path) {
    // Consumes the path as it goes. If "Game.widgets.missing" stops after two steps, the widgets
    // entry is returned and "missing" is left. Arrays end the walk, as only tables are searched by
    // name.
    const SceneNode* node = &root;
    const SceneEntry* last = nullptr;
    while (!path.empty()) {
        const size_t dot = path.find('.');
        const SceneEntry* entry =
            node->kind == SceneNode::Kind::Table ? node->Find(path.substr(0, dot)) : nullptr;
        if (!entry) break;
        last = entry;
        node = &entry->value;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return last;
}
} // namespace

uint32_t SceneData::LineOf(std::string_view path) const {
    const SceneEntry* entry = Follow(impl_->root, path);
    if (!entry) return 0;
    return entry->keyPos.line ? entry->keyPos.line : entry->value.pos.line;
}

bool SceneData::Has(std::string_view path) const {
    // A leftover path means only an enclosing table was found. An empty path finds no entry and
    // gives false.
    return Follow(impl_->root, path) && path.empty();
}

Result<SceneData> SceneData::LoadText(std::string_view text, std::string displayName) {
    Result<SceneNode> root = ReadToml(text, displayName);
    if (!root) return MakeError(root.error());
    auto impl = std::make_unique<Impl>();
    // Moved only now, since ReadToml needed the name for its messages.
    impl->displayName = std::move(displayName);
    impl->root = std::move(root).value();
    return SceneData(std::move(impl));
}

SceneData SceneData::Listing() {
    auto impl = std::make_unique<Impl>();
    impl->displayName = "(key reference)";
    impl->listing = true;
    return SceneData(std::move(impl));
}

const std::vector<KeyEntry>& SceneData::Listed() const {
    return impl_->listed;
}

Result<SceneData> SceneData::LoadFile(const std::string& path) {
    auto text = ReadFileText(path, kMaxSceneFileSize, "a scene file");
    if (!text) return MakeError(text.error());
    return LoadText(*text, path);
}

Result<void> SceneData::Apply(std::string_view table,
                              const std::function<void(Schema&)>& describe) {
    Schema::Sink sink;
    sink.file = impl_->displayName;
    auto& overrides = impl_->overrides;
    // The dot keeps a repeated Apply of "Game" from erasing the keys of "GameMaster".
    const std::string prefix = std::string(table) + ".";
    std::erase_if(overrides, [&](const std::string& k) { return k.starts_with(prefix); });
    sink.overrides = &overrides;
    if (impl_->listing) sink.listing = &impl_->listed;
    auto& applied = impl_->appliedTables;
    // Noted even when the file lacks the table, so a misspelt header can be matched to the name
    // the code wanted.
    if (std::find(applied.begin(), applied.end(), table) == applied.end())
        applied.emplace_back(table);
    const SceneNode* node = nullptr;
    if (const SceneEntry* entry = impl_->root.Find(table)) {
        entry->used = true;
        node = &entry->value;
        if (node->kind != SceneNode::Kind::Table) {
            // A schema on the root with an empty path makes the message name just the table.
            Schema(sink, &impl_->root, "").Reject(node, entry->key, -1, "must be a table");
            return MakeError(sink.message);
        }
    }
    // With no such table node stays null, and describe still runs: every read finds nothing and
    // the defaults stay. A listing scene needs this run to collect its keys.
    Schema schema(sink, node, std::string(table));
    describe(schema);
    // describe is not stopped by a rejected field, so later fields are still read. Fields that
    // read cleanly keep their new values even when an error is returned.
    if (sink.failed) return MakeError(sink.message);
    return {};
}

const std::vector<std::string>& SceneData::Overrides() const {
    return impl_->overrides;
}

Result<void> SceneData::CheckAllUsed() const {
    Unused first;
    FindUnusedIn(impl_->root, "", first);
    if (!first.entry) return {};
    bool top = first.table == &impl_->root;
    std::string what =
        top && first.entry->value.kind == SceneNode::Kind::Table ? "unknown table" : "unknown key";
    // A top-level name is compared with the tables applied so far, a deeper one with the keys a
    // schema asked for in that same table.
    const std::vector<std::string>& known = top ? impl_->appliedTables : first.table->knownKeys;
    return MakeError(Where(impl_->displayName, first.entry->keyPos) + first.path + ": " + what +
                     Hint(first.entry->key, known));
}
