/*
 * Exercises the engine's file manager on real files in a scratch folder: stream-style reads and
 * seeks, saves that replace their target on Close, whole-file reads with failure messages, handles
 * over bytes held in memory, the memory mode that works without a handle, and XML loading on top
 * of it all. The fixture makes the scratch folder the start folder, so relative names with
 * backslashes resolve inside it, and its two helpers write and read files without the manager,
 * which gives the tests an independent view of the disk. Messages shown to the user are checked
 * through the sink. Tests that need to mount a file system or change an owner skip themselves when
 * that is refused.
 */
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "EngineFixture.h"
#include "engine/core/XmlDocument.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"

namespace Zelta::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty start folder of its own and puts the former one back afterwards.
class FileManagerTest : public EngineTest {
protected:
    // The process id in the folder's name keeps test processes that run side by side apart, and
    // the first remove_all clears what an aborted run with the same id left. The old start folder
    // must be read before it is replaced, since TearDown needs it.
    void SetUp() override {
        EngineTest::SetUp();
        folder = fs::temp_directory_path() / ("zelta_files_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(folder);
        files = ::Zelta::File::zeFileManager::GetInstance();
    }
    // Undoes SetUp backwards: the start folder is restored before the scratch folder is deleted,
    // so it does not name a folder that is gone, and the base fixture goes last.
    void TearDown() override {
        sys::os::SetStartFolder(previousStart);
        fs::remove_all(folder);
        EngineTest::TearDown();
    }
    // Creates the parent folders too. The temporary stream dies at the end of its statement, so
    // the file is flushed and closed before the caller opens it through the manager.
    void Put(const fs::path& relative, const std::string& bytes) {
        fs::create_directories((folder / relative).parent_path());
        std::ofstream(folder / relative, std::ios::binary) << bytes;
    }
    // A file that cannot be opened yields an empty string, so this helper alone cannot tell a
    // missing file from an empty one.
    std::string Get(const fs::path& relative) {
        std::ifstream in(folder / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder, previousStart;
    zeIFileManager* files = nullptr;
};

// For reading, Open returns the size in bytes and hands the handle back through its second
// argument.
TEST_F(FileManagerTest, ReadsSeeksAndTellsSizes) {
    Put("Data/Track.bin", "0123456789");
    zeFileHandle h = nullptr;
    ASSERT_EQ(files->Open(L"Data\\Track.bin", &h, true, nullptr), 10);
    ASSERT_NE(h, nullptr);
    char buffer[8] = {};
    // Element size comes before count, and the result counts whole elements: one element of four
    // bytes gives 1, not 4.
    EXPECT_EQ(files->Read(h, buffer, 4, 1), 1u);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // Origins are numbered as in fseek: 2 counts from the end, 0 from the start. Three back from
    // the end of ten bytes is offset 7, so of the eight bytes asked for next only "789" is there.
    EXPECT_EQ(files->Seek(h, -3, 2), 0);
    EXPECT_EQ(files->Read(h, buffer, 1, 8), 3u);  // whole elements that were there
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(files->Seek(h, 2, 0), 0);
    EXPECT_EQ(files->Read(h, buffer, 2, 2), 2u);
    EXPECT_EQ(std::string(buffer, 4), "2345");
    EXPECT_EQ(files->GetSize(h), 10);
    EXPECT_EQ(files->Close(h), 1);

    // Missing, empty, and the stored casing.
    h = reinterpret_cast<zeFileHandle>(1);
    // The handle was set to a non-null value first, so the null check below proves that a failed
    // Open overwrites it.
    EXPECT_EQ(files->Open(L"Data\\Missing.bin", &h, true, nullptr), 0);
    EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(files->Exists(L"Data\\Missing.bin"));
    Put("empty.txt", "");
    // Size 0 comes back for an empty file just as for a missing one; only the handle tells the two
    // apart.
    EXPECT_EQ(files->Open(L"empty.txt", &h, true, nullptr), 0);
    ASSERT_NE(h, nullptr);
    files->Close(h);
    Put("media/shaders/box.vsh", "vs");
    // Stored in lower case and asked for in mixed case with backslashes: Open and Exists must both
    // find it.
    EXPECT_EQ(files->Open(L"Media\\Shaders\\Box.VSH", &h, true, nullptr), 2);
    files->Close(h);
    EXPECT_TRUE(files->Exists(L"Media\\Shaders\\Box.VSH"));
    EXPECT_FALSE(files->Exists(L"Media\\Shaders"));  // a folder is not a file
}

// New contents stay apart from the target until Close puts them in its place. The name given
// differs in case from the stored one, and it is still the existing options.dat that gets
// replaced.
TEST_F(FileManagerTest, WritesReplaceTheTargetOnlyWhenClosed) {
    Put("options.dat", "old contents");
    zeFileHandle h = nullptr;
    EXPECT_EQ(files->Open(L"Options.dat", &h, false, nullptr), 0);
    ASSERT_NE(h, nullptr);
    const std::uint32_t words[] = {1, 2, 3};
    // Write returns 1 for a block that was taken whole, not the number of bytes.
    for (std::uint32_t w : words) EXPECT_EQ(files->Write(h, &w, 4), 1u);
    // Offset 4 is where the second word, 2, was stored. Overwriting it in the middle must not cut
    // off what follows, so the size stays at three times four bytes.
    EXPECT_EQ(files->Seek(h, 4, 0), 0);
    const std::uint32_t patch = 0xAABBCCDD;
    EXPECT_EQ(files->Write(h, &patch, 4), 1u);
    EXPECT_EQ(files->GetSize(h), 12);
    EXPECT_EQ(Get("options.dat"), "old contents");  // untouched until Close
    EXPECT_EQ(files->Close(h), 1);
    const std::string now = Get("options.dat");
    ASSERT_EQ(now.size(), 12u);
    std::uint32_t second;
    std::memcpy(&second, now.data() + 4, 4);
    EXPECT_EQ(second, patch);

    // Open does not create missing folders. Since 0 is also the result of a successful open for
    // writing, the null handle is the only sign of failure.
    EXPECT_EQ(files->Open(L"No Such Folder\\x.dat", &h, false, nullptr), 0);
    EXPECT_EQ(h, nullptr);
}

// A named pipe, a folder, an empty file and a missing one, each named like a data file: every read
// returns at once and says which it is; only the pipe, which no reader expects, is reported.
TEST_F(FileManagerTest, EveryReadSaysWhatStandsWhereADataFileWasExpected) {
    // Opening a pipe for reading normally blocks until a writer turns up, so a manager that did
    // not look first would hang here instead of failing.
    ASSERT_EQ(::mkfifo((folder / "Waiting.stm").c_str(), 0600), 0);  // nobody ever writes into it
    fs::create_directories(folder / "Park.cvnprk");
    Put("Empty.xml", "");
    // A reader with messages of its own shows one message, which names the pipe too.
    const zeReadFailureTexts own{.notOpened = L"No options", .failed = L"Not read"};
    const zeReadFailureTexts none{};
    // The rows hold references to the two text sets above, which therefore have to outlive the
    // table. With texts of its own, a reader gets two messages, and for the pipe the "cannot read"
    // report is joined to the first one after a line break instead of becoming a third.
    const struct {
        const wchar_t* path;
        const wchar_t* reason;
        const zeReadFailureTexts& texts;
        std::vector<std::wstring> starts;  // how each message shown begins
        // True for the empty file: Exists asks whether a regular file stands there, not whether it
        // has contents.
        bool exists;
    } cases[] = {
        {L"Waiting.stm", L"it is a named pipe", none, {L"cannot read"}, false},
        {L"Waiting.stm", L"it is a named pipe", own, {L"No options\ncannot read", L"Not read"}, false},
        {L"Park.cvnprk", L"it is a folder", none, {}, false},
        {L"Park.cvnprk", L"it is a folder", own, {L"No options", L"Not read"}, false},
        {L"Empty.xml", L"it is empty", none, {}, true},
        {L"Missing.xml", L"it does not exist", none, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.path)) + " " +
                     ::testing::PrintToString(c.texts.notOpened));
        sink.Clear();
        std::vector<std::uint8_t> bytes;
        // Only the fact of failure is checked here; which kind it was is told by LastFailure on
        // the next line.
        EXPECT_NE(files->ReadWholeFile(c.path, 1000, bytes, c.texts), zeReadResult::Read);
        EXPECT_EQ(files->LastFailure(), c.reason);
        EXPECT_EQ(files->Exists(c.path), c.exists);
        const std::vector<std::wstring> errors = Errors();
        // This has to be an ASSERT, because the loop below uses the position of each message as an
        // index into c.starts.
        ASSERT_EQ(errors.size(), c.starts.size()) << ::testing::PrintToString(errors);
        // rfind with position 0 can match only at the very beginning, which makes it a test for a
        // prefix.
        for (std::size_t i = 0; i < errors.size(); ++i) EXPECT_EQ(errors[i].rfind(c.starts[i], 0), 0u) << i;
        for (const std::wstring& error : errors)
            if (error.find(L"cannot read") != std::wstring::npos) {
                EXPECT_NE(error.find(L"Waiting.stm"), std::wstring::npos);
                EXPECT_NE(error.find(c.reason), std::wstring::npos);
            }
    }
}

// A save that cannot be finished names its cause, and the old file stays byte for byte. The disk
// is a tiny memory file system of its own, made read-only for the second case; permission is
// taken away by acting as nobody on one thread.
TEST_F(FileManagerTest, AFailedSaveNamesItsCauseAndKeepsTheOldFile) {
    const fs::path disk = folder / "disk";
    fs::create_directories(disk);
    if (::mount("zelta", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no file system of our own can be mounted here: " << std::strerror(errno);
    const std::string old = "the old park";
    // 256 KiB cannot fit on a disk of 64 KiB, so this save has to run out of room.
    const std::string bigger(256 * 1024, 'x');
    std::ofstream(disk / "Full.cvnprj", std::ios::binary) << old;
    // With the mode 0755 set below, only the owner may create files in this folder. User 65534 can
    // still look up and read the old file but cannot put a new one beside it.
    Put("Locked/Park.cvnprj", old);
    ::chmod((folder / "Locked").c_str(), 0755);
    // A folder that is itself not empty stands at the target's own name, so a finished file cannot
    // take its place.
    fs::create_directories(folder / "Blocked.cvnprj" / "inside");
    // Called from the second case only. The order of the rows matters: once the disk is read-only,
    // the first case could no longer fill it up.
    const auto remountReadOnly = [&] {
        ASSERT_EQ(::mount("zelta", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    };
    // On Linux setfsuid and setfsgid affect the calling thread alone, so the lost rights vanish
    // with this short-lived thread and the test itself keeps its own. The join also keeps the
    // captured reference to run valid while the thread uses it.
    const auto asNobody = [](const std::function<void()>& run) {
        std::thread([&] {
            ::setfsuid(65534);
            ::setfsgid(65534);
            run();
        }).join();
    };
    const struct {
        fs::path target;
        std::string save;
        // Decides under which circumstances the save runs: directly, after the remount, or on the
        // thread of another user.
        std::function<void(const std::function<void()>&)> around;
        const wchar_t* cause;
    } cases[] = {
        {disk / "Full.cvnprj", bigger, [](const auto& run) { run(); }, L"the disk is full"},
        {disk / "Full.cvnprj", "short",
         [&](const auto& run) {
             remountReadOnly();
             run();
         },
         L"the disk is read-only"},
        {folder / "Locked" / "Park.cvnprj", "short", asNobody, L"permission was denied"},
        {folder / "Blocked.cvnprj", "short", [](const auto& run) { run(); }, L"a folder is in the way"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        // Stays at -1 when Open gives no handle and the save never gets as far as Close. A failure
        // may show at Open or as late as Close, so the check is only that the result is not 1.
        int closed = -1;
        c.around([&] {
            zeFileHandle h = nullptr;
            files->Open(c.target.wstring(), &h, false, nullptr);
            if (!h) return;
            files->Write(h, c.save.data(), c.save.size());
            closed = files->Close(h);
        });
        EXPECT_NE(closed, 1);
        EXPECT_EQ(files->LastSaveFailure(), c.cause);
        // In the blocked case a folder stands at the target, so there are no old contents to
        // compare.
        if (fs::is_regular_file(c.target)) {
            std::ifstream in(c.target, std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), old);
        }
        // Names containing ".tmp." would be unfinished copies left beside the target; a failed
        // save has to clear them away.
        for (const auto& entry : fs::directory_iterator(c.target.parent_path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
    }
    ::umount2(disk.c_str(), MNT_DETACH);
}

// A name the user picked is opened and saved by the bytes it holds, UTF-8 or not.
TEST_F(FileManagerTest, NamesThatAreNotUtf8OpenAndSave) {
    // In UTF-8 the byte E9 opens a sequence of three bytes, and the dot after it cannot continue
    // one, so this name is not valid UTF-8. The neighbour differs in that byte alone: a conversion
    // that turned both into the same substitute character would mix the two files up.
    Put("Park\xE9.cvnprk", "latin-1 name");
    Put("Park\xE8.cvnprk", "its neighbour");
    // The wide name has to carry enough for the manager to get back the exact bytes of the file
    // name.
    const std::wstring name = sys::os::PathToWide(folder / "Park\xE9.cvnprk");
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(files->ReadWholeFile(name, 1000, bytes), zeReadResult::Read) << files->LastFailure();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "latin-1 name");
    zeFileHandle h = nullptr;
    files->Open(name, &h, false, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(files->Write(h, "saved", 5), 1u);
    ASSERT_EQ(files->Close(h), 1);
    EXPECT_EQ(Get("Park\xE9.cvnprk"), "saved");
    EXPECT_EQ(Get("Park\xE8.cvnprk"), "its neighbour");
}

// A saved file keeps its owner and group where the process may set them.
TEST_F(FileManagerTest, ASaveKeepsTheOwnerAndGroupOfTheFileItReplaces) {
    // The old file is replaced and not written over, so without extra care the new one would
    // belong to whoever runs the process. Giving a file away takes privileges, hence the skip.
    Put("Shared.cvnprj", "old");
    if (::chown((folder / "Shared.cvnprj").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "no owner can be given here";
    zeFileHandle h = nullptr;
    files->Open(L"Shared.cvnprj", &h, false, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(files->Write(h, "new", 3), 1u);
    ASSERT_EQ(files->Close(h), 1);
    struct stat st {};
    ASSERT_EQ(::stat((folder / "Shared.cvnprj").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(Get("Shared.cvnprj"), "new");
}

// The limit is inclusive: ten bytes pass with a limit of 10 and are TooLong with 9.
TEST_F(FileManagerTest, ReadWholeFileKeepsToTheCallersLimitAndShowsTheCallersTexts) {
    Put("Parts/ten.bin", "0123456789");
    Put("Parts/empty.bin", "");
    fs::create_directories(folder / "Parts" / "folder.bin");
    // As the table below shows, "cannot open" is a message of its own that comes first, "did not
    // load" appears with each kind of failure, and the third text is appended to it when the file
    // exceeds the limit.
    const zeReadFailureTexts texts{L"cannot open", L"did not load: x\n", L"too long or short"};
    // Counts the open descriptors of this process. The listing needs a descriptor itself, but that
    // adds the same to both counts and cancels out in the comparison.
    const auto OpenFileCount = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{});
    };
    const auto openBefore = OpenFileCount();
    struct Case {
        const char* what;
        const wchar_t* path;
        std::uint64_t limit;
        zeReadResult result;
        std::vector<std::wstring> errors;
    } cases[] = {
        {"whole file", L"Parts\\Ten.bin", 64, zeReadResult::Read, {}},
        {"exactly the limit", L"Parts\\ten.bin", 10, zeReadResult::Read, {}},
        {"one byte over", L"Parts\\ten.bin", 9, zeReadResult::TooLong, {L"did not load: x\ntoo long or short"}},
        {"missing", L"Parts\\none.bin", 64, zeReadResult::NotOpened, {L"cannot open", L"did not load: x\n"}},
        {"a folder", L"Parts\\folder.bin", 64, zeReadResult::NotOpened, {L"cannot open", L"did not load: x\n"}},
        {"empty", L"Parts\\empty.bin", 64, zeReadResult::Empty, {L"did not load: x\n"}},
    };
    for (const Case& c : cases) {
        sink.Clear();
        // Starts out filled, so that a failed read is seen to empty the vector and a successful
        // one to replace its contents, not add to them.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_EQ(files->ReadWholeFile(c.path, c.limit, bytes, texts), c.result) << c.what;
        EXPECT_EQ(Errors(), c.errors) << c.what;
        if (c.result == zeReadResult::Read)
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789") << c.what;
        else
            EXPECT_TRUE(bytes.empty()) << c.what;
    }
    // Without texts a failure is silent; every file opened was closed again.
    sink.Clear();
    std::vector<std::uint8_t> bytes;
    EXPECT_EQ(files->ReadWholeFile(L"Parts\\none.bin", 64, bytes), zeReadResult::NotOpened);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(OpenFileCount(), openBefore);
}

TEST_F(FileManagerTest, ScanStringsFillsWordsAndCutsLongOnesToFit) {
    Put("words.txt", "alpha  beta\tgamma\nlongwordhere x");
    zeFileHandle h = nullptr;
    files->Open(L"words.txt", &h, true, nullptr);
    std::array<char, 16> a{}, b{}, c{};
    // Room for four letters and the terminating zero, so "longwordhere" has to come out as "long".
    std::array<char, 5> small{};
    const std::span<char> three[] = {a, b, c};
    // The double space, the tab and the newline each separate two words, and the double space
    // yields no empty word in between.
    EXPECT_EQ(files->ScanStrings(h, 3, three), 1);
    EXPECT_STREQ(a.data(), "alpha");
    EXPECT_STREQ(b.data(), "beta");
    EXPECT_STREQ(c.data(), "gamma");
    const std::span<char> two[] = {small, a};
    files->ScanStrings(h, 2, two);
    EXPECT_STREQ(small.data(), "long");  // cut, terminated, never past the end
    EXPECT_STREQ(a.data(), "x");         // the rest of the long word was skipped
    // The marker tells an untouched buffer from one that was given an empty string, whose first
    // byte would be zero.
    b.fill('?');
    const std::span<char> one[] = {b};
    files->ScanStrings(h, 1, one);  // at the end: nothing to read
    EXPECT_EQ(b[0], '?');
    // Still at the end of the file, yet the result is 1, so it does not tell the caller that words
    // were filled in.
    EXPECT_EQ(files->ScanStrings(h, 13, one), 1);
    files->Close(h);
}

// Puts a file and a handle over the same ten bytes through identical calls, so that readers need
// not know which of the two they were given.
TEST_F(FileManagerTest, BytesAlreadyReadAreReadLikeTheirFile) {
    Put("park.bin", "0123456789");
    zeFileHandle file = nullptr;
    ASSERT_EQ(files->Open(L"park.bin", &file, true, nullptr), 10);
    const std::string text = "0123456789";
    // The second argument is the position at which the handle starts.
    zeFileHandle bytes = files->OpenBytes(std::vector<std::uint8_t>(text.begin(), text.end()), 0);
    ASSERT_NE(bytes, nullptr);
    for (zeFileHandle h : {file, bytes}) {
        SCOPED_TRACE(h == file ? "file" : "bytes");
        char buffer[8] = {};
        EXPECT_EQ(files->Tell(h), 0);
        EXPECT_EQ(files->Read(h, buffer, 4, 1), 1u);
        EXPECT_EQ(std::string(buffer, 4), "0123");
        EXPECT_EQ(files->Tell(h), 4);
        EXPECT_EQ(files->Seek(h, -3, 2), 0);
        EXPECT_EQ(files->Read(h, buffer, 1, 8), 3u);
        EXPECT_EQ(std::string(buffer, 3), "789");
        EXPECT_EQ(files->Read(h, buffer, 1, 1), 0u);
        EXPECT_EQ(files->Seek(h, 2, 0), 0);
        // Two elements of three bytes from offset 2 end at offset 8. The two bytes left do not
        // make up one element of four, so the next read returns 0.
        EXPECT_EQ(files->Read(h, buffer, 3, 2), 2u);
        EXPECT_EQ(std::string(buffer, 6), "234567");
        EXPECT_EQ(files->Read(h, buffer, 4, 1), 0u);  // only part of an element is left
        EXPECT_EQ(files->GetSize(h), 10);
        // Both handles are for reading, so nothing is taken; the check after the loop confirms
        // that the file on disk is unchanged.
        EXPECT_EQ(files->Write(h, "x", 1), 0u);
        EXPECT_EQ(files->Close(h), 1);
    }
    EXPECT_EQ(Get("park.bin"), "0123456789");
    // A handle standing where the caller's reader stopped; none past the end.
    zeFileHandle rest = files->OpenBytes(std::vector<std::uint8_t>(text.begin(), text.end()), 7);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(files->Tell(rest), 7);
    files->Close(rest);
    EXPECT_EQ(files->OpenBytes(std::vector<std::uint8_t>(3), 4), nullptr);
    // -1, because 0 is a valid position.
    EXPECT_EQ(files->Tell(nullptr), -1);
}

// Null is also the handle used in memory mode, so its meaning depends on whether that mode is on.
// While it is off, Seek and GetSize answer -1, the other calls here 0, and no message is shown.
TEST_F(FileManagerTest, NullHandleOutsideMemoryModeFailsQuietly) {
    char byte = 0;
    const std::span<char> one[] = {std::span<char>(&byte, 1)};
    EXPECT_EQ(files->Read(nullptr, &byte, 1, 1), 0u);
    EXPECT_EQ(files->Write(nullptr, &byte, 1), 0u);
    EXPECT_EQ(files->Seek(nullptr, 0, 0), -1);
    EXPECT_EQ(files->ScanStrings(nullptr, 1, one), 0);
    EXPECT_EQ(files->GetSize(nullptr), -1);
    EXPECT_EQ(files->Close(nullptr), 0);
    EXPECT_TRUE(Errors().empty());
}

// A non-null fourth argument switches Open to memory mode: the handle comes back null, the pointer
// is set to a buffer supplied by the manager, and calls with a null handle work on that buffer
// until Close.
TEST_F(FileManagerTest, MemoryModeKeepsWithinItsBuffer) {
    std::uint8_t* memory = nullptr;
    zeFileHandle h = reinterpret_cast<zeFileHandle>(1);
    // Here 1 means success; it is not a size as it would be for a file.
    EXPECT_EQ(files->Open(L"ignored", &h, false, &memory), 1);
    EXPECT_EQ(h, nullptr);
    ASSERT_NE(memory, nullptr);
    const std::uint32_t values[] = {10, 20, 30};
    for (std::uint32_t v : values) EXPECT_EQ(files->Write(nullptr, &v, 4), 1u);
    // In this mode the size is the position reached, three writes of four bytes.
    EXPECT_EQ(files->GetSize(nullptr), 12);
    std::uint32_t first = 0;
    std::memcpy(&first, memory, 4);
    EXPECT_EQ(first, 10u);

    // Up to the last permitted position, and no further.
    std::vector<std::uint8_t> big(4999968 - 12, 7);
    // 12 bytes plus 4,999,956 more end at 4,999,968, from where another write may still start. It
    // takes all 13 bytes and ends at 4,999,981; from there even a single byte is refused, for
    // reading and writing alike.
    EXPECT_EQ(files->Write(nullptr, big.data(), big.size()), 1u);  // position 4999968
    std::uint8_t chunk[32] = {};
    EXPECT_EQ(files->Write(nullptr, chunk, 13), 1u);  // 4999981: past the last start
    EXPECT_EQ(files->Write(nullptr, chunk, 1), 0u);
    EXPECT_EQ(files->Read(nullptr, chunk, 1, 1), 0u);
    EXPECT_EQ(files->GetSize(nullptr), 4999981);
    EXPECT_EQ(files->Close(nullptr), 1);
    EXPECT_EQ(files->GetSize(nullptr), -1);  // memory mode has ended

    files->Open(L"", &h, true, &memory);
    files->Write(nullptr, values, 12);
    std::uint8_t* back = nullptr;
    // A fresh buffer starts at its beginning: reads copy one element and report it.
    files->Open(L"", &h, true, &back);
    // Filled through the pointer and not with Write, which would have moved the position away from
    // the start that the read below relies on.
    std::memcpy(back, values, 12);
    std::uint32_t read = 0;
    // 99 elements would be 396 bytes, far more than the variable holds; the count has no effect in
    // this mode and four bytes are copied.
    EXPECT_EQ(files->Read(nullptr, &read, 4, 99), 1u);
    EXPECT_EQ(read, 10u);
    std::vector<std::uint8_t> tooBig(5000001);
    // A block of 5,000,001 bytes is refused as a whole, not cut down to what is there.
    EXPECT_EQ(files->Read(nullptr, tooBig.data(), tooBig.size(), 1), 0u);
    files->Close(nullptr);
}

TEST_F(FileManagerTest, XmlDocumentsLoadThroughTheFileManager) {
    struct Case {
        const char* what;
        std::string file;  // empty: not created
        std::string bytes;
        bool ok;
        int errorId;
        // Null where the wording is not checked.
        const char* errorText;
    };
    const Case cases[] = {
        {"missing", "", "", false, TiXmlBase::TIXML_ERROR_OPENING_FILE, "Failed to open file"},
        {"empty", "Menus/empty.xml", "", false, TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY, "Error document empty."},
        {"CR LF and lone CR", "Menus/page.xml", "<a>\r\n<b/>\r<c/></a>", true, 0, ""},
        {"broken", "Menus/bad.xml", "<a><b></a>", false, TiXmlBase::TIXML_ERROR_READING_END_TAG, nullptr},
    };
    for (const Case& c : cases) {
        if (!c.file.empty()) Put(c.file, c.bytes);
        const std::string name = c.file.empty() ? "Menus\\missing.xml" : c.file;
        TiXmlDocument document;
        EXPECT_EQ(::Zelta::File::LoadXmlDocument(document, name), c.ok) << c.what;
        EXPECT_EQ(document.ErrorId(), c.errorId) << c.what;
        // The document carries the name exactly as it was asked for, even when loading failed.
        EXPECT_EQ(document.Value(), name) << c.what;
        if (c.errorText) {
            EXPECT_STREQ(document.ErrorDesc(), c.errorText) << c.what;
        }
        // A parse error has a real place in the text, so only failures that come before parsing
        // are held to the values below.
        if (!c.ok && c.errorId != TiXmlBase::TIXML_ERROR_READING_END_TAG) {
            EXPECT_EQ(document.ErrorRow(), 0) << c.what;  // row and column -1, shown one-based
            EXPECT_EQ(document.ErrorCol(), 0) << c.what;
        }
        if (c.ok) {
            const TiXmlElement* a = document.RootElement();
            ASSERT_NE(a, nullptr);
            EXPECT_NE(a->FirstChildElement("c"), nullptr);
            // CR LF counts as one line end, which puts b on row 2, and the lone CR then puts c on
            // row 3.
            EXPECT_EQ(a->FirstChildElement("c")->Row(), 3);  // the lone CR ended a line too
        }
    }
    // Names of any length.
    const std::string longName = "Menus\\" + std::string(300, 'n') + ".xml";
    TiXmlDocument document;
    EXPECT_FALSE(::Zelta::File::LoadXmlDocument(document, longName));
    EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_OPENING_FILE);
    // Loading failures are told through the document's error id alone; nothing is shown to the
    // user.
    EXPECT_TRUE(Errors().empty());
}

// TinyXML parses nested elements recursively: a document nested far deeper than any real one
// must be refused before it reaches the parser, not overflow the stack.
TEST_F(FileManagerTest, XmlNestedDeeperThanTheLimitIsRefusedBeforeParsing) {
    const auto repeat = [](const std::string& s, size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += s;
        return out;
    };
    const auto nest = [&](size_t n) { return repeat("<a>", n) + repeat("</a>", n); };
    const size_t limit = ::Zelta::File::kMaxXmlDepth;
    // The accepted rows show what must not add to the depth: self-closed siblings stay at depth 2
    // however many there are, and tags inside comments or CDATA are plain text. The row with
    // quoted values has "/>" inside both kinds of quotes, which would fool a count that took it
    // for the end of an element.
    struct Case {
        const char* what;
        std::string text;
        bool ok;
    } cases[] = {
        {"at the limit", nest(limit), true},
        {"one deeper", nest(limit + 1), false},
        {"unclosed and far deeper", repeat("<a>", 100000), false},
        {"a quoted '/>' closes nothing", repeat("<a v=\"/>\" w='/>'>", limit + 1), false},
        {"many self-closed siblings", "<r>" + repeat("<a/>", 100000) + "</r>", true},
        {"tags in comments and CDATA",
         "<r><!--" + repeat("<a>", 1000) + "--><![CDATA[" + repeat("<a>", 1000) + "]]></r>", true},
    };
    for (const Case& c : cases) {
        TiXmlDocument document;
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size());
        EXPECT_EQ(::Zelta::File::ParseXmlDocument(document, bytes), c.ok) << c.what;
        if (!c.ok) {
            // A refusal looks like one of the parser's own errors, so callers need no separate
            // case for it.
            EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_PARSING_ELEMENT) << c.what;
        }
    }
    // Through the file manager as well.
    Put("Menus/deep.xml", repeat("<a>", 200000));
    TiXmlDocument document;
    EXPECT_FALSE(::Zelta::File::LoadXmlDocument(document, "Menus\\deep.xml"));
    EXPECT_EQ(document.ErrorId(), TiXmlBase::TIXML_ERROR_PARSING_ELEMENT);
}

}  // namespace
}  // namespace Zelta::testing
