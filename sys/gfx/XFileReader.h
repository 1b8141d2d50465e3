#pragma once
// The structure of a ".x" file (text or binary tokens, 32- or 64-bit floats; the compressed forms
// are refused) read into plain records: frames, meshes with their normals, texture coordinates,
// colours, materials and skin weights, and animation sets. Templates and objects of other kinds
// are skipped. Every count is bounded by the data that follows it and every index is checked
// against what it indexes, so the records can be used without further range checks; a file that
// breaks either fails with a reason.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "sys/gfx/MeshData.h"
#include "sys/gfx/SkinnedModel.h"
#include "sys/math/Math.h"

namespace sys::gfx {

struct XMaterialRecord {
    std::string name;
    MeshMaterial material;
};

struct XSkinWeightsRecord {
    std::string frameName;
    std::vector<std::uint32_t> vertices;  // each below the mesh's vertex count
    std::vector<float> weights;           // one per entry of `vertices`
    math::Mat4 offset;
};

struct XMeshRecord {
    std::string name;
    std::vector<math::Vec3> positions;
    std::vector<std::uint32_t> faceSizes;    // corners of each face
    std::vector<std::uint32_t> faceIndices;  // the corners of all faces in order, below positions.size()
    // One normal per corner (normalIndices parallels faceIndices); both empty without normals.
    std::vector<math::Vec3> normals;
    std::vector<std::uint32_t> normalIndices;
    // Per vertex; a set is empty when the file has none.
    std::vector<math::Vec2> texCoords[2];
    std::vector<math::Vec4> colours;
    // One material slot per face, below materials.size(); both empty when the mesh lists none.
    std::vector<std::uint32_t> faceMaterials;
    std::vector<std::uint32_t> materials;  // slot -> index into XFileScene::materials
    std::vector<XSkinWeightsRecord> skins;
};

struct XFrameRecord {
    std::string name;
    int parent = -1;
    math::Mat4 transform;                 // relative to the parent, row vectors
    std::vector<std::uint32_t> meshes;    // indices into XFileScene::meshes
    std::vector<std::uint32_t> children;  // indices into XFileScene::frames
};

struct XFileScene {
    // frames[root] is the file's only top-level frame when it has one and no top-level mesh;
    // otherwise an unnamed frame that holds the top-level frames and meshes.
    std::vector<XFrameRecord> frames;
    std::uint32_t root = 0;
    std::vector<XMeshRecord> meshes;
    std::vector<XMaterialRecord> materials;
    // Frame indices are left at -1; durations are the last key time of each set.
    std::vector<AnimationSet> animationSets;
};

class XFileReader {
public:
    static bool Read(std::span<const std::uint8_t> bytes, XFileScene& out, std::wstring* error = nullptr);
};

}  // namespace sys::gfx
