#pragma once
// Bounds-checked reading of MS-NRBF values and record parts; the first failure sticks.

#include "game/data/NrbfFormat.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Nrbf {

inline constexpr size_t kMaxStringLength = 4096; // bytes; names and library names are short
inline constexpr size_t kMaxMemberCount = 64;

struct MemberType {
    BinaryType binaryType = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32; // Primitive and PrimitiveArray
    std::string className;                           // SystemClass and Class
    int32_t libraryId = 0;                           // Class
};

// ClassWithMembersAndTypes after its record type byte.
struct ClassRecord {
    size_t offset = 0; // of the record type byte
    int32_t objectId = 0;
    std::string name;
    std::vector<std::string> memberNames;
    std::vector<MemberType> memberTypes;
    int32_t libraryId = 0;
};

// Every read names what it reads for the message. Once a read has failed, Failed() stays true,
// the first message is kept and later reads return zero values without moving.
class NrbfReader {
  public:
    explicit NrbfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    size_t Offset() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool Failed() const { return failed_; }
    // "<message> at byte <offset>"
    const std::string& ErrorMessage() const { return error_; }
    void Fail(size_t offset, std::string_view message);

    uint8_t Byte(std::string_view what);
    int32_t Int32(std::string_view what);
    int64_t Int64(std::string_view what);
    bool Boolean(std::string_view what); // only the bytes 0 and 1
    // Length-prefixed strict UTF-8 of at most kMaxStringLength bytes.
    std::string String(std::string_view what);

    ClassRecord ClassWithMembersAndTypes(size_t recordOffset);

  private:
    bool Need(size_t count, std::string_view what);
    uint64_t Little(size_t count, std::string_view what);
    uint32_t LengthPrefix(std::string_view what);
    MemberType AdditionalInfo(BinaryType type, std::string_view member);

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace Nrbf
