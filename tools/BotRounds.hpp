#pragma once
// BotRounds: whole rounds of the game scene played headless by a SteeringBot or any other
// pilot, from the main menu to the player's death, each from a fixed seed (shared random
// source and cave), for the end-to-end tests and for tuning.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Engine;
struct GameControllers;
class SceneData;
class SteeringBot;

struct BotRound {
    enum class End { Crash, Eaten, TimeOut };
    uint64_t seed = 0;
    double seconds = 0;          // from the first turn to the death
    double firstBitSeconds = -1; // from the first turn to the first Bit in play; -1 none
    double firstEnemySeconds = -1; // from the first turn to the first enemy in play; -1 none
    int64_t score = 0;
    int bits = 0;
    int multiplier = 1;        // at the end
    int highestMultiplier = 1; // over the round
    End end = End::TimeOut;
};

struct BotRoundOptions {
    const SceneData* sceneData = nullptr; // none: the code's defaults
    double maxSeconds = 240;              // a round still going then ends as TimeOut
    int screenWidth = 0, screenHeight = 0; // pixels; 0: the engine's own size
    // Called once per frame after the tick (screenshots, checks).
    std::function<void(Engine&, GameControllers&)> afterFrame;
};

// The control a player holds this frame, seeing the game: +1 left, -1 right, 0 none.
using Pilot = std::function<int(GameControllers&)>;
BotRound PlayBotRound(uint64_t seed, const Pilot& pilot, const BotRoundOptions& options = {});
BotRound PlayBotRound(uint64_t seed, SteeringBot& bot, const BotRoundOptions& options = {});

// Median and spread of a list of values.
struct BotSpread {
    double median = 0, p10 = 0, p90 = 0, min = 0, max = 0, mean = 0;
};
BotSpread Spread(std::vector<double> values);
std::string Describe(const BotSpread& s, int precision = 1);
