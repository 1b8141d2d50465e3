// The library header a pane shows of an item file, from any first bytes: read or refused without
// reading outside them; a preview is taken only whole and within the limit.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/project/LibraryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Zelta::LibraryHeader header;
    std::size_t previewEnd = 0;
    const Zelta::LibraryHeaderRead read = Zelta::DecodeLibraryHeader(std::span(data, size), header, previewEnd);
    if (read == Zelta::LibraryHeaderRead::Short && (size >= 4 + Zelta::kLibraryHeaderFixedSize || previewEnd != 0))
        __builtin_trap();
    if (header.name.size() > 256 || header.description.size() > 1024) __builtin_trap();
    if (!header.image.empty() &&
        (previewEnd > size || header.image.size() != previewEnd - 4 - Zelta::kLibraryHeaderFixedSize))
        __builtin_trap();
    return 0;
}
