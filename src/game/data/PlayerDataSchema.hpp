#pragma once
// The three classes of the save file with their members in file order, for writer and reader.

#include "game/data/NrbfWriter.hpp"

#include <cstdint>
#include <span>
#include <string_view>

enum class SaveClass : uint8_t { PlayerData, Quest, QuestType };

// Indices into SaveClassMembers(SaveClass::PlayerData).
enum PlayerDataMember : uint8_t {
    kBestScore,
    kTotalBits,
    kAllTimeBits,
    kRated,
    kSound,
    kMusic,
    kCharacters,
    kCurrentCharacter,
    kRewardRoundCountdown,
    kAdRoundCountdown,
    kAdBitCountdown,
    kRateRoundCountdown,
    kEasyQuest,
    kHardQuest,
    kPlayerDataMemberCount,
};

// Indices into SaveClassMembers(SaveClass::Quest).
enum QuestMember : uint8_t { kQuestType, kCurrentValue, kTargetValue, kRewardValue };

inline constexpr int32_t kSaveLibraryId = 2;
inline constexpr std::string_view kSaveLibraryName =
    "Bitcave, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::string_view SaveClassName(SaveClass saveClass);
// Class members carry kSaveLibraryId.
std::span<const Nrbf::MemberInfo> SaveClassMembers(SaveClass saveClass);
// False if the name is none of the three.
bool FindSaveClass(std::string_view name, SaveClass& saveClass);
