#pragma once
// The player record as an MS-NRBF stream: the bytes a .NET binary formatter writes for it.

#include "engine/Result.hpp"
#include "game/data/PlayerData.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A real record takes well under 1 KiB; anything larger is not ours.
inline constexpr size_t kMaxSaveFileSize = 64 * 1024; // bytes

std::vector<uint8_t> EncodePlayerData(const PlayerData& data);

// Accepts any stream a binary formatter writes for the record (any library name, any ids);
// anything else is an error naming what is wrong and at which byte.
Result<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes);
