/*
 * Defines the roles once, as a macro list, and builds the enum from it; the name table behind
 * ShadeControlTypeName is expanded from the same list. A role added to the list therefore gets its
 * enum value and its name together, and only the count has to be raised by hand. The position in
 * the list is the role's number, so inserting or moving an entry renumbers those after it, while
 * one added at the end leaves the existing numbers alone.
 */
#pragma once
// ShadeControlType: the role of a tinted element, which picks its shade groups.

#include <cstdint>

// Every role in value order; expanded wherever the names are needed.
#define BITCAVE_SHADE_CONTROL_TYPES(X)                                                             \
    X(MainButton)                                                                                  \
    X(MainButtonIcon)                                                                              \
    X(CenterMainText)                                                                              \
    X(CenterSecondaryText)                                                                         \
    X(CenterSpecialText)                                                                           \
    X(SpriteMain)                                                                                  \
    X(SpriteSecondary)                                                                             \
    X(BitSpriteMain)                                                                               \
    X(BitSpriteSecondary)                                                                          \
    X(BitOuterSpriteMain)                                                                          \
    X(BitOuterSpriteSecondary)                                                                     \
    X(EnergySpriteMain)                                                                            \
    X(EnergySpriteSecondary)                                                                       \
    X(OuterText)                                                                                   \
    X(OuterSliderBackground)                                                                       \
    X(OuterSliderFill)                                                                             \
    X(OuterSliderHandle)                                                                           \
    X(OuterSliderHandleText)                                                                       \
    X(QuestMainText)                                                                               \
    X(QuestSliderText)                                                                             \
    X(QuestSliderBack)                                                                             \
    X(QuestSliderFill)                                                                             \
    X(Banner)                                                                                      \
    X(BannerText)                                                                                  \
    X(Outer)                                                                                       \
    X(GameEffects)                                                                                 \
    X(BannerSpriteMain)                                                                            \
    X(BannerSpriteSecondary)                                                                       \
    X(GhostEnemySpriteMain)                                                                        \
    X(GhostEnemySpriteSecondary)                                                                   \
    X(TitleTextTop)                                                                                \
    X(TitleTextBottom)

// The expansion gives no explicit values, so they run from 0 without gaps: MainButton is 0,
// MainButtonIcon 1, SpriteMain 5 and TitleTextBottom 31. The name lookup indexes its table with
// these numbers and relies on there being no gaps.
enum class ShadeControlType : int32_t {
#define BITCAVE_SHADE_CONTROL_ENUM(name) name,
    BITCAVE_SHADE_CONTROL_TYPES(BITCAVE_SHADE_CONTROL_ENUM)
#undef BITCAVE_SHADE_CONTROL_ENUM
};

// Must equal the number of entries in the list. A static_assert beside the name table compares the
// two, so adding a role without raising this stops the build. It is also the exclusive upper bound
// of the name lookup: 31 still has a name, 32 gives "Unknown".
constexpr int32_t kShadeControlTypeCount = 32;

// The role's name as written in code and scene data; "Unknown" outside the 32.
const char* ShadeControlTypeName(ShadeControlType type);
