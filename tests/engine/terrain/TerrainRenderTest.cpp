// Drawing the patches on the recording device: the level lists, the edge levels, the constants of
// a terrain draw and of one patch, and the brush preview.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/material/ShaderPlatform.h"
#include "engine/material/TexturePlatform.h"
#include "engine/terrain/DescTerrainMeshData.h"
#include "tests/engine/terrain/TerrainFixture.h"

namespace Zelta::testing {
namespace {

using Terrain::kPatchSide;
using Terrain::MakeTerrainLevel;
using Terrain::zeTerrainLevel;

// The tolerance is absolute, 1e-4 per component. `want` is walked without a length check, so a
// caller must pass four values.
void ExpectRegister(const std::vector<float>& got, std::initializer_list<float> want, const char* what) {
    // A fatal check in a void helper leaves just the helper: it keeps the loop from indexing a
    // short vector, and the calling test runs on.
    ASSERT_EQ(got.size(), 4u);
    auto w = want.begin();
    for (std::size_t i = 0; i < 4; ++i, ++w) EXPECT_NEAR(got[i], *w, 1e-4f) << what << " [" << i << "]";
}

// Rows of a matrix uploaded transposed: register i holds column i.
Mat4 Uploaded(sys::gfx::IDevice* device, std::uint32_t first) {
    float columns[16];
    device->GetVertexShaderConstantF(first, columns, 4);
    Mat4 m;
    // Undoes the transposition: component 3 of the second register is columns[7] and lands in
    // m[3][1].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = columns[c * 4 + r];
    return m;
}

void ExpectMatrix(const Mat4& got, const Mat4& want, const char* what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(got.m[r][c], want.m[r][c], 1e-4f) << what << " " << r << "," << c;
}

Mat4 Translation(float x, float y, float z) {
    Mat4 m;
    sys::math::MatrixTranslation(&m, x, y, z);
    return m;
}

// The left factor applies first, so a chain reads in the order of use: world, then view, then
// projection.
Mat4 Product(const Mat4& a, const Mat4& b) {
    Mat4 out;
    sys::math::MatrixMultiply(&out, a, b);
    return out;
}

// A level of side n has n - 1 strips of 2n indices and two joining indices between neighbouring
// strips. For n = 5 that is 4 * 10 + 3 * 2 = 46. The triangle count is the index count less two,
// so it includes the flat triangles of the joins.
TEST(TerrainLevels, EachLevelIsOneStripOverTheSharedGrid) {
    struct Case {
        std::int32_t level;
        std::uint16_t side, indices, triangles;
    };
    // The side is 16 halved once per level, plus one: level 2 gives 16 / 4 + 1 = 5.
    const Case cases[] = {{0, 17, 574, 572}, {1, 9, 158, 156}, {2, 5, 46, 44}, {3, 3, 14, 12}, {4, 2, 4, 2}};
    for (const Case& c : cases) {
        const zeTerrainLevel level = MakeTerrainLevel(c.level, 17, 17);
        EXPECT_EQ(level.verticesPerRow, c.side) << c.level;
        EXPECT_EQ(level.rows, c.side) << c.level;
        EXPECT_EQ(level.stripCount, c.side - 1) << c.level;
        EXPECT_EQ(level.indexCount, c.indices) << c.level;
        EXPECT_EQ(level.indices.size(), c.indices) << c.level;
        EXPECT_EQ(level.triangleCount, c.triangles) << c.level;
        EXPECT_EQ(level.vertexCount, c.side * c.side) << c.level;
        // Coarse levels skip vertices of the full grid instead of renumbering them, so one bound
        // serves for each level; level 4 still reaches index 288.
        for (std::uint16_t index : level.indices) EXPECT_LT(index, kPatchSide * kPatchSide);
    }
    // Level 3: two strips over rows 0, 8 and 16, joined by the last lower and the next upper vertex.
    const std::vector<std::uint16_t> strips = {0, 136, 8, 144, 16, 152, 152, 136, 136, 272, 144, 280, 152, 288};
    // A row step is 17, so rows 8 and 16 start at 136 and 272. Repeating 152 and 136 at the join
    // makes triangles with two equal corners, which cover nothing, and the strip goes on in the
    // same draw.
    EXPECT_EQ(MakeTerrainLevel(3, 17, 17).indices, strips);
    EXPECT_EQ(MakeTerrainLevel(4, 17, 17).indices, (std::vector<std::uint16_t>{0, 272, 16, 288}));
}

// The code is the edge's position plus one in the order row 0, column 16, row 16, column 0, which
// is also the order of a patch's edgeLevels; 0 marks the inside.
TEST(TerrainLevels, GridVerticesCarryTheirEdgeCodeAndBothCoordinates) {
    // A grid 33 wide and 17 deep.
    const zeTerrainLevel level = MakeTerrainLevel(0, 33, 17);
    struct Case {
        int row, column;
        float edge;
    };
    // Corners take their row's code.
    const Case cases[] = {{0, 0, 1}, {0, 16, 1}, {16, 0, 3}, {16, 16, 3}, {5, 16, 2}, {5, 0, 4}, {5, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(level.vertices[c.row * 17 + c.column].edge, c.edge) << c.row << "," << c.column;
    const Terrain::zeTerrainLevelVertex& v = level.vertices[4 * 17 + 8];
    EXPECT_EQ(v.x, 8.0f);
    EXPECT_EQ(v.z, 4.0f);
    // The detail pair is four times the position over 17, in u too although the grid is 33 wide;
    // the map pair divides by the whole grid's width and depth.
    EXPECT_FLOAT_EQ(v.detailU, 8.0f * 4.0f / 17.0f);
    EXPECT_FLOAT_EQ(v.detailV, 4.0f * 4.0f / 17.0f);
    EXPECT_FLOAT_EQ(v.mapU, 8.0f / 33.0f);
    EXPECT_FLOAT_EQ(v.mapV, 4.0f / 17.0f);
    const zeTerrainLevel coarse = MakeTerrainLevel(2, 33, 17);
    // This level's own vertices are packed five to a row, so row 1, column 4 is element 9; with a
    // step of 4 the column lies at x = 16.
    EXPECT_EQ(coarse.vertices[1 * 5 + 4].x, 16.0f);
    EXPECT_EQ(coarse.vertices[1 * 5 + 4].edge, 2.0f);
}

class TerrainRenderTest : public TerrainRecordingTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests use camera and data
    // without a null check.
    void SetUp() override {
        TerrainRecordingTest::SetUp();
        auto* cameras = Camera::zeCameraManager::GetInstance();
        camera = cameras->CreateCamera(L"Eye", {5, 600, -7}, {0, 0, 0}, 1.0f, 10000.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
        // 3 x 2 patches.
        data =
            MeshData(L"Wide MD", HeightMap("flat.dds", 49, 33, [](std::uint32_t, std::uint32_t) { return Grey(0); }));
        // Neighbouring patches share their border samples: (49 - 1) / 16 = 3 columns and (33 - 1)
        // / 16 = 2 rows.
        ASSERT_EQ(data->GetPatchCount(), 6);
    }
    sys::gfx::IDevice* Device() { return device; }

    zeICamera* camera = nullptr;
    zeTerrainMeshDataPlatform* data = nullptr;
};

// An edge takes the larger of its own patch's level and the neighbour's. Both patches at a seam
// then get the same number, so their borders can meet without gaps.
TEST_F(TerrainRenderTest, EdgesTakeTheCoarserNeighboursLevel) {
    Terrain::zeTerrainPatch* patches = data->GetPatches();
    const float levels[6] = {0, 1, 2, 3, 0, 1};
    for (int p = 0; p < 6; ++p) patches[p].level = levels[p];
    data->ComputeEdgeLevels();
    // Row 0, column 16, row 16, column 0; the terrain's border keeps the patch's own level.
    struct Case {
        int patch;
        std::array<float, 4> edges;
    };
    // The levels lie as 0 1 2 over 3 0 1. Patch 4 has level 0, with patch 1 before its row 0,
    // patch 5 past column 16 and patch 3 past column 0, hence 1, 1, 0, 3. Patch 5 keeps its 1
    // toward patch 4, its own level being the coarser.
    const Case cases[] = {{0, {0, 1, 3, 0}}, {2, {2, 2, 2, 2}}, {4, {1, 1, 0, 3}}, {5, {2, 1, 1, 1}}};
    for (const Case& c : cases)
        for (int e = 0; e < 4; ++e) EXPECT_EQ(patches[c.patch].edgeLevels[e], c.edges[e]) << c.patch << " edge " << e;
    // Each frame every patch is drawn at full detail.
    data->UpdateLevels(0);
    for (int p = 0; p < 6; ++p) {
        EXPECT_EQ(patches[p].level, 0.0f);
        for (float edge : patches[p].edgeLevels) EXPECT_EQ(edge, 0.0f);
    }
}

TEST_F(TerrainRenderTest, ATerrainDrawSetsItsStreamsLightingAndShading) {
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    states->SetFogColour(0.1f, 0.2f, 0.3f, 1.0f);
    Mat4 shadow;
    // Sixteen different values make a matrix that differs from its transpose, so an upload in the
    // wrong order fails.
    for (int i = 0; i < 16; ++i) shadow.m[i / 4][i % 4] = static_cast<float>(i + 1);
    states->SetShadowMatrix(shadow);
    ASSERT_EQ(data->PrepareRender(0), 1);

    ExpectRegister(VertexConstant(kRegTerrainCameraPosition), {5, 600, -7, 1}, "c18");
    ExpectRegister(PixelConstant(kRegPixelAmbientColour), {0.25f, 0.25f, 0.25f, 0}, "ambient");
    ExpectRegister(PixelConstant(kRegLightColour), {1, 1, 1, 1}, "light");
    ExpectRegister(PixelConstant(kRegFogColour), {0.1f, 0.2f, 0.3f, 1}, "fog");
    ExpectRegister(PixelConstant(kRegTerrainLighting), {0.5f, 0.5f, 5, 0}, "c3");
    ExpectRegister(PixelConstant(kRegPointLightCount), {0, 0, 0, 0}, "c7");
    ExpectMatrix(Uploaded(Device(), kRegTerrainViewToLight), shadow, "c94");
    ExpectRegister(VertexConstant(kRegTerrainTexScale), {8, 16, 64, 0}, "c6");
    ExpectRegister(PixelConstant(kRegTerrainSlopes), {1, 0.7071068f, -0.5f, 0}, "c4");
    ExpectRegister(PixelConstant(kRegTerrainHeights), {0, 10000, 10000, 0}, "c5");
    // The checks above read through the named constants and would follow a changed number; these
    // two hold the numbers themselves.
    EXPECT_EQ(kRegTerrainCameraPosition, 18u);
    EXPECT_EQ(kRegTerrainViewToLight, 94u);

    sys::gfx::IVertexDeclaration* declaration = nullptr;
    // The device's getters hand out an extra reference, so the declaration and the stream below
    // are released after their comparison.
    Device()->GetVertexDeclaration(&declaration);
    EXPECT_EQ(declaration, data->GetDeclaration());
    if (declaration) declaration->Release();
    sys::gfx::IVertexBuffer* stream = nullptr;
    std::uint32_t offset = 0, stride = 0;
    Device()->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, data->GetLevelVertexBuffer(0));
    EXPECT_EQ(stride, 28u);
    if (stream) stream->Release();
    // No brush placed: the material's programs stay.
    sys::gfx::IVertexShader* shader = nullptr;
    Device()->GetVertexShader(&shader);
    EXPECT_EQ(shader, nullptr);
}

TEST_F(TerrainRenderTest, APlacedBrushSwitchesToThePreviewProgramsAndMapsItsRectangle) {
    Write("brush.dds", TerrainImage(4, 4, [](std::uint32_t, std::uint32_t) { return Grey(255); }));
    zeITexture* image = GetMaterialManager()->CreateTextureFromFile(L"Brush", L"brush.dds", -1, nullptr, 0, 0, nullptr);
    TerrainSettingsRecord brush;
    brush.m_Placement = 2;
    brush.m_HeightMap = image;
    brush.m_Position = {100, 20, 50};
    // With its centre at (100, 50) the rectangle spans x from 0 to 200 and z from 0 to 100.
    brush.m_Scale = brush.m_BaseScale = {200, 0, 100};
    brush.m_GrassAngle = 10;
    brush.m_DirtAngle = 60;
    brush.m_CliffAngle = 90;
    brush.m_HeightThresholds = {40, 80};
    manager->SetBrush(brush);
    ASSERT_EQ(data->PrepareRender(0), 1);

    // The angles are set in degrees and arrive as cosines: 60 gives 0.5 and 90 gives 0.
    ExpectRegister(PixelConstant(kRegTerrainSlopes), {std::cos(10 * kDegreesToRadians), 0.5f, 0, 0}, "c4");
    ExpectRegister(PixelConstant(kRegTerrainHeights), {0, 40, 80, 0}, "c5");
    sys::gfx::IVertexShader* vertex = nullptr;
    sys::gfx::IPixelShader* pixel = nullptr;
    Device()->GetVertexShader(&vertex);
    Device()->GetPixelShader(&pixel);
    auto* brushVertex = dynamic_cast<Material::zeShaderPlatform*>(manager->GetBrushVertexShader());
    auto* brushPixel = dynamic_cast<Material::zeShaderPlatform*>(manager->GetBrushPixelShader());
    ASSERT_NE(brushVertex, nullptr);
    ASSERT_NE(brushPixel, nullptr);
    EXPECT_NE(vertex, nullptr);
    EXPECT_EQ(vertex, brushVertex->GetVertexShader());
    EXPECT_EQ(pixel, brushPixel->GetPixelShader());
    if (vertex) vertex->Release();
    if (pixel) pixel->Release();
    EXPECT_EQ(Bound(14), dynamic_cast<Material::zeTexturePlatform*>(image)->GetTexture2D());
    for (auto state : {sys::gfx::D3DSAMP_MINFILTER, sys::gfx::D3DSAMP_MAGFILTER, sys::gfx::D3DSAMP_MIPFILTER}) {
        std::uint32_t value = 0;
        Device()->GetSamplerState(14, state, &value);
        EXPECT_EQ(value, static_cast<std::uint32_t>(sys::gfx::D3DTEXF_LINEAR)) << state;
    }
    // Clamping keeps the image from repeating outside the rectangle, where the mapped coordinates
    // leave 0 to 1.
    for (auto state : {sys::gfx::D3DSAMP_ADDRESSU, sys::gfx::D3DSAMP_ADDRESSV}) {
        std::uint32_t value = 0;
        Device()->GetSamplerState(14, state, &value);
        EXPECT_EQ(value, static_cast<std::uint32_t>(sys::gfx::D3DTADDRESS_CLAMP)) << state;
    }

    // The rectangle's corners go to 0 and 1, its centre to one half, whatever the height.
    const auto mapped = [&](float x, float y, float z) {
        // The registers are read on each call, so the same lambda serves for the turned brush
        // after the next PrepareRender.
        Vec4 out;
        sys::math::Vec4Transform(&out, Vec4{x, y, z, 1}, Uploaded(Device(), kRegTerrainWorldToBrush));
        return out;
    };
    struct Case {
        Vec3 world;
        float u, v;
    };
    const Case cases[] = {
        {{0, 5, 0}, 0, 0}, {{200, 5, 100}, 1, 1}, {{100, 90, 50}, 0.5f, 0.5f}, {{150, 0, 0}, 0.75f, 0}};
    // World x becomes u, and world z becomes v in the result's z: x = 150 gives 150 / 200 = 0.75.
    for (const Case& c : cases) {
        const Vec4 p = mapped(c.world.x, c.world.y, c.world.z);
        EXPECT_NEAR(p.x, c.u, 1e-5f) << c.world.x << "," << c.world.z;
        EXPECT_NEAR(p.z, c.v, 1e-5f) << c.world.x << "," << c.world.z;
    }
    // Turned a quarter: the point 50 ahead (+z) of the centre lies at the rectangle's +x edge.
    brush.m_PreviewRotation = 1.5707964f;
    manager->SetBrush(brush);
    data->PrepareRender(0);
    // The offset from the centre is 50 along z; after the turn it counts along the side 200 long,
    // so u is 0.5 + 50 / 200 = 0.75 and v stays at one half.
    const Vec4 ahead = mapped(100, 0, 100);
    EXPECT_NEAR(ahead.x, 0.75f, 1e-5f);
    EXPECT_NEAR(ahead.z, 0.5f, 1e-5f);
}

TEST_F(TerrainRenderTest, APatchDrawsOneStripWithItsLevelsPlaceAndMatrices) {
    Mat4 view = Translation(0, -600, 1000), projection;
    // A different factor per axis makes a swapped axis or a wrong order of the products visible.
    sys::math::MatrixScaling(&projection, 0.5f, 0.25f, 0.001f);
    camera->SetViewMatrix(view);
    camera->SetProjectionMatrix(projection);
    data->UpdateLevels(0);
    data->PrepareRender(0);
    Device()->BeginScene();
    // From here the log holds just this test's patch draws, which the draw counts below rely on.
    device->ClearLog();
    const std::int32_t before = Terrain::TerrainCounters()->trianglesRendered;
    // Patch 4: second column, second row.
    ASSERT_EQ(data->DrawPatch(4, {1, 2, 3}, {1, 1, 1}), 1);

    ExpectRegister(VertexConstant(kRegTerrainTangent), {-1, 0, 0, 0}, "c16");
    // Each group has five registers, as many as there are edge codes from 0 to 4. With each level
    // at 0 the five are alike, and the blend is 0.
    for (std::uint32_t i = 0; i < 5; ++i) {
        ExpectRegister(VertexConstant(kRegTerrainLevelFrom + i), {1, 0, 0, 0}, "c23");
        ExpectRegister(VertexConstant(kRegTerrainLevelTo + i), {0, 1, 0, 0}, "c28");
        ExpectRegister(VertexConstant(kRegTerrainLevelBlend + i), {0, 0, 0, 0}, "c33");
    }
    // The patch starts at sample 16 of 49 in x and 16 of 33 in z; the row offset is expected in
    // both y and z.
    ExpectMatrix(Uploaded(Device(), kRegTerrainTexTransform), Translation(16.0f / 49.0f, 16.0f / 33.0f, 16.0f / 33.0f),
                 "c12");
    // Patch 4's box starts at grid (16, 16): x = (16 - 24) * 10, z = (16 - 16) * 10.
    Mat4 scaling;
    sys::math::MatrixScaling(&scaling, 10, 1, 10);
    // Scaling comes first, so the place is not multiplied by ten: the translation is x = 1 - 80 =
    // -79, y = 2 and z = 3.
    const Mat4 world = Product(scaling, Translation(1 - 80, 2, 3 + 0));
    ExpectMatrix(Uploaded(Device(), kRegTerrainWorld), world, "c90");
    ExpectMatrix(Uploaded(Device(), kRegTerrainWorldView), Product(world, view), "c38");
    ExpectMatrix(Uploaded(Device(), kRegTerrainWorldViewProjection), Product(Product(world, view), projection), "c8");

    ASSERT_EQ(device->draws.size(), 1u);
    const sys::gfx::DrawCall& draw = device->draws[0].call;
    EXPECT_EQ(draw.type, sys::gfx::D3DPT_TRIANGLESTRIP);
    EXPECT_TRUE(draw.indexed);
    EXPECT_EQ(draw.numVertices, 289u);
    EXPECT_EQ(draw.startIndex, 0u);
    EXPECT_EQ(draw.primitiveCount, 572u);
    EXPECT_EQ(Terrain::TerrainCounters()->trianglesRendered - before, 572);
    sys::gfx::IVertexBuffer* stream = nullptr;
    std::uint32_t offset = 0, stride = 0;
    Device()->GetStreamSource(1, &stream, &offset, &stride);
    EXPECT_EQ(stream, data->GetPatchStream(4));
    EXPECT_EQ(stride, 28u);
    if (stream) stream->Release();

    // An index outside the patches draws nothing.
    ASSERT_EQ(data->DrawPatch(6, {}, {1, 1, 1}), 1);
    EXPECT_EQ(device->draws.size(), 1u);
    Device()->EndScene();
}

// A mesh data whose patch 1 lost its stream.
class StreamlessPatch : public zeTerrainMeshDataPlatform {
public:
    using zeTerrainMeshDataPlatform::zeTerrainMeshDataPlatform;
    void Drop(std::int32_t patch) { DropPatchStream(patch); }
};

TEST_F(TerrainRenderTest, APatchWithoutItsStreamIsSkipped) {
    // The record is declared before the mesh data that takes its address, so it is destroyed after
    // it.
    Terrain::zeDescTerrainMeshData record(L"Streamless MD", L"flat.dds", L"", L"");
    StreamlessPatch streamless(&record);
    ASSERT_EQ(streamless.GetPatchCount(), 6);
    streamless.Drop(1);
    streamless.PrepareRender(0);
    Device()->BeginScene();
    device->ClearLog();
    // Patch 0 draws as usual, which shows that the missing stream costs its own patch and not the
    // whole mesh.
    streamless.DrawPatch(0, {}, {1, 1, 1});
    streamless.DrawPatch(1, {}, {1, 1, 1});
    EXPECT_EQ(device->draws.size(), 1u);
    Device()->EndScene();
}

}  // namespace
}  // namespace Zelta::testing
