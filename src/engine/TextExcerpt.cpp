/*
 * Builds the excerpt in one pass, counting input bytes apart from output characters, since one
 * escaped byte takes four.
 */
#include "engine/TextExcerpt.hpp"

#include <cstdio>

std::string Excerpt(std::string_view text, size_t most) {
    std::string out;
    size_t used = 0;
    for (; used < text.size() && out.size() < most; ++used) {
        const unsigned char c = static_cast<unsigned char>(text[used]);
        if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    // Text used up just as the limit is reached gets no suffix.
    if (used < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
    return out;
}
