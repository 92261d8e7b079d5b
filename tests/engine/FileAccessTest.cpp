// The one reader and writer every file goes through: what may stand where a file is expected
// (a pipe, a device, a folder, a loop of links, a huge file), links where a file is written, and
// every step of a write that can fail.
#include "TextFile.hpp"
#include "data/NoFileOverride.hpp"
#include "data/TempDir.hpp"

#include "engine/FileRead.hpp"
#include "engine/FileWrite.hpp"
#include "engine/FolderLock.hpp"
#include "engine/TempFolder.hpp"
#include "engine/TextExcerpt.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The special files of the table, made in `dir`; each returns its path.
struct SpecialFile {
    const char* name;
    std::string (*make)(const TempDir& dir);
    ReadFailure failure;
    const char* said;
};

const SpecialFile kSpecialFiles[] = {
    {"a pipe",
     [](const TempDir& d) {
         ::mkfifo(d.File("pipe").c_str(), 0600);
         return d.File("pipe");
     },
     ReadFailure::NotRegular, "a pipe, not a thing"},
    {"a link to /dev/zero",
     [](const TempDir& d) {
         fs::create_symlink("/dev/zero", d.File("zero"));
         return d.File("zero");
     },
     ReadFailure::NotRegular, "a device, not a thing"},
    {"a folder",
     [](const TempDir& d) {
         fs::create_directory(d.File("folder"));
         return d.File("folder");
     },
     ReadFailure::NotRegular, "a folder, not a thing"},
    {"a loop of links",
     [](const TempDir& d) {
         fs::create_symlink(d.File("b"), d.File("a"));
         fs::create_symlink(d.File("a"), d.File("b"));
         return d.File("a");
     },
     ReadFailure::NotRegular, "cannot open"},
    {"a 10 GB sparse file",
     [](const TempDir& d) {
         std::ofstream(d.File("huge")) << "x";
         fs::resize_file(d.File("huge"), 10ull << 30);
         return d.File("huge");
     },
     ReadFailure::TooLarge, "larger than the 1 KB a thing may hold"},
    {"a file one byte over the cap",
     [](const TempDir& d) {
         WriteFile(d.File("over"), std::string(1025, 'x'));
         return d.File("over");
     },
     ReadFailure::TooLarge, "larger than the 1 KB"},
    {"nothing", [](const TempDir& d) { return d.File("missing"); }, ReadFailure::Missing,
     "cannot open"},
};
} // namespace

TEST(FileRead, SpecialFilesAreRefusedAtOnceWithoutReadingThem) {
    for (const SpecialFile& c : kSpecialFiles) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.make(dir);
        const auto start = std::chrono::steady_clock::now();
        FileContents read = ReadWholeFile(path, 1024, "a thing");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        ASSERT_FALSE(read.ok());
        EXPECT_EQ(*read.failure, c.failure);
        EXPECT_TRUE(read.bytes.empty() || read.bytes.size() <= 1025);
        EXPECT_EQ(read.message.rfind(path + ": ", 0), 0u) << read.message;
        EXPECT_NE(read.message.find(c.said), std::string::npos) << read.message;
    }
    TempDir dir;
    WriteFile(dir.File("exact"), std::string(1024, 'x'));
    EXPECT_EQ(ReadWholeFile(dir.File("exact"), 1024, "a thing").bytes.size(), 1024u);
}

TEST(FileRead, AFileThePermissionsRefuseIsUnreadableNotMissing) {
    TempDir dir;
    WriteFile(dir.File("closed"), "secret");
    ::chmod(dir.File("closed").c_str(), 0);
    NoFileOverride obey;
    if (std::ifstream(dir.File("closed")).is_open()) GTEST_SKIP() << "permissions not enforced";
    FileContents read = ReadWholeFile(dir.File("closed"), 1024, "a thing");
    EXPECT_EQ(read.failure, ReadFailure::Unreadable);
}

// A link at the file's name is replaced, never written through; a folder, pipe or device there
// is never replaced; the temporary name is new each time, so a link planted at any name that
// was used before leads nowhere.
TEST(FileWrite, NeverWritesThroughALinkAndNeverReplacesWhatIsNotAFile) {
    TempDir dir, outside;
    const std::string victim = outside.File("victim");
    WriteFile(victim, "keep me");
    fs::create_symlink(victim, dir.File("out.txt"));
    fs::create_symlink(victim, dir.File("out.txt.tmp"));
    fs::create_symlink(victim, dir.File("out.txt.tmp-" + std::to_string(::getpid()) + "-1"));
    ASSERT_TRUE(ReplaceFile(dir.File("out.txt"), "new").ok());
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_FALSE(fs::is_symlink(dir.File("out.txt")));
    EXPECT_EQ(ReadFile(dir.File("out.txt")), "new");

    ::mkfifo(dir.File("pipe").c_str(), 0600);
    fs::create_directory(dir.File("folder"));
    for (const std::string& path :
         {dir.File("pipe"), dir.File("folder"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        auto r = ReplaceFile(path, "x");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find("not a file it may replace"), std::string::npos) << r.error();
        EXPECT_FALSE(CheckWritable(path).ok());
    }
    EXPECT_TRUE(fs::is_fifo(dir.File("pipe")));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(CheckWritable(dir.File("no/such/folder/f")).ok());
    EXPECT_FALSE(CheckWritable("").ok());
    EXPECT_TRUE(CheckWritable(dir.File("fresh")).ok());
    EXPECT_FALSE(fs::exists(dir.File("fresh"))) << "the check leaves nothing behind";
}

// Every step that can fail (a full disk shows at the write, the sync or only at the close)
// leaves the old file exactly as it was and no temporary file behind.
TEST(FileWrite, AFailureAtAnyStepLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("settings.txt");
    WriteFile(path, "old");
    for (FileStep step :
         {FileStep::Create, FileStep::Write, FileStep::Sync, FileStep::Close, FileStep::Rename}) {
        SCOPED_TRACE(int(step));
        FileWriteOptions options;
        options.durable = true;
        options.fault = [step](FileStep s, const std::string&) { return s == step ? ENOSPC : 0; };
        auto r = ReplaceFile(path, "new", options);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find(std::strerror(ENOSPC)), std::string::npos) << r.error();
        EXPECT_EQ(ReadFile(path), "old");
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            EXPECT_EQ(entry.path().filename(), "settings.txt");
    }
    // A real one: the process may not make files larger than a few bytes.
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 2;
    ::setrlimit(RLIMIT_FSIZE, &small);
    auto r = ReplaceFile(path, "much more than two bytes");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find(std::strerror(EFBIG)), std::string::npos) << r.error();
    EXPECT_EQ(ReadFile(path), "old");
}

TEST(FileWrite, AnUnfinishedFileIsRemovedAndStaleOnesOfDeadWritersToo) {
    TempDir dir;
    std::string temp;
    {
        auto file = NewFile::Create(dir.File("trace.jsonl"));
        ASSERT_TRUE(file.ok());
        temp = file->TempPath();
        ASSERT_TRUE(file->Write("half").ok());
        EXPECT_TRUE(fs::exists(temp));
    }
    EXPECT_FALSE(fs::exists(temp));
    EXPECT_FALSE(fs::exists(dir.File("trace.jsonl")));

    WriteFile(dir.File("a.txt.tmp"), "older name");
    WriteFile(dir.File("a.txt.tmp-2147483646-1"), "dead writer");
    const std::string live = dir.File("a.txt.tmp-" + std::to_string(::getpid()) + "-7");
    WriteFile(live, "ours, in flight");
    auto removed = RemoveStaleTemps(dir.Path(), "a.txt");
    EXPECT_EQ(removed.size(), 2u);
    EXPECT_TRUE(fs::exists(live));
}

TEST(TempFolder, IsPrivateUnguessableAndGoesWithEverythingInIt) {
    std::string path;
    {
        auto a = TempFolder::Make("bitcave-test-");
        auto b = TempFolder::Make("bitcave-test-");
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_NE(a->Path(), b->Path());
        struct stat st;
        ASSERT_EQ(::stat(a->Path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        path = a->Path();
        WriteFile(a->File("record"), "x");
        fs::create_directories(a->File("replays/deep"));
        fs::create_symlink("/etc", a->File("link"));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(fs::exists("/etc/passwd")) << "links inside are removed, not followed";
}

// In one process a second open of the lock file stands for a second game: it is refused, said
// who holds it, and the folder is read-only for this process until that lock object goes.
TEST(FolderLock, ASecondHolderIsToldAndTheFolderIsReadOnlyForIt) {
    TempDir dir;
    FolderLock first = FolderLock::Take(dir.Path());
    EXPECT_FALSE(first.heldElsewhere());
    EXPECT_TRUE(first.warning().empty()) << first.warning();
    EXPECT_EQ(ReadFile(dir.File(FolderLock::kFileName)), std::to_string(::getpid()) + "\n");
    EXPECT_EQ(FolderLock::HeldElsewhere(dir.Path()), "");
    {
        FolderLock second = FolderLock::Take(dir.Path() + "/");
        ASSERT_TRUE(second.heldElsewhere());
        EXPECT_NE(second.elsewhere().find("process " + std::to_string(::getpid())),
                  std::string::npos)
            << second.elsewhere();
        EXPECT_EQ(FolderLock::HeldElsewhere(dir.Path()), second.elsewhere());
    }
    EXPECT_EQ(FolderLock::HeldElsewhere(dir.Path()), "");
    first = FolderLock();
    EXPECT_FALSE(FolderLock::Take(dir.Path()).heldElsewhere()) << "let go with its object";

    // A pipe or a link in the lock's place is not followed: a warning, and saving goes on.
    TempDir odd;
    ::mkfifo(odd.File(FolderLock::kFileName).c_str(), 0600);
    FolderLock piped = FolderLock::Take(odd.Path());
    EXPECT_FALSE(piped.heldElsewhere());
    EXPECT_NE(piped.warning().find("cannot lock"), std::string::npos);
}

TEST(TextExcerpt, ControlBytesAreEscapedAndLongTextCut) {
    EXPECT_EQ(Excerpt("plain name.toml"), "plain name.toml");
    EXPECT_EQ(Excerpt("a\x1b[2Jb\n"), "a\\x1b[2Jb\\x0a");
    const std::string huge(5 << 20, 'w');
    const std::string cut = Excerpt(huge, 10);
    EXPECT_EQ(cut, "wwwwwwwwww... (5242880 bytes)");
}
