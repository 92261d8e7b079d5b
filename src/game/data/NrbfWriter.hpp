#pragma once
// Writes MS-NRBF records into a byte buffer; the caller decides their order and ids.

#include "game/data/NrbfFormat.hpp"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Nrbf {

// One member of a class record with its full type information.
struct MemberInfo {
    std::string_view name;
    BinaryType binaryType = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32; // Primitive and PrimitiveArray members
    std::string_view className;                     // Class members
    int32_t libraryId = 0;                          // Class members
};

class NrbfWriter {
  public:
    void Header(int32_t rootId);
    void Library(int32_t libraryId, std::string_view name);
    // Record header and metadata only; the member values follow through the value writers.
    void ClassWithMembersAndTypes(int32_t objectId, std::string_view className,
                                  std::span<const MemberInfo> members, int32_t libraryId);
    void ClassWithId(int32_t objectId, int32_t metadataId);
    void BooleanArray(int32_t objectId, std::span<const bool> values);
    void MemberReference(int32_t idRef);
    void ObjectNull();
    void MessageEnd();

    void Boolean(bool value);
    void Int32(int32_t value);
    void Int64(int64_t value);

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

  private:
    void Record(RecordType type);
    void String(std::string_view text);
    std::vector<uint8_t> bytes_;
};

} // namespace Nrbf
