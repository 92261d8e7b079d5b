#pragma once
// QuestClass: one row of the quest template table.

#include "engine/Range.hpp"
#include "game/data/QuestType.hpp"

class Schema;

struct QuestClass {
    QuestType questType = QuestType::Rounds;
    bool isHard = false;
    IntRange targetValueRange{1, 1}; // what the quest asks for, poorest to richest player
    IntRange rewardValueRange{0, 0}; // Bits paid on completion

    void Describe(Schema& s);
    bool operator==(const QuestClass&) const = default;
};
