/*
 * Turns a fixed table of steering functions, which depend on time alone, into pilots that start
 * the round and then answer from the game clock.
 */
#include "tools/BotRoundsIdle.hpp"

#include "engine/Time.hpp"
#include "game/creatures/Player.hpp"
#include "game/flow/Controllers.hpp"
#include "game/flow/GameMaster.hpp"
#include "game/round/Round.hpp"

#include <cmath>
#include <memory>

const std::vector<IdleInput>& IdleInputs() {
    static const std::vector<IdleInput> inputs{
        {"hold left", [](double) { return 1; }},
        {"hold right", [](double) { return -1; }},
        {"turn once", [](double t) { return t < 0.3 ? 1 : 0; }},
        {"alternate every 2 s", [](double t) { return int(t / 2) % 2 == 0 ? 1 : -1; }},
        {"tap every 0.5 s", [](double t) { return std::fmod(t, 0.5) < 0.1 ? 1 : 0; }},
    };
    return inputs;
}

Pilot IdlePilot(const IdleInput& input) {
    // Shared because copies of the returned lambda must agree on one start time, and a const call
    // could not change a plain captured double. Negative means not set off yet; nothing resets it,
    // so each round needs a new pilot.
    auto setOff = std::make_shared<double>(-1); // game clock when the creature started swimming
    return [input, setOff](GameControllers& c) {
        const Player& player = *c.player;
        double now = c.gameMaster->time().time;
        if (player.playerState != Player::PlayerState::Moving) {
            if (Round::Of(*c.scene).status().gameState != GameState::Playing) return 0;
            int first = input.direction(0);
            return first ? first : 1; // the round starts at the first turn
        }
        if (*setOff < 0) *setOff = now;
        return input.direction(now - *setOff);
    };
}
