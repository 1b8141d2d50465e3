/*
 * Builds skinned mesh data from .bnm files written by the tests, then checks the buffers, the part
 * queries and the state set on the device. A test saves an Image into a private start folder and
 * passes bare file names to Build, which wraps them in a record and constructs the data from it.
 * Buffer contents are read back through read-only locks, and shader constants and streams are read
 * from the recording device. The fixture must install the folder and device before anything is
 * built, and load failures show up as messages in Errors().
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/mesh/skinned/BonesMeshDataPlatform.h"
#include "engine/mesh/skinned/BonesMeshFile.h"
#include "engine/mesh/skinned/DescBonesMeshData.h"
#include "sys/os/FileIO.h"
#include <unistd.h>

#include "engine/core/RenderStateManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/StartFolder.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::Mesh {
namespace {

using Image = zeBonesMeshFile::Image;

// Three vertices lifted off the origin, two bones on a root and a child frame.
Image Lifted() {
    Image image;
    // Each row is position, normal, texture coordinates, bone indices and bone weights. The
    // positions span (2, 5, 0) to (3, 6, 1), which is the bounding box expected later.
    image.vertices = {
        {{2, 5, 0}, {0, 1, 0}, {0, 0}, {0, 0, 0}, {1, 0, 0}},
        {{3, 5, 0}, {0, 1, 0}, {1, 0}, {1, 0, 0}, {1, 0, 0}},
        {{2, 6, 1}, {1, 0, 0}, {0, 1}, {1, 0, 0}, {0.5f, 0.5f, 0}},
    };
    image.indices = {0, 1, 2};
    image.bones = {{"Root", Mat4{}}, {"Arm", Mat4{}}};
    // Palette entry 0 uses bone 1 and entry 1 uses none, so a reader that mistook the entry number
    // for the bone number would be caught.
    image.palette = {1, -1};
    // The middle value is the index of the parent frame, with -1 for a frame that has no parent.
    image.frames = {{"Root", -1, Mat4{}}, {"Arm", 0, Mat4{}}};
    return image;
}

// A recording device on the root and a start folder of the test's own (per process, so that
// build folders running the same test at once do not share it).
class BonesMeshDataTest : public ::Zelta::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The old start folder has to be saved before SetStartFolder replaces it, because TearDown
        // restores it.
        previousStart = sys::os::StartFolder();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = std::filesystem::temp_directory_path() /
                 ("zelta_bonesmesh_" + std::to_string(getpid()) + "_" + info->name());
        // Clearing the folder first keeps files from an earlier run with the same process id and
        // test name from being picked up.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        sys::os::SetStartFolder(folder);
        device = new sys::gfx::RecordingDevice();
        GetZeltaPlatform()->SetDevice(device);
    }
    // The managers shut down while the device still exists, and this fixture gives up its own
    // device reference only after the base teardown. Mesh data held in a test's local variables is
    // already destroyed by then.
    void TearDown() override {
        if (auto* m = zeMeshManager::PeekInstance()) m->Shutdown();
        if (auto* m = Material::zeMaterialManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
        device->Release();
        sys::os::SetStartFolder(previousStart);
        // The error_code overload reports a failed removal through ec, so leftover files do not
        // make the teardown throw.
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void WriteBnm(const std::wstring& name, const Image& image) {
        const std::filesystem::path path = folder / std::filesystem::path(name);
        // A failed ASSERT leaves only this helper; the calling test carries on and then fails at
        // its own checks.
        ASSERT_TRUE(sys::os::SaveFileAtomic(path, zeBonesMeshFile::Write(image), nullptr));
    }
    std::unique_ptr<zeBonesMeshDataPlatform> Build(const std::vector<std::wstring>& files, MeshDesc* desc = nullptr) {
        std::vector<zeMeshDataPartRecord> parts;
        for (const auto& f : files) {
            zeMeshDataPartRecord r;
            r.m_FileName = f;
            // The nonzero position would show up if it were added to the vertices or the centre.
            // The first test expects neither: the centre is (0, 0, 0) and a vertex at x = 3 stays
            // there.
            r.m_Position = {7, 8, 9};
            parts.push_back(r);
        }
        // The record is destroyed when Build returns, while the mesh data lives on in the test, so
        // the data must not depend on the record after construction.
        zeDescBonesMeshData record(L"Guest0 MD", parts, desc, 25.0f);
        return std::make_unique<zeBonesMeshDataPlatform>(&record);
    }
    // Copies the whole vertex buffer out, or returns an empty vector when there is none. The count
    // comes from the byte size: six vertices of 84 bytes make 504.
    static std::vector<SkinnedVertex> Vertices(zeBonesMeshDataPlatform& data) {
        sys::gfx::IVertexBuffer* buffer = data.GetVertexBuffer();
        if (!buffer) return {};
        sys::gfx::VertexBufferDesc desc{};
        buffer->GetDesc(&desc);
        void* memory = nullptr;
        // Offset 0 with size 0 locks the entire buffer.
        buffer->Lock(0, 0, &memory, sys::gfx::D3DLOCK_READONLY);
        std::vector<SkinnedVertex> out(desc.Size / sizeof(SkinnedVertex));
        std::memcpy(out.data(), memory, out.size() * sizeof(SkinnedVertex));
        buffer->Unlock();
        return out;
    }
    static std::vector<std::uint16_t> Indices(zeBonesMeshDataPlatform& data) {
        sys::gfx::IIndexBuffer* buffer = data.GetIndexBuffer();
        if (!buffer) return {};
        sys::gfx::IndexBufferDesc desc{};
        buffer->GetDesc(&desc);
        void* memory = nullptr;
        buffer->Lock(0, 0, &memory, sys::gfx::D3DLOCK_READONLY);
        // Indices are 16 bits wide, so the element count is half the byte size.
        std::vector<std::uint16_t> out(desc.Size / 2);
        std::memcpy(out.data(), memory, out.size() * 2);
        buffer->Unlock();
        return out;
    }

    std::filesystem::path folder;
    std::filesystem::path previousStart;
    sys::gfx::RecordingDevice* device = nullptr;
};

TEST_F(BonesMeshDataTest, BuildsTaggedCopiesOfUncentredSkinnedParts) {
    WriteBnm(L"Guest.bnm", Lifted());
    MeshDesc desc;
    // Two copies of the three-vertex part should give six vertices and six indices.
    desc.m_Copies = 2;
    auto data = Build({L"Guest.bnm"}, &desc);
    EXPECT_TRUE(Errors().empty());
    EXPECT_EQ(data->IsValid(), 1);
    EXPECT_EQ(data->GetSwitchDistance(), 25.0f);
    EXPECT_EQ(data->GetPartCount(), 1);
    EXPECT_EQ(data->GetPartBoneCount(0), 2);
    // Part 1 does not exist, and the query answers 0 bones for it.
    EXPECT_EQ(data->GetPartBoneCount(1), 0);
    EXPECT_EQ(data->GetPaletteBone(0, 0), 1);
    EXPECT_EQ(data->GetPaletteBone(0, 1), -1);
    // A part that does not exist gives palette bone 0, unlike an empty entry of a real part, which
    // gives -1.
    EXPECT_EQ(data->GetPaletteBone(3, 0), 0);
    EXPECT_EQ(*data->GetPartCentre(0), (Vec3{0, 0, 0}));
    EXPECT_EQ(data->GetBoundingBox()->min, (Vec3{2, 5, 0}));
    EXPECT_EQ(data->GetBoundingBox()->max, (Vec3{3, 6, 1}));
    EXPECT_NE(data->GetDeclaration(), nullptr);

    const std::vector<SkinnedVertex> vertices = Vertices(*data);
    ASSERT_EQ(vertices.size(), 6u);
    // The w component carries the copy's number counted from 1, so vertices 0 to 2 hold 1 and
    // vertices 3 to 5 hold 2.
    EXPECT_EQ(vertices[0].w, 1.0f);
    EXPECT_EQ(vertices[3].w, 2.0f);
    EXPECT_EQ(vertices[4].x, 3.0f);  // kept where the file put it
    // Vertex 5 is the second copy of source vertex 2 (3 + 2), the one whose weight is split evenly
    // between two bones.
    EXPECT_EQ(vertices[5].boneWeight[1], 0.5f);
    EXPECT_EQ(vertices[2].boneIndex[0], 1.0f);
    EXPECT_NEAR(vertices[0].tz, -1.0f, 1e-6f);  // vertical normal: tangent (0, 0, -1)
    // The second copy's indices are shifted by the part's three vertices, so 0, 1, 2 becomes 3, 4,
    // 5.
    EXPECT_EQ(Indices(*data), (std::vector<std::uint16_t>{0, 1, 2, 3, 4, 5}));

    BonesClipMap map;
    map.animation[0] = 4;
    map.rate[0] = 15;
    EXPECT_EQ(data->SetClipMap(0, map), 1);
    EXPECT_EQ(data->GetPart(0)->clipMap->animation[0], 4);
    EXPECT_EQ(data->GetPart(0)->clipMap->rate[0], 15.0f);
    EXPECT_EQ(data->GetPart(1), nullptr);
}

TEST_F(BonesMeshDataTest, UnreadablePartLeavesALevelWithoutBuffers) {
    auto data = Build({L"Missing.bnm"});
    // A missing file does not stop construction: the object and its declaration exist, but it has
    // no vertex buffer and its part has no bones.
    EXPECT_TRUE(data->IsConstructed());
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Bones Mesh did not load: Missing.bnm\n"});
    EXPECT_EQ(data->GetVertexBuffer(), nullptr);
    EXPECT_NE(data->GetDeclaration(), nullptr);
    EXPECT_EQ(data->GetPartBoneCount(0), 0);

    // A readable part before the missing one does not keep the level drawable.
    sink.Clear();
    // The sink was cleared just above, so the exact comparison below sees only the messages of the
    // second build.
    WriteBnm(L"Guest.bnm", Lifted());
    data = Build({L"Guest.bnm", L"Missing.bnm"});
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Bones Mesh did not load: Missing.bnm\n"});
    // IsValid stays 1 for a level with nothing to draw, so callers need HasTriangles to tell the
    // two apart. Even the part that could be read reports zero vertices.
    EXPECT_EQ(data->IsValid(), 1);
    EXPECT_FALSE(HasTriangles(*data));
    EXPECT_EQ(data->GetPartVertexCount(0), 0);
    EXPECT_EQ(data->GetIndexBuffer(), nullptr);
    EXPECT_NE(data->GetDeclaration(), nullptr);
}

TEST_F(BonesMeshDataTest, TooManyCopiesForSixteenBitIndicesAreRefused) {
    Image image = Lifted();
    // Two copies need 80000 vertices, while a 16-bit index reaches only 65536. One copy of 40000
    // would still fit, so it is the copying that crosses the limit.
    image.vertices.resize(40000, image.vertices[0]);
    WriteBnm(L"Big.bnm", image);
    MeshDesc desc;
    desc.m_Copies = 2;
    auto data = Build({L"Big.bnm"}, &desc);
    EXPECT_EQ(data->IsValid(), 1);
    EXPECT_FALSE(HasTriangles(*data));
    EXPECT_EQ(data->GetVertexBuffer(), nullptr);
    ASSERT_EQ(Errors().size(), 1u);
}

TEST_F(BonesMeshDataTest, PrepareSetsTheSkinnedStreamAndShadowMatrix) {
    WriteBnm(L"Guest.bnm", Lifted());
    auto data = Build({L"Guest.bnm"});
    const float sentinel[4] = {9, 9, 9, 9};
    // The register is filled with nines first, so the zeros read back afterwards must have been
    // written by Prepare.
    device->SetVertexShaderConstantF(124, sentinel, 1);
    ASSERT_EQ(data->Prepare(0), 1);
    std::vector<float> c(4);
    device->GetVertexShaderConstantF(124, c.data(), 1);
    EXPECT_EQ(c, (std::vector<float>{0, 0, 0, 0}));
    device->GetPixelShaderConstantF(4, c.data(), 1);
    EXPECT_EQ(c[2], 0.0f);
    EXPECT_EQ(c[3], 0.0f);
    std::vector<float> shadow(16);
    device->GetVertexShaderConstantF(28, shadow.data(), 4);
    const Mat4 expected = *RenderState::zeRenderStateManager::GetInstance()->GetShadowMatrix();
    // The registers hold the transposed shadow matrix: register 28 + r is column r of the matrix.
    // For example, shadow[1] is compared with expected[1][0].
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(shadow[static_cast<size_t>(r * 4 + k)], expected[k][r]);
    sys::gfx::IVertexBuffer* stream = nullptr;
    std::uint32_t offset = 0, stride = 0;
    device->GetStreamSource(0, &stream, &offset, &stride);
    EXPECT_EQ(stream, data->GetVertexBuffer());
    EXPECT_EQ(stride, 84u);
    // GetStreamSource adds a reference to the buffer it returns, and this gives it back.
    if (stream) stream->Release();
}

}  // namespace
}  // namespace Zelta::Mesh
