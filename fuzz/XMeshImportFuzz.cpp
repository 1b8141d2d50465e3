// The ".x" import on arbitrary bytes: our header and count checks run first, and only what they
// accept reaches Assimp, so no count in the file can make the import read outside it or allocate
// beyond it. What loads must hold indices below its vertex count.
#include <cstddef>
#include <cstdint>
#include <span>

#include "sys/gfx/XMeshImport.h"

// Assimp's ".x" reader drops what it had built when it gives up on a damaged file; that is the
// library's, not a fault of our reader.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libassimp.so\n"; }
// Each input's leak check would otherwise list the suppressed leaks again.
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace sys::gfx;
    const std::span<const std::uint8_t> bytes(data, size);
    if (!XMeshImport::CheckFile(bytes)) return 0;
    MeshData mesh;
    std::wstring error;
    if (XMeshImport::LoadMesh(bytes, mesh, &error)) {
        if (mesh.vertexCount > MeshData::kMaxVertices) __builtin_trap();
        for (std::uint16_t index : mesh.indices)
            if (index >= mesh.vertexCount) __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();
    }
    SkinnedModel model;
    XMeshImport::LoadSkinned(bytes, model);
    return 0;
}
