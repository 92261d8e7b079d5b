/*
 * Turns a role into its name through a table built from the same macro list as the enum, so value
 * and index agree.
 */
#include "game/theme/ShadeControlType.hpp"

const char* ShadeControlTypeName(ShadeControlType type) {
    static const char* const names[] = {
#define BITCAVE_SHADE_CONTROL_NAME(name) #name,
        BITCAVE_SHADE_CONTROL_TYPES(BITCAVE_SHADE_CONTROL_NAME)
#undef BITCAVE_SHADE_CONTROL_NAME
    };
    static_assert(sizeof(names) / sizeof(names[0]) == kShadeControlTypeCount);
    int i = static_cast<int>(type);
    return i >= 0 && i < kShadeControlTypeCount ? names[i] : "Unknown";
}
