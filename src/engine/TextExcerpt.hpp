#pragma once
// Text from a file that is shown in a message: control bytes (and every byte outside printable
// ASCII) written as \xNN, so nothing the file holds can drive the terminal, and cut after `most`
// characters, so a huge word cannot flood it.

#include <cstddef>
#include <string>
#include <string_view>

std::string Excerpt(std::string_view text, size_t most = 80);
