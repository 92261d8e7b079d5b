// The bytes we write, checked against the stream format written out by hand, and the forms of
// a real formatter's output that the reader must take.
#include "SaveCases.hpp"
#include "SaveLayout.hpp"

#include "game/data/PlayerDataCodec.hpp"
#include "game/data/PlayerDataJson.hpp"

#include <gtest/gtest.h>

namespace {
// Member values of a record up to currentCharacter's neighbours; links are written by the test.
void ValuesBeforeQuests(NrbfBytes& b, const PlayerData& d, int32_t charactersId = 3) {
    // The order must match the member names that PlayerDataClass declares, because values carry no
    // names of their own. The caller goes on with the easyQuest and hardQuest links.
    b.I64(d.bestScore).I64(d.totalBits).I64(d.allTimeBits);
    b.U8(d.rated).U8(d.sound).U8(d.music);
    Reference(b, charactersId);
    b.I32(d.currentCharacter);
    b.I64(d.rewardRoundCountdown).I64(d.adRoundCountdown).I64(d.adBitCountdown);
    b.I64(d.rateRoundCountdown);
}

// These follow questType, which the caller writes first.
void QuestValues(NrbfBytes& b, const Quest& q) {
    b.I64(q.currentValue).I64(q.targetValue).I64(q.rewardValue);
}

// Quest 4 in full and quest 5 by ClassWithId, each with its enumeration record in place.
void TwoQuests(NrbfBytes& b, const PlayerData& d, int32_t firstTypeId, int32_t secondTypeId,
               int32_t secondTypeMetadata) {
    // Quest 4 carries the full member list. Quest 5 only names object 4 as the source of its
    // layout, and its enumeration does the same through secondTypeMetadata, which must therefore
    // equal firstTypeId.
    QuestClass(b, 4);
    QuestTypeClass(b, firstTypeId);
    b.I32(int32_t(d.easyQuest->questType));
    QuestValues(b, *d.easyQuest);
    ClassWithId(b, 5, 4);
    ClassWithId(b, secondTypeId, secondTypeMetadata);
    b.I32(int32_t(d.hardQuest->questType));
    QuestValues(b, *d.hardQuest);
}

// The result is unfinished: the two quest links, the characters array, the quests and the end
// record are still to be added, in that order.
NrbfBytes Start(const PlayerData& d) {
    NrbfBytes b;
    Header(b);
    Library(b);
    PlayerDataClass(b);
    ValuesBeforeQuests(b, d);
    return b;
}

PlayerData Decoded(const std::vector<uint8_t>& bytes) {
    auto r = DecodePlayerData(bytes);
    // A refusal is reported without stopping the test, and an empty record is returned so that the
    // caller can go on.
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? *r : PlayerData{};
}
} // namespace

TEST(PlayerDataCodec, NewRecordIsExactlyTheFormatsBytes) {
    const PlayerData d;
    NrbfBytes b = Start(d);
    // Each absent quest takes a null record of its own, one for easyQuest and one for hardQuest.
    Null(b);
    Null(b);
    Characters(b, 3);
    End(b);
    EXPECT_EQ(EncodePlayerData(d), b.bytes);
    EXPECT_EQ(PlayerDataToJson(Decoded(b.bytes)), PlayerDataToJson(PlayerData{}));
}

TEST(PlayerDataCodec, LoneHardQuestIsObjectFourWithFullMetadata) {
    const PlayerData d = MakeSaveCase("hard");
    NrbfBytes b = Start(d);
    Null(b);
    // Ids go to the objects present: with no easy quest, the hard one takes id 4 right after the
    // array's 3, and its enumeration gets -5.
    Reference(b, 4);
    Characters(b, 3, d.characters);
    QuestClass(b, 4);
    QuestTypeClass(b, -5);
    b.I32(int32_t(QuestType::Best));
    QuestValues(b, *d.hardQuest);
    End(b);
    EXPECT_EQ(EncodePlayerData(d), b.bytes);
}

TEST(PlayerDataCodec, SecondQuestAndItsTypeUseClassWithId) {
    const PlayerData d = MakeSaveCase("both");
    NrbfBytes b = Start(d);
    Reference(b, 4);
    Reference(b, 5);
    Characters(b, 3, d.characters);
    // With quests 4 and 5 the enumerations are numbered -6 and -7, where a lone quest has -5. The
    // second takes its layout from -6.
    TwoQuests(b, d, -6, -7, -6);
    End(b);
    EXPECT_EQ(EncodePlayerData(d), b.bytes);
}

TEST(PlayerDataCodec, EveryCaseSurvivesARoundTrip) {
    for (const std::string& name : SaveCaseNames()) {
        SCOPED_TRACE(name);
        const PlayerData d = MakeSaveCase(name);
        EXPECT_EQ(PlayerDataToJson(Decoded(EncodePlayerData(d))), PlayerDataToJson(d));
    }
}

TEST(PlayerDataCodec, OneQuestInBothMembersStaysOneObject) {
    PlayerData d;
    // Both pointers share one quest, so the file must hold one object with two references to it.
    d.easyQuest = d.hardQuest = std::make_shared<Quest>(Quest{QuestType::Collect, 1, 2, 3});
    const PlayerData back = Decoded(EncodePlayerData(d));
    ASSERT_TRUE(back.easyQuest);
    // Compares the pointers, not the values: two equal copies would fail here.
    EXPECT_EQ(back.easyQuest, back.hardQuest);
    EXPECT_EQ(*back.easyQuest, *d.easyQuest);
}

// Forms other writers use: another library name, padded length prefixes, positive or repeated
// negative ids for the in-place enumerations, a library met just before its first use,
// members in another order, the array in place.
TEST(PlayerDataCodec, ReaderTakesEveryFormAFormatterMayWrite) {
    const PlayerData both = MakeSaveCase("both");
    struct Form {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Form> forms;

    // The first writer supplies everything up to the class record, the second the quest objects.
    // What lies between stays the same, so each form differs only in the part under test.
    auto withQuests = [&](auto writeLibraryAndHeader, auto writeQuests) {
        NrbfBytes b;
        writeLibraryAndHeader(b);
        ValuesBeforeQuests(b, both);
        Reference(b, 4);
        Reference(b, 5);
        Characters(b, 3, both.characters);
        writeQuests(b);
        End(b);
        return b.bytes;
    };
    // Keeps only a view of the name. The long name below is a temporary, which works because
    // withQuests builds the bytes within the same expression.
    auto standardStart = [](std::string_view library) {
        return [library](NrbfBytes& b) {
            Header(b);
            Library(b, 2, library);
            PlayerDataClass(b);
        };
    };
    // The ids are captured by value because the returned writer outlives this call's parameters.
    auto quests = [&](int32_t firstType, int32_t secondType, int32_t secondMetadata) {
        return [&, firstType, secondType, secondMetadata](NrbfBytes& b) {
            TwoQuests(b, both, firstType, secondType, secondMetadata);
        };
    };
    forms.push_back(
        {"peer library name", withQuests(standardStart("Peer, Version=0.0.0.0, Culture=neutral, "
                                                       "PublicKeyToken=null"),
                                         quests(-6, -7, -6))});
    // The name is 300 + 3 = 303 bytes, as the last letter takes two. That needs a two-byte length
    // prefix, AF 02: 47 + 2 * 128.
    forms.push_back(
        {"long library name",
         withQuests(standardStart(std::string(300, 'x') + " \xc3\xa9"), quests(-6, -7, -6))});
    forms.push_back({"empty library name", withQuests(standardStart(""), quests(-6, -7, -6))});
    forms.push_back(
        {"positive enumeration ids", withQuests(standardStart(kOurLibrary), quests(6, 7, 6))});
    // Both enumerations carry -5, so the reader must not treat a repeated in-place id as a
    // duplicate object.
    forms.push_back(
        {"repeated negative ids", withQuests(standardStart(kOurLibrary), quests(-5, -5, -5))});

    // Seven-bit lengths padded with empty groups: 10 as 8A 80 00, and 0 as five bytes.
    {
        std::vector<uint8_t> bytes = EncodePlayerData(both);
        // The length byte 10 is part of the pattern, so the match starts at the prefix to be
        // padded.
        const std::vector<uint8_t> plain = {10, 'P', 'l', 'a', 'y', 'e', 'r', 'D', 'a', 't', 'a'};
        auto at = std::search(bytes.begin(), bytes.end(), plain.begin(), plain.end());
        ASSERT_NE(at, bytes.end());
        *at = 0x8A;
        bytes.insert(at + 1, {0x80, 0x00});
        NrbfBytes b;
        Header(b);
        b.U8(12).I32(2).Raw({0x80, 0x80, 0x80, 0x80, 0x00});
        // The 17-byte header, type byte, four-byte id, one-byte length and name are cut off, since
        // b already has its own. The padding went in behind this point, so the offset still holds.
        const size_t libraryEnd = 17 + 1 + 4 + 1 + kOurLibrary.size();
        b.bytes.insert(b.bytes.end(), bytes.begin() + long(libraryEnd), bytes.end());
        forms.push_back({"padded length prefixes", b.bytes});
    }
    // A second library whose first use is the in-place enumeration of the first quest.
    forms.push_back(
        {"library just before use", withQuests(standardStart(kOurLibrary), [&](NrbfBytes& b) {
             // The library record stands where the value of questType is due, so the reader must
             // accept a definition between a class record and its first member.
             QuestClass(b, 4);
             Library(b, 9, "Other, Version=1.2.3.4, Culture=neutral, PublicKeyToken=null");
             QuestTypeClass(b, -6, 9);
             b.I32(int32_t(both.easyQuest->questType));
             QuestValues(b, *both.easyQuest);
             ClassWithId(b, 5, 4);
             ClassWithId(b, -7, -6);
             b.I32(int32_t(both.hardQuest->questType));
             QuestValues(b, *both.hardQuest);
         })});
    // Quest members in reverse order, values to match.
    forms.push_back(
        {"members in another order", withQuests(standardStart(kOurLibrary), [&](NrbfBytes& b) {
             // Written by hand because QuestClass has a fixed member order: a full class record
             // with id 4, its name, and four members.
             b.U8(5).I32(4).Str("Quest").I32(4);
             b.Str("rewardValue").Str("targetValue").Str("currentValue").Str("questType");
             // Three primitive members and one class, then Int64 for each of the three, then the
             // enumeration's name and library. The last number is the library of Quest itself.
             b.Raw({0, 0, 0, 4, 9, 9, 9}).Str("QuestClass+QuestType").I32(2).I32(2);
             for (const Quest* q : {both.easyQuest.get(), both.hardQuest.get()}) {
                 // The first quest's class record is already written above, so only the second
                 // needs one.
                 if (q == both.hardQuest.get()) ClassWithId(b, 5, 4);
                 b.I64(q->rewardValue).I64(q->targetValue).I64(q->currentValue);
                 // questType is now the last member, so its record follows the three numbers.
                 if (q == both.easyQuest.get())
                     QuestTypeClass(b, -6);
                 else
                     ClassWithId(b, -7, -6);
                 b.I32(int32_t(q->questType));
             }
         })});
    // The array written in place of its reference, the quests at the end.
    {
        NrbfBytes b;
        Header(b);
        Library(b);
        PlayerDataClass(b);
        // Repeats the values of ValuesBeforeQuests, which cannot be used here because it writes a
        // reference for the array.
        b.I64(both.bestScore).I64(both.totalBits).I64(both.allTimeBits);
        b.U8(both.rated).U8(both.sound).U8(both.music);
        Characters(b, 3, both.characters);
        b.I32(both.currentCharacter);
        b.I64(both.rewardRoundCountdown).I64(both.adRoundCountdown).I64(both.adBitCountdown);
        b.I64(both.rateRoundCountdown);
        Reference(b, 4);
        Reference(b, 5);
        // The quests follow their links directly, as the array has already been written.
        quests(-6, -7, -6)(b);
        End(b);
        forms.push_back({"array in place", b.bytes});
    }

    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        // Every form describes the same record, so one expected text serves them all.
        EXPECT_EQ(PlayerDataToJson(Decoded(form.bytes)), PlayerDataToJson(both));
    }
}
