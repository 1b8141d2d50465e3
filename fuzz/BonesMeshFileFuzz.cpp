// The bone mesh file reader: any input is read or refused without reading outside it, without
// allocating beyond it, and a hierarchy it accepts can be walked to its end.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/mesh/skinned/BonesMeshFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    Zelta::Mesh::zeBonesMeshPart part;
    if (!Zelta::Mesh::zeBonesMeshFile::Read(std::span(data, size), part)) return 0;
    // Every link leads to a frame of the part, and a walk of the root's hierarchy ends.
    std::vector<const Zelta::Mesh::BoneFrame*> open{part.rootFrame};
    size_t visited = 0;
    while (!open.empty()) {
        const Zelta::Mesh::BoneFrame* frame = open.back();
        open.pop_back();
        if (++visited > part.frames.size()) __builtin_trap();
        for (const auto* child = frame->firstChild; child; child = child->nextSibling) open.push_back(child);
    }
    for (std::int32_t entry : part.paletteMap)
        if (entry >= part.boneCount) __builtin_trap();
    for (std::uint16_t index : part.indices)
        if (index >= part.vertexCount) __builtin_trap();
    return 0;
}
