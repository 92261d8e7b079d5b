/*
 * Collects the input of a whole run and saves a replay whenever a round ends. BeforeTick closes
 * each frame's input together with its time step, while the handlers set by Watch note where a
 * round starts and how it scored. The Ended handler only raises a flag; AfterFrame sees it and
 * does the writing. Every file holds the input from the run's first frame, not just the round's
 * own, with roundStart marking where the round begins.
 */
#include "tools/ReplayRecorder.hpp"

#include "engine/Engine.hpp"
#include "engine/Log.hpp"
#include "game/data/DataMaster.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/round/Round.hpp"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

std::string ReplayFolder(const std::string& dataDir) { return (fs::path(dataDir) / "replays").string(); }

ReplayRecorder::ReplayRecorder(std::string folder, ReplayFile header)
    : folder_(std::move(folder)), header_(std::move(header)) {
    // Names sort by time: the run's start, then the round.
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    session_ = stamp;
}

void ReplayRecorder::Attach(Engine& engine) {
    // The engine gets the address of input_ and a handler that captures this, so the recorder must
    // stay alive and in place while the engine can use them.
    engine.input().SetRecorder(&input_);
    engine.focusLost += [this] { input_.Add({InputEvent::Kind::FocusLost, 0, 0, {}}); };
}

void ReplayRecorder::Watch(GameControllers& controllers) {
    GameControllers* master = &controllers;
    Round& round = Round::Of(*controllers.scene);
    round.On(RoundEvent::Reset, RoundPhase::Tools, "ReplayRecorder.RoundStarts", [this, master] {
        // Never set back to 0, so the count runs on through the run when Watch is called for
        // another scene.
        ++round_;
        roundStart_ = master->gameMaster->engine().time().frameCount;
        roundEnded_ = false;
    });
    round.On(RoundEvent::Ended, RoundPhase::Tools, "ReplayRecorder.RoundEnded", [this, master] {
        roundEnded_ = true;
        roundScore_ = master->dataMaster->roundScore;
        // A tie counts as best, but a score of 0 never does, even when the best score is 0.
        roundBest_ = roundScore_ > 0 && roundScore_ >= master->dataMaster->GetBestScore();
    });
}

double ReplayRecorder::BeforeTick(Engine& engine, double step) {
    // Rounded before it is recorded, so the step returned for the frame is the same one the replay
    // stores. This goes on after Stop.
    if (quantizeSteps) step = QuantizeStep(step);
    if (stopped_) return step;
    if (input_.frames() == 0) { // the field the run really had (a window may have more pixels)
        header_.screenWidth = int(engine.input().screenSize().x + 0.5f);
        header_.screenHeight = int(engine.input().screenSize().y + 0.5f);
    }
    input_.EndFrame(step);
    return step;
}

void ReplayRecorder::Stop(Engine& engine) {
    if (stopped_) return;
    stopped_ = true;
    engine.input().SetRecorder(nullptr);
    Log::Warning("replays stop for this run: its scene values changed while it ran");
}

void ReplayRecorder::AfterFrame() {
    if (!roundEnded_ || stopped_) return;
    roundEnded_ = false;
    Write();
}

void ReplayRecorder::Write() {
    ReplayFile file = header_;
    file.round = round_;
    file.roundStart = roundStart_;
    file.score = roundScore_;
    file.frameCount = input_.frames();
    file.frames = input_.Text();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    char name[64];
    std::snprintf(name, sizeof name, "round-%s-%04d.replay", session_.c_str(), round_);
    fs::path path = fs::path(folder_) / name;
    if (auto r = file.Save(path.string()); !r) {
        // Returning here also skips pruning, so no older round is deleted when the new one could
        // not be saved.
        Log::Warning("replay not kept: " + r.error());
        return;
    }
    lastWritten_ = path.string();
    if (roundBest_)
        if (auto r = file.Save((fs::path(folder_) / "best.replay").string()); !r)
            Log::Warning("best replay not kept: " + r.error());
    PruneReplays(folder_, kKept);
}

void PruneReplays(const std::string& folder, int kept) {
    // The newest rounds stay (names sort by time); older ones go. best.replay is not a round's.
    std::error_code ec;
    // Paths are gathered first and removed afterwards, so the folder doesn't change under the
    // iterator. A folder that can't be opened yields no entries.
    std::vector<fs::path> rounds;
    for (auto& entry : fs::directory_iterator(folder, ec)) {
        std::string n = entry.path().filename().string();
        if (n.rfind("round-", 0) == 0 && entry.path().extension() == ".replay") rounds.push_back(entry.path());
    }
    std::sort(rounds.begin(), rounds.end());
    // Adding kept to i avoids an unsigned underflow when there are fewer files than that. With 21
    // rounds and kept 20, only index 0, the oldest, goes.
    for (size_t i = 0; i + size_t(kept) < rounds.size(); ++i) fs::remove(rounds[i], ec);
}
