#pragma once
// Normal maps from height fields (D3DXComputeNormalMap): the height of a texel is one channel of
// it as 0..1; its normal comes from central differences with wrap addressing,
//   n = normalize(-A (h[x+1] - h[x-1]) / 2, -A (h[y+1] - h[y-1]) / 2, 1)
// for amplitude A, stored as (n + 1) * 127.5 (rounded) in red, green and blue, alpha 255.
#include <cstdint>

#include "sys/gfx/Image.h"
#include "sys/gfx/Types.h"

namespace sys::gfx {

class ITexture;

// The channel the heights are read from.
inline constexpr std::uint32_t D3DX_CHANNEL_RED = 1;
inline constexpr std::uint32_t D3DX_CHANNEL_BLUE = 2;
inline constexpr std::uint32_t D3DX_CHANNEL_GREEN = 4;
inline constexpr std::uint32_t D3DX_CHANNEL_ALPHA = 8;
// 0.2125 red + 0.7154 green + 0.0721 blue.
inline constexpr std::uint32_t D3DX_CHANNEL_LUMINANCE = 16;

// The normals of the source's top level as an A8R8G8B8 image of its size (one level). False when
// the source has no top level, cannot be brought to 8-bit colour, or the channel is not one of
// the above.
bool ComputeNormalMap(const Image& source, std::uint32_t channel, float amplitude, Image& out);

// The device form: the normals of the source texture's top level written into the texture's top
// level, which must have the source's size and an A8R8G8B8 or X8R8G8B8 format; the texture's
// further levels are not touched. No palette and no flags are supported (D3DERR_INVALIDCALL).
HRESULT ComputeNormalMap(ITexture* texture, ITexture* source, const void* palette, std::uint32_t flags,
                         std::uint32_t channel, float amplitude);
// The same for the texels of `region` alone (half-open, within the texture; D3DERR_INVALIDCALL
// otherwise), the others left as they are: their normals read the heights around them, so a
// changed height changes the normals up to one texel away, across the wrapped edges too.
HRESULT ComputeNormalMap(ITexture* texture, ITexture* source, const void* palette, std::uint32_t flags,
                         std::uint32_t channel, float amplitude, const Rect* region);

}  // namespace sys::gfx
