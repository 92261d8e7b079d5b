/*
 * Binds look roles to the theme's materials: danger to the danger material, and a role with a
 * shade name to the main group's material of the control type of that name.
 */
#include "game/theme/LookTheme.hpp"

#include "engine/Node.hpp"
#include "game/looks/LookMaterials.hpp"
#include "game/theme/ColorMaster.hpp"

#include <cstring>

void BindLooksToTheme(ColorMaster& colorMaster, LookBook& book) {
    // The danger rim keeps its red through every hue of the panel.
    if (colorMaster.dangerMaterial) book.Bind(LookRole::Danger, colorMaster.dangerMaterial);
    for (int i = 0; i < kLookRoleCount; ++i) {
        const char* shade = ShadeControlName(LookRole(i));
        if (!shade) continue;
        for (int32_t t = 0; t < kShadeControlTypeCount; ++t) {
            // Compares the text, not the pointers, as the names come from separate functions. A
            // shade name that matches no type binds nothing.
            if (std::strcmp(ShadeControlTypeName(ShadeControlType(t)), shade) != 0) continue;
            if (const ShadeControlGroup* group =
                    colorMaster.GetShadeControlGroup(book.node(), ShadeControlType(t)))
                book.Bind(LookRole(i), group->mainGroup.material);
            break;
        }
    }
}
