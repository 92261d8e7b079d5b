#pragma once
// The pieces of a save file written out by hand from the stream format, for byte-exact tests.

#include "NrbfBytes.hpp"

#include <array>
#include <string_view>

inline constexpr std::string_view kOurLibrary =
    "Bitcave, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

inline void Header(NrbfBytes& b, int32_t rootId = 1) {
    b.U8(0).I32(rootId).I32(-1).I32(1).I32(0);
}

inline void Library(NrbfBytes& b, int32_t id = 2, std::string_view name = kOurLibrary) {
    b.U8(12).I32(id).Str(name);
}

// ClassWithMembersAndTypes "PlayerData" up to its values.
inline void PlayerDataClass(NrbfBytes& b, int32_t id = 1) {
    b.U8(5).I32(id).Str("PlayerData").I32(14);
    for (auto name : {"bestScore", "totalBits", "allTimeBits", "rated", "sound", "music",
                      "characters", "currentCharacter", "rewardRoundCountdown", "adRoundCountdown",
                      "adBitCountdown", "rateRoundCountdown", "easyQuest", "hardQuest"})
        b.Str(name);
    b.Raw({0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 4, 4}); // binary types
    b.Raw({9, 9, 9, 1, 1, 1, 1, 8, 9, 9, 9, 9});       // Int64 x3, Boolean x4, Int32, Int64 x4
    b.Str("Quest").I32(2).Str("Quest").I32(2).I32(2);  // quest classes, library of the record
}

inline void QuestClass(NrbfBytes& b, int32_t id) {
    b.U8(5).I32(id).Str("Quest").I32(4);
    b.Str("questType").Str("currentValue").Str("targetValue").Str("rewardValue");
    b.Raw({4, 0, 0, 0}).Str("QuestClass+QuestType").I32(2).Raw({9, 9, 9}).I32(2);
}

inline void QuestTypeClass(NrbfBytes& b, int32_t id, int32_t libraryId = 2) {
    b.U8(5).I32(id).Str("QuestClass+QuestType").I32(1).Str("value__").Raw({0, 8}).I32(libraryId);
}

inline void ClassWithId(NrbfBytes& b, int32_t id, int32_t metadataId) {
    b.U8(1).I32(id).I32(metadataId);
}

inline void Reference(NrbfBytes& b, int32_t id) {
    b.U8(9).I32(id);
}
inline void Null(NrbfBytes& b) {
    b.U8(10);
}
inline void End(NrbfBytes& b) {
    b.U8(11);
}

inline void Characters(NrbfBytes& b, int32_t id, std::array<bool, 30> flags = {true}) {
    b.U8(15).I32(id).I32(30).U8(1);
    for (bool f : flags)
        b.U8(f);
}
