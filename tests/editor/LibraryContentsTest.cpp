// What a library palette reads from its item files' headers, and what a click on it sends.
#include "editor/LibraryContents.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "sys/os/BinaryWriter.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/LibraryFixture.h"
#include "tests/sys/os/TempDir.h"

namespace {

using Zelta::LibraryHeader;
using Zelta::LibraryHeaderRead;

// Checks how library item files become palette entries: the header is read from disk, its name and
// description become a caption and a display name, and readable files become thumbnails. Further
// tests cover the request a click sends and the place of the dialog below the toolbars. The
// fixture makes a temporary folder the start folder, since item and preview paths are given
// relative to it. Tests that touch no files use no fixture.
class LibraryContentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = sys::os::StartFolder();
        sys::os::SetStartFolder(dir.Path());
    }
    // Runs before the members are destroyed, so the start folder no longer points into the
    // temporary folder when that object goes.
    void TearDown() override { sys::os::SetStartFolder(previous); }

    // A header written field by field: what no writer of ours would produce.
    std::filesystem::path RawHeader(const std::string& name, std::int32_t length, std::size_t imageBytes,
                                    char16_t nameUnit = u'n') {
        sys::os::BinaryWriter writer;
        writer.WriteF32(2.0f);
        for (int i = 0; i < 256; ++i) writer.WriteU16(nameUnit);  // no terminator
        for (int i = 0; i < 1024; ++i) writer.WriteU16(i < 3 ? u'd' : 0);
        // The image type, the same value the BMP preview gives in the test of a complete header.
        writer.WriteI32(2);
        // The claimed length is written apart from the bytes that follow, so the two can disagree.
        // The fixed part before the image is 4 + 512 + 2048 + 4 + 4 = 2572 bytes.
        writer.WriteI32(length);
        writer.WriteZeros(imageBytes);
        const auto path = dir.Path() / name;
        fixture::WriteBytes(path, writer.Take());
        return path;
    }

    TempDir dir;
    std::filesystem::path previous;
};

TEST_F(LibraryContentsTest, HeaderGivesNameDescriptionAndPreview) {
    fixture::WriteBytes(dir.Path() / "shot.bmp", fixture::SolidImage(1, 2, 3, sys::gfx::ImageFileFormat::Bmp));
    // The 100000 bytes of content after the preview must not leak into it; the comparison with the
    // whole BMP below would show any extra byte.
    fixture::WriteLibraryItem(dir.Path() / "a.cvnscn", u"Tower", u"A tall one", L"shot.bmp", 100000);
    LibraryHeader header;
    ASSERT_EQ(Zelta::ReadLibraryHeader(dir.Path() / "a.cvnscn", header), LibraryHeaderRead::Read);
    EXPECT_EQ(header.name, L"Tower");
    EXPECT_EQ(header.description, L"A tall one");
    EXPECT_EQ(header.imageType, 2);
    std::vector<std::uint8_t> bmp;
    ASSERT_TRUE(sys::os::ReadWholeFile(dir.Path() / "shot.bmp", bmp));
    EXPECT_EQ(header.image, bmp);
}

TEST_F(LibraryContentsTest, BadPreviewLengthsGiveNoPreviewAndNamesEndAtTheirField) {
    struct Case {
        const char* name;
        std::int32_t length;
        std::size_t present;
        std::size_t image;
    };
    // Each row gives the claimed length, the bytes really present and the preview size expected.
    // With 1 << 20 claimed and 100 present, the preview is dropped whole rather than cut to 100
    // bytes.
    const Case cases[] = {
        {"none", 0, 0, 0},
        {"negative", -5, 10, 0},
        {"beyond the file", 1 << 20, 100, 0},
        {"beyond the cap", std::int32_t{0x7FFFFFFF}, 100, 0},
        {"exact", 100, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryHeader header;
        // A bad preview length still counts as Read, because name and description remain usable.
        ASSERT_EQ(Zelta::ReadLibraryHeader(RawHeader(c.name, c.length, c.present), header), LibraryHeaderRead::Read);
        EXPECT_EQ(header.image.size(), c.image);
        EXPECT_EQ(header.name, std::wstring(256, L'n'));  // unterminated: the whole field, nothing more
        EXPECT_EQ(header.description, L"ddd");
    }
    LibraryHeader header;
    // 2000 bytes is less than the 2572 of the fixed fields, so the file ends inside the
    // description and the header cannot be complete.
    fixture::WriteBytes(dir.Path() / "short.cvnscn", std::vector<std::uint8_t>(2000, 0));
    EXPECT_EQ(Zelta::ReadLibraryHeader(dir.Path() / "short.cvnscn", header), LibraryHeaderRead::Short);
    EXPECT_EQ(Zelta::ReadLibraryHeader(dir.Path() / "missing.cvnscn", header), LibraryHeaderRead::CannotOpen);
    EXPECT_EQ(Zelta::ReadLibraryHeader(dir.Path(), header), LibraryHeaderRead::CannotOpen);  // a folder
    // A named pipe nobody writes to is refused at once instead of blocking the scan.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.cvnscn").c_str(), 0600), 0);
    EXPECT_EQ(Zelta::ReadLibraryHeader(dir.Path() / "pipe.cvnscn", header), LibraryHeaderRead::CannotOpen);
}

TEST(LibraryCaption, NameAndDescriptionOnTwoLines) {
    struct Case {
        std::wstring name, description, caption, display;
    };
    // The caption keeps its line break even when one half is empty, so the description stays on
    // the second line. The display name is the name, or the description when there is no name.
    const Case cases[] = {
        {L"Tower", L"Tall", L"Tower\nTall", L"Tower"},
        {L"", L"Only described", L"\nOnly described", L"Only described"},
        {L"Named", L"", L"Named\n", L"Named"},
    };
    for (const Case& c : cases) {
        LibraryHeader header;
        header.name = c.name;
        header.description = c.description;
        EXPECT_EQ(LibraryCaption(header), c.caption);
        EXPECT_EQ(LibraryDisplayName(header), c.display);
    }
    LibraryHeader longest;
    longest.name = std::wstring(256, L'n');
    longest.description = std::wstring(1024, L'd');
    longest.description += std::wstring(1000, L'x');
    // The whole text would be 256 + 1 + 2024 = 2281 characters; the caption is cut to 2048.
    EXPECT_EQ(LibraryCaption(longest).size(), 2048u);
}

TEST_F(LibraryContentsTest, UnreadableFilesAreLeftOutAndTheRestStillListed) {
    fixture::WriteBytes(dir.Path() / "p.tga", fixture::SolidImage(9, 9, 9, sys::gfx::ImageFileFormat::Tga));
    fixture::WriteLibraryItem(dir.Path() / "Lib/a.cvnscn", u"A", u"first", L"p.tga");
    fixture::WriteLibraryItem(dir.Path() / "Lib/c.cvnscn", u"", u"third, unnamed", L"");
    // The list names b.cvnscn, which is not written to disk, between two good files. The names use
    // backslashes although the files were written with forward slashes, so the reading must accept
    // both.
    std::vector<Zelta::zeTrainFile> files{Zelta::zeTrainFile(L"Lib\\a.cvnscn"), Zelta::zeTrainFile(L"Lib\\b.cvnscn"),
                                          Zelta::zeTrainFile(L"Lib\\c.cvnscn")};
    std::vector<zeThumbnail> thumbnails;
    // The result gives the positions in the file list that got a thumbnail. It is {0, 2} because b
    // was left out, so thumbnail 1 belongs to file 2 and the two lists can't be indexed alike.
    EXPECT_EQ(AppendLibraryThumbnails(files, thumbnails), (std::vector<int>{0, 2}));
    ASSERT_EQ(thumbnails.size(), 2u);
    EXPECT_EQ(thumbnails[0].caption, L"A\nfirst");
    EXPECT_EQ(thumbnails[0].imagePath, L"Lib\\a.cvnscn");
    EXPECT_EQ(thumbnails[0].userValue, 3);
    EXPECT_FALSE(thumbnails[0].imageData.empty());
    EXPECT_TRUE(thumbnails[1].imageData.empty());  // N = 0: no preview
    // The call also fills in the display names in the caller's list. The unreadable file keeps its
    // empty name, and the unnamed one takes its description.
    EXPECT_EQ(files[0].m_Name, L"A");
    EXPECT_EQ(files[1].m_Name, L"");
    EXPECT_EQ(files[2].m_Name, L"third, unnamed");
}

TEST(LibraryClickRequest, LibrariesSendTheItemAndTheirListOtherKindsTheirKind) {
    std::vector<Zelta::zeTrainFile> files;
    // A request carries the list as an integer, so the expected value is the address of this
    // vector. Its contents don't matter here, and it stays empty.
    const auto list = reinterpret_cast<std::intptr_t>(&files);
    struct Case {
        std::int32_t kind;
        std::int32_t index;
        std::intptr_t items;
    };
    // The clicked position is 3 throughout. Kind 11 sends 10000 + 3 as the index, and kinds 0 and
    // 7 send the kind as index with the position in items. For kind 3 the index would be 3 either
    // way, so only items tells the two forms apart.
    const Case cases[] = {
        {11, 10003, list},  // build sets
        {10, 3, list},      // flat rides and most libraries
        {3, 3, list},       // trains
        {12, 3, list},      // parks
        {0, 0, 3},          // the tree library's dialog: {kind, position}
        {7, 7, 3},
    };
    for (const Case& c : cases) {
        const zeLibraryRequest request = LibraryClickRequest(c.kind, 3, &files);
        EXPECT_EQ(request.index, c.index) << c.kind;
        EXPECT_EQ(request.items, c.items) << c.kind;
    }
}

TEST(PlaceLibraryDialog, BelowTheToolbarsOrTheWholePane) {
    struct Case {
        int toolbarHeight;
        int cy;
        LibraryDialogPlace place;
    };
    // The top is the toolbar height but at least 22, and the height is cy - (top - 4), never below
    // 1. For a toolbar of 38 and cy 300 that is 300 - 34 = 266; for 22 and 18 it would be 0 and
    // becomes 1. A toolbar height of 0 gives the whole pane instead.
    const Case cases[] = {
        {22, 300, {22, 282}}, {16, 300, {22, 282}}, {22, 18, {22, 1}}, {22, 0, {22, 1}},
        // A toolbar taller than 22 keeps its buttons clear.
        {38, 300, {38, 266}}, {38, 0, {38, 1}},
        {0, 300, {0, 300}}, {0, 0, {0, 1}}};
    for (const Case& c : cases) EXPECT_EQ(PlaceLibraryDialog(c.toolbarHeight, c.cy), c.place) << c.toolbarHeight;
}

}  // namespace
