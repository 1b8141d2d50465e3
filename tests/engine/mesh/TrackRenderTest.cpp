// The engine track from the sample files drawn on the GL device: one frame over its first
// segment shows the road strip, the track surface beside it and a fence at the edge. A plain loft
// shows its instances' own colours.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/RenderStateManager.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftLODDesc.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/Track.h"
#include "engine/spline/2DSplineDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "sys/gfx/Device.h"
#include "sys/os/FileIO.h"
#include "sys/os/Random.h"
#include "sys/os/Text.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::Mesh {
namespace {

using Rgb = std::array<int, 3>;

// Draws meshes with the GL device and judges the frame by single pixels. SetUp starts the engine
// managers, writes one-colour textures to a temporary folder and makes a material from each, then
// a camera and a system-memory surface to copy the frame into. A test builds its mesh, points the
// camera, sends the render event to the instances and lets the mesh manager draw between
// BeginScene and EndScene. It then copies the render target into that surface, projects world
// points to pixels with the camera's own matrices and compares colours. Pixels read before that
// copy do not show the frame.
class TrackRenderTest : public testing::MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        Start(device);
        ::Zelta::Zelta::GetInstance()->Initialise();
        manager = zeMeshManager::GetInstance();
        manager->Init();
        splines = Spline::zeSplineManager::GetInstance();
        splines->Init();
        // The process id keeps the folders of test programs running at the same time apart, so
        // that one's TearDown does not delete another's textures.
        textures = std::filesystem::temp_directory_path() / ("zelta_track_render_" + std::to_string(::getpid()));
        std::filesystem::create_directories(textures);
        // One colour per material: red surface, green fences, blue road; white ones for tinting.
        const struct {
            const wchar_t* name;
            const char* file;
            // Byte order of the file's pixels: blue comes first, so {0, 0, 255, 255} is opaque
            // red.
            std::uint8_t bgra[4];
            // Rows that stop after the colour keep these two shader names; the bumped row is the
            // one that replaces them.
            const wchar_t* vertexShader = L"Unlit Vertex Shader";
            const wchar_t* pixelShader = L"Unlit Pixel Shader";
        } materials[] = {{L"Test Surface", "red.dds", {0, 0, 255, 255}},
                         {L"Test Fence", "green.dds", {0, 255, 0, 255}},
                         {L"Test Road", "blue.dds", {255, 0, 0, 255}},
                         {L"Test White", "white.dds", {255, 255, 255, 255}},
                         {L"Test White Bumped", "white.dds", {255, 255, 255, 255}, L"Bumped Vertex Shader",
                          L"Bumped Pixel Shader"}};
        for (const auto& m : materials) {
            ASSERT_TRUE(sys::os::SaveFileAtomic(textures / m.file, testing::MakeDds(4, 4, 1, m.bgra)));
            ASSERT_NE(GetMaterialManager()->CreateMaterial(
                          m.name, zeMaterialDescription((textures / m.file).wstring(), m.vertexShader, m.pixelShader),
                          0, 0, 0, nullptr),
                      nullptr);
        }
        auto* cameras = Camera::zeCameraManager::GetInstance();
        // Both tests replace the view and projection matrices, so the values given here do not
        // decide what they see; what they need is that this camera is the current one.
        camera = cameras->CreateCamera(L"Above", {0, 130, 0}, {0, 100, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
        // Full white in the three colour channels: the tint test expects a white bumped strip to
        // come out at exactly 255.
        RenderState::zeRenderStateManager::GetInstance()->SetAmbientColour({1, 1, 1, 0});
        // GetRenderTargetData needs a system-memory destination with the size and format of the
        // render target, and the processor can lock such a surface to read it.
        ASSERT_EQ(device->CreateOffscreenPlainSurface(kSize, kSize, sys::gfx::D3DFMT_A8R8G8B8,
                                                      sys::gfx::D3DPOOL_SYSTEMMEM, &copy),
                  S_OK);
    }
    // What needs the device is undone before the base TearDown, and the texture folder goes last.
    // An ASSERT failing in SetUp returns early, so the copy may still be null here.
    void TearDown() override {
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        for (int stage = 0; stage < 4; ++stage) device->SetTexture(stage, nullptr);
        sys::gfx::SafeRelease(copy);
        if (auto* m = Spline::zeSplineManager::PeekInstance()) m->Shutdown();
        MaterialGLTest::TearDown();
        // With an error code a failed removal is ignored instead of throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(textures, ec);
    }

    // The pixel a world point lands on.
    std::array<int, 2> PixelOf(const Vec3& p, const Mat4& viewProjection) const {
        // The transform divides by w, so x and y lie between -1 and 1 for a visible point. Pixel
        // rows count downwards, hence the flipped y: (0.5, 0.5) lands at three quarters of the
        // width and one quarter of the height. Nothing is clamped, so callers check the range
        // before reading.
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, p, viewProjection);
        return {static_cast<int>((clip.x * 0.5f + 0.5f) * kSize), static_cast<int>((0.5f - clip.y * 0.5f) * kSize)};
    }
    // Reads from the copied frame, not from the device, and expects x and y to lie inside it.
    Rgb Pixel(int x, int y) {
        sys::gfx::LockedRect locked;
        copy->LockRect(&locked, nullptr, sys::gfx::D3DLOCK_READONLY);
        // Rows are Pitch bytes apart, which may be more than four bytes per pixel times the width.
        const auto* p = static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
        // The bytes are stored blue, green, red, alpha; reversing them gives the red, green, blue
        // order the tests compare with.
        const Rgb rgb = {p[2], p[1], p[0]};
        copy->UnlockRect();
        return rgb;
    }

    zeMeshManager* manager = nullptr;
    Spline::zeSplineManager* splines = nullptr;
    zeICamera* camera = nullptr;
    sys::gfx::ISurface* copy = nullptr;
    std::filesystem::path textures;
};

// Channel 0 is red, 1 green, 2 blue; the modulo finds the other two, so channel 2 checks 0 and 1.
// The limits leave room for blending at edges: (200, 40, 30) counts as red, (200, 70, 30) does
// not.
bool IsMostly(const Rgb& c, int channel) {
    return c[static_cast<size_t>(channel)] > 128 && c[static_cast<size_t>((channel + 1) % 3)] < 64 &&
           c[static_cast<size_t>((channel + 2) % 3)] < 64;
}

TEST_F(TrackRenderTest, OneFrameFromAboveShowsRoadSurfaceAndFence) {
    // The track's shape is drawn at random, so a fixed seed gives the same frame in each run.
    sys::os::SRand(3);
    const std::wstring data = sys::os::StartFolder().wstring() + L"/Tracks/";
    zeITrack* track =
        manager->CreateTrack(L"Track", L"Test Surface", L"Test Fence", L"Test Road", data + L"TrackOptions.txt",
                             data + L"TrackSide.pts", data + L"TrackMiddle.pts", data + L"TrackFull.pts",
                             data + L"TrackOffset.pts", data + L"TrackFence.pts", 0, nullptr);
    ASSERT_NE(track, nullptr);
    std::vector<zeIInstance*> instances;
    track->CreateInstance(L"Probe", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, &instances);
    // One instance for the opening loft and one for each of the ten segments.
    ASSERT_EQ(instances.size(), 11u);

    // Over the middle of segment 0, looking down with the segment's heading as up; the eye a
    // little to the left so that the right fence shows its inner face.
    Spline::zeISpline* path = track->Get2DSplineDescs()[0]->Spline;
    Spline::zeSplineStep step;
    path->GetStepAtFraction(&step, 0.5f);
    const Vec3 centre = step.position;
    const Vec3 forward = step.forward;
    Vec3 right;
    // Up cross forward points right in left-handed axes: (0, 1, 0) x (0, 0, 1) = (1, 0, 0). On a
    // sloping path the product is shorter than 1, so it is normalised before being used as a
    // distance.
    sys::math::Vec3Cross(&right, Vec3{0, 1, 0}, forward);
    sys::math::Vec3Normalize(&right, right);
    const Vec3 eye = centre + Vec3{0, 40, 0} - right * 6.0f;
    Mat4 view, projection, viewProjection;
    // The view is almost straight down, where the world's up axis would be nearly parallel to it;
    // the heading is a usable up vector and makes image right the track's right.
    sys::math::MatrixLookAtLH(&view, eye, centre, forward);
    sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 1000.0f);
    camera->SetViewMatrix(view);
    camera->SetProjectionMatrix(projection);
    sys::math::MatrixMultiply(&viewProjection, view, projection);

    for (zeIInstance* instance : instances) {
        instance->UpdateTransform();
        instance->UpdateBoundingBox();
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
    }
    // The background is opaque black, which IsMostly rejects for each channel, so a pixel that no
    // mesh covers cannot pass.
    device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->BeginScene();
    manager->Render(L"");
    device->EndScene();
    sys::gfx::ISurface* back = nullptr;
    device->GetRenderTarget(0, &back);
    // The copy has to follow EndScene and come before the first call of Pixel. GetRenderTarget
    // handed out a reference, which the Release below gives back.
    ASSERT_EQ(device->GetRenderTargetData(back, copy), S_OK);
    back->Release();

    // The road's centre line and the bed between road and edge (the opening's track width A is
    // four times the road's half width; the segment's shapes are drawn near it).
    Spline::zeISpline* road = splines->FindSpline(L"Track Cross Section Spline - Opening Road");
    // Node 1 is the road's right edge at A/4. An edge at 3 gives a = 12, and the surface probe
    // then lies 5.4 to the right, clear of the road.
    const float a = road->GetNode(1)->GetPosition().x * 4.0f;
    const struct {
        const char* what;
        Vec3 point;
        int channel;
    } probes[] = {
        {"road", centre + Vec3{0, 0.5f, 0}, 2},
        {"surface", centre + right * (0.45f * a), 0},
    };
    for (const auto& probe : probes) {
        SCOPED_TRACE(probe.what);
        const auto [x, y] = PixelOf(probe.point, viewProjection);
        // One pixel is kept free on each side because the search below also reads the neighbours.
        ASSERT_GE(x, 1);
        ASSERT_LT(x, static_cast<int>(kSize) - 1);
        ASSERT_GE(y, 1);
        ASSERT_LT(y, static_cast<int>(kSize) - 1);
        // A match among the nine pixels around the point is enough, as the projection truncates to
        // whole pixels and the probe points are approximate.
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
            for (int dx = -1; dx <= 1 && !found; ++dx) found = IsMostly(Pixel(x + dx, y + dy), probe.channel);
        const Rgb at = Pixel(x, y);
        EXPECT_TRUE(found) << "pixel (" << x << ", " << y << ") is (" << at[0] << ", " << at[1] << ", " << at[2] << ")";
    }
    // Beyond the bed on the right, the right fence's inner face, seen from the left.
    const auto [x, y] = PixelOf(centre + right * (0.45f * a), viewProjection);
    bool fence = false;
    // Walks right along the row of the surface probe, for at most a third of the image, and stops
    // at the first green pixel. The loop above has already checked that this start lies inside the
    // image.
    for (int dx = 1; dx < static_cast<int>(kSize) / 3 && x + dx < static_cast<int>(kSize) && !fence; ++dx)
        fence = IsMostly(Pixel(x + dx, y), 1);
    EXPECT_TRUE(fence);
}

// Two strips of one loft seen from above: the first instance has its own colour, the second,
// drawn after it, has none and so shows the material's white again.
TEST_F(TrackRenderTest, ALoftInstanceColourTintsItsPixels) {
    const Vec3 zero{0, 0, 0}, across{1.5707964f, 0, 0};
    // Makes a spline whose nodes are named by their index and builds it after the last node has
    // been added.
    auto make = [&](const std::wstring& name, std::vector<Vec3> points, const Vec3& rotation) {
        Spline::zeISpline* spline = splines->CreateSpline(name, &zero, &zero, 0, nullptr);
        for (std::size_t i = 0; i < points.size(); ++i)
            spline->CreateNode(std::to_wstring(i), &points[i], &rotation, 4, 0.5f, 0.5f, 0, 0, 0, 0, nullptr);
        spline->Build();
        return spline;
    };
    // The path is 20 long in z and the shape 4 wide in x. Both are made once, outside the loop,
    // and serve both materials.
    make(L"Tint Path", {{0, 0, -10}, {0, 0, 10}}, zero);
    zeCrossSectionDesc section(L"Tint", make(L"Tint Shape", {{-2, 0, 0}, {2, 0, 0}}, across), 0.0f);
    zeLoftLODDesc level(L"Tint LOD", 0.0f, 1.0f);
    Mat4 view, projection, viewProjection;
    sys::math::MatrixLookAtLH(&view, {0, 20, 0}, {0, 0, 0}, {0, 0, 1});
    sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 1000.0f);
    camera->SetViewMatrix(view);
    camera->SetProjectionMatrix(projection);
    sys::math::MatrixMultiply(&viewProjection, view, projection);

    for (const wchar_t* material : {L"Test White", L"Test White Bumped"}) {
        SCOPED_TRACE(sys::os::WideToUtf8(material));
        zeLoftDesc strand(L"Strand", {&section}, {&level}, material, 2, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1, 0, 0, 0,
                          0.0f, 0.0f, 0, 0);
        zeILoft* loft = manager->CreateLoftParts(std::wstring(L"Tinted ") + material, L"Tint Path", {&strand}, 0, nullptr);
        ASSERT_NE(loft, nullptr);
        // The strips cover x from -7 to -3 and from 3 to 7, so they do not overlap. From a height
        // of 20 the view reaches about 10.9 to each side, so both fit.
        zeIInstance* tinted = loft->CreateInstance(L"Tinted", {-5, 0, 0}, {1, 1, 1}, {}, 1);
        zeIInstance* plain = loft->CreateInstance(L"Plain", {5, 0, 0}, {1, 1, 1}, {}, 1);
        ASSERT_NE(tinted, nullptr);
        ASSERT_NE(plain, nullptr);
        tinted->SetColour(1, 0, 0, 1);
        for (zeIInstance* instance : {tinted, plain}) {
            instance->UpdateTransform();
            instance->UpdateBoundingBox();
            instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        }
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        manager->Render(L"");
        device->EndScene();
        sys::gfx::ISurface* back = nullptr;
        device->GetRenderTarget(0, &back);
        ASSERT_EQ(device->GetRenderTargetData(back, copy), S_OK);
        back->Release();

        const struct {
            zeIInstance* instance;
            Rgb expected;
        } probes[] = {{tinted, {255, 0, 0}}, {plain, {255, 255, 255}}};
        for (const auto& probe : probes) {
            const BoundingBox& box = *probe.instance->GetBoundingBox();
            // The centres of the boxes at x = -5 and 5 land at about 0.27 and 0.73 of the image
            // width, well inside the strips, so the exact colour comparison meets no edge pixel.
            const auto [x, y] = PixelOf(box.min + (box.max - box.min) * 0.5f, viewProjection);
            ASSERT_GE(x, 0);
            ASSERT_LT(x, static_cast<int>(kSize));
            ASSERT_GE(y, 0);
            ASSERT_LT(y, static_cast<int>(kSize));
            EXPECT_EQ(Pixel(x, y), probe.expected) << sys::os::WideToUtf8(probe.instance->GetName());
        }
        // The loft goes before its strand description leaves scope at the end of the round, and
        // before the next material's strips are drawn in the same place.
        manager->DeleteLoft(loft, 0);
    }
}

}  // namespace
}  // namespace Zelta::Mesh
