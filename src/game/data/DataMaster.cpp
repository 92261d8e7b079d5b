/*
 * Holds the player's record in memory, raises events when shown values change, and passes encoded
 * copies to a SaveWriter. Setup opens the save file, hooks the round's events and loads; later
 * changes edit the record, and some also submit a save. Update collects the writer's reports each
 * frame, logs them and keeps saveProblem current. With no save folder there is neither file nor
 * writer, and everything runs in memory alone.
 */
#include "game/data/DataMaster.hpp"

#include "engine/Engine.hpp"
#include "engine/FolderLock.hpp"
#include "engine/Log.hpp"
#include "engine/Trace.hpp"
#include "engine/scenedata/Schema.hpp"
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/PlayerDataRanges.hpp"
#include "game/data/Saturating.hpp"
#include "game/data/SaveFile.hpp"
#include "game/data/SaveWriter.hpp"
#include "game/round/Chance.hpp"
#include "game/round/Round.hpp"

#include <cerrno>
#include <cstring>
#include <optional>

namespace {
// The player's short reason; the log has the whole message.
std::string ShortReason(const std::string& error) {
    // Only the message text arrives here, so an error code is recognised by finding its strerror
    // wording in it. The first match wins, which makes the order of these tests matter.
    auto has = [&](int code) { return error.find(std::strerror(code)) != std::string::npos; };
    if (error.find("another game") != std::string::npos)
        return "another game is using the save folder";
    if (has(ENOSPC) || has(EDQUOT)) return "the disk is full";
    if (has(EROFS) || has(EACCES) || has(EPERM)) return "the save folder can't be written";
    if (has(ENOTDIR) || has(EISDIR) || has(ENOENT) || has(ENAMETOOLONG))
        return "the save folder can't be used";
    // These phrases must match the wording of the save messages; reword one there and the player
    // gets the general reason below.
    if (error.find("left as it is") != std::string::npos) return "the save file can't be read";
    if (error.find("moved aside") != std::string::npos) return "a damaged save file is in the way";
    return "the disk reported an error";
}
} // namespace

void DataMaster::Describe(Schema& s) {
    BITCAVE_READ_TUNABLES(BITCAVE_DATA_MASTER_TUNABLES, s);
}

DataMaster::DataMaster() = default;
DataMaster::~DataMaster() {
    // The writer was built on *saveFile_, so it is ended while that object still exists.
    writer_.reset(); // the last save reaches the disk before the scene goes
}

void DataMaster::Setup(const DataMasterContext& c) {
    if (!saveFolder.empty()) {
        saveFile_ = std::make_unique<SaveFile>(saveFolder);
        // Its record is shown, but only the game that owns the folder writes it.
        if (std::string owner = FolderLock::HeldElsewhere(saveFolder); !owner.empty())
            saveFile_->SetReadOnly(owner);
        writer_ = std::make_unique<SaveWriter>(*saveFile_);
        // The player may never come back: what was earned goes to disk now.
        scene().focusLost += [this] { FlushSaves(); };
    }
    // Running at all three events does no harm: ResetValues clears only the round score and leaves
    // the record alone.
    c.round.On(RoundEvent::Reset, RoundPhase::Record, "DataMaster.ResetValues",
               [this] { ResetValues(); });
    c.round.On(RoundEvent::Starting, RoundPhase::Record, "DataMaster.ResetValues",
               [this] { ResetValues(); });
    c.round.On(RoundEvent::Spawning, RoundPhase::Record, "DataMaster.ResetValues",
               [this] { ResetValues(); });
    // Comes last because loading flushes the writer and reads the file set up above.
    LoadData();
}

// Ends in one of three ways: a stored record is taken over, a blank one is kept in memory, or
// ResetData starts a new one. ResetData calls back into this method, and resetting_ sends that
// second pass to the blank branch, so the two can't call each other endlessly. With no save file,
// that is the path taken.
void DataMaster::LoadData() {
    std::optional<PlayerData> loaded;
    bool blocked = false;
    if (saveFile_) {
        FlushSaves();                     // the file on disk is the newest record
        auto outcome = saveFile_->Load(); // falls back to the backup, sets damaged files aside
        TakeSaveReport();
        if (!outcome) {
            Log::Error(outcome.error());
            SetSaveProblem("the save folder can't be used");
        } else {
            // Other sources carry no stored record, so loaded stays empty and the branches below
            // decide.
            if (outcome->source == LoadSource::Main || outcome->source == LoadSource::Backup)
                loaded = std::move(outcome->data);
            blocked = !outcome->savesBlocked.empty();
            const std::string& why = outcome->savesBlocked;
            // A record can be loaded and still be blocked from saving, as when another game owns
            // the folder; the player then sees both the record and the reason.
            SetSaveProblem(!blocked ? ""
                           : why.find("another game") != std::string::npos
                               ? "another game is using the save folder"
                               : "the save file can't be read");
        }
    }
    if (loaded) {
        // Kept in memory only; the stored file changes with the next save.
        for (const std::string& change : BringIntoRange(*loaded))
            Log::Warning("save file: " + change);
        data = std::move(*loaded);
    } else if (resetting_ || blocked) {
        data = PlayerData{}; // the new record could not be read back, or must not be written
        // ResetData normally draws the countdowns after its reload. A blocked record never goes
        // through it, so they are drawn here.
        if (blocked && !resetting_) {
            ResetRateCountdown();
            ResetAdCountdown();
            ResetRewardCountdown();
        }
    } else {
        ResetData(); // no readable record: start a new one
    }
    SetRoundBits(0);
    UpdateValues();
}

// The record is encoded at the moment of the call. SetBestScore, AddTotalBits and Countdowns do
// not save by themselves, so their changes reach the disk only with a later save.
void DataMaster::SaveData() {
    if (!writer_) return;
    // A failed save keeps the live record; the next save tries again.
    writer_->Submit(EncodePlayerData(data));
}

// The report is taken after the flush so that saveProblem reflects the write just finished.
void DataMaster::FlushSaves() {
    if (!writer_) return;
    writer_->Flush();
    TakeSaveReport();
}

size_t DataMaster::DurableSaves() const {
    return writer_ ? writer_->WritesDone() : 0;
}

void DataMaster::Update() {
    if (writer_) TakeSaveReport();
}

// Needs a writer; callers check for one or run only where the save file, created together with it,
// exists.
void DataMaster::TakeSaveReport() {
    SaveWriter::Report report = writer_->Take();
    for (auto& [level, text] : report.lines)
        Log::Write(level, text);
    // An empty saved means there is no result to show, and the current problem stays. Success
    // clears it, failure replaces it.
    if (report.saved) SetSaveProblem(*report.saved ? std::string() : ShortReason(report.failure));
}

void DataMaster::SetSaveProblem(std::string problem) {
    // Reports come in every frame, so listeners are told only when the text really changes.
    if (problem == saveProblem) return;
    saveProblem = std::move(problem);
    saveProblemUpdate.Raise();
}

// The flag must be up before LoadData runs. The countdowns are drawn afterwards because loading
// replaces the whole record, and they are stored with the next save.
void DataMaster::ResetData() {
    resetting_ = true;
    data = PlayerData{};
    SaveData();
    LoadData(); // waits for that save, then reads it back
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
    roundScore = SaturatingAdd(roundScore, score);
    Trace::Write({{"roundScore", roundScore}});
    roundScoreUpdate.Raise();
}

void DataMaster::SetBestScore(int64_t score) {
    data.bestScore = score;
    bestScoreUpdate.Raise();
}

void DataMaster::AddTotalBits(int64_t bits) {
    data.totalBits = SaturatingAdd(data.totalBits, bits);
    totalBitUpdate.Raise();
    AddAllTimeBits(bits);
}

void DataMaster::AddAllTimeBits(int64_t bits) {
    data.allTimeBits = SaturatingAdd(data.allTimeBits, bits);
}

// An index outside the list, negative ones included, counts as locked.
bool DataMaster::IsCharacterUnlocked(int index) const {
    return index >= 0 && index < int(data.characters.size()) && data.characters[size_t(index)];
}

// The store checks the price; this only records the purchase.
void DataMaster::UnlockCharacter(int index, int price) {
    if (index < 0 || index >= int(data.characters.size())) {
        Log::Error("no character slot " + std::to_string(index));
        return;
    }
    // The slot and the payment are both changed before the one save, so they reach the disk
    // together. The price is widened before it is negated, since the lowest int has no positive
    // counterpart.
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

// Counts may run below zero and stay there until their gate is asked. With 2 rounds and 30 Bits
// left for the ad, rounds of 20 and 5 Bits leave 0 and 5, still shut; another 5 opens it.
void DataMaster::Countdowns(int32_t bitsEarned) {
    data.rateRoundCountdown = SaturatingSub(data.rateRoundCountdown, 1);
    data.rewardRoundCountdown = SaturatingSub(data.rewardRoundCountdown, 1);
    data.adRoundCountdown = SaturatingSub(data.adRoundCountdown, 1);
    data.adBitCountdown = SaturatingSub(data.adBitCountdown, bitsEarned);
}

// The gates are used up when they open: a true answer draws the next countdown.
bool DataMaster::CanShowRate() {
    // Once rated is set, the answer stays false and no countdown is used up.
    if (data.rateRoundCountdown > 0 || data.rated) return false;
    ResetRateCountdown();
    return true;
}

void DataMaster::ResetRateCountdown() {
    // The bare name is the tuned range; the field in data is the live count drawn from it.
    data.rateRoundCountdown = RandRange(rateRoundCountdown);
}

bool DataMaster::CanShowReward() {
    if (data.rewardRoundCountdown > 0) return false;
    ResetRewardCountdown();
    return true;
}

void DataMaster::ResetRewardCountdown() {
    data.rewardRoundCountdown = RandRange(rewardRoundCountdown);
}

bool DataMaster::CanShowAd() {
    // Both counts must have run out, so many short rounds alone or one rich round alone may not be
    // enough.
    if (data.adRoundCountdown > 0 || data.adBitCountdown > 0) return false;
    ResetAdCountdown();
    return true;
}

void DataMaster::ResetAdCountdown() {
    data.adRoundCountdown = RandRange(adRoundCountdown);
    data.adBitCountdown = RandRange(adBitCountdown);
}
