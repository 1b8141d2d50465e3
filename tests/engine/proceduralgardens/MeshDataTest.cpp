// The bark and leaf mesh data: ring counts, indices and texture coordinates by the formulas, the
// folding partial ring, the parts' instance slots, the buffers and declarations, the per-frame
// wind and its limits, the leaf quads, and the constants a level sets before its trees draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Shader.h"
#include "engine/proceduralgardens/MeshDataBranchPlatform.h"
#include "engine/proceduralgardens/MeshDataLeafPlatform.h"
#include "engine/proceduralgardens/VegetationSettings.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/gfx/VertexDeclarationObject.h"
#include "sys/math/Math.h"
#include "sys/os/Random.h"
#include "tests/engine/proceduralgardens/TreeFixture.h"
#include "tests/engine/proceduralgardens/VegetationFixture.h"

namespace Zelta::testing {
namespace {

using namespace ProceduralGardens;
using trees::Definition;
// Only the bend limits in the wind tests use this: a quarter of it, about 0.785, is the largest
// angle either way.
constexpr float kPi = 3.1415927f;

// A wind whose instances hold what the test sets.
class StillWind : public zeIWind {
public:
    // A strand starts with direction, tilt and speed at zero, so a new wind has no strength until
    // a test writes the public fields.
    struct Strand : zeIWindInstance {
        std::wstring name = L"strand";
        float direction = 0.0f, tilt = 0.0f, speed = 0.0f;
        const std::wstring& GetName() const override { return name; }
        float GetDirection() const override { return direction; }
        float GetTilt() const override { return tilt; }
        float GetSpeed() const override { return speed; }
    };
    // The count only sets how many resting strands there are at first; a test may resize the
    // vector later to spread branches over more instances.
    explicit StillWind(std::size_t count) : strands(count) {}
    const std::wstring& GetName() const override { return name; }
    std::int32_t GetInstanceCount() const override { return static_cast<std::int32_t>(strands.size()); }
    // The interface asks for a mutable pointer from a const method, hence the cast. The index is
    // not checked, so it must lie between 0 and the count less one. The pointer leads into the
    // vector, so resizing the strands may leave it dangling.
    zeIWindInstance* GetInstance(std::int32_t index) const override {
        return const_cast<Strand*>(&strands[static_cast<std::size_t>(index)]);
    }

    std::wstring name = L"still";
    std::vector<Strand> strands;
};

// Gives each test a recording device, the material manager and a started garden manager, with
// helpers that build bark from a definition and read the finished buffers back as plain vectors.
class MeshDataTest : public VegetationTest {
protected:
    // The order matters. The device is set before either manager starts, and the material manager
    // comes before the garden manager, whose programs are later looked up in it. A failed
    // assertion here is fatal, so the test body does not run on a half-started manager.
    void SetUp() override {
        VegetationTest::SetUp();
        device = new sys::gfx::RecordingDevice();
        GetZeltaPlatform()->SetDevice(device);
        GetMaterialManager()->Init();
        ASSERT_EQ(manager->Init(), 1);
    }
    // Undoes SetUp in reverse and gives up the device last, after the managers have shut down. The
    // instances are only peeked at, so a manager that was never made is skipped instead of being
    // created just to be shut down.
    void TearDown() override {
        if (auto* m = ProceduralGardens::zeProceduralGardensManager::PeekInstance()) m->Shutdown();
        if (auto* m = Material::zeMaterialManager::PeekInstance()) m->Shutdown();
        VegetationTest::TearDown();
        device->Release();
    }

    // Every part points at the same tree and the same settings, so the parts are equal in shape
    // and differ only by their place in the list. The definition must therefore outlive the call.
    // Leaf tests fill in the placements afterwards.
    std::vector<zeGrowthItem> Items(Definition& d, std::size_t parts = 1) {
        return std::vector<zeGrowthItem>(parts, zeGrowthItem{L"Tree", {}, &d.tree, &settings, nullptr});
    }
    // A refused creation returns null, and the cast passes null on, so callers check the result
    // before using it. A test that makes a second mesh gives it another name, as the manager finds
    // mesh data by name.
    zeMeshDataBranchPlatform* Bark(Definition& d, std::size_t parts = 1, const wchar_t* name = L"Tree1 MD",
                                   float level = 1.0f) {
        return dynamic_cast<zeMeshDataBranchPlatform*>(
            manager->CreateMeshDataBranch(name, Items(d, parts), level, 0.0f, 0, nullptr));
    }
    // Copies a whole vertex buffer so that it can be compared after later updates have overwritten
    // it. T must be a plain struct with the stream's own layout, since the bytes are copied as
    // they are. A null buffer gives an empty vector, which then fails the caller's size check
    // instead of crashing.
    template <class T>
    static std::vector<T> Read(sys::gfx::IVertexBuffer* buffer) {
        if (!buffer) return {};
        sys::gfx::VertexBufferDesc desc{};
        buffer->GetDesc(&desc);
        void* memory = nullptr;
        // Offset 0 and size 0 lock the entire buffer, and the read-only flag promises that its
        // contents stay as they are.
        buffer->Lock(0, 0, &memory, sys::gfx::D3DLOCK_READONLY);
        std::vector<T> out(desc.Size / sizeof(T));
        std::memcpy(out.data(), memory, out.size() * sizeof(T));
        buffer->Unlock();
        return out;
    }
    // The same for indices. They are 16 bits wide, so the byte size is halved to get the count: 72
    // bytes are 36 indices.
    static std::vector<std::uint16_t> Read(sys::gfx::IIndexBuffer* buffer) {
        if (!buffer) return {};
        sys::gfx::IndexBufferDesc desc{};
        buffer->GetDesc(&desc);
        void* memory = nullptr;
        buffer->Lock(0, 0, &memory, sys::gfx::D3DLOCK_READONLY);
        std::vector<std::uint16_t> out(desc.Size / 2);
        std::memcpy(out.data(), memory, out.size() * 2);
        buffer->Unlock();
        return out;
    }

    // The fixture holds one reference from the construction in SetUp and gives it back at the end
    // of TearDown.
    sys::gfx::RecordingDevice* device = nullptr;
    // Growth items keep a pointer to these settings, so they live in the fixture and not in a
    // helper's local scope.
    zeVegetationSettings settings;
};

// Compares each component by itself with an absolute tolerance. The checks do not stop the test,
// so one call can report up to three differences.
void ExpectNear(const Vec3& a, const Vec3& b, float tolerance = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(MeshDataTest, TheManagerMakesTheSixProgramsAndAgainOnReset) {
    const struct {
        const wchar_t* name;
        const wchar_t* path;
        std::int32_t id;
    } programs[] = {
        {L"Vegetation Vertex Shader", L"Media\\Shaders\\Spline.vso", 177},
        {L"Vegetation Pixel Shader", L"Media\\Shaders\\Spline.pso", 176},
        {L"Vegetation Shadow Vertex Shader", L"Media\\Shaders\\MA_CRXZ_BUMP_SPEC_2_SHADOW.vsh", 175},
        {L"Vegetation Billboard Vertex Shader", L"Media\\Shaders\\LeafCluster.vso", 173},
        {L"Vegetation Billboard Pixel Shader", L"Media\\Shaders\\LeafCluster.pso", 172},
        {L"Vegetation Billboard Shadow Vertex Shader",
         L"Media\\Shaders\\MA_CRXZ_BBRD_WIND_LOCK_LEAVES_SHADOW2.vsh", 174},
    };
    // Drops whatever was logged during SetUp, so the check at the end sees only errors raised by
    // this test, including those of the resets.
    sink.Clear();
    // Made in this order.
    auto* materials = Material::zeMaterialManager::GetInstance();
    // The walk goes through every shader of the material manager but keeps only the six known
    // names. Other shaders may stand between them; only the order among the six counts.
    std::vector<std::wstring> order;
    for (std::int32_t i = 0; i < materials->GetShaderCount(); ++i)
        for (const auto& p : programs)
            if (materials->GetShader(i)->GetName() == p.name) order.push_back(p.name);
    std::vector<std::wstring> expected;
    for (const auto& p : programs) expected.push_back(p.name);
    EXPECT_EQ(order, expected);
    // The first round checks the programs made by Init, the second those present after a reset.
    // The reset that ends the second round is judged only by the errors it logs.
    for (int round = 0; round < 2; ++round) {
        for (const auto& p : programs) {
            auto* shader = dynamic_cast<Material::zeShader*>(GetMaterialManager()->FindShader(p.name));
            ASSERT_NE(shader, nullptr);
            EXPECT_EQ(shader->GetPath(), p.path);
            EXPECT_EQ(shader->GetResourceId(), p.id);
        }
        manager->Reset(L"");
    }
    for (const std::wstring& error : Errors()) ADD_FAILURE() << std::string(error.begin(), error.end());
}

TEST_F(MeshDataTest, RingsIndicesAndTextureCoordinatesFollowTheFormulas) {
    Definition d;  // trunk: 4 segments (5 samples), 6 sides, radius 0.5, length 10
    d.Trunk().m_TexU1 = 1.0f;
    d.Trunk().m_TexV1 = 1.0f;
    zeMeshDataBranchPlatform* bark = Bark(d);
    ASSERT_NE(bark, nullptr);
    // Each ring has one vertex more than it has sides. The seventh closes the ring at the place of
    // the first but carries its own texture coordinate. Five samples give 35 vertices.
    EXPECT_EQ(bark->GetPartVertexCount(0), 7 * 5);
    // Four gaps between five rings, six quads in each gap and two triangles to a quad: 48
    // triangles.
    EXPECT_EQ(bark->GetPartTriangleCount(0), 2 * 6 * 4);
    const auto& part = bark->GetPart(0);
    ASSERT_EQ(part.vertices.size(), 35u);
    // The first quad and the last of the first row; each row skips the seam vertex.
    EXPECT_EQ(std::vector<std::uint16_t>(part.indices.begin(), part.indices.begin() + 6),
              (std::vector<std::uint16_t>{0, 1, 8, 0, 8, 7}));
    // Six quads of six indices fill entries 0 to 35, so entry 36 opens the next row. It starts at
    // vertex 7 and not 6, because vertex 6 is the seam and no quad may begin there.
    EXPECT_EQ(std::vector<std::uint16_t>(part.indices.begin() + 36, part.indices.begin() + 42),
              (std::vector<std::uint16_t>{7, 8, 15, 7, 15, 14}));
    // u = 2i / sides; without a repeat length v runs from TexV0 to TexV1 by sample.
    EXPECT_FLOAT_EQ(part.vertices[3].u, 1.0f);
    // The seam vertex ends the ring at u = 2 × 6 / 6 = 2 while vertex 0 has u = 0. Sharing one
    // vertex would squeeze the whole texture backwards into the last side.
    EXPECT_FLOAT_EQ(part.vertices[6].u, 2.0f);
    // Rings lie seven vertices apart, so this is the first vertex of sample 2. Of the samples 0 to
    // 4 it is halfway, which gives 2 / 4 = 0.5.
    EXPECT_FLOAT_EQ(part.vertices[2 * 7].v, 0.5f);
    // Ring vertex 0 sits at (sin 0, cos 0) × r in the ring's plane, its normal facing out.
    ExpectNear(part.vertices[0].position, {0.0f, 0.5f, 0.0f});
    ExpectNear(part.vertices[0].normal, {0.0f, 0.0f, 1.0f});
    // The box holds every sample ± r.
    ExpectNear(part.box.min, {-0.5f, -0.5f, -0.5f}, 1e-4f);
    // The radius is added on all three axes, also along the trunk, so a trunk from 0 to 10 has a
    // box from -0.5 to 10.5.
    ExpectNear(part.box.max, {0.5f, 10.5f, 0.5f}, 1e-4f);

    // With a repeat length v is the length along the branch from the texture start.
    d.Trunk().m_TextureRepeatLength = 5.0f;
    // The repeat length has changed, yet v must still read 0.5 afterwards, which shows that the
    // rings were not made anew with this flag.
    ASSERT_EQ(bark->Build(2), 1);  // flag 2 leaves the rings alone
    EXPECT_FLOAT_EQ(bark->GetPart(0).vertices[2 * 7].v, 0.5f);
    zeMeshDataBranchPlatform* repeated = Bark(d, 1, L"Repeat1 MD");
    ASSERT_NE(repeated, nullptr);
    // Sample 2 lies 5 units up the trunk. With the start offset of 0.05 that is 5.05 / 5 = 1.01,
    // so v may pass 1 when a repeat length is set.
    EXPECT_NEAR(repeated->GetPart(0).vertices[2 * 7].v, (0.05f + 5.0f) / 5.0f, 1e-4f);
}

TEST_F(MeshDataTest, AStrideMakesFewerRingsAndShortensTheLastStep) {
    const struct {
        std::int32_t stride, rings;
    } cases[] = {{1, 5}, {2, 3}, {3, 3}, {4, 2}, {9, 2}};
    Definition d;
    zeMeshDataBranchPlatform* bark = Bark(d);
    ASSERT_NE(bark, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stride);
        // The stride is written on the node that has already grown, so the expected counts hold
        // only if Build(0) makes the rings from the existing nodes and keeps this value.
        bark->GetPart(0).growth->GetNodes()[0].sampleStride = c.stride;
        ASSERT_EQ(bark->Build(0), 1);
        const auto& part = bark->GetPart(0);
        EXPECT_EQ(part.vertexCount, c.rings * 7);
        // Triangles fill the gaps between rings, so there is one row fewer than rings: five rings
        // give 48 triangles and two give 12.
        EXPECT_EQ(part.triangleCount, 2 * 6 * (c.rings - 1));
        EXPECT_EQ(part.indices.size(), 3u * static_cast<std::size_t>(part.triangleCount));
        // The last ring is always on the last sample: the tip's radius and place.
        EXPECT_NEAR(part.box.max.y, 10.5f, 1e-4f);
    }
}

TEST_F(MeshDataTest, AFullPartialRingOfFourSidesFoldsBackOnItself) {
    Definition d;
    d.Trunk().m_SideCount = 4;
    d.Trunk().m_PartialRing = 1;
    d.Trunk().m_RingFraction = 1.0f;
    zeMeshDataBranchPlatform* bark = Bark(d);
    ASSERT_NE(bark, nullptr);
    const auto& v = bark->GetPart(0).vertices;
    // The chord sits on the axis: the ring is shifted by half the radius.
    ExpectNear(v[0].position, {-0.5f, -0.25f, 0.0f});
    ExpectNear(v[2].position, {0.5f, -0.25f, 0.0f});  // opposite vertex 0
    // The run from vertex 2 to vertex 4 goes back to where the ring began, so the strip is closed
    // like a flat sheet with two faces.
    ExpectNear(v[4].position, v[0].position);          // folded back
    ExpectNear(v[0].normal, {-1.0f, 0.0f, 0.0f});
    ExpectNear(v[1].normal, {0.0f, 0.0f, 1.0f});
    ExpectNear(v[2].normal, {0.0f, 0.0f, 1.0f});  // (1, 0, 0) turned by -π/2 about y
    // Vertices 1 and 3 have opposite normals, one for the way out and one for the way back, so the
    // two faces of the sheet are lit from opposite sides.
    ExpectNear(v[3].normal, {0.0f, 0.0f, -1.0f});

    // Below four sides a partial ring is a full one.
    d.Trunk().m_SideCount = 3;
    zeMeshDataBranchPlatform* three = Bark(d, 1, L"Three1 MD");
    ASSERT_NE(three, nullptr);
    // With three sides vertex 3 is the seam and lies on vertex 0, which is back at (0, 0.5, 0)
    // without the half-radius shift.
    ExpectNear(three->GetPart(0).vertices[3].position, three->GetPart(0).vertices[0].position);
    ExpectNear(three->GetPart(0).vertices[0].position, {0.0f, 0.5f, 0.0f});
}

TEST_F(MeshDataTest, BuffersNumberThePartsAndRefuseTreesPastSixteenBitIndices) {
    Definition d;
    d.Trunk().m_SegmentCount = 2;
    // Three samples with four vertices each make 12. Two gaps with three sides and two triangles
    // each make 12 triangles, or 36 indices.
    d.Trunk().m_SideCount = 3;  // 12 vertices, 12 triangles a part
    // Fifteen parts are one more than the 14 instance slots, so the last part shows how the slot
    // number wraps round.
    zeMeshDataBranchPlatform* bark = Bark(d, 15);
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->GetTotalVertices(), 15 * 12);
    const auto ring = Read<zeBranchRingVertex>(bark->GetRingStream());
    ASSERT_EQ(ring.size(), 15u * 12u);
    // In the stream the z of a ring position is no coordinate but the part's slot, as the ring
    // itself needs only x and y. Entry 12 is the first vertex of part 1.
    EXPECT_EQ(ring[12].position.z, 1.0f);
    EXPECT_EQ(ring[13 * 12].position.z, 13.0f);
    EXPECT_EQ(ring[14 * 12].position.z, 0.0f);  // part 14 shares slot 0
    EXPECT_EQ(ring[14 * 12].position.x, ring[0].position.x);
    // Indices of later parts are offset by the vertices before them.
    const auto indices = Read(bark->GetIndexBuffer());
    ASSERT_EQ(indices.size(), 15u * 36u);
    // Part 1's own first index is 0; the 12 vertices of part 0 before it make it 12. All parts can
    // then be drawn from one pair of streams.
    EXPECT_EQ(indices[36], 12);
    // The skeleton stream repeats each sample's frame once per ring vertex.
    const auto skeleton = Read<zeBranchSkeletonVertex>(bark->GetSkeletonStream());
    ASSERT_EQ(skeleton.size(), ring.size());
    const auto& samples = bark->GetPart(0).growth->GetNodes()[0].samples;
    // Each ring has four vertices here, so vertex 4 is the first of the second ring and must carry
    // the frame of sample 1.
    EXPECT_EQ(skeleton[4].position, samples[1].position);
    EXPECT_EQ(skeleton[4].up, samples[1].up);
    EXPECT_EQ(skeleton[4].direction, samples[1].direction);

    // Out-of-range parts read the first part or 0; setters refuse.
    EXPECT_EQ(bark->GetPartVertexCount(15), 0);
    EXPECT_EQ(bark->GetPartBoundingBox(-1), bark->GetPartBoundingBox(0));
    // Part 15 is one past the end. The setter answers 0, and the next line shows that part 0 kept
    // its wind, so a bad number is not redirected to the first part.
    EXPECT_EQ(bark->SetWindEnabled(15, 0), 0);
    EXPECT_EQ(bark->GetWindEnabled(0), 1);

    // 31 parts of 33 × 65 vertices pass 65,536: refused, nothing made.
    d.Trunk().m_SegmentCount = 64;
    d.Trunk().m_SideCount = 32;
    // Clears the log so that the error expected below can only come from the refusal.
    sink.Clear();
    EXPECT_EQ(Bark(d, 31, L"Huge1 MD"), nullptr);
    EXPECT_EQ(manager->FindMeshDataBranch(L"Huge1 MD"), nullptr);
    EXPECT_FALSE(Errors().empty());
    // One part fewer stays within the limit: 33 × 65 = 2,145 vertices, and 30 of them make 64,350,
    // whereas 31 make 66,495.
    EXPECT_NE(Bark(d, 30, L"Large1 MD"), nullptr);
}

TEST_F(MeshDataTest, MissingRecordsAndDefinitionsMakeNothing) {
    sink.Clear();
    // These calls go round the manager's own Create methods and pass no creation record, so the
    // constructors themselves must notice it and report the failure.
    EXPECT_EQ(GetZelta()->CreateProcess(L"zeMeshDataBranch", nullptr, 0, nullptr, manager->GetMeshDataBranchList()),
              nullptr);
    EXPECT_EQ(GetZelta()->CreateProcess(L"zeMeshDataLeaf", nullptr, 0, nullptr, manager->GetMeshDataLeafList()),
              nullptr);
    EXPECT_EQ(GetZelta()->CreateProcess(L"zeBranch", nullptr, 0, nullptr, manager->GetBranchList()), nullptr);
    // The messages are copied before the next creation is tried, so its errors cannot stand in for
    // the three that are searched for.
    const auto errors = Errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"Branch constructor error"), errors.end());
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"MeshDataBranch constructor error"), errors.end());
    EXPECT_NE(std::find(errors.begin(), errors.end(), L"MeshDataLeaf constructor error"), errors.end());
    // Here a record exists but its item has no tree and no settings. The creation must fail as
    // well and leave no entry behind in the manager's list.
    std::vector<zeGrowthItem> none{{L"Tree", {}, nullptr, nullptr, nullptr}};
    EXPECT_EQ(manager->CreateMeshDataBranch(L"None1 MD", none, 1.0f, 0.0f, 0, nullptr), nullptr);
    EXPECT_TRUE(manager->GetMeshDataBranchList()->empty());
}

TEST_F(MeshDataTest, DeclarationsAndStridesOfBothStreams) {
    using namespace sys::gfx;
    Definition d;
    d.Leaves(d.Trunk(), 1);
    zeMeshDataBranchPlatform* bark = Bark(d);
    ASSERT_NE(bark, nullptr);
    std::vector<zeGrowthItem> items = Items(d);
    // The leaf item points at the bark's own placement list. Leaves see the bark's movement
    // through it, so the bark must stay alive as long as the leaves use the list.
    items[0].placements = bark->GetLeafPlacements(0);
    auto* leaves =
        dynamic_cast<zeMeshDataLeafPlatform*>(manager->CreateMeshDataLeaf(L"Tree1 MD", items, 1.0f, 0.0f, 0, nullptr));
    ASSERT_NE(leaves, nullptr);
    ASSERT_NE(bark->GetDeclaration(), nullptr);
    ASSERT_NE(leaves->GetDeclaration(), nullptr);
    // The cast relies on the recording device making its declarations as this class, which exposes
    // the elements for counting.
    const auto* barkDecl = static_cast<VertexDeclarationObject*>(bark->GetDeclaration());
    const auto* leafDecl = static_cast<VertexDeclarationObject*>(leaves->GetDeclaration());
    EXPECT_EQ(barkDecl->elements.size(), 7u);
    EXPECT_EQ(leafDecl->elements.size(), 5u);
    // A second normal or a third position has no register of its own and is mapped onto a texture
    // coordinate slot. The two must get different slots, 6 and 5, or one stream element would
    // overwrite the other.
    EXPECT_EQ(VertexDeclarationObject::SlotOf(D3DDECLUSAGE_NORMAL, 1), kSlotTexCoord0 + 6);
    EXPECT_EQ(VertexDeclarationObject::SlotOf(D3DDECLUSAGE_POSITION, 2), kSlotTexCoord0 + 5);

    // Emptied just before the two draws, so the streams counted below belong to them alone.
    device->ClearLog();
    bark->Render(0);
    leaves->Render(0);
    // Two streams each: 32 and 36 bytes for bark, 32 and 24 for leaves.
    std::vector<std::string> streams;
    for (const std::string& call : device->calls)
        if (call == "SetStreamSource") streams.push_back(call);
    EXPECT_EQ(streams.size(), 4u);
    EXPECT_EQ(sizeof(zeBranchRingVertex) + sizeof(zeBranchSkeletonVertex), 68u);
    EXPECT_EQ(sizeof(zeLeafPositionVertex) + sizeof(zeLeafCornerVertex), 56u);
}

TEST_F(MeshDataTest, LeafQuadsCornersAtlasAndNumbering) {
    Definition d;
    d.Leaves(d.Trunk(), 1);  // size 2, from 0.5 every 1 along the 10-unit trunk
    zeMeshDataBranchPlatform* bark = Bark(d);
    ASSERT_NE(bark, nullptr);
    std::vector<zeLeafPlacement>* placements = bark->GetLeafPlacements(0);
    // Starting at 0.5 with a step of 1, the leaves sit at 0.5, 1.5 and so on up to 9.5, which
    // makes ten.
    ASSERT_EQ(placements->size(), 10u);
    ExpectNear((*placements)[0].position, {0.0f, 0.5f, 0.0f}, 1e-4f);

    // An empty part between two full ones adds nothing; numbering goes on.
    std::vector<zeLeafPlacement> empty;
    std::vector<zeGrowthItem> items = Items(d, 3);
    items[0].placements = placements;
    items[1].placements = &empty;
    items[2].placements = placements;
    auto* leaves =
        dynamic_cast<zeMeshDataLeafPlatform*>(manager->CreateMeshDataLeaf(L"Tree1 MD", items, 1.0f, 0.0f, 0, nullptr));
    ASSERT_NE(leaves, nullptr);
    // The parts hold 10, 0 and 10 leaves: 20 quads, 80 vertices and 120 indices in all.
    EXPECT_EQ(leaves->GetPartVertexCount(1), 0);
    EXPECT_EQ(leaves->GetPartTriangleCount(2), 20);
    const auto indices = Read(leaves->GetIndexBuffer());
    ASSERT_EQ(indices.size(), 20u * 6u);
    // The first part's ten leaves use 60 indices and 40 vertices. Entry 60 therefore belongs to
    // the third part and starts at vertex 40, as if the empty part were not there.
    EXPECT_EQ(std::vector<std::uint16_t>(indices.begin() + 60, indices.begin() + 66),
              (std::vector<std::uint16_t>{40, 41, 42, 40, 42, 43}));

    const auto corners = Read<zeLeafCornerVertex>(leaves->GetCornerStream());
    ASSERT_EQ(corners.size(), 80u);
    // Size 2: offsets ±1 in the order (-, -), (-, +), (+, +), (+, -).
    EXPECT_EQ(corners[0].offsetX, -1.0f);
    EXPECT_EQ(corners[1].offsetY, 1.0f);
    EXPECT_EQ(corners[3].offsetX, 1.0f);
    EXPECT_EQ(corners[3].offsetY, -1.0f);
    // The atlas cell of the variant: the render states' preset 5 for the first leaf.
    const float* atlas = RenderState::zeRenderStateManager::GetInstance()->GetPreset((*placements)[0].variant);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ((*placements)[0].variant, 5);
    // The preset holds a u and v pair for each corner in turn, so corner 2 reads entries 4 and 5.
    EXPECT_EQ(corners[2].u, atlas[4]);
    EXPECT_EQ(corners[2].v, atlas[5]);
    EXPECT_EQ(corners[0].fade, (*placements)[0].fade);
    // The box takes the x offset for z as well.
    const BoundingBox* box = leaves->GetBoundingBox();
    EXPECT_NEAR(box->min.z, -1.0f, 1e-5f);
    EXPECT_NEAR(box->max.z, 1.0f, 1e-5f);
    // The highest leaf has its centre at 9.5, and half its size of 2 is added: 10.5.
    EXPECT_NEAR(box->max.y, 9.5f + 1.0f, 1e-4f);

    const auto positions = Read<zeLeafPositionVertex>(leaves->GetPositionStream());
    ASSERT_EQ(positions.size(), 80u);
    // Four vertices share one leaf, so vertex 5 is the second corner of leaf 1. All corners carry
    // the leaf's centre; the other stream holds the offsets that spread them into a quad.
    EXPECT_EQ(positions[5].position, (*placements)[1].position);
    EXPECT_EQ(positions[5].one, 1.0f);
}

TEST_F(MeshDataTest, LeavesTakeNoShadeUntilTheTreeBoundsAreSet) {
    Definition d;
    d.Leaves(d.Trunk(), 1);
    zeMeshDataBranchPlatform* bark = Bark(d);
    ASSERT_NE(bark, nullptr);
    std::vector<zeLeafPlacement>& leaves = *bark->GetLeafPlacements(0);
    for (const zeLeafPlacement& leaf : leaves) EXPECT_EQ(leaf.shade, 0.0f);
    // The bounds must be set before shading, since the leaf's height is measured against the
    // tree's. Here the tree runs from 0 to 10, so full light is reached at 8.
    bark->SetTreeBounds({{-1, 0, -1}, {1, 10, 1}});
    bark->ShadeLeaves(0);
    // The leaf at 0.5 would get 0.5 / 8 = 0.0625 and is raised to the lower limit.
    EXPECT_FLOAT_EQ(leaves[0].shade, 0.25f);                  // low leaves keep a quarter
    EXPECT_FLOAT_EQ(leaves[4].shade, 4.5f / 8.0f);            // height / (0.8 × 10)
    // The leaf at 9.5 would get 9.5 / 8 = 1.1875 and is cut to 1.
    EXPECT_FLOAT_EQ(leaves[9].shade, 1.0f);                   // clamped
}

// Adds three winds that the tests steer by hand. The parts hold bare pointers to them, so they are
// members of the fixture and outlive the mesh data, which TearDown shuts down first.
class WindedMeshDataTest : public MeshDataTest {
protected:
    // A trunk with one side branch of radius 0.1 whose bend and sway follow the still winds.
    zeMeshDataBranchPlatform* Tree() {
        d.Trunk().m_BendSensitivity = 1.0f;
        zeBranchDescNode& side = d.Side(d.Trunk(), 1);
        side.m_SwaySensitivity = 1.0f;
        side.m_BendSensitivity = 1.0f;
        // The spacing of 100 is far longer than the trunk of 10, so no second whorl fits.
        side.m_SpacingMin = side.m_SpacingMax = 100.0f;  // one whorl
        zeMeshDataBranchPlatform* bark = Bark(d);
        if (!bark) return nullptr;
        auto& part = bark->GetPart(0);
        // The winds are attached after the bark is built, so the samples a test reads first are
        // those of the tree at rest.
        part.bend = &bend;
        part.sway = &sway;
        part.turbulence = &turbulence;
        return bark;
    }
    // Returns a copy of part 0's samples, node after node, so a test can hold one state against a
    // later one.
    std::vector<zeBranchPathSample> Samples(zeMeshDataBranchPlatform* bark) {
        std::vector<zeBranchPathSample> all;
        for (const zeBranchNode& n : bark->GetPart(0).growth->GetNodes())
            all.insert(all.end(), n.samples.begin(), n.samples.end());
        return all;
    }
    // Compares the samples bit for bit. Even the smallest movement counts as a difference, which
    // is what a test for no movement at all needs.
    static bool Same(const std::vector<zeBranchPathSample>& a, const std::vector<zeBranchPathSample>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (std::memcmp(&a[i], &b[i], sizeof(zeBranchPathSample)) != 0) return false;
        return true;
    }

    // A test that wants leaves must add them to this definition before calling Tree, which grows
    // the bark from it.
    Definition d;
    StillWind bend{1}, sway{2}, turbulence{3};
};

TEST_F(WindedMeshDataTest, TheSkeletonStaysWithTheSwitchOffOrThePartStill) {
    zeMeshDataBranchPlatform* bark = Tree();
    ASSERT_NE(bark, nullptr);
    // Strong wind is set from the start. With a weak or resting wind, an unmoved skeleton would
    // prove nothing about the switches.
    bend.strands[0].speed = 100.0f;
    sway.strands[0].speed = sway.strands[1].speed = 5.0f;
    const auto rest = Samples(bark);
    const auto stream = Read<zeBranchSkeletonVertex>(bark->GetSkeletonStream());

    // First the manager's switch is off while the part's is on, then the other way round. Either
    // one alone must hold the tree still.
    manager->SetFlag(0);
    bark->UpdateWind();
    EXPECT_TRUE(Same(Samples(bark), rest));
    manager->SetFlag(1);
    bark->SetWindEnabled(0, 0);
    bark->UpdateWind();
    EXPECT_TRUE(Same(Samples(bark), rest));

    bark->SetWindEnabled(0, 1);
    bark->UpdateWind();
    EXPECT_FALSE(Same(Samples(bark), rest));
    const auto bent = Read<zeBranchSkeletonVertex>(bark->GetSkeletonStream());
    ASSERT_EQ(bent.size(), stream.size());
    // The samples and the vertex stream are separate copies. This makes sure the bent samples also
    // reach the buffer that is drawn.
    EXPECT_NE(std::memcmp(bent.data(), stream.data(), bent.size() * sizeof(zeBranchSkeletonVertex)), 0);
}

// However many passes and parts draw the data in one frame, the wind moves it once: a change of
// the wind inside the frame waits for the next one. Leaves are refilled once a frame too.
TEST_F(WindedMeshDataTest, WindMovesTheDataOnceAFrame) {
    d.Leaves(d.Trunk(), 1);
    zeMeshDataBranchPlatform* bark = Tree();
    ASSERT_NE(bark, nullptr);
    std::vector<zeGrowthItem> items = Items(d, 2);
    items[0].placements = items[1].placements = bark->GetLeafPlacements(0);
    auto* leaves =
        dynamic_cast<zeMeshDataLeafPlatform*>(manager->CreateMeshDataLeaf(L"Tree1 MD", items, 1.0f, 0.0f, 0, nullptr));
    ASSERT_NE(leaves, nullptr);
    manager->SetFlag(1);
    bend.strands[0].speed = 100.0f;
    // The bark goes before the leaves, because the leaves are filled from placements that the
    // bark's update moves.
    EXPECT_EQ(bark->UpdateWindForFrame(5), 1);
    EXPECT_EQ(leaves->UpdateWindForFrame(5), 1);
    const auto first = Samples(bark);
    const auto firstLeaves = Read<zeLeafPositionVertex>(leaves->GetPositionStream());

    // The wind is reversed within frame 5. The second calls still answer 1, but neither the
    // samples nor the leaf stream may change.
    bend.strands[0].speed = -100.0f;
    EXPECT_EQ(bark->UpdateWindForFrame(5), 1);
    EXPECT_EQ(leaves->UpdateWindForFrame(5), 1);
    EXPECT_TRUE(Same(Samples(bark), first));
    const auto sameFrame = Read<zeLeafPositionVertex>(leaves->GetPositionStream());
    ASSERT_EQ(sameFrame.size(), firstLeaves.size());
    EXPECT_EQ(std::memcmp(sameFrame.data(), firstLeaves.data(), sameFrame.size() * sizeof(zeLeafPositionVertex)), 0);

    // A new frame number lets the reversed wind through, which also shows that the earlier
    // standstill came from the frame and not from the wind.
    EXPECT_EQ(bark->UpdateWindForFrame(6), 1);
    EXPECT_EQ(leaves->UpdateWindForFrame(6), 1);
    EXPECT_FALSE(Same(Samples(bark), first));
    const auto next = Read<zeLeafPositionVertex>(leaves->GetPositionStream());
    EXPECT_NE(std::memcmp(next.data(), firstLeaves.data(), next.size() * sizeof(zeLeafPositionVertex)), 0);
}

TEST_F(WindedMeshDataTest, LeavesFollowTheBarkUnlessAPartIsStill) {
    d.Leaves(d.Trunk(), 1);
    zeMeshDataBranchPlatform* bark = Tree();
    ASSERT_NE(bark, nullptr);
    std::vector<zeGrowthItem> items = Items(d, 2);
    items[0].placements = items[1].placements = bark->GetLeafPlacements(0);
    auto* leaves =
        dynamic_cast<zeMeshDataLeafPlatform*>(manager->CreateMeshDataLeaf(L"Tree1 MD", items, 1.0f, 0.0f, 0, nullptr));
    ASSERT_NE(leaves, nullptr);
    const auto rest = Read<zeLeafPositionVertex>(leaves->GetPositionStream());
    bend.strands[0].speed = 200.0f;
    // Moves the placements but leaves the leaf stream alone, so from here on any difference in the
    // stream comes from the leaves' own update.
    bark->UpdateWind();
    // Compares the stream with its state at rest, over the full length of that state.
    const auto differs = [&](const std::vector<zeLeafPositionVertex>& now) {
        return std::memcmp(now.data(), rest.data(), rest.size() * sizeof(zeLeafPositionVertex)) != 0;
    };
    // One still part keeps every part's leaves where they were.
    leaves->SetWindEnabled(1, 0);
    leaves->UpdateWind();
    EXPECT_FALSE(differs(Read<zeLeafPositionVertex>(leaves->GetPositionStream())));
    leaves->SetWindEnabled(1, 1);
    // The part's wind is on again, so now only the manager's switch holds the leaves back.
    manager->SetFlag(0);
    leaves->UpdateWind();
    EXPECT_FALSE(differs(Read<zeLeafPositionVertex>(leaves->GetPositionStream())));
    manager->SetFlag(1);
    leaves->UpdateWind();
    const auto moved = Read<zeLeafPositionVertex>(leaves->GetPositionStream());
    EXPECT_TRUE(differs(moved));
    // The first corner must match the placement as the bark has moved it: the leaves take over the
    // bark's positions.
    EXPECT_EQ(moved[0].position, (*bark->GetLeafPlacements(0))[0].position);
}

TEST_F(WindedMeshDataTest, BendAndSwayStayWithinTheirLimits) {
    zeMeshDataBranchPlatform* bark = Tree();
    ASSERT_NE(bark, nullptr);
    auto& nodes = bark->GetPart(0).growth->GetNodes();
    // Each branch has a start and an end node: 0 and 1 for the trunk, 2 and 3 for the side branch.
    // The bend and sway are read from the end nodes.
    ASSERT_EQ(nodes.size(), 4u);
    const float trunkRadius = nodes[0].radius;  // 0.5
    const float sideRadius = nodes[2].radius;   // 0.1, below the 0.4 minimum
    ASSERT_LT(sideRadius, 0.4f);

    const struct {
        float bendSpeed, swaySpeed;
    } cases[] = {{10.0f, 1.0f}, {-10.0f, -1.0f}, {1e6f, 1e6f}, {-1e6f, -1e6f}};
    // Kept outside the loop because the check after it needs the limit of the last case.
    float half = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bendSpeed);
        // The sway is limited by the curve as the update finds it.
        half = nodes[2].curveLength / 2.0f;
        bend.strands[0].speed = c.bendSpeed;
        for (auto& s : sway.strands) s.speed = c.swaySpeed;
        ASSERT_EQ(bark->UpdateWind(), 1);
        // At speed 10 the trunk bends by 10 × 0.001875 / 0.5 = 0.0375. At a million it would be
        // 3,750, so the limit of a quarter of π holds.
        const float expectedTrunk = std::clamp(c.bendSpeed * 0.001875f / trunkRadius, -kPi / 4, kPi / 4);
        // The side branch's radius of 0.1 is raised to 0.4, so speed 10 gives 0.046875 and not
        // 0.1875. Without the minimum, thin branches would reach the limit in light wind.
        const float expectedSide = std::clamp(c.bendSpeed * 0.001875f / 0.4f, -kPi / 4, kPi / 4);
        EXPECT_NEAR(nodes[1].wind[3], expectedTrunk, 1e-5f);
        EXPECT_NEAR(nodes[3].wind[3], expectedSide, 1e-5f);
        EXPECT_LE(std::fabs(nodes[3].wind[10]), half + 1e-5f);
        EXPECT_EQ(nodes[1].wind[10], 0.0f);  // the trunk does not sway
    }
    // At full strength the side branch sways exactly half its curve.
    EXPECT_NEAR(std::fabs(nodes[3].wind[10]), half, 1e-5f);
}

// Each branch bends about the axis of the bend instance it meets, however the instances' headings
// agree or differ: one heading is worked out for a pass only as long as it holds.
TEST_F(WindedMeshDataTest, EachBranchBendsTowardsItsOwnInstancesHeading) {
    zeMeshDataBranchPlatform* bark = Tree();
    ASSERT_NE(bark, nullptr);
    auto& nodes = bark->GetPart(0).growth->GetNodes();
    ASSERT_EQ(nodes.size(), 4u);
    // The part points at the wind and not at its strands, so resizing the vector here leaves the
    // part's pointer valid.
    bend.strands.resize(2);  // the trunk meets the first, the side branch the second
    // Works out the expected axis independently. Yaw and pitch turn the z axis into the heading,
    // the branch's end is pushed 10 units that way, and the cross product of the old and new unit
    // directions is the axis. It is not normalised: its length is the sine of the angle between
    // them.
    const auto axis = [](const zeBranchNode& start, const zeBranchNode& end, float yaw,
                         float pitch) {
        Mat4 m;
        sys::math::MatrixRotationYawPitchRoll(&m, yaw, pitch, 0.0f);
        Vec3 heading, axis;
        sys::math::Vec3TransformNormal(&heading, {0.0f, 0.0f, 1.0f}, m);
        const Vec3 rest = end.positionCopy - start.positionCopy;
        const Vec3 toward = end.positionCopy + heading * 10.0f - start.positionCopy;
        sys::math::Vec3Cross(&axis, rest / sys::math::Vec3Length(rest),
                             toward / sys::math::Vec3Length(toward));
        return axis;
    };
    // The headings agree in the first case, differ in direction in the second and in tilt alone in
    // the third. A heading reused from the trunk after comparing only the direction would fail the
    // third.
    const struct {
        float yaw0, tilt0, yaw1, tilt1;
    } cases[] = {{0.5f, 0.2f, 0.5f, 0.2f}, {0.5f, 0.2f, 2.0f, 0.2f}, {0.5f, 0.2f, 0.5f, -0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.yaw1 << " " << c.tilt1);
        bend.strands[0].direction = c.yaw0;
        bend.strands[0].tilt = c.tilt0;
        bend.strands[1].direction = c.yaw1;
        bend.strands[1].tilt = c.tilt1;
        const Vec3 trunk = axis(nodes[0], nodes[1], c.yaw0, c.tilt0);
        const Vec3 side = axis(nodes[2], nodes[3], c.yaw1, c.tilt1);
        ASSERT_EQ(bark->UpdateWind(), 1);
        // The first three wind values are the axis. The strands' speeds stay 0 in this test, so
        // the axis is written even when there is nothing to bend.
        ExpectNear({nodes[1].wind[0], nodes[1].wind[1], nodes[1].wind[2]}, trunk);
        ExpectNear({nodes[3].wind[0], nodes[3].wind[1], nodes[3].wind[2]}, side);
    }
}

TEST_F(MeshDataTest, RenderSetsTheLevelsConstants) {
    Definition d;
    d.Leaves(d.Trunk(), 1);
    zeMeshDataBranchPlatform* bark = Bark(d);
    ASSERT_NE(bark, nullptr);
    std::vector<zeGrowthItem> items = Items(d);
    items[0].placements = bark->GetLeafPlacements(0);
    auto* leaves =
        dynamic_cast<zeMeshDataLeafPlatform*>(manager->CreateMeshDataLeaf(L"Tree1 MD", items, 1.0f, 0.0f, 0, nullptr));
    ASSERT_NE(leaves, nullptr);
    auto* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* camera = cameras->CreateCamera(L"Eye", {3, 4, -20}, {0.2f, 0.3f, 0}, 1.0f, 500.0f, 1.0f, 1.0f, 0, nullptr);
    ASSERT_NE(camera, nullptr);
    // Rendering takes its view from the current camera, so this has to come before the first draw.
    cameras->SetCurrentCamera(camera);
    const Mat4 view = *camera->GetViewMatrix();

    // Reads one register of four floats back from the device, so the checks see what the draw
    // really set.
    const auto vertex = [&](std::uint32_t r) {
        std::vector<float> c(4);
        device->GetVertexShaderConstantF(r, c.data(), 1);
        return c;
    };
    const auto pixel = [&](std::uint32_t r) {
        std::vector<float> c(4);
        device->GetPixelShaderConstantF(r, c.data(), 1);
        return c;
    };
    bark->Render(0);
    EXPECT_EQ(vertex(kRegShaderValues), (std::vector<float>{4, 0, 0, 0}));
    EXPECT_EQ(vertex(kRegCameraPosition), (std::vector<float>{3, 4, -20, 1}));
    // The register holds a column of the view matrix, not a row: the matrices are passed on
    // transposed.
    EXPECT_EQ(vertex(kRegView), (std::vector<float>{view.m[0][0], view.m[1][0], view.m[2][0], view.m[3][0]}));
    EXPECT_EQ(vertex(kRegVertexLights), (std::vector<float>{0, 0, 0, 0}));
    Mat4 viewProjection;
    sys::math::MatrixMultiply(&viewProjection, view, *camera->GetProjectionMatrix());
    // The next register holds the second column of view times projection, multiplied in that
    // order.
    EXPECT_EQ(vertex(kRegViewProjection + 1),
              (std::vector<float>{viewProjection.m[0][1], viewProjection.m[1][1], viewProjection.m[2][1],
                                  viewProjection.m[3][1]}));
    const Mat4 shadow = *RenderState::zeRenderStateManager::GetInstance()->GetShadowMatrix();
    EXPECT_EQ(vertex(kRegShadowMatrix + 3),
              (std::vector<float>{shadow.m[0][3], shadow.m[1][3], shadow.m[2][3], shadow.m[3][3]}));
    EXPECT_EQ(pixel(kRegVegetationLighting), (std::vector<float>{0.5f, 0.25f, 5.0f, 0.0f}));
    const Vec4* ambient = RenderState::zeRenderStateManager::GetInstance()->GetAmbientColour();
    EXPECT_EQ(pixel(kRegPixelAmbientColour), (std::vector<float>{ambient->x, ambient->y, ambient->z, ambient->w}));

    // Leaves: right, up and back towards the viewer; the shadow pass turns right and back round.
    for (std::int32_t shadow : {0, 1}) {
        SCOPED_TRACE(shadow);
        GetZelta()->SetShadowMapPass(shadow);
        leaves->Render(0);
        // The shadow pass flips the sign of right and back together while up stays. That is a half
        // turn about the up axis, so the three directions keep their handedness.
        const float s = shadow ? -1.0f : 1.0f;
        EXPECT_EQ(vertex(kRegVegetationRight), (std::vector<float>{s * view.m[0][0], s * view.m[1][0], s * view.m[2][0], 0}));
        EXPECT_EQ(vertex(kRegVegetationUp), (std::vector<float>{view.m[0][1], view.m[1][1], view.m[2][1], 0}));
        // For leaves this register holds the direction back towards the viewer, with 0 in w. The
        // bark puts the camera's position there, with 1 in w, so each draw must set it anew.
        EXPECT_EQ(vertex(kRegCameraPosition),
                  (std::vector<float>{-s * view.m[0][2], -s * view.m[1][2], -s * view.m[2][2], 0}));
        EXPECT_EQ(vertex(kRegShaderValues), (std::vector<float>{1, 1, 4, 0}));
        EXPECT_EQ(vertex(kRegVegetationWind + 17), (std::vector<float>{0, 0, 0, 1}));
    }
    // The pass is a global setting, so it is switched off again before the object map is tested.
    GetZelta()->SetShadowMapPass(0);

    // The object map: the highlight in c4.w and the object-map program.
    GetZelta()->SetObjectMapPass(1);
    // The highlight is set before the draw, as the draw is what writes it to the pixel constant.
    bark->SetHighlight(1);
    bark->Render(0);
    EXPECT_EQ(pixel(kRegOptions), (std::vector<float>{0, 0, 0, 1}));
    GetZelta()->SetObjectMapPass(0);
}

}  // namespace
}  // namespace Zelta::testing
