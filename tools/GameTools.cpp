#include "tools/GameTools.hpp"

#include "engine/Engine.hpp"
#include "engine/FileRead.hpp"
#include "engine/FileWrite.hpp"
#include "engine/FolderLock.hpp"
#include "engine/InputRecording.hpp"
#include "engine/Log.hpp"
#include "engine/TempFolder.hpp"
#include "engine/TextExcerpt.hpp"
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/SaveFile.hpp"
#include "game/data/SettingsFile.hpp"
#include "game/flow/Controllers.hpp"
#include "game/menus/HintsAndComfort.hpp"
#include "game/round/Round.hpp"
#include "platform/App.hpp"
#include "platform/CommandLine.hpp"
#include "platform/QuitSignals.hpp"
#include "tools/ReplayFile.hpp"
#include "tools/ReplayRecorder.hpp"
#include "tools/SceneWatcher.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

struct GameTools::Impl {
    // Playing a replay back.
    std::optional<ReplayFile> replay;
    std::vector<RecordedFrame> frames;
    size_t next = 0;
    Vec2 screen;
    std::optional<TempFolder> tempDir; // the replay's save folder, removed however the run ends
    // Recording.
    std::unique_ptr<ReplayRecorder> recorder;
    // Watching the scene files.
    std::unique_ptr<SceneWatcher> watcher;
    bool watchFlag = false;
    // Copied on entry to Prepare, before a replay changes the caller's data folder and seed.
    GameStart start;
    Engine* engine = nullptr;

    // Feeds the next recorded frame; false when there is none.
    bool Feed(Engine& engine, double& step) {
        if (next >= frames.size()) return false;
        const RecordedFrame& f = frames[next++];
        for (auto& e : f.events)
            if (e.kind == InputEvent::Kind::ScreenSize) screen = e.point;
        ApplyRecordedEvents(f, engine);
        // The window reset the field's size this frame; the recorded one holds.
        if (screen.x > 0) engine.input().SetScreenSize(screen);
        step = f.step;
        return true;
    }
};

namespace {
// A file of the data folder for the replay's header; none when it is not there or cannot be used.
std::string ReadIfThere(const fs::path& path, size_t cap) {
    FileContents read = ReadWholeFile(path.string(), cap, "a file of the save folder");
    if (!read.ok() && read.failure != ReadFailure::Missing)
        Log::Warning("replays: " + read.message + "; the replays start without it");
    return read.ok() ? std::move(read.bytes) : std::string();
}
} // namespace

GameTools::GameTools() : impl_(std::make_unique<Impl>()) {}

GameTools::~GameTools() = default;

Result<std::unique_ptr<GameTools>> GameTools::Prepare(Options& options, GameStart& start) {
    std::unique_ptr<GameTools> tools(new GameTools());
    Impl& m = *tools->impl_;
    m.start = start;
    auto hash = HashSceneFiles(start.sceneFile, start.interfaceFile);
    if (!hash) return Error{hash.error()};

    if (!options.tools.replayFile.empty()) {
        auto file = ReplayFile::Load(options.tools.replayFile);
        if (!file) return Error{file.error()};
        if (file->sceneHash != *hash)
            return Error{options.tools.replayFile + ": recorded with other scene files (hash " +
                         Excerpt(file->sceneHash) + ", " + start.sceneFile +
                         " and its ui.toml now give " + *hash +
                         "); play it with the scene files it was recorded with (" +
                         Excerpt(file->sceneFile) + ")"};
        auto frames = ParseRecordedFrames(file->frames, file->frameCount, file->framesLine);
        if (!frames) { // "line N: why", as "file:N: why"
            const std::string& why = frames.error();
            return Error{options.tools.replayFile + ":" +
                         (why.rfind("line ", 0) == 0 ? why.substr(5) : " " + why)};
        }
        if (frames->size() != file->frameCount)
            return Error{options.tools.replayFile + ": the file is cut short (" + std::to_string(frames->size()) +
                         " of " + std::to_string(file->frameCount) + " frames)"};
        // The record the run began with, in a folder of its own: the player's saves stay untouched.
        // A private folder (mkdtemp): nobody can plant a link there beforehand.
        auto dir = TempFolder::Make("bitcave-replay-");
        if (!dir) return Error{"--replay: " + dir.error()};
        m.tempDir.emplace(std::move(*dir));
        const std::pair<std::string, const std::string*> files[] = {
            {SaveFile::kFileName, &file->record},
            {std::string(SaveFile::kFileName) + ".bak", &file->recordBackup},
            {HintsAndComfort::kFileName, &file->settings}};
        for (const auto& [name, bytes] : files)
            if (!bytes->empty())
                if (auto r = ReplaceFile(m.tempDir->File(name), *bytes, {.mode = 0600}); !r)
                    return Error{"--replay: " + r.error()};
        start.dataDir = m.tempDir->Path();
        start.seed = file->seed;
        options.screen = {file->screenWidth, file->screenHeight};
        m.frames = std::move(*frames);
        m.replay = std::move(*file);
        return tools;
    }

    const std::string& mode = options.tools.recordReplays;
#ifdef __EMSCRIPTEN__
    const bool windowedRecords = false; // a page has no folder a player could attach a file from
#else
    const bool windowedRecords = true;
#endif
    bool record = mode == "on" || (mode == "auto" && !options.headless && windowedRecords);
    // Only the game that owns the data folder writes in it.
    if (record && !FolderLock::HeldElsewhere(start.dataDir).empty()) {
        Log::Warning("replays are not recorded: " + FolderLock::HeldElsewhere(start.dataDir));
        record = false;
    }
    if (record && !start.dataDir.empty()) {
        ReplayFile header;
        header.seed = start.seed;
        header.sceneHash = *hash;
        header.sceneFile = start.sceneFile;
        const fs::path data = start.dataDir;
        header.record = ReadIfThere(data / SaveFile::kFileName, kMaxSaveFileSize);
        header.recordBackup =
            ReadIfThere(data / (std::string(SaveFile::kFileName) + ".bak"), kMaxSaveFileSize);
        header.settings = ReadIfThere(data / HintsAndComfort::kFileName, SettingsFile::kMaxSize);
        m.recorder = std::make_unique<ReplayRecorder>(ReplayFolder(start.dataDir), std::move(header));
        m.recorder->quantizeSteps = !options.headless;
    }
    m.watchFlag = options.tools.watch;
    return tools;
}

void GameTools::AttachEngine(Engine& engine) {
    impl_->engine = &engine;
    if (impl_->recorder) impl_->recorder->Attach(engine);
}

void GameTools::AttachGameScene(Scene& scene, GameControllers& controllers) {
    Impl& m = *impl_;
    if (m.recorder) m.recorder->Watch(controllers);
    // Live reload only while playing for real: a replay must see the files it was made with.
    if (!m.replay && (m.watchFlag || Round::Of(scene).status().pcTestMode)) {
        if (!m.watcher) {
            m.watcher = std::make_unique<SceneWatcher>(m.start.sceneFile, m.start.interfaceFile,
                                                       m.start.sceneData, m.start.interfaceData);
            m.watcher->applied = [&m] {
                if (m.recorder && m.engine) m.recorder->Stop(*m.engine);
            };
        }
        m.watcher->Attach(scene, controllers);
    }
}

int GameTools::Run(Engine& engine, const Options& options, Script* script, AppHooks hooks) {
    Impl& m = *impl_;
    auto after = hooks.afterFrame;
    if (m.replay) {
        if (options.headless) {
            // Every frame as it was recorded; drawing is left out, as in the recorded run's logic.
            const int64_t limit = options.frames >= 0 ? options.frames : int64_t(m.frames.size());
            for (int64_t frame = 0; frame < limit && !engine.quitRequested && !QuitSignalled();
                 ++frame) {
                engine.input().BeginFrame();
                double step = 0;
                if (!m.Feed(engine, step)) break;
                engine.Tick(step);
                if (after) after(engine);
            }
            std::printf("replayed %zu of %zu frames (round %d, score %lld)\n", m.next, m.frames.size(),
                        m.replay->round, (long long)m.replay->score);
            return 0;
        }
        // In a window: the run up to the round's start at once, then the round as it was played.
        // The window is not shown yet: a signal is the only way to stop this part.
        uint64_t skip = m.replay->roundStart > 0 ? m.replay->roundStart - 1 : 0;
        while (m.next < skip && !QuitSignalled()) {
            engine.input().BeginFrame();
            double step = 0;
            if (!m.Feed(engine, step)) break;
            engine.Tick(step);
            if (after) after(engine);
        }
        if (QuitSignalled()) return 0;
        hooks.ignoreInput = true;
        hooks.beforeTick = [&m](Engine& e, double step) {
            if (!m.Feed(e, step)) e.quitRequested = true;
            return step;
        };
        return RunWindowed(engine, options, hooks);
    }
    if (m.recorder) {
        hooks.beforeTick = [&m](Engine& e, double step) { return m.recorder->BeforeTick(e, step); };
        hooks.afterFrame = [&m, after](Engine& e) {
            if (after) after(e);
            m.recorder->AfterFrame();
        };
    }
    return options.headless ? RunHeadless(engine, options, script, hooks) : RunWindowed(engine, options, hooks);
}
