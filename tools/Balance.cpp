#include "tools/Balance.hpp"

#include "engine/FileWrite.hpp"
#include "engine/Log.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/SceneTables.hpp"
#include "platform/CommandLine.hpp"
#include "platform/UsableCores.hpp"
#include "tools/BalanceChart.hpp"
#include "tools/BalanceReport.hpp"
#include "tools/BotRounds.hpp"
#include "tools/SteeringBot.hpp"
#include "tools/WorkerPool.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {
bool StderrIsTerminal() {
#if defined(_WIN32) || defined(__EMSCRIPTEN__)
    return false;
#else
    return isatty(2) == 1;
#endif
}

// "[#########-----------]  182/400 rounds  4.1 s" over the same line.
void DrawProgress(int done, int count, double seconds) {
    constexpr int kWidth = 30;
    int filled = count ? done * kWidth / count : kWidth;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(kWidth - filled), '-');
    std::fprintf(stderr, "\r[%s] %4d/%d rounds  %.1f s", bar.c_str(), done, count, seconds);
    if (done == count) std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
}

struct SceneFile {
    std::string path;
    std::unique_ptr<SceneData> data;
};

std::string ShortName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}
} // namespace

BalanceOptions BalanceOptionsFrom(const Options& o) {
    BalanceOptions b;
    b.sceneFile = o.tools.balanceScene.empty() ? o.sceneFile : o.tools.balanceScene;
    b.vsFile = o.tools.vsScene;
    b.rounds = o.tools.rounds;
    b.reactionMs = o.tools.reactionMs;
    b.outDir = o.tools.outDir;
    b.workers = o.tools.jobs;
    return b;
}

int RunBalance(const BalanceOptions& options, std::ostream& out, std::ostream& err) {
    if (options.rounds <= 0) {
        err << "bitcave: --rounds needs a positive number\n";
        return 2;
    }
    std::vector<SceneFile> scenes;
    for (const std::string& file : {options.sceneFile.empty() ? DefaultSceneFile() : options.sceneFile,
                                    options.vsFile}) {
        if (file.empty()) continue;
        auto data = SceneData::LoadFile(file);
        if (!data) {
            err << "bitcave: " << data.error() << "\n";
            return 2;
        }
        if (auto r = ValidateSceneFile(*data); !r) {
            err << "bitcave: " << r.error() << "\n";
            return 2;
        }
        scenes.push_back({file, std::make_unique<SceneData>(std::move(*data))});
    }
    const bool vs = scenes.size() > 1;
    // The output folder is tried before the rounds are played, not after.
    namespace fs = std::filesystem;
    const fs::path csv = fs::path(options.outDir) / "balance.csv";
    const fs::path png = fs::path(options.outDir) / "balance.png";
    if (!options.outDir.empty()) {
        std::error_code ec;
        fs::create_directories(options.outDir, ec);
        for (const fs::path& file : {csv, png})
            if (auto r = CheckWritable(file.string()); !r) {
                err << "bitcave: --out: " << r.error() << "\n";
                return 2;
            }
    }

    // Every scene with both bots; the groups take turns so a stopped run is still fair.
    std::vector<BalanceGroup> groups;
    for (size_t i = 0; i < scenes.size(); ++i)
        for (const char* bot : {"steering", "never turning"}) {
            std::string name =
                vs ? std::string(i ? "B " : "A ") + ShortName(scenes[i].path) + " " + bot : bot;
            groups.push_back({name, scenes[i].path, {}, 0});
        }
    const int perRound = int(groups.size());
    const int count = options.rounds * perRound;
    const float reaction = float(options.reactionMs) / 1000.0f;
    auto job = [&](int index) {
        Log::SetEnabled(false);
        int g = index % perRound;
        uint64_t seed = uint64_t(index / perRound) + 1;
        SteeringBot bot;
        bot.turns = g % 2 == 0;
        bot.reaction = bot.turns ? reaction : 0; // the straight swimmer's one turn stays the same
        BotRoundOptions round;
        round.sceneData = scenes[size_t(g / 2)].data.get();
        return RoundText(PlayBotRound(seed, bot, round));
    };

    WorkerPoolOptions pool;
    pool.workers = options.workers > 0 ? options.workers : UsableCores();
    auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    if (StderrIsTerminal()) pool.progress = [&](int done, int n) { DrawProgress(done, n, elapsed()); };
    auto results = RunJobs(count, job, pool);
    double seconds = elapsed();

    for (int i = 0; i < count; ++i) {
        BalanceGroup& g = groups[size_t(i % perRound)];
        auto round = results[size_t(i)] ? ParseRoundText(*results[size_t(i)]) : std::nullopt;
        if (round) g.rounds.push_back(*round);
        else ++g.lost;
    }

    char head[512];
    std::snprintf(head, sizeof head,
                  "Balance: %s%s%s, %d rounds each (seeds 1-%d), reaction %d ms\n",
                  scenes[0].path.c_str(), vs ? " vs " : "", vs ? scenes[1].path.c_str() : "",
                  options.rounds, options.rounds, options.reactionMs);
    out << head << "\n" << BalanceTable(groups);
    char tail[160];
    std::snprintf(tail, sizeof tail, "\n%d rounds in %.1f s on %d worker processes\n", count, seconds,
                  pool.workers);
    out << tail;

    int lost = 0;
    for (const BalanceGroup& g : groups) lost += g.lost;
    if (!options.outDir.empty()) {
        if (auto r = ReplaceFile(csv.string(), BalanceCsv(groups)); !r) {
            err << "bitcave: " << r.error() << "\n";
            return 1;
        }
        if (auto r = WriteBalanceChart(groups, png.string()); !r) {
            err << "bitcave: " << r.error() << "\n";
            return 1;
        }
        out << "wrote " << csv.string() << " and " << png.string() << "\n";
    }
    if (lost) {
        err << "bitcave: " << lost << " rounds were lost to a failing worker\n";
        return 1;
    }
    return 0;
}
