#pragma once
// A CPU image: what texture loading and saving work on. Pixels of each level are tightly packed
// in the level's data format, row 0 the top row, slices one after another; A8R8G8B8 is stored as
// the bytes B, G, R, A. Formats are the device's codes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sys/gfx/Types.h"

namespace sys::gfx {

enum class ImageKind { Texture2D, Cube, Volume };

// File formats with the numbers callers pass to the save calls.
enum class ImageFileFormat : std::uint32_t { Bmp = 0, Jpg = 1, Tga = 2, Png = 3, Dds = 4 };

bool IsCompressed(D3DFORMAT format);
// Bytes per pixel of an uncompressed format; 0 for compressed or unknown ones.
std::uint32_t BytesPerPixel(D3DFORMAT format);
// Bytes of one level of the given size (blocks of 4x4 for compressed formats); 0 when unknown.
std::uint64_t LevelBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height, std::uint32_t depth);
// Number of levels of a full chain down to 1x1x1.
std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height, std::uint32_t depth);
const wchar_t* FormatName(D3DFORMAT format);

// What a file says about its image (the image-info record).
struct ImageInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t mipLevels = 1;
    D3DFORMAT format = D3DFMT_UNKNOWN;  // as stored in the file
    ImageKind kind = ImageKind::Texture2D;
    ImageFileFormat fileFormat = ImageFileFormat::Dds;
};

struct ImageLevel {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 1;
    std::uint32_t rowPitch = 0;    // bytes of one row (of 4x4 blocks for compressed formats)
    std::uint32_t slicePitch = 0;  // bytes of one slice
    std::vector<std::uint8_t> data;
};

class Image {
public:
    // Limits on anything read from a file; larger images are refused before allocating.
    static constexpr std::uint32_t kMaxDimension = 16384;
    static constexpr std::uint32_t kMaxVolumeDepth = 2048;
    static constexpr std::uint64_t kMaxBytes = std::uint64_t(1) << 31;

    ImageInfo info;                     // the file's description
    D3DFORMAT format = D3DFMT_UNKNOWN;  // format of the pixel data below
    std::vector<ImageLevel> levels;     // face-major: face * mipLevels + mip

    std::uint32_t Faces() const { return info.kind == ImageKind::Cube ? 6u : 1u; }
    std::uint32_t MipLevels() const { return info.mipLevels; }
    ImageLevel& Level(std::uint32_t face, std::uint32_t mip) { return levels[face * info.mipLevels + mip]; }
    const ImageLevel& Level(std::uint32_t face, std::uint32_t mip) const { return levels[face * info.mipLevels + mip]; }

    // Allocates zeroed levels for the description (info.format is set to the data format).
    // Fails on zero or oversized dimensions, unknown formats or a mip count beyond the chain.
    bool Allocate(ImageKind kind, D3DFORMAT dataFormat, std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                  std::uint32_t mipLevels);

    // Fills levels 1.. of every face from level 0 with a box filter (2x2, or 2x2x2 for volumes);
    // mipLevels 0 means the full chain. Uncompressed formats only.
    bool GenerateMips(std::uint32_t mipLevels = 0);

    // Scales the top level of every face to a new size (nearest texel; a box filter would blur
    // the texel-exact images the engine makes) and drops the other levels. Uncompressed only.
    bool Resize(std::uint32_t width, std::uint32_t height, std::uint32_t depth);

    // A copy in another uncompressed format (A8R8G8B8, X8R8G8B8, L8, R16F, R32F, A16B16G16R16F;
    // V8U8 only to itself). Compressed data is decoded first. False when no conversion exists.
    bool ConvertTo(D3DFORMAT target, Image& out) const;
};

// Half-float conversions shared by the codecs.
float HalfToFloat(std::uint16_t h);
std::uint16_t FloatToHalf(float f);

}  // namespace sys::gfx
