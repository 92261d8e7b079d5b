/*
 * Writes short clips with WriteWav and reads the file back as raw bytes, so header fields and
 * samples are checked at their fixed offsets and not through a matching reader.
 */
#include "engine/audio/WavFile.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {
// Copying the bytes allows a read at any offset without alignment trouble. The value comes out in
// the machine's byte order, which matches WAV's on little-endian machines.
uint32_t U32(const std::vector<char>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
uint16_t U16(const std::vector<char>& b, size_t at) {
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
} // namespace

TEST(WavFile, WritesSixteenBitMonoThatReadsBack) {
    PcmClip clip{{0.0f, 0.5f, -1.0f, 2.0f}, 22050};
    auto path = std::filesystem::temp_directory_path() / "bitcave_wav_test.wav";
    ASSERT_TRUE(WriteWav(path.string(), clip).ok());
    std::ifstream in(path, std::ios::binary);
    std::vector<char> b{std::istreambuf_iterator<char>(in), {}};
    // Removed before the checks, so a failed assertion leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 52 - 8 = 44.
    EXPECT_EQ(U32(b, 4), 36u + 8u);
    EXPECT_EQ(std::string(b.data() + 8, 8), "WAVEfmt ");
    EXPECT_EQ(U16(b, 20), 1); // integer PCM
    EXPECT_EQ(U16(b, 22), 1); // mono
    EXPECT_EQ(U32(b, 24), 22050u);
    EXPECT_EQ(U32(b, 28), 44100u); // bytes per second
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(std::string(b.data() + 36, 4), "data");
    EXPECT_EQ(U32(b, 40), 8u);
    // Samples scale by 32767, so 0.5 gives 16383.5, rounded up to 16384, and -1 gives -32767
    // instead of -32768.
    const int16_t expected[] = {0, 16384, -32767, 32767}; // out of range is clamped
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(int16_t(U16(b, 44 + 2 * i)), expected[i]) << i;
}

TEST(WavFile, ReportsAPathItCannotWrite) {
    auto r = WriteWav("/nonexistent-dir/x.wav", PcmClip{{0.0f}, 44100});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("/nonexistent-dir/x.wav"), std::string::npos);
}
