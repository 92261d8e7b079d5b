#pragma once
// What the game benchmarks share: the shipped scene data loaded once (with pools scaled when
// asked), frame-time samples reported as median and p99, and the process's peak memory.

#include "engine/render/SceneRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/SceneTables.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace bench {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The shipped game scene, its creature pools (and so the creatures in play at once) times
// poolScale.
inline std::unique_ptr<SceneData> GameData(int poolScale = 1) {
    std::string text = ReadText(DefaultSceneFile());
    if (poolScale != 1) {
        std::regex range(R"((CreatureGroup\s*=\s*\{\s*spawnRange\s*=\s*\[)\s*(\d+)\s*,\s*(\d+)\s*\])");
        std::string out;
        auto begin = std::sregex_iterator(text.begin(), text.end(), range);
        size_t last = 0;
        for (auto it = begin; it != std::sregex_iterator(); ++it) {
            out += text.substr(last, size_t(it->position()) - last);
            out += (*it)[1].str() + std::to_string(std::stoi((*it)[2]) * poolScale) + ", " +
                   std::to_string(std::stoi((*it)[3]) * poolScale) + "]";
            last = size_t(it->position() + it->length());
        }
        text = out + text.substr(last);
    }
    auto loaded = SceneData::LoadText(text, DefaultSceneFile());
    if (!loaded) {
        std::fprintf(stderr, "%s\n", loaded.error().c_str());
        return nullptr;
    }
    return std::make_unique<SceneData>(std::move(*loaded));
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
