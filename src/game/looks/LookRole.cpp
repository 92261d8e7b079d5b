/*
 * Ties each look role to two fixed names held in one table: the name scene data uses and the name
 * the colour theme uses. The role's number is the table index, and lookups by name scan the same
 * rows.
 */
#include "game/looks/LookRole.hpp"

namespace {
struct RoleNames {
    const char* name;
    const char* shade;
};
// Rows stand in LookRole's order, since a role's number picks its row: EnemyMain is 3 and finds
// the fourth row, with the shade SpriteMain.
constexpr RoleNames kRoles[kLookRoleCount] = {
    {"PlayerMain", nullptr},
    {"PlayerSecondary", nullptr},
    {"PlayerOutline", nullptr},
    {"EnemyMain", "SpriteMain"},
    {"EnemySecondary", "SpriteSecondary"},
    {"EnemyOutline", nullptr},
    {"GhostEnemyMain", "GhostEnemySpriteMain"},
    {"GhostEnemySecondary", "GhostEnemySpriteSecondary"},
    {"Eye", nullptr},
    {"Ink", nullptr},
    {"BitMain", "BitSpriteMain"},
    {"BitSecondary", "BitSpriteSecondary"},
    {"BitOuterMain", "BitOuterSpriteMain"},
    {"BitOuterSecondary", "BitOuterSpriteSecondary"},
    {"EnergyMain", "EnergySpriteMain"},
    {"EnergySecondary", "EnergySpriteSecondary"},
    {"Glow", nullptr},
    {"Effects", "GameEffects"},
    {"Danger", nullptr},
};
} // namespace

const char* LookRoleName(LookRole role) {
    int i = int(role);
    return i >= 0 && i < kLookRoleCount ? kRoles[i].name : "Unknown";
}

// On a miss out keeps its old value.
bool LookRoleFromName(std::string_view name, LookRole& out) {
    for (int i = 0; i < kLookRoleCount; ++i)
        if (name == kRoles[i].name) {
            out = LookRole(i);
            return true;
        }
    return false;
}

const char* ShadeControlName(LookRole role) {
    int i = int(role);
    return i >= 0 && i < kLookRoleCount ? kRoles[i].shade : nullptr;
}
