// Palette pictures come through the engine's image reader: files by the extension their path
// contains, previews in memory by their header's format code.
#include "editor/ThumbnailPicture.h"

#include <gtest/gtest.h>

#include "editor/ThumbnailPalette.h"
#include "tests/editor/LibraryFixture.h"
#include "tests/sys/os/TempDir.h"

namespace {

using sys::gfx::ImageFileFormat;

// The first pixel's red, green and blue.
std::array<int, 3> FirstPixel(const sys::gfx::Image& image) {
    const auto& data = image.levels.at(0).data;
    return {data.at(2), data.at(1), data.at(0)};
}

TEST(ThumbnailPicture, FilesLoadByTheExtensionTheirLowerCasedPathContains) {
    TempDir dir;
    const std::string longFolder(300, 'd');  // the whole path counts, however long
    struct Case {
        std::string file;
        ImageFileFormat format;
        bool loads;
    };
    const Case cases[] = {
        {"a.bmp", ImageFileFormat::Bmp, true},
        {"UPPER.DDS", ImageFileFormat::Dds, true},
        {"c.tga", ImageFileFormat::Tga, true},
        {"pic.bmp.old", ImageFileFormat::Bmp, true},  // a substring, not the extension
        {"d.png", ImageFileFormat::Png, false},       // not among the three
        {"e.jpg", ImageFileFormat::Jpg, false},
        {"wrong.bmp", ImageFileFormat::Tga, false},  // a TGA named .bmp is not a BMP
        {longFolder.substr(0, 200) + "/" + longFolder.substr(0, 100) + "/f.bmp", ImageFileFormat::Bmp, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir.Path() / c.file;
        fixture::WriteBytes(path, fixture::SolidImage(10, 120, 230, c.format));
        sys::gfx::Image image;
        zeThumbnail item(L"", path.wstring());
        ASSERT_EQ(LoadThumbnailPicture(item, image), c.loads);
        if (!c.loads) continue;
        EXPECT_EQ(image.levels.size(), 1u);
        EXPECT_EQ(image.format, sys::gfx::D3DFMT_A8R8G8B8);
        EXPECT_EQ((FirstPixel(image)), (std::array<int, 3>{10, 120, 230}));
    }
    sys::gfx::Image image;
    EXPECT_FALSE(LoadPictureFile((dir.Path() / "missing.bmp").wstring(), image));
}

TEST(ThumbnailPicture, PreviewsLoadByTheirFormatCodeOnly) {
    struct Case {
        const char* name;
        ImageFileFormat stored;
        std::int32_t code;
        bool loads;
    };
    const Case cases[] = {
        {"jpeg", ImageFileFormat::Jpg, 0, true},
        {"dds", ImageFileFormat::Dds, 1, true},
        {"bmp", ImageFileFormat::Bmp, 2, true},
        {"tga", ImageFileFormat::Tga, 3, true},
        {"code 5", ImageFileFormat::Bmp, 5, false},
        {"code -1", ImageFileFormat::Bmp, -1, false},
        {"dds under the bmp code", ImageFileFormat::Dds, 2, false},
        {"bmp under the tga code", ImageFileFormat::Bmp, 3, false},
        {"png under the jpeg code", ImageFileFormat::Png, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zeThumbnail item(L"caption", L"item.cvnscn", fixture::SolidImage(200, 40, 90, c.stored), c.code);
        sys::gfx::Image image;
        ASSERT_EQ(LoadThumbnailPicture(item, image), c.loads);
        if (!c.loads) continue;
        const auto pixel = FirstPixel(image);
        // JPEG is lossy.
        EXPECT_NEAR(pixel[0], 200, 4);
        EXPECT_NEAR(pixel[1], 40, 4);
        EXPECT_NEAR(pixel[2], 90, 4);
    }
    zeThumbnail garbage(L"", L"", std::vector<std::uint8_t>(64, 0x5A), 3);
    sys::gfx::Image image;
    EXPECT_FALSE(LoadThumbnailPicture(garbage, image));
}

TEST(ThumbnailPicture, CodesFollowTheWritersPreviewTypes) {
    // One numbering: what the header writer stores for a path is what the reader decodes it as.
    for (const wchar_t* path : {L"a.jpg", L"a.dds", L"a.bmp", L"a.tga"}) {
        const auto format = PreviewCodeFormat(Zelta::PreviewImageType(path));
        ASSERT_TRUE(format);
        EXPECT_EQ(*format, *sys::gfx::ImageIO::FormatFromExtension(path));
    }
    EXPECT_FALSE(PreviewCodeFormat(4));
}

TEST(ThumbnailPicture, DialogPicturesComeFromTheProgramsBitmaps) {
    sys::gfx::Image background;
    ASSERT_TRUE(LoadBitmapResource(428, background));  // the library palettes' background
    ASSERT_EQ(background.levels.size(), 1u);
    EXPECT_EQ(background.levels[0].width, 240u);
    EXPECT_EQ(background.levels[0].height, 120u);
    EXPECT_EQ(FirstPixel(background), (std::array<int, 3>{214, 228, 250}));
    sys::gfx::Image none;
    EXPECT_FALSE(LoadBitmapResource(451, none));  // a cursor, not a bitmap
    EXPECT_FALSE(LoadBitmapResource(-1, none));
}

}  // namespace
