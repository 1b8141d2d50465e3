// Library folders scanned from disk, and the custom palettes a pane gets from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/LibraryFolders.h"
#include "sys/os/StartFolder.h"

namespace {

// Builds small folder trees on disk, scans them into LibraryFolder records and checks the files,
// subfolders and palette names that result. The fixture makes an empty temporary root the start
// folder, because the scans take relative paths, and restores the old one before deleting the
// root. A last test needs no disk and checks the fixed order of the library panes.
class LibraryFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = sys::os::StartFolder();
        root = std::filesystem::temp_directory_path() /
               ("zelta_libraries_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Files left by an interrupted run under the same name would be scanned too and upset the
        // counts.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        sys::os::SetStartFolder(root);
    }
    void TearDown() override {
        sys::os::SetStartFolder(previous);
        std::filesystem::remove_all(root);
    }
    void Touch(const std::string& relative) {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so the file is closed by the end of the statement and a scan
        // can find it.
        std::ofstream(path) << "x";
    }
    void Folder(const std::string& relative) { std::filesystem::create_directories(root / relative); }

    std::filesystem::path root, previous;
};

TEST_F(LibraryFoldersTest, CustomFolderWithSubFoldersGivesOnePaletteEachDepthFirst) {
    // B is made before A, yet A is expected first: the order must not follow creation.
    Folder("Custom/Trains/B");
    Folder("Custom/Trains/A/A1");
    Touch("Custom/Trains/A/one.cvntrn");
    Touch("Custom/Trains/top.CVNTRN");
    Touch("Custom/Trains/skip.cvnscn");
    LibraryFolder record;
    ScanLibraryFolder(record, L"Custom Train Library", L"Custom\\Trains", 3, L"\\*.cvntrn", true);

    // A parent comes before its subfolders, and A's own subfolder before B. The first name is the
    // folder's last part, Trains, not the caption passed in.
    EXPECT_EQ(CustomLibraryNames(record), (std::vector<std::wstring>{L"Trains", L"A", L"A1", L"B"}));
    // Only the direct subfolders, A and B, are counted here; A1 hangs below A.
    ASSERT_EQ(record.subFolders.size(), 2u);
    EXPECT_EQ(record.subFolders[0].folder, L"Custom\\Trains\\A");
    EXPECT_EQ(record.subFolders[0].caption, L"Custom\\Trains\\A");
    // Subfolders take over the kind given for the top folder.
    EXPECT_EQ(record.subFolders[0].kind, 3);
    ASSERT_EQ(record.subFolders[0].files.size(), 1u);
    EXPECT_EQ(record.subFolders[0].files[0].m_FileName, L"Custom\\Trains\\A\\one.cvntrn");
    // The mask's extension matches in any case; other kinds of file are left out.
    ASSERT_EQ(record.files.size(), 1u);
    EXPECT_EQ(record.files[0].m_FileName, L"Custom\\Trains\\top.CVNTRN");
}

TEST_F(LibraryFoldersTest, SystemFoldersAreNotRecursedAndMissingFoldersAreEmpty) {
    Folder("System/Flat Rides/Inner");
    Touch("System/Flat Rides/Ride.cvnscn");
    // The first kLibraryRows records are the system folders and the second half the custom ones,
    // in the same row order. Row 1 is therefore Flat Rides at 1 and Custom Flat Rides at
    // kLibraryRows + 1.
    std::array<LibraryFolder, 2 * kLibraryRows> records;
    CreateLibraryFolders(records);

    const LibraryFolder& flatRides = records[1];
    EXPECT_EQ(flatRides.caption, L"Flat Rides");
    EXPECT_EQ(flatRides.kind, 10);
    // Inner exists on disk, so an empty list shows that it was passed over.
    EXPECT_TRUE(flatRides.subFolders.empty());
    ASSERT_EQ(flatRides.files.size(), 1u);

    // A missing custom folder: an empty record, which still makes one (empty) palette.
    const LibraryFolder& custom = records[kLibraryRows + 1];
    EXPECT_EQ(custom.caption, L"Custom Flat Rides");
    EXPECT_TRUE(custom.files.empty());
    EXPECT_EQ(CustomLibraryNames(custom), (std::vector<std::wstring>{L"Flat Rides"}));
    EXPECT_EQ(records[kLibraryRows + 21].kind, 11);  // build sets
    EXPECT_EQ(records[20].kind, 12);                 // parks
}

TEST(LibraryPaneOrder, MaterialLibrariesSitAtElevenToFifteen) {
    const auto& rows = LibraryRows();
    const auto& orders = LibraryPaneOrders();
    EXPECT_STREQ(rows[orders[0].row].systemCaption, L"Flat Rides");
    EXPECT_STREQ(rows[orders[25].row].systemCaption, L"Train Construction Library");
    // Position 11 must lead to Material Library 1 and position 15 to Material Library 5. The panes
    // reach their row through orders[i].row, since pane order and row order differ.
    for (std::size_t i = 11; i <= 15; ++i)
        EXPECT_EQ(std::wstring(rows[orders[i].row].systemCaption), L"Material Library " + std::to_wstring(i - 10));
    EXPECT_EQ(orders[2].toolbar, 2817);  // Environment
    EXPECT_EQ(orders[4].toolbar, 2824);  // Light
}

}  // namespace
