/*
 * Lets the engine's own fill and index-writing routines run against ordinary vectors, so tests can
 * read the resulting vertices and indices directly. A test describes shapes with Cylinder, wraps
 * them with Part, adding levels through Level if wanted, and hands the parts to Make, which runs
 * the first build. The descriptions stay in the fixture because the mesh data and the tests go on
 * using them after Make returns: a test edits a shape, calls Build again and reads the computed
 * ends back from the shape.
 */
#pragma once
// Primitive tests: cylinder descriptions kept alive by the fixture, and a mesh data whose
// buffers are plain memory, so that the generator runs without a device.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/DescPrimitiveMeshData.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/mesh/primitive/PrimitiveGeometry.h"
#include "engine/mesh/primitive/PrimitiveLODDesc.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::Mesh::testing {

class MemoryPrimitiveMeshData : public zePrimitiveMeshData {
public:
    using zePrimitiveMeshData::zePrimitiveMeshData;

    int Update() override { return 1; }
    int UpdateList() override { return 1; }
    // Starts from an empty set, so a repeated call replaces the lists and does not append to them.
    // Each level gets one list covering all copies: 5 copies of 56 triangles need 5 * 56 * 3 = 840
    // indices. The writer must fill the list exactly, which the expectation below checks.
    int CreateIndexBuffers(std::int32_t copies) override {
        indexLists.clear();
        for (std::size_t level = 0; level < Levels().size(); ++level) {
            std::vector<std::uint16_t> list(static_cast<std::size_t>(copies * Levels()[level]->triangleCount * 3));
            const std::int32_t written =
                WritePrimitiveIndices(*this, copies, static_cast<std::int32_t>(level), list.data());
            EXPECT_EQ(static_cast<std::size_t>(written), list.size());
            indexLists.push_back(std::move(list));
        }
        return 1;
    }
    // Counts its calls so a test can tell a rebuild that reuses the buffer from one that creates
    // it again. The vertices start zeroed, and the tests find an ungridded mesh under cell -1.
    zeMeshVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t cell) override {
        ++createdVertexBuffers;
        buffers[cell].assign(static_cast<std::size_t>(copies * GetTotalVertices()), zeMeshVertex{});
        return LockVertexBuffer(cell);
    }
    // Gives null for a cell that was not created or holds no vertices. The pointer refers to the
    // vector's own storage, so a later CreateVertexBuffer for the same cell may invalidate it.
    zeMeshVertex* LockVertexBuffer(std::int32_t cell) override {
        auto it = buffers.find(cell);
        return it == buffers.end() || it->second.empty() ? nullptr : it->second.data();
    }
    int UnlockVertexBuffer(std::int32_t) override { return 1; }
    int BuildBuffers(std::int32_t flag) override { return FillPrimitiveBuffers(*this, flag); }

    std::map<std::int32_t, std::vector<zeMeshVertex>> buffers;
    std::vector<std::vector<std::uint16_t>> indexLists;
    int createdVertexBuffers = 0;
};

class PrimitiveTest : public ::Zelta::testing::EngineTest {
protected:
    // A cylinder with no joints, no ground and no link.
    zeCylinderDesc* Cylinder(float radius, float length, std::int32_t sides, Vec3 centre, Vec3 direction,
                             std::uint8_t square = 0) {
        // Held through unique_ptr so that the raw pointers given to tests and parts stay valid
        // when the vector grows.
        cylinders.push_back(std::make_unique<zeCylinderDesc>(radius, length, sides, centre.x, centre.y, centre.z,
                                                             direction.x, direction.y, direction.z, 0, 0, 0, -1, -1, 0,
                                                             0, nullptr, square));
        return cylinders.back().get();
    }
    zePrimitiveLODDesc* Level(float distance, float fraction) {
        levels.push_back(std::make_unique<zePrimitiveLODDesc>(L"Support LOD Desc 1", distance, fraction));
        return levels.back().get();
    }
    zePrimitiveDesc* Part(std::vector<zePrimitiveDataDesc*> shapes, std::vector<zePrimitiveLODDesc*> lods = {},
                          std::int32_t uvKind = 2, std::wstring material = L"Support Material") {
        // A part without explicit levels gets a single one at distance 0 with the full fraction,
        // so it keeps all its triangles.
        if (lods.empty()) lods.push_back(Level(0.0f, 1.0f));
        parts.push_back(std::make_unique<zePrimitiveDesc>(L"Support", std::move(shapes), std::move(lods),
                                                          std::move(material), uvKind));
        return parts.back().get();
    }
    // Builds (first build) a mesh data of the given parts.
    std::unique_ptr<MemoryPrimitiveMeshData> Make(std::vector<const zePrimitiveDesc*> partList, Vec3 position = {},
                                                  Vec3 rotation = {}, MeshDesc* meshDesc = nullptr,
                                                  zeIEventManager* scene = nullptr) {
        // The record lives only for this call while the mesh data is returned, so later rebuilds
        // run without it. The parts, scene and mesh description it points to belong to the fixture
        // or the calling test.
        zeDescPrimitiveMeshData record(L"Support 0 MD", position, rotation, std::move(partList), scene, meshDesc);
        auto data = std::make_unique<MemoryPrimitiveMeshData>(&record);
        data->Build(0);
        return data;
    }

    // Members are destroyed in reverse order, so the parts go before the levels and cylinders they
    // point to.
    std::vector<std::unique_ptr<zeCylinderDesc>> cylinders;
    std::vector<std::unique_ptr<zePrimitiveLODDesc>> levels;
    std::vector<std::unique_ptr<zePrimitiveDesc>> parts;
};

inline void ExpectVec3Near(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace Zelta::Mesh::testing
