/*
 * Checks billboards from their description through mesh data, instances and the draw queue to the
 * draws and constants seen by a recording device. An instance's own render event puts it in the
 * billboard's queue, and the billboard's render event then draws and empties that queue. Grass
 * takes another path: the mesh data splits a field into cells of blades, and PlaceOnTerrain hangs
 * a record for each cell on the instance's user pointer. Several managers are reached as
 * singletons, so tests set the current camera or wind before they depend on it.
 */
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/RenderStateManager.h"
#include "engine/material/Material.h"
#include "engine/material/TexturePlatform.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "engine/mesh/billboard/BillboardPlatform.h"
#include "engine/mesh/billboard/DescBillboardMeshData.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindDirectionDesc.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "engine/proceduralgardens/WindVelocityDesc.h"
#include "engine/project/MeshDesc.h"
#include "engine/terrain/Terrain.h"
#include "sys/gfx/ImageIO.h"
#include "sys/gfx/VertexDeclarationObject.h"
#include "sys/os/Random.h"
#include "tests/engine/mesh/StaticMeshFixture.h"
#include "tests/engine/project/ImageFixture.h"

namespace Zelta::Mesh::testing {
namespace {

// Ground at height x / 10 up to x = `edge`, none beyond.
class SlopeTerrain : public zeITerrain {
public:
    explicit SlopeTerrain(float edge) : m_Edge(edge) {}
    zePickResult* Pick(zePickResult* result, const zePickRay&) override { return result; }
    // Ground exists up to and including the edge. Beyond it the result is 0 and the height is left
    // untouched, so a caller must look at the result first.
    int GetHeightAt(float* height, float*, float x, float, Vec3*) override {
        if (x > m_Edge) return 0;
        *height = x / 10.0f;
        return 1;
    }

private:
    float m_Edge;
};

// Ground of one height whose slope is 0 west of x = 5 and 2 from there on, with a mesh data of
// 16 x 16 grid points (150 units square) carrying 2 x 1 texel mask and colour maps.
class PaintedTerrain : public zeITerrain, public zeITerrainMeshData {
public:
    // Picking hits nothing here and hands the caller's result back unchanged, since placement asks
    // only for heights.
    zePickResult* Pick(zePickResult* result, const zePickRay&) override { return result; }
    int GetHeightAt(float* h, float* slope, float x, float, Vec3*) override {
        *h = height;
        *slope = x < 5.0f ? 0.0f : 2.0f;
        return 1;
    }
    // The class is its own mesh data, so one object serves both interfaces. Clearing hasData
    // stands for terrain without mesh data.
    zeITerrainMeshData* GetTerrainMeshData() override { return hasData ? this : nullptr; }
    // 16 grid points make 15 intervals, which at 10 units each give the 150 units of the square.
    int GetGridSize(float size[2]) override { return Size(size, 16, 16); }
    int GetColourMapSize(float size[2]) override { return Size(size, 2, 1); }
    int GetColourMap(const float** texels) override {
        *texels = colours.data();
        return 1;
    }
    int GetMaskMapSize(float size[2]) override { return Size(size, 2, 1); }
    // The pointer is set even when the map counts as unreadable, so only the return value tells
    // the caller whether it may use the texels.
    int GetMaskMap(const float** texels) override {
        *texels = mask.data();
        return maskReadable ? 1 : 0;
    }

    float height = 3.0f;
    bool hasData = true, maskReadable = true;
    // Two texels of four floats each, the western one first. The default mask is white and the
    // colour map has a different colour in each half.
    std::vector<float> mask = std::vector<float>(8, 1.0f);
    std::vector<float> colours{0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f};

private:
    static int Size(float size[2], float x, float z) {
        size[0] = x;
        size[1] = z;
        return 1;
    }
};

class BillboardTest : public StaticMeshTest {
protected:
    // The Leaf material must exist before a billboard is made, because Make passes only its name.
    // The sink is cleared last, so a test that expects no messages counts only its own.
    void SetUp() override {
        StaticMeshTest::SetUp();
        GetMaterialManager()->Init();
        manager = GetMeshManager();
        manager->Init();
        material = GetMaterialManager()->CreateMaterial(L"Leaf", zeMaterialDescription{}, 0, 0, 0, nullptr);
        ASSERT_NE(material, nullptr);
        sink.Clear();
    }

    // With an unknown material name the result is still a billboard, but one without a mesh group,
    // so Data must not be used on it.
    zeBillboard* Make(const std::wstring& name, MeshDesc* desc = nullptr, const std::wstring& mat = L"Leaf") {
        return dynamic_cast<zeBillboard*>(manager->CreateBillboard(name, mat, desc, 0, nullptr));
    }
    static zeBillboardMeshDataPlatform* Data(zeBillboard* billboard) {
        return dynamic_cast<zeBillboardMeshDataPlatform*>(billboard->GetMeshGroup(0)->GetMeshData());
    }
    template <class T>
    static std::vector<T> Contents(sys::gfx::IVertexBuffer* buffer) {
        // The element count comes from the buffer's byte size, so T has to match the vertex layout
        // that was written. A lock of offset 0 and size 0 covers the whole buffer.
        sys::gfx::VertexBufferDesc desc{};
        buffer->GetDesc(&desc);
        void* memory = nullptr;
        buffer->Lock(0, 0, &memory, sys::gfx::D3DLOCK_READONLY);
        std::vector<T> out(desc.Size / sizeof(T));
        std::memcpy(out.data(), memory, out.size() * sizeof(T));
        buffer->Unlock();
        return out;
    }
    std::vector<std::uint16_t> IndicesOf(sys::gfx::IIndexBuffer* buffer) {
        sys::gfx::IndexBufferDesc desc{};
        buffer->GetDesc(&desc);
        void* memory = nullptr;
        buffer->Lock(0, 0, &memory, sys::gfx::D3DLOCK_READONLY);
        // Indices are 16 bits wide, hence two bytes for each.
        std::vector<std::uint16_t> out(desc.Size / 2);
        std::memcpy(out.data(), memory, out.size() * 2);
        buffer->Unlock();
        return out;
    }
    // Draws what is already queued, so the instances must have had their render event before this
    // call. Earlier recorded draws are dropped, which lets tests count from zero.
    void DrawQueue(zeBillboard* billboard) {
        device->draws.clear();
        device->BeginScene();
        // The own normal pass: material, mesh data's Prepare, states, then DrawGroup.
        billboard->Dispatch(ZE_EVENT_HOUSEKEEPING);
        billboard->Dispatch(ZE_EVENT_RENDER);
        device->EndScene();
    }

    static MeshDesc GrassDesc(std::int32_t cellsX, std::int32_t cellsZ, std::int32_t bladesX, std::int32_t bladesZ,
                              const Vec3& minSize, const Vec3& maxSize) {
        MeshDesc desc;
        // This flag is what turns the description into a grass field. The Y counts of sections and
        // copies run along z on the ground.
        desc.m_GridAligned = 1;
        desc.m_SectionsX = cellsX;
        desc.m_SectionsY = cellsZ;
        desc.m_CopiesX = bladesX;
        desc.m_CopiesY = bladesZ;
        desc.m_ScaleMin = minSize;
        desc.m_ScaleMax = maxSize;
        return desc;
    }
    using CellRecord = zeBillboardMeshDataPlatform::GrassInstanceCellRecord;
    // The per-cell records grass placement gave the instance.
    static const CellRecord* Cells(zeIInstance* instance) {
        // The user pointer is null when no blade was placed, so tests check the placement result
        // or the pointer before indexing. The array has one record per cell of the field.
        return static_cast<const CellRecord*>(instance->GetUserPointer());
    }

    zeIMeshManager* manager = nullptr;
    zeIMaterial* material = nullptr;
};

TEST_F(BillboardTest, CopiesHoldTheirQuadsWithConsecutiveConstantSlots) {
    MeshDesc desc;
    desc.m_Copies = 10;
    zeBillboard* billboard = Make(L"Fern", &desc);
    ASSERT_NE(billboard, nullptr);
    ASSERT_TRUE(billboard->IsComplete());
    EXPECT_NE(manager->FindBillboardMeshData(L"Fern MD"), nullptr);
    zeBillboardMeshDataPlatform* data = Data(billboard);
    ASSERT_NE(data, nullptr);
    // The totals are for a single copy, so they are multiplied: 4 vertices and 2 triangles times
    // 10 copies.
    EXPECT_EQ(data->GetTotalVertices() * data->GetCopyCount(), 40);
    EXPECT_EQ(data->GetTotalTriangles() * data->GetCopyCount(), 20);
    const auto vertices = Contents<zeBillboardVertex>(data->GetVertexBuffer());
    const auto indices = IndicesOf(data->GetIndexBuffer());
    ASSERT_EQ(vertices.size(), 40u);
    ASSERT_EQ(indices.size(), 60u);
    // Quad q owns vertices 4q to 4q + 3 and six indices. For q = 2 these are 8, 9, 10 and 8, 10,
    // 11, and its four vertices carry slot 2, which picks that quad's constants.
    for (int q = 0; q < 10; ++q) {
        const std::uint16_t b = static_cast<std::uint16_t>(4 * q);
        EXPECT_EQ(
            std::vector<std::uint16_t>(indices.begin() + 6 * q, indices.begin() + 6 * q + 6),
            (std::vector<std::uint16_t>{b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2), b,
                                        static_cast<std::uint16_t>(b + 2), static_cast<std::uint16_t>(b + 3)}));
        for (int k = 0; k < 4; ++k) EXPECT_EQ(vertices[static_cast<std::size_t>(4 * q + k)].slot, float(q));
    }
    // Corners in order around the centre, the whole texture on them.
    const float expected[4][4] = {{-0.5f, -0.5f, 0, 1}, {-0.5f, 0.5f, 0, 0}, {0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 1}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(vertices[static_cast<std::size_t>(k)].width, expected[k][0]);
        EXPECT_EQ(vertices[static_cast<std::size_t>(k)].height, expected[k][1]);
        EXPECT_EQ(vertices[static_cast<std::size_t>(k)].u, expected[k][2]);
        EXPECT_EQ(vertices[static_cast<std::size_t>(k)].v, expected[k][3]);
    }
    EXPECT_EQ(data->GetPartBoundingBox(0)->max.x, 1.5f);
    EXPECT_EQ(data->GetPartVertexCount(3), 0);
    EXPECT_EQ(manager->DeleteBillboard(billboard, 0), 1);
    // The mesh data was made along with the billboard and goes with it, so its name is free again.
    EXPECT_EQ(manager->FindBillboardMeshData(L"Fern MD"), nullptr);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(BillboardTest, PrepareSendsTheShaderValuesOrTheScreenScale) {
    GetZelta()->SetWidth(800);
    GetZelta()->SetHeight(400);
    ::Zelta::Zelta::GetInstance()->Initialise();
    auto* cameras = Camera::zeCameraManager::GetInstance();
    cameras->SetCurrentCamera(cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1, 100, 1, 1, 0, nullptr));
    MeshDesc desc;
    // Only the first two values reach the shader. The nines would show up in register 7 if the
    // other two were passed on as well.
    desc.m_F = {0.25f, 0.75f, 9.0f, 9.0f};
    for (std::int32_t screen : {0, 1}) {
        // (Registers keep their values between the two rounds.)
        zeDescBillboardMeshData record(L"Prep MD", screen, &desc);
        zeBillboardMeshDataPlatform data(&record);
        // With this switch the device keeps a copy of the vertex constants with each draw, so the
        // values can be read after the scene has ended.
        device->snapshotConstants = true;
        device->draws.clear();
        device->BeginScene();
        data.Prepare(0);
        device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        device->EndScene();
        ASSERT_EQ(device->draws.size(), 1u);
        const auto& c = device->draws[0].vertexConstants;
        // A register is four floats, so register r starts at float 4r in the snapshot.
        const auto reg = [&](int r) { return std::vector<float>(c.begin() + 4 * r, c.begin() + 4 * r + 4); };
        if (screen) {
            // The screen variant sends the size of one pixel of the 800 x 400 screen, followed by
            // 2 and -1.
            EXPECT_EQ(reg(66), (std::vector<float>{1.0f / 800, 1.0f / 400, 2, -1}));
        } else {
            EXPECT_EQ(reg(7), (std::vector<float>{0.25f, 0.75f, 4, 0}));
            // Register 95 is the last of the 18 wind registers that start at 78. Without a current
            // wind it holds still air.
            EXPECT_EQ(reg(78 + 17), (std::vector<float>{0, 0, 0, 1}));
        }
    }
}

TEST_F(BillboardTest, TheWindRegistersFollowTheCurrentWind) {
    ::Zelta::Zelta::GetInstance()->Initialise();
    auto* cameras = Camera::zeCameraManager::GetInstance();
    cameras->SetCurrentCamera(cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1, 100, 1, 1, 0, nullptr));
    auto* vegetation = ProceduralGardens::zeProceduralGardensManager::GetInstance();
    ASSERT_EQ(vegetation->Init(), 1);
    MeshDesc desc;
    zeDescBillboardMeshData record(L"Wind MD", 0, &desc);
    zeBillboardMeshDataPlatform data(&record);
    // Draws once and returns registers 78 to 95 as rows. A wrong number of draws gives an empty
    // list, since a fatal assertion cannot be used in a lambda that returns a value, and near then
    // fails on the differing sizes.
    const auto registers = [&] {
        device->snapshotConstants = true;
        device->draws.clear();
        device->BeginScene();
        data.Prepare(0);
        device->DrawIndexedPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        device->EndScene();
        std::vector<std::vector<float>> wind;
        if (device->draws.size() != 1u) return wind;
        const auto& c = device->draws[0].vertexConstants;
        for (int r = 78; r < 96; ++r) wind.emplace_back(c.begin() + 4 * r, c.begin() + 4 * r + 4);
        return wind;
    };
    // (0, 0, speed / 10) turned by yaw = heading, pitch = tilt.
    const auto expected = [](ProceduralGardens::zeIWind* wind) {
        std::vector<std::vector<float>> rows(18, std::vector<float>{0, 0, 0, 1});
        // A null wind skips the loop and leaves 18 still rows. Strands past the eighteenth have no
        // register, and missing strands keep their still row.
        for (std::int32_t i = 0; wind && i < wind->GetInstanceCount() && i < 18; ++i) {
            const auto* strand = wind->GetInstance(i);
            const float s = strand->GetSpeed() * 0.1f, yaw = strand->GetDirection(), pitch = strand->GetTilt();
            // With no tilt and no heading this gives (0, 0, speed / 10). A heading of half a turn
            // makes the cosine -1, so speed 5 becomes z = -0.5.
            rows[i] = {s * std::cos(pitch) * std::sin(yaw), -s * std::sin(pitch), s * std::cos(pitch) * std::cos(yaw),
                       1.0f};
        }
        return rows;
    };
    // Compares with a small tolerance, because the sines and cosines need not round the same way
    // here and in the engine. Lists of different length never match.
    const auto near = [](const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t r = 0; r < a.size(); ++r)
            for (std::size_t k = 0; k < 4; ++k)
                if (std::fabs(a[r][k] - b[r][k]) > 1e-5f) return false;
        return true;
    };

    // No current wind: still air in all 18.
    EXPECT_TRUE(near(registers(), expected(nullptr)));
    // The selection goes by value, and only afterwards does the manager report the grass wind as
    // current.
    vegetation->SelectWind(ProceduralGardens::kWindValueGrass);
    ProceduralGardens::zeIWind* grass = vegetation->FindWind(ProceduralGardens::kWindGrass);
    ASSERT_NE(grass, nullptr);
    ASSERT_EQ(vegetation->GetValue(), grass);
    const auto all = registers();
    EXPECT_TRUE(near(all, expected(grass)));
    // The ninth strand heads south at 5: (0, 0, -0.5).
    EXPECT_NEAR(all[9][2], -0.5f, 1e-5f);
    EXPECT_NEAR(all[9][0], 0.0f, 1e-5f);

    // A grass wind of five strands leaves the other thirteen still.
    auto* swirl = vegetation->FindWindVelocityDesc(L"Wind Velocity Description Swirl");
    auto* heading = vegetation->FindWindDirectionDesc(L"Wind Direction Description Swirl");
    // The old wind is deleted first, because the new one takes the same name.
    vegetation->DeleteWind(grass, 0);
    // The deleted wind is no longer current: still air until a billboard names the new one.
    EXPECT_TRUE(near(registers(), expected(nullptr)));
    grass = vegetation->CreateWind(ProceduralGardens::kWindGrass, swirl, heading, 0, 0, 0, 5, 0, nullptr);
    ASSERT_NE(grass, nullptr);
    vegetation->SelectWind(ProceduralGardens::kWindValueGrass);
    const auto five = registers();
    EXPECT_TRUE(near(five, expected(grass)));
    // Strand 4 is the last of the five and must move, while row 5 is the first that stays still.
    // Together they pin the boundary.
    EXPECT_NE(five[4][2], 0.0f);
    EXPECT_EQ(five[5], (std::vector<float>{0, 0, 0, 1}));
    // The manager is a singleton, so winds and the current selection would otherwise outlast this
    // test.
    vegetation->Shutdown();
}

TEST_F(BillboardTest, AGrassFieldSplitsItsBladesIntoCells) {
    // The jitter of the blades is random, and a fixed seed makes a failure repeatable.
    sys::os::SRand(7);
    MeshDesc desc = GrassDesc(4, 4, 8, 8, {0.5f, 1.0f, 0}, {1.0f, 2.0f, 0});
    zeDescBillboardMeshData record(L"Grass MD", 0, &desc);
    zeBillboardMeshDataPlatform data(&record);
    ASSERT_EQ(data.GetCells().size(), 16u);
    // A part's vertex count covers one cell: 8 x 8 blades with four vertices each. The 16 cells
    // have a vertex buffer apiece.
    EXPECT_EQ(data.GetPartVertexCount(0), 256);
    EXPECT_EQ(data.GetCopyCount(), 1);
    for (int cell = 0; cell < 16; ++cell) {
        const auto& blades = data.GetCells()[static_cast<std::size_t>(cell)].blades;
        ASSERT_EQ(blades.size(), 64u);
        // Cells run along x first. Cell 6 has 6 % 4 = 2 and 6 / 4 = 1, so it starts at x = 80 and
        // z = 40.
        const float left = 40.0f * float(cell % 4), near = 40.0f * float(cell / 4);
        for (std::size_t i = 0; i < blades.size(); ++i) {
            // Blade i sits in its 5-unit square of the cell, jittered by up to 4 units.
            EXPECT_GE(blades[i][0], left + 5.0f * float(i % 8));
            EXPECT_LE(blades[i][0], left + 5.0f * float(i % 8) + 4.0f);
            EXPECT_GE(blades[i][1], near + 5.0f * float(i / 8));
            EXPECT_LE(blades[i][1], near + 5.0f * float(i / 8) + 4.0f);
        }
        const auto vertices = Contents<zeBillboardVertex>(data.GetVertexBuffer(cell));
        ASSERT_EQ(vertices.size(), 256u);
        for (const zeBillboardVertex& v : vertices) {
            // The wind value grows by one for every two units of z and wraps at the 18 wind
            // registers. A vertex at z = 40 has 20 - 18 = 2.
            EXPECT_FLOAT_EQ(v.wind, std::fmod(0.5f * v.z, 18.0f));
            // The tallest blade is 2 units, so half of it reaches no lower than -1.
            EXPECT_GE(v.height * 2.0f, -2.0f);
            EXPECT_TRUE(v.v == 0.0f || v.v == 1.0f);
        }
    }
    // One cell's worth of indices, 384, is enough, since the cells have equal blade counts and the
    // same index order.
    EXPECT_EQ(IndicesOf(data.GetIndexBuffer()).size(), 64u * 6u);
    // Four cells of 40 units make 160, and half of the widest blade, 0.5, may stick out on either
    // side.
    EXPECT_GE(data.GetBoundingBox()->min.x, -0.5f);
    EXPECT_LE(data.GetBoundingBox()->max.x, 160.5f);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(BillboardTest, TheDescriptionShapesTheMeshDataAndTheGroup) {
    // One row holds a description and what must come out of it. Plain has no description and
    // Defaults has an untouched one, and apart from shadows the two must give the same result.
    struct Case {
        const wchar_t* name;
        bool described;
        std::int32_t upright;
        float layout;
        std::int32_t reflect, refract;
        float cornerV;  // v of the first corner: 1 on the whole texture, 0.2 on its corner
    } cases[] = {
        {L"Plain", false, 0, 0.0f, 0, 0, 1.0f},
        {L"Defaults", true, 0, 0.0f, 0, 0, 1.0f},
        {L"Upright", true, 1, 1.0f, 1, 0, 1.0f},
        {L"Corner", true, 0, 2.0f, 0, 1, 0.2f},
    };
    for (const Case& c : cases) {
        MeshDesc desc;
        desc.m_Upright = c.upright;
        desc.m_BillboardOffset = c.layout;
        desc.m_CastReflection = c.reflect;
        desc.m_RenderRefraction = c.refract;
        // Set in each round, yet Plain must report no shadows, because its description is never
        // handed over.
        desc.m_CastShadows = 1;
        zeBillboard* billboard = Make(c.name, c.described ? &desc : nullptr);
        ASSERT_NE(billboard, nullptr) << c.name;
        auto* group = dynamic_cast<zeBillboardGroup*>(billboard->GetMeshGroup(0));
        EXPECT_EQ(group->GetReflection(), c.reflect) << c.name;
        EXPECT_EQ(group->GetRefraction(), c.refract) << c.name;
        EXPECT_EQ(group->GetShadows(), c.described ? 1 : 0) << c.name;
        zeBillboardMeshDataPlatform* data = Data(billboard);
        EXPECT_EQ(data->GetUpright(), c.upright) << c.name;
        EXPECT_EQ(data->IsGrass(), 0) << c.name;
        EXPECT_EQ(Contents<zeBillboardVertex>(data->GetVertexBuffer())[0].v, c.cornerV) << c.name;
        manager->DeleteBillboard(billboard, 0);
    }

    // A grass description makes a field of one copy, whatever its copy count.
    MeshDesc grass = GrassDesc(3, 2, 4, 5, {1, 2, 0}, {3, 4, 0});
    // The ten copies are there to be ignored: copies of a grass field are its blades, counted
    // along x and z instead.
    grass.m_Copies = 10;
    zeDescBillboardMeshData record(L"Field MD", 0, &grass);
    zeBillboardMeshDataPlatform data(&record);
    EXPECT_EQ(data.GetGridMode(), 1);
    EXPECT_EQ(data.GetCopyCount(), 1);
    EXPECT_EQ(data.GetSectionsX(), 3);
    EXPECT_EQ(data.GetSectionsY(), 2);
    EXPECT_EQ(data.GetCopiesX(), 4);
    EXPECT_EQ(data.GetCopiesY(), 5);
    EXPECT_EQ(data.GetBladeMinSize().y, 2.0f);
    EXPECT_EQ(data.GetBladeMaxSize().x, 3.0f);
    // 3 x 2 cells make 6, and 4 x 5 blades make 20 per cell, hence 80 vertices in the part.
    EXPECT_EQ(data.GetCells().size(), 6u);
    EXPECT_EQ(data.GetPartVertexCount(0), 4 * 20);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(BillboardTest, AStoredDescriptionImageReachesTheMeshData) {
    using ::Zelta::testing::Hex;
    // Writes the description to its binary image with the given bytes replaced at their offsets,
    // then reads that image back into the same description. Fields without a replacement keep the
    // values they had before.
    const auto read = [](const std::vector<::Zelta::testing::Poke>& pokes, MeshDesc& desc) {
        const std::vector<std::uint8_t> image = ::Zelta::testing::ImageOf(
            desc, [](const MeshDesc& d, sys::os::BinaryWriter& w) { d.WriteImage(w); }, pokes);
        sys::os::BinaryReader reader(image);
        ASSERT_TRUE(desc.ReadImage(reader));
    };
    MeshDesc quads;
    read({{204, Hex("03 00 00 00")},
          {420, Hex("04 00 00 00")},
          {432, Hex("01 00 00 00 00 00 00 3f 00 00 80 3e")},
          {452, Hex("00 00 00 40")},
          {512, Hex("07 00 00 00")},
          {848, Hex("01 00 00 00")}},
         quads);
    // The record is built only after the image has been read, so the mesh data sees the loaded
    // values.
    zeDescBillboardMeshData quadsRecord(L"Quads MD", 0, &quads);
    zeBillboardMeshDataPlatform quadsData(&quadsRecord);
    EXPECT_EQ(quadsData.IsGrass(), 0);
    EXPECT_EQ(quadsData.GetCopyCount(), 4);
    EXPECT_EQ(quadsData.GetUpright(), 1);
    // As with register 7, the first two values come from the description and the other two are 0.
    EXPECT_EQ(quadsData.GetShaderValues(), (std::array<float, 4>{0.5f, 0.25f, 0, 0}));
    EXPECT_EQ(quadsData.GetTextureLayout(), 2.0f);
    EXPECT_EQ(quadsData.GetPartValue0(0), 7);
    EXPECT_EQ(quadsData.GetHidden(), 1);

    // A grass field: the grid flag, its cells and copies, and the scale range as blade sizes.
    MeshDesc field;
    read({{760, Hex("00 00 80 3f 00 00 00 40 00 00 00 00 00 00 40 40 00 00 80 40 00 00 00 00")},
          {784, Hex("01 00 00 00 03 00 00 00 02 00 00 00 04 00 00 00 05 00 00 00")}},
         field);
    zeDescBillboardMeshData fieldRecord(L"Field MD", 0, &field);
    zeBillboardMeshDataPlatform fieldData(&fieldRecord);
    EXPECT_EQ(fieldData.IsGrass(), 1);
    EXPECT_EQ(fieldData.GetSectionsX(), 3);
    EXPECT_EQ(fieldData.GetSectionsY(), 2);
    EXPECT_EQ(fieldData.GetCopiesX(), 4);
    EXPECT_EQ(fieldData.GetCopiesY(), 5);
    // For grass the scale range has a second use: its minimum and maximum are the smallest and
    // largest blade.
    EXPECT_EQ(fieldData.GetBladeMinSize(), (Vec3{1, 2, 0}));
    EXPECT_EQ(fieldData.GetBladeMaxSize(), (Vec3{3, 4, 0}));
}

TEST_F(BillboardTest, GrassCountsBeyondTheBuffersAreLimitedAndReported) {
    // Left are the requested counts, right the ones in use. Counts below 1 become 1, cells stop at
    // 64 and blades at 128 along an axis. 128 x 128 blades have 65536 vertices, just what 16-bit
    // indices can address.
    struct Case {
        std::int32_t cellsX, cellsZ, bladesX, bladesZ;
        std::int32_t wantCellsX, wantCellsZ, wantBladesX, wantBladesZ;
    } cases[] = {
        {0, 2, 3, -4, 1, 2, 3, 1},
        {1, 1, 200, 128, 1, 1, 128, 128},
        {65, 1, 1, 1, 64, 1, 1, 1},
    };
    for (const Case& c : cases) {
        // Each field must report once, so the messages of the round before are dropped. The first
        // case has a cell count and a blade count out of range and still yields a single message.
        sink.Clear();
        MeshDesc desc = GrassDesc(c.cellsX, c.cellsZ, c.bladesX, c.bladesZ, {1, 1, 0}, {1, 1, 0});
        zeDescBillboardMeshData record(L"Wide MD", 0, &desc);
        zeBillboardMeshDataPlatform data(&record);
        EXPECT_EQ(data.GetSectionsX(), c.wantCellsX);
        EXPECT_EQ(data.GetSectionsY(), c.wantCellsZ);
        EXPECT_EQ(data.GetCopiesX(), c.wantBladesX);
        EXPECT_EQ(data.GetCopiesY(), c.wantBladesZ);
        ASSERT_EQ(sink.messages.size(), 1u) << c.cellsX << " " << c.bladesX;
        // Searching backwards from position 0 can match only at the start, so this is a test for
        // the prefix.
        EXPECT_EQ(sink.messages[0].text.rfind(L"Grass field Wide MD: ", 0), 0u) << c.cellsX;
        // The buffers were built at the limited size: every cell has its blades.
        EXPECT_NE(data.GetVertexBuffer(c.wantCellsX * c.wantCellsZ - 1), nullptr);
        EXPECT_EQ(desc.m_CopiesX, c.bladesX);  // the description itself is left as it was
    }
}

TEST_F(BillboardTest, GrassPlacementFollowsSlopeMaskAndColourMaps) {
    // Two blades in one cell: blade 0 west (x -75 to 4 once placed), blade 1 east (5 to 84).
    constexpr float kHidden = -100000.0f;
    // Mask colours are given as whole numbers from 0 to 255, while the map holds floats, so 10 in
    // the description has to match 10/255 in a texel.
    const float byteOf10 = 10.0f / 255.0f, byteOf20 = 20.0f / 255.0f, byteOf30 = 30.0f / 255.0f;
    // A row gives the slope limit, the map switch and mask, and which blades must survive. Mask
    // texels are matched in reverse channel order: 10, 20, 30 in the description fits a texel of
    // 30, 20, 10. A slope equal to the limit still passes, and a black mask colour matches
    // nothing, not even black texels.
    struct Case {
        const char* name;
        float maxSlope;
        std::int32_t maps;
        std::array<std::int32_t, 3> maskColour;
        std::array<float, 8> mask;
        bool visible[2];
        std::array<float, 3> colour0;
    } cases[] = {
        {"steep blade hidden", 1.0f, 0, {}, {}, {true, false}, {1, 1, 1}},
        {"slope on the limit", 2.0f, 0, {}, {}, {true, true}, {1, 1, 1}},
        {"mask matches west only",
         2.0f,
         1,
         {10, 20, 30},
         {byteOf30, byteOf20, byteOf10, 1, byteOf10, byteOf20, byteOf30, 1},
         {true, false},
         {0.25f, 0.5f, 0.75f}},
        {"black mask hides even a black colour", 2.0f, 1, {0, 0, 0}, {0, 0, 0, 1, 0, 0, 0, 1}, {false, false}, {}},
    };
    for (const Case& c : cases) {
        MeshDesc desc = GrassDesc(1, 1, 2, 1, {1, 1, 0}, {1, 1, 0});
        desc.m_AutoInstancing = c.maps;
        desc.m_AutoInstancingColour = c.maskColour;
        zeDescBillboardMeshData record(L"Painted MD", 0, &desc);
        zeBillboardMeshDataPlatform data(&record);
        PaintedTerrain terrain;
        terrain.mask.assign(c.mask.begin(), c.mask.end());
        // The instance sits on the corner of the terrain at y = 1. Ground at 3 is therefore 2
        // above it, which is the height the stream must hold.
        zeInstance instance(L"I", {1, 1, 1}, {0, 0, 0}, 1, {-75, 1, -75});
        const int placed = data.PlaceOnTerrain(&instance, 0.0f, 10.0f, c.maxSlope, &terrain);
        const bool any = c.visible[0] || c.visible[1];
        // Placement succeeds if at least one blade remains visible. With none it returns 0 and the
        // instance gets no records.
        ASSERT_EQ(placed, any ? 1 : 0) << c.name;
        if (!any) {
            EXPECT_EQ(instance.GetUserPointer(), nullptr) << c.name;
            continue;
        }
        const CellRecord* cells = Cells(&instance);
        ASSERT_NE(cells, nullptr) << c.name;
        // Heights above the instance; the range starts at 0, so the lowest is 0 here.
        EXPECT_EQ(cells[0].minHeight, 0.0f) << c.name;
        EXPECT_EQ(cells[0].maxHeight, 2.0f) << c.name;
        // The stream holds one Vec4 per corner, four for each blade: x is the height above the
        // instance and y, z, w are the colour.
        const auto corners = Contents<Vec4>(cells[0].stream);
        ASSERT_EQ(corners.size(), 8u) << c.name;
        // A hidden blade keeps its place in the stream but is sunk far below the ground. Its
        // height is also relative to the instance, so -100000 becomes -100001.
        for (int blade = 0; blade < 2; ++blade)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(corners[static_cast<std::size_t>(4 * blade + k)].x, c.visible[blade] ? 2.0f : kHidden - 1.0f)
                    << c.name << " blade " << blade;
        // Without maps the colour is white. With them it comes from the western colour texel, in
        // stored order, unlike the mask.
        EXPECT_EQ(corners[0].y, c.colour0[0]) << c.name;
        EXPECT_EQ(corners[0].z, c.colour0[1]) << c.name;
        EXPECT_EQ(corners[0].w, c.colour0[2]) << c.name;
        // The records are released while both the instance and the mesh data are still alive, as
        // both are locals of this loop.
        data.ForgetInstance(&instance);
    }
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(BillboardTest, UnreadableTerrainMapsLeaveTheInstanceWithoutRecords) {
    MeshDesc desc = GrassDesc(1, 1, 2, 1, {1, 1, 0}, {1, 1, 0});
    desc.m_AutoInstancing = 1;
    zeDescBillboardMeshData record(L"Painted MD", 0, &desc);
    zeBillboardMeshDataPlatform data(&record);
    // Two ways for the maps to be out of reach: no mesh data at all, or mesh data whose mask
    // cannot be read.
    PaintedTerrain noData, noMask;
    noData.hasData = false;
    noMask.maskReadable = false;
    for (PaintedTerrain* terrain : {&noData, &noMask}) {
        sink.Clear();
        zeInstance instance(L"I", {1, 1, 1}, {0, 0, 0}, 1, {-75, 0, -75});
        int marker = 0;
        // A pointer that is not null beforehand shows that the failed placement really clears it,
        // rather than leaving it alone.
        instance.SetUserPointer(&marker);
        EXPECT_EQ(data.PlaceOnTerrain(&instance, 0.0f, 10.0f, 5.0f, terrain), 0);
        EXPECT_EQ(instance.GetUserPointer(), nullptr);
        ASSERT_EQ(sink.messages.size(), 1u);
        const std::wstring& text = sink.messages[0].text;
        // The message names the source file and a line. The line number is left out of the check,
        // so edits to that source do not break the test.
        EXPECT_EQ(text.rfind(L"Error In File ", 0), 0u) << text;
        EXPECT_NE(text.find(L"BillboardMeshDataPlatform.cpp At Line # "), std::wstring::npos) << text;
        EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
    }

    // Mesh data that is no grass field leaves nothing with the instance and succeeds.
    zeDescBillboardMeshData plain(L"Plain MD", 0, nullptr);
    zeBillboardMeshDataPlatform billboardData(&plain);
    zeInstance instance(L"J", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    int marker = 0;
    instance.SetUserPointer(&marker);
    // The terrain here is the one without mesh data, which made the grass field above fail. For
    // plain billboards that does not matter, and the result is 1.
    EXPECT_EQ(billboardData.PlaceOnTerrain(&instance, 0.0f, 10.0f, 5.0f, &noData), 1);
    EXPECT_EQ(instance.GetUserPointer(), nullptr);
}

TEST_F(BillboardTest, BatchesHoldTenQuadsAndWrapAtTheLastCopy) {
    // Copies is how many quads the buffers hold, next to the expected size and first index of each
    // draw. A draw takes at most ten quads. With 20 copies the second batch starts at quad 10,
    // index 60, and the third wraps back to index 0.
    struct Case {
        std::int32_t copies;
        std::vector<std::uint32_t> batches, startIndices;
    } cases[] = {
        {10, {10, 10, 5}, {0, 0, 0}},
        {1, std::vector<std::uint32_t>(25, 1), std::vector<std::uint32_t>(25, 0)},
        {20, {10, 10, 5}, {0, 60, 0}},
    };
    for (const Case& c : cases) {
        MeshDesc desc;
        desc.m_Copies = c.copies;
        zeBillboard* billboard = Make(L"Copies" + std::to_wstring(c.copies), &desc);
        ASSERT_NE(billboard, nullptr);
        // 25 quads over two instances: the batch runs on from one to the next.
        zeIInstance* a = billboard->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 15);
        // 15 and 10 quads do not divide at a batch boundary, so the second batch of ten has to
        // take five quads from each instance.
        zeIInstance* b = billboard->CreateInstance(L"B", {5, 0, 0}, {1, 1, 1}, {0, 0, 0}, 10);
        ASSERT_EQ(a->GetGroup(0)->GetElementCount(), 15);
        EXPECT_EQ(a->GetGroup(0)->GetElement(14)->GetName(), L"A Group 0 Element 14");
        for (zeIInstance* i : {a, b}) i->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        ASSERT_EQ(billboard->GetDrawQueue().size(), 2u);
        DrawQueue(billboard);
        ASSERT_EQ(device->draws.size(), c.batches.size()) << c.copies;
        for (std::size_t i = 0; i < device->draws.size(); ++i) {
            // A quad is two triangles, so a batch of 5 must show 10 primitives.
            EXPECT_EQ(device->draws[i].call.primitiveCount, 2 * c.batches[i]) << c.copies << " " << i;
            EXPECT_EQ(device->draws[i].call.startIndex, c.startIndices[i]) << c.copies << " " << i;
        }
        manager->DeleteBillboard(billboard, 0);
    }
}

TEST_F(BillboardTest, QuadConstantsCarryPositionWindScaleAndTextureValues) {
    zeBillboard* billboard = Make(L"Wind");
    // The z values are chosen for the wind number in w of register 36. 37 / 2 = 18.5 wraps at 18
    // and is cut to 0. For -50 the sign is dropped: 25 - 18 = 7.
    zeIInstance* a = billboard->CreateInstance(L"A", {3, 4, 37}, {2, 5, 1}, {0, 0, 0}, 1);
    zeIInstance* b = billboard->CreateInstance(L"B", {0, 0, -50}, {1, 1, 1}, {0, 0, 0}, 1);
    // Parameter A of an element ends up in x of its texture register, 56 for the first slot.
    b->GetGroup(0)->GetElement(0)->SetParameterA(0.25f);
    for (zeIInstance* i : {a, b}) i->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    device->snapshotConstants = true;
    DrawQueue(billboard);
    ASSERT_EQ(device->draws.size(), 2u);  // copy count 1: one quad per draw
    const auto& first = device->draws[0].vertexConstants;
    const auto& second = device->draws[1].vertexConstants;
    // Guards the indexing below, whose highest register is 56, against a snapshot that is too
    // short.
    ASSERT_GE(first.size(), 60u * 4u);
    EXPECT_EQ(std::vector<float>(first.begin() + 36 * 4, first.begin() + 37 * 4), (std::vector<float>{3, 4, 37, 0}));
    EXPECT_EQ(first[46 * 4 + 0], 2.0f);
    EXPECT_EQ(first[46 * 4 + 1], 5.0f);
    EXPECT_EQ(first[46 * 4 + 3], 1.0f);
    // Both quads use slot 0, because each is the first of its own draw.
    EXPECT_EQ(second[36 * 4 + 3], 7.0f);
    EXPECT_EQ(second[56 * 4 + 0], 0.25f);
}

TEST_F(BillboardTest, TheMaterialChoosesTheNormalTypePass) {
    // Destination blend 2 selects the pass without depth whether or not blending is on.
    // Destination blend 6 makes an additive pass only with blending enabled, and an ordinary one
    // without.
    struct Case {
        std::uint32_t blend, dest;
        zeEventMask mask;
    } cases[] = {
        {1, 6, ZE_EVENT_RENDER_ADDITIVE},
        {1, 2, ZE_EVENT_RENDER_NO_DEPTH},
        {0, 2, ZE_EVENT_RENDER_NO_DEPTH},
        {0, 6, ZE_EVENT_RENDER},
    };
    zeBillboard* billboard = Make(L"Mask");
    zeIInstance* a = billboard->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    for (const Case& c : cases) {
        material->SetAlphaBlendEnable(c.blend);
        material->SetDestBlend(c.dest);
        // The pass mask is worked out when an instance is queued, so the material has to be
        // changed before this event.
        a->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(static_cast<zeEventEntry*>(billboard->GetPassEntry(0))->GetMask(), c.mask)
            << c.blend << " " << c.dest;
        // Running the pass empties the queue, which leaves the next case a fresh start.
        billboard->OnRenderPass(0);
        EXPECT_TRUE(billboard->GetDrawQueue().empty());
    }
}

TEST_F(BillboardTest, AnotherMaterialTakesTheOldOnesPlaceOrJoinsIt) {
    zeIMaterial* bark = GetMaterialManager()->CreateMaterial(L"Bark", zeMaterialDescription{}, 0, 0, 0, nullptr);
    ASSERT_NE(bark, nullptr);
    zeBillboard* billboard = Make(L"Swap");
    // Lists who owns each active entry, in order, so that both the replacement and the position of
    // a material's entries can be compared.
    const auto processes = [&] {
        std::vector<zeIProcess*> out;
        for (zeEventEntry* entry : billboard->GetActiveEntries()) out.push_back(entry->GetProcess());
        return out;
    };
    auto* leafProcess = dynamic_cast<zeIProcess*>(material);
    auto* barkProcess = dynamic_cast<zeIProcess*>(bark);
    // Entries become active with the housekeeping event, so the list is taken only after it. The
    // first two belong to the material, and the rest must stay as they are through the swaps.
    billboard->Dispatch(ZE_EVENT_HOUSEKEEPING);
    std::vector<zeIProcess*> expected = processes();
    ASSERT_GE(expected.size(), 2u);
    ASSERT_EQ(expected[0], leafProcess);
    ASSERT_EQ(expected[1], leafProcess);

    // A second argument of 1 puts the new material's pair where the old one's was. With 0 the old
    // pair stays and the new one goes in front of it.
    EXPECT_EQ(billboard->SetMaterial(bark, 1), 1);
    expected[0] = expected[1] = barkProcess;
    EXPECT_EQ(processes(), expected);
    EXPECT_EQ(billboard->GetMeshGroup(0)->GetMaterial(), bark);

    // Kept: both pairs, the new one first.
    EXPECT_EQ(billboard->SetMaterial(material, 0), 1);
    expected.insert(expected.begin(), {leafProcess, leafProcess});
    EXPECT_EQ(processes(), expected);

    // A null material is refused and the group keeps what it had. A billboard without a mesh group
    // refuses as well, since there is nothing to set it on.
    EXPECT_EQ(billboard->SetMaterial(nullptr, 1), 0);
    EXPECT_EQ(billboard->GetMeshGroup(0)->GetMaterial(), material);
    EXPECT_EQ(Make(L"No Group", nullptr, L"No Such Material")->SetMaterial(bark, 1), 0);

    // The pass follows the group's material.
    billboard->SetMaterial(bark, 1);
    // Changed on the material after the swap, so the pass below can only come out right if it is
    // read from the group's present material.
    bark->SetDestBlend(2);
    zeIInstance* a = billboard->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    a->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(static_cast<zeEventEntry*>(billboard->GetPassEntry(0))->GetMask(), ZE_EVENT_RENDER_NO_DEPTH);
    billboard->OnRenderPass(0);
}

TEST_F(BillboardTest, AnyQuadWithinTheDrawDistanceQueuesTheInstance) {
    ::Zelta::Zelta::GetInstance()->Initialise();
    auto* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* camera = cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 100.0f, 1.0f, 1.0f, 0, nullptr);
    cameras->SetCurrentCamera(camera);
    zeBillboard* billboard = Make(L"Far");
    zeIInstance* a = billboard->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 3);
    zeIGroup* group = a->GetGroup(0);
    // The camera is at the origin and the quads lie along x, so these are their distances. With a
    // limit of 50 only the last, at 40, is near enough, and it must be enough to queue the
    // instance.
    const float distances[3] = {80.0f, 90.0f, 40.0f};
    for (int e = 0; e < 3; ++e) group->GetElement(e)->SetWorldPosition(distances[e], 0, 0);
    billboard->SetDrawDistance(50.0f);
    a->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(billboard->GetDrawQueue().size(), 1u);
    // Empties the queue, so the check after the move to 60 sees only what the second event adds.
    billboard->OnRenderPass(0);
    group->GetElement(2)->SetWorldPosition(60, 0, 0);
    a->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    EXPECT_TRUE(billboard->GetDrawQueue().empty());

    // The pass flag follows the draw distance.
    auto* states = RenderState::zeRenderStateManager::GetInstance();
    // The flag is 0 for 20000 and 1 for 5000. A draw distance of 0 also gives 1.
    for (auto [distance, flag] : {std::pair{20000.0f, 0u}, {5000.0f, 1u}, {0.0f, 1u}}) {
        billboard->SetDrawDistance(distance);
        // The states are only requested here. The flag is read from the state manager's request,
        // without a draw.
        billboard->ApplyGroupStates(0);
        EXPECT_EQ(states->GetRequested().passFlag, flag) << distance;
    }
}

TEST_F(BillboardTest, AMissingMaterialLeavesASafeEmptyBillboard) {
    zeBillboard* billboard = Make(L"Bare", nullptr, L"No Such Material");
    ASSERT_NE(billboard, nullptr);
    EXPECT_FALSE(billboard->IsComplete());
    EXPECT_EQ(billboard->GetMeshGroupCount(), 0);
    // There is no group whose quads an instance could carry, so none is made and the caller has to
    // expect null.
    EXPECT_EQ(billboard->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1), nullptr);
    // Drawing and running the pass still return 1 without a group, so a frame can go on with such
    // a billboard in it.
    EXPECT_EQ(billboard->DrawGroup(0), 1);
    EXPECT_EQ(billboard->OnRenderPass(0), 1);
    // Drops the messages from before, so the one counted below comes from the deletion.
    sink.Clear();
    zeInstance stranger(L"S", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    // Deleting an instance the billboard does not own is reported but still returns 1, so the
    // result alone does not reveal it.
    EXPECT_EQ(billboard->DeleteInstance(&stranger), 1);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"Unable to find instance to delete");
    EXPECT_EQ(manager->DeleteBillboard(billboard, 0), 1);
}

TEST_F(BillboardTest, ADeletedInstanceLeavesTheQueueAndHiddenQuadsAreSkipped) {
    zeBillboard* billboard = Make(L"Gone");
    zeIInstance* a = billboard->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 2);
    zeIInstance* b = billboard->CreateInstance(L"B", {5, 0, 0}, {1, 1, 1}, {0, 0, 0}, 3);
    for (zeIInstance* i : {a, b}) i->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    // The instance is deleted while it waits in the queue. Left there, it would add its two quads
    // to the draws.
    EXPECT_EQ(billboard->DeleteInstance(a), 1);
    // A quad at this height counts as absent and is skipped. Of the three in the second instance
    // two remain, and with a copy count of 1 each is one draw.
    b->GetGroup(0)->GetElement(1)->SetWorldPosition(0, zeBillboard::kAbsentY, 0);
    DrawQueue(billboard);
    EXPECT_EQ(device->draws.size(), 2u);
    EXPECT_EQ(zeMeshManager::GetInstance()->GetStatistics()->m_Billboards.instancesTotal, 1);
}

TEST_F(BillboardTest, CornerOffsetsHaveTheirOwnAttributeSlot) {
    using namespace sys::gfx;
    // Extra position elements borrow texture coordinate slots: number 1 takes slot 7 and number 2
    // takes slot 5.
    EXPECT_EQ(VertexDeclarationObject::SlotOf(D3DDECLUSAGE_POSITION, 1), kSlotTexCoord0 + 7);
    EXPECT_EQ(VertexDeclarationObject::SlotOf(D3DDECLUSAGE_POSITION, 2), kSlotTexCoord0 + 5);
    // Position 1 and texture coordinate 7 land in the same slot, so the declaration has to be
    // rejected rather than let one hide the other.
    const VertexElement clash[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 1},
                                   {0, 8, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 7},
                                   kDeclEnd};
    IVertexDeclaration* declaration = nullptr;
    EXPECT_TRUE(FAILED(device->CreateVertexDeclaration(clash, &declaration)));
    zeBillboard* billboard = Make(L"Decl");
    EXPECT_NE(Data(billboard)->GetDeclaration(), nullptr);
}

TEST_F(BillboardTest, AnImposterIsAnUprightAlphaTestedBillboardWithOneSlicePerView) {
    sys::gfx::Image image;
    // Width and height differ, so a mix-up of the two would show in the texture size checked
    // below.
    ASSERT_TRUE(image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, 32, 16, 1, 1));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(sys::gfx::ImageIO::Save(image, sys::gfx::ImageFileFormat::Tga, bytes));
    // The picture must be on disk before the imposter is created, since its size is taken from
    // there. The stream is a temporary, so the file is closed when the statement ends.
    std::filesystem::create_directories(folder / "Textures");
    std::ofstream(folder / "Textures" / "ImposterSize.tga", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    float size = 1.0f;
    // The third argument is the number of views and comes back as the depth of the volume texture.
    // Texture, material and mesh data are found under names derived from the imposter's.
    zeIBillboard* oak = GetMeshManager()->CreateImposter(L"Oak", nullptr, 8, &size);
    ASSERT_NE(oak, nullptr);
    EXPECT_EQ(oak->GetName(), L"Oak");
    EXPECT_NE(manager->FindBillboardMeshData(L"Oak MD"), nullptr);
    auto* texture = dynamic_cast<Material::zeTexturePlatform*>(GetMaterialManager()->FindTexture(L"Oak Texture"));
    ASSERT_NE(texture, nullptr);
    // The image sets the pictures' resolution.
    EXPECT_EQ(texture->GetWidth(), 32u);
    EXPECT_EQ(texture->GetHeight(), 16u);
    // One slice per view, ready for the capture.
    ASSERT_NE(texture->GetVolumeTexture(), nullptr);
    EXPECT_EQ(texture->GetDepth(), 8u);

    zeIMaterial* mat = GetMaterialManager()->FindMaterial(L"Oak Material");
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(oak->GetMeshGroup(0)->GetMaterial(), mat);
    EXPECT_EQ(mat->GetAlphaBlendEnable(), 0u);
    EXPECT_EQ(mat->GetAlphaTestEnable(), 1u);
    EXPECT_EQ(mat->GetAlphaRef(), 64u);
    EXPECT_EQ(mat->GetAlphaFunc(), 7u);
    EXPECT_EQ(mat->GetZWriteEnable(), 1u);
    auto* billboard = dynamic_cast<zeBillboard*>(oak);
    EXPECT_EQ(Data(billboard)->GetUpright(), 1);

    // The normal pass, with the vertical axis as the quads' up axis.
    zeIInstance* a = billboard->CreateInstance(L"A", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    a->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(static_cast<zeEventEntry*>(billboard->GetPassEntry(0))->GetMask(), ZE_EVENT_RENDER);
    ::Zelta::Zelta::GetInstance()->Initialise();
    auto* cameras = Camera::zeCameraManager::GetInstance();
    // The camera looks steeply down, where a quad that took the camera's own up axis would tip
    // over. Register 17 must hold (0, 1, 0) all the same.
    zeICamera* camera = cameras->CreateCamera(L"Above", {0, 50, 0}, {1.5f, 0, 0}, 1.0f, 100.0f, 1.0f, 1.0f, 0, nullptr);
    cameras->SetCurrentCamera(camera);
    device->snapshotConstants = true;
    DrawQueue(billboard);
    ASSERT_EQ(device->draws.size(), 1u);
    const auto& c = device->draws[0].vertexConstants;
    EXPECT_EQ(std::vector<float>(c.begin() + 17 * 4, c.begin() + 18 * 4), (std::vector<float>{0, 1, 0, 0}));
    manager->DeleteBillboard(oak, 0);
}

TEST_F(BillboardTest, GrassStandsOnTheTerrainWithinItsHeightRange) {
    // The numbers in these tests fit a field 160 units wide: two cells of 80, each with two blades
    // along x in 40-unit squares and jitter up to 39. The left cell therefore ends at 79, the edge
    // of the ground.
    MeshDesc desc = GrassDesc(2, 1, 2, 2, {1, 1, 0}, {1, 1, 0});
    zeBillboard* billboard = Make(L"Meadow", &desc);
    zeBillboardMeshDataPlatform* data = Data(billboard);
    zeIInstance* a = billboard->CreateInstance(L"A", {0, 1, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    // Ground only under the left cell (x below 80), heights 0 to 8: all of it in range.
    SlopeTerrain left(79.0f);
    ASSERT_EQ(data->PlaceOnTerrain(a, 0.0f, 8.0f, 1.0f, &left), 1);
    const auto* cells = Cells(a);
    ASSERT_NE(cells, nullptr);
    ASSERT_NE(cells[0].stream, nullptr);
    // A cell without a visible blade has no stream, though its record still exists.
    EXPECT_EQ(cells[1].stream, nullptr);
    const auto heights = Contents<Vec4>(cells[0].stream);
    ASSERT_EQ(heights.size(), 16u);
    const auto& blades = data->GetCells()[0].blades;
    for (std::size_t k = 0; k < blades.size(); ++k)
        EXPECT_FLOAT_EQ(heights[4 * k].x, blades[k][0] / 10.0f - 1.0f) << k;  // above the instance
    EXPECT_EQ(heights[0].y, 1.0f);

    // One draw per cell with visible blades.
    a->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    DrawQueue(billboard);
    ASSERT_EQ(device->draws.size(), 1u);
    // Four blades of two triangles, drawn together. The right cell has no stream and adds no draw.
    EXPECT_EQ(device->draws[0].call.primitiveCount, 8u);

    // A range the ground never reaches leaves the instance without streams.
    EXPECT_EQ(data->PlaceOnTerrain(a, 50.0f, 60.0f, 1.0f, &left), 0);
    EXPECT_EQ(a->GetUserPointer(), nullptr);
    // Heights on the limits stay visible.
    SlopeTerrain flat(1000.0f);
    // The ground now runs under both cells and reaches at most 15.9, inside the range, so the
    // right cell gets a stream too.
    ASSERT_EQ(data->PlaceOnTerrain(a, 0.0f, 16.0f, 1.0f, &flat), 1);
    EXPECT_NE(Cells(a)[1].stream, nullptr);
    // The instance still carries its records at this point, so its deletion has to cope with them.
    EXPECT_EQ(billboard->DeleteInstance(a), 1);
}

TEST_F(BillboardTest, TheSecondSampleFieldStandsAtAFixedHeightWhereThereIsGround) {
    MeshDesc desc = GrassDesc(2, 1, 1, 1, {1, 1, 0}, {1, 1, 0});
    zeDescBillboardMeshData record(L"Grass2 MD", 0, &desc);
    zeBillboardMeshDataPlatform data(&record);
    zeInstance instance(L"I", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 0});
    SlopeTerrain left(79.0f);
    // The height range takes in 59.5, so the blade is not lost to the limits, although the ground
    // under it is no higher than 7.9.
    ASSERT_EQ(data.PlaceOnTerrain(&instance, 0.0f, 100.0f, 1.0f, &left), 1);
    const auto* cells = Cells(&instance);
    EXPECT_EQ(Contents<Vec4>(cells[0].stream)[0].x, 59.5f);
    // The right cell starts at x = 80, past the edge. The fixed height does not help there,
    // because a blade still needs ground below it.
    EXPECT_EQ(cells[1].stream, nullptr);
    // Forgetting an instance takes the records away and clears its user pointer, and is done while
    // both objects are alive.
    data.ForgetInstance(&instance);
    EXPECT_EQ(instance.GetUserPointer(), nullptr);
}

}  // namespace
}  // namespace Zelta::Mesh::testing
