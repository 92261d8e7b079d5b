#include "game/data/DataMaster.hpp"

#include "engine/scenedata/Schema.hpp"
#include "game/flow/GameMaster.hpp"

void DataMaster::Describe(Schema& s) {
    s.Field("rateRoundCountdown", rateRoundCountdown).Min(0);
    s.Field("rewardRoundCountdown", rewardRoundCountdown).Min(0);
    s.Field("adRoundCountdown", adRoundCountdown).Min(0);
    s.Field("adBitCountdown", adBitCountdown).Min(0);
}

void DataMaster::Setup(GameMaster& g) {
    gm = &g;
    g.Reset += [this] { ResetValues(); };
    g.Starting += [this] { ResetValues(); };
    g.Spawning += [this] { ResetValues(); };
    LoadData();
}

// The save file arrives with the player-record work; until then the record is a new one.
void DataMaster::LoadData() {
    SetRoundBits(0);
    UpdateValues();
}
void DataMaster::SaveData() {}
void DataMaster::ResetData() {
    data = PlayerData{};
    LoadData();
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

bool DataMaster::CanShowAd() {
    if (data.adRoundCountdown > 0 || data.adBitCountdown > 0) return false;
    data.adRoundCountdown = gm->RandRange(adRoundCountdown);
    data.adBitCountdown = gm->RandRange(adBitCountdown);
    return true;
}
