#pragma once
// Builds expected save-file bytes by hand, straight from the stream format, for the tests.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

struct NrbfBytes {
    std::vector<uint8_t> bytes;

    NrbfBytes& U8(uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    NrbfBytes& Raw(std::initializer_list<uint8_t> v) {
        bytes.insert(bytes.end(), v);
        return *this;
    }
    NrbfBytes& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            U8(uint8_t(uint32_t(v) >> (8 * i)));
        return *this;
    }
    NrbfBytes& I64(int64_t v) {
        for (int i = 0; i < 8; ++i)
            U8(uint8_t(uint64_t(v) >> (8 * i)));
        return *this;
    }
    // Length-prefixed string with the shortest prefix (strings here are under 16 KiB).
    NrbfBytes& Str(std::string_view s) {
        if (s.size() >= 0x80)
            U8(uint8_t(0x80 | (s.size() & 0x7F))).U8(uint8_t(s.size() >> 7));
        else
            U8(uint8_t(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    NrbfBytes& Append(const std::vector<uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};
