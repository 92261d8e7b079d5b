// Damaged or foreign streams: each is refused with a message saying what and where.
#include "SaveCases.hpp"
#include "SaveLayout.hpp"

#include "game/data/PlayerDataCodec.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace {
using Bytes = std::vector<uint8_t>;

Bytes Both() {
    return EncodePlayerData(MakeSaveCase("both"));
}

size_t Find(const Bytes& bytes, const Bytes& pattern) {
    // Takes the first match, so a pattern must be long enough not to occur earlier in the file.
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(at, bytes.end()) << "pattern not in file";
    return size_t(at - bytes.begin());
}

size_t FindText(const Bytes& bytes, std::string_view text) {
    return Find(bytes, Bytes(text.begin(), text.end()));
}

// The valid file "both" with some bytes replaced.
Bytes Patched(const Bytes& pattern, const Bytes& replacement) {
    Bytes b = Both();
    const size_t at = Find(b, pattern);
    // Overwrites in place, so the file keeps its length and all other offsets. A replacement
    // shorter than the pattern changes only the first bytes of the match.
    std::copy(replacement.begin(), replacement.end(), b.begin() + long(at));
    return b;
}

// Length prefixes are not adjusted, so both texts should be equally long, as with PlayerData and
// PlayerDatb.
Bytes PatchedText(std::string_view text, std::string_view replacement) {
    return Patched(Bytes(text.begin(), text.end()), Bytes(replacement.begin(), replacement.end()));
}

// A record whose members before the quests are all written, with the given links after it.
NrbfBytes RecordUpToQuests(bool charactersNull = false) {
    NrbfBytes b;
    Header(b);
    Library(b);
    PlayerDataClass(b);
    // Three zero totals, then rated off with sound and music on.
    b.I64(0).I64(0).I64(0).U8(0).U8(1).U8(1);
    if (charactersNull)
        Null(b);
    else
        Reference(b, 3);
    // currentCharacter and the four countdowns; the caller continues with the two quest links.
    b.I32(0).I64(0).I64(0).I64(0).I64(0);
    return b;
}

// An easy quest whose questType value is written by the caller.
Bytes EasyQuestWithType(void (*writeType)(NrbfBytes&)) {
    NrbfBytes b = RecordUpToQuests();
    Reference(b, 4);
    Null(b);
    Characters(b, 3);
    QuestClass(b, 4);
    // questType is the first member of the class, so the callback writes at the very place where
    // its value is due.
    writeType(b);
    // The remaining members and the end record are well formed, which leaves the type as the only
    // thing to refuse.
    b.I64(0).I64(0).I64(0);
    End(b);
    return b.bytes;
}

struct Damage {
    const char* name;
    std::function<Bytes()> make;
    const char* message;
};

// Each entry gives a way to build a stream and a part of the message expected. The streams
// themselves are made only when the test reaches their entry.
const std::vector<Damage>& Damages() {
    static const std::vector<Damage> damages = {
        {"empty file", [] { return Bytes{}; }, "file ends inside stream header at byte 0"},
        {"not a stream",
         [] {
             return Bytes{'h', 'e', 'l', 'l', 'o'};
         },
         "not an MS-NRBF stream"},
        {"version 2.0",
         [] {
             Bytes b = Both();
             // The low byte of the major version, which takes bytes 9 to 12; the minor version
             // follows at 13.
             b[9] = 2;
             return b;
         },
         "stream version 2.0, expected 1.0 at byte 9"},
        {"version 1.1",
         [] {
             Bytes b = Both();
             b[13] = 1;
             return b;
         },
         "stream version 1.1"},
        {"unknown record type",
         [] {
             Bytes b = Both();
             // The last byte is the MessageEnd record. Replacing it puts an unknown type where a
             // record must begin.
             b.back() = 18;
             return b;
         },
         "unknown record type 18"},
        {"foreign record type",
         [] {
             Bytes b = Both();
             // This type exists in the format but has no place in a save file, so the message can
             // name it.
             b.back() = 6;
             return b;
         },
         "unexpected BinaryObjectString record"},
        {"no MessageEnd",
         [] {
             Bytes b = Both();
             b.pop_back();
             return b;
         },
         "file ends inside record type"},
        {"bytes after MessageEnd",
         [] {
             Bytes b = Both();
             b.push_back(0);
             return b;
         },
         "1 bytes follow MessageEnd"},
        {"root missing",
         [] {
             Bytes b = Both();
             // The root id starts at byte 1, and no object in the file has id 7.
             b[1] = 7;
             return b;
         },
         "root object 7 is not in the file at byte 1"},
        {"root not a record",
         [] {
             Bytes b = Both();
             // Object 4 exists but is the easy quest, so the id is found and its kind is refused.
             b[1] = 4;
             return b;
         },
         "root object is a Quest, expected a PlayerData"},
        {"unknown class", [] { return PatchedText("PlayerData", "PlayerDatb"); },
         "unexpected class 'PlayerDatb'"},
        {"unknown member", [] { return PatchedText("bestScore", "bestScorf"); },
         "unknown member 'bestScorf' of class 'PlayerData'"},
        {"member twice", [] { return PatchedText("totalBits", "bestScore"); },
         "member 'bestScore' of class 'PlayerData' appears twice"},
        {"member of another type",
         [] {
             Bytes b = Both();
             // hardQuest is the last member name. Past its 9 letters come 14 type bytes, one for
             // each member, and then the primitive types, with bestScore's first.
             b[FindText(b, "hardQuest") + 9 + 14] = 8; // bestScore's primitive type
             return b;
         },
         "member 'bestScore' of class 'PlayerData' is Primitive Int32, expected Primitive Int64"},
        {"quest member of another class",
         [] { return PatchedText("QuestClass+QuestType\x02", "QuestClass+QuestTyqe\x02"); },
         "member 'questType' of class 'Quest' is Class 'QuestClass+QuestTyqe'"},
        {"library not defined",
         [] {
             Bytes b = Both();
             // Continues past the 12 primitive types and two class entries of 10 bytes each: a
             // length byte, the 5 letters of Quest and a four-byte library id. The next number is
             // the library of PlayerData.
             b[FindText(b, "hardQuest") + 9 + 14 + 12 + 20] = 3;
             return b;
         },
         "class 'PlayerData' names library 3, which is not defined before it"},
        {"Boolean member not 0 or 1",
         [] {
             // The pattern is the value of music followed by the reference to array 3. Only its
             // first byte is replaced.
             return Patched({1, 9, 3, 0, 0, 0}, {2});
         },
         "member 'music' is not a Boolean (byte 2)"},
        {"array element not 0 or 1",
         [] {
             // Array record 15 with id 3, length 30 and element type 1; the final byte is the
             // first element.
             return Patched({15, 3, 0, 0, 0, 30, 0, 0, 0, 1, 1},
                            {15, 3, 0, 0, 0, 30, 0, 0, 0, 1, 7});
         },
         "characters element 0 is not a Boolean (byte 7)"},
        {"array of 29",
         [] {
             return Patched({15, 3, 0, 0, 0, 30}, {15, 3, 0, 0, 0, 29});
         },
         "characters has 29 elements, expected 30"},
        {"array of Int32",
         [] {
             // Only the element type changes, from Boolean to Int32, so the length is still the
             // right one.
             return Patched({15, 3, 0, 0, 0, 30, 0, 0, 0, 1}, {15, 3, 0, 0, 0, 30, 0, 0, 0, 8});
         },
         "array of Int32, expected the Boolean array characters"},
        {"dangling reference",
         [] {
             return Patched({9, 3, 0, 0, 0}, {9, 9, 0, 0, 0});
         },
         "member 'characters' refers to object 9, which is not in the file"},
        {"reference to the wrong kind",
         [] {
             // Points easyQuest at the characters array, an object that exists but is of another
             // kind.
             return Patched({9, 4, 0, 0, 0}, {9, 3, 0, 0, 0});
         },
         "member 'easyQuest' refers to object 3, a Boolean array, expected a Quest"},
        {"id used twice",
         [] {
             // The pattern is quest 5 taking its layout from 4. Giving it id 4 as well makes two
             // objects share an id.
             return Patched({1, 5, 0, 0, 0, 4}, {1, 4, 0, 0, 0, 4});
         },
         "id 4 used twice"},
        {"metadata not defined",
         [] {
             // The id stays 5, but the layout is now sought from object 8, which was never
             // defined.
             return Patched({1, 5, 0, 0, 0, 4}, {1, 5, 0, 0, 0, 8});
         },
         "ClassWithId refers to class metadata 8, which is not defined before it"},
        {"library name overlong UTF-8",
         [] {
             Bytes b = Both();
             // The name starts at byte 23, after its length byte. C0 AF spells a slash in two
             // bytes where one is enough, which UTF-8 forbids.
             b[23] = 0xC0;
             b[24] = 0xAF;
             return b;
         },
         "library name is not valid UTF-8 at byte 23"},
        {"library name surrogate",
         [] {
             Bytes b = Both();
             // ED A0 80 would be U+D800, half of a surrogate pair, which UTF-8 must not encode.
             b[23] = 0xED;
             b[24] = 0xA0;
             b[25] = 0x80;
             return b;
         },
         "library name is not valid UTF-8"},
        {"length beyond 31 bits",
         [] {
             Bytes b = Both();
             // Pushes the old length byte to 26 and makes it the fifth group. Four full groups
             // give 28 bits and 1F adds 5 more, 33 in all; a fifth byte of 07 would be the largest
             // to fit.
             b.insert(b.begin() + 22, {0xFF, 0xFF, 0xFF, 0xFF});
             b[26] = 0x1F;
             return b;
         },
         "length of library name does not fit 31 bits at byte 22"},
        {"string longer than the cap",
         [] {
             NrbfBytes b;
             Header(b);
             // All 5000 bytes are present, so the refusal comes from the limit and not from the
             // end of the file.
             Library(b, 2, std::string(5000, 'a'));
             return b.bytes;
         },
         "library name is 5000 bytes long, more than 4096"},
        {"string longer than the file",
         [] {
             Bytes b = Both();
             // Claims 127 bytes from byte 23, well under the length limit, while the file stops at
             // byte 60.
             b[22] = 0x7F;
             b.resize(60);
             return b;
         },
         "file ends inside library name"},
        {"null characters",
         [] {
             NrbfBytes b = RecordUpToQuests(true);
             Null(b);
             Null(b);
             End(b);
             return b.bytes;
         },
         "member 'characters' is null"},
        {"null quest type", [] { return EasyQuestWithType(Null); }, "member 'questType' is null"},
        {"quest type naming its own quest",
         [] { return EasyQuestWithType([](NrbfBytes& b) { Reference(b, 4); }); },
         "member 'questType' refers to object 4, a Quest, expected a QuestClass+QuestType"},
        {"record in place of a quest",
         [] {
             NrbfBytes b = RecordUpToQuests();
             // The stream stops after the class record: the wrong class must be noticed before any
             // of its values are read.
             PlayerDataClass(b, 7);
             return b.bytes;
         },
         "member 'easyQuest' holds a PlayerData, expected a Quest"},
        {"too many objects",
         [] {
             NrbfBytes b = RecordUpToQuests();
             Null(b);
             Null(b);
             Characters(b, 3);
             QuestClass(b, 4);
             QuestTypeClass(b, -5);
             b.I32(0).I64(0).I64(0).I64(0);
             // Adds 190 quests, each with its own id. Their 380 records stay below the record
             // limit, so the object limit is the one reached.
             for (int id = 10; id < 200; ++id) {
                 ClassWithId(b, id, 4);
                 ClassWithId(b, -id, -5);
                 b.I32(0).I64(0).I64(0).I64(0);
             }
             End(b);
             return b.bytes;
         },
         "more than 64 objects"},
        {"too many records",
         [] {
             NrbfBytes b;
             Header(b);
             // Libraries are not objects, so 1997 of them with different ids reach the record
             // limit alone.
             for (int id = 3; id < 2000; ++id)
                 Library(b, id, "");
             return b.bytes;
         },
         "more than 1024 records"},
        {"file over the cap",
         [] {
             Bytes b = Both();
             // One byte too many, filled with zeros. The expected message shows that the size is
             // checked before the contents, which would otherwise be refused for bytes after
             // MessageEnd.
             b.resize(kMaxSaveFileSize + 1);
             return b;
         },
         "more than the 65536 a save file may hold"},
    };
    return damages;
}
} // namespace

TEST(PlayerDataDecode, DamageIsRefusedWithWhatAndWhere) {
    for (const Damage& d : Damages()) {
        SCOPED_TRACE(d.name);
        auto r = DecodePlayerData(d.make());
        ASSERT_FALSE(r.ok());
        // Looks for the expected text anywhere in the error, so entries can leave out the
        // position.
        EXPECT_NE(r.error().find(d.message), std::string::npos) << r.error();
        // A file that is too large is refused as a whole, so there is no position to report.
        if (std::string(d.name) != "file over the cap") {
            EXPECT_NE(r.error().find(" at byte "), std::string::npos) << r.error();
        }
    }
}

TEST(PlayerDataDecode, EveryPrefixOfEveryCaseFails) {
    for (const std::string& name : SaveCaseNames()) {
        const Bytes file = EncodePlayerData(MakeSaveCase(name));
        // Stops one short of the full length, which is valid. Each cut must be reported as an
        // early end, so no other check may fail first on a truncated file.
        for (size_t n = 0; n < file.size(); ++n) {
            auto r = DecodePlayerData(std::span(file.data(), n));
            ASSERT_FALSE(r.ok()) << name << " prefix " << n;
            ASSERT_NE(r.error().find("file ends inside"), std::string::npos) << r.error();
        }
    }
}

// Flipped bytes must never crash, hang or trip the sanitizers; a refusal always says why.
TEST(PlayerDataDecode, RandomByteFlipsFailCleanly) {
    // The fixed seed gives the same flips on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (const std::string& name : SaveCaseNames()) {
        const Bytes file = EncodePlayerData(MakeSaveCase(name));
        for (int round = 0; round < 4000; ++round) {
            Bytes b = file;
            // One to four flips. Each XORs a byte with 1 to 255 and so changes it, though two
            // flips on one byte can cancel out.
            const int flips = 1 + int(random() % 4);
            for (int i = 0; i < flips; ++i)
                b[random() % b.size()] ^= uint8_t(1 + random() % 255);
            auto r = DecodePlayerData(b);
            // Success is allowed, since a flip may only turn one valid number into another.
            if (!r.ok()) {
                ASSERT_FALSE(r.error().empty());
            }
        }
    }
}
