/*
 * Repairs a record in place and reports each change as a line of text. Numbers are moved to the
 * nearest allowed value, except a bad character index, which becomes 0; a bad quest is dropped
 * whole. An empty result means nothing was changed.
 */
#include "game/data/PlayerDataRanges.hpp"

#include <algorithm>

namespace {
// Both limits themselves are allowed. The message is built before the assignment because it quotes
// the old value.
void Total(int64_t& value, const char* name, std::vector<std::string>& changes) {
    if (value < 0) {
        changes.push_back(std::string(name) + " " + std::to_string(value) +
                          " is negative; using 0");
        value = 0;
    } else if (value > kTotalLimit) {
        changes.push_back(std::string(name) + " " + std::to_string(value) +
                          " is out of range; using " + std::to_string(kTotalLimit));
        value = kTotalLimit;
    }
}

// Countdowns may be negative, so the limit applies to both signs: -2000000000 becomes -1000000000,
// while -5 stays.
void Countdown(int64_t& value, const char* name, std::vector<std::string>& changes) {
    const int64_t kept = std::clamp(value, -kCountdownLimit, kCountdownLimit);
    if (kept == value) return;
    changes.push_back(std::string(name) + " " + std::to_string(value) + " is out of range; using " +
                      std::to_string(kept));
    value = kept;
}

// Empty when the quest can be played on; else why not.
std::string QuestProblem(const Quest& q) {
    // Compared as a number, since a decoded quest may hold a value that is no enumerator.
    const int32_t type = int32_t(q.questType);
    if (type < int32_t(QuestType::Rounds) || type > int32_t(QuestType::Best))
        return "has the unknown type " + std::to_string(type);
    auto bad = [](int64_t v) { return v < 0 || v > kQuestValueLimit; };
    // A target of 0 is refused, though 0 is fine for the current value and the reward.
    if (bad(q.currentValue) || bad(q.targetValue) || bad(q.rewardValue) || q.targetValue == 0)
        return "has values out of range";
    return {};
}

void CheckQuest(std::shared_ptr<Quest>& quest, const char* name,
                std::vector<std::string>& changes) {
    if (!quest) return;
    if (std::string why = QuestProblem(*quest); !why.empty()) {
        changes.push_back(std::string(name) + " " + why + "; a new one is drawn");
        // Clears just this member's pointer. A bad quest shared by both members is therefore
        // reported and dropped once for each.
        quest.reset();
    }
}
} // namespace

std::vector<std::string> BringIntoRange(PlayerData& d) {
    std::vector<std::string> changes;
    Total(d.bestScore, "bestScore", changes);
    Total(d.totalBits, "totalBits", changes);
    Total(d.allTimeBits, "allTimeBits", changes);
    // Valid indices run from 0 to 29, so 30 is already replaced.
    if (d.currentCharacter < 0 || d.currentCharacter >= kCharacterCount) {
        changes.push_back("currentCharacter " + std::to_string(d.currentCharacter) +
                          " is outside the character table; using 0");
        d.currentCharacter = 0;
    }
    Countdown(d.rewardRoundCountdown, "rewardRoundCountdown", changes);
    Countdown(d.adRoundCountdown, "adRoundCountdown", changes);
    Countdown(d.adBitCountdown, "adBitCountdown", changes);
    Countdown(d.rateRoundCountdown, "rateRoundCountdown", changes);
    CheckQuest(d.easyQuest, "easyQuest", changes);
    CheckQuest(d.hardQuest, "hardQuest", changes);
    return changes;
}
