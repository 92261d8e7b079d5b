/*
 * Writes the record as one stream: header, library, root class with its values, character array,
 * quests, end marker. The root holds references to the array and the quests, which follow as
 * records of their own, while each quest carries its type in place. Values are written without
 * names, so the order of the calls must match the member order in the schema.
 */
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/PlayerDataSchema.hpp"

using Nrbf::NrbfWriter;

namespace {
constexpr int32_t kRootId = 1;
constexpr int32_t kCharactersId = 3;
constexpr int32_t kFirstQuestId = 4;

// Ids follow a formatter's counter: objects in the order they are met, then the in-place
// enumeration records take the next numbers, negated.
struct QuestWriter {
    NrbfWriter& w;
    int32_t nextId;
    int32_t questMetadataId = 0;
    int32_t typeMetadataId = 0;

    void Write(int32_t id, const Quest& q) {
        // Zero means the class has not been described yet. The first quest writes the full layout;
        // a second one just refers to it by id.
        if (questMetadataId == 0) {
            w.ClassWithMembersAndTypes(id, SaveClassName(SaveClass::Quest),
                                       SaveClassMembers(SaveClass::Quest), kSaveLibraryId);
            questMetadataId = id;
        } else {
            w.ClassWithId(id, questMetadataId);
        }
        // With quests 4 and 5, nextId starts at 6 and the types become -6 and -7; a lone quest 4
        // gets type -5.
        const int32_t typeId = -nextId++;
        if (typeMetadataId == 0) {
            w.ClassWithMembersAndTypes(typeId, SaveClassName(SaveClass::QuestType),
                                       SaveClassMembers(SaveClass::QuestType), kSaveLibraryId);
            typeMetadataId = typeId;
        } else {
            w.ClassWithId(typeId, typeMetadataId);
        }
        w.Int32(int32_t(q.questType));
        w.Int64(q.currentValue);
        w.Int64(q.targetValue);
        w.Int64(q.rewardValue);
    }
};
} // namespace

std::vector<uint8_t> EncodePlayerData(const PlayerData& d) {
    NrbfWriter w;
    w.Header(kRootId);
    w.Library(kSaveLibraryId, kSaveLibraryName);
    w.ClassWithMembersAndTypes(kRootId, SaveClassName(SaveClass::PlayerData),
                               SaveClassMembers(SaveClass::PlayerData), kSaveLibraryId);
    w.Int64(d.bestScore);
    w.Int64(d.totalBits);
    w.Int64(d.allTimeBits);
    w.Boolean(d.rated);
    w.Boolean(d.sound);
    w.Boolean(d.music);
    w.MemberReference(kCharactersId);
    w.Int32(d.currentCharacter);
    w.Int64(d.rewardRoundCountdown);
    w.Int64(d.adRoundCountdown);
    w.Int64(d.adBitCountdown);
    w.Int64(d.rateRoundCountdown);

    // One object shared by both members is written once, as a formatter does.
    const bool shared = d.easyQuest && d.easyQuest == d.hardQuest;
    // Quest ids are fixed before any quest is written, because the root refers to them first.
    int32_t nextId = kFirstQuestId;
    const int32_t easyId = d.easyQuest ? nextId++ : 0;
    const int32_t hardId = shared ? easyId : d.hardQuest ? nextId++ : 0;
    for (int32_t id : {easyId, hardId}) {
        if (id)
            w.MemberReference(id);
        else
            w.ObjectNull();
    }

    w.BooleanArray(kCharactersId, d.characters);
    // Takes over the counter after the last quest id, so type numbers cannot collide with object
    // ids.
    QuestWriter quests{w, nextId};
    if (d.easyQuest) quests.Write(easyId, *d.easyQuest);
    if (d.hardQuest && !shared) quests.Write(hardId, *d.hardQuest);
    w.MessageEnd();
    return w.Take();
}
