/*
 * Turns a D3DFORMAT into the sizes that texture storage is laid out with. FormatBytes gives the
 * size of one unit, FormatPitch multiplies it by the units in a row and FormatRows counts the
 * rows, so pitch times rows is one slice. A format missing from the switch has size 0 and
 * therefore pitch 0.
 */
#include "sys/gfx/Types.h"

namespace sys::gfx {

unsigned FormatBytes(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8B8G8R8:
        case D3DFMT_X8B8G8R8:
        case D3DFMT_A2R10G10B10:
        case D3DFMT_A2B10G10R10:
        case D3DFMT_G16R16:
        case D3DFMT_G16R16F:
        case D3DFMT_R32F:
        case D3DFMT_D32:
        case D3DFMT_D24S8:
        case D3DFMT_D24X8: return 4;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5:
        case D3DFMT_A4R4G4B4:
        case D3DFMT_A8L8:
        case D3DFMT_V8U8:
        case D3DFMT_R16F:
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE: return 2;
        case D3DFMT_A8:
        case D3DFMT_L8: return 1;
        case D3DFMT_A16B16G16R16:
        case D3DFMT_A16B16G16R16F:
        case D3DFMT_G32R32F: return 8;
        case D3DFMT_A32B32G32R32F: return 16;
        case D3DFMT_DXT1: return 8;
        case D3DFMT_DXT3:
        case D3DFMT_DXT5: return 16;
        default: return 0;
    }
}

bool IsCompressedFormat(D3DFORMAT format) {
    return format == D3DFMT_DXT1 || format == D3DFMT_DXT3 || format == D3DFMT_DXT5;
}

bool IsDepthFormat(D3DFORMAT format) {
    return format == D3DFMT_D16 || format == D3DFMT_D16_LOCKABLE || format == D3DFMT_D24S8 || format == D3DFMT_D24X8 ||
           format == D3DFMT_D32;
}

unsigned FormatPitch(D3DFORMAT format, unsigned width) {
    // Rounds up to whole blocks, so a level narrower than 4 texels still takes one: DXT1 at width
    // 10 has (10 + 3) / 4 = 3 blocks, a pitch of 24 bytes.
    if (IsCompressedFormat(format)) return ((width + 3) / 4) * FormatBytes(format);
    return width * FormatBytes(format);
}

unsigned FormatRows(D3DFORMAT format, unsigned height) {
    return IsCompressedFormat(format) ? (height + 3) / 4 : height;
}

}  // namespace sys::gfx
