// Both directions against a real .NET binary formatter (Mono), for every named case.
#include "Peer.hpp"
#include "SaveCases.hpp"
#include "TempDir.hpp"

#include "game/data/PlayerDataCodec.hpp"
#include "game/data/PlayerDataJson.hpp"
#include "game/data/SaveFile.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {
// A file that cannot be opened gives an empty vector, which then fails the comparison.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The peer names its own library; put ours in its place to compare the rest byte for byte.
std::vector<uint8_t> WithOurLibrary(const std::vector<uint8_t>& peerFile,
                                    const std::vector<uint8_t>& ourFile) {
    // The library record starts after the 17-byte header. Its type byte and four-byte id put the
    // name length at byte 22.
    constexpr size_t kLibraryAt = 17, kNameLengthAt = kLibraryAt + 5;
    if (peerFile.size() <= kNameLengthAt || ourFile.size() <= kNameLengthAt) return peerFile;
    // Reads the length as one byte, which holds for names under 128 bytes. A 59-byte name ends at
    // 22 + 1 + 59 = 82.
    const size_t peerEnd = kNameLengthAt + 1 + peerFile[kNameLengthAt];
    const size_t ourEnd = kNameLengthAt + 1 + ourFile[kNameLengthAt];
    std::vector<uint8_t> out(ourFile.begin(), ourFile.begin() + long(ourEnd));
    out.insert(out.end(), peerFile.begin() + long(peerEnd), peerFile.end());
    return out;
}

class Interop : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        // The build result is kept for the whole process, so asking before each test is cheap. A
        // fatal failure here keeps the test body from running.
        const PeerRun peer = BuildPeer();
        ASSERT_TRUE(peer.ok) << peer.output;
    }
    TempDir dir;
};
} // namespace

TEST_P(Interop, PeerFilesLoadWithEveryMemberEqual) {
    const std::string file = dir.File("peer.kez");
    const PeerRun wrote = PeerWrite(GetParam(), file);
    ASSERT_TRUE(wrote.ok) << wrote.output;
    auto data = SaveFile::ReadRecord(file);
    ASSERT_TRUE(data.ok()) << data.error();
    EXPECT_EQ(PlayerDataToJson(*data), PlayerDataToJson(MakeSaveCase(GetParam())));
}

TEST_P(Interop, OurFilesReadBackInThePeerWithEveryMemberEqual) {
    const PlayerData d = MakeSaveCase(GetParam());
    const std::string file = dir.File("ours.kez");
    {
        // The inner scope closes the stream, so all bytes are written out before the peer opens
        // the file.
        const auto bytes = EncodePlayerData(d);
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    }
    const PeerRun read = PeerRead(file);
    ASSERT_TRUE(read.ok) << read.output;
    // The texts can be compared exactly because the runner strips the trailing newline from the
    // peer's output.
    EXPECT_EQ(read.output, PlayerDataToJson(d));
}

TEST_P(Interop, OurBytesAreThePeersButForTheLibraryName) {
    const std::string file = dir.File("peer.kez");
    const PeerRun wrote = PeerWrite(GetParam(), file);
    ASSERT_TRUE(wrote.ok) << wrote.output;
    const auto ours = EncodePlayerData(MakeSaveCase(GetParam()));
    EXPECT_EQ(WithOurLibrary(ReadAll(file), ours), ours);
}

// The case name also becomes the end of the test name, so names must be unique and made of ASCII
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Interop, ::testing::ValuesIn(SaveCaseNames()),
                         [](const auto& info) { return info.param; });
