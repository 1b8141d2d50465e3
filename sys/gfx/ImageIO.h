#pragma once
// Image files to and from CPU images: DDS through our codec, TGA, BMP, PNG and JPG through
// FreeImage. Loaded pixels are A8R8G8B8 (DDS keeps its own format; DXT is decoded); the info
// record says what the file held. Failures return false with a reason; callers name the file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sys/gfx/Image.h"

namespace sys::gfx {

class ImageIO {
public:
    // The file format of the bytes (by content; a TGA has no signature, so `nameHint`'s
    // extension decides when the content does not).
    static std::optional<ImageFileFormat> DetectFormat(std::span<const std::uint8_t> bytes,
                                                       std::wstring_view nameHint = {});
    static std::optional<ImageFileFormat> FormatFromExtension(std::wstring_view path);

    static bool ReadInfo(std::span<const std::uint8_t> bytes, ImageInfo& info, std::wstring* error = nullptr,
                         std::wstring_view nameHint = {});
    static bool Load(std::span<const std::uint8_t> bytes, Image& out, std::wstring* error = nullptr,
                     std::wstring_view nameHint = {});
    static bool LoadFile(const std::filesystem::path& path, Image& out, std::wstring* error = nullptr);

    // Saves the image: DDS keeps every face, level and slice in the image's format; the other
    // formats take the top level of the first face (first slice), converted to 8-bit colour.
    static bool Save(const Image& image, ImageFileFormat format, std::vector<std::uint8_t>& out,
                     std::wstring* error = nullptr);
    // Through a temporary file and a rename, so a failed save leaves the old file as it was.
    static bool SaveFile(const std::filesystem::path& path, const Image& image, ImageFileFormat format,
                         std::wstring* error = nullptr);
};

}  // namespace sys::gfx
