#pragma once
// DataMaster: holds the live player record and is the ledger of score, Bits, unlocks,
// quests and offer countdowns.

#include "engine/Component.hpp"
#include "engine/Event.hpp"
#include "engine/Range.hpp"
#include "engine/scenedata/Tunable.hpp"
#include "game/data/PlayerData.hpp"

#include <cstdint>
#include <memory>
#include <string>

class Schema;
class SaveFile;
class Round;
class SaveWriter;

// What the ledger listens to.
struct DataMasterContext {
    Round& round;
};

class DataMaster : public Component {
  public:
    PlayerData data;
    std::string saveFolder; // empty: the record lives in memory only (tests, tools)
    // Why progress cannot be saved now (for the interface notice); empty once a save succeeds.
    // Set before Setup when there is no save folder at all.
    std::string saveProblem;
    Event saveProblemUpdate;

    int64_t roundScore = 0;
    Event roundScoreUpdate, bestScoreUpdate, totalBitUpdate;
    // clang-format off
#define BITCAVE_DATA_MASTER_TUNABLES(X) \
    X(IntRange, rateRoundCountdown, (IntRange{8, 14}), .Within(0, 10000), "rounds before the rating offer (shown after a new best); [min, max), the maximum is never drawn") \
    X(IntRange, rewardRoundCountdown, (IntRange{6, 10}), .Within(0, 10000), "rounds before the reward-video offer") \
    X(IntRange, adRoundCountdown, (IntRange{3, 6}), .Within(0, 10000), "rounds before a transition advertisement") \
    X(IntRange, adBitCountdown, (IntRange{60, 120}), .Within(0, 1000000), "Bits eaten before a transition advertisement")
    // clang-format on
    BITCAVE_TUNABLE_FIELDS(BITCAVE_DATA_MASTER_TUNABLES)

    DataMaster();
    ~DataMaster() override;
    void Describe(Schema& s);
    void Setup(const DataMasterContext& context);
    void Update() override; // hands the writer's outcome to the log and the notice
    void LoadData();
    // Encodes the record at once; the durable write happens on the save writer's thread.
    void SaveData();
    void ResetData();
    // Waits until every save asked for is on disk (focus loss, quitting, tests).
    void FlushSaves();
    size_t DurableSaves() const; // writes to disk so far (a save of an unchanged record is none)

    void ResetValues();
    void UpdateValues();
    void SetRoundBits(int score);
    void AddRoundScore(int score);
    int64_t GetRoundScore() const { return roundScore; }
    int64_t GetBestScore() const { return data.bestScore; }
    std::string GetBestScoreString() const { return std::to_string(data.bestScore); }
    void SetBestScore(int64_t score);
    int64_t GetTotalBits() const { return data.totalBits; }
    std::string GetTotalBitsString() const { return std::to_string(data.totalBits); }
    void AddTotalBits(int64_t bits);
    int64_t GetAllTimeBits() const { return data.allTimeBits; }
    void AddAllTimeBits(int64_t bits);

    bool IsCharacterUnlocked(int index) const;
    void UnlockCharacter(int index, int price);
    void SetCharacter(int index);
    // The player's switches and the rating page's visit; saved with the next save.
    void SetSound(bool on) { data.sound = on; }
    void SetMusic(bool on) { data.music = on; }
    void MarkRated() { data.rated = true; }

    std::shared_ptr<Quest> GetEasyQuest() const { return data.easyQuest; }
    std::shared_ptr<Quest> GetHardQuest() const { return data.hardQuest; }
    void SetEasyQuest(std::shared_ptr<Quest> quest);
    void SetHardQuest(std::shared_ptr<Quest> quest);

    // One round ended in which bitsEarned Bits were eaten.
    void Countdowns(int32_t bitsEarned);
    bool CanShowRate();
    void ResetRateCountdown();
    bool CanShowReward();
    void ResetRewardCountdown();
    bool CanShowAd();
    void ResetAdCountdown();

  private:
    void TakeSaveReport();
    void SetSaveProblem(std::string problem);

    std::unique_ptr<SaveFile> saveFile_;
    std::unique_ptr<SaveWriter> writer_; // destroyed first: it writes what is pending
    bool resetting_ = false;
};
