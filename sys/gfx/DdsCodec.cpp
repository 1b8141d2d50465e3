/*
 * Turns DDS bytes into images and back. Reading goes through ParseLayout, which checks the header,
 * picks a data format and proves that the payload fits the input; only then does Read allocate and
 * fill the levels, by copying, reordering bytes or decoding DXT blocks. Levels lie in the file
 * face by face, each face from its largest mip down, and the reader's position carries from one to
 * the next. Write emits the same header fields in the same order, so the two sides must change
 * together. Results are built in locals and handed over last, so a failed call leaves the caller's
 * output untouched.
 */
#include "sys/gfx/DdsCodec.h"

#include <algorithm>
#include <cstring>

#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

// Header flags and capability bits of the file format.
constexpr std::uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8;
constexpr std::uint32_t kFlagPixelFormat = 0x1000, kFlagMipCount = 0x20000;
constexpr std::uint32_t kFlagDepth = 0x800000;
constexpr std::uint32_t kPfAlphaPixels = 0x1, kPfFourCC = 0x4, kPfRgb = 0x40, kPfLuminance = 0x20000;
constexpr std::uint32_t kPfBumpDuDv = 0x80000;
constexpr std::uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
// kCaps2AllFaces holds six bits, one per face, 0x400 to 0x8000; ParseLayout wants all of them set.
constexpr std::uint32_t kCaps2Cube = 0x200, kCaps2AllFaces = 0xFC00, kCaps2Volume = 0x200000;

// How the stored texels become our data format.
enum class Storage { Direct, Abgr32, Rgb24 };

// The header fields as stored, without the magic, the two size fields and the reserved words,
// which ParseHeader checks or skips. The pitch is read but not used: level sizes are computed from
// the format instead.
struct Header {
    std::uint32_t flags = 0, height = 0, width = 0, pitch = 0, depth = 0, mipCount = 0;
    std::uint32_t pfFlags = 0, fourCC = 0, bitCount = 0, rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    std::uint32_t caps = 0, caps2 = 0;
};

// What ParseLayout learns. info.format is the format the texels end up in unless DXT is decoded,
// while storedBpp counts the file's bytes; they differ for Rgb24, with 3 bytes stored and 4
// produced.
struct Layout {
    ImageInfo info;
    Storage storage = Storage::Direct;
    std::uint32_t storedBpp = 0;  // bytes per stored texel (uncompressed)
};

// Returns false so that a check can report and leave in one statement; a null error drops the
// text.
bool Fail(std::wstring* error, const std::wstring& text) {
    if (error) *error = text;
    return false;
}

bool ParseHeader(os::BinaryReader& r, Header& h, std::wstring* error) {
    std::uint32_t magic = 0, size = 0, pfSize = 0;
    r.ReadU32(magic);
    // Tested before the rest so that a foreign file is reported as such and not as a truncated
    // one.
    if (!r.Ok() || magic != DdsCodec::kMagic) return Fail(error, L"not a DDS file");
    r.ReadU32(size);
    r.ReadU32(h.flags);
    r.ReadU32(h.height);
    r.ReadU32(h.width);
    r.ReadU32(h.pitch);
    r.ReadU32(h.depth);
    r.ReadU32(h.mipCount);
    r.Skip(11 * 4);
    r.ReadU32(pfSize);
    r.ReadU32(h.pfFlags);
    r.ReadU32(h.fourCC);
    r.ReadU32(h.bitCount);
    r.ReadU32(h.rMask);
    r.ReadU32(h.gMask);
    r.ReadU32(h.bMask);
    r.ReadU32(h.aMask);
    r.ReadU32(h.caps);
    r.ReadU32(h.caps2);
    r.Skip(3 * 4);
    // One test covers all reads above, so it has to come before any of the values are trusted, the
    // sizes included.
    if (!r.Ok()) return Fail(error, L"the DDS header is truncated");
    if (size != 124 || pfSize != 32) return Fail(error, L"the DDS header has a wrong size");
    return true;
}

// Maps the pixel format fields to one of our formats and says how the stored texels must be
// converted. The four-character code is tried first and settles the matter; the masks count only
// without it.
bool ChooseFormat(const Header& h, Layout& layout, std::wstring* error) {
    D3DFORMAT& format = layout.info.format;
    if (h.pfFlags & kPfFourCC) {
        switch (h.fourCC) {
            case std::uint32_t(D3DFMT_DXT1): format = D3DFMT_DXT1; break;
            case std::uint32_t(D3DFMT_DXT3): format = D3DFMT_DXT3; break;
            case std::uint32_t(D3DFMT_DXT5): format = D3DFMT_DXT5; break;
            case std::uint32_t(D3DFMT_R16F): format = D3DFMT_R16F; break;
            case std::uint32_t(D3DFMT_R32F): format = D3DFMT_R32F; break;
            case std::uint32_t(D3DFMT_A16B16G16R16F): format = D3DFMT_A16B16G16R16F; break;
            default: return Fail(error, L"the DDS pixel format is not supported");
        }
        layout.storedBpp = BytesPerPixel(format);
        return true;
    }
    if ((h.pfFlags & kPfRgb) && h.bitCount == 32 && h.gMask == 0xFF00) {
        // Alpha needs both the flag and the mask in the top byte; otherwise the texels are taken
        // as X8R8G8B8.
        bool alpha = (h.pfFlags & kPfAlphaPixels) && h.aMask == 0xFF000000u;
        if (h.rMask == 0xFF0000 && h.bMask == 0xFF) {
            format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        } else if (h.rMask == 0xFF && h.bMask == 0xFF0000) {
            format = alpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
            layout.storage = Storage::Abgr32;
        } else {
            return Fail(error, L"the DDS pixel format is not supported");
        }
        layout.storedBpp = 4;
        return true;
    }
    // There is no 24-bit data format here, so these texels are widened to four bytes in Read.
    if ((h.pfFlags & kPfRgb) && h.bitCount == 24 && h.rMask == 0xFF0000 && h.gMask == 0xFF00 && h.bMask == 0xFF) {
        format = D3DFMT_X8R8G8B8;
        layout.storage = Storage::Rgb24;
        layout.storedBpp = 3;
        return true;
    }
    if ((h.pfFlags & kPfLuminance) && h.bitCount == 8 && h.rMask == 0xFF) {
        format = D3DFMT_L8;
        layout.storedBpp = 1;
        return true;
    }
    if ((h.pfFlags & kPfBumpDuDv) && h.bitCount == 16 && h.rMask == 0xFF && h.gMask == 0xFF00) {
        format = D3DFMT_V8U8;
        layout.storedBpp = 2;
        return true;
    }
    return Fail(error, L"the DDS pixel format is not supported");
}

// Bytes one level takes in the file, not in memory. The product is widened to 64 bits first: 32768
// x 32768 texels of 4 bytes are 2^32, which would wrap to 0 in 32 bits.
std::uint64_t StoredLevelBytes(const Layout& layout, std::uint32_t w, std::uint32_t h, std::uint32_t d) {
    if (IsCompressed(layout.info.format)) return LevelBytes(layout.info.format, w, h, d);
    return std::uint64_t(layout.storedBpp) * w * h * d;
}

// Reads and validates the header; on success the reader stands at the first level's data and
// the whole payload is known to be in the input.
bool ParseLayout(os::BinaryReader& r, Layout& layout, std::wstring* error) {
    Header h;
    if (!ParseHeader(r, h, error)) return false;
    if (!ChooseFormat(h, layout, error)) return false;
    ImageInfo& info = layout.info;
    info.fileFormat = ImageFileFormat::Dds;
    info.width = h.width;
    info.height = h.height;
    info.depth = 1;
    // The cube bit is looked at first, so it wins over the volume bit. A volume needs the depth
    // flag as well; without it the image is treated as 2-D and the depth field is ignored.
    if (h.caps2 & kCaps2Cube) {
        if ((h.caps2 & kCaps2AllFaces) != kCaps2AllFaces) return Fail(error, L"the DDS cube map lacks faces");
        info.kind = ImageKind::Cube;
        if (h.width != h.height) return Fail(error, L"the DDS cube map faces are not square");
    } else if ((h.caps2 & kCaps2Volume) && (h.flags & kFlagDepth)) {
        info.kind = ImageKind::Volume;
        info.depth = h.depth;
    }
    // Runs before the mip loop and any allocation, so later size sums work with bounded, non-zero
    // dimensions.
    if (info.width == 0 || info.height == 0 || info.depth == 0 || info.width > Image::kMaxDimension ||
        info.height > Image::kMaxDimension || info.depth > Image::kMaxVolumeDepth)
        return Fail(error,
                    os::FormatW(L"the DDS image size %ux%ux%u is not supported", info.width, info.height, info.depth));
    // A count of 0 means the file has just its base level. The count is taken whether or not the
    // header's mip flag is set.
    info.mipLevels = h.mipCount == 0 ? 1 : h.mipCount;
    if (info.mipLevels > FullMipCount(info.width, info.height, info.depth))
        return Fail(error, os::FormatW(L"the DDS mip count %u is larger than the image allows", h.mipCount));

    std::uint64_t total = 0;
    // Each side halves on its own and stops at 1: 8x2 goes on to 4x1, 2x1 and 1x1. A 4x4 image of
    // 4-byte texels with its full chain needs 64 + 16 + 4 = 84 bytes, and as a cube 504.
    for (std::uint32_t mip = 0; mip < info.mipLevels; ++mip)
        total += StoredLevelBytes(layout, std::max(1u, info.width >> mip), std::max(1u, info.height >> mip),
                                  std::max(1u, info.depth >> mip));
    total *= info.kind == ImageKind::Cube ? 6 : 1;
    // Only too little data is an error; bytes after the payload are ignored.
    if (total > r.Remaining()) return Fail(error, L"the DDS file is truncated");
    return true;
}

// Repeats the top bits in the low ones so that the range is filled to both ends: 31 becomes 248 |
// 7 = 255, and 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
std::uint32_t Expand5(std::uint32_t v) { return (v << 3) | (v >> 2); }
std::uint32_t Expand6(std::uint32_t v) { return (v << 2) | (v >> 4); }

// Colour part of a block into out (B, G, R, A); alpha set to 255 or 0 for the transparent index.
void DecodeColour(const std::uint8_t* block, bool allowTransparent, std::uint8_t out[64]) {
    std::uint32_t c0 = block[0] | (block[1] << 8), c1 = block[2] | (block[3] << 8);
    // The last byte is widened before the shift, as 0x80 or more moved up by 24 does not fit a
    // signed int.
    std::uint32_t bits = block[4] | (block[5] << 8) | (block[6] << 16) | (std::uint32_t(block[7]) << 24);
    std::uint8_t palette[4][4];  // B, G, R, A
    auto set = [&](int i, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
        palette[i][0] = std::uint8_t(b);
        palette[i][1] = std::uint8_t(g);
        palette[i][2] = std::uint8_t(r);
        palette[i][3] = std::uint8_t(a);
    };
    std::uint32_t r0 = Expand5(c0 >> 11), g0 = Expand6((c0 >> 5) & 63), b0 = Expand5(c0 & 31);
    std::uint32_t r1 = Expand5(c1 >> 11), g1 = Expand6((c1 >> 5) & 63), b1 = Expand5(c1 & 31);
    set(0, r0, g0, b0, 255);
    set(1, r1, g1, b1, 255);
    // The order of the two raw 16-bit colours selects the mode. With c0 larger there are two
    // blends at thirds: 255 and 0 give 170 and 85. Otherwise there is one midpoint, 128, and index
    // 3 is transparent black. DXT3 and DXT5 pass false, since their alpha is stored apart, and so
    // get four colours in either order.
    if (c0 > c1 || !allowTransparent) {
        set(2, (2 * r0 + r1 + 1) / 3, (2 * g0 + g1 + 1) / 3, (2 * b0 + b1 + 1) / 3, 255);
        set(3, (r0 + 2 * r1 + 1) / 3, (g0 + 2 * g1 + 1) / 3, (b0 + 2 * b1 + 1) / 3, 255);
    } else {
        set(2, (r0 + r1 + 1) / 2, (g0 + g1 + 1) / 2, (b0 + b1 + 1) / 2, 255);
        set(3, 0, 0, 0, 0);
    }
    // Two bits per texel, lowest first, row by row: a first index byte of 0xE4 picks entries 0, 1,
    // 2, 3 for the top row.
    for (int i = 0; i < 16; ++i) std::memcpy(out + 4 * i, palette[(bits >> (2 * i)) & 3], 4);
}

// Overwrites just the alpha bytes, so it must run after DecodeColour, which sets them to 255.
void DecodeDxt5Alpha(const std::uint8_t* block, std::uint8_t out[64]) {
    std::uint32_t a0 = block[0], a1 = block[1];
    std::uint32_t alpha[8] = {a0, a1};
    // With a0 larger, six steps lie between the ends: 255 and 0 give 219 for index 2 down to 36
    // for index 7. Otherwise there are four steps, 0 and 255 giving 51 to 204, and indices 6 and 7
    // are fixed at 0 and 255.
    if (a0 > a1) {
        for (std::uint32_t i = 1; i < 7; ++i) alpha[i + 1] = ((7 - i) * a0 + i * a1 + 3) / 7;
    } else {
        for (std::uint32_t i = 1; i < 5; ++i) alpha[i + 1] = ((5 - i) * a0 + i * a1 + 2) / 5;
        alpha[6] = 0;
        alpha[7] = 255;
    }
    // Sixteen 3-bit indices fill the six bytes exactly and cross byte borders, so they are
    // gathered into one 48-bit value first.
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[4 * i + 3] = std::uint8_t(alpha[(bits >> (3 * i)) & 7]);
}

// Decodes a level of blocks (slices one after another) into A8R8G8B8 texels.
void DecodeLevel(D3DFORMAT format, const std::uint8_t* src, ImageLevel& dst) {
    const std::uint32_t blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
    // Partly covered blocks are stored whole: a width of 5 takes (5 + 3) / 4 = 2 blocks.
    const std::uint32_t bw = std::max(1u, (dst.width + 3) / 4), bh = std::max(1u, (dst.height + 3) / 4);
    std::uint8_t texels[64];
    for (std::uint32_t z = 0; z < dst.depth; ++z) {
        for (std::uint32_t by = 0; by < bh; ++by) {
            for (std::uint32_t bx = 0; bx < bw; ++bx, src += blockBytes) {
                DdsCodec::DecodeBlock(format, src, texels);
                // Clips to the level at the right and bottom edges; with a width of 5 the second
                // block gives only its first column. src still moves on by a whole block.
                for (std::uint32_t y = 0; y < 4 && by * 4 + y < dst.height; ++y)
                    for (std::uint32_t x = 0; x < 4 && bx * 4 + x < dst.width; ++x)
                        std::memcpy(dst.data.data() + std::size_t(z) * dst.slicePitch +
                                        std::size_t(by * 4 + y) * dst.rowPitch + std::size_t(bx * 4 + x) * 4,
                                    texels + 4 * (y * 4 + x), 4);
            }
        }
    }
}

}  // namespace

void DdsCodec::DecodeBlock(D3DFORMAT format, const std::uint8_t* block, std::uint8_t out[64]) {
    switch (format) {
        case D3DFMT_DXT1: DecodeColour(block, true, out); break;
        case D3DFMT_DXT3:
            DecodeColour(block + 8, false, out);
            for (int i = 0; i < 16; ++i) {
                // Texels with even numbers use the low half of each byte. Multiplying by 17
                // spreads 0..15 over 0..255: 8 becomes 136 and 15 becomes 255.
                std::uint32_t nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
                out[4 * i + 3] = std::uint8_t(nibble * 17);
            }
            break;
        case D3DFMT_DXT5:
            DecodeColour(block + 8, false, out);
            DecodeDxt5Alpha(block, out);
            break;
        // Other formats yield zeros, so out is filled whatever the format.
        default: std::memset(out, 0, 64); break;
    }
}

bool DdsCodec::IsDds(std::span<const std::uint8_t> bytes) {
    // The length test comes first and keeps the four byte reads inside the span.
    return bytes.size() >= 4 &&
           (bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t(bytes[3]) << 24)) == kMagic;
}

// Applies the same checks as Read, so it also fails when the payload is cut short. The format
// reported is the stored one, DXT included.
bool DdsCodec::ReadInfo(std::span<const std::uint8_t> bytes, ImageInfo& info, std::wstring* error) {
    os::BinaryReader r(bytes);
    Layout layout;
    if (!ParseLayout(r, layout, error)) return false;
    info = layout.info;
    return true;
}

bool DdsCodec::Read(std::span<const std::uint8_t> bytes, Image& out, std::wstring* error) {
    return Read(bytes, out, ReadOptions{}, error);
}

bool DdsCodec::Read(std::span<const std::uint8_t> bytes, Image& out, const ReadOptions& options, std::wstring* error) {
    os::BinaryReader r(bytes);
    Layout layout;
    if (!ParseLayout(r, layout, error)) return false;
    const ImageInfo& info = layout.info;
    const bool decode = IsCompressed(info.format) && options.decodeCompressed;
    Image image;
    if (!image.Allocate(info.kind, decode ? D3DFMT_A8R8G8B8 : info.format, info.width, info.height, info.depth,
                        info.mipLevels))
        return Fail(error, L"the DDS image is too large");
    // info keeps the file's own format even when the texels were allocated as A8R8G8B8, so the
    // image's format and info.format can differ.
    image.info = info;
    for (std::uint32_t face = 0; face < image.Faces(); ++face) {
        for (std::uint32_t mip = 0; mip < info.mipLevels; ++mip) {
            ImageLevel& level = image.Level(face, mip);
            std::span<const std::uint8_t> src =
                r.ReadSpan(static_cast<std::size_t>(StoredLevelBytes(layout, level.width, level.height, level.depth)));
            if (!r.Ok()) return Fail(error, L"the DDS file is truncated");  // checked above; kept as a guard
            if (decode) {
                DecodeLevel(info.format, src.data(), level);
            } else if (layout.storage == Storage::Direct) {
                // Direct formats take as many bytes in the file as in the level, so the level's
                // size serves for the copy.
                std::memcpy(level.data.data(), src.data(), level.data.size());
            } else {
                const std::size_t texels = level.data.size() / 4;
                for (std::size_t t = 0; t < texels; ++t) {
                    std::uint8_t* d = level.data.data() + 4 * t;
                    if (layout.storage == Storage::Abgr32) {
                        const std::uint8_t* s = src.data() + 4 * t;
                        // Stored as R, G, B, A and wanted as B, G, R, A. The fourth byte is copied
                        // even when the format has no alpha.
                        d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
                    } else {
                        const std::uint8_t* s = src.data() + 3 * t;
                        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
                    }
                }
            }
        }
    }
    out = std::move(image);
    return true;
}

bool DdsCodec::Write(const Image& image, std::vector<std::uint8_t>& out, std::wstring* error) {
    const D3DFORMAT format = image.format;
    if (IsCompressed(format) || BytesPerPixel(format) == 0)
        return Fail(error, os::FormatW(L"images in %s cannot be written as DDS", FormatName(format)));
    const ImageInfo& info = image.info;
    // The levels are stored face by face, so their number must be faces times mips; the base level
    // is also needed below for the pitch.
    if (image.levels.size() != std::size_t(image.Faces()) * info.mipLevels || image.levels.empty())
        return Fail(error, L"the image has no pixels");
    // The header carries only the base size, and a reader works out where each level starts, so
    // one level of another length would shift all that follow.
    for (const ImageLevel& level : image.levels)
        if (level.data.size() != LevelBytes(format, level.width, level.height, level.depth))
            return Fail(error, L"the image's levels do not match its size");

    os::BinaryWriter w;
    w.WriteU32(kMagic);
    w.WriteU32(124);
    std::uint32_t flags = kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat | kFlagPitch;
    if (info.mipLevels > 1) flags |= kFlagMipCount;
    if (info.kind == ImageKind::Volume) flags |= kFlagDepth;
    w.WriteU32(flags);
    w.WriteU32(info.height);
    w.WriteU32(info.width);
    w.WriteU32(image.levels[0].rowPitch);
    w.WriteU32(info.kind == ImageKind::Volume ? info.depth : 0);
    w.WriteU32(info.mipLevels);
    w.WriteZeros(11 * 4);
    // Pixel format.
    w.WriteU32(32);
    std::uint32_t pfFlags = 0, fourCC = 0, bits = 0, rMask = 0, gMask = 0, bMask = 0, aMask = 0;
    switch (format) {
        case D3DFMT_A8R8G8B8:
            pfFlags = kPfRgb | kPfAlphaPixels, bits = 32, rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF;
            aMask = 0xFF000000u;
            break;
        case D3DFMT_X8R8G8B8: pfFlags = kPfRgb, bits = 32, rMask = 0xFF0000, gMask = 0xFF00, bMask = 0xFF; break;
        case D3DFMT_L8: pfFlags = kPfLuminance, bits = 8, rMask = 0xFF; break;
        case D3DFMT_V8U8: pfFlags = kPfBumpDuDv, bits = 16, rMask = 0xFF, gMask = 0xFF00; break;
        default: pfFlags = kPfFourCC, fourCC = std::uint32_t(format); break;  // the float formats by their codes
    }
    // The order matches the reads in ParseHeader, from pfFlags to aMask.
    for (std::uint32_t v : {pfFlags, fourCC, bits, rMask, gMask, bMask, aMask}) w.WriteU32(v);
    std::uint32_t caps = kCapsTexture, caps2 = 0;
    if (info.mipLevels > 1) caps |= kCapsComplex | kCapsMipmap;
    // ParseLayout recognises cubes and volumes by caps2, and a volume also by the depth flag set
    // above.
    if (info.kind == ImageKind::Cube) caps |= kCapsComplex, caps2 = kCaps2Cube | kCaps2AllFaces;
    if (info.kind == ImageKind::Volume) caps |= kCapsComplex, caps2 = kCaps2Volume;
    w.WriteU32(caps);
    w.WriteU32(caps2);
    w.WriteZeros(3 * 4);
    for (const ImageLevel& level : image.levels) w.WriteBytes(level.data.data(), level.data.size());
    out = w.Take();
    return true;
}

// Expands blocks that Read kept because decodeCompressed was off. Returns false for an image that
// is not compressed or has no levels.
bool DdsCodec::Decompress(const Image& compressed, Image& out) {
    if (!IsCompressed(compressed.format) || compressed.levels.empty()) return false;
    Image image;
    const ImageInfo& info = compressed.info;
    if (!image.Allocate(info.kind, D3DFMT_A8R8G8B8, info.width, info.height, info.depth, info.mipLevels)) return false;
    image.info = info;
    for (std::size_t i = 0; i < image.levels.size(); ++i) {
        const ImageLevel& src = compressed.levels[i];
        if (src.data.size() < LevelBytes(compressed.format, src.width, src.height, src.depth)) return false;
        DecodeLevel(compressed.format, src.data.data(), image.levels[i]);
    }
    out = std::move(image);
    return true;
}

}  // namespace sys::gfx
