// The image loader on arbitrary bytes: format detection, the size check before pixels are
// allocated, FreeImage's decoders and the conversion to our image record.
#include <cstddef>
#include <cstdint>

#include "sys/gfx/ImageIO.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace sys::gfx;
    std::span<const std::uint8_t> bytes(data, size);
    // A TGA has no signature: let the first byte decide whether the name says ".tga".
    const wchar_t* hint = size > 0 && (data[0] & 1) ? L"fuzz.tga" : L"";
    ImageInfo info;
    ImageIO::ReadInfo(bytes, info, nullptr, hint);
    Image image;
    if (ImageIO::Load(bytes, image, nullptr, hint)) {
        const ImageLevel& top = image.levels.at(0);
        if (top.data.size() != LevelBytes(image.format, top.width, top.height, top.depth)) __builtin_trap();
    }
    return 0;
}
