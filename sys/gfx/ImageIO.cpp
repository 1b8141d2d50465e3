#include "sys/gfx/ImageIO.h"

#include <FreeImage.h>

#include <cstring>
#include <memory>

#include "sys/gfx/DdsCodec.h"
#include "sys/os/FileIO.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

bool Fail(std::wstring* error, const std::wstring& text) {
    if (error) *error = text;
    return false;
}

void EnsureFreeImage() {
    // The shared library initialises itself; this keeps a static build working too.
    static const bool initialised = [] {
        FreeImage_Initialise(FALSE);
        return true;
    }();
    (void)initialised;
}

struct MemoryCloser {
    void operator()(FIMEMORY* m) const { FreeImage_CloseMemory(m); }
};
struct BitmapCloser {
    void operator()(FIBITMAP* b) const { FreeImage_Unload(b); }
};
using MemoryPtr = std::unique_ptr<FIMEMORY, MemoryCloser>;
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapCloser>;

MemoryPtr OpenMemory(std::span<const std::uint8_t> bytes) {
    // FreeImage only reads a memory stream that it did not allocate.
    return MemoryPtr(FreeImage_OpenMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size())));
}

FREE_IMAGE_FORMAT ToFif(ImageFileFormat f) {
    switch (f) {
        case ImageFileFormat::Bmp: return FIF_BMP;
        case ImageFileFormat::Jpg: return FIF_JPEG;
        case ImageFileFormat::Tga: return FIF_TARGA;
        case ImageFileFormat::Png: return FIF_PNG;
        default: return FIF_UNKNOWN;
    }
}

// What the file held, in our formats: greyscale as L8, colour with alpha as A8R8G8B8.
D3DFORMAT InfoFormat(FIBITMAP* dib) {
    if (FreeImage_GetImageType(dib) == FIT_BITMAP && FreeImage_GetBPP(dib) == 8 &&
        FreeImage_GetColorType(dib) == FIC_MINISBLACK)
        return D3DFMT_L8;
    FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(dib);
    if (type == FIC_RGBALPHA || FreeImage_IsTransparent(dib)) return D3DFMT_A8R8G8B8;
    return D3DFMT_X8R8G8B8;
}

// Pixels any image may have; beyond that a file must hold at least a byte per 1024 pixels (no
// real PNG or JPG compresses better), so a tiny file cannot make the decoders allocate gigabytes.
constexpr std::uint64_t kPixelsWithoutQuestion = 4096 * 4096;
constexpr std::uint64_t kPixelsPerFileByte = 1024;

bool CheckSize(unsigned width, unsigned height, std::size_t fileBytes, std::wstring* error) {
    if (width == 0 || height == 0 || width > Image::kMaxDimension || height > Image::kMaxDimension)
        return Fail(error, os::FormatW(L"the image size %ux%u is not supported", width, height));
    const std::uint64_t pixels = std::uint64_t(width) * height;
    if (pixels > kPixelsWithoutQuestion && pixels > kPixelsPerFileByte * fileBytes)
        return Fail(error, os::FormatW(L"the image claims %ux%u pixels, more than the file can hold", width, height));
    return true;
}

// Loads the header only (where the plugin can) and checks the size before pixels are allocated.
bool ReadFreeImageInfo(std::span<const std::uint8_t> bytes, FREE_IMAGE_FORMAT fif, ImageInfo& info,
                       std::wstring* error) {
    MemoryPtr memory = OpenMemory(bytes);
    if (!memory) return Fail(error, L"out of memory");
    BitmapPtr header(FreeImage_LoadFromMemory(fif, memory.get(), FIF_LOAD_NOPIXELS));
    if (!header) return Fail(error, L"the image file cannot be read");
    if (!CheckSize(FreeImage_GetWidth(header.get()), FreeImage_GetHeight(header.get()), bytes.size(), error))
        return false;
    info = ImageInfo{};
    info.width = FreeImage_GetWidth(header.get());
    info.height = FreeImage_GetHeight(header.get());
    info.format = InfoFormat(header.get());
    return true;
}

// FreeImage decodes a TGA whose pixel data stops short as a success, with made-up pixels for the
// rest, so the length the header asks for is checked first. Uncompressed data is exactly width x
// height pixels; run-length data is at least one packet (a count byte and a pixel) per 128 pixels,
// the most a packet covers. The footer and extension area are optional and not counted.
bool CheckTgaLength(std::span<const std::uint8_t> bytes, std::wstring* error) {
    constexpr std::size_t kHeaderBytes = 18;
    if (bytes.size() < kHeaderBytes) return Fail(error, L"the image file is truncated");
    const auto u16 = [&](std::size_t at) { return std::uint64_t(bytes[at]) | std::uint64_t(bytes[at + 1]) << 8; };
    const std::uint64_t idLength = bytes[0];
    const bool colourMap = bytes[1] == 1;
    const std::uint8_t imageType = bytes[2];
    const std::uint64_t mapEntries = u16(5), mapEntryBytes = (bytes[7] + 7u) / 8u;
    const std::uint64_t pixels = u16(12) * u16(14), pixelBytes = (bytes[16] + 7u) / 8u;
    std::uint64_t need = kHeaderBytes + idLength + (colourMap ? mapEntries * mapEntryBytes : 0);
    switch (imageType) {
        case 1:
        case 2:
        case 3: need += pixels * pixelBytes; break;  // colour-mapped, true-colour, grey
        case 9:
        case 10:
        case 11: need += (pixels + 127) / 128 * (1 + pixelBytes); break;  // the same, run-length
        default: break;  // no pixel data, or a kind the decoder refuses anyway
    }
    if (bytes.size() < need) return Fail(error, L"the image file is truncated");
    return true;
}

std::optional<ImageFileFormat> FromFif(FREE_IMAGE_FORMAT fif) {
    switch (fif) {
        case FIF_BMP: return ImageFileFormat::Bmp;
        case FIF_JPEG: return ImageFileFormat::Jpg;
        case FIF_TARGA: return ImageFileFormat::Tga;
        case FIF_PNG: return ImageFileFormat::Png;
        default: return std::nullopt;
    }
}

}  // namespace

std::optional<ImageFileFormat> ImageIO::FormatFromExtension(std::wstring_view path) {
    std::wstring ext = os::AsciiLower(os::ExtensionPart(path));
    if (ext == L".dds") return ImageFileFormat::Dds;
    if (ext == L".bmp") return ImageFileFormat::Bmp;
    if (ext == L".jpg" || ext == L".jpeg") return ImageFileFormat::Jpg;
    if (ext == L".tga") return ImageFileFormat::Tga;
    if (ext == L".png") return ImageFileFormat::Png;
    return std::nullopt;
}

std::optional<ImageFileFormat> ImageIO::DetectFormat(std::span<const std::uint8_t> bytes, std::wstring_view nameHint) {
    if (DdsCodec::IsDds(bytes)) return ImageFileFormat::Dds;
    if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) return std::nullopt;
    EnsureFreeImage();
    MemoryPtr memory = OpenMemory(bytes);
    if (memory) {
        if (auto f = FromFif(FreeImage_GetFileTypeFromMemory(memory.get(), 0))) return f;
    }
    if (auto f = FormatFromExtension(nameHint); f && *f == ImageFileFormat::Tga) return f;
    return std::nullopt;
}

bool ImageIO::ReadInfo(std::span<const std::uint8_t> bytes, ImageInfo& info, std::wstring* error,
                       std::wstring_view nameHint) {
    auto format = DetectFormat(bytes, nameHint);
    if (!format) return Fail(error, L"the file is not an image of a known format");
    if (*format == ImageFileFormat::Dds) return DdsCodec::ReadInfo(bytes, info, error);
    if (!ReadFreeImageInfo(bytes, ToFif(*format), info, error)) return false;
    info.fileFormat = *format;
    return true;
}

bool ImageIO::Load(std::span<const std::uint8_t> bytes, Image& out, std::wstring* error, std::wstring_view nameHint) {
    auto format = DetectFormat(bytes, nameHint);
    if (!format) return Fail(error, L"the file is not an image of a known format");
    if (*format == ImageFileFormat::Dds) return DdsCodec::Read(bytes, out, error);

    if (*format == ImageFileFormat::Tga && !CheckTgaLength(bytes, error)) return false;
    const FREE_IMAGE_FORMAT fif = ToFif(*format);
    ImageInfo info;
    if (!ReadFreeImageInfo(bytes, fif, info, error)) return false;
    info.fileFormat = *format;

    MemoryPtr memory = OpenMemory(bytes);
    if (!memory) return Fail(error, L"out of memory");
    BitmapPtr dib(FreeImage_LoadFromMemory(fif, memory.get(), 0));
    if (!dib || !FreeImage_HasPixels(dib.get())) return Fail(error, L"the image file cannot be read");
    // The header pass may not have been able to see the size; check what was decoded as well.
    const unsigned width = FreeImage_GetWidth(dib.get()), height = FreeImage_GetHeight(dib.get());
    if (!CheckSize(width, height, bytes.size(), error)) return false;
    info.width = width;
    info.height = height;
    info.format = InfoFormat(dib.get());
    BitmapPtr rgba(FreeImage_ConvertTo32Bits(dib.get()));
    if (!rgba) return Fail(error, L"the image's pixel format is not supported");

    Image image;
    if (!image.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, width, height, 1, 1))
        return Fail(error, L"the image is too large");
    image.info = info;
    ImageLevel& level = image.Level(0, 0);
    for (unsigned y = 0; y < height; ++y) {
        // FreeImage keeps rows bottom-up with bytes B, G, R, A.
        const BYTE* src = FreeImage_GetScanLine(rgba.get(), static_cast<int>(height - 1 - y));
        std::memcpy(level.data.data() + std::size_t(y) * level.rowPitch, src, level.rowPitch);
    }
    out = std::move(image);
    return true;
}

bool ImageIO::LoadFile(const std::filesystem::path& path, Image& out, std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!os::ReadWholeFile(path, bytes, &why, Image::kMaxBytes))
        return Fail(error, os::Utf8ToWide(why.empty() ? "the file cannot be read" : why));
    return Load(bytes, out, error, os::PathToWide(path));
}

bool ImageIO::Save(const Image& image, ImageFileFormat format, std::vector<std::uint8_t>& out, std::wstring* error) {
    if (image.levels.empty()) return Fail(error, L"the image has no pixels");
    if (format == ImageFileFormat::Dds) return DdsCodec::Write(image, out, error);
    const FREE_IMAGE_FORMAT fif = ToFif(format);
    if (fif == FIF_UNKNOWN) return Fail(error, L"the file format cannot be written");

    // The top level of the first face; a volume gives its first slice.
    Image top;
    top.info = image.info;
    top.info.kind = ImageKind::Texture2D;
    top.info.depth = 1;
    top.info.mipLevels = 1;
    top.format = image.format;
    ImageLevel first = image.levels[0];
    first.depth = 1;
    first.data.resize(std::min<std::size_t>(first.data.size(), first.slicePitch));
    top.levels = {std::move(first)};
    Image rgba;
    if (!top.ConvertTo(D3DFMT_A8R8G8B8, rgba))
        return Fail(error, os::FormatW(L"images in %s cannot be saved in this file format", FormatName(image.format)));

    EnsureFreeImage();
    const ImageLevel& level = rgba.Level(0, 0);
    const bool alpha =
        image.format == D3DFMT_A8R8G8B8 && (format == ImageFileFormat::Png || format == ImageFileFormat::Tga);
    BitmapPtr dib(FreeImage_Allocate(static_cast<int>(level.width), static_cast<int>(level.height), 32,
                                     FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK));
    if (!dib) return Fail(error, L"out of memory");
    for (std::uint32_t y = 0; y < level.height; ++y)
        std::memcpy(FreeImage_GetScanLine(dib.get(), static_cast<int>(level.height - 1 - y)),
                    level.data.data() + std::size_t(y) * level.rowPitch, level.rowPitch);
    BitmapPtr stored(alpha ? FreeImage_Clone(dib.get()) : FreeImage_ConvertTo24Bits(dib.get()));
    if (!stored) return Fail(error, L"out of memory");

    MemoryPtr memory(FreeImage_OpenMemory());
    if (!memory || !FreeImage_SaveToMemory(fif, stored.get(), memory.get(), 0))
        return Fail(error, L"the image cannot be encoded");
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size)) return Fail(error, L"the image cannot be encoded");
    out.assign(data, data + size);
    return true;
}

bool ImageIO::SaveFile(const std::filesystem::path& path, const Image& image, ImageFileFormat format,
                       std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    if (!Save(image, format, bytes, error)) return false;
    std::string why;
    if (!os::SaveFileAtomic(path, bytes, &why))
        return Fail(error, os::Utf8ToWide(why.empty() ? "the file cannot be written" : why));
    return true;
}

}  // namespace sys::gfx
