/*
 * Decodes values and class records from a byte span through one cursor, pos_. Reads check the
 * remaining length through Need before the cursor moves, and the first failure is latched, so
 * callers can chain reads and test Failed only where a value steers what follows. Strings and raw
 * bytes are returned as views, so the input must outlive the results.
 */
#include "game/data/NrbfReader.hpp"

#include "game/data/Utf8.hpp"

#include <array>

namespace Nrbf {

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::string What::Text() const {
    std::string out(text);
    if (quoted) {
        out += ' ';
        out += Quoted(name);
    }
    return out;
}

void NrbfReader::Fail(size_t offset, std::string_view message) {
    // Later failures are often only results of the first, so its message and offset are kept.
    if (failed_) return;
    failed_ = true;
    error_ = std::string(message) + " at byte " + std::to_string(offset);
}

bool NrbfReader::Need(size_t count, const What& what) {
    if (failed_) return false;
    // Compared with what remains rather than as pos_ + count, which could overflow for a huge
    // count.
    if (Remaining() >= count) return true;
    Fail(pos_, "file ends inside " + what.Text());
    return false;
}

uint64_t NrbfReader::Little(size_t count, const What& what) {
    if (!Need(count, what)) return 0;
    uint64_t value = 0;
    // Lowest byte first: 2C 01 00 00 gives 44 + 256 = 300. The cast comes before the shift because
    // eight bytes need shifts up to 56.
    for (size_t i = 0; i < count; ++i)
        value |= uint64_t(bytes_[pos_ + i]) << (8 * i);
    pos_ += count;
    return value;
}

uint8_t NrbfReader::Byte(const What& what) {
    return uint8_t(Little(1, what));
}
int32_t NrbfReader::Int32(const What& what) {
    return int32_t(uint32_t(Little(4, what)));
}
int64_t NrbfReader::Int64(const What& what) {
    return int64_t(Little(8, what));
}

bool NrbfReader::Boolean(const What& what) {
    const size_t at = pos_;
    const uint8_t b = Byte(what);
    // The offset was taken before the read, so the message points at the bad byte itself. After a
    // failed read b is 0 and the result is false.
    if (b > 1) Fail(at, what.Text() + " is not a Boolean (byte " + std::to_string(b) + ")");
    return b == 1;
}

std::span<const uint8_t> NrbfReader::Bytes(size_t count, const What& what) {
    if (!Need(count, what)) return {};
    auto bytes = bytes_.subspan(pos_, count);
    pos_ += count;
    return bytes;
}

// Seven bits a byte, low group first, at most five bytes. Writers may pad with extra groups,
// so only the value is checked, not that the form is the shortest.
uint32_t NrbfReader::LengthPrefix(const What& what) {
    const size_t at = pos_;
    uint32_t value = 0;
    for (int i = 0; i < 5; ++i) {
        const uint8_t b = Byte(what);
        if (failed_) return 0;
        // Four groups fill bits 0 to 27, which leaves three bits for the fifth byte. The test also
        // refuses its continuation bit.
        if (i == 4 && b > 0x07) {
            Fail(at, "length of " + what.Text() + " does not fit 31 bits");
            return 0;
        }
        // For example AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        value |= uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return value;
    }
    return value; // unreachable: the fifth byte has no continuation bit
}

std::string_view NrbfReader::String(const What& what) {
    const size_t at = pos_;
    const uint32_t length = LengthPrefix(what);
    if (failed_) return {};
    // Tested before Need, so an overlong length is reported as such and not as a file that ends
    // early.
    if (length > kMaxStringLength) {
        Fail(at, what.Text() + " is " + std::to_string(length) + " bytes long, more than " +
                     std::to_string(kMaxStringLength));
        return {};
    }
    if (!Need(length, what)) return {};
    const std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), length);
    const size_t bad = FindInvalidUtf8(text);
    if (bad != std::string_view::npos) {
        // Points at the first invalid byte inside the text; the cursor is still at the start of
        // the text.
        Fail(pos_ + bad, what.Text() + " is not valid UTF-8");
        return {};
    }
    pos_ += length;
    return text;
}

MemberType NrbfReader::AdditionalInfo(BinaryType type, std::string_view member) {
    MemberType t;
    t.binaryType = type;
    switch (type) {
    case BinaryType::Primitive:
    case BinaryType::PrimitiveArray: {
        const size_t at = pos_;
        const uint8_t code = Byte({"primitive type of member", member});
        // Null and String have names but are no valid type for a primitive member. The failed_
        // test avoids building a message that Fail would drop.
        if (!failed_ && (PrimitiveTypeName(code).empty() || code == uint8_t(PrimitiveType::Null) ||
                         code == uint8_t(PrimitiveType::String)))
            Fail(at, "member " + Quoted(member) + " has unknown primitive type " +
                         std::to_string(code));
        t.primitive = PrimitiveType(code);
        break;
    }
    case BinaryType::SystemClass:
        t.className = String({"class name of member", member});
        break;
    case BinaryType::Class:
        t.className = String({"class name of member", member});
        t.libraryId = Int32({"library id of member", member});
        break;
    // The other binary types carry no extra information in the stream.
    default:
        break;
    }
    return t;
}

ClassRecord NrbfReader::ClassWithMembersAndTypes(size_t recordOffset) {
    ClassRecord c;
    c.offset = recordOffset;
    c.objectId = Int32("object id");
    c.name = String("class name");
    const size_t countAt = pos_;
    const int32_t count = Int32("member count");
    if (failed_) return c;
    // A negative count is refused before the cast could make it huge, and the upper limit keeps
    // the index into types below in bounds.
    if (count < 0 || size_t(count) > kMaxMemberCount) {
        Fail(countAt,
             "class " + Quoted(c.name) + " declares " + std::to_string(count) + " members");
        return c;
    }
    c.memberNames.reserve(size_t(count));
    c.memberTypes.reserve(size_t(count));
    // The stream holds all names, then all type bytes, then all extra type information, hence
    // three passes. A failure ends them early and leaves the record partly filled, so the caller
    // must check Failed before using it.
    for (int32_t i = 0; i < count && !failed_; ++i)
        c.memberNames.push_back(String({"member name of class", c.name}));
    std::array<BinaryType, kMaxMemberCount> types{};
    for (int32_t i = 0; i < count && !failed_; ++i) {
        const size_t at = pos_;
        const uint8_t code = Byte({"member types of class", c.name});
        if (!failed_ && BinaryTypeName(code).empty())
            Fail(at, "member " + Quoted(c.memberNames[i]) + " has unknown binary type " +
                         std::to_string(code));
        types[size_t(i)] = BinaryType(code);
    }
    for (int32_t i = 0; i < count && !failed_; ++i)
        c.memberTypes.push_back(AdditionalInfo(types[i], c.memberNames[i]));
    c.libraryId = Int32({"library id of class", c.name});
    return c;
}

} // namespace Nrbf
