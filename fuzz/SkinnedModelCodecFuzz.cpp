// The decoder of models the reader process hands back, on arbitrary bytes: counts are checked
// before anything is allocated and links before they are followed. What decodes must let a user
// read every vertex element and every linked part without leaving the model, and encode back to
// exactly the bytes it came from.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "sys/gfx/SkinnedModelCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace sys::gfx;
    const std::span<const std::uint8_t> bytes(data, size);
    SkinnedModel model;
    std::wstring error;
    if (!SkinnedModelCodec::Decode(bytes, model, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    if (SkinnedModelCodec::Encode(model) != std::vector<std::uint8_t>(bytes.begin(), bytes.end())) __builtin_trap();
    float sum = 0;
    for (std::size_t f = 0; f < model.frames.size(); ++f) {
        if (model.frames[f].parent >= static_cast<int>(f)) __builtin_trap();
        for (std::uint32_t m : model.frames[f].meshes) sum += float(model.meshes.at(m).mesh.vertexCount);
    }
    for (const SkinnedMesh& m : model.meshes) {
        for (std::uint32_t v = 0; v < m.mesh.vertexCount; ++v)
            for (const VertexElement& e : m.mesh.layout.elements) sum += m.mesh.Get(v, e.Usage, e.UsageIndex).x;
        for (std::uint16_t index : m.mesh.indices) sum += m.mesh.Position(index).y;
        for (const MeshBone& b : m.bones)
            for (std::uint32_t v : b.vertices) sum += m.mesh.Position(v).z;
        for (const auto& slots : m.blendIndices)
            for (std::uint8_t bone : slots) sum += float(m.bones.at(bone).vertices.size());
    }
    volatile float keep = sum;
    (void)keep;
    return 0;
}
