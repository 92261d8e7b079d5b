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

// Texts point into the bytes being read.
struct MemberType {
    BinaryType binaryType = BinaryType::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32; // Primitive and PrimitiveArray
    std::string_view className;                     // SystemClass and Class
    int32_t libraryId = 0;                          // Class
};

// ClassWithMembersAndTypes after its record type byte.
struct ClassRecord {
    size_t offset = 0; // of the record type byte
    int32_t objectId = 0;
    std::string_view name;
    std::vector<std::string_view> memberNames;
    std::vector<MemberType> memberTypes;
    int32_t libraryId = 0;
};

// 'text', for messages.
std::string Quoted(std::string_view text);

// What a read is for, as the message names it: a text and, if given, a quoted name
// ("member 'bestScore'"). Built into a string only when a read fails.
struct What {
    What(const char* text) : text(text) {}
    What(std::string_view text, std::string_view name) : text(text), name(name), quoted(true) {}
    std::string Text() const;

    std::string_view text;
    std::string_view name;
    bool quoted = false;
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

    uint8_t Byte(const What& what);
    int32_t Int32(const What& what);
    int64_t Int64(const What& what);
    bool Boolean(const What& what); // only the bytes 0 and 1
    // Length-prefixed strict UTF-8 of at most kMaxStringLength bytes; a view into the bytes.
    std::string_view String(const What& what);
    // Raw bytes, a view into the input.
    std::span<const uint8_t> Bytes(size_t count, const What& what);

    ClassRecord ClassWithMembersAndTypes(size_t recordOffset);

  private:
    bool Need(size_t count, const What& what);
    uint64_t Little(size_t count, const What& what);
    uint32_t LengthPrefix(const What& what);
    MemberType AdditionalInfo(BinaryType type, std::string_view member);

    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool failed_ = false;
    std::string error_;
};

} // namespace Nrbf
