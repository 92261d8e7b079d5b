#pragma once
// The material roles of look parts: one shared material per role, so the theme can recolour
// every part of a role at once.

#include <cstdint>
#include <string_view>

enum class LookRole : int32_t {
    PlayerMain,          // the player's body
    PlayerSecondary,     // the player's markings and shading details
    PlayerOutline,       // the player's white rim and eye whites
    EnemyMain,           // an enemy's body
    EnemySecondary,      // an enemy's markings
    EnemyOutline,        // an enemy's dark rim, brows and spikes
    GhostEnemyMain,      // the ghost enemy's body (drawn see-through)
    GhostEnemySecondary, // the ghost enemy's markings
    Eye,                 // pupils and glints, never themed
    Ink,                 // mouths and other near-black details, never themed
    BitMain,             // a Bit's core
    BitSecondary,        // a Bit's glint
    BitOuterMain,        // a Bit's frame
    BitOuterSecondary,   // a Bit's halo
    EnergyMain,          // an Energy's bolt
    EnergySecondary,     // an Energy's disc
    Glow,                // the energized aura
    Effects,             // crunch crumbs
    Danger,              // an enemy's danger rim and spikes: its red held whatever the hue
    Count
};

constexpr int kLookRoleCount = int(LookRole::Count);

// The name the scene data uses ("PlayerMain").
const char* LookRoleName(LookRole role);
// The role of that name; false when there is none.
bool LookRoleFromName(std::string_view name, LookRole& out);
// The shade-control role the colour theme knows this role by ("SpriteMain"), or null for a
// role the theme leaves alone.
const char* ShadeControlName(LookRole role);
