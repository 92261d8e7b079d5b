/*
 * Turns the bytes of a save stream into a PlayerData in two passes. The first walks the records in
 * file order, checks class layouts against the schema and collects flat objects, reading values
 * stored in place by recursion. The second starts at the root id from the header and follows the
 * collected links to fill the record. The passes are separate because a reference may come before
 * the object it names. A failure is stored in the reader with its byte offset, and the methods
 * test that state before they rely on what was read.
 */
#include "game/data/NrbfReader.hpp"
#include "game/data/PlayerDataCodec.hpp"
#include "game/data/PlayerDataSchema.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

using namespace Nrbf;

namespace {
// A real file holds about ten records and six objects; the caps keep what any input can make
// us allocate far below the size of the file itself.
constexpr size_t kMaxRecordCount = 1024;
constexpr size_t kMaxObjectCount = 64;
// A record at depth 0 with a quest at 1 and its enumeration at 2 is the deepest chain the kind
// checks let through, so this is a second bound on the recursion.
constexpr int kMaxDepth = 4; // record, quest, enumeration in place
// Stands for "no object" where an index into the object list is returned, either for a null member
// or after a failure.
constexpr size_t kNone = size_t(-1);

enum class ObjectKind : uint8_t { PlayerData, Quest, QuestType, Characters };

std::string_view KindName(ObjectKind kind) {
    switch (kind) {
    case ObjectKind::PlayerData:
        return "PlayerData";
    case ObjectKind::Quest:
        return "Quest";
    case ObjectKind::QuestType:
        return "QuestClass+QuestType";
    case ObjectKind::Characters:
        return "Boolean array";
    }
    return {};
}

ObjectKind KindOf(SaveClass c) {
    switch (c) {
    case SaveClass::PlayerData:
        return ObjectKind::PlayerData;
    case SaveClass::Quest:
        return ObjectKind::Quest;
    case SaveClass::QuestType:
        return ObjectKind::QuestType;
    }
    return ObjectKind::PlayerData;
}

// The kind of object an object-valued member holds.
ObjectKind KindOf(const MemberInfo& m) {
    // The character flags are the one primitive array in the record, so the binary type alone
    // settles the kind; other members are told apart by class name.
    if (m.binaryType == BinaryType::PrimitiveArray) return ObjectKind::Characters;
    SaveClass c = SaveClass::PlayerData;
    FindSaveClass(m.className, c);
    return KindOf(c);
}

// Describes a member type for an error message. The primitive name or the class name is added just
// for the binary types that carry one.
std::string TypeText(BinaryType type, PrimitiveType primitive, std::string_view className) {
    std::string text(BinaryTypeName(uint8_t(type)));
    if (type == BinaryType::Primitive || type == BinaryType::PrimitiveArray) {
        text += ' ';
        text += PrimitiveTypeName(uint8_t(primitive));
    }
    if (type == BinaryType::Class || type == BinaryType::SystemClass) {
        text += ' ';
        text += Quoted(className);
    }
    return text;
}

// Library ids are left out of the comparison, because a file may number its libraries freely;
// ReadClass checks instead that the id was defined.
bool SameType(const MemberType& got, const MemberInfo& want) {
    if (got.binaryType != want.binaryType) return false;
    switch (want.binaryType) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray:
        return got.primitive == want.primitive;
    case BinaryType::Class:
        return got.className == want.className;
    default:
        return true;
    }
}

// The value of an object member as it was read. An in-place value already has its index, but a
// referenced object may still lie ahead in the stream, so its id is kept until Target looks it up.
struct Link {
    enum class Kind : uint8_t { Null, Reference, Inline } kind = Kind::Null;
    int32_t id = 0;    // Reference
    size_t index = 0;  // Inline: into the object list
    size_t offset = 0; // of the value's record, for messages
};

// One flat shape for the four kinds. A schema index uses either its slot in values or its slot in
// links, depending on the member's type, and flags is filled just for the character array.
struct Object {
    ObjectKind kind = ObjectKind::PlayerData;
    size_t offset = 0;
    std::array<int64_t, kPlayerDataMemberCount> values{}; // primitive members by schema index
    std::array<Link, kPlayerDataMemberCount> links{};     // object members by schema index
    std::array<bool, kCharacterCount> flags{};
};

// How a class record's members map to the schema; ClassWithId records reuse it.
struct Metadata {
    SaveClass saveClass = SaveClass::PlayerData;
    size_t count = 0;
    std::array<uint8_t, kPlayerDataMemberCount> order{}; // file position -> schema index
};

// What an in-place record must be: the member it is the value of and that member's kind.
struct Expect {
    ObjectKind kind;
    std::string_view member;
};

class Decoder {
  public:
    // A record with its character array and two quests, each with an in-place type, makes six
    // objects, so eight slots normally avoid any regrowth.
    explicit Decoder(std::span<const uint8_t> bytes) : r_(bytes) { objects_.reserve(8); }

    Result<PlayerData> Run() {
        ReadHeader();
        while (!r_.Failed()) {
            // Taken before the type byte is read, so that messages and object offsets point at the
            // start of the record.
            const size_t at = r_.Offset();
            const uint8_t code = NextRecord();
            if (r_.Failed()) break;
            if (code == uint8_t(RecordType::MessageEnd)) break;
            if (code == uint8_t(RecordType::BinaryLibrary)) {
                ReadLibrary(at);
            } else if (IsObjectRecord(code)) {
                // At the top level nothing says which kind to expect, so any known kind passes
                // here; Resolve later checks that the root is a PlayerData and that references
                // lead to the right kind.
                ReadObject(code, at, std::nullopt, 0);
            } else {
                r_.Fail(at, "unexpected " + std::string(RecordTypeName(code)) + " record");
            }
        }
        // The loop also ends on a failure, so leftover bytes are reported only after a proper
        // MessageEnd.
        if (!r_.Failed() && r_.Remaining() > 0)
            r_.Fail(r_.Offset(), std::to_string(r_.Remaining()) + " bytes follow MessageEnd");
        PlayerData data;
        // Resolving waits until the whole stream has been read without failure, since it needs the
        // complete object list and valid inline indices.
        if (!r_.Failed()) data = Resolve();
        if (r_.Failed()) return MakeError(r_.ErrorMessage());
        return data;
    }

  private:
    static bool IsObjectRecord(uint8_t code) {
        return code == uint8_t(RecordType::ClassWithMembersAndTypes) ||
               code == uint8_t(RecordType::ClassWithId) ||
               code == uint8_t(RecordType::ArraySinglePrimitive);
    }

    // Reads the type byte and four Int32 values directly, so the header does not count towards the
    // record limit. The root id then lies at offset 1 and the version at offset 9, which are the
    // positions named in errors.
    void ReadHeader() {
        const uint8_t code = r_.Byte("stream header");
        if (r_.Failed()) return;
        if (code != uint8_t(RecordType::SerializedStreamHeader)) {
            r_.Fail(0, "not an MS-NRBF stream: first byte is " + std::to_string(code));
            return;
        }
        rootOffset_ = r_.Offset();
        rootId_ = r_.Int32("stream header");
        r_.Int32("stream header"); // HeaderId: remoting only
        const size_t versionAt = r_.Offset();
        const int32_t major = r_.Int32("stream header");
        const int32_t minor = r_.Int32("stream header");
        if (!r_.Failed() && (major != kMajorVersion || minor != kMinorVersion))
            r_.Fail(versionAt, "stream version " + std::to_string(major) + "." +
                                   std::to_string(minor) + ", expected 1.0");
    }

    // The type byte of the next record; fails on codes the format does not define.
    uint8_t NextRecord() {
        const size_t at = r_.Offset();
        const uint8_t code = r_.Byte("record type");
        if (r_.Failed()) return 0;
        // Libraries, nulls and references count as well as objects, in place or not. The 1024th
        // record is still accepted and the next one fails.
        if (++records_ > kMaxRecordCount)
            r_.Fail(at, "more than " + std::to_string(kMaxRecordCount) + " records");
        else if (RecordTypeName(code).empty())
            r_.Fail(at, "unknown record type " + std::to_string(code));
        // The code is returned even when one of the checks above failed, so callers must test
        // Failed() before they act on it.
        return code;
    }

    // Registers a library id so that later class records may name it. The name has to be read to
    // move past it, but is not compared with anything.
    void ReadLibrary(size_t at) {
        const int32_t id = r_.Int32("library id");
        r_.String("library name"); // any assembly may declare the classes
        if (r_.Failed()) return;
        if (Contains(libraries_, id)) {
            r_.Fail(at, "library id " + std::to_string(id) + " defined twice");
            return;
        }
        libraries_.push_back(id);
        // Positive library ids share one number space with object ids: library 2 and object 2 in
        // the same file is an error. Other ids are kept in libraries_ alone.
        if (id > 0) UseId(id, at);
    }

    void UseId(int32_t id, size_t at) {
        if (Contains(usedIds_, id)) r_.Fail(at, "id " + std::to_string(id) + " used twice");
        usedIds_.push_back(id);
    }

    // Reads the rest of an object record whose type byte has been consumed at offset at. Returns
    // its index in objects_, or kNone on failure; expect is empty for records at the top level.
    size_t ReadObject(uint8_t code, size_t at, std::optional<Expect> expect, int depth) {
        // Tested before the object is added, so 64 objects fit and the 65th fails. Nested objects
        // pass through here too and count the same.
        if (objects_.size() >= kMaxObjectCount) {
            r_.Fail(at, "more than " + std::to_string(kMaxObjectCount) + " objects");
            return kNone;
        }
        switch (RecordType(code)) {
        case RecordType::ClassWithMembersAndTypes:
            return ReadClass(at, expect, depth);
        case RecordType::ClassWithId:
            return ReadClassWithId(at, expect, depth);
        // Both callers let only the three codes of IsObjectRecord through, so what remains is the
        // primitive array.
        default:
            return ReadCharacters(at, expect);
        }
    }

    // Called before an object's values are read, so a wrong kind in place stops the recursion at
    // once. Without an expectation any kind passes.
    bool CheckKind(ObjectKind kind, size_t at, const std::optional<Expect>& expect) {
        if (!expect || expect->kind == kind) return true;
        r_.Fail(at, "member " + Quoted(expect->member) + " holds a " + std::string(KindName(kind)) +
                        ", expected a " + std::string(KindName(expect->kind)));
        return false;
    }

    // Checks a full class definition against the schema, then reads the values that follow it.
    // Members may come in any order: the file's positions are mapped to schema indices, and that
    // mapping is stored for later ClassWithId records.
    size_t ReadClass(size_t at, const std::optional<Expect>& expect, int depth) {
        const ClassRecord c = r_.ClassWithMembersAndTypes(at);
        if (r_.Failed()) return kNone;
        Metadata m;
        if (!FindSaveClass(c.name, m.saveClass)) {
            r_.Fail(at, "unexpected class " + Quoted(c.name));
            return kNone;
        }
        const ObjectKind kind = KindOf(m.saveClass);
        if (!CheckKind(kind, at, expect)) return kNone;
        const auto schema = SaveClassMembers(m.saveClass);
        // An equal count, together with the refusal of unknown and repeated names below, proves
        // that every schema member is present exactly once. No separate search for missing members
        // is needed.
        if (c.memberNames.size() != schema.size()) {
            r_.Fail(at, "class " + Quoted(c.name) + " has " + std::to_string(c.memberNames.size()) +
                            " members, expected " + std::to_string(schema.size()));
            return kNone;
        }
        m.count = schema.size();
        std::array<bool, kPlayerDataMemberCount> seen{};
        for (size_t p = 0; p < m.count; ++p) {
            size_t f = 0;
            while (f < schema.size() && schema[f].name != c.memberNames[p])
                ++f;
            auto where = [&] {
                return "member " + Quoted(c.memberNames[p]) + " of class " + Quoted(c.name);
            };
            // The search ran off the end of the schema, so f must not be used as an index below
            // this point.
            if (f == schema.size()) return FailClass(at, "unknown " + where());
            if (seen[f]) return FailClass(at, where() + " appears twice");
            seen[f] = true;
            const MemberType& t = c.memberTypes[p];
            if (!SameType(t, schema[f]))
                return FailClass(at, where() + " is " +
                                         TypeText(t.binaryType, t.primitive, t.className) +
                                         ", expected " +
                                         TypeText(schema[f].binaryType, schema[f].primitive,
                                                  schema[f].className));
            // Libraries are registered in reading order, so a member's class can name only one
            // that came earlier in the stream.
            if (t.binaryType == BinaryType::Class && !Contains(libraries_, t.libraryId))
                return FailClass(at, where() + " names library " + std::to_string(t.libraryId) +
                                         ", which is not defined before it");
            // If the file's first member is the third in the schema, order[0] becomes 2 and the
            // first value read goes to slot 2.
            m.order[p] = uint8_t(f);
        }
        if (!Contains(libraries_, c.libraryId))
            return FailClass(at, "class " + Quoted(c.name) + " names library " +
                                     std::to_string(c.libraryId) +
                                     ", which is not defined before it");
        // Negative ids of in-place values may repeat; the latest definition is the one meant.
        metadata_.emplace_back(c.objectId, m);
        // The object gets its index before its values are read, so objects nested in it follow it
        // in the list. If the id is refused, the index is kNone, and ReadValues returns at once
        // because the reader has failed.
        const size_t index = AddObject(kind, c.objectId, at);
        ReadValues(index, m, depth);
        return index;
    }

    // Lets a check report its message and leave ReadClass in a single statement.
    size_t FailClass(size_t at, const std::string& message) {
        r_.Fail(at, message);
        return kNone;
    }

    // Reads an object that repeats the class layout of an earlier record. The metadata id has to
    // be the object id of a full class record, since ClassWithId records add no layout of their
    // own.
    size_t ReadClassWithId(size_t at, const std::optional<Expect>& expect, int depth) {
        const int32_t id = r_.Int32("object id");
        const size_t metadataAt = r_.Offset();
        const int32_t metadataId = r_.Int32("metadata id");
        if (r_.Failed()) return kNone;
        // Searched from the back, so that the latest layout wins when a negative id was used more
        // than once.
        auto it = metadata_.rbegin();
        while (it != metadata_.rend() && it->first != metadataId)
            ++it;
        if (it == metadata_.rend()) {
            r_.Fail(metadataAt, "ClassWithId refers to class metadata " +
                                    std::to_string(metadataId) +
                                    ", which is not defined before it");
            return kNone;
        }
        // Copied, not referenced: reading the values may meet a nested class definition that grows
        // metadata_ and moves its elements.
        const Metadata m = it->second;
        const ObjectKind kind = KindOf(m.saveClass);
        if (!CheckKind(kind, at, expect)) return kNone;
        const size_t index = AddObject(kind, id, at);
        ReadValues(index, m, depth);
        return index;
    }

    // Reads the Boolean array: object id, Int32 length, element type byte, then one byte per flag.
    // Type and length are checked before the object is added, so the fixed flags array always
    // matches the number of bytes read.
    size_t ReadCharacters(size_t at, const std::optional<Expect>& expect) {
        if (!CheckKind(ObjectKind::Characters, at, expect)) return kNone;
        const int32_t id = r_.Int32("object id");
        const size_t lengthAt = r_.Offset();
        const int32_t length = r_.Int32("array length");
        const uint8_t type = r_.Byte("array element type");
        if (r_.Failed()) return kNone;
        if (type != uint8_t(PrimitiveType::Boolean)) {
            // The element type byte follows the four-byte length, hence the 4.
            r_.Fail(lengthAt + 4, "array of " + std::string(PrimitiveTypeName(type)) +
                                      ", expected the Boolean array characters");
            return kNone;
        }
        if (length != kCharacterCount) {
            r_.Fail(lengthAt, "characters has " + std::to_string(length) + " elements, expected " +
                                  std::to_string(kCharacterCount));
            return kNone;
        }
        const size_t index = AddObject(ObjectKind::Characters, id, at);
        const size_t valuesAt = r_.Offset();
        const auto values = r_.Bytes(kCharacterCount, "characters");
        for (size_t i = 0; i < values.size() && !r_.Failed(); ++i) {
            // Just the bytes 0 and 1 count as Booleans; a 2 is an error, not true, and the message
            // gives the offset of that very byte.
            if (values[i] > 1)
                r_.Fail(valuesAt + i, "characters element " + std::to_string(i) +
                                          " is not a Boolean (byte " + std::to_string(values[i]) +
                                          ")");
            objects_[index].flags[i] = values[i] == 1;
        }
        return index;
    }

    // Appends an empty object and returns its index. Positive ids must be new and become targets
    // for references; negative ones are not registered, so nothing can refer to such an object by
    // id.
    size_t AddObject(ObjectKind kind, int32_t id, size_t at) {
        if (id == 0) r_.Fail(at, "object id 0");
        if (id > 0) UseId(id, at);
        if (r_.Failed()) return kNone;
        // The size before the push is the index the new object is about to get.
        if (id > 0) ids_.emplace_back(id, objects_.size());
        Object o;
        o.kind = kind;
        o.offset = at;
        objects_.push_back(o);
        return objects_.size() - 1;
    }

    // Reads the values in file order and stores each under its schema index, so that Resolve need
    // not know the order the file used.
    void ReadValues(size_t index, const Metadata& m, int depth) {
        if (r_.Failed()) return;
        const auto schema = SaveClassMembers(m.saveClass);
        for (size_t p = 0; p < m.count && !r_.Failed(); ++p) {
            const size_t f = m.order[p];
            const MemberInfo& member = schema[f];
            if (member.binaryType != BinaryType::Primitive) {
                const Link link = ReadLink(member, depth);
                // ReadLink may append nested objects and so move the elements of objects_; the
                // object is therefore looked up by index after the call, not held by reference
                // across it.
                objects_[index].links[f] = link;
                continue;
            }
            const What what("member", member.name);
            // Int32 and Boolean values are widened to int64 so that one array holds them all;
            // Resolve narrows them again.
            int64_t value = 0;
            switch (member.primitive) {
            case PrimitiveType::Int64:
                value = r_.Int64(what);
                break;
            case PrimitiveType::Int32:
                value = r_.Int32(what);
                break;
            default:
                value = r_.Boolean(what);
                break;
            }
            objects_[index].values[f] = value;
        }
    }

    // Reads the record that stands as a member's value: null, a reference or an object in place.
    // Library records in front of it are registered and skipped, which is why this is a loop.
    Link ReadLink(const MemberInfo& member, int depth) {
        Link link;
        while (!r_.Failed()) {
            link.offset = r_.Offset();
            const uint8_t code = NextRecord();
            if (r_.Failed()) break;
            if (code == uint8_t(RecordType::BinaryLibrary)) {
                ReadLibrary(link.offset); // a library comes just before its first use
                continue;
            }
            // The link still has kind Null but carries the offset of this record, so a null that
            // is not allowed can be reported at its place.
            if (code == uint8_t(RecordType::ObjectNull)) return link;
            if (code == uint8_t(RecordType::MemberReference)) {
                link.kind = Link::Kind::Reference;
                link.id = r_.Int32("member reference");
                return link;
            }
            if (IsObjectRecord(code) && depth < kMaxDepth) {
                link.kind = Link::Kind::Inline;
                // On failure the index is kNone, but it is not used then, because Run skips
                // Resolve.
                link.index =
                    ReadObject(code, link.offset, Expect{KindOf(member), member.name}, depth + 1);
                return link;
            }
            // Also reached by an object record nested beyond kMaxDepth, not only by records that
            // cannot be a value.
            r_.Fail(link.offset, "unexpected " + std::string(RecordTypeName(code)) +
                                     " record as the value of member " + Quoted(member.name));
        }
        return link;
    }

    // The object a member's value stands for, or kNone for null or on failure.
    size_t Target(const Link& link, ObjectKind kind, std::string_view member) {
        // Null and failure both give kNone, so a caller that cares about the difference must ask
        // r_.Failed().
        if (link.kind == Link::Kind::Null) return kNone;
        // CheckKind compared the kind of an in-place object when it was read, so no second check
        // is needed.
        if (link.kind == Link::Kind::Inline) return link.index;
        const size_t found = FindObject(link.id);
        if (found == kNone) {
            r_.Fail(link.offset, "member " + Quoted(member) + " refers to object " +
                                     std::to_string(link.id) + ", which is not in the file");
            return kNone;
        }
        const Object& o = objects_[found];
        // The kind of a referenced object can be checked only now, as the object may have been
        // read after the reference.
        if (o.kind != kind) {
            r_.Fail(link.offset, "member " + Quoted(member) + " refers to object " +
                                     std::to_string(link.id) + ", a " +
                                     std::string(KindName(o.kind)) + ", expected a " +
                                     std::string(KindName(kind)));
            return kNone;
        }
        return found;
    }

    // UseId refuses repeated positive ids, so the first match is the only one. Zero and negative
    // ids are not in the list and give kNone.
    size_t FindObject(int32_t id) const {
        for (const auto& [objectId, index] : ids_)
            if (objectId == id) return index;
        return kNone;
    }

    static bool Contains(const std::vector<int32_t>& ids, int32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    // Builds the quest a member stands for. Null is a valid answer and means no quest; a failure
    // also returns null, but leaves the reader failed, so Run discards the record.
    std::shared_ptr<Quest> ResolveQuest(const Link& link, std::string_view member) {
        const size_t index = Target(link, ObjectKind::Quest, member);
        if (index == kNone) return nullptr;
        // Both members may name one object; they then share it, as they did when written.
        quests_.resize(objects_.size());
        auto& quest = quests_[index];
        // The cache is keyed by object index. When easyQuest and hardQuest both refer to object 4,
        // the second call returns the pointer made by the first.
        if (quest) return quest;
        const Object& o = objects_[index];
        const Link& typeLink = o.links[kQuestType];
        const size_t typeIndex = Target(typeLink, ObjectKind::QuestType, "questType");
        // Unlike the quest itself, its type must not be null. If Target has already failed, its
        // more exact message is left alone.
        if (typeIndex == kNone) {
            if (!r_.Failed()) r_.Fail(typeLink.offset, "member 'questType' is null");
            return nullptr;
        }
        quest = std::make_shared<Quest>();
        // The enumeration object has a single Int32 member, at schema index 0. A number outside
        // the known types is kept as it is; QuestProblem is what judges it.
        quest->questType = QuestType(int32_t(objects_[typeIndex].values[0]));
        quest->currentValue = o.values[kCurrentValue];
        quest->targetValue = o.values[kTargetValue];
        quest->rewardValue = o.values[kRewardValue];
        return quest;
    }

    // Second pass: finds the root object and copies its values into a fresh record. Values are not
    // checked for sane ranges here, just for structure, so a currentCharacter of 99 comes through
    // unchanged.
    PlayerData Resolve() {
        PlayerData d;
        const size_t root = FindObject(rootId_);
        if (root == kNone) {
            r_.Fail(rootOffset_, "root object " + std::to_string(rootId_) + " is not in the file");
            return d;
        }
        const Object& o = objects_[root];
        if (o.kind != ObjectKind::PlayerData) {
            r_.Fail(o.offset, "root object is a " + std::string(KindName(o.kind)) +
                                  ", expected a PlayerData");
            return d;
        }
        d.bestScore = o.values[kBestScore];
        d.totalBits = o.values[kTotalBits];
        d.allTimeBits = o.values[kAllTimeBits];
        d.rated = o.values[kRated] != 0;
        d.sound = o.values[kSound] != 0;
        d.music = o.values[kMusic] != 0;
        d.currentCharacter = int32_t(o.values[kCurrentCharacter]);
        d.rewardRoundCountdown = o.values[kRewardRoundCountdown];
        d.adRoundCountdown = o.values[kAdRoundCountdown];
        d.adBitCountdown = o.values[kAdBitCountdown];
        d.rateRoundCountdown = o.values[kRateRoundCountdown];
        const Link& characters = o.links[kCharacters];
        const size_t array = Target(characters, ObjectKind::Characters, "characters");
        // The character array is required, while the two quests below may be null.
        if (array == kNone) {
            if (!r_.Failed()) r_.Fail(characters.offset, "member 'characters' is null");
            return d;
        }
        d.characters = objects_[array].flags;
        d.easyQuest = ResolveQuest(o.links[kEasyQuest], "easyQuest");
        d.hardQuest = ResolveQuest(o.links[kHardQuest], "hardQuest");
        return d;
    }

    // Holds the read position and the failure state that all methods share.
    NrbfReader r_;
    int32_t rootId_ = 0;
    size_t rootOffset_ = 0;
    size_t records_ = 0;
    // A handful of each, so plain lists beat maps.
    std::vector<Object> objects_;
    std::vector<std::pair<int32_t, size_t>> ids_; // positive object ids -> objects_
    std::vector<int32_t> usedIds_;                // positive ids of objects and libraries
    // Ids of the libraries defined so far, including those that are not positive.
    std::vector<int32_t> libraries_;
    // Layouts by the object id of the class record that defined them, in reading order; negative
    // ids may repeat.
    std::vector<std::pair<int32_t, Metadata>> metadata_;
    std::vector<std::shared_ptr<Quest>> quests_; // by object index
};
} // namespace

// The size limit is tested before anything is parsed. A file of exactly 65536 bytes is still
// accepted.
Result<PlayerData> DecodePlayerData(std::span<const uint8_t> bytes) {
    if (bytes.size() > kMaxSaveFileSize)
        return MakeError("file is " + std::to_string(bytes.size()) + " bytes, more than the " +
                         std::to_string(kMaxSaveFileSize) + " a save file may hold");
    return Decoder(bytes).Run();
}
