#pragma once
// BalanceChart: histograms of round length and score of a balance run, one colour per group,
// drawn with the game's renderer into a PNG.

#include "engine/Result.hpp"

#include <string>
#include <vector>

struct BalanceGroup;

Result<void> WriteBalanceChart(const std::vector<BalanceGroup>& groups, const std::string& path);
