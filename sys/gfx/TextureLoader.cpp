/*
 * Turns image data from files, memory or resources into 2-D, cube and volume textures, and reads
 * surfaces and textures back into images to be saved. On the way in, bytes become an Image,
 * Prepare shapes a copy to the wanted kind, size, level count and format, and Create makes the
 * texture and fills it level by level. On the way out, ReadSurface and ReadTexture lock and copy
 * texels into an Image and Save writes it. The methods share no state; errors travel as HRESULTs,
 * with text for the loading and saving steps when the caller gives a string.
 */
#include "sys/gfx/TextureLoader.h"

#include <algorithm>
#include <cstring>

#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/ImageIO.h"
#include "sys/os/FileIO.h"
#include "sys/os/Path.h"
#include "sys/os/Resources.h"
#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

HRESULT Fail(std::wstring* error, HRESULT hr, const std::wstring& text) {
    if (error) *error = text;
    return hr;
}

// Rows of a level as stored: block rows for the compressed formats.
std::uint32_t StoredRows(D3DFORMAT format, std::uint32_t height) {
    // A block row covers four texel rows: height 10 gives 13 / 4 = 3 block rows, and heights 1 to
    // 4 give 1.
    return IsCompressed(format) ? std::max(1u, (height + 3) / 4) : height;
}

// The levels of one face of an image, as a 2-D image of its own.
Image FaceOf(const Image& image, std::uint32_t face) {
    // Copies the levels, so the source image stays as it was. The result is labelled Texture2D
    // even when the source is a volume, whose levels then still hold all their slices until the
    // caller trims them.
    Image out;
    out.info = image.info;
    out.info.kind = ImageKind::Texture2D;
    out.format = image.format;
    for (std::uint32_t mip = 0; mip < image.info.mipLevels; ++mip) out.levels.push_back(image.Level(face, mip));
    return out;
}

// Keeps the first `count` levels of every face.
void TruncateLevels(Image& image, std::uint32_t count) {
    // Rebuilds the list face by face, since a cube loses levels from every face and not just from
    // the end: 5 levels cut to 2 keep 6 x 2 = 12 entries. `count` must not exceed the levels
    // present.
    std::vector<ImageLevel> kept;
    for (std::uint32_t face = 0; face < image.Faces(); ++face)
        for (std::uint32_t mip = 0; mip < count; ++mip) kept.push_back(std::move(image.Level(face, mip)));
    image.levels = std::move(kept);
    image.info.mipLevels = count;
}

// Brings an image to what the texture needs: kind, size, levels and format.
HRESULT Prepare(IDevice* device, const Image& source, ImageKind kind, const TextureLoadOptions& o, Image& out,
                D3DFORMAT& format) {
    if (source.levels.empty()) return D3DERR_INVALIDCALL;
    Image image;
    // A cube gives its first face to a 2-D texture and a volume its first slice. Nothing but a
    // cube can fill a cube, and a cube cannot become a volume.
    if (kind == ImageKind::Texture2D && source.info.kind != ImageKind::Texture2D) {
        image = FaceOf(source, 0);
        if (source.info.kind == ImageKind::Volume) {  // the first slice of the top level
            // Slices lie one after another, so cutting the data to one slicePitch keeps slice 0.
            for (ImageLevel& level : image.levels) level.data.resize(level.slicePitch), level.depth = 1;
            image.info.depth = 1;
            // Lower levels of a volume blend neighbouring slices, so they are no mips of the first
            // slice and are dropped; new ones are computed below if asked for.
            TruncateLevels(image, 1);
        }
    } else if (kind == ImageKind::Cube && source.info.kind != ImageKind::Cube) {
        return D3DXERR_INVALIDDATA;
    } else if (kind == ImageKind::Volume && source.info.kind == ImageKind::Cube) {
        return D3DXERR_INVALIDDATA;
    } else {
        image = source;
        // A 2-D image becomes a volume by its label; its depth is used as it stands unless the
        // options give one.
        if (kind == ImageKind::Volume) image.info.kind = ImageKind::Volume;
    }

    DeviceCaps caps;
    device->GetDeviceCaps(&caps);
    // The format is chosen in order: the options, the one in the image's info, then the one the
    // texels are in.
    format = o.format != D3DFMT_UNKNOWN ? o.format : image.info.format;
    if (format == D3DFMT_UNKNOWN) format = image.format;
    const std::uint32_t width = o.width ? o.width : image.info.width;
    const std::uint32_t height = o.height ? o.height : image.info.height;
    const std::uint32_t depth = kind == ImageKind::Volume ? (o.depth ? o.depth : image.info.depth) : 1;
    const std::uint32_t full = FullMipCount(width, height, depth);
    const bool resized = width != image.info.width || height != image.info.height || depth != image.info.depth;
    // 0 asks for the full chain and kMipsFromFile for as many levels as the image has; a plain
    // number is capped, so 20 where the full chain is 9 gives 9.
    std::uint32_t levels = o.mipLevels == 0                                   ? full
                           : o.mipLevels == TextureLoadOptions::kMipsFromFile ? image.info.mipLevels
                                                                              : std::min(o.mipLevels, full);
    if (resized && o.mipLevels == TextureLoadOptions::kMipsFromFile) levels = std::min(levels, full);

    // Blocks go up as they are only when nothing has to be computed from them; we have no
    // encoder, so other compressed requests become A8R8G8B8.
    const bool keepBlocks = IsCompressed(format) && caps.CompressedTextures && image.format == format && !resized &&
                            levels <= image.info.mipLevels;
    if (IsCompressed(format) && !keepBlocks) format = D3DFMT_A8R8G8B8;
    // Order matters: decode first, as blocks cannot be resampled, then resize, so that new levels
    // are computed from the final size, and convert last, once the level count is settled.
    if (IsCompressed(image.format) && !keepBlocks) {
        Image decoded;
        if (!DdsCodec::Decompress(image, decoded)) return D3DXERR_INVALIDDATA;
        image = std::move(decoded);
    }
    if (resized && !image.Resize(width, height, depth)) return D3DERR_INVALIDCALL;
    if (levels > image.info.mipLevels && !image.GenerateMips(levels)) return D3DERR_INVALIDCALL;
    if (levels < image.info.mipLevels) TruncateLevels(image, levels);
    if (!keepBlocks && image.format != format) {
        Image converted;
        if (!image.ConvertTo(format, converted)) return D3DXERR_INVALIDDATA;
        image = std::move(converted);
    }
    out = std::move(image);
    return S_OK;
}

// Copies a level's rows into locked memory of the given pitch.
void CopyIn(const ImageLevel& level, D3DFORMAT format, std::uint8_t* bits, std::int32_t pitch,
            std::int32_t slicePitch) {
    // Goes row by row because the locked pitch may be wider than the level's: with rows of 300
    // bytes and a pitch of 320, row 2 is read from 600 and written at 640. The pitch must be at
    // least rowPitch.
    const std::uint32_t rows = StoredRows(format, level.height);
    // Flat levels have a depth of 1, so z stays 0 and their callers can pass a slice pitch of 0.
    for (std::uint32_t z = 0; z < level.depth; ++z)
        for (std::uint32_t r = 0; r < rows; ++r)
            std::memcpy(bits + std::ptrdiff_t(z) * slicePitch + std::ptrdiff_t(r) * pitch,
                        level.data.data() + std::size_t(z) * level.slicePitch + std::size_t(r) * level.rowPitch,
                        level.rowPitch);
}

void CopyOut(const std::uint8_t* bits, std::int32_t pitch, std::int32_t slicePitch, D3DFORMAT format,
             ImageLevel& level) {
    // The same walk the other way; the level must already be allocated, as its own pitches and
    // depth set how much is read.
    const std::uint32_t rows = StoredRows(format, level.height);
    for (std::uint32_t z = 0; z < level.depth; ++z)
        for (std::uint32_t r = 0; r < rows; ++r)
            std::memcpy(level.data.data() + std::size_t(z) * level.slicePitch + std::size_t(r) * level.rowPitch,
                        bits + std::ptrdiff_t(z) * slicePitch + std::ptrdiff_t(r) * pitch, level.rowPitch);
}

// Holds one reference and releases it on every way out of the scope, so the early returns below
// need no clean-up of their own. Its pointer is passed directly as an out parameter.
template <class T>
struct Released {
    T* p = nullptr;
    ~Released() { SafeRelease(p); }
};

// Fills a texture of any kind from the prepared image.
HRESULT Fill(IBaseTexture* texture, ImageKind kind, const Image& image, D3DFORMAT format) {
    // `kind` and the image must be those the texture was made with: the casts are picked by
    // `kind`, and each level of the image is written to the level of the same number. A failed
    // lock stops at once and leaves the rest unfilled; Create then drops the texture.
    for (std::uint32_t face = 0; face < image.Faces(); ++face) {
        for (std::uint32_t mip = 0; mip < image.info.mipLevels; ++mip) {
            const ImageLevel& level = image.Level(face, mip);
            HRESULT hr = S_OK;
            if (kind == ImageKind::Volume) {
                auto* volume = static_cast<IVolumeTexture*>(texture);
                LockedBox box;
                if (FAILED(hr = volume->LockBox(mip, &box, nullptr, 0))) return hr;
                CopyIn(level, format, static_cast<std::uint8_t*>(box.pBits), box.RowPitch, box.SlicePitch);
                volume->UnlockBox(mip);
            } else if (kind == ImageKind::Cube) {
                auto* cube = static_cast<ICubeTexture*>(texture);
                // The image's face number is used as the D3DCUBEMAP_FACES value, so both must
                // count the faces in the same order.
                const auto f = static_cast<D3DCUBEMAP_FACES>(face);
                LockedRect rect;
                if (FAILED(hr = cube->LockRect(f, mip, &rect, nullptr, 0))) return hr;
                CopyIn(level, format, static_cast<std::uint8_t*>(rect.pBits), rect.Pitch, 0);
                cube->UnlockRect(f, mip);
            } else {
                auto* tex = static_cast<ITexture*>(texture);
                LockedRect rect;
                if (FAILED(hr = tex->LockRect(mip, &rect, nullptr, 0))) return hr;
                CopyIn(level, format, static_cast<std::uint8_t*>(rect.pBits), rect.Pitch, 0);
                tex->UnlockRect(mip);
            }
        }
    }
    return S_OK;
}

HRESULT Make(IDevice* device, ImageKind kind, const Image& image, D3DFORMAT format, std::uint32_t usage, D3DPOOL pool,
             IBaseTexture** out) {
    // The sizes come from the prepared image, so the result and its staging twin match in size,
    // levels and format. Each case needs a pointer of its own type, because the create calls
    // cannot write through a pointer to the base type.
    const ImageInfo& i = image.info;
    switch (kind) {
        case ImageKind::Volume: {
            IVolumeTexture* t = nullptr;
            HRESULT hr = device->CreateVolumeTexture(i.width, i.height, i.depth, i.mipLevels, usage, format, pool, &t);
            *out = t;
            return hr;
        }
        case ImageKind::Cube: {
            ICubeTexture* t = nullptr;
            // A cube takes one edge length, so only the width is passed.
            HRESULT hr = device->CreateCubeTexture(i.width, i.mipLevels, usage, format, pool, &t);
            *out = t;
            return hr;
        }
        default: {
            ITexture* t = nullptr;
            HRESULT hr = device->CreateTexture(i.width, i.height, i.mipLevels, usage, format, pool, &t);
            *out = t;
            return hr;
        }
    }
}

HRESULT Create(IDevice* device, const Image& source, ImageKind kind, const TextureLoadOptions& o,
               IBaseTexture** texture) {
    // The caller's pointer is cleared first and set only at the very end, so a failure at any
    // later step leaves it null.
    if (!device || !texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    Image image;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    HRESULT hr = Prepare(device, source, kind, o, image, format);
    if (FAILED(hr)) return hr;
    // A default-pool texture cannot be locked: fill a system-memory twin and update from it.
    const bool staged = o.pool == D3DPOOL_DEFAULT && !(o.usage & D3DUSAGE_DYNAMIC);
    Released<IBaseTexture> result;
    if (FAILED(hr = Make(device, kind, image, format, o.usage, o.pool, &result.p))) return hr;
    if (staged) {
        Released<IBaseTexture> staging;
        // The twin has usage 0, since a usage such as render target is not allowed in system
        // memory; UpdateTexture needs the two to agree in format.
        if (FAILED(hr = Make(device, kind, image, format, 0, D3DPOOL_SYSTEMMEM, &staging.p))) return hr;
        if (FAILED(hr = Fill(staging.p, kind, image, format))) return hr;
        if (FAILED(hr = device->UpdateTexture(staging.p, result.p))) return hr;
    } else if (FAILED(hr = Fill(result.p, kind, image, format))) {
        return hr;
    }
    *texture = result.p;
    // Gives the reference to the caller; without this the destructor would release the texture
    // just returned.
    result.p = nullptr;
    return S_OK;
}

bool ImageFormatSupported(D3DFORMAT format) { return BytesPerPixel(format) != 0 || IsCompressed(format); }

}  // namespace

// The three makers that take one image differ only in the kind they pass. Create works through the
// base type, and the cast back holds because `kind` decided which texture Make asked for.
HRESULT TextureLoader::CreateTexture(IDevice* device, const Image& image, const TextureLoadOptions& options,
                                     ITexture** texture) {
    IBaseTexture* t = nullptr;
    HRESULT hr = Create(device, image, ImageKind::Texture2D, options, &t);
    if (texture) *texture = static_cast<ITexture*>(t);
    return hr;
}

HRESULT TextureLoader::CreateCubeTexture(IDevice* device, const Image& image, const TextureLoadOptions& options,
                                         ICubeTexture** texture) {
    IBaseTexture* t = nullptr;
    HRESULT hr = Create(device, image, ImageKind::Cube, options, &t);
    if (texture) *texture = static_cast<ICubeTexture*>(t);
    return hr;
}

HRESULT TextureLoader::CreateVolumeTexture(IDevice* device, const Image& image, const TextureLoadOptions& options,
                                           IVolumeTexture** texture) {
    IBaseTexture* t = nullptr;
    HRESULT hr = Create(device, image, ImageKind::Volume, options, &t);
    if (texture) *texture = static_cast<IVolumeTexture*>(t);
    return hr;
}

// Stacks separate images into one volume. The first slice sets the format and size, and later ones
// are converted and resized to fit, so the order of the span decides more than the depth order.
HRESULT TextureLoader::CreateVolumeTexture(IDevice* device, std::span<const Image> slices,
                                           const TextureLoadOptions& options, IVolumeTexture** texture) {
    if (texture) *texture = nullptr;
    if (!device || !texture || slices.empty()) return D3DERR_INVALIDCALL;
    // Checked before the count is narrowed to 32 bits for Allocate.
    if (slices.size() > Image::kMaxVolumeDepth) return D3DERR_INVALIDCALL;
    Image stacked;
    for (std::size_t z = 0; z < slices.size(); ++z) {
        const Image& source = slices[z];
        if (source.levels.empty() || source.levels[0].data.size() < source.levels[0].slicePitch)
            return D3DERR_INVALIDCALL;
        // The top level of the first face, its first slice.
        Image slice = FaceOf(source, 0);
        TruncateLevels(slice, 1);
        // Only the first slice is kept; the resize to slicePitch can only shrink the data, thanks
        // to the size check above.
        slice.levels[0].data.resize(slice.levels[0].slicePitch);
        slice.levels[0].depth = 1;
        slice.info.depth = 1;
        // Decoded first, so the stack's format is uncompressed whatever the first image was, and
        // converting and resizing work on plain texels.
        if (IsCompressed(slice.format)) {
            Image decoded;
            if (!DdsCodec::Decompress(slice, decoded)) return D3DXERR_INVALIDDATA;
            slice = std::move(decoded);
        }
        if (z == 0 && !stacked.Allocate(ImageKind::Volume, slice.format, slice.info.width, slice.info.height,
                                        static_cast<std::uint32_t>(slices.size()), 1))
            return D3DERR_INVALIDCALL;
        if (slice.format != stacked.format) {
            Image converted;
            if (!slice.ConvertTo(stacked.format, converted)) return D3DXERR_INVALIDDATA;
            slice = std::move(converted);
        }
        if ((slice.info.width != stacked.info.width || slice.info.height != stacked.info.height) &&
            !slice.Resize(stacked.info.width, stacked.info.height, 1))
            return D3DXERR_INVALIDDATA;
        ImageLevel& level = stacked.levels[0];
        const ImageLevel& from = slice.levels[0];
        // Equal slice pitches are what keeps the copy inside its own slot: with a pitch of 4096,
        // slice 3 fills bytes 12288 to 16383.
        if (from.slicePitch != level.slicePitch || from.data.size() < from.slicePitch) return D3DXERR_INVALIDDATA;
        std::memcpy(level.data.data() + z * level.slicePitch, from.data.data(), level.slicePitch);
    }
    return CreateVolumeTexture(device, stacked, options, texture);
}

HRESULT TextureLoader::LoadImageMemory(std::span<const std::uint8_t> bytes, Image& image, std::wstring* error,
                                       std::wstring_view nameHint) {
    std::wstring why;
    // The bytes decide the reader, not the name; the name hint only goes to the general loader.
    const bool ok = DdsCodec::IsDds(bytes) ? DdsCodec::Read(bytes, image, DdsCodec::ReadOptions{false}, &why)
                                           : ImageIO::Load(bytes, image, &why, nameHint);
    if (!ok) return Fail(error, D3DXERR_INVALIDDATA, why);
    return S_OK;
}

HRESULT TextureLoader::LoadImageFile(const std::filesystem::path& path, Image& image, std::wstring* error) {
    std::error_code ec;
    // Other kinds of file (a named pipe, a device) are refused by the read, which says what they are.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // The error_code form of status does not throw; a path that leads nowhere gives a status that
    // does not exist and takes the same branch as a directory.
    if (!std::filesystem::exists(status) || std::filesystem::is_directory(status))
        return Fail(error, D3DERR_NOTFOUND, os::FormatW(L"%s: the file does not exist", os::PathToWide(path)));
    std::vector<std::uint8_t> bytes;
    std::string why;
    // The size limit is given to the read itself, and its message is passed on as it stands, while
    // decoding errors below get the path put in front.
    if (!os::ReadWholeFile(path, bytes, &why, Image::kMaxBytes)) return Fail(error, E_FAIL, os::Utf8ToWide(why));
    std::wstring reason;
    HRESULT hr = LoadImageMemory(bytes, image, &reason, os::PathToWide(path));
    if (FAILED(hr)) return Fail(error, hr, os::FormatW(L"%s: %s", os::PathToWide(path), reason));
    return S_OK;
}

HRESULT TextureLoader::LoadImageResource(std::wstring_view type, int id, Image& image, std::wstring* error) {
    const os::Resource* resource = os::FindResource(type, id);
    if (!resource)
        return Fail(error, D3DERR_NOTFOUND, os::FormatW(L"no resource %d of type %s", id, std::wstring(type)));
    std::wstring reason;
    HRESULT hr = LoadImageMemory(resource->data, image, &reason, resource->name);
    if (FAILED(hr)) return Fail(error, hr, os::FormatW(L"resource %s: %s", std::wstring(resource->name), reason));
    return S_OK;
}

namespace {

// The shared tail of the load-and-create calls. `loaded` is the result of a load already done, and
// `create` runs only if that succeeded; it is called before this returns, so the lambdas can
// capture by reference.
template <class T, class CreateFn>
HRESULT FromImage(HRESULT loaded, const Image& image, ImageInfo* info, T** texture, CreateFn create) {
    if (texture) *texture = nullptr;
    if (FAILED(loaded)) return loaded;
    // Reports the image as loaded, before Prepare changes size, levels or format, and even if
    // creation then fails.
    if (info) *info = image.info;
    return create();
}

}  // namespace

HRESULT TextureLoader::CreateTextureFromFile(IDevice* device, const std::filesystem::path& path, ITexture** texture,
                                             const TextureLoadOptions& options, ImageInfo* info, std::wstring* error) {
    Image image;
    HRESULT hr = LoadImageFile(path, image, error);
    return FromImage(hr, image, info, texture, [&] { return CreateTexture(device, image, options, texture); });
}

HRESULT TextureLoader::CreateTextureFromMemory(IDevice* device, std::span<const std::uint8_t> bytes, ITexture** texture,
                                               const TextureLoadOptions& options, ImageInfo* info,
                                               std::wstring* error) {
    Image image;
    HRESULT hr = LoadImageMemory(bytes, image, error);
    return FromImage(hr, image, info, texture, [&] { return CreateTexture(device, image, options, texture); });
}

HRESULT TextureLoader::CreateTextureFromResource(IDevice* device, std::wstring_view type, int id, ITexture** texture,
                                                 const TextureLoadOptions& options, ImageInfo* info,
                                                 std::wstring* error) {
    Image image;
    HRESULT hr = LoadImageResource(type, id, image, error);
    return FromImage(hr, image, info, texture, [&] { return CreateTexture(device, image, options, texture); });
}

HRESULT TextureLoader::CreateCubeTextureFromFile(IDevice* device, const std::filesystem::path& path,
                                                 ICubeTexture** texture, const TextureLoadOptions& options,
                                                 ImageInfo* info, std::wstring* error) {
    Image image;
    HRESULT hr = LoadImageFile(path, image, error);
    // Prepare refuses a file that holds no cube, so a plain picture fails here with
    // D3DXERR_INVALIDDATA.
    return FromImage(hr, image, info, texture, [&] { return CreateCubeTexture(device, image, options, texture); });
}

HRESULT TextureLoader::CreateVolumeTextureFromFile(IDevice* device, const std::filesystem::path& path,
                                                   IVolumeTexture** texture, const TextureLoadOptions& options,
                                                   ImageInfo* info, std::wstring* error) {
    Image image;
    HRESULT hr = LoadImageFile(path, image, error);
    return FromImage(hr, image, info, texture, [&] { return CreateVolumeTexture(device, image, options, texture); });
}

HRESULT TextureLoader::LoadSurfaceFromImage(ISurface* surface, const Image& source) {
    // All the shaping is done on a copy and the lock comes last, so a failure before it leaves the
    // surface untouched.
    if (!surface || source.levels.empty()) return D3DERR_INVALIDCALL;
    SurfaceDesc desc;
    surface->GetDesc(&desc);
    if (IsCompressed(desc.Format) || BytesPerPixel(desc.Format) == 0) return D3DERR_INVALIDCALL;
    Image image = FaceOf(source, 0);
    if (source.info.kind == ImageKind::Volume) {
        image.levels[0].data.resize(image.levels[0].slicePitch);
        image.levels[0].depth = 1;
        image.info.depth = 1;
    }
    TruncateLevels(image, 1);
    if (IsCompressed(image.format)) {
        Image decoded;
        if (!DdsCodec::Decompress(image, decoded)) return D3DXERR_INVALIDDATA;
        image = std::move(decoded);
    }
    if ((desc.Width != image.info.width || desc.Height != image.info.height) &&
        !image.Resize(desc.Width, desc.Height, 1))
        return D3DERR_INVALIDCALL;
    Image converted;
    if (!image.ConvertTo(desc.Format, converted)) return D3DXERR_INVALIDDATA;
    LockedRect rect;
    HRESULT hr = surface->LockRect(&rect, nullptr, 0);
    if (FAILED(hr)) return hr;
    CopyIn(converted.Level(0, 0), desc.Format, static_cast<std::uint8_t*>(rect.pBits), rect.Pitch, 0);
    surface->UnlockRect();
    return S_OK;
}

HRESULT TextureLoader::LoadSurfaceFromFile(ISurface* surface, const std::filesystem::path& path, ImageInfo* info,
                                           std::wstring* error) {
    Image image;
    HRESULT hr = LoadImageFile(path, image, error);
    if (FAILED(hr)) return hr;
    if (info) *info = image.info;
    return LoadSurfaceFromImage(surface, image);
}

HRESULT TextureLoader::ReadSurface(ISurface* surface, Image& out) {
    if (!surface) return D3DERR_INVALIDCALL;
    SurfaceDesc desc;
    surface->GetDesc(&desc);
    if (!ImageFormatSupported(desc.Format)) return D3DERR_INVALIDCALL;
    Released<ISurface> copy;
    ISurface* source = surface;
    if (desc.Usage & D3DUSAGE_RENDERTARGET) {
        // Render targets come back through a system-memory copy.
        Released<IDevice> device;
        HRESULT hr = surface->GetDevice(&device.p);
        if (FAILED(hr) || !device.p) return D3DERR_INVALIDCALL;
        // GetRenderTargetData wants a system-memory surface of the same size and format as the
        // target.
        if (FAILED(hr = device.p->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                              &copy.p)))
            return hr;
        if (FAILED(hr = device.p->GetRenderTargetData(surface, copy.p))) return hr;
        source = copy.p;
    }
    Image image;
    if (!image.Allocate(ImageKind::Texture2D, desc.Format, desc.Width, desc.Height, 1, 1)) return D3DERR_INVALIDCALL;
    LockedRect rect;
    HRESULT hr = source->LockRect(&rect, nullptr, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    CopyOut(static_cast<const std::uint8_t*>(rect.pBits), rect.Pitch, 0, desc.Format, image.Level(0, 0));
    source->UnlockRect();
    // `out` is replaced only here, so a failed read leaves the caller's image alone.
    out = std::move(image);
    return S_OK;
}

HRESULT TextureLoader::ReadTexture(IBaseTexture* texture, Image& out) {
    if (!texture) return D3DERR_INVALIDCALL;
    const std::uint32_t levels = texture->GetLevelCount();
    Image image;
    HRESULT hr = S_OK;
    // Volumes are locked level by level; 2-D and cube textures go through ReadSurface, which also
    // copes with render targets.
    switch (texture->GetType()) {
        case D3DRTYPE_VOLUMETEXTURE: {
            auto* volume = static_cast<IVolumeTexture*>(texture);
            VolumeDesc desc;
            volume->GetLevelDesc(0, &desc);
            if (!ImageFormatSupported(desc.Format) ||
                !image.Allocate(ImageKind::Volume, desc.Format, desc.Width, desc.Height, desc.Depth, levels))
                return D3DERR_INVALIDCALL;
            for (std::uint32_t mip = 0; mip < levels; ++mip) {
                LockedBox box;
                if (FAILED(hr = volume->LockBox(mip, &box, nullptr, D3DLOCK_READONLY))) return hr;
                CopyOut(static_cast<const std::uint8_t*>(box.pBits), box.RowPitch, box.SlicePitch, desc.Format,
                        image.Level(0, mip));
                volume->UnlockBox(mip);
            }
            break;
        }
        case D3DRTYPE_CUBETEXTURE:
        case D3DRTYPE_TEXTURE: {
            const bool cube = texture->GetType() == D3DRTYPE_CUBETEXTURE;
            SurfaceDesc desc;
            if (cube)
                static_cast<ICubeTexture*>(texture)->GetLevelDesc(0, &desc);
            else
                static_cast<ITexture*>(texture)->GetLevelDesc(0, &desc);
            if (!ImageFormatSupported(desc.Format) || !image.Allocate(cube ? ImageKind::Cube : ImageKind::Texture2D,
                                                                      desc.Format, desc.Width, desc.Height, 1, levels))
                return D3DERR_INVALIDCALL;
            for (std::uint32_t face = 0; face < image.Faces(); ++face) {
                for (std::uint32_t mip = 0; mip < levels; ++mip) {
                    Released<ISurface> surface;
                    hr = cube ? static_cast<ICubeTexture*>(texture)->GetCubeMapSurface(
                                    static_cast<D3DCUBEMAP_FACES>(face), mip, &surface.p)
                              : static_cast<ITexture*>(texture)->GetSurfaceLevel(mip, &surface.p);
                    if (FAILED(hr)) return hr;
                    Image level;
                    if (FAILED(hr = ReadSurface(surface.p, level))) return hr;
                    // Takes over the bytes without copying them. This relies on a lone level
                    // having the same pitches as that level in the full chain, since only the data
                    // is moved.
                    image.Level(face, mip).data = std::move(level.Level(0, 0).data);
                }
            }
            break;
        }
        default: return D3DERR_INVALIDCALL;
    }
    out = std::move(image);
    return S_OK;
}

namespace {

// Takes the image by non-const reference because it may be replaced by its decoded form and its
// info is rewritten; the callers pass images of their own.
HRESULT Save(const std::filesystem::path& path, ImageFileFormat format, Image& image, std::wstring* error) {
    if (IsCompressed(image.format)) {  // we write no blocks: store the decoded texels
        Image decoded;
        if (!DdsCodec::Decompress(image, decoded)) return D3DERR_INVALIDCALL;
        image = std::move(decoded);
    }
    // The info must name the format the texels are in now, which decoding may have changed.
    image.info.format = image.format;
    std::wstring why;
    if (!ImageIO::SaveFile(path, image, format, &why))
        return Fail(error, E_FAIL, os::FormatW(L"%s: %s", os::PathToWide(path), why));
    return S_OK;
}

}  // namespace

HRESULT TextureLoader::SaveSurfaceToFile(const std::filesystem::path& path, ImageFileFormat format, ISurface* surface,
                                         std::wstring* error) {
    Image image;
    HRESULT hr = ReadSurface(surface, image);
    // A failed read returns its code without a message; `error` is set only when the writing
    // fails.
    return FAILED(hr) ? hr : Save(path, format, image, error);
}

HRESULT TextureLoader::SaveTextureToFile(const std::filesystem::path& path, ImageFileFormat format,
                                         IBaseTexture* texture, std::wstring* error) {
    Image image;
    HRESULT hr = ReadTexture(texture, image);
    return FAILED(hr) ? hr : Save(path, format, image, error);
}

HRESULT TextureLoader::SaveVolumeToFile(const std::filesystem::path& path, ImageFileFormat format,
                                        IVolumeTexture* texture, std::uint32_t level, std::wstring* error) {
    if (!texture || level >= texture->GetLevelCount()) return D3DERR_INVALIDCALL;
    Image image;
    HRESULT hr = ReadTexture(texture, image);
    if (FAILED(hr)) return hr;
    Image one;
    // Starts from the full image's info to keep its kind, then replaces size and level count with
    // the chosen level's: level 2 of a 64 x 64 x 16 volume is saved as 16 x 16 x 4.
    one.info = image.info;
    one.format = image.format;
    one.info.width = image.Level(0, level).width;
    one.info.height = image.Level(0, level).height;
    one.info.depth = image.Level(0, level).depth;
    one.info.mipLevels = 1;
    one.levels = {std::move(image.Level(0, level))};
    return Save(path, format, one, error);
}

}  // namespace sys::gfx
