// The ".x" import on arbitrary bytes, text and binary: the reader checks every count and index as
// it goes, so no input makes the import read outside it, allocate beyond it or crash. What loads
// must hold indices, attributes, bone vertices and blend indices in range; what fails must say why.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sys/gfx/XMeshImport.h"

namespace {

void CheckMesh(const sys::gfx::MeshData& mesh) {
    if (mesh.vertexCount > sys::gfx::MeshData::kMaxVertices) __builtin_trap();
    if (mesh.vertices.size() != std::size_t(mesh.vertexCount) * mesh.layout.stride) __builtin_trap();
    for (std::uint16_t index : mesh.indices)
        if (index >= mesh.vertexCount) __builtin_trap();
    for (std::uint32_t attribute : mesh.attributes)
        if (attribute >= mesh.materials.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace sys::gfx;
    const std::span<const std::uint8_t> bytes(data, size);
    const bool valid = XMeshImport::CheckFile(bytes);
    MeshData mesh;
    std::wstring error;
    if (XMeshImport::LoadMesh(bytes, mesh, &error)) {
        if (!valid) __builtin_trap();
        CheckMesh(mesh);
    } else if (error.empty()) {
        __builtin_trap();
    }
    SkinnedModel model;
    error.clear();
    if (XMeshImport::LoadSkinned(bytes, model, &error)) {
        if (!valid) __builtin_trap();
        for (std::size_t f = 0; f < model.frames.size(); ++f)
            if (model.frames[f].parent >= static_cast<int>(f)) __builtin_trap();
        for (const SkinnedMesh& m : model.meshes) {
            CheckMesh(m.mesh);
            for (const MeshBone& bone : m.bones)
                for (std::uint32_t v : bone.vertices)
                    if (v >= m.mesh.vertexCount) __builtin_trap();
            for (const auto& list : m.blendIndices)
                for (std::uint8_t b : list)
                    if (!m.bones.empty() && b >= m.bones.size()) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    return 0;
}
