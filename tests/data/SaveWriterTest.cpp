// The save writer: merges saves asked for while one is written, skips a record already on
// disk, and loses none.
#include "TempDir.hpp"

#include "game/data/PlayerDataCodec.hpp"
#include "game/data/SaveFile.hpp"
#include "game/data/SaveWriter.hpp"

#include <gtest/gtest.h>

namespace {
std::vector<uint8_t> Bytes(int64_t best) {
    PlayerData d;
    d.bestScore = best;
    return EncodePlayerData(d);
}
} // namespace

TEST(SaveWriter, SavesAreMergedAndTheNewestAlwaysLands) {
    TempDir dir;
    SaveFile file(dir.Path());
    {
        // The inner block ends the writer's life before the last read of the file: its destructor
        // has to finish the pending record 201 first. The file is declared outside, so it outlives
        // the writer that uses it.
        SaveWriter writer(file);
        for (int i = 1; i <= 200; ++i)
            writer.Submit(Bytes(i));
        writer.Flush();
        EXPECT_LT(writer.WritesDone(), 200u) << "a burst is not two hundred fsyncs";
        EXPECT_GE(writer.WritesDone(), 1u);
        EXPECT_EQ(SaveFile::ReadRecord(file.Path())->bestScore, 200);
        auto report = writer.Take();
        ASSERT_TRUE(report.saved.has_value());
        EXPECT_TRUE(*report.saved);

        // After the flush the newest record on disk is the one for 200, so submitting equal bytes
        // returns false and the write count must stay where it was.
        const size_t done = writer.WritesDone();
        EXPECT_FALSE(writer.Submit(Bytes(200))) << "already on disk";
        writer.Flush();
        EXPECT_EQ(writer.WritesDone(), done);
        writer.Submit(Bytes(201)); // not flushed: the destructor writes it
    }
    EXPECT_EQ(SaveFile::ReadRecord(file.Path())->bestScore, 201);
}

TEST(SaveWriter, AFailedWriteIsReportedAndTheSameRecordIsTriedAgain) {
    TempDir dir;
    SaveFile file(dir.Path());
    // The fault lambda holds this flag by reference, so clearing it later lets writes through
    // again without installing another fault.
    bool full = true;
    file.SetFault([&](SaveStep step, const std::string&) {
        return full && step == SaveStep::Write ? ENOSPC : 0;
    });
    SaveWriter writer(file);
    writer.Submit(Bytes(5));
    writer.Flush();
    auto report = writer.Take();
    ASSERT_TRUE(report.saved.has_value());
    EXPECT_FALSE(*report.saved);
    EXPECT_NE(report.failure.find("No space left"), std::string::npos) << report.failure;
    ASSERT_FALSE(report.lines.empty()) << "the file's own lines come back to be logged";
    full = false;
    // The same bytes are accepted here because their first write failed; a record counts as
    // already on disk after a successful write, not after a mere attempt.
    EXPECT_TRUE(writer.Submit(Bytes(5)));
    writer.Flush();
    EXPECT_TRUE(*writer.Take().saved);
    EXPECT_EQ(SaveFile::ReadRecord(file.Path())->bestScore, 5);
}
