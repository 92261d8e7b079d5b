/*
 * Keeps one list of handlers per round event, sorted by phase as they subscribe, so that raising
 * an event is a plain walk down its list. RoundCycle traces an event before passing it on, and the
 * handlers run inside that call, so it returns after the last of them.
 */
#include "game/round/Round.hpp"

#include "engine/Trace.hpp"
#include "game/round/RoundCycle.hpp"

#include <algorithm>

Round& Round::Of(Scene& scene) {
    if (auto* round = scene.GetSystem<Round>()) return *round;
    return scene.AddSystem<Round>();
}

void Round::On(RoundEvent event, RoundPhase phase, std::string who, std::function<void()> handler) {
    auto& list = handlers_[size_t(event)];
    // After every handler of the same or an earlier phase.
    auto at = std::find_if(list.begin(), list.end(),
                           [phase](const Handler& h) { return h.phase > phase; });
    // With handlers in phases Tools, World, World, a new World handler goes last and a new Record
    // one lands right after Tools.
    list.insert(at, {phase, std::move(who), std::move(handler)});
}

std::vector<std::string> Round::Handlers(RoundEvent event) const {
    std::vector<std::string> names;
    for (const Handler& h : handlers_[size_t(event)])
        names.push_back(h.who);
    return names;
}

void Round::Raise(RoundEvent event) {
    // A copy: a handler may subscribe another, anywhere in the list.
    const std::vector<Handler> list = handlers_[size_t(event)];
    for (const Handler& h : list)
        h.run();
}

void RoundCycle::Raise(RoundEvent event) {
    Trace::Write({{"event", RoundEventName(event)}});
    round_->Raise(event);
}

void RoundCycle::SetGameState(GameState state) {
    RoundStatus& s = status();
    // Setting the current state again writes no trace.
    if (state != s.gameState) Trace::Write({{"gameState", GameStateName(state)}});
    s.gameState = state;
}
