/*
 * Computes the memory layout of CPU images and changes their pixels: mip generation, nearest-texel
 * resizing and format conversion. The size helpers at the top drive Allocate, which lays out each
 * level, and every pixel operation allocates its result through it. Texels pass through float
 * channels: ReadTexel unpacks, the caller averages or ConvertChannels rescales, and WriteTexel
 * rounds and packs. The operations build a separate Image and move it into place only at the end,
 * so a failed call leaves the destination as it was. Compressed data is handed to DdsCodec by
 * ConvertTo and refused by GenerateMips and Resize.
 */
#include "sys/gfx/Image.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "sys/gfx/DdsCodec.h"

namespace sys::gfx {

// DXT2 and DXT4 are not listed, so they count as unknown: LevelBytes gives 0 for them and Allocate
// refuses them.
bool IsCompressed(D3DFORMAT format) { return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5; }

std::uint32_t BytesPerPixel(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_R32F: return 4;
        case D3DFMT_L8: return 1;
        case D3DFMT_V8U8:
        case D3DFMT_R16F: return 2;
        case D3DFMT_A16B16G16R16F: return 8;
        // Zero doubles as the "cannot address single pixels" answer, which the pixel operations
        // test before using the value as a stride.
        default: return 0;
    }
}

std::uint64_t LevelBytes(D3DFORMAT format, std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    if (IsCompressed(format)) {
        // Partial blocks are rounded up to whole ones. A 5x5 DXT1 level has 2 x 2 = 4 blocks, so
        // 32 bytes, and a 1x1 level still takes one full block of 8.
        std::uint64_t blocks = std::uint64_t(std::max(1u, (width + 3) / 4)) * std::max(1u, (height + 3) / 4);
        return blocks * (format == D3DFMT_DXT1 ? 8 : 16) * depth;
    }
    return std::uint64_t(BytesPerPixel(format)) * width * height * depth;
}

std::uint32_t FullMipCount(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    std::uint32_t largest = std::max({width, height, depth, 1u});
    // The bit width of the largest side equals the number of halvings down to 1, plus one. For 300
    // it is 9: 300, 150, 75, 37, 18, 9, 4, 2, 1.
    return static_cast<std::uint32_t>(std::bit_width(largest));
}

const wchar_t* FormatName(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: return L"A8R8G8B8";
        case D3DFMT_X8R8G8B8: return L"X8R8G8B8";
        case D3DFMT_L8: return L"L8";
        case D3DFMT_V8U8: return L"V8U8";
        case D3DFMT_A16B16G16R16F: return L"A16B16G16R16F";
        case D3DFMT_R16F: return L"R16F";
        case D3DFMT_R32F: return L"R32F";
        case D3DFMT_DXT1: return L"DXT1";
        case D3DFMT_DXT3: return L"DXT3";
        case D3DFMT_DXT5: return L"DXT5";
        default: return L"unknown";
    }
}

bool Image::Allocate(ImageKind kind, D3DFORMAT dataFormat, std::uint32_t width, std::uint32_t height,
                     std::uint32_t depth, std::uint32_t mipLevels) {
    // Only volumes have depth; for the other kinds the caller's value is ignored, even 0.
    if (kind != ImageKind::Volume) depth = 1;
    if (width == 0 || height == 0 || depth == 0 || width > kMaxDimension || height > kMaxDimension ||
        depth > kMaxVolumeDepth)
        return false;
    if (kind == ImageKind::Cube && width != height) return false;
    // Probes the format with a single texel, since an unknown format has a size of 0 bytes.
    if (LevelBytes(dataFormat, 1, 1, 1) == 0) return false;
    std::uint32_t full = FullMipCount(width, height, depth);
    if (mipLevels == 0) mipLevels = full;
    if (mipLevels > full) return false;
    std::uint32_t faces = kind == ImageKind::Cube ? 6 : 1;
    // Sums the chain of one face in 64 bits before anything is allocated. The limit on the total
    // also guarantees that the 32-bit pitches computed below cannot be truncated.
    std::uint64_t total = 0;
    for (std::uint32_t mip = 0; mip < mipLevels; ++mip)
        total +=
            LevelBytes(dataFormat, std::max(1u, width >> mip), std::max(1u, height >> mip), std::max(1u, depth >> mip));
    if (total * faces > kMaxBytes) return false;

    // Nothing in the object has changed up to here, so a refused call keeps the old image. The
    // info must be set before the loop because Level() finds its index through info.mipLevels. The
    // file format is carried over, not reset.
    info = ImageInfo{width, height, depth, mipLevels, dataFormat, kind, info.fileFormat};
    format = dataFormat;
    levels.assign(std::size_t(faces) * mipLevels, ImageLevel{});
    for (std::uint32_t face = 0; face < faces; ++face) {
        for (std::uint32_t mip = 0; mip < mipLevels; ++mip) {
            ImageLevel& level = Level(face, mip);
            // Each side halves on its own and stops at 1: an 8x2 image has levels 8x2, 4x1, 2x1
            // and 1x1.
            level.width = std::max(1u, width >> mip);
            level.height = std::max(1u, height >> mip);
            level.depth = std::max(1u, depth >> mip);
            // With a height of 1 this is one row of pixels, or one row of 4x4 blocks for
            // compressed formats.
            level.rowPitch = static_cast<std::uint32_t>(LevelBytes(dataFormat, level.width, 1, 1));
            level.slicePitch = static_cast<std::uint32_t>(LevelBytes(dataFormat, level.width, level.height, 1));
            level.data.assign(std::size_t(level.slicePitch) * level.depth, 0);
        }
    }
    return true;
}

// Rebuilds the 32-bit pattern from the half's sign, 5-bit exponent and 10-bit mantissa, moving the
// exponent bias from 15 to 127. Each half has an exact float equivalent, so no rounding is needed.
float HalfToFloat(std::uint16_t h) {
    std::uint32_t sign = std::uint32_t(h & 0x8000) << 16;
    std::uint32_t exponent = (h >> 10) & 0x1F;
    std::uint32_t mantissa = h & 0x3FF;
    std::uint32_t bits;
    if (exponent == 0) {
        if (mantissa == 0) {
            bits = sign;
        } else {  // subnormal: normalise
            // Shifts until the implicit leading bit appears, lowering the exponent once for each
            // shift after the first. For 0x0200 one shift is enough, e is 0 and the exponent field
            // becomes 112, which is 2^-15.
            int e = -1;
            do {
                ++e;
                mantissa <<= 1;
            } while ((mantissa & 0x400) == 0);
            bits = sign | (std::uint32_t(127 - 15 - e) << 23) | ((mantissa & 0x3FF) << 13);
        }
    } else if (exponent == 31) {
        // Infinity has a zero mantissa and stays infinity; a NaN keeps its payload bits.
        bits = sign | 0x7F800000u | (mantissa << 13);
    } else {
        bits = sign | ((exponent + 127 - 15) << 23) | (mantissa << 13);
    }
    return std::bit_cast<float>(bits);
}

// Rounds to the nearest half, with ties going to the even mantissa. Values too large become
// infinity and values too small become zero, both keeping their sign.
std::uint16_t FloatToHalf(float f) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    std::uint16_t sign = static_cast<std::uint16_t>((bits >> 16) & 0x8000);
    std::uint32_t exponent = (bits >> 23) & 0xFF;
    std::uint32_t mantissa = bits & 0x7FFFFF;
    // A NaN gets a fixed mantissa bit, because shifting its payload down could leave zero and turn
    // it into infinity.
    if (exponent == 0xFF) return static_cast<std::uint16_t>(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    int e = int(exponent) - 127 + 15;
    if (e >= 31) return static_cast<std::uint16_t>(sign | 0x7C00);
    if (e <= 0) {
        // Below 2^-25 the value is less than half the smallest subnormal, 2^-24, so it rounds to a
        // signed zero.
        if (e < -10) return sign;
        // Subnormal halves have no implicit bit, so it is made explicit before shifting. For
        // 2^-15, e is 0, the shift is 14 and 0x800000 becomes 0x200.
        mantissa |= 0x800000;
        std::uint32_t shift = static_cast<std::uint32_t>(14 - e);
        std::uint32_t half = mantissa >> shift;
        std::uint32_t rest = mantissa & ((1u << shift) - 1);
        std::uint32_t halfway = 1u << (shift - 1);
        if (rest > halfway || (rest == halfway && (half & 1))) ++half;
        return static_cast<std::uint16_t>(sign | half);
    }
    // The low 13 mantissa bits are dropped and decide the rounding. 65520 gives 0x7BFF with a
    // remainder of exactly 0x1000; being odd it rounds up to 0x7C00, infinity.
    std::uint32_t half = (std::uint32_t(e) << 10) | (mantissa >> 13);
    std::uint32_t rest = mantissa & 0x1FFF;
    if (rest > 0x1000 || (rest == 0x1000 && (half & 1))) ++half;  // may carry into the exponent: correct
    return static_cast<std::uint16_t>(sign | half);
}

namespace {

// Channels of one texel as floats: (r, g, b, a), or (l) for L8, (u, v) for V8U8.
constexpr int kMaxChannels = 4;

int ChannelCount(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A16B16G16R16F: return 4;
        case D3DFMT_V8U8: return 2;
        default: return 1;
    }
}

// Byte formats come out unscaled as 0..255 and V8U8 as -128..127, while float formats keep their
// own values. Averaging can work in these units directly; ConvertChannels does the scaling between
// formats.
void ReadTexel(D3DFORMAT format, const std::uint8_t* p, float* c) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            c[0] = p[2];
            c[1] = p[1];
            c[2] = p[0];
            // The fourth byte of X8R8G8B8 carries no alpha, so it reads as opaque whatever it
            // holds.
            c[3] = format == D3DFMT_X8R8G8B8 ? 255.0f : p[3];
            break;
        case D3DFMT_L8: c[0] = p[0]; break;
        case D3DFMT_V8U8:
            c[0] = static_cast<std::int8_t>(p[0]);
            c[1] = static_cast<std::int8_t>(p[1]);
            break;
        case D3DFMT_R32F: std::memcpy(c, p, 4); break;
        case D3DFMT_R16F: c[0] = HalfToFloat(std::uint16_t(p[0] | (p[1] << 8))); break;
        case D3DFMT_A16B16G16R16F:
            for (int i = 0; i < 4; ++i) c[i] = HalfToFloat(std::uint16_t(p[2 * i] | (p[2 * i + 1] << 8)));
            break;
        default: break;
    }
}

// Rounds halves away from zero, then clamps: 2.5 gives 3, 300 gives 255 and -4 gives 0.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// The inverse of ReadTexel, expecting channels in the same order and units.
void WriteTexel(D3DFORMAT format, const float* c, std::uint8_t* p) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            p[0] = ToByte(c[2]);
            p[1] = ToByte(c[1]);
            p[2] = ToByte(c[0]);
            p[3] = format == D3DFMT_X8R8G8B8 ? 255 : ToByte(c[3]);
            break;
        case D3DFMT_L8: p[0] = ToByte(c[0]); break;
        case D3DFMT_V8U8:
            for (int i = 0; i < 2; ++i)
                p[i] = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(std::lround(c[i]), -128L, 127L)));
            break;
        case D3DFMT_R32F: std::memcpy(p, c, 4); break;
        case D3DFMT_R16F: {
            const std::uint16_t h = FloatToHalf(c[0]);
            p[0] = static_cast<std::uint8_t>(h);
            p[1] = static_cast<std::uint8_t>(h >> 8);
            break;
        }
        case D3DFMT_A16B16G16R16F:
            for (int i = 0; i < 4; ++i) {
                std::uint16_t h = FloatToHalf(c[i]);
                p[2 * i] = static_cast<std::uint8_t>(h);
                p[2 * i + 1] = static_cast<std::uint8_t>(h >> 8);
            }
            break;
        default: break;
    }
}

// Converts a texel's channels between the RGBA-like formats (8-bit scale 0..255, floats 0..1).
void ConvertChannels(D3DFORMAT from, D3DFORMAT to, const float* in, float* out) {
    // Channels meet in the middle as RGBA on a 0..1 scale. V8U8 must not arrive here; ConvertTo
    // keeps it out.
    auto isByte = [](D3DFORMAT f) { return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_L8; };
    float rgba[4];
    float scale = isByte(from) ? 1.0f / 255.0f : 1.0f;
    if (ChannelCount(from) == 4) {
        for (int i = 0; i < 4; ++i) rgba[i] = in[i] * scale;
    } else {
        // A single channel spreads to grey with full alpha: an L8 value of 51 becomes 0.2, 0.2,
        // 0.2, 1, and so 51, 51, 51, 255 in A8R8G8B8.
        rgba[0] = rgba[1] = rgba[2] = in[0] * scale;
        rgba[3] = 1.0f;
    }
    float back = isByte(to) ? 255.0f : 1.0f;
    if (ChannelCount(to) == 4) {
        for (int i = 0; i < 4; ++i) out[i] = rgba[i] * back;
    } else if (to == D3DFMT_L8) {
        // Rec. 601 luma, as grey conversions of the toolkits we replace do.
        out[0] = (0.299f * rgba[0] + 0.587f * rgba[1] + 0.114f * rgba[2]) * back;
    } else {
        // R16F and R32F take red alone, not a luma.
        out[0] = rgba[0] * back;
    }
}

}  // namespace

bool Image::GenerateMips(std::uint32_t mipLevels) {
    if (levels.empty() || IsCompressed(format) || BytesPerPixel(format) == 0) return false;
    Image result;
    result.info.fileFormat = info.fileFormat;
    // Also refuses a level count beyond the full chain. The result is separate storage, so the
    // source levels stay readable while it fills.
    if (!result.Allocate(info.kind, format, info.width, info.height, info.depth, mipLevels)) return false;
    const std::uint32_t bpp = BytesPerPixel(format);
    const int channels = ChannelCount(format);
    for (std::uint32_t face = 0; face < Faces(); ++face) {
        result.Level(face, 0).data = Level(face, 0).data;
        // Each level is averaged from the one just written, so the levels must be made in
        // ascending order.
        for (std::uint32_t mip = 1; mip < result.info.mipLevels; ++mip) {
            const ImageLevel& src = result.Level(face, mip - 1);
            ImageLevel& dst = result.Level(face, mip);
            // A dimension that is already 1 is not halved: both taps read the same texel.
            const std::uint32_t sx = src.width > 1 ? 2 : 1, sy = src.height > 1 ? 2 : 1, sz = src.depth > 1 ? 2 : 1;
            // The weight follows the number of texels read: 1/4 for a 4x4 source, 1/2 for 4x1 and
            // 1/8 for a 4x4x4 volume. With an odd side the last texel is left out: a width of 5
            // gives 2 texels, from columns 0-1 and 2-3.
            const float weight = 1.0f / float(sx * sy * sz);
            for (std::uint32_t z = 0; z < dst.depth; ++z) {
                for (std::uint32_t y = 0; y < dst.height; ++y) {
                    for (std::uint32_t x = 0; x < dst.width; ++x) {
                        float sum[kMaxChannels] = {};
                        for (std::uint32_t dz = 0; dz < sz; ++dz)
                            for (std::uint32_t dy = 0; dy < sy; ++dy)
                                for (std::uint32_t dx = 0; dx < sx; ++dx) {
                                    const std::uint8_t* p =
                                        src.data.data() + std::size_t(z * sz + dz) * src.slicePitch +
                                        std::size_t(y * sy + dy) * src.rowPitch + std::size_t(x * sx + dx) * bpp;
                                    float c[kMaxChannels] = {};
                                    ReadTexel(format, p, c);
                                    for (int i = 0; i < channels; ++i) sum[i] += c[i];
                                }
                        for (int i = 0; i < channels; ++i) sum[i] *= weight;
                        WriteTexel(format, sum,
                                   dst.data.data() + std::size_t(z) * dst.slicePitch + std::size_t(y) * dst.rowPitch +
                                       std::size_t(x) * bpp);
                    }
                }
            }
        }
    }
    // Allocate set this to the data format; put back what the file declared.
    result.info.format = info.format;
    *this = std::move(result);
    return true;
}

bool Image::Resize(std::uint32_t width, std::uint32_t height, std::uint32_t depth) {
    if (levels.empty() || IsCompressed(format) || BytesPerPixel(format) == 0) return false;
    Image result;
    result.info.fileFormat = info.fileFormat;
    // The kind's rules still hold: a cube needs equal sides, and depth is ignored unless the image
    // is a volume.
    if (!result.Allocate(info.kind, format, width, height, depth, 1)) return false;
    const std::uint32_t bpp = BytesPerPixel(format);
    for (std::uint32_t face = 0; face < Faces(); ++face) {
        const ImageLevel& src = Level(face, 0);
        ImageLevel& dst = result.Level(face, 0);
        for (std::uint32_t z = 0; z < dst.depth; ++z)
            for (std::uint32_t y = 0; y < dst.height; ++y)
                for (std::uint32_t x = 0; x < dst.width; ++x) {
                    // Rounding down keeps the index below the source size. Going from 4 to 2
                    // columns reads 0 and 2; going from 2 to 4 reads 0, 0, 1 and 1.
                    const std::uint32_t sx = std::uint32_t(std::uint64_t(x) * src.width / dst.width);
                    const std::uint32_t sy = std::uint32_t(std::uint64_t(y) * src.height / dst.height);
                    const std::uint32_t sz = std::uint32_t(std::uint64_t(z) * src.depth / dst.depth);
                    std::memcpy(dst.data.data() + std::size_t(z) * dst.slicePitch + std::size_t(y) * dst.rowPitch +
                                    std::size_t(x) * bpp,
                                src.data.data() + std::size_t(sz) * src.slicePitch + std::size_t(sy) * src.rowPitch +
                                    std::size_t(sx) * bpp,
                                bpp);
                }
    }
    result.info.format = info.format;
    *this = std::move(result);
    return true;
}

bool Image::ConvertTo(D3DFORMAT target, Image& out) const {
    if (levels.empty()) return false;
    if (IsCompressed(format)) {
        Image decoded;
        // The decoded copy then takes the ordinary path below, so decoding and conversion share
        // one set of checks.
        if (!DdsCodec::Decompress(*this, decoded)) return false;
        return decoded.ConvertTo(target, out);
    }
    // A compressed target has 0 bytes per pixel and is refused here.
    if (BytesPerPixel(format) == 0 || BytesPerPixel(target) == 0) return false;
    // V8U8 holds signed vectors, not colour, so it must be on both sides or neither.
    if ((format == D3DFMT_V8U8) != (target == D3DFMT_V8U8)) return false;
    Image result;
    result.info.fileFormat = info.fileFormat;
    if (!result.Allocate(info.kind, target, info.width, info.height, info.depth, info.mipLevels)) return false;
    result.info.format = info.format;
    // Copying the bytes avoids any rounding, preserves the unused byte of X8R8G8B8, and is the
    // only way V8U8 gets through.
    if (target == format) {
        result.levels = levels;
        out = std::move(result);
        return true;
    }
    const std::uint32_t inBpp = BytesPerPixel(format), outBpp = BytesPerPixel(target);
    // Both images have the same kind, size and mip count, so their level indices match. Rows have
    // no padding, which lets each level be walked as one flat run of texels.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const ImageLevel& src = levels[i];
        ImageLevel& dst = result.levels[i];
        std::size_t texels = std::size_t(src.width) * src.height * src.depth;
        for (std::size_t t = 0; t < texels; ++t) {
            float in[kMaxChannels] = {}, c[kMaxChannels] = {};
            ReadTexel(format, src.data.data() + t * inBpp, in);
            ConvertChannels(format, target, in, c);
            WriteTexel(target, c, dst.data.data() + t * outBpp);
        }
    }
    out = std::move(result);
    return true;
}

}  // namespace sys::gfx
