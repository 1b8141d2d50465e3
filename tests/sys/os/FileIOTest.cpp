/*
 * Runs whole-file reads and atomic saves against a real temporary folder, so renames, links,
 * permission bits and file kinds come from the file system itself. The tests put a starting state
 * in place through TempDir, read or save, then compare the bytes that came back. Where a stray
 * temporary matters they also count or list the directory entries, because a leftover beside the
 * target shows up there. SaveFileAtomic covers complete saves, while AtomicFileWriter is driven by
 * hand where a save has to stop half way or stay open.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "TempDir.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/FileIO.h"
#include "sys/os/Text.h"

using namespace sys::os;
namespace fs = std::filesystem;

namespace {
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
// Counts direct children only: directory_iterator does not descend and skips "." and "..", so a
// subfolder adds one whatever it holds.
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
    // The single entry is the target itself; a second one would be a temporary left beside it.
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(FileIO, AnInterruptedSaveKeepsTheOldFile) {
    TempDir dir;
    fs::path target = dir.Write("park.cvnprk", "old content");
    {
        // The inner scope ends the writer before the checks below, so its destructor has already
        // run when the folder is counted.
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
    // The output starts with content so that a failed read which cleared or partly filled it would
    // be noticed.
    std::vector<std::uint8_t> out = Bytes("keep");
    EXPECT_FALSE(ReadWholeFile(dir.Path() / "missing.dds", out, &error));
    EXPECT_NE(error.find("missing.dds"), std::string::npos);
    EXPECT_EQ(out, Bytes("keep"));
    EXPECT_FALSE(ReadWholeFile(dir.Path(), out, &error));  // a folder is no file
    fs::path big = dir.Write("big.bin", std::string(100, 'x'));
    // The last argument is an inclusive size limit: the 100-byte file is refused at 99 and
    // accepted at 100.
    EXPECT_FALSE(ReadWholeFile(big, out, &error, 99));
    EXPECT_TRUE(ReadWholeFile(big, out, &error, 100));

    // A save into a folder that does not exist fails and says so.
    EXPECT_FALSE(SaveFileAtomic(dir.Path() / "no" / "such" / "file", Bytes("x"), &error));
    EXPECT_FALSE(error.empty());
}

TEST(FileIO, AFailedRenameLeavesNoTemporaryBehind) {
    // The target is a folder with content, so the final rename fails after the data is written.
    TempDir dir;
    // Write creates missing parent folders, which is what turns park.cvnprk into a non-empty
    // folder here.
    dir.Write("park.cvnprk/inside.txt", "keep");
    std::string error;
    EXPECT_FALSE(SaveFileAtomic(dir.Path() / "park.cvnprk", Bytes("new"), &error));
    EXPECT_NE(error.find("park.cvnprk"), std::string::npos);
    // The folder counts as the one entry, so a temporary still lying next to it would make two.
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(dir.Path() / "park.cvnprk" / "inside.txt", back));
    EXPECT_EQ(back, Bytes("keep"));
}

TEST(FileIO, ReadingRefusesWhatIsNotARegularFileWithoutWaiting) {
    TempDir dir;
    fs::create_directory(dir.Path() / "Textures");
    // Nobody writes into the pipe: opening it for reading would wait for ever.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.tga").c_str(), 0600), 0);
    const struct {
        fs::path path;
        const char* kind;
    } cases[] = {
        {dir.Path() / "Textures", "a folder"},
        {dir.Path() / "pipe.tga", "a named pipe"},
        {"/dev/null", "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        RecordingErrorSink sink;
        // Each case gets its own sink, so the single message expected below can only come from
        // this path.
        ScopedErrorSink scope(sink);
        std::string error;
        std::vector<std::uint8_t> out = Bytes("keep");
        EXPECT_FALSE(ReadWholeFile(c.path, out, &error));
        EXPECT_EQ(out, Bytes("keep"));
        EXPECT_NE(error.find(c.kind), std::string::npos) << error;
        EXPECT_NE(error.find(c.path.string()), std::string::npos) << error;
        ASSERT_EQ(sink.messages.size(), 1u);
        // The sink receives the same text as the error string, converted to wide characters, so
        // the two reports cannot drift apart.
        EXPECT_EQ(sink.messages[0].text, Utf8ToWide(error));
        EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
    }
    // A file that is simply missing is the caller's to report.
    RecordingErrorSink sink;
    ScopedErrorSink scope(sink);
    std::vector<std::uint8_t> out;
    // No error string is passed, and the empty sink shows that a missing file raises no message of
    // its own, unlike the three kinds above.
    EXPECT_FALSE(ReadWholeFile(dir.Path() / "missing.tga", out));
    EXPECT_TRUE(sink.messages.empty());
}

// A park with a second name (a hard link) is written in place once its complete copy is on disk:
// both names show the saved park, still one file.
TEST(FileIO, ASaveOfAHardLinkedFileKeepsTheLink) {
    TempDir dir;
    const fs::path target = dir.Write("park.cvnprk", "old content");
    const fs::path other = dir.Path() / "backup.cvnprk";
    ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
    // The order matters: 20 characters first grow the 11-byte file, then "short" has to shrink it
    // to 5. Writing in place without cutting the end would leave a tail of the longer text.
    for (const std::string& saved : {std::string("a longer new content"), std::string("short")}) {
        ASSERT_TRUE(SaveFileAtomic(target, Bytes(saved)));
        for (const fs::path& name : {target, other}) {
            std::vector<std::uint8_t> back;
            ASSERT_TRUE(ReadWholeFile(name, back));
            EXPECT_EQ(back, Bytes(saved)) << name;
        }
        // Both names must still be the same file. A save that renamed a new file over the target
        // would split them and leave the old content under the other name.
        EXPECT_TRUE(fs::equivalent(target, other));
        EXPECT_EQ(fs::hard_link_count(target), 2u);
        EXPECT_EQ(EntriesIn(dir.Path()), 2u);
    }
}

TEST(FileIO, ASaveKeepsThePermissionBitsOfTheFileItReplaces) {
    TempDir dir;
    // 0444 is included to show that a file without write permission is still replaced and comes
    // out read-only again.
    for (fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0755), fs::perms(0444)}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const fs::path target = dir.Write("park.cvnprk", "old");
        fs::permissions(target, mode);
        ASSERT_TRUE(SaveFileAtomic(target, Bytes("new")));
        EXPECT_EQ(fs::status(target).permissions(), mode);
        fs::permissions(target, fs::perms(0644));
        // Removing the file lets the next round create a new one instead of opening one that
        // carries the previous mode.
        fs::remove(target);
    }
    // A new file gets the usual bits.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_TRUE(SaveFileAtomic(dir.Path() / "fresh.cvnprk", Bytes("new")));
    // The mask can only be read by setting it, hence the two umask calls above. With a mask of 022
    // the expected mode is 0666 & ~022 = 0644.
    EXPECT_EQ(fs::status(dir.Path() / "fresh.cvnprk").permissions(), fs::perms(0666 & ~mask));
}

TEST(FileIO, ASaveThroughASymbolicLinkReplacesItsTargetAndKeepsTheLink) {
    TempDir dir;
    const fs::path parks = dir.Path() / "parks", links = dir.Path() / "links";
    fs::create_directories(parks);
    fs::create_directories(links);
    const struct {
        const char* what;
        fs::path link;
        fs::path linkText;  // what the link holds
        fs::path file;      // the file it ends at
    } cases[] = {
        {"relative", parks / "current.cvnprk", "real.cvnprk", parks / "real.cvnprk"},
        {"absolute, other folder", links / "park.cvnprk", parks / "real.cvnprk", parks / "real.cvnprk"},
        {"link to a link", links / "again.cvnprk", "park.cvnprk", parks / "real.cvnprk"},
        {"to a file not made yet", links / "new.cvnprk", "../parks/new.cvnprk", parks / "new.cvnprk"},
    };
    dir.Write("parks/real.cvnprk", "old");
    // All links are made before the first save. "links/again" reaches real.cvnprk through
    // "links/park", and "links/new" dangles until its own save creates the file.
    for (const auto& c : cases) fs::create_symlink(c.linkText, c.link);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Three cases end at the same real.cvnprk, so the text differs per case; otherwise the
        // content of an earlier save could satisfy a later check.
        const std::string content = std::string("saved ") + c.what;
        ASSERT_TRUE(SaveFileAtomic(c.link, Bytes(content)));
        EXPECT_TRUE(fs::is_symlink(c.link));
        // Compares the stored link text, not where it leads, so a relative link that came back as
        // an absolute one would fail.
        EXPECT_EQ(fs::read_symlink(c.link), c.linkText);
        std::vector<std::uint8_t> back;
        ASSERT_TRUE(ReadWholeFile(c.file, back));
        EXPECT_EQ(back, Bytes(content));
    }
    EXPECT_EQ(EntriesIn(parks), 3u);  // current, real, new: no temporaries
    EXPECT_EQ(EntriesIn(links), 3u);

    // A loop of links cannot be saved through, and says so.
    fs::create_symlink("loop-b", dir.Path() / "loop-a");
    // Link text is read relative to the link's own folder, so these two point at each other and
    // never reach a file.
    fs::create_symlink("loop-a", dir.Path() / "loop-b");
    std::string error;
    EXPECT_FALSE(SaveFileAtomic(dir.Path() / "loop-a", Bytes("x"), &error));
    EXPECT_NE(error.find("loop-a"), std::string::npos) << error;
}

TEST(FileIO, TheTemporaryOfAKilledSaveIsRemovedByTheNextSaveOfThatFile) {
    TempDir dir;
    const fs::path target = dir.Write("park.cvnprk", "old");
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        AtomicFileWriter writer;
        // SIGKILL runs no destructors, so the temporary stays on disk. The _exit below is reached
        // only when opening or writing failed; it skips the exit handlers inherited from the test
        // process and makes the signal check in the parent fail.
        if (writer.Open(target) && writer.Write("partial", 7)) ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_EQ(EntriesIn(dir.Path()), 2u) << "the killed save left its temporary file";

    // A save of the same file that is still being written, and names that only look alike.
    AtomicFileWriter live;
    // Stays open across the save below, so its temporary has to be told apart from the one whose
    // process is dead.
    ASSERT_TRUE(live.Open(target));
    dir.Write("park.cvnprk.tmp.notes", "keep");
    dir.Write("other.cvnprk.tmp.ABC123", "keep");

    ASSERT_TRUE(SaveFileAtomic(target, Bytes("new")));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"other.cvnprk.tmp.ABC123", "park.cvnprk",
                                         live.TemporaryPath().filename().string(), "park.cvnprk.tmp.notes"};
    // Directory order is unspecified and the live temporary's name is only known at run time, so
    // both lists are sorted before comparing. The killed save's file is the one absent from the
    // expected names.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    live.Discard();
    // Discard takes away the live temporary, leaving the park and the two lookalikes.
    EXPECT_EQ(EntriesIn(dir.Path()), 3u);
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(target, back));
    EXPECT_EQ(back, Bytes("new"));
}
