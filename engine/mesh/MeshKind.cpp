/*
 * Turns a mesh kind into the class name its creator is keyed by, or an empty string outside the
 * enum's range.
 */
#include "engine/mesh/MeshKind.h"

namespace Zelta::Mesh {

const wchar_t* GetMeshKindClassName(zeMeshKind kind) {
    // Same order as the enum: Track, number 8, gives the ninth name.
    static constexpr const wchar_t* kNames[kMeshKindCount] = {
        L"zeStaticMesh", L"zeStaticMeshData",    L"zeBillboard", L"zeBillboardMeshData", L"zeLoft",  L"zeLoftMeshData",
        L"zePrimitive",  L"zePrimitiveMeshData", L"zeTrack",     L"zeBonesAnimation",    L"zeBones", L"zeBonesMeshData",
    };
    const auto index = static_cast<int>(kind);
    return index >= 0 && index < kMeshKindCount ? kNames[index] : L"";
}

}  // namespace Zelta::Mesh
