// A fountain of billboard particles drawn off screen through the mesh manager for 30 frames: the
// particles show above the emitter's origin and nothing below the ground. The last frame is
// saved as "ParticleFountain.png" among the test outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ParticleFixture.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace Zelta::testing {
namespace {

// Draws an emitter's billboards into an off-screen back buffer for 30 frames and judges the last
// one by its pixels. SetUp builds the chain the picture depends on: texture, material, billboard,
// camera and the element the emitter links to. The test steps the emitter by hand, lets it answer
// the render event, has the mesh manager draw, then reads the buffer back. Look stores the view
// and projection that RowOf later uses to find the image row separating the two pixel counts, so
// Look has to run first.
constexpr std::uint32_t kBackground = 0xFF404040;

std::filesystem::path OutputFolder(const std::filesystem::path& start) {
    // The environment variable replaces the whole path; without it the folder is placed under
    // start.
    if (const char* folder = std::getenv("ZELTA_TEST_OUTPUT_DIR")) return folder;
    return start / "test_outputs";
}

class ParticleRenderTest : public MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        Start(device);
        ::Zelta::Zelta::GetInstance()->Initialise();
        UseOwnFolder();
        meshes = GetMeshManager();
        meshes->Init();
        // Blue, green, red, alpha: red 255, green 220 and blue 0 is the colour the pixel count
        // looks for.
        const std::uint8_t yellow[4] = {0, 220, 255, 255};
        Write("Textures/spark.dds", MakeDds(4, 4, 1, yellow));
        ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(L"Spark", {L"Textures\\spark.dds"},
                                                               L"Billboard Vertex Shader Unlit",
                                                               L"Billboard Pixel Shader Unlit", 0, 0, 0, nullptr),
                  nullptr);
        billboard = meshes->CreateBillboard(L"Spark", L"Spark", nullptr, 0, nullptr);
        ASSERT_NE(billboard, nullptr);
        auto* cameras = Camera::zeCameraManager::GetInstance();
        camera = cameras->CreateCamera(L"Probe", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
        // The eye is 60 units back and level with its target at height 10, which leaves the origin
        // in view below the middle of the picture.
        Look({0, 10, -60}, {0, 10, 0});
        carrier = std::make_unique<zeInstance>(L"carrier", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
        linked = carrier->CreateGroup(L"g")->CreateElement(L"e", {0, 0, 0}, {0, 0, 0}, kUnitBox, {0, 0, 0}, {1, 1, 1},
                                                           {0, 0, 0});
        // World and collection axes are given the same values, so the emitter's frame is the same
        // whichever pair is read.
        for (auto set : {&zeIElement::SetWorldDirection, &zeIElement::SetCollectionDirection}) (linked->*set)(0, 0, 1);
        for (auto set : {&zeIElement::SetWorldUp, &zeIElement::SetCollectionUp}) (linked->*set)(0, 1, 0);
        // Drops whatever setup reported, because the test ends by failing on each message still in
        // the sink.
        sink.Clear();
    }
    void TearDown() override {
        // Emitters are linked to the carrier's element, so their manager shuts down before the
        // carrier is freed.
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        carrier.reset();
        MaterialGLTest::TearDown();
    }
    // Sets the camera's position, unit direction and matrices together so that they agree. The eye
    // and target must differ, or the length is zero, and the line between them must not be
    // vertical, since the view's up vector is +y.
    void Look(const Vec3& eye, const Vec3& target) {
        camera->SetPosition(eye.x, eye.y, eye.z);
        const Vec3 d = target - eye;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        camera->SetDirection(d.x / length, d.y / length, d.z / length);
        sys::math::MatrixLookAtLH(&view, eye, target, {0, 1, 0});
        // The aspect ratio of 1 suits the back buffer, which is read as kSize by kSize pixels.
        sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 0.5f, 1000.0f);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
    }
    // The row of the back buffer a world height falls on, straight ahead of the camera.
    int RowOf(const Vec3& point) const {
        Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, projection);
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        // Projected y runs from 1 at the top to -1 at the bottom, while rows count downwards from
        // 0. The origin lies 10 below and 60 ahead of the eye, giving y of about -0.305 and a row
        // about 0.65 of the way down.
        return static_cast<int>((1.0f - clip.y) * 0.5f * kSize);
    }

    zeIMeshManager* meshes = nullptr;
    zeIEntity* billboard = nullptr;
    zeICamera* camera = nullptr;
    Mat4 view, projection;
    std::unique_ptr<zeInstance> carrier;
    zeIElement* linked = nullptr;
};

TEST_F(ParticleRenderTest, AFountainOfBillboardsShowsAboveItsOrigin) {
    // Straight up at about a unit a frame, three every tenth of a second, falling back under
    // gravity and ending below the ground.
    EmitterDescriptionRecord record;
    record.m_EmitLight = 0;
    // Thirty frames of 1/30 s cover one second, or about ten bursts of three, so this limit is not
    // reached.
    record.m_MaxParticles = 60;
    record.m_ParticlesPerBurst = 3;
    record.m_BurstInterval = 0.1f;
    record.m_Placement = 0;
    record.m_CoreShape = 1;
    record.m_Position = {0, 0, 0};
    record.m_Forward = {0, 1, 0};
    // Forward points straight up here, so the up vector has to be another axis; -z is
    // perpendicular to it.
    record.m_Up = {0, 0, -1};
    record.m_Hotspot = 30.0f;
    record.m_Gravity = 1;
    record.m_ScaleStartMin = record.m_ScaleStartMax = 1.5f;
    auto* e = dynamic_cast<Particle::zeParticleEmitter*>(Particle::zeParticleManager::GetInstance()->CreateEmitter(
        L"fountain", &record, billboard, linked, 0, -1, 1, 0, nullptr));
    ASSERT_NE(e, nullptr);
    zeEventManager hub;
    e->RegisterEvents(&hub);
    // Housekeeping goes out between registration and the first render event, so the subscription
    // is in place before a frame depends on it.
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    for (int frame = 0; frame < 30; ++frame) {
        // A fixed step makes the simulated time independent of how fast the test runs.
        e->Update(1.0f / 30.0f);
        // Clearing each frame leaves only the last frame's particles in the pixels read after the
        // loop.
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        device->BeginScene();
        hub.Dispatch(ZE_EVENT_RENDER);
        meshes->Render(L"");
        device->EndScene();
    }
    const std::vector<std::uint32_t> pixels = sys::gfx::testing::ReadBackBufferPixels(device);
    {
        const auto folder = OutputFolder(previousCurrent);
        std::filesystem::create_directories(folder);
        sys::gfx::ISurface* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(folder / "ParticleFountain.png",
                                                             sys::gfx::ImageFileFormat::Png, back),
                  S_OK);
        // GetBackBuffer added a reference to the surface, which is given back here.
        back->Release();
    }
    // Count the spark-coloured pixels above and below the origin's row.
    const int origin = RowOf({0, 0, 0});
    int above = 0, below = 0;
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            const std::uint32_t argb = pixels[y * kSize + x];
            const int r = static_cast<int>(argb >> 16 & 0xFF), g = static_cast<int>(argb >> 8 & 0xFF),
                      b = static_cast<int>(argb & 0xFF);
            // A full spark pixel (255, 220, 0) passes, while the grey background, 64 in each
            // channel, fails on red. Pixels on the origin's own row count as below.
            if (!(r > 150 && g > 120 && b < 90)) continue;
            (static_cast<int>(y) < origin ? above : below) += 1;
        }
    EXPECT_GT(above, 10);
    EXPECT_EQ(below, 0);
    // Each message becomes a failure of its own. Copying wide characters one by one into a narrow
    // string keeps plain ASCII text intact.
    for (const std::wstring& error : sink.Texts()) ADD_FAILURE() << std::string(error.begin(), error.end());
}

}  // namespace
}  // namespace Zelta::testing
