#pragma once
// BalanceReport: the rounds of a balance run as a table of medians and spreads, as CSV rows,
// and as one line of text each (how a worker process hands a round back).

#include "tools/BotRounds.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Rounds played by one player (the steering bot or an idle one) on one scene and screen.
struct BalanceGroup {
    std::string name;  // heading: "540x960 steering", "A b.toml 540x960 hold left"
    std::string scene; // the scene file, for the CSV
    std::vector<BotRound> rounds;
    int lost = 0;       // rounds whose worker died
    std::string screen; // "540x960", for the CSV
    std::string player; // "steering", "hold left"
};

// One column a group: medians and spreads of length, score, Bits, multiplier, first enemy,
// and the causes of death.
std::string BalanceTable(const std::vector<BalanceGroup>& groups);
// One row an idle player of one scene and screen: round length, caves it died in, and in how
// many of the same caves the steering bot lived longer; the steering bot last, for scale.
std::string IdleTable(const std::string& title, const BalanceGroup& steering,
                      const std::vector<BalanceGroup>& idle);
// One header row, then one row per round of every group.
std::string BalanceCsv(const std::vector<BalanceGroup>& groups);

std::string RoundText(const BotRound& round);
std::optional<BotRound> ParseRoundText(std::string_view text);
