/*
 * Builds the named player records that the save tests encode, dump, store and load. A caller
 * passes one of the listed names to the builder, which starts from a default record and overwrites
 * just the members its branch sets, so whatever a branch leaves out keeps its default. The name
 * list and the branches are separate, so a new case has to be added to both.
 */
#include "SaveCases.hpp"

#include <limits>
#include <stdexcept>

namespace {
std::shared_ptr<Quest> MakeQuest(QuestType type, int64_t current, int64_t target, int64_t reward) {
    return std::make_shared<Quest>(Quest{type, current, target, reward});
}
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
} // namespace

const std::vector<std::string>& SaveCaseNames() {
    static const std::vector<std::string> names = {"new", "easy", "hard", "both", "extreme"};
    return names;
}

PlayerData MakeSaveCase(const std::string& name) {
    PlayerData d;
    if (name == "new") return d;
    if (name == "easy") {
        d.bestScore = 1234;
        d.totalBits = 56;
        d.allTimeBits = 789;
        d.easyQuest = MakeQuest(QuestType::Collect, 3, 50, 25);
    } else if (name == "hard") {
        d.characters[4] = true;
        d.currentCharacter = 4;
        d.hardQuest = MakeQuest(QuestType::Best, 0, 400, 120);
    } else if (name == "both") {
        d.rated = true;
        d.sound = false;
        d.characters[29] = true;
        d.currentCharacter = 29;
        d.rewardRoundCountdown = 3;
        d.adRoundCountdown = 4;
        d.adBitCountdown = 150;
        d.rateRoundCountdown = 7;
        d.easyQuest = MakeQuest(QuestType::Rounds, 1, 5, 10);
        d.hardQuest = MakeQuest(QuestType::Multiplier, 6, 20, 200);
    } else if (name == "extreme") {
        d.bestScore = kMax;
        d.totalBits = kMin;
        d.allTimeBits = -1;
        d.music = false;
        // Writes each slot, including slot 0, which is true by default: 0, 2 and 3 become true, 1
        // and 4 false.
        for (int i = 0; i < kCharacterCount; ++i)
            d.characters[i] = (i % 3) != 1;
        d.currentCharacter = std::numeric_limits<int32_t>::min();
        d.rewardRoundCountdown = -5;
        d.adRoundCountdown = kMin;
        d.adBitCountdown = kMax;
        d.rateRoundCountdown = std::numeric_limits<int32_t>::max();
        // Target minus current does not fit in int64_t here, and -7 is a raw number cast into the
        // enum.
        d.easyQuest = MakeQuest(QuestType(-7), kMin, kMax, -1);
        d.hardQuest = MakeQuest(QuestType(std::numeric_limits<int32_t>::max()), -2, 0, kMax);
    } else {
        throw std::invalid_argument("unknown save case " + name);
    }
    return d;
}
