// The options record and its file: the defaults, the stored layout byte for byte, reading field by
// field into range, refusing what is not an options file, and loading and saving under the
// documents folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "engine/framework/EditorOptions.h"
#include "engine/framework/OptionsFile.h"
#include "sys/os/FileIO.h"
#include "sys/os/KnownFolders.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {
namespace {

namespace fs = std::filesystem;

// Stores the lowest byte first, so 1000 (0x3E8) becomes E8 03 00 00 whatever the host's byte
// order. The offset is not checked: the four bytes from it must already lie inside the vector.
void Put32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
// Copies the bit pattern instead of converting the value, so a NaN or an infinity reaches the
// bytes intact; 0.5f is 0x3F000000 and is stored as 00 00 00 3F.
void PutFloat(std::vector<std::uint8_t>& bytes, std::size_t offset, float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    Put32(bytes, offset, bits);
}

// The file of a first start, laid out by hand: record offsets are file offsets - 4.
std::vector<std::uint8_t> DefaultFileFixture() {
    // The 2520 bytes are 4 of version, 516 of record and 2000 of reserved tail. They start as
    // zero, so a field not set below, such as the flag at 44, is expected to be stored as 0.
    std::vector<std::uint8_t> bytes(2520, 0);
    Put32(bytes, 0, 1000);
    const auto at = [&](std::size_t recordOffset, std::uint32_t v) { Put32(bytes, 4 + recordOffset, v); };
    const auto atF = [&](std::size_t recordOffset, float v) { PutFloat(bytes, 4 + recordOffset, v); };
    atF(0, 0.5f);  // scroll, rotation, zoom speeds
    atF(4, 0.5f);
    atF(8, 0.5f);
    at(12, 1);                                                  // edge scrolling
    at(16, 0);                                                  // invert pitch
    at(20, 1);                                                  // swap rotate/move
    at(24, 1);                                                  // smooth
    for (std::size_t offset : {28, 32, 36, 40}) at(offset, 2);  // the four detail levels
    at(52, 1);                                                  // reflect terrain
    at(56, 1);                                                  // refract terrain
    at(68, 1);                                                  // shadows
    at(72, 2);
    atF(76, 1.0f);
    at(80, 1);  // antialias
    at(84, 1);  // glow
    atF(88, 0.3f);
    atF(92, 1.0f);
    atF(96, 1.0f);
    // Only the first two of the four single bytes at 100 to 103 are set; a Put32 of 1 would leave
    // the second at 0.
    bytes[4 + 100] = 1;
    bytes[4 + 101] = 1;
    atF(108, 10.0f);
    atF(112, 0.2f);
    return bytes;
}

// Options with every field away from its default.
EditorOptions Unusual() {
    // Speeds, details and flags stay within what the reader accepts, because a save and load must
    // bring back the same record: a speed of 1.5f would be clamped on reading and fail the
    // comparison. The kept fields have no such limit, hence values such as -7 and 1e6f.
    EditorOptions o;
    o.scrollSpeed = 0.25f;
    o.rotationSpeed = 1.0f;
    o.zoomSpeed = 0.0f;
    o.edgeScrolling = 0;
    o.invertPitch = 1;
    o.swapRotateMove = 0;
    o.smooth = 0;
    o.sceneryDetail = 0;
    o.coasterDetail = 1;
    o.particleDetail = 0;
    o.treeDetail = 1;
    o.reflectScenery = 1;
    o.refractScenery = 1;
    o.reflectTerrain = 0;
    o.refractTerrain = 0;
    o.reflectTrees = 1;
    o.refractTrees = 1;
    o.shadows = 0;
    o.keptAt72 = -7;
    o.keptAt76 = 3.5f;
    o.antialias = 0;
    o.glow = 0;
    o.keptAt88 = 0.125f;
    o.keptAt92 = -2.0f;
    o.keptAt96 = 64.0f;
    o.keptAt100 = {9, 8, 7, 6};
    o.keptAt104 = 123456;
    o.keptAt108 = 0.0f;
    o.keptAt112 = 1e6f;
    // The cast wraps at 256: i = 36 gives 253 and i = 37 gives 260, stored as 4. Neighbouring
    // bytes differ, so a block shifted by one byte cannot compare equal.
    for (std::size_t i = 0; i < o.keptAt116.size(); ++i) o.keptAt116[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return o;
}

TEST(OptionsFile, DefaultsAreWrittenAsTheStoredLayout) {
    const EditorOptions defaults;
    // Reads the global as it stands, so it holds only if nothing run earlier in the process left
    // g_Options changed.
    EXPECT_EQ(g_Options, defaults);
    EXPECT_EQ(defaults.scrollSpeed, 0.5f);
    EXPECT_EQ(defaults.sceneryDetail, 2);
    EXPECT_EQ(defaults.treeDetail, 2);
    EXPECT_EQ(defaults.reflectScenery, 0);
    EXPECT_EQ(defaults.refractTerrain, 1);
    EXPECT_EQ(defaults.shadows, 1);
    EXPECT_EQ(defaults.antialias, 1);
    EXPECT_EQ(defaults.glow, 1);

    const std::vector<std::uint8_t> file = WriteOptionsFile(defaults);
    // The loop below indexes the fixture by the written file's size, so a wrong size has to stop
    // the test here.
    ASSERT_EQ(file.size(), 2520u);
    const std::vector<std::uint8_t> fixture = DefaultFileFixture();
    for (std::size_t i = 0; i < file.size(); ++i) ASSERT_EQ(file[i], fixture[i]) << "byte " << i;
}

TEST(OptionsFile, TheByteFixtureReadsFieldByField) {
    std::vector<std::uint8_t> bytes = DefaultFileFixture();
    Put32(bytes, 4 + 28, 0);  // scenery detail "Low"
    Put32(bytes, 4 + 68, 0);  // shadows off
    PutFloat(bytes, 4 + 4, 0.75f);
    Put32(bytes, 4 + 104, 77);
    // Offset 515 is 116 + 399, so this byte must come back as the last element of keptAt116.
    bytes[4 + 515] = 0xAB;                                     // last byte of the record
    for (std::size_t i = 520; i < 2520; ++i) bytes[i] = 0xFF;  // the reserved tail is not read
    // Starting from unusual values shows up a field the reader forgets: keptAt72 would stay at -7
    // instead of taking the file's 2.
    EditorOptions read = Unusual();
    ASSERT_TRUE(ReadOptionsFile(bytes, read));
    EditorOptions expected;
    expected.sceneryDetail = 0;
    expected.shadows = 0;
    expected.rotationSpeed = 0.75f;
    expected.keptAt104 = 77;
    expected.keptAt116[399] = 0xAB;
    EXPECT_EQ(read, expected);

    // Without the reserved tail the record is still whole.
    bytes.resize(520);
    // 520 bytes is the shortest file accepted, the 4 of the header plus the 516 of the record. A
    // refusal would return false and put read back to the defaults.
    ASSERT_TRUE(ReadOptionsFile(bytes, read));
    EXPECT_EQ(read, expected);
}

TEST(OptionsFile, FieldsAreBroughtIntoTheirRanges) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> store;
        std::function<bool(const EditorOptions&)> holds;
    };
    // Details are clamped to 0 to 2, speeds to 0 to 1, and a non-zero flag becomes 1. Infinity
    // clamps like a large number, but NaN has no nearest bound and gives the default 0.5.
    const Case cases[] = {
        {"detail below Low", [](auto& b) { Put32(b, 4 + 28, static_cast<std::uint32_t>(-3)); },
         [](const EditorOptions& o) { return o.sceneryDetail == 0; }},
        {"detail above High", [](auto& b) { Put32(b, 4 + 40, 9); },
         [](const EditorOptions& o) { return o.treeDetail == 2; }},
        {"flag 5 is on", [](auto& b) { Put32(b, 4 + 44, 5); },
         [](const EditorOptions& o) { return o.reflectScenery == 1; }},
        {"flag -1 is on", [](auto& b) { Put32(b, 4 + 68, 0xFFFFFFFFu); },
         [](const EditorOptions& o) { return o.shadows == 1; }},
        {"speed above 1", [](auto& b) { PutFloat(b, 4 + 0, 4.0f); },
         [](const EditorOptions& o) { return o.scrollSpeed == 1.0f; }},
        {"speed below 0", [](auto& b) { PutFloat(b, 4 + 8, -0.5f); },
         [](const EditorOptions& o) { return o.zoomSpeed == 0.0f; }},
        {"infinite speed", [&](auto& b) { PutFloat(b, 4 + 4, -inf); },
         [](const EditorOptions& o) { return o.rotationSpeed == 0.0f; }},
        {"speed not a number", [&](auto& b) { PutFloat(b, 4 + 0, nan); },
         [](const EditorOptions& o) { return o.scrollSpeed == 0.5f; }},
        {"kept values stay as read",
         [&](auto& b) {
             PutFloat(b, 4 + 76, nan);
             Put32(b, 4 + 72, 0xDEADBEEF);
         },
         [](const EditorOptions& o) {
             // NaN is unequal even to itself, so this needs isnan instead of a comparison.
             return std::isnan(o.keptAt76) && o.keptAt72 == static_cast<std::int32_t>(0xDEADBEEF);
         }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes = DefaultFileFixture();
        c.store(bytes);
        EditorOptions read;
        // Out-of-range values are repaired, not refused, so the read still returns true.
        EXPECT_TRUE(ReadOptionsFile(bytes, read)) << c.what;
        EXPECT_TRUE(c.holds(read)) << c.what;
    }
}

TEST(OptionsFile, WhatIsNotAnOptionsFileGivesTheDefaults) {
    std::vector<std::uint8_t> otherVersion = WriteOptionsFile(Unusual());
    Put32(otherVersion, 0, 999);
    std::vector<std::uint8_t> shortRecord = WriteOptionsFile(Unusual());
    shortRecord.resize(519);
    // In turn: an empty file, the right version with no record, one byte short of the 520 needed,
    // and a full file that starts with 999 instead of 1000.
    const std::vector<std::vector<std::uint8_t>> files = {{}, {0xE8, 0x03, 0, 0}, shortRecord, otherVersion};
    for (const auto& bytes : files) {
        // Starts away from the defaults, so a refusal that merely left the record untouched would
        // fail.
        EditorOptions read = Unusual();
        EXPECT_FALSE(ReadOptionsFile(bytes, read)) << bytes.size();
        EXPECT_EQ(read, EditorOptions{}) << bytes.size();
    }
}

class OptionsFolderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The test name and process id keep tests running side by side in separate processes out
        // of each other's folder.
        root = fs::temp_directory_path() /
               ("zelta_options_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        documents = root / "Documents";
        // The documents folder is named here but not created, since some tests need it to be
        // missing.
        sys::os::SetDocumentsFolderOverride(documents);
    }
    void TearDown() override {
        sys::os::SetDocumentsFolderOverride({});
        // With an error code remove_all reports a failed deletion without throwing, so the base
        // TearDown still runs.
        std::error_code ec;
        fs::remove_all(root, ec);
        EngineTest::TearDown();
    }
    fs::path File() const { return documents / "Holvik" / "Corvane" / "Options" / "Options.cvnopt"; }

    fs::path root;
    fs::path documents;
};

TEST_F(OptionsFolderTest, SaveThenLoadRestoresEveryField) {
    // Saving makes the documents folder and its own folders.
    g_Options = Unusual();
    EXPECT_EQ(SaveOptions(), 1);
    EXPECT_EQ(OptionsFilePath(documents), File());
    ASSERT_TRUE(fs::is_regular_file(File()));
    EXPECT_EQ(fs::file_size(File()), 2520u);

    // Without this reset the comparison below would pass even if loading did nothing.
    g_Options = EditorOptions{};
    EXPECT_EQ(LoadOptions(), 1);
    EXPECT_EQ(g_Options, Unusual());

    // A second save replaces the file.
    g_Options.glow = 1;
    EXPECT_EQ(SaveOptions(), 1);
    g_Options = EditorOptions{};
    LoadOptions();
    EXPECT_EQ(g_Options.glow, 1);
    // Glow is 1 in a default record too, so this field is what shows that the values came from the
    // file; had the first file stayed, glow would read 0.
    EXPECT_EQ(g_Options.keptAt104, 123456);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(OptionsFolderTest, AMissingOrCorruptFileGivesTheDefaultsQuietly) {
    // The documents folder has to exist here: when it is missing, loading reports an error and
    // leaves g_Options alone instead of giving the defaults.
    fs::create_directories(documents);
    g_Options = Unusual();
    EXPECT_EQ(LoadOptions(), 1);  // no file yet
    EXPECT_EQ(g_Options, EditorOptions{});

    fs::create_directories(File().parent_path());
    std::vector<std::uint8_t> corrupt = WriteOptionsFile(Unusual());
    // 300 bytes is under the 520 needed, so the file is refused although its version is right.
    corrupt.resize(300);
    ASSERT_TRUE(sys::os::SaveFileAtomic(File(), corrupt));
    g_Options = Unusual();
    EXPECT_EQ(LoadOptions(), 1);
    EXPECT_EQ(g_Options, EditorOptions{});
    EXPECT_TRUE(Errors().empty());
}

TEST_F(OptionsFolderTest, WithoutADocumentsFolderNothingIsReadOrWritten) {
    // Loading does not make the folder: it is missing.
    g_Options = Unusual();
    EXPECT_EQ(LoadOptions(), 1);
    // A missing folder, unlike a missing file, keeps the options in memory. LoadOptions returns 1
    // in both cases, so the result does not tell them apart.
    EXPECT_EQ(g_Options, Unusual());
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Unable to find path"});
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
    EXPECT_FALSE(fs::exists(documents));

    // A documents folder that cannot be made: a file stands where its parent should be.
    sink.Clear();
    ASSERT_TRUE(sys::os::SaveFileAtomic(root / "plain", std::vector<std::uint8_t>{1}));
    sys::os::SetDocumentsFolderOverride(root / "plain" / "Documents");
    EXPECT_EQ(SaveOptions(), 0);
    EXPECT_EQ(LoadOptions(), 1);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Unable to find path", L"Unable to find path"}));
    EXPECT_EQ(g_Options, Unusual());
    EXPECT_EQ(fs::file_size(root / "plain"), 1u);
}

TEST_F(OptionsFolderTest, AFailedSaveIsReported) {
    // A folder stands where the file should go: nothing can replace it.
    fs::create_directories(File() / "in the way");
    EXPECT_EQ(SaveOptions(), 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    // A search from the back limited to position 0 can match only at the start, so this tests the
    // prefix and leaves the rest of the message free.
    EXPECT_EQ(sink.messages[0].text.rfind(L"Unable to save options file ", 0), 0u) << sink.messages[0].text;
    EXPECT_TRUE(fs::is_directory(File() / "in the way"));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(File().parent_path()), fs::directory_iterator()), 1);
}

}  // namespace
}  // namespace Zelta::testing
