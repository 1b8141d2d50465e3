/*
 * Turns .x and Collada bytes into MeshData or SkinnedModel, by two separate routes. On the first,
 * XFileReader parses a .x file, faces are split by material and AppendPart builds triangle lists
 * with merged vertices, either for one flat mesh or for one mesh per frame with bones. On the
 * second, cheap checks run first, Assimp reads the bytes in a child process, and the encoded model
 * or a reason comes back to the caller. Results are built in locals and moved to the output only
 * on success, so a failed load leaves the caller's object as it was.
 */
#include "sys/gfx/XMeshImport.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>

#include <assimp/DefaultLogger.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include "sys/gfx/SkinnedModelCodec.h"
#include "sys/gfx/XFileReader.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/ChildProcess.h"
#include "sys/os/FileIO.h"
#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

using math::Mat4;
using math::Vec3;
using math::Vec4;

// Returns false in every case so that a caller can report and leave in one statement; a null
// `error` drops the text.
bool Fail(std::wstring* error, const std::wstring& text) {
    if (error) *error = text;
    return false;
}

// The faces of one mesh that share a material: the unit the output groups by.
struct MeshPart {
    // Points into XFileScene::meshes, so the scene must outlive the part and its mesh vector must
    // not grow meanwhile.
    const XMeshRecord* mesh = nullptr;
    std::uint32_t material = 0;  // index into the output's materials
    Mat4 transform;
    std::vector<std::uint32_t> faces;    // in file order
    std::vector<std::uint32_t> corners;  // where each of those faces starts in faceIndices
};

// Parts of a mesh in the order of its material slots; a mesh without a list is one part in the
// default material (index `defaultMaterial`).
void SplitByMaterial(const XMeshRecord& mesh, const Mat4& transform, std::uint32_t defaultMaterial,
                     std::vector<MeshPart>& out) {
    // At least one slot, so that a mesh without a material list still has a part to collect its
    // faces.
    const std::size_t slots = std::max<std::size_t>(mesh.materials.size(), 1);
    std::vector<MeshPart> parts(slots);
    std::uint32_t corner = 0;
    // `corner` is the running sum of the face sizes: sizes 3, 4, 3 give starts 0, 3, 7. The step
    // adds the size of the current face before `f` moves on.
    for (std::uint32_t f = 0; f < mesh.faceSizes.size(); corner += mesh.faceSizes[f], ++f) {
        MeshPart& part = parts[mesh.faceMaterials.empty() ? 0 : mesh.faceMaterials[f]];
        part.faces.push_back(f);
        part.corners.push_back(corner);
    }
    for (std::size_t s = 0; s < slots; ++s) {
        // Slots that no face uses are dropped. The single part of a mesh without a list is kept
        // even with no faces, so a part can turn out empty and callers must cope with no vertices.
        if (!mesh.materials.empty() && parts[s].faces.empty()) continue;
        parts[s].mesh = &mesh;
        parts[s].material = mesh.materials.empty() ? defaultMaterial : mesh.materials[s];
        parts[s].transform = transform;
        out.push_back(std::move(parts[s]));
    }
}

// One mesh without a list is enough: the default is added once for the whole scene and shared by
// all such meshes.
bool NeedsDefaultMaterial(const XFileScene& scene) {
    for (const XMeshRecord& m : scene.meshes)
        if (m.materials.empty()) return true;
    return false;
}

// Keeps the file's order, so the indices in XMeshRecord::materials stay valid. The grey default
// goes last, at index scene.materials.size(), which is the value both loaders pass as
// `defaultMaterial`; the two must stay in step.
std::vector<MeshMaterial> Materials(const XFileScene& scene) {
    std::vector<MeshMaterial> materials;
    for (const XMaterialRecord& m : scene.materials) materials.push_back(m.material);
    if (NeedsDefaultMaterial(scene)) {
        // Meshes without a material list are drawn mid-grey, as they always were.
        MeshMaterial grey;
        grey.diffuse = Vec4(0.5f, 0.5f, 0.5f, 1);
        grey.power = 1;
        materials.push_back(grey);
    }
    return materials;
}

// The layout the parts need: position, and normals, colours and texture sets where any has them.
VertexLayout LayoutFor(const std::vector<MeshPart>& parts) {
    // The layout is the union over all parts, since they share one vertex buffer. A part that
    // lacks an element others have leaves it at zero.
    bool normals = false, colours = false;
    unsigned sets = 0;
    for (const MeshPart& p : parts) {
        normals |= !p.mesh->normalIndices.empty();
        colours |= !p.mesh->colours.empty();
        // The format stores a number of sets, not a choice of them, so the highest used set
        // decides: a mesh with only set 1 still gets two, with set 0 left at zero.
        for (unsigned s = 0; s < 2; ++s)
            if (!p.mesh->texCoords[s].empty()) sets = std::max(sets, s + 1);
    }
    std::uint32_t fvf = D3DFVF_XYZ | (normals ? std::uint32_t(D3DFVF_NORMAL) : 0u) |
                        (colours ? std::uint32_t(D3DFVF_DIFFUSE) : 0u) | (sets << D3DFVF_TEXCOUNT_SHIFT);
    return *VertexLayout::FromFvf(fvf);
}

// Per vertex of a mesh: which skin weights reach it with what weight, in the order of the
// mesh's SkinWeights objects, and an id that is the same for vertices with the same list.
struct Influences {
    // Empty when the mesh has no skins, so test `skins` before indexing it by vertex.
    std::vector<std::vector<std::pair<std::uint32_t, float>>> perVertex;
    std::vector<std::uint32_t> id;
};

// Turns the per-bone vertex lists round into per-vertex lists, then numbers the distinct lists.
// Without skins every id is 0, and influences then play no part in merging vertices.
Influences InfluencesOf(const XMeshRecord& mesh) {
    Influences inf;
    inf.id.assign(mesh.positions.size(), 0);
    if (mesh.skins.empty()) return inf;
    inf.perVertex.resize(mesh.positions.size());
    for (std::uint32_t s = 0; s < mesh.skins.size(); ++s)
        for (std::size_t k = 0; k < mesh.skins[s].vertices.size(); ++k)
            inf.perVertex[mesh.skins[s].vertices[k]].emplace_back(s, mesh.skins[s].weights[k]);
    // The map's size before insertion is the next unused id, and a list already present returns
    // its old one. Lists {(0, 1)}, {(0, 1)}, {(0, 0.5), (1, 0.5)} give ids 0, 0, 1.
    std::map<std::vector<std::pair<std::uint32_t, float>>, std::uint32_t> ids;
    for (std::size_t v = 0; v < mesh.positions.size(); ++v)
        inf.id[v] = ids.emplace(inf.perVertex[v], static_cast<std::uint32_t>(ids.size())).first->second;
    return inf;
}

// Appends the triangles of one part to `out`: polygons as fans from their first corner, one
// vertex per distinct set of values (vertices the faces do not use are left out), in the order
// the faces first use them. `sources` receives the mesh vertex of each new vertex.
bool AppendPart(const MeshPart& part, const Influences& influences, MeshData& out, std::vector<std::uint32_t>& sources,
                std::wstring* error) {
    const XMeshRecord& m = *part.mesh;
    // New vertices are numbered from here. Merging looks only at vertices of this call, so parts
    // never share vertices and each part's vertices form one unbroken range.
    const std::uint32_t base = out.vertexCount;
    const std::uint32_t stride = out.layout.stride;
    // Normals need the inverse transpose, or they tilt away from the surface under uneven scaling.
    // Scaling x by 2 stretches positions by 2 but has to shrink a normal's x to 0.5.
    Mat4 normalMatrix;
    float det = 0;
    math::MatrixInverse(&normalMatrix, &det, part.transform);
    math::MatrixTranspose(&normalMatrix, normalMatrix);

    // Vertices with equal bytes (and equal influences) are one; keyed by a hash of the bytes.
    std::unordered_multimap<std::uint64_t, std::uint32_t> known;
    // Influence id of each vertex added by this call, indexed by vertex number minus `base`.
    std::vector<std::uint32_t> influenceOf;
    // Writes the vertex for one corner at the end of the buffer, then looks for an equal one. If
    // there is one, the new vertex is taken off again and the old index returned; otherwise it
    // stays. It fails only when the vertex limit is passed.
    auto vertexFor = [&](std::uint32_t corner, std::uint32_t& index) {
        const std::uint32_t src = m.faceIndices[corner];
        const std::uint32_t v = out.vertexCount;
        out.vertexCount += 1;
        // The zero fill matters: elements this mesh has no data for are never set, yet they take
        // part in the hash and the byte comparison.
        out.vertices.resize(std::size_t(out.vertexCount) * stride, 0);
        Vec3 p = m.positions[src];
        math::Vec3TransformCoord(&p, p, part.transform);
        out.Set(v, D3DDECLUSAGE_POSITION, 0, Vec4(p, 1));
        if (!m.normalIndices.empty()) {
            // Normals are looked up by corner, through their own index list, while colours and
            // texture coordinates go by mesh vertex. One mesh vertex can therefore become several
            // output vertices along a hard edge.
            Vec3 n = m.normals[m.normalIndices[corner]];
            math::Vec3TransformNormal(&n, n, normalMatrix);
            // A zero normal has no direction to normalise and stays zero.
            if (math::Vec3LengthSq(n) > 0) math::Vec3Normalize(&n, n);
            out.Set(v, D3DDECLUSAGE_NORMAL, 0, Vec4(n, 0));
        }
        if (!m.colours.empty()) out.Set(v, D3DDECLUSAGE_COLOR, 0, m.colours[src]);
        for (unsigned s = 0; s < 2; ++s)
            if (!m.texCoords[s].empty())
                out.Set(v, D3DDECLUSAGE_TEXCOORD, static_cast<std::uint8_t>(s),
                        Vec4(m.texCoords[s][src].x, m.texCoords[s][src].y, 0, 0));
        // -0 and 0 are the same value.
        std::uint8_t* bytes = out.vertices.data() + std::size_t(v) * stride;
        // The two zeros differ in their sign bit, so without this step equal vertices would get
        // different hashes and fail memcmp. The test `f == 0` holds for both, and both are written
        // as four zero bytes.
        for (const VertexElement& e : out.layout.elements)
            for (std::uint32_t k = 0; k < ElementFloats(e.Type); ++k) {
                float f;
                std::memcpy(&f, bytes + e.Offset + 4 * k, 4);
                if (f == 0) std::memset(bytes + e.Offset + 4 * k, 0, 4);
            }
        // The hash only narrows the search; the comparison below decides. Mixing in the influence
        // id keeps vertices that differ only in their bones from crowding one bucket.
        std::uint64_t hash = 1469598103934665603ull ^ influences.id[src];
        for (std::uint32_t b = 0; b < stride; ++b) hash = (hash ^ bytes[b]) * 1099511628211ull;
        const auto [first, last] = known.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            const std::uint32_t other = it->second;
            // Equal bytes are not enough. Two vertices at the same place but tied to different
            // bones must stay apart, because `sources` keeps a single mesh vertex for each output
            // vertex and the bone weights are taken from it.
            if (influenceOf[other - base] == influences.id[src] &&
                std::memcmp(out.vertices.data() + std::size_t(other) * stride, bytes, stride) == 0) {
                out.vertexCount -= 1;
                out.vertices.resize(std::size_t(out.vertexCount) * stride);
                index = other;
                return true;
            }
        }
        // Tested after the search, so only distinct vertices count towards the limit. The 16-bit
        // casts of the indices below depend on this bound.
        if (out.vertexCount > MeshData::kMaxVertices)
            return Fail(error, os::FormatW(L"the mesh has more than %u vertices", MeshData::kMaxVertices));
        // `influenceOf` and `sources` each grow by one entry for each vertex kept, in vertex
        // order; the lookup by `other - base` relies on that.
        known.emplace(hash, v);
        influenceOf.push_back(influences.id[src]);
        sources.push_back(src);
        index = v;
        return true;
    };

    for (std::size_t i = 0; i < part.faces.size(); ++i) {
        const std::uint32_t size = m.faceSizes[part.faces[i]], corner = part.corners[i];
        // Skipping is harmless to later faces because each start was worked out beforehand, and
        // the skipped corners add no vertices.
        if (size < 3) continue;  // points and lines have no place in a triangle list
        std::uint32_t a = 0, b = 0, c = 0;
        // The first corner stays in `a` for the whole fan while `b` and `c` walk round the face:
        // corners 0, 1, 2, 3 give triangles (0, 1, 2) and (0, 2, 3).
        if (!vertexFor(corner, a) || !vertexFor(corner + 1, b)) return false;
        for (std::uint32_t k = 2; k < size; ++k) {
            if (!vertexFor(corner + k, c)) return false;
            out.indices.insert(out.indices.end(), {static_cast<std::uint16_t>(a), static_cast<std::uint16_t>(b),
                                                   static_cast<std::uint16_t>(c)});
            // One entry per triangle, not per face: a face of n corners adds n - 2.
            out.attributes.push_back(part.material);
            b = c;
        }
    }
    return true;
}

// Meshes with the transforms of their frames (row vectors, parent applied last), frames in
// depth-first order from the root.
void CollectParts(const XFileScene& scene, std::uint32_t defaultMaterial, std::vector<MeshPart>& out) {
    // Each entry pairs a frame with its complete transform to the root's outer space, the root's
    // own transform included.
    std::vector<std::pair<std::uint32_t, Mat4>> stack{{scene.root, scene.frames[scene.root].transform}};
    while (!stack.empty()) {
        // Copied, not referenced, since the entry is destroyed by the pop and the vector may move
        // when children are pushed.
        const auto [f, global] = stack.back();
        stack.pop_back();
        const XFrameRecord& frame = scene.frames[f];
        for (std::uint32_t m : frame.meshes) SplitByMaterial(scene.meshes[m], global, defaultMaterial, out);
        // The last entry pushed is popped first, so children go on in reverse to come off in file
        // order.
        for (auto it = frame.children.rbegin(); it != frame.children.rend(); ++it)
            stack.emplace_back(*it, scene.frames[*it].transform * global);
    }
}

// The caller gets the reader's own reason where there is one, and a general text otherwise, so a
// failure never carries an empty message.
bool LoadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::wstring* error) {
    std::string why;
    if (!os::ReadWholeFile(path, bytes, &why, std::uint64_t(1) << 30))
        return Fail(error, os::Utf8ToWide(why.empty() ? "the file cannot be read" : why));
    return true;
}

}  // namespace

// Runs the full parse and throws the scene away; the answer covers structure, counts and indices,
// but not whether there is a mesh to draw.
bool XMeshImport::CheckFile(std::span<const std::uint8_t> bytes, std::wstring* error) {
    XFileScene scene;
    return XFileReader::Read(bytes, scene, error);
}

// Flattens the whole frame tree into one mesh: frame transforms are baked into the vertices, and
// skins and animation sets are not carried over.
bool XMeshImport::LoadMesh(std::span<const std::uint8_t> bytes, MeshData& out, std::wstring* error) {
    XFileScene scene;
    if (!XFileReader::Read(bytes, scene, error)) return false;
    if (scene.meshes.empty()) return Fail(error, L"the .x file has no mesh");
    std::vector<MeshPart> parts;
    // The index one past the file's materials is where Materials() puts the grey default.
    CollectParts(scene, static_cast<std::uint32_t>(scene.materials.size()), parts);
    // Grouped by material so that each subset's vertices are one range.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const MeshPart& a, const MeshPart& b) { return a.material < b.material; });

    MeshData mesh;
    mesh.layout = LayoutFor(parts);
    // A mesh with several material slots comes back as several parts, possibly far apart after the
    // sort, so its influences are worked out once and kept by address.
    std::map<const XMeshRecord*, Influences> influences;
    std::vector<std::uint32_t> sources;
    for (const MeshPart& part : parts) {
        auto it = influences.find(part.mesh);
        if (it == influences.end()) it = influences.emplace(part.mesh, InfluencesOf(*part.mesh)).first;
        if (!AppendPart(part, it->second, mesh, sources, error)) return false;
    }
    // Reached when the meshes have no faces, or only faces of one or two corners.
    if (mesh.indices.empty()) return Fail(error, L"the .x file has no triangles");
    mesh.materials = Materials(scene);
    // The table and the bounds are made from the finished buffers, so both steps stay after the
    // last AppendPart.
    mesh.BuildAttributeTable();
    mesh.ComputeBounds();
    out = std::move(mesh);
    return true;
}

bool XMeshImport::LoadMeshFile(const std::filesystem::path& path, MeshData& out, std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    return LoadFileBytes(path, bytes, error) && LoadMesh(bytes, out, error);
}

// Keeps the frame tree instead of flattening it. Frames are numbered first, so that bones and
// animation tracks can be tied to them by name; then the meshes of each frame are merged into one
// SkinnedMesh.
bool XMeshImport::LoadSkinned(std::span<const std::uint8_t> bytes, SkinnedModel& out, std::wstring* error) {
    XFileScene scene;
    if (!XFileReader::Read(bytes, scene, error)) return false;
    SkinnedModel model;

    // Frames, parents first; names find the first frame of that name.
    std::unordered_map<std::wstring, int> frameByName;
    // Gives -1 for a name no frame has, which leaves that bone or track without a frame instead of
    // failing the load.
    auto findFrame = [&](const std::wstring& name) {
        const auto it = frameByName.find(name);
        return it == frameByName.end() ? -1 : it->second;
    };
    // A queue that grows while it is walked, level by level. A parent therefore has its number
    // before its children are queued with it.
    std::vector<std::pair<std::uint32_t, int>> pending{{scene.root, -1}};
    // Maps a model frame number back to its index in scene.frames; it grows in step with
    // model.frames.
    std::vector<std::uint32_t> records;
    for (std::size_t next = 0; next < pending.size(); ++next) {
        // A copy, because adding children below can move the vector's storage.
        const auto [f, parent] = pending[next];
        const XFrameRecord& record = scene.frames[f];
        ModelFrame frame;
        frame.name = os::Utf8ToWide(record.name);
        frame.parent = parent;
        frame.transform = record.transform;
        const int self = static_cast<int>(model.frames.size());
        // emplace leaves an existing entry alone, so among equal names the frame nearest the root
        // wins.
        frameByName.emplace(frame.name, self);
        model.frames.push_back(std::move(frame));
        records.push_back(f);
        for (std::uint32_t child : record.children) pending.emplace_back(child, self);
    }

    // Every mesh gets the full list, so the scene-wide material numbers written by AppendPart fit
    // without renumbering.
    const std::vector<MeshMaterial> materials = Materials(scene);
    const auto defaultMaterial = static_cast<std::uint32_t>(scene.materials.size());
    for (std::size_t f = 0; f < records.size(); ++f) {
        const XFrameRecord& record = scene.frames[records[f]];
        SkinnedMesh skinned;
        skinned.name = model.frames[f].name;
        skinned.frame = static_cast<int>(f);
        std::vector<MeshPart> parts;
        // The frame's own transform is not passed on: ModelFrame already holds it, and baking it
        // into the vertices would count it twice.
        for (std::uint32_t m : record.meshes) SplitByMaterial(scene.meshes[m], Mat4(), defaultMaterial, parts);
        if (parts.empty()) continue;
        skinned.mesh.layout = LayoutFor(parts);
        // Meshes of one frame share bones by name, so two meshes weighted to the same frame add to
        // one bone.
        std::map<std::string, std::size_t> boneByName;
        const XMeshRecord* influencesFor = nullptr;
        Influences influences;
        for (const MeshPart& part : parts) {
            const XMeshRecord& m = *part.mesh;
            // Parts of one mesh follow each other here, as they are not sorted, so remembering the
            // last mesh is enough to avoid repeated work.
            if (influencesFor != &m) {
                influences = InfluencesOf(m);
                influencesFor = &m;
            }
            // Translates this mesh's skin numbers into bone numbers of the merged mesh. If an
            // earlier mesh brought hip and knee, a mesh with skins knee and foot gets {1, 2}.
            std::vector<std::size_t> boneOfSkin;
            for (const XSkinWeightsRecord& skin : m.skins) {
                // The size before the push is the number the new bone will have; for a known name
                // it is ignored and the stored number used.
                auto [it, added] = boneByName.emplace(skin.frameName, skinned.bones.size());
                if (added) {
                    MeshBone bone;
                    bone.name = os::Utf8ToWide(skin.frameName);
                    bone.frame = findFrame(bone.name);
                    bone.offset = skin.offset;
                    skinned.bones.push_back(std::move(bone));
                }
                boneOfSkin.push_back(it->second);
            }
            // Must be read before AppendPart: `sources` is fresh for each part, so its entry v
            // belongs to vertex base + v.
            const std::uint32_t base = skinned.mesh.vertexCount;
            std::vector<std::uint32_t> sources;
            if (!AppendPart(part, influences, skinned.mesh, sources, error)) return false;
            // perVertex is empty for a mesh without skins and must not be indexed. Such vertices
            // simply join no bone, even when another mesh of the frame has some.
            if (!m.skins.empty())
                for (std::uint32_t v = 0; v < sources.size(); ++v)
                    for (const auto& [skin, weight] : influences.perVertex[sources[v]]) {
                        skinned.bones[boneOfSkin[skin]].vertices.push_back(base + v);
                        skinned.bones[boneOfSkin[skin]].weights.push_back(weight);
                    }
        }
        // Nothing but points and lines: the frame stays in the model without a mesh.
        if (skinned.mesh.vertexCount == 0) continue;
        skinned.mesh.materials = materials;
        skinned.mesh.BuildAttributeTable();
        skinned.mesh.ComputeBounds();
        // Bone numbers are narrowed to 8 bits below, so this test has to come first.
        if (skinned.bones.size() > 255) return Fail(error, L"the .x mesh has more than 255 bones");
        if (!skinned.bones.empty()) {
            // The four strongest influences of each vertex, normalised.
            std::vector<std::vector<std::pair<float, std::uint8_t>>> perVertex(skinned.mesh.vertexCount);
            // Turns the bones' vertex lists round into a bone list per vertex. The lists in
            // `bones` keep every influence; only the blend arrays are cut to four.
            for (std::size_t b = 0; b < skinned.bones.size(); ++b)
                for (std::size_t k = 0; k < skinned.bones[b].vertices.size(); ++k)
                    perVertex[skinned.bones[b].vertices[k]].emplace_back(skinned.bones[b].weights[k],
                                                                         static_cast<std::uint8_t>(b));
            // Unused places keep bone 0 with weight 0 and add nothing to a weighted sum.
            skinned.blendIndices.assign(skinned.mesh.vertexCount, {0, 0, 0, 0});
            skinned.blendWeights.assign(skinned.mesh.vertexCount, {0, 0, 0, 0});
            for (std::uint32_t v = 0; v < skinned.mesh.vertexCount; ++v) {
                auto& list = perVertex[v];
                // Strongest first; equal weights keep bone order, so the choice of four is the
                // same on each load.
                std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first > b.first; });
                if (list.size() > 4) list.resize(4);
                skinned.maxInfluences = std::max<std::uint32_t>(skinned.maxInfluences, std::uint32_t(list.size()));
                // The sum is taken after the cut, so the kept weights add up to 1 again. Weights
                // 0.5, 0.3, 0.1, 0.06, 0.04 lose the last; the rest sum to 0.96 and the first
                // becomes about 0.52. With a sum of zero all weights stay 0 and no division takes
                // place.
                float sum = 0;
                for (auto& [w, b] : list) sum += w;
                for (std::size_t k = 0; k < list.size(); ++k) {
                    skinned.blendIndices[v][k] = list[k].second;
                    skinned.blendWeights[v][k] = sum > 0 ? list[k].first / sum : 0;
                }
            }
        }
        // The mesh's number is the list size before the push below, so these two lines must keep
        // their order.
        model.frames[f].meshes.push_back(static_cast<std::uint32_t>(model.meshes.size()));
        model.meshes.push_back(std::move(skinned));
    }

    for (AnimationSet& set : scene.animationSets) {
        // Fills in the frame numbers the reader left at -1. A track naming an unknown frame keeps
        // -1.
        for (AnimationTrack& track : set.tracks) track.frame = findFrame(track.frameName);
        model.animationSets.push_back(std::move(set));
    }
    out = std::move(model);
    return true;
}

bool XMeshImport::LoadSkinnedFile(const std::filesystem::path& path, SkinnedModel& out, std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    return LoadFileBytes(path, bytes, error) && LoadSkinned(bytes, out, error);
}

// ---- Models through Assimp ----

namespace {

// Tangent space, joined vertices, left-handed, triangulated, smooth normals, large meshes split,
// bone weights limited, cache locality, redundant materials removed, sorted by primitive type,
// degenerates and invalid data found, UV coordinates generated, winding flipped.
constexpr unsigned kModelSteps = aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices |
                                 aiProcess_MakeLeftHanded | aiProcess_Triangulate | aiProcess_GenSmoothNormals |
                                 aiProcess_SplitLargeMeshes | aiProcess_LimitBoneWeights |
                                 aiProcess_ImproveCacheLocality | aiProcess_RemoveRedundantMaterials |
                                 aiProcess_SortByPType | aiProcess_FindDegenerates | aiProcess_FindInvalidData |
                                 aiProcess_GenUVCoords | aiProcess_FlipWindingOrder;
// Pins the combined value, so that changing the list, or building against headers that number the
// flags differently, stops the build instead of quietly altering how models are read.
static_assert(kModelSteps == 0x1079ACF);

// Changes only A to Z and leaves other characters alone, so the result does not depend on the
// locale.
std::wstring LowerAscii(std::wstring_view text) {
    std::wstring out(text);
    for (wchar_t& c : out)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return out;
}

std::wstring WideOf(const aiString& text) { return os::Utf8ToWide(std::string_view(text.data, text.length)); }

// Assimp's matrices take column vectors; ours take row vectors.
Mat4 RowVectorMatrix(const aiMatrix4x4& m) {
    // Passing the members column by column transposes the matrix; the translation a4, b4, c4 ends
    // up in the last row, where row vectors expect it.
    return Mat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4);
}

// The zeros are stream, method and usage index: one stream, default tessellation, first set of
// each usage.
VertexElement ModelElement(std::uint16_t offset, std::uint8_t type, std::uint8_t usage) {
    return VertexElement{0, offset, type, 0, usage, 0};
}

// Copies one Assimp mesh into a layout holding just the elements it has. It carries a single
// material, so material numbers inside it are 0, not the scene's.
bool ConvertMesh(const aiScene& scene, const aiMesh& source, SkinnedMesh& out, std::wstring* error) {
    if (source.mNumVertices > MeshData::kMaxVertices)
        return Fail(error, os::FormatW(L"a mesh has more than %u vertices", MeshData::kMaxVertices));
    out.name = WideOf(source.mName);
    MeshData& mesh = out.mesh;
    const bool normals = source.HasNormals(), uv = source.HasTextureCoords(0),
               tangents = source.HasTangentsAndBitangents();
    // The offset runs on from the 12 bytes of the position. With all elements present they start
    // at 0, 12, 24, 32 and 44, and the stride is 56.
    std::uint16_t offset = 12;
    mesh.layout.elements.push_back(ModelElement(0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION));
    if (normals) mesh.layout.elements.push_back(ModelElement(offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL)), offset += 12;
    if (uv) mesh.layout.elements.push_back(ModelElement(offset, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD)), offset += 8;
    if (tangents) {
        mesh.layout.elements.push_back(ModelElement(offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_TANGENT));
        mesh.layout.elements.push_back(ModelElement(offset + 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_BINORMAL));
        offset += 24;
    }
    mesh.layout.stride = offset;
    mesh.vertexCount = source.mNumVertices;
    mesh.vertices.assign(std::size_t(mesh.vertexCount) * offset, 0);
    const auto v3 = [](const aiVector3D& v) { return Vec4(v.x, v.y, v.z, 0); };
    for (std::uint32_t v = 0; v < mesh.vertexCount; ++v) {
        mesh.Set(v, D3DDECLUSAGE_POSITION, 0, v3(source.mVertices[v]));
        if (normals) mesh.Set(v, D3DDECLUSAGE_NORMAL, 0, v3(source.mNormals[v]));
        if (uv) mesh.Set(v, D3DDECLUSAGE_TEXCOORD, 0, v3(source.mTextureCoords[0][v]));
        if (tangents) {
            mesh.Set(v, D3DDECLUSAGE_TANGENT, 0, v3(source.mTangents[v]));
            mesh.Set(v, D3DDECLUSAGE_BINORMAL, 0, v3(source.mBitangents[v]));
        }
    }
    mesh.indices.reserve(std::size_t(source.mNumFaces) * 3);
    for (std::uint32_t f = 0; f < source.mNumFaces; ++f) {
        const aiFace& face = source.mFaces[f];
        // Each face yields exactly three indices whatever its size, so face numbers match the
        // source. A line (5, 7) becomes 5, 7, 0 and is counted here, letting a caller see that not
        // all faces were triangles.
        if (face.mNumIndices != 3) ++out.nonTriangleFaces;
        for (std::uint32_t k = 0; k < 3; ++k) {
            const std::uint32_t index = k < face.mNumIndices ? face.mIndices[k] : 0;
            // An index past the vertices becomes 0, so no triangle points outside the buffer.
            mesh.indices.push_back(static_cast<std::uint16_t>(index < mesh.vertexCount ? index : 0));
        }
    }
    mesh.attributes.assign(mesh.FaceCount(), 0);

    MeshMaterial material;
    // With a bad material number, or a property the material lacks, MeshMaterial's own defaults
    // remain.
    if (source.mMaterialIndex < scene.mNumMaterials) {
        const aiMaterial* m = scene.mMaterials[source.mMaterialIndex];
        aiColor4D colour;
        if (aiGetMaterialColor(m, AI_MATKEY_COLOR_DIFFUSE, &colour) == aiReturn_SUCCESS)
            material.diffuse = Vec4(colour.r, colour.g, colour.b, colour.a);
        aiString path;
        if (aiGetMaterialTexture(m, aiTextureType_DIFFUSE, 0, &path) == aiReturn_SUCCESS)
            material.textureFileName = WideOf(path);
        if (aiGetMaterialTexture(m, aiTextureType_NORMALS, 0, &path) == aiReturn_SUCCESS)
            material.normalMapFileName = WideOf(path);
    }
    mesh.materials.push_back(std::move(material));
    mesh.BuildAttributeTable();
    mesh.ComputeBounds();
    return true;
}

// Assimp's info line, without the forms of its formatter.
void LogLine(const std::string& text) {
    // Without a started log Assimp has only its null logger, and the line is dropped.
    if (Assimp::DefaultLogger::isNullLogger()) return;
    Assimp::DefaultLogger::get()->info(text.c_str());
}

}  // namespace

// Expects the dot as part of the extension: ".DAE" matches, "dae" does not.
bool XMeshImport::IsModelExtension(std::wstring_view extension) {
    const std::wstring lower = LowerAscii(extension);
    return lower == L".dae" || lower == L".x";
}

// Scans the tags without building a document. A number takes at least one byte of text, so a
// declared count, or count times stride, above the file's size cannot be true and is refused
// before anything is allocated for it.
bool XMeshImport::CheckColladaCounts(std::span<const std::uint8_t> bytes, std::wstring* error) {
    const std::uint64_t limit = bytes.size();
    const auto isSpace = [](std::uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const auto isNameChar = [](std::uint8_t c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
               c == '-' || c == '.';
    };
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        if (bytes[i] != '<') {
            ++i;
            continue;
        }
        // One tag: its attributes up to the closing '>' (quoted values may hold '>').
        std::uint64_t count = 0, stride = 1;
        ++i;
        while (i < n && bytes[i] != '>') {
            // Values are skipped whole, so a '>' or a word such as count inside quotes is not
            // mistaken for markup.
            if (bytes[i] == '"' || bytes[i] == '\'') {
                const std::uint8_t quote = bytes[i++];
                while (i < n && bytes[i] != quote) ++i;
                if (i < n) ++i;
                continue;
            }
            if (!isNameChar(bytes[i])) {
                ++i;
                continue;
            }
            const std::size_t nameStart = i;
            while (i < n && isNameChar(bytes[i])) ++i;
            // The whole name is compared, prefix included, so "vcount" or "a:count" does not
            // match.
            const std::string_view name(reinterpret_cast<const char*>(bytes.data()) + nameStart, i - nameStart);
            std::size_t j = i;
            while (j < n && isSpace(bytes[j])) ++j;
            // `i` is already past the name, so the scan goes on with whatever follows and a quoted
            // value is skipped by the branch above.
            if (j >= n || bytes[j] != '=' || (name != "count" && name != "stride")) continue;
            ++j;
            while (j < n && isSpace(bytes[j])) ++j;
            if (j >= n || (bytes[j] != '"' && bytes[j] != '\'')) continue;
            const std::uint8_t quote = bytes[j++];
            // Checked after each digit, so a long row of digits stops before it can overflow: with
            // a limit of 1000, "99999" is refused at 9999.
            std::uint64_t value = 0;
            bool bad = false;
            for (; j < n && bytes[j] != quote; ++j) {
                const std::uint8_t c = bytes[j];
                if (c >= '0' && c <= '9') {
                    value = value * 10 + (c - '0');
                    if (value > limit) bad = true;
                } else if (!isSpace(c)) {
                    bad = true;  // signs and other forms Assimp might read as huge numbers
                }
                if (bad) break;
            }
            if (bad) return Fail(error, L"the file declares a count larger than the file");
            (name == "count" ? count : stride) = value;
            // Tested after either attribute, so their order in the tag does not matter. In a file
            // of 1000 bytes, count 400 passes alone but is refused with stride 3, as 1200. A
            // stride of 0 counts as 1 and cannot hide a large count.
            if (count * std::max<std::uint64_t>(stride, 1) > limit)
                return Fail(error, L"the file declares a count larger than the file");
            // Continues after the closing quote; otherwise that quote would be taken for the start
            // of a new value.
            i = j < n ? j + 1 : n;
        }
        if (i < n) ++i;
    }
    return true;
}

namespace {

// Refusals that need no reader: the format, and counts Assimp would allocate before reading.
bool CheckModelBytes(std::span<const std::uint8_t> bytes, const std::wstring& ext, std::wstring* error) {
    // Runs in the calling process ahead of Assimp, cheapest test first. A .x file goes through the
    // full parse of XFileReader, a .dae file only through the scan of its counts.
    if (!XMeshImport::IsModelExtension(ext)) return Fail(error, L"This model format is not supported");
    if (bytes.empty()) return Fail(error, L"the file is empty");
    return ext == L".x" ? XMeshImport::CheckFile(bytes, error) : XMeshImport::CheckColladaCounts(bytes, error);
}

// Assimp's read and the conversion into our model; `ext` is lower case and checked.
bool ReadWithAssimp(std::span<const std::uint8_t> bytes, const std::wstring& ext, SkinnedModel& out,
                    std::wstring* error) {
    // The importer owns the scene it returns, so everything needed is copied into `model` before
    // this function ends.
    Assimp::Importer importer;
    // Large meshes are split at the same limit ConvertMesh enforces, so its refusal is left for
    // meshes the split did not bring below it.
    importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, static_cast<int>(MeshData::kMaxVertices));
    importer.SetPropertyBool(AI_CONFIG_IMPORT_COLLADA_USE_COLLADA_NAMES, true);
    const aiScene* scene = nullptr;
    try {
        // Bytes in memory have no file name, so the last argument tells Assimp which format to
        // try.
        scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), kModelSteps, ext == L".x" ? "x" : "dae");
    } catch (const std::exception& e) {
        return Fail(error, os::Utf8ToWide(e.what()));
    }
    if (!scene || !scene->mRootNode) {
        const std::string reason = importer.GetErrorString();
        LogLine(reason);
        return Fail(error, reason.empty() ? std::wstring(L"the file holds no scene") : os::Utf8ToWide(reason));
    }

    SkinnedModel model;
    // Sized up front so that mesh numbers equal Assimp's; the nodes' mesh numbers can then be used
    // as they are.
    model.meshes.resize(scene->mNumMeshes);
    for (std::uint32_t m = 0; m < scene->mNumMeshes; ++m)
        if (!ConvertMesh(*scene, *scene->mMeshes[m], model.meshes[m], error)) return false;
    // Frames depth first, parents before children, children in the file's order.
    std::vector<std::pair<const aiNode*, int>> stack{{scene->mRootNode, -1}};
    while (!stack.empty()) {
        const auto [node, parent] = stack.back();
        stack.pop_back();
        ModelFrame frame;
        frame.name = WideOf(node->mName);
        frame.parent = parent;
        frame.transform = RowVectorMatrix(node->mTransformation);
        const int self = static_cast<int>(model.frames.size());
        for (std::uint32_t k = 0; k < node->mNumMeshes; ++k) {
            const std::uint32_t m = node->mMeshes[k];
            if (m >= model.meshes.size()) continue;
            frame.meshes.push_back(m);
            // Several nodes may show the same mesh. Each frame lists it, but the mesh itself
            // records only the first one visited.
            if (model.meshes[m].frame < 0) model.meshes[m].frame = self;
        }
        model.frames.push_back(std::move(frame));
        // Pushed last to first so that they are popped in file order. Testing before the decrement
        // lets the unsigned counter handle zero children.
        for (std::uint32_t c = node->mNumChildren; c-- > 0;) stack.emplace_back(node->mChildren[c], self);
    }
    out = std::move(model);
    return true;
}

// What the reader process hands back: 1 and the model, or 0 and the reason as 32-bit characters.
std::vector<std::uint8_t> ReadForParent(std::span<const std::uint8_t> bytes, const std::wstring& ext) {
    SkinnedModel model;
    std::wstring reason;
    if (ReadWithAssimp(bytes, ext, model, &reason)) {
        std::vector<std::uint8_t> result = SkinnedModelCodec::Encode(model);
        // The leading 1 is the mark TakeFromChild looks for, and it strips it before decoding; the
        // two functions must change together.
        result.insert(result.begin(), 1);
        return result;
    }
    os::BinaryWriter w;
    w.WriteU8(0);
    w.WriteU32(static_cast<std::uint32_t>(reason.size()));
    for (wchar_t c : reason) w.WriteU32(static_cast<std::uint32_t>(c));
    return w.Take();
}

// The bytes come from another process, so they are checked like any input: a model must decode,
// and a reason must have its declared length with nothing after it.
bool TakeFromChild(std::span<const std::uint8_t> result, SkinnedModel& out, std::wstring* error) {
    if (!result.empty() && result[0] == 1) {
        SkinnedModel model;
        std::wstring why;
        if (!SkinnedModelCodec::Decode(result.subspan(1), model, &why))
            return Fail(error, L"the model reader returned a bad model: " + why);
        out = std::move(model);
        return true;
    }
    // Starts again at the first byte, so the status is read once more as part of the failure form.
    os::BinaryReader r(result);
    // Starts at 1 so that an empty result, where the read fails, is not taken for a reported
    // failure.
    std::uint8_t ok = 1;
    std::uint32_t length = 0;
    std::wstring reason;
    // The length is checked against four bytes per character before the string is resized to it.
    if (r.ReadU8(ok) && ok == 0 && r.ReadU32(length) && r.CheckCount(length, 4)) {
        reason.resize(length);
        for (wchar_t& c : reason) {
            std::uint32_t code = 0;
            r.ReadU32(code);
            c = static_cast<wchar_t>(code);
        }
    }
    // Also catches a status byte other than 0 or 1: nothing more is read then, so the reason is
    // still empty.
    if (!r.Ok() || !r.AtEnd() || reason.empty()) return Fail(error, L"the model reader returned a bad result");
    return Fail(error, reason);
}

}  // namespace

// Bytes are checked here first, so a refused file costs no child process. The reading itself
// happens in the child under `timeLimit`, which keeps a hang or crash in the reader out of the
// caller.
bool XMeshImport::LoadModel(std::span<const std::uint8_t> bytes, std::wstring_view extension, SkinnedModel& out,
                            std::wstring* error, std::chrono::milliseconds timeLimit) {
    const std::wstring ext = LowerAscii(extension);
    if (!CheckModelBytes(bytes, ext, error)) return false;
    os::ChildLimits limits;
    limits.time = timeLimit;
    const os::ChildResult child =
        os::RunInChild([&] { return ReadForParent(bytes, ext); }, L"model reader", limits);
    // The child gave no usable answer, which differs from a file Assimp refused: that arrives as
    // an ordinary result and is unpacked by TakeFromChild.
    if (!child.ok) {
        LogLine(os::WideToUtf8(child.reason));
        return Fail(error, child.reason);
    }
    return TakeFromChild(child.bytes, out, error);
}

// Makes the same checks as LoadModel but has neither child process nor time limit, so a long or
// failing read affects the caller directly.
bool XMeshImport::ReadModelInProcess(std::span<const std::uint8_t> bytes, std::wstring_view extension,
                                     SkinnedModel& out, std::wstring* error) {
    const std::wstring ext = LowerAscii(extension);
    return CheckModelBytes(bytes, ext, error) && ReadWithAssimp(bytes, ext, out, error);
}

// Ends a running log first, so that one log at a time is open and the new file replaces the old
// one as the target.
void XMeshImport::StartImportLog(const std::filesystem::path& file) {
    StopImportLog();
    Assimp::DefaultLogger::create(file.string().c_str(), Assimp::Logger::VERBOSE, aiDefaultLogStream_FILE);
}

void XMeshImport::StopImportLog() {
    if (!Assimp::DefaultLogger::isNullLogger()) Assimp::DefaultLogger::kill();
}

void XMeshImport::LogImportInfo(const std::string& text) { LogLine(text); }

}  // namespace sys::gfx
