#pragma once
// ReplayRecorder: records the run from its first frame and, at the end of every round, keeps
// a replay of it in the data folder's "replays" folder: the last 20 rounds, and the best round
// as "best.replay".

#include "engine/InputRecording.hpp"
#include "tools/ReplayFile.hpp"

#include <string>

class Engine;
struct GameControllers;

class ReplayRecorder {
  public:
    static constexpr int kKept = 20;

    // header: seed, scene hash, screen, the record the run starts from.
    ReplayRecorder(std::string folder, ReplayFile header);
    void Attach(Engine& engine);        // records the engine's input from now on
    void Watch(GameControllers& controllers);       // each game scene built: its round events
    double BeforeTick(Engine& engine, double step); // closes the frame's input
    void AfterFrame();                  // writes a finished round's replay
    // The run can no longer be replayed from its start (its scene values changed live).
    void Stop(Engine& engine);
    const std::string& lastWritten() const { return lastWritten_; }
    bool quantizeSteps = false; // windowed frames: steps in whole 100 µs

  private:
    void Write();
    std::string folder_, session_;
    ReplayFile header_;
    InputRecorder input_;
    int round_ = 0;
    uint64_t roundStart_ = 0;
    bool roundEnded_ = false;
    int64_t roundScore_ = 0;
    bool roundBest_ = false;
    std::string lastWritten_;
    bool stopped_ = false;
};

// The save folder's replay folder.
std::string ReplayFolder(const std::string& dataDir);
// Keeps the newest `kept` round replays in folder.
void PruneReplays(const std::string& folder, int kept);
