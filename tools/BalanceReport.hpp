#pragma once
// BalanceReport: the rounds of a balance run as a table of medians and spreads, as CSV rows,
// and as one line of text each (how a worker process hands a round back).

#include "tools/BotRounds.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Rounds played by one bot on one scene file.
struct BalanceGroup {
    std::string name;  // column heading: "steering", "never turning", "b.toml steering"
    std::string scene; // the scene file, for the CSV
    std::vector<BotRound> rounds;
    int lost = 0; // rounds whose worker died
};

std::string BalanceTable(const std::vector<BalanceGroup>& groups);
// One header row, then one row per round of every group.
std::string BalanceCsv(const std::vector<BalanceGroup>& groups);

std::string RoundText(const BotRound& round);
std::optional<BotRound> ParseRoundText(std::string_view text);
