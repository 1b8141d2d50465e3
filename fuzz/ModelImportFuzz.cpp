// The model import on arbitrary bytes, read both as Collada and as ".x", as the editor runs it:
// the count checks here, Assimp and the conversion in the reader process, the model back through
// its decoder. A crash of Assimp's is a failed import with a reason, not a finding; what loads must
// hold frames with earlier parents, mesh indices in range and indices inside each mesh, and encode
// to the same bytes again. The reader process's coverage is not seen here: the fuzzer is guided by
// the checks and the decoder.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sys/gfx/SkinnedModelCodec.h"
#include "sys/gfx/XMeshImport.h"

// A read that hangs is a failed import too: both reads of an input end within the fuzzer's
// ten-second limit per input.
constexpr std::chrono::seconds kReadTime{4};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    using namespace sys::gfx;
    const std::span<const std::uint8_t> bytes(data, size);
    XMeshImport::CheckColladaCounts(bytes);
    for (const wchar_t* extension : {L".dae", L".x"}) {
        SkinnedModel model;
        std::wstring error;
        if (!XMeshImport::LoadModel(bytes, extension, model, &error, kReadTime)) {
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
        const std::vector<std::uint8_t> encoded = SkinnedModelCodec::Encode(model);
        SkinnedModel back;
        if (!SkinnedModelCodec::Decode(encoded, back) || SkinnedModelCodec::Encode(back) != encoded) __builtin_trap();
    }
    return 0;
}
