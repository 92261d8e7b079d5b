#include "game/data/DataMaster.hpp"

#include "engine/scenedata/Schema.hpp"
#include "engine/Log.hpp"
#include "game/data/SaveFile.hpp"

#include <optional>
#include "game/creatures/Player.hpp"
#include "game/flow/GameMaster.hpp"

void DataMaster::Describe(Schema& s) {
    s.Field("rateRoundCountdown", rateRoundCountdown).Min(0);
    s.Field("rewardRoundCountdown", rewardRoundCountdown).Min(0);
    s.Field("adRoundCountdown", adRoundCountdown).Min(0);
    s.Field("adBitCountdown", adBitCountdown).Min(0);
}

DataMaster::DataMaster() = default;
DataMaster::~DataMaster() = default;

void DataMaster::Setup(GameMaster& g) {
    gm = &g;
    if (!saveFolder.empty()) saveFile_ = std::make_unique<SaveFile>(saveFolder);
    g.Reset += [this] { ResetValues(); };
    g.Starting += [this] { ResetValues(); };
    g.Spawning += [this] { ResetValues(); };
    LoadData();
}

void DataMaster::LoadData() {
    std::optional<PlayerData> loaded;
    if (saveFile_) {
        auto outcome = saveFile_->Load(); // falls back to the backup, sets damaged files aside
        if (!outcome) Log::Error(outcome.error());
        else if (outcome->source == LoadSource::Main || outcome->source == LoadSource::Backup)
            loaded = std::move(outcome->data);
    }
    if (loaded) data = std::move(*loaded);
    else if (resetting_) data = PlayerData{}; // the new record could not be read back
    else ResetData();                         // no readable record: start a new one
    SetRoundBits(0);
    UpdateValues();
}

void DataMaster::SaveData() {
    if (!saveFile_) return;
    // A failed save keeps the live record; the next save tries again.
    if (auto r = saveFile_->Save(data); !r) Log::Error("could not save the player record: " + r.error());
}

void DataMaster::ResetData() {
    resetting_ = true;
    data = PlayerData{};
    SaveData();
    LoadData();
    resetting_ = false;
    ResetRateCountdown();
    ResetAdCountdown();
    ResetRewardCountdown();
}

void DataMaster::ResetValues() {
    SetRoundBits(0);
    UpdateValues();
}

void DataMaster::UpdateValues() {
    roundScoreUpdate.Raise();
    bestScoreUpdate.Raise();
    totalBitUpdate.Raise();
}

void DataMaster::SetRoundBits(int score) {
    roundScore = score;
    roundScoreUpdate.Raise();
}

void DataMaster::AddRoundScore(int score) {
    roundScore += score;
    roundScoreUpdate.Raise();
}

void DataMaster::SetBestScore(int64_t score) {
    data.bestScore = score;
    bestScoreUpdate.Raise();
}

void DataMaster::SetTotalBits(int64_t bits) {
    data.totalBits = bits;
    totalBitUpdate.Raise();
}

void DataMaster::AddTotalBits(int64_t bits) {
    data.totalBits += bits;
    totalBitUpdate.Raise();
    data.allTimeBits += bits;
}

bool DataMaster::IsCharacterUnlocked(int index) const {
    return index >= 0 && index < int(data.characters.size()) && data.characters[size_t(index)];
}

// The store checks the price; this only records the purchase.
void DataMaster::UnlockCharacter(int index, int price) {
    if (index < 0 || index >= int(data.characters.size())) {
        Log::Error("no character slot " + std::to_string(index));
        return;
    }
    data.characters[size_t(index)] = true;
    AddTotalBits(-int64_t(price));
    SaveData();
}

void DataMaster::SetCharacter(int index) {
    data.currentCharacter = index;
    SaveData();
}

void DataMaster::SetEasyQuest(std::shared_ptr<Quest> quest) {
    data.easyQuest = std::move(quest);
    SaveData();
}

void DataMaster::SetHardQuest(std::shared_ptr<Quest> quest) {
    data.hardQuest = std::move(quest);
    SaveData();
}

void DataMaster::Countdowns() {
    data.rateRoundCountdown -= 1;
    data.rewardRoundCountdown -= 1;
    data.adRoundCountdown -= 1;
    data.adBitCountdown -= gm->player->bitsEarned;
}

// The gates are used up when they open: a true answer draws the next countdown.
bool DataMaster::CanShowRate() {
    if (data.rateRoundCountdown > 0 || data.rated) return false;
    ResetRateCountdown();
    return true;
}

void DataMaster::ResetRateCountdown() { data.rateRoundCountdown = gm->RandRange(rateRoundCountdown); }

bool DataMaster::CanShowReward() {
    if (data.rewardRoundCountdown > 0) return false;
    ResetRewardCountdown();
    return true;
}

void DataMaster::ResetRewardCountdown() {
    data.rewardRoundCountdown = gm->RandRange(rewardRoundCountdown);
}

bool DataMaster::CanShowAd() {
    if (data.adRoundCountdown > 0 || data.adBitCountdown > 0) return false;
    ResetAdCountdown();
    return true;
}

void DataMaster::ResetAdCountdown() {
    data.adRoundCountdown = gm->RandRange(adRoundCountdown);
    data.adBitCountdown = gm->RandRange(adBitCountdown);
}
