#include "game/data/Utf8.hpp"

#include <gtest/gtest.h>

TEST(Utf8, StrictCheckFindsTheFirstBadSequence) {
    const size_t ok = std::string_view::npos;
    struct Case {
        std::string_view text;
        size_t bad;
    };
    const Case cases[] = {
        {"", ok},
        {"PlayerData", ok},
        {"\xc3\xa9t\xc3\xa9", ok}, // é
        {"\xe2\x82\xac", ok},      // €
        {"\xf0\x9f\x98\x80", ok},  // U+1F600
        {"\xf4\x8f\xbf\xbf", ok},  // U+10FFFF
        {"a\xc0\xaf", 1},          // overlong '/'
        {"\xc1\xbf", 0},           // overlong
        {"\xe0\x80\xaf", 0},       // overlong, three bytes
        {"\xf0\x80\x80\xaf", 0},   // overlong, four bytes
        {"\xed\xa0\x80", 0},       // surrogate U+D800
        {"\xed\xbf\xbf", 0},       // surrogate U+DFFF
        {"\xf4\x90\x80\x80", 0},   // above U+10FFFF
        {"\xf5\x80\x80\x80", 0},
        {"ab\x80", 2}, // lone continuation
        {"\xc3", 0},   // cut short
        {"\xe2\x82", 0},
        {"x\xe2\x28\xa1", 1}, // bad continuation
        {"\xff", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindInvalidUtf8(c.text), c.bad) << testing::PrintToString(c.text);
}
