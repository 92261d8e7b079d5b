#pragma once
// The round cycle with the score screen: play a round to a chosen end and read what the
// screen did from the trace and the log.

#include "flow/GameFlowFixture.hpp"

#include "engine/Log.hpp"
#include "game/audio/AudioMaster.hpp"
#include "game/menus/QuestMaster.hpp"
#include "game/menus/QuestView.hpp"
#include "game/menus/ScoreMenu.hpp"
#include "game/round/Round.hpp"

#include <cstdlib>

struct ScoreScreenFixture : GameFlowFixture {
    LogCapture log;

    ScoreScreenFixture() {
        RunUntil([&] { return round->status().gameState == GameState::MainMenu; });
        gm->StartingCall();
    }
    ScoreMenu& menu() { return *controllers->scoreMenu; }
    DataMaster& dm() { return *controllers->dataMaster; }
    QuestMaster& qm() { return *controllers->questMaster; }
    PlayerData& record() { return controllers->dataMaster->data; }

    // From wherever the cycle is until the round ends with these values; the score screen
    // has just opened.
    void PlayRound(int64_t score, int32_t bitsEarned = 0, int32_t multiplier = 1) {
        RunUntil([&] { return controllers->uiMaster->uiState == UIState::Playing; });
        SetCreature(Creature::CreatureStatus::Alive);
        RunUntil([&] { return round->status().gameState == GameState::Playing; });
        Turn(1);
        Frame();
        dm().roundScore = score;
        controllers->player->bitsEarned = bitsEarned;
        controllers->player->multiplier = multiplier;
        SetCreature(Creature::CreatureStatus::Dead);
        RunUntil([&] { return round->status().gameState == GameState::Ending; });
        Turn(0);
    }
    // Until the flow has saved and both bars have finished.
    void Settle(int frames = 300) { Frames(frames); }

    // Values of one field of the trace lines that contain `needle`, in order.
    std::vector<std::string> Field(const std::string& needle, const std::string& key) {
        Collect();
        std::vector<std::string> out;
        for (auto& l : lines) {
            if (l.find(needle) == std::string::npos) continue;
            auto at = l.find("\"" + key + "\":");
            if (at == std::string::npos) continue;
            at += key.size() + 3;
            bool quoted = l[at] == '"';
            if (quoted) ++at;
            auto end = quoted ? l.find('"', at) : l.find_first_of(",}", at);
            out.push_back(l.substr(at, end - at));
        }
        return out;
    }
    std::vector<float> ScorePitches() {
        std::vector<float> out;
        for (auto& p : Field("\"sound\":\"Score\"", "pitch"))
            out.push_back(std::strtof(p.c_str(), nullptr));
        return out;
    }
    std::vector<std::string> Bursts() { return Field("\"burst\"", "burst"); }
    void ClearTrace() {
        Collect();
        lines.clear();
        events.clear();
    }
};
