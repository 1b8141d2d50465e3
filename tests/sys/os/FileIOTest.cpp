#include <gtest/gtest.h>

#include "TempDir.h"
#include "sys/os/FileIO.h"

using namespace sys::os;
namespace fs = std::filesystem;

namespace {
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
size_t EntriesIn(const fs::path& dir) {
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}
}  // namespace

TEST(FileIO, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
    TempDir dir;
    fs::path target = dir.Write("park.cvnprk", "old content");
    ASSERT_TRUE(SaveFileAtomic(target, Bytes("new")));
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(target, back));
    EXPECT_EQ(back, Bytes("new"));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(FileIO, AnInterruptedSaveKeepsTheOldFile) {
    TempDir dir;
    fs::path target = dir.Write("park.cvnprk", "old content");
    {
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        ASSERT_TRUE(writer.Write("partial", 7));
        // Destroyed without Commit(): as if the program died mid-save.
    }
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(target, back));
    EXPECT_EQ(back, Bytes("old content"));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(FileIO, FailuresAreReportedNotHidden) {
    TempDir dir;
    std::string error;
    std::vector<std::uint8_t> out = Bytes("keep");
    EXPECT_FALSE(ReadWholeFile(dir.Path() / "missing.dds", out, &error));
    EXPECT_NE(error.find("missing.dds"), std::string::npos);
    EXPECT_EQ(out, Bytes("keep"));
    EXPECT_FALSE(ReadWholeFile(dir.Path(), out, &error));  // a folder is no file
    fs::path big = dir.Write("big.bin", std::string(100, 'x'));
    EXPECT_FALSE(ReadWholeFile(big, out, &error, 99));
    EXPECT_TRUE(ReadWholeFile(big, out, &error, 100));

    // A save into a folder that does not exist fails and says so.
    EXPECT_FALSE(SaveFileAtomic(dir.Path() / "no" / "such" / "file", Bytes("x"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(FileIO, AFailedRenameLeavesNoTemporaryBehind) {
    // The target is a folder with content, so the final rename fails after the data is written.
    TempDir dir;
    dir.Write("park.cvnprk/inside.txt", "keep");
    std::string error;
    EXPECT_FALSE(SaveFileAtomic(dir.Path() / "park.cvnprk", Bytes("new"), &error));
    EXPECT_NE(error.find("park.cvnprk"), std::string::npos);
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(dir.Path() / "park.cvnprk" / "inside.txt", back));
    EXPECT_EQ(back, Bytes("keep"));
}
