// The library header, embedded texture files and the all-or-nothing save that every exchange file
// shares.
#include "engine/project/LibraryFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FileManager.h"
#include "engine/project/EditorRecords.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/StartFolder.h"
#include "tests/sys/os/TempDir.h"

namespace Zelta {
namespace {

namespace fs = std::filesystem;

// Each test works in a folder of its own: the start folder is pointed at the TempDir, so relative
// names such as L"lib.cvnmtl" are found there. The start folder is shared by the whole process, so
// TearDown has to put the earlier one back for the tests that run later.
class LibraryFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = sys::os::StartFolder();
        sys::os::SetStartFolder(dir.Path());
        files = File::zeFileManager::GetInstance();
        ASSERT_NE(files, nullptr);
    }
    void TearDown() override { sys::os::SetStartFolder(previous); }
    std::string Contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    TempDir dir;
    fs::path previous;
    zeIFileManager* files = nullptr;
};

TEST(PreviewImageType, ChosenByTheFirstExtensionInOrder) {
    // The numbers are 0 for .jpg, 1 for .dds, 2 for .bmp and 3 for .tga, and the mixed case of
    // .JPG and .Bmp makes no difference. A path with none of these, such as a.png or an empty one,
    // also gives 0. In a.tga.dds the .dds wins, so the result is 1 and not 3.
    const struct {
        const wchar_t* path;
        std::int32_t type;
    } cases[] = {
        {L"a.JPG", 0}, {L"a.dds", 1}, {L"Shots\\A.Bmp", 2}, {L"a.tga", 3}, {L"a.png", 0}, {L"a.tga.dds", 1}, {L"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(PreviewImageType(c.path), c.type) << std::string(c.path, c.path + wcslen(c.path));
}

TEST_F(LibraryFileTest, HeaderCarriesNameDescriptionAndImageAndIsSkippedWhole) {
    dir.Write("shot.bmp", "BMxyz");
    ExportHeader header;
    header.name[0] = u'N';
    header.description[1023] = u'D';
    header.previewPath = L"shot.bmp";
    sys::os::BinaryWriter writer;
    WriteLibraryHeader(writer, header, *files);
    writer.WriteI32(77);
    const auto& bytes = writer.Bytes();
    // The name takes bytes 0 to 511, the description 512 to 2559, then come the type at 2560, the
    // length at 2564 and the image itself. Unit 1023 of the description is therefore at 512 + 2 *
    // 1023. The 5 is "BMxyz", the 4 is the value 77, which shows below that the skip stops right
    // after the image.
    ASSERT_EQ(bytes.size(), kLibraryHeaderFixedSize + 5 + 4);
    EXPECT_EQ(bytes[0], 'N');
    EXPECT_EQ(bytes[512 + 2046], 'D');
    EXPECT_EQ(bytes[2560], 2);  // type .bmp
    EXPECT_EQ(bytes[2564], 5);  // length
    sys::os::BinaryReader reader(bytes);
    ASSERT_TRUE(SkipLibraryHeader(reader));
    std::int32_t after = 0;
    ASSERT_TRUE(reader.ReadI32(after));
    EXPECT_EQ(after, 77);
}

TEST_F(LibraryFileTest, MissingPreviewImageKeepsTheFileReadable) {
    ExportHeader header;
    header.previewPath = L"nowhere.tga";
    sys::os::BinaryWriter writer;
    WriteLibraryHeader(writer, header, *files);
    ASSERT_EQ(writer.Size(), kLibraryHeaderFixedSize);
    // A .tga path would give type 3, but with no image to store the type goes back to 0 and the
    // header ends at its fixed size.
    EXPECT_EQ(writer.Bytes()[2560], 0);
    sys::os::BinaryReader reader(writer.Bytes());
    EXPECT_TRUE(SkipLibraryHeader(reader));
    EXPECT_TRUE(reader.AtEnd());
}

TEST_F(LibraryFileTest, BadImageLengthsFailTheRead) {
    // Nothing follows the length field, so a length of 1 is already too long. The negative one and
    // the huge one must fail as well, and each failure has to leave the reader marked as failed.
    for (std::int32_t length : {-1, 1, 1 << 30}) {
        sys::os::BinaryWriter writer;
        writer.WriteZeros(2560 + 4);
        writer.WriteI32(length);
        sys::os::BinaryReader reader(writer.Bytes());
        EXPECT_FALSE(SkipLibraryHeader(reader)) << length;
        EXPECT_FALSE(reader.Ok());
    }
    sys::os::BinaryWriter shortHeader;
    shortHeader.WriteZeros(100);
    sys::os::BinaryReader reader(shortHeader.Bytes());
    EXPECT_FALSE(SkipLibraryHeader(reader));
}

TEST_F(LibraryFileTest, EmbeddingFollowsTheSwitchAndRetriesDds) {
    dir.Write("t/wood.tga", "TGA!");
    dir.Write("t/stone.dds", "DDS");
    // An empty path with ".dds" added would name this very file. It is here so that the last case
    // below fails if the retry is also made for an empty slot.
    dir.Write(".dds", "not a texture of an empty slot");
    const struct {
        const wchar_t* path;
        bool embed;
        std::string expected;
    } cases[] = {
        {L"t/wood.tga", true, "TGA!"}, {L"t/wood.tga", false, ""}, {L"t/stone.tga", true, "DDS"},
        {L"t/gone.tga", true, ""},     {L"t/stone", true, "DDS"}, {L"", true, ""},
    };
    for (const auto& c : cases) {
        sys::os::BinaryWriter writer;
        WriteEmbeddedFile(writer, c.path, c.embed, *files);
        sys::os::BinaryReader reader(writer.Bytes());
        std::span<const std::uint8_t> bytes;
        ASSERT_TRUE(ReadEmbeddedFile(reader, bytes));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
        // Also holds for the cases that embed nothing: a length of 0 is still written and read, so
        // the two sides stay in step.
        EXPECT_TRUE(reader.AtEnd());
    }
}

TEST_F(LibraryFileTest, EmbeddedLengthBeyondTheInputFails) {
    for (std::int32_t length : {-5, 9}) {
        sys::os::BinaryWriter writer;
        writer.WriteI32(length);
        writer.WriteBytes("abc", 3);
        sys::os::BinaryReader reader(writer.Bytes());
        std::span<const std::uint8_t> bytes;
        EXPECT_FALSE(ReadEmbeddedFile(reader, bytes)) << length;
    }
}

TEST_F(LibraryFileTest, SaveReplacesWholeOrLeavesTheOldFile) {
    const fs::path target = dir.Write("lib.cvnmtl", "old");
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(SaveLibraryFile(*files, L"lib.cvnmtl", bytes), 0u);
    EXPECT_EQ(Contents(target), std::string("\1\2\3"));

    // A target that is a non-empty folder: the rename fails, nothing is left behind.
    dir.Write("folder.cvnmtl/inside", "keep");
    EXPECT_EQ(SaveLibraryFile(*files, L"folder.cvnmtl", bytes), kLibraryFileFailed);
    EXPECT_EQ(Contents(dir.Path() / "folder.cvnmtl" / "inside"), "keep");

    // Discarding a write handle keeps the old file.
    zeFileHandle handle = nullptr;
    files->Open(L"lib.cvnmtl", &handle, false, nullptr);
    ASSERT_NE(handle, nullptr);
    files->Write(handle, "new", 3);
    files->Discard(handle);
    EXPECT_EQ(Contents(target), std::string("\1\2\3"));

    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.Path())) ++entries;
    // The iterator does not go into subfolders, so the two entries are lib.cvnmtl and
    // folder.cvnmtl. A temporary file from the replaced, the failed or the discarded write would
    // make it three.
    EXPECT_EQ(entries, 2u);  // no temporary file left
}

TEST(NumberedName, CutsTheBaseSoTheNumberFits) {
    EXPECT_EQ(NumberedName(L"Rock", 2, 50), L"Rock 2");
    const std::wstring full(49, L'a');
    const std::wstring renamed = NumberedName(full, 12, 50);
    EXPECT_EQ(renamed.size(), 49u);
    // The limit of 50 counts the terminator, which leaves 49 characters. " 12" needs three of
    // them, so the base is cut from 49 to 46 and its last letter is at index 45.
    EXPECT_EQ(renamed.substr(45), L"a 12");
}

}  // namespace
}  // namespace Zelta
