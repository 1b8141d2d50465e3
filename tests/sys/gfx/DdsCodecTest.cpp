/*
 * Checks the DDS codec from both sides. Images filled with a byte pattern go through Write and
 * back through Read, while files put together by hand cover layouts that Write does not produce,
 * such as DXT blocks and other channel orders. Single blocks with known endpoints check the
 * decoding arithmetic. The last test feeds damaged headers and cut-off files to Read, which must
 * refuse them with a message and leave no levels behind.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "sys/gfx/DdsCodec.h"
#include "sys/os/BinaryWriter.h"

using namespace sys::gfx;

namespace {

// A header as other tools write it, for the cases our writer never produces.
std::vector<std::uint8_t> Header(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t pfFlags,
                                 std::uint32_t fourCC, std::uint32_t bits, std::uint32_t r, std::uint32_t g,
                                 std::uint32_t b, std::uint32_t a, std::uint32_t caps2 = 0, std::uint32_t depth = 0) {
    // The result is 128 bytes long, the 4-byte magic and a 124-byte header, so a test appends its
    // pixel data straight after it. Height is written before width, the reverse of the parameter
    // order.
    sys::os::BinaryWriter w;
    w.WriteU32(DdsCodec::kMagic);
    w.WriteU32(124);
    // The mip and depth bits are set only when the header really carries those values, that is for
    // more than one mip and for a depth other than 0.
    w.WriteU32(0x1007 | (mips > 1 ? 0x20000 : 0) | (depth ? 0x800000 : 0));
    w.WriteU32(height);
    w.WriteU32(width);
    w.WriteU32(0);
    w.WriteU32(depth);
    w.WriteU32(mips);
    w.WriteZeros(44);
    // The pixel format is a block of eight words that begins with its own size, 32. A test gives
    // either a fourCC or a bit count with masks, and pfFlags tells which of them applies.
    for (std::uint32_t v : {32u, pfFlags, fourCC, bits, r, g, b, a}) w.WriteU32(v);
    w.WriteU32(0x1000);
    w.WriteU32(caps2);
    w.WriteZeros(12);
    return w.Take();
}

// The bytes run 38, 75, 112 and so on, wrapping at 256. The counter carries over from one level to
// the next, so faces of equal size get different bytes and a swapped pair would show in the
// comparison.
void Fill(Image& image) {
    std::uint8_t v = 1;
    for (ImageLevel& level : image.levels)
        for (std::uint8_t& byte : level.data) byte = v += 37;
}

}  // namespace

TEST(DdsCodec, RoundTripsEveryKindAndFormat) {
    struct Case {
        ImageKind kind;
        D3DFORMAT format;
        std::uint32_t w, h, d, mips;
    };
    // Odd sizes such as 5x3 and 7x9 are there to catch mistakes in row size and in the halving of
    // mips. A mip count of 0 leaves the number to Allocate, which is why the checks below compare
    // with the image's own count and not with c.mips.
    const Case cases[] = {
        {ImageKind::Texture2D, D3DFMT_A8R8G8B8, 8, 4, 1, 4},
        {ImageKind::Texture2D, D3DFMT_X8R8G8B8, 5, 3, 1, 1},
        {ImageKind::Texture2D, D3DFMT_L8, 7, 9, 1, 0},
        {ImageKind::Texture2D, D3DFMT_V8U8, 4, 4, 1, 2},
        {ImageKind::Texture2D, D3DFMT_R32F, 3, 2, 1, 2},
        {ImageKind::Texture2D, D3DFMT_R16F, 3, 5, 1, 2},
        {ImageKind::Texture2D, D3DFMT_A16B16G16R16F, 2, 2, 1, 1},
        {ImageKind::Cube, D3DFMT_A8R8G8B8, 4, 4, 1, 3},
        {ImageKind::Cube, D3DFMT_R32F, 2, 2, 1, 1},
        {ImageKind::Volume, D3DFMT_A8R8G8B8, 4, 4, 6, 0},
        {ImageKind::Volume, D3DFMT_L8, 3, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << FormatName(c.format) << " kind " << int(c.kind) << " " << c.w << "x" << c.h
                                        << "x" << c.d);
        Image image;
        ASSERT_TRUE(image.Allocate(c.kind, c.format, c.w, c.h, c.d, c.mips));
        Fill(image);
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(DdsCodec::Write(image, bytes));
        Image back;
        std::wstring error;
        ASSERT_TRUE(DdsCodec::Read(bytes, back, &error)) << error.size();
        // The image's format describes the pixels in memory and info.format the file. They agree
        // here because these formats need no conversion; for a decoded DXT file they differ.
        EXPECT_EQ(back.format, c.format);
        EXPECT_EQ(back.info.format, c.format);
        EXPECT_EQ(back.info.kind, c.kind);
        EXPECT_EQ(back.info.width, c.w);
        EXPECT_EQ(back.info.height, c.h);
        EXPECT_EQ(back.info.depth, c.kind == ImageKind::Volume ? c.d : 1u);
        EXPECT_EQ(back.info.mipLevels, image.info.mipLevels);
        ASSERT_EQ(back.levels.size(), image.levels.size());
        for (size_t i = 0; i < image.levels.size(); ++i) EXPECT_EQ(back.levels[i].data, image.levels[i].data) << i;
        ImageInfo info;
        ASSERT_TRUE(DdsCodec::ReadInfo(bytes, info));
        EXPECT_EQ(info.mipLevels, image.info.mipLevels);
    }
}

TEST(DdsCodec, DecodesKnownBlocks) {
    // DXT1, four-colour mode: red and blue endpoints, texels 0..3 of each row use indices 0..3.
    const std::uint8_t dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    // The endpoints are little-endian 5-6-5 values, 0xF800 for red and 0x001F for blue. Each 0xE4
    // is 11 10 01 00 in binary, and the lowest pair belongs to the leftmost texel, so a row reads
    // 0, 1, 2, 3.
    std::uint8_t texels[64];
    DdsCodec::DecodeBlock(D3DFMT_DXT1, dxt1, texels);
    // Bytes are in the order blue, green, red, alpha. Index 2 is two parts red to one part blue,
    // so red is 2 * 255 / 3 = 170 and blue is 85; index 3 is the reverse.
    const std::uint8_t expected[4][4] = {{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(0, std::memcmp(texels + 4 * (y * 4 + x), expected[x], 4)) << x << "," << y;

    // DXT1, three-colour mode (c0 <= c1): index 2 is the average, index 3 transparent black.
    const std::uint8_t punch[8] = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0, 0, 0};
    DdsCodec::DecodeBlock(D3DFMT_DXT1, punch, texels);
    // Half of 255 is 127.5, and the decoder is expected to round it up to 128.
    const std::uint8_t average[4] = {128, 0, 128, 255}, clear[4] = {0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(texels + 8, average, 4));
    EXPECT_EQ(0, std::memcmp(texels + 12, clear, 4));

    // DXT3: explicit 4-bit alpha, nibble n gives n * 17.
    std::uint8_t dxt3[16] = {0x10, 0x32, 0, 0, 0, 0, 0, 0xF0};
    // The colour block is the second half of the 16 bytes. In the alpha half the low nibble comes
    // first, so 0x10 0x32 gives texels 0 to 3 the values 0, 1, 2 and 3, and the final 0xF0 gives
    // texel 15 the value 15.
    std::memcpy(dxt3 + 8, dxt1, 8);
    DdsCodec::DecodeBlock(D3DFMT_DXT3, dxt3, texels);
    EXPECT_EQ(texels[3], 0);
    EXPECT_EQ(texels[7], 17);
    EXPECT_EQ(texels[11], 34);
    EXPECT_EQ(texels[15], 51);
    EXPECT_EQ(texels[63], 255);
    EXPECT_EQ(texels[2], 255);  // colour of texel 0 still red

    // DXT5: eight-step alpha between 210 and 0; texels 0..7 use alpha indices 0..7.
    std::uint8_t dxt5[16] = {210, 0};
    std::uint64_t bits = 0;
    // Each index takes three bits, so the eight of them fill 24 bits. Texels 8 to 15 stay at index
    // 0.
    for (std::uint64_t i = 0; i < 8; ++i) bits |= i << (3 * i);
    // The 48 index bits are stored low byte first, after the two alpha endpoints.
    for (int i = 0; i < 6; ++i) dxt5[2 + i] = std::uint8_t(bits >> (8 * i));
    std::memcpy(dxt5 + 8, dxt1, 8);
    DdsCodec::DecodeBlock(D3DFMT_DXT5, dxt5, texels);
    // Indices 2 to 7 step down between the endpoints in sevenths: (6 * 210 + 0) / 7 = 180, then
    // 150, and so on to 30. Since 210 divides by 7, rounding plays no part.
    const int alphas[8] = {210, 0, 180, 150, 120, 90, 60, 30};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(texels[4 * i + 3], alphas[i]) << i;
    EXPECT_EQ(texels[4 * 8 + 3], 210);
}

TEST(DdsCodec, ReadsDxtFilesDecodedOrAsBlocks) {
    // A 6x5 DXT1 image is 2x2 blocks; every block is the red/blue block above.
    std::vector<std::uint8_t> bytes = Header(6, 5, 1, 0x4, MakeFourCC('D', 'X', 'T', '1'), 0, 0, 0, 0, 0);
    const std::uint8_t dxt1[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};
    for (int i = 0; i < 4; ++i) bytes.insert(bytes.end(), dxt1, dxt1 + 8);
    Image image;
    ASSERT_TRUE(DdsCodec::Read(bytes, image));
    EXPECT_EQ(image.info.format, D3DFMT_DXT1);
    EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
    const ImageLevel& level = image.Level(0, 0);
    // Four blocks cover 8x8 texels, but the decoded level is cut to the image's 6x5, which at 4
    // bytes a pixel is 120 bytes.
    ASSERT_EQ(level.data.size(), 6u * 5 * 4);
    EXPECT_EQ(level.data[(4 * 6 + 5) * 4 + 0], 255);  // (5, 4): column 1 of a block, blue
    EXPECT_EQ(level.data[(4 * 6 + 4) * 4 + 2], 255);  // (4, 4): column 0, red

    Image blocks;
    // Passing false keeps the compressed data: 4 blocks of 8 bytes are 32 bytes. Decompress must
    // then give the same pixels as the direct read.
    ASSERT_TRUE(DdsCodec::Read(bytes, blocks, DdsCodec::ReadOptions{false}));
    EXPECT_EQ(blocks.format, D3DFMT_DXT1);
    EXPECT_EQ(blocks.Level(0, 0).data.size(), 32u);
    Image decoded;
    ASSERT_TRUE(DdsCodec::Decompress(blocks, decoded));
    EXPECT_EQ(decoded.Level(0, 0).data, level.data);
    EXPECT_FALSE(DdsCodec::Write(blocks, bytes));  // compressed images are not written
}

TEST(DdsCodec, ConvertsOtherChannelOrders) {
    // A8B8G8R8 and R8G8B8 files become A8R8G8B8 and X8R8G8B8.
    std::vector<std::uint8_t> abgr = Header(1, 1, 1, 0x41, 0, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u);
    // The red mask 0xFF picks the lowest byte, so 10 is red and 30 is blue. The reader swaps these
    // two and leaves green and alpha in place.
    abgr.insert(abgr.end(), {10, 20, 30, 40});
    Image image;
    ASSERT_TRUE(DdsCodec::Read(abgr, image));
    EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(image.Level(0, 0).data, (std::vector<std::uint8_t>{30, 20, 10, 40}));
    std::vector<std::uint8_t> rgb = Header(1, 1, 1, 0x40, 0, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    // These bytes are already in blue, green, red order, so the reader only adds a fourth byte of
    // 255. The same image object is read into again, so the second read must replace the first
    // result.
    rgb.insert(rgb.end(), {1, 2, 3});
    ASSERT_TRUE(DdsCodec::Read(rgb, image));
    EXPECT_EQ(image.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(image.Level(0, 0).data, (std::vector<std::uint8_t>{1, 2, 3, 255}));
}

TEST(DdsCodec, RefusesBadFiles) {
    auto argb = [](std::uint32_t w, std::uint32_t h, std::uint32_t mips, std::uint32_t caps2 = 0, std::uint32_t d = 0) {
        return Header(w, h, mips, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, caps2, d);
    };
    auto withPixels = [](std::vector<std::uint8_t> b, size_t n) {
        b.resize(b.size() + n, 7);
        return b;
    };
    std::vector<std::uint8_t> wrongSize = withPixels(argb(1, 1, 1), 4);
    // Byte 4 is the low byte of the header size, right after the magic, so the size now reads 100
    // instead of 124.
    wrongSize[4] = 100;
    // Each case breaks one rule. A 4x4 image needs 64 bytes and gets 63; a width of 2^30 at 4
    // bytes a pixel is 2^32, which wraps to 0 in 32 bits. A 4x4 chain ends after 4, 2 and 1, so a
    // fourth mip is too many. The mask 0x7C00 lacks one of the six face bits in 0xFC00, and an 8x8
    // DXT5 image needs 4 blocks of 16 bytes, one more byte than it gets.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not dds", {'B', 'M', 0, 0}},
        {"header size", wrongSize},
        {"pixels one byte short", withPixels(argb(4, 4, 1), 63)},
        {"absurd width", withPixels(argb(1u << 30, 1, 1), 64)},
        {"huge claimed size", withPixels(argb(16384, 16384, 1), 64)},
        {"zero width", withPixels(argb(0, 4, 1), 64)},
        {"mip count beyond chain", withPixels(argb(4, 4, 4), 1000)},
        {"mip count overflow", withPixels(argb(4, 4, 0xFFFFFFFFu), 1000)},
        {"cube lacking a face", withPixels(argb(2, 2, 1, 0x200 | 0x7C00), 1000)},
        {"cube not square", withPixels(argb(4, 2, 1, 0xFE00), 1000)},
        {"volume too deep", withPixels(argb(1, 1, 1, 0x200000, 100000), 1000)},
        {"unknown fourcc", withPixels(Header(1, 1, 1, 0x4, MakeFourCC('D', 'X', '1', '0'), 0, 0, 0, 0, 0), 64)},
        {"unknown masks", withPixels(Header(1, 1, 1, 0x40, 0, 16, 0xF800, 0x7E0, 0x1F, 0), 64)},
        {"truncated dxt", withPixels(Header(8, 8, 1, 0x4, MakeFourCC('D', 'X', 'T', '5'), 0, 0, 0, 0, 0), 63)},
    };
    for (const auto& c : cases) {
        Image image;
        std::wstring error;
        EXPECT_FALSE(DdsCodec::Read(c.bytes, image, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_TRUE(image.levels.empty()) << c.name;
    }

    // Every prefix of a valid file with mips fails cleanly; the whole file reads.
    Image image;
    // A cube with mips puts the cuts below in many places: inside the header, between faces and in
    // the middle of a level.
    ASSERT_TRUE(image.Allocate(ImageKind::Cube, D3DFMT_A8R8G8B8, 4, 4, 1, 0));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(DdsCodec::Write(image, bytes));
    for (size_t n = 0; n < bytes.size(); ++n) {
        Image partial;
        ASSERT_FALSE(DdsCodec::Read(std::span(bytes.data(), n), partial)) << n;
    }
    EXPECT_TRUE(DdsCodec::Read(bytes, image));
}
