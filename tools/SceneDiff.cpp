/*
 * Compares two scene texts by value and also splices them table by table. DiffSceneTexts parses
 * both, flattens each into a sorted map from key path to value text, and compares the maps; each
 * difference is then checked against the rules for values that are read only at setup. TablesText
 * and ReplaceTables work on the raw text instead, cutting it at header lines, so comments and
 * layout inside a part are kept. TableOf links the two halves, turning a changed key into the
 * table name those functions take.
 */
#include "tools/SceneDiff.hpp"

#include "engine/scenedata/SceneNode.hpp"
#include "engine/scenedata/TomlReader.hpp"
#include "game/creatures/CreatureKinds.hpp"

#include <map>

namespace {
// Values the game reads once while it builds the scene: pools, looks, synthesized sounds,
// layers, colliders. Matched as a key prefix.
struct RebuildRule {
    const char* prefix;
    const char* why;
};
// A prefix covers the key itself and everything below it, so "Looks" takes in all the looks while
// "Player.trail" does not take in a key such as "Player.trailWidth". The reason is copied into
// SceneChange::why.
constexpr RebuildRule kRebuild[] = {
    {"Looks", "the looks are built into the creatures at setup"},
    {"AudioMaster", "sounds and music are synthesized at setup"},
    {"TestMaster", "the capture mode is set up with the scene"},
    {"StandInAdService", "the advertising service starts at setup"},
    {"GameMaster.adsEnabled", "the advertising service starts at setup"},
    {"GameMaster.pcTestMode", "the developer mode is read at setup"},
    {"Player.trail", "the wake's particle system is made at setup"},
    {"EffectsMaster.digitizerLook", "the effect pools are filled at setup"},
    {"EffectsMaster.explosionLook", "the effect pools are filled at setup"},
    {"EffectsMaster.eatPopLook", "the effect pools are filled at setup"},
    {"SpawnMaster.preyMask", "collision layers are set at setup"},
    {"SpawnMaster.enemyMask", "collision layers are set at setup"},
    {"SpawnMaster.playerMask", "collision layers are set at setup"},
    {"CreatureMaster.creatureLayer", "collision layers are set at setup"},
    {"CreatureMaster.absorbedLayer", "collision layers are set at setup"},
    {"MapGenerator.widthSafeZone", "the safe zone is worked out for the screen at setup"},
    {"MapGenerator.heightSafeZone", "the safe zone is worked out for the screen at setup"},
    {"MapGenerator.openZoneScale", "the safe zone is worked out for the screen at setup"},
    {"CameraMaster.orthographicSize", "the grid is sized for the screen at setup"},
    {"CameraMaster.fitCave", "the camera is fitted to the cave at setup"},
    {"CameraMaster.topBarHeight", "the camera is fitted to the cave at setup"},
    {"CameraMaster.referenceWidth", "the camera is fitted to the cave at setup"},
    {"CameraMaster.safeAreaTop", "the camera is fitted to the cave at setup"},
    {"CameraMaster.safeAreaBottom", "the camera is fitted to the cave at setup"},
    {"CameraMaster.sideMargin", "the camera is fitted to the cave at setup"},
    {"DataMaster.adRoundCountdown", "the first countdowns are drawn as the record loads at setup"},
    {"DataMaster.adBitCountdown", "the first countdowns are drawn as the record loads at setup"},
    {"SpawnMaster.enemyTelegraphTime", "the enemy pools are filled at setup"},
};

bool StartsWithKey(const std::string& key, std::string_view prefix) {
    if (key.rfind(prefix, 0) != 0) return false;
    // The match must end at a key boundary: "Looks" matches "Looks", "Looks.shapes" and
    // "Looks[0]", but not "LooksExtra". When the lengths differ, key is the longer one, so the
    // index is in range.
    return key.size() == prefix.size() || key[prefix.size()] == '.' || key[prefix.size()] == '[';
}

// Why a change to this key waits for a rebuild; null when it does not.
const char* RebuildReason(const std::string& key) {
    // The fixed rules come first, and the first match supplies the reason. All reasons are string
    // literals, so the returned pointer stays valid.
    for (const RebuildRule& r : kRebuild)
        if (StartsWithKey(key, r.prefix)) return r.why;
    // Each creature kind's collider and pool.
    for (const CreatureKind& kind : CreatureKinds()) {
        // These key names come from the creature table, so a kind added there is covered without a
        // new rule here. The pool key is looked at only for kinds that are pooled.
        if (StartsWithKey(key, std::string("CreatureMaster.") + kind.radiusKey))
            return "the colliders are made at setup";
        if (kind.Pooled() && StartsWithKey(key, std::string("SpawnMaster.") + kind.poolKey))
            return "the creature pools are filled at setup";
    }
    return nullptr;
}

// Writes one entry per leaf value. A table "AudioMaster" holding an array of tables "sounds" gives
// keys such as "AudioMaster.sounds[0].volume". An empty table leaves no entry, so adding or
// removing one is not seen as a change.
void Flatten(const SceneNode& node, const std::string& path, std::map<std::string, std::string>& out) {
    if (node.kind == SceneNode::Kind::Table) {
        for (const SceneEntry& e : node.entries) Flatten(e.value, path.empty() ? e.key : path + "." + e.key, out);
        return;
    }
    // Only an array whose first item is a table is split by index. An array of plain values, or an
    // empty one, is a single leaf, so changing one number in it reports the whole array before and
    // after.
    bool tables = node.kind == SceneNode::Kind::Array && !node.items.empty() &&
                  node.items.front().kind == SceneNode::Kind::Table;
    if (tables) {
        for (size_t i = 0; i < node.items.size(); ++i)
            Flatten(node.items[i], path + "[" + std::to_string(i) + "]", out);
        return;
    }
    out[path] = ValueText(node);
}
} // namespace

Result<std::vector<SceneChange>> DiffSceneTexts(std::string_view before, std::string_view after,
                                                std::string_view displayName) {
    auto a = ReadToml(before, displayName);
    if (!a) return Error{a.error()};
    auto b = ReadToml(after, displayName);
    if (!b) return Error{b.error()};
    // Elements of arrays of tables are matched by position. Taking out the first of three sounds
    // therefore shows up as changes in [0] and [1], where their values differ, and removals in
    // [2].
    std::map<std::string, std::string> old, now;
    Flatten(*a, "", old);
    Flatten(*b, "", now);
    std::vector<SceneChange> changes;
    auto add = [&](const std::string& key, const std::string& x, const std::string& y) {
        SceneChange c{key, x, y, false, ""};
        if (const char* why = RebuildReason(key)) {
            c.needsRebuild = true;
            c.why = why;
        }
        // A key taken out keeps its running value until the scene is built again.
        if (y.empty() && !c.needsRebuild) {
            c.needsRebuild = true;
            c.why = "a removed key keeps its running value";
        }
        changes.push_back(std::move(c));
    };
    // New and changed keys come first, then the removed ones, each group in the map's key order
    // rather than the file's.
    for (auto& [key, value] : now) {
        auto it = old.find(key);
        if (it == old.end()) add(key, "", value);
        else if (it->second != value) add(key, it->second, value);
    }
    for (auto& [key, value] : old)
        if (!now.count(key)) add(key, value, "");
    return changes;
}

std::string TableOf(const SceneChange& change) {
    // Cuts at the first '.' or '[': "AudioMaster.sounds[2].volume" gives "AudioMaster". A key with
    // neither is returned whole.
    return change.key.substr(0, change.key.find_first_of(".["));
}

std::string Describe(const SceneChange& c) {
    return c.key + " " + (c.before.empty() ? "(new)" : c.before) + " -> " + (c.after.empty() ? "(removed)" : c.after);
}

namespace {
// "MapGenerator" for "[MapGenerator]", "[[AudioMaster.sounds]]", "[ Looks.shapes ]  # x";
// empty for lines that are not table headers (keys, values of a multi-line array).
std::string HeaderTable(std::string_view line) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '[') return "";
    ++i;
    if (i < line.size() && line[i] == '[') ++i;
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    auto ident = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    };
    // A name may not begin with a digit here, so a row like "[1, 2]," inside a multi-line array is
    // not taken for a header. A quote after the bracket is turned down the same way.
    if (i >= line.size() || !(ident(line[i]) && !(line[i] >= '0' && line[i] <= '9'))) return "";
    while (i < line.size() && ident(line[i])) ++i;
    std::string name(line.substr(start, i - start));
    // The name stopped at the first character outside ident, so for "[[AudioMaster.sounds]]" it is
    // "AudioMaster" and the rest is skipped up to the bracket.
    size_t close = line.find(']', i);
    if (close == std::string_view::npos) return "";
    return name;
}

// The text cut at table headers: (top-level table, text) in file order; keys before the first
// header belong to "".
std::vector<std::pair<std::string, std::string>> Parts(std::string_view text) {
    // The "" part is always there, even when the text opens with a header, so parts.back() is
    // valid from the first line on.
    std::vector<std::pair<std::string, std::string>> parts{{"", ""}};
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        size_t next = end == std::string_view::npos ? text.size() : end + 1;
        std::string_view line = text.substr(at, next - at);
        std::string table = HeaderTable(line);
        // Neighbouring headers of one table, such as "[Looks]" and "[Looks.shapes]", share a part.
        // A table that comes back after another gets a second part with the same name. Comment
        // lines above a header belong to the part before it.
        if (!table.empty() && table != parts.back().first) parts.push_back({table, ""});
        parts.back().second += line;
        // Ends a last line that has no line break, so text joined on after it starts on a line of
        // its own.
        if (end == std::string_view::npos && !parts.back().second.empty()) parts.back().second += "\n";
        at = next;
    }
    return parts;
}

bool In(const std::vector<std::string>& tables, const std::string& t) {
    for (auto& x : tables)
        if (x == t) return true;
    return false;
}
} // namespace

std::string TablesText(std::string_view text, const std::vector<std::string>& tables) {
    std::string out;
    // Goes through the parts rather than the list, so the file's order decides and a table split
    // over several parts is gathered whole.
    for (auto& [table, part] : Parts(text))
        if (In(tables, table)) out += part;
    return out;
}

std::string ReplaceTables(std::string_view before, std::string_view after, const std::vector<std::string>& tables) {
    // The replaced tables move to the end: with A, B, C and B listed, the result is A, C, then B
    // from after. A listed table that after lacks disappears. The other parts keep their order, so
    // keys above the first header stay on top, where TOML needs them to remain top-level.
    std::string out;
    for (auto& [table, part] : Parts(before))
        if (!In(tables, table)) out += part;
    return out + TablesText(after, tables);
}
