/*
 * Compares two models or two meshes for a test and reports the place of the first difference.
 * SameModel walks frames, then meshes, then animation sets, handing each mesh's geometry to
 * SameMesh, which uses SameElements for the vertex layout. Both return an AssertionResult, so
 * EXPECT_TRUE prints the named place on failure. No tolerance is applied here, which suits models
 * that should be copies of each other. Lists are compared by position: the same meshes in another
 * order count as different.
 */
#pragma once
// Field-by-field comparison of two SkinnedModels, naming the first field that differs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sys/gfx/SkinnedModel.h"

namespace test_model {

// The size check comes first to keep b[i] in range. Element order matters.
inline bool SameElements(const std::vector<sys::gfx::VertexElement>& a, const std::vector<sys::gfx::VertexElement>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Stream != b[i].Stream || a[i].Offset != b[i].Offset || a[i].Type != b[i].Type ||
            a[i].Method != b[i].Method || a[i].Usage != b[i].Usage || a[i].UsageIndex != b[i].UsageIndex)
            return false;
    return true;
}

inline ::testing::AssertionResult SameMesh(const sys::gfx::MeshData& a, const sys::gfx::MeshData& b) {
    // Makes a failure that carries the field name. "faces" stands for indices and attributes
    // together, "vertices" for the count and the data.
    auto differs = [](const char* field) { return ::testing::AssertionFailure() << "mesh data differ in " << field; };
    if (!SameElements(a.layout.elements, b.layout.elements)) return differs("layout.elements");
    if (a.layout.stride != b.layout.stride || a.layout.fvf != b.layout.fvf) return differs("layout");
    if (a.vertexCount != b.vertexCount || a.vertices != b.vertices) return differs("vertices");
    if (a.indices != b.indices || a.attributes != b.attributes) return differs("faces");
    // The sizes must be equal before the loop, as it indexes b's table up to a's length.
    if (a.attributeTable.size() != b.attributeTable.size()) return differs("attributeTable");
    for (std::size_t i = 0; i < a.attributeTable.size(); ++i) {
        const auto &x = a.attributeTable[i], &y = b.attributeTable[i];
        if (x.attribId != y.attribId || x.faceStart != y.faceStart || x.faceCount != y.faceCount ||
            x.vertexStart != y.vertexStart || x.vertexCount != y.vertexCount)
            return differs("attributeTable");
    }
    if (a.materials.size() != b.materials.size()) return differs("materials");
    for (std::size_t i = 0; i < a.materials.size(); ++i) {
        const auto &x = a.materials[i], &y = b.materials[i];
        if (!(x.diffuse == y.diffuse) || !(x.ambient == y.ambient) || !(x.specular == y.specular) ||
            !(x.emissive == y.emissive) || x.power != y.power || x.textureFileName != y.textureFileName ||
            x.normalMapFileName != y.normalMapFileName)
            return differs("materials");
    }
    if (!(a.bounds.min == b.bounds.min) || !(a.bounds.max == b.bounds.max)) return differs("bounds");
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SameModel(const sys::gfx::SkinnedModel& a, const sys::gfx::SkinnedModel& b) {
    auto differs = [](const std::string& field) {
        return ::testing::AssertionFailure() << "models differ in " << field;
    };
    if (a.frames.size() != b.frames.size()) return differs("frame count");
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        const auto &x = a.frames[i], &y = b.frames[i];
        // Parents and mesh lists are indices, so they match only when both models number their
        // frames and meshes alike.
        if (x.name != y.name || x.parent != y.parent || !(x.transform == y.transform) || x.meshes != y.meshes)
            return differs("frame " + std::to_string(i));
    }
    if (a.meshes.size() != b.meshes.size()) return differs("mesh count");
    for (std::size_t i = 0; i < a.meshes.size(); ++i) {
        const auto &x = a.meshes[i], &y = b.meshes[i];
        const std::string at = "mesh " + std::to_string(i);
        if (x.name != y.name || x.frame != y.frame || x.maxInfluences != y.maxInfluences ||
            x.nonTriangleFaces != y.nonTriangleFaces || x.blendIndices != y.blendIndices ||
            x.blendWeights != y.blendWeights)
            return differs(at);
        // Keeps SameMesh's own message and adds the mesh, giving for example "mesh data differ in
        // vertices of mesh 0".
        if (auto same = SameMesh(x.mesh, y.mesh); !same) return same << " of " << at;
        // A differing bone count is reported apart from a differing bone, and has to be settled
        // before y.bones[k] is read.
        if (x.bones.size() != y.bones.size()) return differs(at + " bones");
        for (std::size_t k = 0; k < x.bones.size(); ++k) {
            const auto &p = x.bones[k], &q = y.bones[k];
            if (p.name != q.name || p.frame != q.frame || !(p.offset == q.offset) || p.vertices != q.vertices ||
                p.weights != q.weights)
                return differs(at + " bone " + std::to_string(k));
        }
    }
    if (a.animationSets.size() != b.animationSets.size()) return differs("animation set count");
    for (std::size_t i = 0; i < a.animationSets.size(); ++i) {
        const auto &x = a.animationSets[i], &y = b.animationSets[i];
        // The track count is settled here, so the track loop below can index both sets; a
        // differing count is reported under the set, not under a track.
        if (x.name != y.name || x.ticksPerSecond != y.ticksPerSecond || x.duration != y.duration ||
            x.tracks.size() != y.tracks.size())
            return differs("animation set " + std::to_string(i));
        for (std::size_t t = 0; t < x.tracks.size(); ++t) {
            const auto &p = x.tracks[t], &q = y.tracks[t];
            // Serves positions and scales, which are both lists of VectorKey; rotations are
            // compared in the loop further down.
            auto sameKeys = [](const std::vector<sys::gfx::VectorKey>& u, const std::vector<sys::gfx::VectorKey>& v) {
                if (u.size() != v.size()) return false;
                for (std::size_t k = 0; k < u.size(); ++k)
                    if (u[k].time != v[k].time || !(u[k].value == v[k].value)) return false;
                return true;
            };
            // The flag also guards the loop: with 3 keys against 2 it starts false, so the loop
            // does not run and q.rotations[k] is not read past its end. It stops the loop at the
            // first differing key too.
            bool rotations = p.rotations.size() == q.rotations.size();
            for (std::size_t k = 0; rotations && k < p.rotations.size(); ++k)
                rotations = p.rotations[k].time == q.rotations[k].time && p.rotations[k].value == q.rotations[k].value;
            if (p.frameName != q.frameName || p.frame != q.frame || !sameKeys(p.positions, q.positions) ||
                !sameKeys(p.scales, q.scales) || !rotations)
                return differs("animation set " + std::to_string(i) + " track " + std::to_string(t));
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace test_model
