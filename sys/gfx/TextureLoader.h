#pragma once
// Textures and surfaces from image files (a path, bytes in memory or the compiled-in resource
// table) and back into files, on top of the device. A format of D3DFMT_UNKNOWN takes the file's;
// sizes of 0 take the file's. Pixels go in through LockRect/LockBox (default-pool textures through
// a system-memory copy and UpdateTexture) and come back the same way, render targets through
// GetRenderTargetData.
//
// Failures: D3DERR_NOTFOUND when the file or resource is missing, D3DXERR_INVALIDDATA when its
// bytes are not an image we can read (the reason in `error` when asked for), D3DERR_INVALIDCALL
// for bad arguments, or the device's failure.
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "sys/gfx/CubeTexture.h"
#include "sys/gfx/Device.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/VolumeTexture.h"

namespace sys::gfx {

inline constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

struct TextureLoadOptions {
    static constexpr std::uint32_t kMipsFromFile = 0xFFFFFFFEu;

    std::uint32_t width = 0, height = 0, depth = 0;  // 0: the file's
    // 0: a full chain (made with a box filter where the file has fewer levels); kMipsFromFile:
    // exactly the file's levels; otherwise that many.
    std::uint32_t mipLevels = 0;
    std::uint32_t usage = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;  // the file's format
    D3DPOOL pool = D3DPOOL_MANAGED;
};

class TextureLoader {
public:
    // From a CPU image (any kind; a cube or volume image gives its first face or slice).
    static HRESULT CreateTexture(IDevice* device, const Image& image, const TextureLoadOptions& options,
                                 ITexture** texture);
    static HRESULT CreateCubeTexture(IDevice* device, const Image& image, const TextureLoadOptions& options,
                                     ICubeTexture** texture);
    static HRESULT CreateVolumeTexture(IDevice* device, const Image& image, const TextureLoadOptions& options,
                                       IVolumeTexture** texture);
    // A volume of one slice per image, in order: each image's top level (a cube's first face, a
    // volume's first slice) scaled to the first image's width and height (nearest texel) and
    // brought to the first image's format. D3DXERR_INVALIDDATA when an image cannot be brought
    // to it.
    static HRESULT CreateVolumeTexture(IDevice* device, std::span<const Image> slices,
                                       const TextureLoadOptions& options, IVolumeTexture** texture);

    // Reads the image of a file, of bytes or of a resource ("Textures" and an id, say), keeping
    // DXT blocks so that a compressed texture can take them as they are.
    static HRESULT LoadImageFile(const std::filesystem::path& path, Image& image, std::wstring* error = nullptr);
    static HRESULT LoadImageMemory(std::span<const std::uint8_t> bytes, Image& image, std::wstring* error = nullptr,
                                   std::wstring_view nameHint = {});
    static HRESULT LoadImageResource(std::wstring_view type, int id, Image& image, std::wstring* error = nullptr);

    static HRESULT CreateTextureFromFile(IDevice* device, const std::filesystem::path& path, ITexture** texture,
                                         const TextureLoadOptions& options = {}, ImageInfo* info = nullptr,
                                         std::wstring* error = nullptr);
    static HRESULT CreateTextureFromMemory(IDevice* device, std::span<const std::uint8_t> bytes, ITexture** texture,
                                           const TextureLoadOptions& options = {}, ImageInfo* info = nullptr,
                                           std::wstring* error = nullptr);
    static HRESULT CreateTextureFromResource(IDevice* device, std::wstring_view type, int id, ITexture** texture,
                                             const TextureLoadOptions& options = {}, ImageInfo* info = nullptr,
                                             std::wstring* error = nullptr);
    static HRESULT CreateCubeTextureFromFile(IDevice* device, const std::filesystem::path& path, ICubeTexture** texture,
                                             const TextureLoadOptions& options = {}, ImageInfo* info = nullptr,
                                             std::wstring* error = nullptr);
    static HRESULT CreateVolumeTextureFromFile(IDevice* device, const std::filesystem::path& path,
                                               IVolumeTexture** texture, const TextureLoadOptions& options = {},
                                               ImageInfo* info = nullptr, std::wstring* error = nullptr);

    // Copies an image's top level into a surface, converting the format and scaling (nearest
    // texel) to the surface's size.
    static HRESULT LoadSurfaceFromImage(ISurface* surface, const Image& image);
    static HRESULT LoadSurfaceFromFile(ISurface* surface, const std::filesystem::path& path, ImageInfo* info = nullptr,
                                       std::wstring* error = nullptr);

    // The pixels of a surface, or of every level of a texture of any kind, as an image.
    static HRESULT ReadSurface(ISurface* surface, Image& image);
    static HRESULT ReadTexture(IBaseTexture* texture, Image& image);

    // Saves through a temporary file and a rename. DDS keeps every level, face and slice; the
    // other formats take the top level (first face, first slice).
    static HRESULT SaveSurfaceToFile(const std::filesystem::path& path, ImageFileFormat format, ISurface* surface,
                                     std::wstring* error = nullptr);
    static HRESULT SaveTextureToFile(const std::filesystem::path& path, ImageFileFormat format, IBaseTexture* texture,
                                     std::wstring* error = nullptr);
    // One level of a volume texture as a volume file.
    static HRESULT SaveVolumeToFile(const std::filesystem::path& path, ImageFileFormat format, IVolumeTexture* texture,
                                    std::uint32_t level = 0, std::wstring* error = nullptr);
};

}  // namespace sys::gfx
