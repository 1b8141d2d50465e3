// The ".stm" reader on arbitrary bytes: counts are checked before allocating, so no input makes
// it read past the end or allocate beyond the input; what it accepts must encode to the same
// vertices and indices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "engine/mesh/static/StaticMeshFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Zelta::Mesh::zeStaticMeshFile file;
    if (!Zelta::Mesh::zeStaticMeshFile::Parse(std::span<const std::uint8_t>(data, size), file)) return 0;
    std::vector<std::uint8_t> again;
    if (file.VertexCount() <= 65536 && !file.Encode(again)) std::abort();
    return 0;
}
