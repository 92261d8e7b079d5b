// libFuzzer target: any replay file is refused with a message, or what it holds keeps within the
// bounds and its frames feed the game (the first few hundred of them, as a replay plays them)
// with the sound mixed through a real OpenAL device's loopback where the machine has one. The
// seeds are recorded replays (fuzz/corpus/replay).
#include "engine/Engine.hpp"
#include "engine/InputRecording.hpp"
#include "engine/Log.hpp"
#include "engine/Random.hpp"
#include "engine/audio/NullAudioDevice.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/flow/GameInterface.hpp"
#include "game/flow/GameScene.hpp"
#include "game/flow/SceneTables.hpp"
#include "platform/OpenAlAudioDevice.hpp"
#include "tools/ReplayFile.hpp"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
constexpr size_t kFramesFed = 300;

SceneData* Shipped(const std::string& path) {
    auto loaded = SceneData::LoadFile(path);
    if (!loaded) std::abort();
    return new SceneData(std::move(*loaded)); // lives for the whole run
}

AudioDevice& Sound() {
    static std::unique_ptr<AudioDevice> device = []() -> std::unique_ptr<AudioDevice> {
        auto loopback = OpenAlAudioDevice::OpenLoopback();
        if (loopback) return std::move(*loopback);
        return std::make_unique<NullAudioDevice>();
    }();
    return *device;
}

// What ParseRecordedFrames accepted is within the bounds the game relies on.
void CheckBounds(const std::vector<RecordedFrame>& frames) {
    double seconds = 0;
    for (const RecordedFrame& f : frames) {
        if (!(f.step >= 0 && f.step <= kMaxFrameStep)) std::abort();
        seconds += f.step;
        for (const InputEvent& e : f.events) {
            if (!std::isfinite(e.point.x) || !std::isfinite(e.point.y)) std::abort();
            if (e.kind == InputEvent::Kind::ScreenSize &&
                (e.point.x < 1 || e.point.y < 1 || e.point.x > kMaxScreenSide ||
                 e.point.y > kMaxScreenSide))
                std::abort();
        }
    }
    if (seconds > kMaxRecordedSeconds * 1.0001) std::abort();
}

void Play(const ReplayFile& file, const std::vector<RecordedFrame>& frames) {
    static SceneData* scene = Shipped(DefaultSceneFile());
    static SceneData* interface = Shipped(DefaultInterfaceFile());
    Random::Seed(file.seed);
    AudioDevice& sound = Sound();
    { // the scenes give their sources back to the device as they go
        Engine engine;
        engine.audioDevice = &sound;
        GameSceneOptions options;
        options.sceneData = scene;
        options.interfaceData = interface;
        engine.RegisterScene("Game", [&](Scene& s) { BuildGameScene(s, options); });
        engine.LoadSceneNow(0);
        engine.input().SetScreenSize({float(file.screenWidth), float(file.screenHeight)});
        for (size_t i = 0; i < frames.size() && i < kFramesFed; ++i) {
            engine.input().BeginFrame();
            ApplyRecordedEvents(frames[i], engine);
            engine.Tick(frames[i].step);
            sound.Advance(engine.time().unscaledDeltaTime);
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto file = ReplayFile::Parse(text, "fuzz.replay");
    if (!file) {
        if (file.error().empty()) std::abort();
        return 0;
    }
    if (file->roundStart > file->frameCount) std::abort();
    auto frames = ParseRecordedFrames(file->frames, file->frameCount, file->framesLine);
    if (!frames) {
        if (frames.error().rfind("line ", 0) != 0) std::abort(); // every refusal names its line
        return 0;
    }
    CheckBounds(*frames);
    Play(*file, *frames);
    return 0;
}
