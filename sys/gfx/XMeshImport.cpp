#include "sys/gfx/XMeshImport.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "sys/os/BinaryReader.h"
#include "sys/os/FileIO.h"
#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

using math::Mat4;
using math::Vec3;
using math::Vec4;

bool Fail(std::wstring* error, const std::wstring& text) {
    if (error) *error = text;
    return false;
}

// Assimp's ".x" reader turns the file into a right-handed space (z negated, winding and v
// flipped); converting back to left-handed undoes exactly that, so vertices, faces and texture
// coordinates come out as the file wrote them.
constexpr unsigned kBaseFlags = aiProcess_ConvertToLeftHanded | aiProcess_JoinIdenticalVertices |
                                aiProcess_Triangulate | aiProcess_ValidateDataStructure;

// Assimp matrices act on column vectors; ours on row vectors: the same numbers transposed.
Mat4 ToMat4(const aiMatrix4x4& m) {
    return Mat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4);
}

std::wstring ToWide(const aiString& s) { return os::Utf8ToWide(std::string_view(s.C_Str(), s.length)); }

bool IsNumberBoundary(std::uint8_t c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ';' || c == '{';
}

// Text files: every plain integer (a count or an index) must be at most the file size, since
// each element it counts takes at least a byte. Floats, names, strings and GUIDs are skipped.
bool CheckText(std::span<const std::uint8_t> bytes, std::wstring* error) {
    const std::size_t n = bytes.size();
    std::size_t i = 16;
    while (i < n) {
        const std::uint8_t c = bytes[i];
        if (c == '"') {
            for (++i; i < n && bytes[i] != '"'; ++i) {}
            ++i;
        } else if (c == '<') {
            for (++i; i < n && bytes[i] != '>'; ++i) {}
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < n && bytes[i + 1] == '/')) {
            for (; i < n && bytes[i] != '\n'; ++i) {}
        } else if (c >= '0' && c <= '9') {
            const std::size_t start = i;
            std::uint64_t value = 0;
            for (; i < n && bytes[i] >= '0' && bytes[i] <= '9'; ++i)
                value = std::min<std::uint64_t>(value * 10 + (bytes[i] - '0'), std::uint64_t(1) << 40);
            const bool plain = (start == 0 || IsNumberBoundary(bytes[start - 1])) &&
                               (i == n || IsNumberBoundary(bytes[i]) || bytes[i] == '}');
            if (plain && value > n) return Fail(error, L"a count in the .x file is larger than the file");
            // Skip the rest of a word or float that began with this digit run.
            for (; i < n && (std::isalnum(bytes[i]) || bytes[i] == '.' || bytes[i] == '_' || bytes[i] == '-' ||
                             bytes[i] == '+');
                 ++i) {}
        } else {
            ++i;
        }
    }
    return true;
}

// Binary files: walk the token stream; lists must fit in what is left and integers (counts and
// indices) must be at most the file size.
bool CheckBinary(std::span<const std::uint8_t> bytes, std::size_t floatBytes, std::wstring* error) {
    os::BinaryReader r(bytes);
    r.Seek(16);
    const std::uint64_t limit = bytes.size();
    while (!r.AtEnd()) {
        std::uint16_t token = 0;
        if (!r.ReadU16(token)) break;
        std::uint32_t count = 0;
        switch (token) {
        case 1:  // name
        case 2:  // string
            if (!r.ReadU32(count) || !r.Skip(count)) return Fail(error, L"the .x file is truncated");
            break;
        case 3:  // integer
            if (!r.ReadU32(count)) return Fail(error, L"the .x file is truncated");
            if (count > limit) return Fail(error, L"a count in the .x file is larger than the file");
            break;
        case 5:  // GUID
            if (!r.Skip(16)) return Fail(error, L"the .x file is truncated");
            break;
        case 6:  // integer list
            if (!r.ReadU32(count) || !r.CheckCount(count, 4)) return Fail(error, L"the .x file is truncated");
            for (std::uint32_t k = 0; k < count; ++k) {
                std::uint32_t v = 0;
                r.ReadU32(v);
                if (v > limit) return Fail(error, L"a count in the .x file is larger than the file");
            }
            break;
        case 7:  // float list
            if (!r.ReadU32(count) || !r.CheckCount(count, floatBytes) || !r.Skip(std::size_t(count) * floatBytes))
                return Fail(error, L"the .x file is truncated");
            break;
        default:
            if (!((token >= 10 && token <= 20) || token == 31 || (token >= 40 && token <= 53)))
                return Fail(error, L"the .x file has an unknown token");
        }
    }
    if (!r.Ok()) return Fail(error, L"the .x file is truncated");
    return true;
}

struct ImportedScene {
    Assimp::Importer importer;
    const aiScene* scene = nullptr;
};

bool Import(std::span<const std::uint8_t> bytes, unsigned flags, ImportedScene& out, std::wstring* error) {
    if (!XMeshImport::CheckFile(bytes, error)) return false;
    out.scene = out.importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, "x");
    if (!out.scene || !out.scene->mRootNode) {
        std::string why = out.importer.GetErrorString();
        return Fail(error, os::Utf8ToWide(why.empty() ? "the .x file cannot be read" : why));
    }
    return true;
}

std::vector<MeshMaterial> Materials(const aiScene* scene) {
    std::vector<MeshMaterial> materials;
    for (unsigned i = 0; i < scene->mNumMaterials; ++i) {
        const aiMaterial* m = scene->mMaterials[i];
        MeshMaterial material;
        aiColor4D c;
        if (m->Get(AI_MATKEY_COLOR_DIFFUSE, c) == AI_SUCCESS) material.diffuse = Vec4(c.r, c.g, c.b, c.a);
        if (m->Get(AI_MATKEY_COLOR_AMBIENT, c) == AI_SUCCESS) material.ambient = Vec4(c.r, c.g, c.b, c.a);
        if (m->Get(AI_MATKEY_COLOR_SPECULAR, c) == AI_SUCCESS) material.specular = Vec4(c.r, c.g, c.b, c.a);
        if (m->Get(AI_MATKEY_COLOR_EMISSIVE, c) == AI_SUCCESS) material.emissive = Vec4(c.r, c.g, c.b, c.a);
        float power = 0;
        if (m->Get(AI_MATKEY_SHININESS, power) == AI_SUCCESS) material.power = power;
        aiString path;
        if (m->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) material.textureFileName = ToWide(path);
        materials.push_back(std::move(material));
    }
    return materials;
}

// The layout the file's meshes need: position, and normals, colours and texture sets where any
// mesh has them.
VertexLayout LayoutFor(const std::vector<const aiMesh*>& meshes) {
    bool normals = false, colours = false;
    unsigned sets = 0;
    for (const aiMesh* m : meshes) {
        normals |= m->HasNormals();
        colours |= m->HasVertexColors(0);
        for (unsigned s = 0; s < 2; ++s)
            if (m->HasTextureCoords(s)) sets = std::max(sets, s + 1);
    }
    std::uint32_t fvf = D3DFVF_XYZ | (normals ? std::uint32_t(D3DFVF_NORMAL) : 0u) |
                        (colours ? std::uint32_t(D3DFVF_DIFFUSE) : 0u) |
                        (sets << D3DFVF_TEXCOUNT_SHIFT);
    return *VertexLayout::FromFvf(fvf);
}

// Appends one Assimp mesh (moved by `transform`, a row-vector matrix) to `out`.
bool AppendMesh(const aiMesh* m, const Mat4& transform, MeshData& out, std::wstring* error) {
    const std::uint32_t base = out.vertexCount;
    if (std::uint64_t(base) + m->mNumVertices > MeshData::kMaxVertices)
        return Fail(error, os::FormatW(L"the mesh has more than %u vertices", MeshData::kMaxVertices));
    out.vertexCount += m->mNumVertices;
    out.vertices.resize(std::size_t(out.vertexCount) * out.layout.stride, 0);
    Mat4 normalMatrix;
    float det = 0;
    math::MatrixInverse(&normalMatrix, &det, transform);
    math::MatrixTranspose(&normalMatrix, normalMatrix);
    for (unsigned v = 0; v < m->mNumVertices; ++v) {
        const std::uint32_t index = base + v;
        Vec3 p(m->mVertices[v].x, m->mVertices[v].y, m->mVertices[v].z);
        math::Vec3TransformCoord(&p, p, transform);
        out.Set(index, D3DDECLUSAGE_POSITION, 0, Vec4(p, 1));
        if (m->HasNormals()) {
            Vec3 n(m->mNormals[v].x, m->mNormals[v].y, m->mNormals[v].z);
            math::Vec3TransformNormal(&n, n, normalMatrix);
            if (math::Vec3LengthSq(n) > 0) math::Vec3Normalize(&n, n);
            out.Set(index, D3DDECLUSAGE_NORMAL, 0, Vec4(n, 0));
        }
        if (m->HasVertexColors(0)) {
            const aiColor4D& c = m->mColors[0][v];
            out.Set(index, D3DDECLUSAGE_COLOR, 0, Vec4(c.r, c.g, c.b, c.a));
        }
        for (unsigned s = 0; s < 2; ++s)
            if (m->HasTextureCoords(s))
                out.Set(index, D3DDECLUSAGE_TEXCOORD, static_cast<std::uint8_t>(s),
                        Vec4(m->mTextureCoords[s][v].x, m->mTextureCoords[s][v].y, 0, 0));
    }
    for (unsigned f = 0; f < m->mNumFaces; ++f) {
        const aiFace& face = m->mFaces[f];
        if (face.mNumIndices != 3) continue;  // points and lines have no place in a triangle list
        for (unsigned k = 0; k < 3; ++k) {
            if (face.mIndices[k] >= m->mNumVertices) return Fail(error, L"the .x file has a face index out of range");
            out.indices.push_back(static_cast<std::uint16_t>(base + face.mIndices[k]));
        }
        out.attributes.push_back(m->mMaterialIndex);
    }
    return true;
}

void CollectMeshes(const aiScene* scene, const aiNode* node, const aiMatrix4x4& parent,
                   std::vector<std::pair<const aiMesh*, aiMatrix4x4>>& out, int depth) {
    if (depth > 256) return;  // a hierarchy this deep is not a model
    const aiMatrix4x4 global = parent * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i)
        if (node->mMeshes[i] < scene->mNumMeshes) out.emplace_back(scene->mMeshes[node->mMeshes[i]], global);
    for (unsigned i = 0; i < node->mNumChildren; ++i) CollectMeshes(scene, node->mChildren[i], global, out, depth + 1);
}

bool LoadFileBytes(const std::filesystem::path& path, std::vector<std::uint8_t>& bytes, std::wstring* error) {
    std::string why;
    if (!os::ReadWholeFile(path, bytes, &why, std::uint64_t(1) << 30))
        return Fail(error, os::Utf8ToWide(why.empty() ? "the file cannot be read" : why));
    return true;
}

}  // namespace

bool XMeshImport::CheckFile(std::span<const std::uint8_t> bytes, std::wstring* error) {
    if (bytes.size() < 16 || std::memcmp(bytes.data(), "xof ", 4) != 0) return Fail(error, L"not an .x file");
    const std::string format(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
    const std::string floats(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
    if (floats != "0032" && floats != "0064") return Fail(error, L"the .x file header is damaged");
    if (format == "txt ") return CheckText(bytes, error);
    if (format == "bin ") return CheckBinary(bytes, floats == "0064" ? 8 : 4, error);
    if (format == "tzip" || format == "bzip") return Fail(error, L"compressed .x files are not supported");
    return Fail(error, L"the .x file header is damaged");
}

bool XMeshImport::LoadMesh(std::span<const std::uint8_t> bytes, MeshData& out, std::wstring* error) {
    ImportedScene imported;
    if (!Import(bytes, kBaseFlags | aiProcess_SortByPType, imported, error)) return false;
    const aiScene* scene = imported.scene;

    std::vector<std::pair<const aiMesh*, aiMatrix4x4>> meshes;
    CollectMeshes(scene, scene->mRootNode, aiMatrix4x4(), meshes, 0);
    if (meshes.empty()) return Fail(error, L"the .x file has no mesh");
    // Grouped by material so that each subset's vertices are one range.
    std::stable_sort(meshes.begin(), meshes.end(),
                     [](const auto& a, const auto& b) { return a.first->mMaterialIndex < b.first->mMaterialIndex; });
    std::vector<const aiMesh*> list;
    for (const auto& m : meshes) list.push_back(m.first);

    MeshData mesh;
    mesh.layout = LayoutFor(list);
    for (const auto& [m, transform] : meshes)
        if (!AppendMesh(m, ToMat4(transform), mesh, error)) return false;
    if (mesh.indices.empty()) return Fail(error, L"the .x file has no triangles");
    mesh.materials = Materials(scene);
    mesh.BuildAttributeTable();
    mesh.ComputeBounds();
    out = std::move(mesh);
    return true;
}

bool XMeshImport::LoadMeshFile(const std::filesystem::path& path, MeshData& out, std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    return LoadFileBytes(path, bytes, error) && LoadMesh(bytes, out, error);
}

bool XMeshImport::LoadSkinned(std::span<const std::uint8_t> bytes, SkinnedModel& out, std::wstring* error) {
    ImportedScene imported;
    if (!Import(bytes, kBaseFlags | aiProcess_LimitBoneWeights, imported, error)) return false;
    const aiScene* scene = imported.scene;
    SkinnedModel model;

    // Frames, parents first.
    std::vector<std::pair<const aiNode*, int>> pending{{scene->mRootNode, -1}};
    std::vector<const aiNode*> nodes;
    for (std::size_t next = 0; next < pending.size(); ++next) {
        auto [node, parent] = pending[next];
        if (model.frames.size() > 100000) return Fail(error, L"the .x file has too many frames");
        ModelFrame frame;
        frame.name = ToWide(node->mName);
        frame.parent = parent;
        frame.transform = ToMat4(node->mTransformation);
        const int self = static_cast<int>(model.frames.size());
        model.frames.push_back(std::move(frame));
        nodes.push_back(node);
        for (unsigned i = 0; i < node->mNumChildren; ++i) pending.emplace_back(node->mChildren[i], self);
    }

    const std::vector<MeshMaterial> materials = Materials(scene);
    for (std::size_t f = 0; f < nodes.size(); ++f) {
        const aiNode* node = nodes[f];
        if (node->mNumMeshes == 0) continue;
        std::vector<const aiMesh*> parts;
        for (unsigned i = 0; i < node->mNumMeshes; ++i)
            if (node->mMeshes[i] < scene->mNumMeshes) parts.push_back(scene->mMeshes[node->mMeshes[i]]);
        SkinnedMesh skinned;
        skinned.name = model.frames[f].name;
        skinned.frame = static_cast<int>(f);
        skinned.mesh.layout = LayoutFor(parts);
        std::map<std::string, std::size_t> boneByName;
        for (const aiMesh* m : parts) {
            const std::uint32_t base = skinned.mesh.vertexCount;
            if (!AppendMesh(m, Mat4(), skinned.mesh, error)) return false;
            for (unsigned b = 0; b < m->mNumBones; ++b) {
                const aiBone* bone = m->mBones[b];
                auto [it, added] = boneByName.emplace(bone->mName.C_Str(), skinned.bones.size());
                if (added) {
                    MeshBone mb;
                    mb.name = ToWide(bone->mName);
                    mb.frame = model.FindFrame(mb.name);
                    mb.offset = ToMat4(bone->mOffsetMatrix);
                    skinned.bones.push_back(std::move(mb));
                }
                MeshBone& target = skinned.bones[it->second];
                for (unsigned w = 0; w < bone->mNumWeights; ++w) {
                    if (bone->mWeights[w].mVertexId >= m->mNumVertices)
                        return Fail(error, L"the .x file has a bone weight for a vertex out of range");
                    target.vertices.push_back(base + bone->mWeights[w].mVertexId);
                    target.weights.push_back(bone->mWeights[w].mWeight);
                }
            }
        }
        skinned.mesh.materials = materials;
        skinned.mesh.BuildAttributeTable();
        skinned.mesh.ComputeBounds();
        if (skinned.bones.size() > 255) return Fail(error, L"the .x mesh has more than 255 bones");
        if (!skinned.bones.empty()) {
            // The four strongest influences of each vertex, normalised.
            std::vector<std::vector<std::pair<float, std::uint8_t>>> influences(skinned.mesh.vertexCount);
            for (std::size_t b = 0; b < skinned.bones.size(); ++b)
                for (std::size_t k = 0; k < skinned.bones[b].vertices.size(); ++k)
                    influences[skinned.bones[b].vertices[k]].emplace_back(skinned.bones[b].weights[k],
                                                                          static_cast<std::uint8_t>(b));
            skinned.blendIndices.assign(skinned.mesh.vertexCount, {0, 0, 0, 0});
            skinned.blendWeights.assign(skinned.mesh.vertexCount, {0, 0, 0, 0});
            for (std::uint32_t v = 0; v < skinned.mesh.vertexCount; ++v) {
                auto& list = influences[v];
                std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first > b.first; });
                if (list.size() > 4) list.resize(4);
                skinned.maxInfluences = std::max<std::uint32_t>(skinned.maxInfluences, std::uint32_t(list.size()));
                float sum = 0;
                for (auto& [w, b] : list) sum += w;
                for (std::size_t k = 0; k < list.size(); ++k) {
                    skinned.blendIndices[v][k] = list[k].second;
                    skinned.blendWeights[v][k] = sum > 0 ? list[k].first / sum : 0;
                }
            }
        }
        model.frames[f].meshes.push_back(static_cast<std::uint32_t>(model.meshes.size()));
        model.meshes.push_back(std::move(skinned));
    }

    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
        const aiAnimation* anim = scene->mAnimations[a];
        AnimationSet set;
        set.name = ToWide(anim->mName);
        set.ticksPerSecond = anim->mTicksPerSecond;
        set.duration = anim->mDuration;
        for (unsigned c = 0; c < anim->mNumChannels; ++c) {
            const aiNodeAnim* channel = anim->mChannels[c];
            AnimationTrack track;
            track.frameName = ToWide(channel->mNodeName);
            track.frame = model.FindFrame(track.frameName);
            for (unsigned k = 0; k < channel->mNumPositionKeys; ++k) {
                const auto& key = channel->mPositionKeys[k];
                track.positions.push_back({key.mTime, Vec3(key.mValue.x, key.mValue.y, key.mValue.z)});
            }
            for (unsigned k = 0; k < channel->mNumRotationKeys; ++k) {
                // Assimp reads a quaternion key as the rotation it stands for (the file stores its
                // inverse); MatrixRotationQuaternion of the same components is that rotation's
                // row-vector matrix, so the components carry over as they are.
                const auto& key = channel->mRotationKeys[k];
                track.rotations.push_back(
                    {key.mTime, math::Quat(key.mValue.x, key.mValue.y, key.mValue.z, key.mValue.w)});
            }
            for (unsigned k = 0; k < channel->mNumScalingKeys; ++k) {
                const auto& key = channel->mScalingKeys[k];
                track.scales.push_back({key.mTime, Vec3(key.mValue.x, key.mValue.y, key.mValue.z)});
            }
            set.tracks.push_back(std::move(track));
        }
        model.animationSets.push_back(std::move(set));
    }
    out = std::move(model);
    return true;
}

bool XMeshImport::LoadSkinnedFile(const std::filesystem::path& path, SkinnedModel& out, std::wstring* error) {
    std::vector<std::uint8_t> bytes;
    return LoadFileBytes(path, bytes, error) && LoadSkinned(bytes, out, error);
}

}  // namespace sys::gfx
