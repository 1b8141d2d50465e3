/*
 * Saves, loads, mips and converts small images and compares the results byte by byte. The round
 * trips build an image, save it to bytes, load those bytes back and check pixels and ImageInfo, so
 * a fault in either direction shows. TgaHeader and Joined write TGA bytes by hand, for headers
 * that claim more pixels than follow. Where damaged bytes are refused, the tests look for a false
 * result, an error message and an image left without levels.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstring>

#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/ImageIO.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/ErrorSink.h"
#include "tests/sys/os/TempDir.h"

using namespace sys::gfx;

namespace {

// 5x3 with a distinct colour per texel; (0, 0) red, the top row.
Image Pattern(bool alpha) {
    // Bytes run blue, green, red, alpha. Blue counts columns and green counts rows, so a flipped
    // or moved texel changes the data: texel (2, 1) is 80, 80, 255 with alpha 155.
    Image image;
    image.Allocate(ImageKind::Texture2D, alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, 5, 3, 1, 1);
    std::vector<std::uint8_t>& d = image.Level(0, 0).data;
    for (std::uint32_t y = 0; y < 3; ++y)
        for (std::uint32_t x = 0; x < 5; ++x) {
            std::uint8_t* p = &d[(y * 5 + x) * 4];
            p[0] = std::uint8_t(40 * x), p[1] = std::uint8_t(80 * y), p[2] = 255, p[3] = alpha ? 255 - 50 * x : 255;
        }
    d[0] = 0, d[1] = 0;
    return image;
}

}  // namespace

TEST(ImageIO, RoundTripsLosslessFormatsTopRowFirst) {
    // The alpha flag picks both the source format and the format expected after loading, so PNG
    // appears twice.
    const struct {
        ImageFileFormat format;
        bool alpha;
    } cases[] = {{ImageFileFormat::Png, true},
                 {ImageFileFormat::Tga, true},
                 {ImageFileFormat::Bmp, false},
                 {ImageFileFormat::Png, false},
                 {ImageFileFormat::Dds, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.format));
        Image image = Pattern(c.alpha);
        std::vector<std::uint8_t> bytes;
        std::wstring error;
        ASSERT_TRUE(ImageIO::Save(image, c.format, bytes, &error));
        // A TGA file has no signature at its start, so its case passes a file name to be
        // recognised by; the capitals show that the extension's case is ignored.
        EXPECT_EQ(ImageIO::DetectFormat(bytes, c.format == ImageFileFormat::Tga ? L"a.TGA" : L""), c.format);
        Image back;
        // The name ends in .tga in each case, yet PNG, BMP and DDS data must load as what they
        // are: the content outranks the name.
        ASSERT_TRUE(ImageIO::Load(bytes, back, &error, L"x.tga"));
        EXPECT_EQ(back.info.fileFormat, c.format);
        EXPECT_EQ(back.info.width, 5u);
        EXPECT_EQ(back.info.height, 3u);
        EXPECT_EQ(back.info.format, c.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
        Image expected;
        ASSERT_TRUE(image.ConvertTo(D3DFMT_A8R8G8B8, expected));
        Image got;
        ASSERT_TRUE(back.ConvertTo(D3DFMT_A8R8G8B8, got));
        EXPECT_EQ(got.Level(0, 0).data, expected.Level(0, 0).data);
        ImageInfo info;
        ASSERT_TRUE(ImageIO::ReadInfo(bytes, info, &error, L"x.tga"));
        EXPECT_EQ(info.width, 5u);
    }
}

TEST(ImageIO, JpegKeepsColoursApproximately) {
    Image image;
    ASSERT_TRUE(image.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, 16, 16, 1, 1));
    // One flat colour gives the lossy coder no edges to smear, so a small tolerance is enough.
    // Blue is 200 and red 50: swapped channels would miss by 150. JPEG stores no alpha, so the
    // loader has to supply the 255.
    for (size_t i = 0; i < image.Level(0, 0).data.size(); i += 4) {
        auto* p = &image.Level(0, 0).data[i];
        p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 255;
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(ImageIO::Save(image, ImageFileFormat::Jpg, bytes));
    Image back;
    ASSERT_TRUE(ImageIO::Load(bytes, back));
    EXPECT_EQ(back.info.fileFormat, ImageFileFormat::Jpg);
    const auto* p = &back.Level(0, 0).data[0];
    EXPECT_NEAR(p[0], 200, 4);
    EXPECT_NEAR(p[1], 100, 4);
    EXPECT_NEAR(p[2], 50, 4);
    EXPECT_EQ(p[3], 255);
}

TEST(ImageIO, FilesSaveAtomicallyAndLoadBack) {
    TempDir dir;
    Image image = Pattern(true);
    // 5 x 3 halves to 2 x 1 and then 1 x 1, rounding down, which gives the three levels checked
    // below.
    ASSERT_TRUE(image.GenerateMips());
    std::wstring error;
    const auto path = dir.Path() / "out.dds";
    ASSERT_TRUE(ImageIO::SaveFile(path, image, ImageFileFormat::Dds, &error));
    Image back;
    ASSERT_TRUE(ImageIO::LoadFile(path, back, &error));
    EXPECT_EQ(back.info.mipLevels, 3u);
    EXPECT_EQ(back.levels.back().data, image.levels.back().data);

    // A failed save leaves the old file alone.
    Image compressed;
    // The DDS save refuses DXT1 data. This image has one level, so finding three afterwards shows
    // that the first file is still there.
    compressed.Allocate(ImageKind::Texture2D, D3DFMT_DXT1, 4, 4, 1, 1);
    EXPECT_FALSE(ImageIO::SaveFile(path, compressed, ImageFileFormat::Dds, &error));
    ASSERT_TRUE(ImageIO::LoadFile(path, back, &error));
    EXPECT_EQ(back.info.mipLevels, 3u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    EXPECT_FALSE(ImageIO::LoadFile(dir.Path() / "missing.png", back, &error));
    EXPECT_FALSE(error.empty());
}

TEST(ImageIO, RefusesDamagedFiles) {
    Image image = Pattern(true);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(ImageIO::Save(image, ImageFileFormat::Png, png));
    std::vector<std::uint8_t> truncated(png.begin(), png.begin() + png.size() / 2);
    std::vector<std::uint8_t> hugePng = png;
    // IHDR width (big-endian at offset 16) set to 1,000,000: refused before any pixels.
    hugePng[16] = 0x00, hugePng[17] = 0x0F, hugePng[18] = 0x42, hugePng[19] = 0x40;
    std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const std::vector<std::uint8_t>* bytes : {&truncated, &hugePng, &garbage}) {
        Image back;
        std::wstring error;
        EXPECT_FALSE(ImageIO::Load(*bytes, back, &error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(back.levels.empty());
    }
}

namespace {
// An 18-byte TGA header: no id, no colour map.
std::vector<std::uint8_t> TgaHeader(std::uint8_t type, std::uint16_t width, std::uint16_t height, std::uint8_t bits) {
    // Sizes are 16-bit, low byte first: 4096 is 0x1000, stored as 0x00, 0x10. Byte 0, the id
    // length, stays zero, so pixel data begins right at offset 18.
    std::vector<std::uint8_t> h(18, 0);
    h[2] = type;
    h[12] = std::uint8_t(width), h[13] = std::uint8_t(width >> 8);
    h[14] = std::uint8_t(height), h[15] = std::uint8_t(height >> 8);
    h[16] = bits;
    h[17] = 0x20;  // top row first
    return h;
}
std::vector<std::uint8_t> Joined(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

TEST(ImageIO, TgaFilesShorterThanTheirPixelsAreRefused) {
    std::vector<std::uint8_t> saved;
    ASSERT_TRUE(ImageIO::Save(Pattern(true), ImageFileFormat::Tga, saved));
    // The header, then saved[0] bytes of id, then 60 bytes for 15 texels of four bytes each: the
    // pixels end at 78 plus the id length.
    const std::size_t pixelEnd = 18 + saved[0] + 5 * 3 * 4;  // the footer after it is optional
    ASSERT_GT(saved.size(), pixelEnd);
    const std::vector<std::uint8_t> grey(4 * 2, 0x80);
    // Run-length, 4 x 2 grey: one packet repeating a pixel 8 times.
    const std::vector<std::uint8_t> runs = {0x87, 0x40};
    // In a run-length packet the high bit marks a run and the low seven bits hold its length less
    // one, so 0x87 covers 8 pixels, the whole 4 x 2 image. 0xFF covers 128, far short of the
    // 16,777,216 that the last header claims.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool loads;
    } cases[] = {
        {"as saved", saved, true},
        {"without its footer", {saved.begin(), saved.begin() + std::ptrdiff_t(pixelEnd)}, true},
        {"last pixel cut short", {saved.begin(), saved.begin() + std::ptrdiff_t(pixelEnd - 1)}, false},
        {"header alone claiming 4096 x 4096", TgaHeader(2, 4096, 4096, 24), false},
        {"grey 4 x 2", Joined(TgaHeader(3, 4, 2, 8), grey), true},
        {"grey 4 x 2 missing a row", Joined(TgaHeader(3, 4, 2, 8), {grey.begin(), grey.begin() + 4}), false},
        {"run-length 4 x 2", Joined(TgaHeader(11, 4, 2, 8), runs), true},
        {"run-length header claiming 4096 x 4096", Joined(TgaHeader(10, 4096, 4096, 24), {0xFF, 1, 2, 3}), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image back;
        std::wstring error;
        EXPECT_EQ(ImageIO::Load(c.bytes, back, &error, L"x.tga"), c.loads) << error;
        if (c.loads) {
            EXPECT_FALSE(back.levels.empty());
        } else {
            // One exact message for the refused cases shows that the missing data was noticed, not
            // some later fault in decoding.
            EXPECT_EQ(error, L"the image file is truncated");
            EXPECT_TRUE(back.levels.empty());
        }
    }
}

TEST(ImageIO, LoadingANamedPipeFailsAtOnce) {
    TempDir dir;
    const auto pipe = dir.Path() / "sky.tga";
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a loader that simply opened the path would hang the test instead of failing.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scope(sink);
    Image back;
    std::wstring error;
    EXPECT_FALSE(ImageIO::LoadFile(pipe, back, &error));
    EXPECT_NE(error.find(L"named pipe"), std::wstring::npos) << error;
    EXPECT_EQ(sink.messages.size(), 1u);
    EXPECT_TRUE(back.levels.empty());
    // The texture loader says what the file is rather than that it is missing.
    error.clear();
    EXPECT_EQ(TextureLoader::LoadImageFile(pipe, back, &error), E_FAIL);
    EXPECT_NE(error.find(L"named pipe"), std::wstring::npos) << error;
    // The count covers both calls, so the texture loader has added exactly one message of its own.
    EXPECT_EQ(sink.messages.size(), 2u);
}

TEST(Image, BoxFilterMips) {
    Image image;
    ASSERT_TRUE(image.Allocate(ImageKind::Texture2D, D3DFMT_L8, 4, 2, 1, 1));
    // The first texel of level 1 is (0 + 10 + 40 + 50) / 4 = 25 and the second (20 + 30 + 60 + 70)
    // / 4 = 45. That level has a single row, so the last step averages two texels: 35.
    image.Level(0, 0).data = {0, 10, 20, 30, 40, 50, 60, 70};
    ASSERT_TRUE(image.GenerateMips());
    ASSERT_EQ(image.info.mipLevels, 3u);
    EXPECT_EQ(image.Level(0, 1).data, (std::vector<std::uint8_t>{25, 45}));
    EXPECT_EQ(image.Level(0, 2).data, (std::vector<std::uint8_t>{35}));

    Image volume;
    ASSERT_TRUE(volume.Allocate(ImageKind::Volume, D3DFMT_R32F, 2, 2, 2, 1));
    // A volume halves in depth as well: the eight values average to 36 / 8 = 4.5. One slice alone
    // would give 2.5 or 6.5.
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(volume.Level(0, 0).data.data(), values, sizeof values);
    ASSERT_TRUE(volume.GenerateMips(2));
    float top;
    std::memcpy(&top, volume.Level(0, 1).data.data(), 4);
    EXPECT_FLOAT_EQ(top, 4.5f);

    Image cube;
    ASSERT_TRUE(cube.Allocate(ImageKind::Cube, D3DFMT_A8R8G8B8, 2, 2, 1, 1));
    // Each face has its own flat value, 0 to 200, so a filter that mixed faces would change the
    // result.
    for (std::uint32_t face = 0; face < 6; ++face)
        for (auto& b : cube.Level(face, 0).data) b = std::uint8_t(face * 40);
    ASSERT_TRUE(cube.GenerateMips());
    for (std::uint32_t face = 0; face < 6; ++face) EXPECT_EQ(cube.Level(face, 1).data[1], face * 40);
}

TEST(Image, ConvertsBetweenFormats) {
    Image grey;
    ASSERT_TRUE(grey.Allocate(ImageKind::Texture2D, D3DFMT_L8, 2, 1, 1, 1));
    grey.Level(0, 0).data = {0, 200};
    Image rgba;
    ASSERT_TRUE(grey.ConvertTo(D3DFMT_A8R8G8B8, rgba));
    EXPECT_EQ(rgba.Level(0, 0).data, (std::vector<std::uint8_t>{0, 0, 0, 255, 200, 200, 200, 255}));
    Image half;
    ASSERT_TRUE(rgba.ConvertTo(D3DFMT_A16B16G16R16F, half));
    Image back;
    ASSERT_TRUE(half.ConvertTo(D3DFMT_L8, back));
    EXPECT_EQ(back.Level(0, 0).data, grey.Level(0, 0).data);
    Image bump;
    EXPECT_FALSE(grey.ConvertTo(D3DFMT_V8U8, bump));
    // These values fit a 16-bit float exactly, so the round trip is compared without tolerance.
    // 65504 is the largest finite half, 6.103515625e-05 the smallest normal one and 5.9604645e-08
    // the smallest subnormal.
    for (float f : {0.0f, 1.0f, -2.5f, 65504.0f, 0.333251953125f, 6.103515625e-05f, 5.9604645e-08f})
        EXPECT_EQ(HalfToFloat(FloatToHalf(f)), f) << f;
}
