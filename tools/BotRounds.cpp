/*
 * Plays one whole round of the real game scene without a window or a clock, in fixed steps of 1/60
 * s, and records how it went. PlayBotRound seeds the random source, builds the scene, waits for
 * the main menu, starts the game and then asks the pilot for a direction before each tick until
 * the player dies or the time cap is reached. The creature's events supply the cause of death,
 * while times and the highest multiplier are sampled after each tick. Spread and Describe condense
 * the values of many rounds.
 */
#include "tools/BotRounds.hpp"

#include "engine/Engine.hpp"
#include "engine/Input.hpp"
#include "engine/Random.hpp"
#include "engine/scenedata/SceneData.hpp"
#include "game/cave/MapGenerator.hpp"
#include "game/creatures/Creature.hpp"
#include "game/creatures/CreatureMaster.hpp"
#include "game/creatures/Player.hpp"
#include "game/data/DataMaster.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/flow/GameScene.hpp"
#include "game/menus/UIMaster.hpp"
#include "game/round/Round.hpp"
#include "tools/SteeringBot.hpp"

#include <algorithm>
#include <cstdio>
#include <numeric>

BotRound PlayBotRound(uint64_t seed, SteeringBot& bot, const BotRoundOptions& options) {
    return PlayBotRound(
        seed, [&bot](GameControllers& c) { return bot.Decide(c); }, options);
}

BotRound PlayBotRound(uint64_t seed, const Pilot& pilot, const BotRoundOptions& options) {
    BotRound round;
    round.seed = seed;
    // Seeding comes before the engine and the scene exist, so that random draws made while they
    // are built repeat too.
    Random::Seed(seed);
    Engine engine;
    GameControllers* controllers = nullptr;
    GameSceneOptions scene;
    scene.sceneData = const_cast<SceneData*>(options.sceneData);
    // The builder sets controllers when the scene is loaded, so nothing may tick before that.
    engine.RegisterScene("Game", [&](Scene& s) {
        controllers = &BuildGameScene(s, scene);
        // The seed picks the cave too.
        controllers->mapGenerator->useRandomSeed = false;
        controllers->mapGenerator->seed = "bot-" + std::to_string(seed);
    });
    if (options.screenWidth > 0 && options.screenHeight > 0)
        engine.input().SetScreenSize({float(options.screenWidth), float(options.screenHeight)});
    engine.LoadSceneNow(0);
    const double step = 1.0 / 60.0;
    auto tick = [&] {
        engine.Tick(step);
        if (options.afterFrame) options.afterFrame(engine, *controllers);
    };
    // Ticks until done holds, for at most the given number of frames; 600 are ten seconds of game
    // time. If a wait runs out, the round is returned with its defaults: TimeOut and 0 seconds.
    auto until = [&](auto done, int frames) {
        for (int i = 0; i < frames && !done(); ++i)
            tick();
        return done();
    };
    if (!until(
            [&] {
                return controllers->uiMaster->uiState == UIState::MainMenu &&
                       Round::Of(*controllers->scene).status().gameState == GameState::MainMenu;
            },
            600))
        return round;
    controllers->gameMaster->StartingCall();
    if (!until(
            [&] { return Round::Of(*controllers->scene).status().gameState == GameState::Playing; },
            600))
        return round;

    Player& player = *controllers->player;
    Creature& creature = *player.creature;
    // The handlers write into round, which is declared before engine and therefore outlives the
    // scene that calls them.
    creature.crashEvent += [&] { round.end = BotRound::End::Crash; };
    creature.eatenEvent += [&] { round.end = BotRound::End::Eaten; };
    int startFrame = -1;
    const int maxFrames = int(options.maxSeconds / step);
    // The cap counts from the first turn, so 600 extra frames allow for the wait before it: 240 s
    // are 14400 frames, and the loop runs for at most 15000. A pilot that never turns leaves
    // seconds at 0.
    for (int frame = 0; frame < maxFrames + 600; ++frame) {
        int direction = pilot(*controllers);
        // Both buttons are set every frame, so a change of direction also releases the other one.
        player.LeftButtonDown(direction > 0);
        player.RightButtonDown(direction < 0);
        tick();
        // The frame in which the player is first seen moving is time 0; measuring begins with the
        // next one, at 1/60 s.
        if (startFrame < 0) {
            if (player.playerState == Player::PlayerState::Moving) startFrame = frame;
            continue;
        }
        double t = (frame - startFrame) * step;
        if (round.firstBitSeconds < 0 || round.firstEnemySeconds < 0)
            for (Creature* c : controllers->creatureMaster->aliveCreatures()) {
                if (c->creatureType == Creature::CreatureType::Bit && round.firstBitSeconds < 0)
                    round.firstBitSeconds = t;
                if (c->creatureType == Creature::CreatureType::Enemy && round.firstEnemySeconds < 0)
                    round.firstEnemySeconds = t;
            }
        round.highestMultiplier = std::max(round.highestMultiplier, int(player.multiplier));
        // The end is not set here: a death's cause has come through the events, and at the cap the
        // default TimeOut stands.
        if (creature.creatureStatus == Creature::CreatureStatus::Dead || t >= options.maxSeconds) {
            round.seconds = t;
            break;
        }
    }
    round.score = controllers->dataMaster->roundScore;
    round.bits = player.bitsEarned;
    round.multiplier = player.multiplier;
    round.highestMultiplier = std::max(round.highestMultiplier, round.multiplier);
    return round;
}

// Works on its own copy, so sorting leaves the caller's list alone. An empty list gives all zeros.
BotSpread Spread(std::vector<double> v) {
    BotSpread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    // Picks the nearest rank instead of averaging, so the result is a value that occurred: of 200
    // sorted values the median is at index 99.5 + 0.5 = 100, p10 at 20 and p90 at 179.
    auto at = [&](double q) { return v[size_t(q * double(v.size() - 1) + 0.5)]; };
    s.median = at(0.5);
    s.p10 = at(0.1);
    s.p90 = at(0.9);
    s.min = v.front();
    s.max = v.back();
    s.mean = std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    return s;
}

std::string Describe(const BotSpread& s, int precision) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "median %.*f (10%%-90%% %.*f-%.*f, min %.*f, max %.*f, mean %.*f)", precision,
                  s.median, precision, s.p10, precision, s.p90, precision, s.min, precision, s.max,
                  precision, s.mean);
    return text;
}
