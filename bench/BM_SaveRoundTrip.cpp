// Save-file costs: a full record saved durably and read back, encode plus decode alone, and
// durable saves to disk.
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/SaveFile.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>

namespace {
PlayerData FullRecord() {
    PlayerData d;
    d.bestScore = 123456;
    d.totalBits = 7890;
    d.allTimeBits = 65432;
    d.characters[7] = true;
    d.currentCharacter = 7;
    d.rewardRoundCountdown = 3;
    d.adRoundCountdown = 5;
    d.adBitCountdown = 250;
    d.rateRoundCountdown = 9;
    d.easyQuest = std::make_shared<Quest>(Quest{QuestType::Collect, 10, 50, 25});
    d.hardQuest = std::make_shared<Quest>(Quest{QuestType::Best, 0, 800, 300});
    return d;
}

void BM_EncodeDecode(benchmark::State& state) {
    const PlayerData d = FullRecord();
    for (auto _ : state) {
        auto bytes = EncodePlayerData(d);
        auto back = DecodePlayerData(bytes);
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_EncodeDecode);

void BM_Encode(benchmark::State& state) {
    const PlayerData d = FullRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodePlayerData(d));
}
BENCHMARK(BM_Encode);

void BM_Decode(benchmark::State& state) {
    const auto bytes = EncodePlayerData(FullRecord());
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePlayerData(bytes));
}
BENCHMARK(BM_Decode);

// A folder beside the build, on the disk the game would use (not a RAM-backed /tmp).
struct BenchFolder {
    std::string path;
    BenchFolder() {
        std::string pattern = (std::filesystem::current_path() / "bench-save-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : ".";
    }
    ~BenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

void DurableSaves(benchmark::State& state, int savesEachTime) {
    BenchFolder folder;
    SaveFile file(folder.path);
    const PlayerData d = FullRecord();
    if (!file.Save(d).ok()) state.SkipWithError("cannot save");
    for (auto _ : state)
        for (int i = 0; i < savesEachTime; ++i)
            if (!file.Save(d).ok()) state.SkipWithError("cannot save");
}

void BM_DurableSave(benchmark::State& state) {
    DurableSaves(state, 1);
}
BENCHMARK(BM_DurableSave)->Unit(benchmark::kMillisecond);

// What a save costs the game end to end and what the next start pays to read it: encode, write
// through a temporary file with fsync and rename (keeping the backup), then load and decode.
void BM_SaveRoundTrip(benchmark::State& state) {
    BenchFolder folder;
    SaveFile file(folder.path);
    const PlayerData d = FullRecord();
    for (auto _ : state) {
        if (!file.Save(d).ok()) state.SkipWithError("cannot save");
        auto back = file.Load();
        if (!back.ok()) state.SkipWithError("cannot load");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(BM_SaveRoundTrip)->Unit(benchmark::kMillisecond);

// The quest master saves three times in a row when it stores new quests.
void BM_ThreeSavesInARow(benchmark::State& state) {
    DurableSaves(state, 3);
}
BENCHMARK(BM_ThreeSavesInARow)->Unit(benchmark::kMillisecond);
} // namespace
