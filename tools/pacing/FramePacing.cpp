// frame_pacing: runs the real game in a window (as bitcave does, on the shipped scene data) and
// reports how steady its frames come: the start-up time to the first frame on screen, then fps
// and the spread of the intervals between frames after a warm-up. Run it under a virtual
// display with tools/pacing/pacing.sh. The sound stays silent where there is no device.

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "engine/PlatformHooks.hpp"
#include "engine/Random.hpp"
#include "engine/StartupMarks.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/render/PngWriter.hpp"
#include "engine/render/SceneRenderer.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/GameView.hpp"
#include "game/flow/SceneFiles.hpp"
#include "game/flow/SceneTables.hpp"
#include "game/flow/SplashMaster.hpp"
#include "platform/App.hpp"
#include "platform/OpenAlAudioDevice.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The intervals between the frames after the warm-up: fps, spread, and how many strayed.
void PrintIntervals(const char* what, const std::vector<Clock::time_point>& at, int warmUp) {
    if (at.size() < size_t(warmUp) + 2) return;
    std::vector<double> intervals;
    for (size_t i = size_t(warmUp) + 1; i < at.size(); ++i)
        intervals.push_back(Ms(at[i] - at[i - 1]));
    const double span = Ms(at.back() - at[size_t(warmUp)]);
    std::vector<double> sorted = intervals;
    std::sort(sorted.begin(), sorted.end());
    auto q = [&](double f) { return sorted[size_t(f * double(sorted.size() - 1) + 0.5)]; };
    const double period = 1000.0 / 60.0;
    long late = 0, off = 0;
    for (double v : intervals) {
        late += v > 20.0;
        off += std::abs(v - period) > 1.0;
    }
    std::printf("%s: %zu intervals after %d warm-up frames: %.2f fps\n", what, intervals.size(),
                warmUp, 1000.0 * double(intervals.size()) / span);
    std::printf("  interval ms: median %.2f  p1 %.2f  p99 %.2f  max %.2f\n", q(0.5), q(0.01),
                q(0.99), q(1.0));
    std::printf("  over 20 ms: %ld   more than 1 ms off 16.67: %ld\n", late, off);
}
} // namespace

int main(int argc, char** argv) {
    const auto start = Clock::now();
    StartupMarks::Note("main");
    int frames = argc > 1 ? std::atoi(argv[1]) : 1560;
    const int warmUp = argc > 2 ? std::atoi(argv[2]) : 60;
    frames = std::max(frames, warmUp + 2);
    Log::SetEnabled(false);

    // As bitcave starts: the scene files are read and the sound device opened on workers while
    // the window opens hidden.
    Options options;
    options.frames = frames;
    auto loading = std::async(std::launch::async, [] {
        SceneFiles read = LoadSceneFiles(DefaultSceneFile(), DefaultInterfaceFile());
        StartupMarks::Note("scene files read and checked");
        return read;
    });
    AudioOpening audioOpening(false);
    std::shared_ptr<OpenedWindow> window = OpenWindowHidden(options);
    SceneFiles files = loading.get();
    StartupMarks::Note("scene files waited for");
    if (!files.error.empty()) {
        std::fprintf(stderr, "frame_pacing: %s\n", files.error.c_str());
        return 2;
    }
    std::optional<SceneData>& sceneData = files.scene;
    std::optional<SceneData>& interfaceData = files.interface;
    Random::Seed(1);
    const std::string dataDir =
        (std::filesystem::temp_directory_path() / ("frame-pacing-" + std::to_string(::getpid())))
            .string();
    GameSceneOptions game;
    game.sceneData = &*sceneData;
    game.interfaceData = &*interfaceData;
    game.dataDir = dataDir;

    // The device outlives the engine, whose scenes give their sources back to it.
    std::unique_ptr<AudioDevice> audio = audioOpening.Take();
    StartupMarks::Note("audio device opened");
    AudioOnlyHooks platform(audio.get());
    Engine engine;
    engine.SetPlatform(&platform);
    SceneData* description = &*interfaceData;
    engine.RegisterScene("Splash",
                         [description](Scene& scene) { BuildSplashScene(scene, description); });
    engine.RegisterScene("Game", [&game](Scene& scene) { BuildGameScene(scene, game); });
    engine.LoadSceneNow(0);
    StartupMarks::Note("first scene built");

    SceneRenderer renderer;
    renderer.layers.Set(GameDrawingLayers());
    std::vector<Clock::time_point> drawn; // as each frame is handed to the display
    drawn.reserve(size_t(frames));
    Clock::time_point gameDrawn{};
    AppHooks hooks;
    hooks.beforeTick = [&drawn](Engine&, double dt) {
        if (drawn.empty()) StartupMarks::Note("first input polled");
        return dt;
    };
    hooks.draw = [&](Engine& e, RenderDevice& device) {
        renderer.Render(device, e);
        if (drawn.empty()) StartupMarks::Note("first frame drawn");
        // FRAME_PACING_SHOTS=DIR keeps the first frame and the last as PNGs, to compare renderers.
        if (const char* shots = std::getenv("FRAME_PACING_SHOTS");
            shots && (drawn.empty() || drawn.size() + 1 == size_t(frames)))
            (void)WriteFramePng(device,
                                std::string(shots) + (drawn.empty() ? "/first.png" : "/last.png"));
        drawn.push_back(Clock::now());
        if (gameDrawn == Clock::time_point{} && e.scene() && e.scene()->name() == "Game")
            gameDrawn = drawn.back();
    };
    hooks.afterFrame = [&audio, &drawn](Engine& e) {
        if (drawn.empty()) StartupMarks::Note("first tick");
        audio->Advance(e.time().unscaledDeltaTime);
    };
    std::vector<Clock::time_point> shown; // once presented
    shown.reserve(size_t(frames));
    hooks.presented = [&shown] { shown.push_back(Clock::now()); };
    hooks.window = window;
    int code = RunWindowed(engine, options, hooks);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    if (code != 0 || drawn.size() < size_t(warmUp + 2)) return code ? code : 1;

    // On screen once presented: a software device (or GL) does its drawing there.
    const Clock::time_point presented = shown.empty() ? drawn.front() : shown.front();
    std::printf("first frame on screen: %.1f ms after start (drawn at %.1f ms)\n",
                Ms(presented - start), Ms(drawn.front() - start));
    if (std::getenv("FRAME_PACING_PHASES"))
        std::printf("%s", StartupMarks::Describe(start).c_str());
    if (gameDrawn != Clock::time_point{}) {
        // The longest gap around the game scene's arrival: its build (and sound) in one frame.
        double worst = 0;
        for (size_t i = 1; i < drawn.size(); ++i)
            if (drawn[i] >= gameDrawn - std::chrono::milliseconds(200) &&
                drawn[i] <= gameDrawn + std::chrono::milliseconds(200))
                worst = std::max(worst, Ms(drawn[i] - drawn[i - 1]));
        std::printf("game scene on screen: %.1f ms after start; longest frame around it %.1f ms\n",
                    Ms(gameDrawn - start), worst);
    }
    // Handed over is where a GPU takes the frame; presented adds what a software device draws.
    PrintIntervals("handed over", drawn, warmUp);
    PrintIntervals("presented", shown, warmUp);
    return 0;
}
