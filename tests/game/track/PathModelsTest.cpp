// The eight built-in path models read from their train-format files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/FileManager.h"
#include "game/core/Game.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/core/EngineFixture.h"

namespace {

namespace fs = std::filesystem;

// Points the start folder at a temporary folder of its own, fills it with model files built byte
// by byte, and checks what zeGame::ReadPathModels makes of them. Model lays out one file's bytes,
// WriteAll or Write puts them under the names the reader looks for, and the tests compare the
// result code and the eight records. The start folder is shared state, so each test sets it before
// reading and puts it back afterwards. The last test does without the fixture and reads the
// generated data folder instead.
class PathModels : public Zelta::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        previous = sys::os::StartFolder();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test name and process id keep test processes that run side by side out of each
        // other's files. An id can come round again, so what an earlier run left is removed before
        // the folder is made.
        folder = fs::temp_directory_path() / ("zelta_path_models_" + std::string(info->name()) + "_" +
                                              std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Models");
        sys::os::SetStartFolder(folder);
    }
    void TearDown() override {
        sys::os::SetStartFolder(previous);
        // With an error code remove_all does not throw, so a folder that can't be deleted does not
        // fail the test.
        std::error_code ec;
        fs::remove_all(folder, ec);
        EngineTest::TearDown();
    }
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk when Write returns.
    void Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder / "Models" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteAll(const std::vector<std::uint8_t>& bytes) {
        for (const char* name : {"Path.cvntrn", "PathFence.cvntrn", "PathSW.cvntrn", "PathFenceSW.cvntrn",
                                 "Fence.cvntrn", "Fence2.cvntrn", "Wall.cvntrn", "Wall2.cvntrn"})
            Write(name, bytes);
    }
    fs::path folder, previous;
};

// A model file: header with `image` picture bytes, the settings block with `flags` as the path
// part flags, then `declared` entries of which `written` are there, and whatever `tail` adds.
std::vector<std::uint8_t> Model(std::int32_t flags, std::uint32_t image, std::uint32_t declared, std::uint32_t written,
                                bool withCount = true, std::size_t cutEntryBytes = 0) {
    sys::os::BinaryWriter w;
    w.WriteF32(2.0f);
    // The settings block starts after 4 + 2560 + 4 + 4 = 2572 bytes when there is no picture, and
    // at 2872 with a picture of 300 bytes.
    w.WriteZeros(512 + 2048);
    w.WriteI32(3);
    w.WriteU32(image);
    w.WriteZeros(image);
    Zelta::zeCoasterSettings settings;
    settings.m_TrackStyle = -1;
    settings.m_Car2Copies = 9;
    settings.m_PathSettings.m_PartFlags = flags;
    settings.m_PathSettings.m_Width = 48.0f;
    settings.WriteTrainBlock(w);
    // Without the count the file ends right after the settings block, which the reader must take
    // as no entries rather than as a failure.
    if (withCount) {
        w.WriteU32(declared);
        for (std::uint32_t i = 0; i < written; ++i) {
            Zelta::zeTrainFileItem item;
            // Index and name both come from i, so an entry that is lost, doubled or out of order
            // shows up in the comparison.
            item.meshDescIndex = static_cast<std::int32_t>(i);
            item.offsetX = 1.5f * static_cast<float>(i);
            item.name = L"Bench " + std::to_wstring(i);
            item.Write(w);
        }
        // These bytes stand for the beginning of an entry that the file ends in the middle of.
        w.WriteZeros(cutEntryBytes);
    }
    return w.Take();
}

TEST_F(PathModels, EightRecordsInTheTablesOrderWithTheirValues) {
    // The last case declares 0x7FFFFFFF entries, but the file holds two whole ones and 100 bytes
    // more. The reader must stop at the data's end and not rely on the count, so two entries are
    // expected.
    const struct {
        const char* what;
        std::uint32_t image, declared, written;
        bool withCount;
        std::size_t cut;
        std::size_t entries;
    } cases[] = {
        {"no picture: settings at 2572", 0, 2, 2, true, 0, 2},
        {"a picture is skipped", 300, 1, 1, true, 0, 1},
        {"ends after the path settings", 0, 0, 0, false, 0, 0},
        {"count past the end: only whole entries", 0, 0x7FFFFFFF, 2, true, 100, 2},
    };
    for (const auto& c : cases) {
        WriteAll(Model(0x19, c.image, c.declared, c.written, c.withCount, c.cut));
        std::vector<Zelta::zeTrainFile> list;
        EXPECT_EQ(zeGame::ReadPathModels(list), 1) << c.what;
        // Must stop the test on failure, since the loop below indexes eight records.
        ASSERT_EQ(list.size(), 8u) << c.what;
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(list[i].m_FileName, zeGame::PathModelFiles()[i]) << c.what;
            const Zelta::zeCoasterSettings& s = list[i].m_Settings;
            EXPECT_EQ(s.m_TrackStyle, -1) << c.what;
            EXPECT_EQ(s.m_Car2Copies, 9) << c.what;
            EXPECT_EQ(s.m_PathSettings.m_PartFlags, 0x19) << c.what;
            EXPECT_EQ(s.m_PathSettings.m_Width, 48.0f) << c.what;
            ASSERT_EQ(s.m_PathSettings.m_PathObjects.size(), c.entries) << c.what;
            for (std::size_t e = 0; e < c.entries; ++e) {
                EXPECT_EQ(s.m_PathSettings.m_PathObjects[e].meshDescIndex, static_cast<std::int32_t>(e));
                EXPECT_EQ(s.m_PathSettings.m_PathObjects[e].name, L"Bench " + std::to_wstring(e));
            }
        }
    }
    EXPECT_STREQ(zeGame::PathModelFiles()[0], L"Models\\Path.cvntrn");
    EXPECT_STREQ(zeGame::PathModelFiles()[7], L"Models\\Wall2.cvntrn");
}

TEST_F(PathModels, MissingModelStopsTheReadingWithTheLaterOnesAtDefaults) {
    Write("Path.cvntrn", Model(0x7, 0, 0, 0));
    // These two exist, yet every record after the first is expected at its defaults: a missing
    // file ends the reading and is not skipped. The flags 0x7 and 0x6 tell the first file from the
    // later ones.
    for (const char* name : {"PathSW.cvntrn", "Wall.cvntrn"}) Write(name, Model(0x6, 0, 0, 0));
    std::vector<Zelta::zeTrainFile> list;
    // A missing file gives 0, apart from the 1 of a full read and the failure code below; the list
    // still has all eight records.
    EXPECT_EQ(zeGame::ReadPathModels(list), 0);
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0].m_Settings.m_PathSettings.m_PartFlags, 0x7);
    const Zelta::zeCoasterSettings defaults;
    for (std::size_t i = 1; i < 8; ++i) {
        EXPECT_EQ(list[i].m_Settings.m_PathSettings.m_PartFlags, defaults.m_PathSettings.m_PartFlags) << i;
        EXPECT_EQ(list[i].m_Settings.m_TrackStyle, defaults.m_TrackStyle) << i;
    }
}

TEST_F(PathModels, FailedReadGivesTheFailureCode) {
    WriteAll(Model(0x1, 0, 0, 0));
    // Opened, but larger than any model can be: refused unread (a sparse file, no disk used).
    fs::resize_file(folder / "Models" / "Fence.cvntrn", std::uintmax_t(65) << 20);
    std::vector<Zelta::zeTrainFile> list;
    const int result = zeGame::ReadPathModels(list);
    // As an int the code is negative, so it differs from both 0 and 1. Record 3 keeps the flags it
    // read, so a failure does not clear what came before it.
    EXPECT_EQ(result, static_cast<int>(0x80004005u));
    EXPECT_EQ(list[3].m_Settings.m_PathSettings.m_PartFlags, 0x1);
}

// The files the data generator writes read back with the values it wrote.
TEST(PathModelData, GeneratedModelsReadBack) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    if (!data) GTEST_SKIP() << "no data folder";
    const fs::path previous = sys::os::StartFolder();
    sys::os::SetStartFolder(data);
    std::vector<Zelta::zeTrainFile> list;
    EXPECT_EQ(zeGame::ReadPathModels(list), 1);
    // Put back before the ASSERT below, which would leave the test early with the data folder
    // still set.
    sys::os::SetStartFolder(previous);
    const struct {
        std::int32_t flags, wallStyle;
    } expected[] = {{0x1, 0}, {0x7, 0}, {0x19, 0}, {0x1F, 0}, {0x6, 0}, {0x6, 0}, {0x6, 1}, {0x6, 1}};
    ASSERT_EQ(list.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        const Zelta::zeCoasterSettings& s = list[i].m_Settings;
        EXPECT_EQ(s.m_TrackStyle, -1) << i;
        EXPECT_EQ(s.m_PathSettings.m_PartFlags, expected[i].flags) << i;
        EXPECT_EQ(s.m_PathSettings.m_WallStyle, expected[i].wallStyle) << i;
        // Compared with a freshly made zePathSettings, so the check follows the default width if
        // that changes.
        EXPECT_EQ(s.m_PathSettings.m_Width, Zelta::zePathSettings{}.m_Width) << i;
        EXPECT_TRUE(s.m_PathSettings.m_PathObjects.empty()) << i;
    }
    // No fixture cleans up here, so the test itself shuts down the file manager, if there is one.
    if (auto* files = Zelta::File::zeFileManager::PeekInstance()) files->Shutdown();
}

}  // namespace
