/*
 * Checks the text and exit code of the save dump on files made in a temporary folder. The dump is
 * called in process with two string streams, so normal output and errors are checked apart: a good
 * file must leave the error stream empty, and a bad one must leave the output empty.
 */
#include "SaveCases.hpp"
#include "TempDir.hpp"

#include "game/data/PlayerDataCodec.hpp"
#include "tools/SaveDump.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {
// Binary mode keeps the bytes untranslated. The unnamed stream closes at the end of the statement,
// so the file is complete before the dump opens it.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}
} // namespace

TEST(SaveDump, PrintsEveryMemberWithQuestTypesByNameAndNumber) {
    TempDir dir;
    const std::string path = dir.File("playerData.kez");
    WriteBytes(path, EncodePlayerData(MakeSaveCase("hard")));
    std::ostringstream out, err;
    EXPECT_EQ(RunSaveDump(path, out, err), 0);
    EXPECT_EQ(err.str(), "");
    // The whole text is compared, so member order, spacing and the null quest count too. Of the 30
    // character flags, those at index 0 and 4 are true, and 4 is also the current character.
    EXPECT_EQ(out.str(), "{\n"
                         "  \"bestScore\": 0,\n"
                         "  \"totalBits\": 0,\n"
                         "  \"allTimeBits\": 0,\n"
                         "  \"rated\": false,\n"
                         "  \"sound\": true,\n"
                         "  \"music\": true,\n"
                         "  \"characters\": [true, false, false, false, true, false, false, false, "
                         "false, false, false, false, false, false, false, false, false, false, "
                         "false, false, false, false, false, false, false, false, false, false, "
                         "false, false],\n"
                         "  \"currentCharacter\": 4,\n"
                         "  \"rewardRoundCountdown\": 0,\n"
                         "  \"adRoundCountdown\": 0,\n"
                         "  \"adBitCountdown\": 0,\n"
                         "  \"rateRoundCountdown\": 0,\n"
                         "  \"easyQuest\": null,\n"
                         "  \"hardQuest\": {\"questType\": {\"name\": \"Best\", \"value\": 3}, "
                         "\"currentValue\": 0, \"targetValue\": 400, \"rewardValue\": 120}\n"
                         "}\n");
}

TEST(SaveDump, SaysWhyAFileCannotBeRead) {
    TempDir dir;
    const std::string damaged = dir.File("damaged.kez");
    auto bytes = EncodePlayerData(PlayerData{});
    // By the layout in SaveLayout.hpp the header takes 17 bytes and the library record 68, so the
    // class record starts at 85 and its name ends at 101. Cutting at 100 drops the last letter of
    // that name.
    bytes.resize(100);
    WriteBytes(damaged, bytes);
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Case& c :
         {Case{damaged, damaged + ": file ends inside"},
          Case{dir.File("missing.kez"), dir.File("missing.kez") + ": cannot open"}}) {
        std::ostringstream out, err;
        EXPECT_EQ(RunSaveDump(c.path, out, err), 1);
        EXPECT_EQ(out.str(), "");
        // Only part of the message is matched, so the wording after each reason may change without
        // breaking the test.
        EXPECT_NE(err.str().find("cannot read the save file: " + c.reason), std::string::npos)
            << err.str();
    }
}
