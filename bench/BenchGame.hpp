#pragma once
// What the game benchmarks share: the shipped scene data loaded once (with pools scaled when
// asked), frame-time samples reported as median and p99 (wall clock and the thread's CPU time),
// and the process's peak memory.

#include "engine/render/SceneRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SceneTables.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <time.h>

namespace bench {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped game scene with its creature groups' spawnRange ([at progression 0, at 1], the
// second also the pool's size) rewritten by range, and the spawner's pause after each spawn by
// interval when given ("[0.0, 0.0]" spawns whenever a pool has room).
template <typename Range>
std::unique_ptr<SceneData> GameDataWith(Range&& range, const std::string& interval = "") {
    std::string text = ReadText(DefaultSceneFile());
    std::regex group(R"((CreatureGroup\s*=\s*\{\s*spawnRange\s*=\s*\[)\s*(\d+)\s*,\s*(\d+)\s*\])");
    std::string out;
    size_t last = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), group);
         it != std::sregex_iterator(); ++it) {
        auto [low, high] = range(std::stoi((*it)[2]), std::stoi((*it)[3]));
        out += text.substr(last, size_t(it->position()) - last);
        out += (*it)[1].str() + std::to_string(low) + ", " + std::to_string(high) + "]";
        last = size_t(it->position() + it->length());
    }
    text = out + text.substr(last);
    if (!interval.empty())
        text = std::regex_replace(text, std::regex(R"(spawnInterval\s*=\s*\[[^\]]*\])"),
                                  "spawnInterval = " + interval);
    auto loaded = SceneData::LoadText(text, DefaultSceneFile());
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().c_str());
        return nullptr;
    }
    return std::make_unique<SceneData>(std::move(*loaded));
}

// The shipped game scene, its creature pools (and so the creatures allowed in play at once)
// times poolScale.
inline std::unique_ptr<SceneData> GameData(int poolScale = 1) {
    return GameDataWith([&](int low, int high) {
        return std::pair{low * poolScale, high * poolScale};
    });
}

inline std::unique_ptr<SceneData> InterfaceData() {
    auto loaded = SceneData::LoadFile(DefaultInterfaceFile());
    if (!loaded) return nullptr;
    return std::make_unique<SceneData>(std::move(*loaded));
}

// Peak resident memory of the process so far, MB.
inline double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Per-frame times; the benchmark's own mean hides the slow frames, so median and p99 are
// reported as counters.
struct Samples {
    std::vector<double> seconds;
    void Add(double s) { seconds.push_back(s); }
    double At(double q) {
        if (seconds.empty()) return 0;
        std::sort(seconds.begin(), seconds.end());
        return seconds[size_t(q * double(seconds.size() - 1) + 0.5)];
    }
    void Report(benchmark::State& state) {
        state.counters["median_us"] = At(0.5) * 1e6;
        state.counters["p99_us"] = At(0.99) * 1e6;
        state.counters["max_us"] = At(1.0) * 1e6;
        state.counters["peak_MB"] = PeakMegabytes();
    }
};

// CPU time this thread has run, seconds. Unlike the wall clock it leaves out what the machine
// gave to other work meanwhile, so a frame's p99 on a loaded machine is the frame's own.
inline double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Each frame's wall-clock and thread CPU time; reported as median_us / p99_us (wall) and
// cpu_median_us / cpu_p99_us. The CPU clock is read outside the wall-clock span, so it adds
// nothing to the wall figures (and under a microsecond of its own reading to the CPU ones).
struct FrameTimes {
    Samples wall, cpu;
    template <typename F> double Time(F&& frame) {
        const double cpu0 = ThreadSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu.Add(ThreadSeconds() - cpu0);
        wall.Add(seconds);
        return seconds;
    }
    void Report(benchmark::State& state) {
        wall.Report(state);
        state.counters["cpu_median_us"] = cpu.At(0.5) * 1e6;
        state.counters["cpu_p99_us"] = cpu.At(0.99) * 1e6;
    }
};

// Vertex bytes a GLES device would be sent per frame, in all and by drawing layer (KB, the mean
// over the frames added). The frame's kept still bottom (the cave) counts in the total only.
struct UploadBytes {
    double total = 0, screenPass = 0;
    std::vector<double> byLayer;
    int frames = 0;
    void Add(const SceneRenderStats& s) {
        total += s.draw.uploadBytes;
        screenPass += s.uploadBytesScreenPass;
        byLayer.resize(std::max(byLayer.size(), s.uploadBytesByLayer.size()));
        for (size_t i = 0; i < s.uploadBytesByLayer.size(); ++i)
            byLayer[i] += s.uploadBytesByLayer[i];
        ++frames;
    }
    void Report(benchmark::State& state, const DrawingLayers& layers) {
        const double k = frames ? 1.0 / (1024.0 * frames) : 0.0;
        state.counters["upload_KB"] = total * k;
        state.counters["upload_KB_screen_pass"] = screenPass * k;
        for (size_t i = 0; i < byLayer.size() && i < layers.names().size(); ++i)
            if (byLayer[i] > 0) state.counters["upload_KB_" + layers.names()[i]] = byLayer[i] * k;
    }
};

} // namespace bench
