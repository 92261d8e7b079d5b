/*
 * Holds the constant tables that describe the save classes: the name of each, and its members with
 * their binary type, primitive type and, for class members, class name and library id.
 * SaveClassName and SaveClassMembers turn a SaveClass into its name or table, and FindSaveClass
 * goes the other way by comparing names. The tables have static storage, so the views and spans
 * handed out stay valid while the program runs.
 */
#include "game/data/PlayerDataSchema.hpp"

#include <array>

using Nrbf::BinaryType;
using Nrbf::MemberInfo;
using Nrbf::PrimitiveType;

namespace {
constexpr std::string_view kPlayerDataName = "PlayerData";
constexpr std::string_view kQuestName = "Quest";
constexpr std::string_view kQuestTypeName = "QuestClass+QuestType";

constexpr MemberInfo Primitive(std::string_view name, PrimitiveType type) {
    return {name, BinaryType::Primitive, type, {}, 0};
}
constexpr MemberInfo Class(std::string_view name, std::string_view className) {
    return {name, BinaryType::Class, PrimitiveType::Int32, className, kSaveLibraryId};
}

// The order must match PlayerDataMember, which indexes it: kCharacters is 6, and "characters" is
// the seventh entry. An entry too many does not compile, but one too few compiles and leaves a
// value-initialized entry at the end.
constexpr std::array<MemberInfo, kPlayerDataMemberCount> kPlayerDataMembers = {{
    Primitive("bestScore", PrimitiveType::Int64),
    Primitive("totalBits", PrimitiveType::Int64),
    Primitive("allTimeBits", PrimitiveType::Int64),
    Primitive("rated", PrimitiveType::Boolean),
    Primitive("sound", PrimitiveType::Boolean),
    Primitive("music", PrimitiveType::Boolean),
    {"characters", BinaryType::PrimitiveArray, PrimitiveType::Boolean, {}, 0},
    Primitive("currentCharacter", PrimitiveType::Int32),
    Primitive("rewardRoundCountdown", PrimitiveType::Int64),
    Primitive("adRoundCountdown", PrimitiveType::Int64),
    Primitive("adBitCountdown", PrimitiveType::Int64),
    Primitive("rateRoundCountdown", PrimitiveType::Int64),
    Class("easyQuest", kQuestName),
    Class("hardQuest", kQuestName),
}};

// Same order as QuestMember: kTargetValue is 2, the third entry.
constexpr std::array<MemberInfo, 4> kQuestMembers = {{
    Class("questType", kQuestTypeName),
    Primitive("currentValue", PrimitiveType::Int64),
    Primitive("targetValue", PrimitiveType::Int64),
    Primitive("rewardValue", PrimitiveType::Int64),
}};

// An enumeration is stored as a class with its underlying value.
constexpr std::array<MemberInfo, 1> kQuestTypeMembers = {{
    Primitive("value__", PrimitiveType::Int32),
}};
} // namespace

std::string_view SaveClassName(SaveClass saveClass) {
    switch (saveClass) {
    case SaveClass::PlayerData:
        return kPlayerDataName;
    case SaveClass::Quest:
        return kQuestName;
    case SaveClass::QuestType:
        return kQuestTypeName;
    }
    // Reached only by a value outside the enumerators.
    return {};
}

std::span<const MemberInfo> SaveClassMembers(SaveClass saveClass) {
    switch (saveClass) {
    case SaveClass::PlayerData:
        return kPlayerDataMembers;
    case SaveClass::Quest:
        return kQuestMembers;
    case SaveClass::QuestType:
        return kQuestTypeMembers;
    }
    return {};
}

// The match is exact, and saveClass is left untouched when there is none. A new enumerator must be
// added to the list here to be found.
bool FindSaveClass(std::string_view name, SaveClass& saveClass) {
    for (SaveClass c : {SaveClass::PlayerData, SaveClass::Quest, SaveClass::QuestType}) {
        if (SaveClassName(c) == name) {
            saveClass = c;
            return true;
        }
    }
    return false;
}
