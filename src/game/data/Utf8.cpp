/*
 * Walks the text one UTF-8 sequence at a time and returns the offset where the first ill-formed
 * one starts, or npos if there is none, as for empty text.
 */
#include "game/data/Utf8.hpp"

#include <cstdint>

size_t FindInvalidUtf8(std::string_view text) {
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const uint8_t b = uint8_t(text[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length;
        uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;  // overlong
            if (b == 0xED) high = 0x9F; // surrogates
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;  // overlong
            if (b == 0xF4) high = 0x8F; // above U+10FFFF
        } else {
            return i; // continuation byte, overlong lead (C0, C1) or F5..FF
        }
        // Cut off by the end: for 61 E2 82 the lead at 1 needs 3 bytes, 2 are left, and the result
        // is 1.
        if (n - i < length) return i;
        const uint8_t second = uint8_t(text[i + 1]);
        if (second < low || second > high) return i;
        // Only the second byte has narrowed ranges; later ones just need the top bits 10.
        for (size_t k = 2; k < length; ++k)
            if ((uint8_t(text[i + k]) & 0xC0) != 0x80) return i;
        i += length;
    }
    return std::string_view::npos;
}
