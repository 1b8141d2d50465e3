/*
 * Turns encoded picture bytes or a picture file into a single 32-bit level. The loaders differ in
 * where the bytes come from and how the expected format is known: from an item's preview code,
 * from the path, or from the decoded bytes themselves. All of them end in Finish, which writes the
 * caller's picture on success alone, so a false return leaves it as it was.
 */
#include "editor/ThumbnailPicture.h"

#include "editor/ThumbnailPalette.h"
#include "sys/gfx/ImageIO.h"
#include "sys/os/Path.h"
#include "sys/os/Resources.h"
#include "sys/os/Text.h"

using sys::gfx::Image;
using sys::gfx::ImageFileFormat;
using sys::gfx::ImageIO;

namespace {

// Decodes and checks that the bytes held the format asked for; then one 32-bit level.
bool Finish(bool loaded, ImageFileFormat wanted, Image& decoded, Image& out) {
    if (!loaded || decoded.info.fileFormat != wanted || decoded.levels.empty()) return false;
    // Already one level of the right pixel format: moving it avoids a conversion.
    if (decoded.format == sys::gfx::D3DFMT_A8R8G8B8 && decoded.levels.size() == 1) {
        out = std::move(decoded);
        return true;
    }
    Image argb;
    if (!decoded.ConvertTo(sys::gfx::D3DFMT_A8R8G8B8, argb) || argb.levels.empty()) return false;
    // Smaller mip levels are dropped, and the count in info is lowered to match.
    argb.levels.resize(1);
    argb.info.mipLevels = 1;
    out = std::move(argb);
    return true;
}

}  // namespace

std::optional<ImageFileFormat> PreviewCodeFormat(std::int32_t code) {
    switch (code) {
        case 0: return ImageFileFormat::Jpg;
        case 1: return ImageFileFormat::Dds;
        case 2: return ImageFileFormat::Bmp;
        case 3: return ImageFileFormat::Tga;
        default: return std::nullopt;
    }
}

std::optional<ImageFileFormat> PicturePathFormat(const std::wstring& path) {
    const std::wstring lower = sys::os::AsciiLower(path);
    // The text may sit anywhere in the path and the tests run in order, so "a.dds.bmp" counts as
    // DDS.
    if (lower.find(L".dds") != std::wstring::npos) return ImageFileFormat::Dds;
    if (lower.find(L".bmp") != std::wstring::npos) return ImageFileFormat::Bmp;
    if (lower.find(L".tga") != std::wstring::npos) return ImageFileFormat::Tga;
    return std::nullopt;
}

bool LoadPictureFile(const std::wstring& path, Image& out) {
    const auto format = PicturePathFormat(path);
    if (!format) return false;
    Image decoded;
    return Finish(ImageIO::LoadFile(sys::os::ResolvePath(path), decoded), *format, decoded, out);
}

bool LoadThumbnailPicture(const zeThumbnail& item, Image& out) {
    if (item.imageData.empty()) return LoadPictureFile(item.imagePath, out);
    const auto format = PreviewCodeFormat(item.userValue);
    if (!format) return false;
    Image decoded;
    // A TGA has no signature: the hint lets its code stand for it.
    const bool loaded =
        ImageIO::Load(item.imageData, decoded, nullptr, *format == ImageFileFormat::Tga ? L".tga" : L"");
    return Finish(loaded, *format, decoded, out);
}

bool LoadBitmapResource(int id, Image& out) {
    const sys::os::Resource* resource = sys::os::FindResource(L"Bitmaps", id);
    if (!resource) return false;
    Image decoded;
    const bool loaded = ImageIO::Load(resource->data, decoded);
    // Comparing the format with itself lets any readable format through; a failed load or missing
    // levels still give false.
    return Finish(loaded, decoded.info.fileFormat, decoded, out);
}
