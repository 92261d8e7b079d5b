/*
 * Refreshes a role's two shade records from the colour master; each lookup stands alone, so when
 * one finds nothing its old record stays and the other is still copied.
 */
#include "game/theme/ShadeControlGroup.hpp"

#include "engine/Log.hpp"
#include "game/theme/ColorMaster.hpp"

#include <string>

void ShadeControlGroup::SetShadeGroups(const ColorMaster& colorMaster) {
    if (const ShadeGroup* g = colorMaster.ShadeGroupOf(mainGroupType))
        mainGroup = *g;
    else
        Log::Error(std::string("No main group found for: ") +
                   ShadeControlTypeName(shadeControlType));
    if (const ShadeGroup* g = colorMaster.ShadeGroupOf(secondaryGroupType))
        secondaryGroup = *g;
    else
        Log::Error(std::string("No secondary group found for: ") +
                   ShadeControlTypeName(shadeControlType));
}
