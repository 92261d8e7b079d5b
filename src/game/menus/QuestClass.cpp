#include "game/menus/QuestClass.hpp"

#include "engine/scenedata/Schema.hpp"

void QuestClass::Describe(Schema& s) {
    s.Enum("questType", questType,
           {{"Rounds", QuestType::Rounds},
            {"Collect", QuestType::Collect},
            {"Multiplier", QuestType::Multiplier},
            {"Best", QuestType::Best}});
    s.Field("isHard", isHard);
    // A target of 0 would be complete before it was started.
    s.Field("targetValueRange", targetValueRange).Within(1, 1000000);
    s.Field("rewardValueRange", rewardValueRange).Min(0);
}
