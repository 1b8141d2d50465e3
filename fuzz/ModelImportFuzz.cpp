// The model import on arbitrary bytes, read both as Collada and as ".x": the count checks run
// before Assimp sees the bytes, so no input makes it allocate beyond the file or crash. What loads
// must hold frames with earlier parents, mesh indices in range and indices inside each mesh; what
// fails must say why.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sys/gfx/XMeshImport.h"

// Assimp 5.2 leaks parts of some malformed scenes it gives up on; nothing of ours is held.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace sys::gfx;
    const std::span<const std::uint8_t> bytes(data, size);
    XMeshImport::CheckColladaCounts(bytes);
    for (const wchar_t* extension : {L".dae", L".x"}) {
        SkinnedModel model;
        std::wstring error;
        if (!XMeshImport::LoadModel(bytes, extension, model, &error)) {
            if (error.empty()) __builtin_trap();
            continue;
        }
        for (std::size_t f = 0; f < model.frames.size(); ++f) {
            if (model.frames[f].parent >= static_cast<int>(f)) __builtin_trap();
            for (std::uint32_t m : model.frames[f].meshes)
                if (m >= model.meshes.size()) __builtin_trap();
        }
        for (const SkinnedMesh& m : model.meshes) {
            if (m.mesh.vertexCount > MeshData::kMaxVertices) __builtin_trap();
            if (m.mesh.vertices.size() != std::size_t(m.mesh.vertexCount) * m.mesh.layout.stride) __builtin_trap();
            for (std::uint16_t index : m.mesh.indices)
                if (index >= m.mesh.vertexCount) __builtin_trap();
        }
    }
    return 0;
}
