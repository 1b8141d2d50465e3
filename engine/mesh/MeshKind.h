#pragma once
// The kinds of mesh object the mesh manager keeps, each in a registry of its own, and the
// interface each kind is handed out as.
#include <cstdint>

namespace Zelta::Mesh {

enum class zeMeshKind : std::int32_t {
    StaticMesh,
    StaticMeshData,
    Billboard,
    BillboardMeshData,
    Loft,
    LoftMeshData,
    Primitive,
    PrimitiveMeshData,
    Track,
    BonesAnimation,
    Bones,
    BonesMeshData,
};
inline constexpr int kMeshKindCount = 12;

// The creator key of the kind, e.g. L"zeStaticMesh".
const wchar_t* GetMeshKindClassName(zeMeshKind kind);

class zeIStaticMesh;
class zeIStaticMeshData;
class zeIBillboard;
class zeIBillboardMeshData;
class zeILoft;
class zeILoftMeshData;
class zeIPrimitive;
class zeIPrimitiveMeshData;
class zeITrack;
class zeIBonesAnimation;
class zeIBones;
class zeIBonesMeshData;

// The kind handed out as interface I (specialised below; usable while I is incomplete).
template <class I>
struct zeMeshKindOf;
#define ZE_MESH_KIND_OF(I, K)                             \
    template <>                                           \
    struct zeMeshKindOf<I> {                              \
        static constexpr zeMeshKind kind = zeMeshKind::K; \
    }
ZE_MESH_KIND_OF(zeIStaticMesh, StaticMesh);
ZE_MESH_KIND_OF(zeIStaticMeshData, StaticMeshData);
ZE_MESH_KIND_OF(zeIBillboard, Billboard);
ZE_MESH_KIND_OF(zeIBillboardMeshData, BillboardMeshData);
ZE_MESH_KIND_OF(zeILoft, Loft);
ZE_MESH_KIND_OF(zeILoftMeshData, LoftMeshData);
ZE_MESH_KIND_OF(zeIPrimitive, Primitive);
ZE_MESH_KIND_OF(zeIPrimitiveMeshData, PrimitiveMeshData);
ZE_MESH_KIND_OF(zeITrack, Track);
ZE_MESH_KIND_OF(zeIBonesAnimation, BonesAnimation);
ZE_MESH_KIND_OF(zeIBones, Bones);
ZE_MESH_KIND_OF(zeIBonesMeshData, BonesMeshData);
#undef ZE_MESH_KIND_OF

}  // namespace Zelta::Mesh
