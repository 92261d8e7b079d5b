#pragma once
// Named player records shared with the C# peer (tests/data/peer/Peer.cs builds the same ones).

#include "game/data/PlayerData.hpp"

#include <string>
#include <vector>

PlayerData MakeSaveCase(const std::string& name);
const std::vector<std::string>& SaveCaseNames(); // new, easy, hard, both, extreme
