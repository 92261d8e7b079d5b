/*
 * Turns the one-byte codes of an MS-NRBF stream into names, which also serve as a validity test:
 * the reader takes an empty name to mean an unknown code. The tables are indexed by the code
 * itself, so their order must follow the enum values in the header.
 */
#include "game/data/NrbfFormat.hpp"

#include <array>

namespace Nrbf {

namespace {
template <size_t N>
std::string_view Lookup(const std::array<std::string_view, N>& names, uint8_t code) {
    // The code is unsigned, so this one comparison covers every value outside the table.
    return code < N ? names[code] : std::string_view();
}
} // namespace

std::string_view RecordTypeName(uint8_t code) {
    // The blanks hold places 18 to 20, so that MethodCall lands on 21.
    static constexpr std::array<std::string_view, 23> names = {
        "SerializedStreamHeader",
        "ClassWithId",
        "SystemClassWithMembers",
        "ClassWithMembers",
        "SystemClassWithMembersAndTypes",
        "ClassWithMembersAndTypes",
        "BinaryObjectString",
        "BinaryArray",
        "MemberPrimitiveTyped",
        "MemberReference",
        "ObjectNull",
        "MessageEnd",
        "BinaryLibrary",
        "ObjectNullMultiple256",
        "ObjectNullMultiple",
        "ArraySinglePrimitive",
        "ArraySingleObject",
        "ArraySingleString",
        "",
        "",
        "",
        "MethodCall",
        "MethodReturn",
    };
    return Lookup(names, code);
}

std::string_view BinaryTypeName(uint8_t code) {
    static constexpr std::array<std::string_view, 8> names = {
        "Primitive", "String",      "Object",      "SystemClass",
        "Class",     "ObjectArray", "StringArray", "PrimitiveArray",
    };
    return Lookup(names, code);
}

std::string_view PrimitiveTypeName(uint8_t code) {
    // Null and String are named here, although the reader refuses both as a member's primitive
    // type.
    static constexpr std::array<std::string_view, 19> names = {
        "",       "Boolean", "Byte",   "Char",  "",       "Decimal",  "Double",
        "Int16",  "Int32",   "Int64",  "SByte", "Single", "TimeSpan", "DateTime",
        "UInt16", "UInt32",  "UInt64", "Null",  "String",
    };
    return Lookup(names, code);
}

} // namespace Nrbf
