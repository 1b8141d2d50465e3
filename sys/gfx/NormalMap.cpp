/*
 * Turns one channel of an image or texture into a normal map by comparing the heights of
 * neighbouring texels. Both public forms check their arguments, bring the source to four-byte B,
 * G, R, A texels if needed and hand raw pointers and pitches to Normals, which does no checking of
 * its own. The image form builds a new image, while the device form writes into a locked texture
 * and can be limited to a region.
 */
#include "sys/gfx/NormalMap.h"

#include <cmath>
#include <cstring>

#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureLoader.h"

namespace sys::gfx {
namespace {

// Accepts exactly one channel; combined bits such as red with green (1 + 4 = 5) are refused.
bool KnownChannel(std::uint32_t channel) {
    return channel == D3DX_CHANNEL_RED || channel == D3DX_CHANNEL_GREEN || channel == D3DX_CHANNEL_BLUE ||
           channel == D3DX_CHANNEL_ALPHA || channel == D3DX_CHANNEL_LUMINANCE;
}

// The byte of a B, G, R, A texel that holds the channel; -1 for luminance.
int ChannelByte(std::uint32_t channel) {
    switch (channel) {
        case D3DX_CHANNEL_RED: return 2;
        case D3DX_CHANNEL_GREEN: return 1;
        case D3DX_CHANNEL_BLUE: return 0;
        case D3DX_CHANNEL_ALPHA: return 3;
        default: return -1;
    }
}

// Rounded to the nearest byte (the value is never negative: truncation rounds down).
std::uint8_t Pack(float n) {
    // A component of 0 gives 128, -1 gives 0, and 1 gives 255.5, which the clamp brings to 255.
    const float v = (n + 1.0f) * 127.5f + 0.5f;
    return static_cast<std::uint8_t>(v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v);
}

// Normals of w x h B, G, R, A texels into as many, rows `pitch` bytes apart on each side; only the
// texels of `region` (within the image) are written. The heights of three rows are kept at a time.
void Normals(const std::uint8_t* source, std::size_t sourcePitch, std::uint32_t w, std::uint32_t h,
             std::uint32_t channel, float amplitude, std::uint8_t* target, std::size_t targetPitch,
             const Rect& region) {
    std::vector<float> rows(std::size_t(w) * 3);
    const int byte = ChannelByte(channel);
    const auto load = [&](std::uint32_t y, float* row) {
        const std::uint8_t* texel = source + std::size_t(y) * sourcePitch;
        if (byte >= 0) {
            for (std::uint32_t x = 0; x < w; ++x, texel += 4) row[x] = texel[byte] / 255.0f;
        } else {
            for (std::uint32_t x = 0; x < w; ++x, texel += 4)
                row[x] = (0.2125f * texel[2] + 0.7154f * texel[1] + 0.0721f * texel[0]) / 255.0f;
        }
    };
    float* above = rows.data();
    float* row = above + w;
    float* below = row + w;
    const auto x0 = static_cast<std::uint32_t>(region.left), x1 = static_cast<std::uint32_t>(region.right);
    const auto y0 = static_cast<std::uint32_t>(region.top), y1 = static_cast<std::uint32_t>(region.bottom);
    // Row 0 takes the last row as its upper neighbour. An image one texel wide or high is its own
    // neighbour, so its slope in that direction is 0.
    load(y0 == 0 ? h - 1 : y0 - 1, above);
    load(y0, row);
    // Carries the minus sign and the halving for both slopes. With amplitude 2, a right neighbour
    // 0.5 higher than the left and no vertical slope, dx is -0.5 and the length 1.118, which
    // stores red 70, green 128 and blue 242.
    const float half = -amplitude * 0.5f;
    for (std::uint32_t y = y0; y < y1; ++y) {
        // The other two rows are already loaded, so each step converts only one new row; the last
        // row wraps to row 0.
        load(y + 1 == h ? 0 : y + 1, below);
        std::uint8_t* texel = target + std::size_t(y) * targetPitch + std::size_t(x0) * 4;
        for (std::uint32_t x = x0; x < x1; ++x, texel += 4) {
            const float dx = half * (row[x + 1 == w ? 0 : x + 1] - row[x == 0 ? w - 1 : x - 1]);
            const float dy = half * (below[x] - above[x]);
            const float length = std::sqrt(dx * dx + dy * dy + 1.0f);
            texel[0] = Pack(1.0f / length);  // blue: z
            texel[1] = Pack(dy / length);    // green: y
            texel[2] = Pack(dx / length);    // red: x
            texel[3] = 255;
        }
        // Rotates the three pointers without copying heights; the oldest row becomes the space
        // that the next load overwrites.
        float* oldest = above;
        above = row;
        row = below;
        below = oldest;
    }
}

Rect Whole(std::uint32_t w, std::uint32_t h) {
    return {0, 0, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

bool IsColour(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

}  // namespace

// The result is moved into `out` only at the end, so a failure leaves `out` unchanged, and `out`
// may be the source image itself.
bool ComputeNormalMap(const Image& source, std::uint32_t channel, float amplitude, Image& out) {
    if (source.levels.empty() || source.info.kind != ImageKind::Texture2D || !KnownChannel(channel)) return false;
    // Colour images are read in place; others through a copy in 8-bit colour.
    Image converted;
    const ImageLevel* in = &source.Level(0, 0);
    if (!IsColour(source.format)) {
        if (!source.ConvertTo(D3DFMT_A8R8G8B8, converted)) return false;
        in = &converted.Level(0, 0);
    }
    const std::uint32_t w = in->width, h = in->height;
    Image result;
    // Normals reads h rows at this pitch without bounds checks, so a level with too little data
    // has to be turned away here.
    if (w == 0 || h == 0 || in->data.size() < std::size_t(in->rowPitch) * h ||
        !result.Allocate(ImageKind::Texture2D, D3DFMT_A8R8G8B8, w, h, 1, 1))
        return false;
    ImageLevel& level = result.Level(0, 0);
    Normals(in->data.data(), in->rowPitch, w, h, channel, amplitude, level.data.data(), level.rowPitch, Whole(w, h));
    out = std::move(result);
    return true;
}

HRESULT ComputeNormalMap(ITexture* texture, ITexture* source, const void* palette, std::uint32_t flags,
                         std::uint32_t channel, float amplitude) {
    return ComputeNormalMap(texture, source, palette, flags, channel, amplitude, nullptr);
}

HRESULT ComputeNormalMap(ITexture* texture, ITexture* source, const void* palette, std::uint32_t flags,
                         std::uint32_t channel, float amplitude, const Rect* region) {
    if (!texture || !source || palette || flags != 0 || !KnownChannel(channel)) return D3DERR_INVALIDCALL;
    SurfaceDesc target, from;
    HRESULT hr = texture->GetLevelDesc(0, &target);
    if (FAILED(hr) || FAILED(hr = source->GetLevelDesc(0, &from))) return hr;
    if (!IsColour(target.Format) || from.Width != target.Width || from.Height != target.Height || target.Width == 0 ||
        target.Height == 0)
        return D3DERR_INVALIDCALL;
    const Rect whole = Whole(target.Width, target.Height);
    // An empty region is refused as well as one that crosses the edge. The right and bottom limits
    // are exclusive and may equal the texture's size.
    if (region && !(region->left >= 0 && region->top >= 0 && region->left < region->right &&
                    region->top < region->bottom && region->right <= whole.right && region->bottom <= whole.bottom))
        return D3DERR_INVALIDCALL;
    const Rect& area = region ? *region : whole;

    // A source of another format is brought to 8-bit colour first.
    Image converted;
    if (!IsColour(from.Format)) {
        Image read;
        if (FAILED(hr = TextureLoader::ReadTexture(source, read))) return hr;
        // Only the top level is used, so the others are dropped before the conversion; the level
        // count is kept in step.
        read.levels.resize(1);
        read.info.mipLevels = 1;
        if (!read.ConvertTo(D3DFMT_A8R8G8B8, converted)) return D3DERR_INVALIDCALL;
    }
    LockedRect in, out;
    // An empty `converted` means the source is already 8-bit colour and is read through its own
    // lock; the same test picks the path further down.
    if (converted.levels.empty() && FAILED(hr = source->LockRect(0, &in, nullptr, D3DLOCK_READONLY))) return hr;
    // The whole level is locked even for a region, because Normals adds the region's offset to the
    // start of the image itself. No discard flag is passed, since the texels outside the region
    // must keep their contents.
    if (FAILED(hr = texture->LockRect(0, &out, nullptr, 0))) {
        // The source lock is held only on the direct path, so only that path has one to give back.
        if (converted.levels.empty()) source->UnlockRect(0);
        return hr;
    }
    if (converted.levels.empty()) {
        Normals(static_cast<const std::uint8_t*>(in.pBits), static_cast<std::size_t>(in.Pitch), target.Width,
                target.Height, channel, amplitude, static_cast<std::uint8_t*>(out.pBits),
                static_cast<std::size_t>(out.Pitch), area);
        source->UnlockRect(0);
    } else {
        const ImageLevel& level = converted.Level(0, 0);
        // The full width and height are passed along with the region, so neighbours wrap at the
        // texture's edges and not at the region's.
        Normals(level.data.data(), level.rowPitch, target.Width, target.Height, channel, amplitude,
                static_cast<std::uint8_t*>(out.pBits), static_cast<std::size_t>(out.Pitch), area);
    }
    texture->UnlockRect(0);
    return S_OK;
}

}  // namespace sys::gfx
