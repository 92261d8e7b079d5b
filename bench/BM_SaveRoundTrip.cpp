// Save-file costs: encode plus decode of a full record, durable saves to disk, a record saved
// and read back, and what a frame that saves pays now that the durable write is done on the
// save writer's thread.
#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "game/data/DataMaster.hpp"
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/SaveFile.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameScene.hpp"
#include "game/menus/QuestMaster.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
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

// The round's end in one frame: the score screen stores the quests (three saves) and saves the
// record, with Bits eaten since the last save so every frame has a new record to write. Timed:
// the saving calls the frame makes (encoding and handing over); the frame's own tick runs
// untimed, while the writer thread does the durable writes.
void BM_SaveFrame(benchmark::State& state) {
    Log::SetEnabled(false);
    BenchFolder folder;
    Engine engine;
    GameControllers* controllers = nullptr;
    GameSceneOptions options;
    options.dataDir = folder.path;
    engine.RegisterScene("Game", [&](Scene& s) { controllers = &BuildGameScene(s, options); });
    engine.LoadSceneNow(0);
    DataMaster& dm = *controllers->dataMaster;
    dm.FlushSaves();
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        dm.AddTotalBits(1);
        const auto start = Clock::now();
        controllers->questMaster->SaveQuests();
        dm.SaveData();
        const auto end = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        engine.Tick(1.0 / 60.0);
    }
    dm.FlushSaves();
    if (!dm.saveProblem.empty()) state.SkipWithError(dm.saveProblem.c_str());
}
BENCHMARK(BM_SaveFrame)->UseManualTime()->Unit(benchmark::kMillisecond);
} // namespace
