#pragma once
// Our reader and writer of DirectDraw Surface files: 2-D, cube and volume images with their mip
// chains in A8R8G8B8, X8R8G8B8, L8, V8U8, R32F and A16B16G16R16F; DXT1/3/5 are read (and decoded
// to A8R8G8B8 unless the caller keeps the blocks). Every size in the header is checked against
// the file before anything is allocated.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sys/gfx/Image.h"

namespace sys::gfx {

class DdsCodec {
public:
    static constexpr std::uint32_t kMagic = MakeFourCC('D', 'D', 'S', ' ');
    static constexpr std::size_t kHeaderBytes = 4 + 124;

    struct ReadOptions {
        bool decodeCompressed = true;  // false keeps DXT blocks for a context that uploads them
    };

    static bool IsDds(std::span<const std::uint8_t> bytes);
    // Reads only the header; `error` (when given) says what is wrong.
    static bool ReadInfo(std::span<const std::uint8_t> bytes, ImageInfo& info, std::wstring* error = nullptr);
    static bool Read(std::span<const std::uint8_t> bytes, Image& out, std::wstring* error = nullptr);
    static bool Read(std::span<const std::uint8_t> bytes, Image& out, const ReadOptions& options,
                     std::wstring* error = nullptr);
    // Writes the image in its data format; compressed images are refused.
    static bool Write(const Image& image, std::vector<std::uint8_t>& out, std::wstring* error = nullptr);

    // Decodes one 4x4 block into 16 texels (B, G, R, A bytes, row by row).
    static void DecodeBlock(D3DFORMAT format, const std::uint8_t* block, std::uint8_t out[64]);
    // A copy of a DXT image decoded to A8R8G8B8.
    static bool Decompress(const Image& compressed, Image& out);
};

}  // namespace sys::gfx
