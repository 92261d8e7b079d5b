#pragma once
// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <cstddef>
#include <string_view>

// Index of the first byte that starts an invalid sequence, or npos if the text is valid.
size_t FindInvalidUtf8(std::string_view text);
