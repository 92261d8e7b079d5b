/*
 * Appends MS-NRBF records to one growing buffer, each as a type byte followed by its fields, with
 * integers lowest byte first. Ids and order are not checked. The two class methods write only the
 * head of an object, so the caller must follow them with one value per member in the declared
 * order, and close the stream with MessageEnd.
 */
#include "game/data/NrbfWriter.hpp"

namespace Nrbf {

void NrbfWriter::Header(int32_t rootId) {
    Record(RecordType::SerializedStreamHeader);
    Int32(rootId);
    Int32(-1); // HeaderId: no remoting headers
    Int32(kMajorVersion);
    Int32(kMinorVersion);
}

void NrbfWriter::Library(int32_t libraryId, std::string_view name) {
    Record(RecordType::BinaryLibrary);
    Int32(libraryId);
    String(name);
}

void NrbfWriter::ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                          std::span<const MemberInfo> members, int32_t libraryId) {
    Record(RecordType::ClassWithMembersAndTypes);
    Int32(objectId);
    String(className);
    Int32(int32_t(members.size()));
    // Names, type bytes and extra information go out in three separate passes, the order in which
    // NrbfReader takes them.
    for (const MemberInfo& m : members)
        String(m.name);
    for (const MemberInfo& m : members)
        bytes_.push_back(uint8_t(m.binaryType));
    for (const MemberInfo& m : members) {
        switch (m.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            bytes_.push_back(uint8_t(m.primitive));
            break;
        case BinaryType::SystemClass:
            String(m.className);
            break;
        case BinaryType::Class:
            String(m.className);
            Int32(m.libraryId);
            break;
        default:
            break;
        }
    }
    Int32(libraryId);
}

// The metadataId is the object id of an earlier class record whose member layout this object
// reuses, so names and types are not written again.
void NrbfWriter::ClassWithId(int32_t objectId, int32_t metadataId) {
    Record(RecordType::ClassWithId);
    Int32(objectId);
    Int32(metadataId);
}

void NrbfWriter::BooleanArray(int32_t objectId, std::span<const bool> values) {
    Record(RecordType::ArraySinglePrimitive);
    Int32(objectId);
    Int32(int32_t(values.size()));
    // The element type follows the length, then each value takes a whole byte.
    bytes_.push_back(uint8_t(PrimitiveType::Boolean));
    for (bool v : values)
        Boolean(v);
}

void NrbfWriter::MemberReference(int32_t idRef) {
    Record(RecordType::MemberReference);
    Int32(idRef);
}

void NrbfWriter::ObjectNull() {
    Record(RecordType::ObjectNull);
}
void NrbfWriter::MessageEnd() {
    Record(RecordType::MessageEnd);
}

void NrbfWriter::Boolean(bool value) {
    bytes_.push_back(value ? 1 : 0);
}

void NrbfWriter::Int32(int32_t value) {
    // Shifted as unsigned, so negative values keep their bit pattern: -1 becomes FF FF FF FF, and
    // 300 becomes 2C 01 00 00.
    const uint32_t u = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        bytes_.push_back(uint8_t(u >> shift));
}

void NrbfWriter::Int64(int64_t value) {
    const uint64_t u = uint64_t(value);
    for (int shift = 0; shift < 64; shift += 8)
        bytes_.push_back(uint8_t(u >> shift));
}

void NrbfWriter::Record(RecordType type) {
    bytes_.push_back(uint8_t(type));
}

// Length in 7-bit groups, low group first, then the UTF-8 bytes.
void NrbfWriter::String(std::string_view text) {
    uint32_t length = uint32_t(text.size());
    // The body runs at least once, so an empty text still gets its length byte 0. A length of 300
    // leaves 44 with the continuation bit, then 2, written as AC 02.
    do {
        uint8_t group = length & 0x7F;
        length >>= 7;
        bytes_.push_back(length ? uint8_t(group | 0x80) : group);
    } while (length);
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

} // namespace Nrbf
