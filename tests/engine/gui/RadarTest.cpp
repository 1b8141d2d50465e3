// The radar: its disc and blip meshes, blips placed by the tracked objects' offsets from the
// camera, the radar camera current only while they draw, and blips of two kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/gui/Radar.h"
#include "engine/material/Texture.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshFile.h"
#include "sys/os/FileIO.h"
#include "tests/engine/gui/WidgetFixture.h"

namespace Zelta::testing {
namespace {

using GUI::zeRadar;

// A 2 x 2 uncompressed 32-bit TGA of one colour (0xAARRGGBB).
std::vector<std::uint8_t> MakeTga(std::uint32_t argb) {
    std::vector<std::uint8_t> bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 0x28};
    // Four pixels of four bytes, lowest byte first, which gives the blue, green, red, alpha order
    // of the format: 0xFFFF0000 is written as 00 00 FF FF.
    for (int i = 0; i < 4; ++i)
        for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<std::uint8_t>(argb >> shift));
    return bytes;
}

// Builds the radar from made-up files: one square model, three white pictures and their materials.
// The camera stands at the origin, and the fixture owns the radar and the tracked objects.
class RadarTest : public WidgetRecordingTest {
protected:
    void SetUp() override {
        WidgetRecordingTest::SetUp();
        Mesh::zeStaticMeshFile disc;
        // A square from -1 to 1 in the x-y plane, so a scale of 1 makes it two units wide. The two
        // triangles share the diagonal from vertex 0 to vertex 2.
        for (const Vec3& p : {Vec3{-1, -1, 0}, Vec3{-1, 1, 0}, Vec3{1, 1, 0}, Vec3{1, -1, 0}}) {
            Mesh::zeMeshVertex v;
            v.position = p;
            disc.vertices.push_back(v);
        }
        disc.indices = {0, 1, 2, 0, 2, 3};
        std::vector<std::uint8_t> stm;
        ASSERT_TRUE(disc.Encode(stm));
        Write("Common/Models/hud_radar_enemy.stm", stm);
        // White pictures, so any colour found later on their textures was set by the radar.
        Write("Common/Textures/radar.tga", MakeTga(0xFFFFFFFF));
        Write("Common/Textures/hud_radar_enemy_1.tga", MakeTga(0xFFFFFFFF));
        Write("Common/Textures/hud_radar_friendly_1.tga", MakeTga(0xFFFFFFFF));
        for (const auto& [material, texture] :
             {std::pair{L"Radar Material", L"radar.tga"}, std::pair{L"Radar Blip Material", L"hud_radar_enemy_1.tga"},
              std::pair{L"Radar Blip 2 Material", L"hud_radar_friendly_1.tga"}})
            ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(material, {std::wstring(L"Common\\Textures\\") + texture},
                                                                   L"Unlit Vertex Shader", L"Unlit Pixel Shader", 0,
                                                                   0, 0, nullptr),
                      nullptr);
        auto* cameras = Camera::zeCameraManager::GetInstance();
        camera = cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
        // At the origin, looking along +z with +y up, so an object's world position is also its
        // offset from the camera: x to the right, z ahead.
        camera->SetPosition(0, 0, 0);
        camera->SetDirection(0, 0, 1);
        camera->SetUp(0, 1, 0);
        cameras->SetCurrentCamera(camera);
        // Messages from the setup are dropped, so that a later check of the errors covers the
        // radar alone.
        sink.Clear();
    }
    void TearDown() override {
        // The radar goes before the objects it tracks by pointer, and both before the base's
        // TearDown. Left to the fixture's destructor, they would be released only after that
        // TearDown had run.
        radar.reset();
        objects.clear();
        WidgetRecordingTest::TearDown();
    }
    // The fixture keeps ownership, and the returned pointer ends with the test or with another
    // call. `second` names the material for blips of kind 1.
    zeRadar* Make(const std::wstring& second) {
        GUI::zeDescRadar desc;
        desc.m_Name = L"Radar";
        desc.m_RadarMaterial = L"Radar Material";
        desc.m_BlipMaterial = L"Radar Blip Material";
        desc.m_BlipMaterial2 = second;
        radar = std::make_unique<zeRadar>(&desc);
        return radar.get();
    }
    // The vector holds pointers, so it may grow without moving the objects; addresses given out
    // earlier stay good until TearDown.
    zeIInstance* Object(const Vec3& at) {
        objects.push_back(std::make_unique<zeInstance>(L"object", Vec3{1, 1, 1}, Vec3{0, 0, 0}, 1, at));
        return objects.back().get();
    }
    static zeIElement* First(zeIInstance* instance) { return instance->GetGroup(0)->GetElement(0); }
    // Blips are placed when the disc is updated, so this has to run after blips are added and
    // before their positions are read.
    static void Update(zeIInstance* disc) { dynamic_cast<zeInstance*>(disc)->Dispatch(ZE_EVENT_UPDATE); }

    zeICamera* camera = nullptr;
    std::unique_ptr<zeRadar> radar;
    std::vector<std::unique_ptr<zeInstance>> objects;
};

// World offsets shrink by 500 on the disc: 1000 to the right becomes 2 units right, and 500 ahead
// becomes 1 unit up. Objects too far away have their blip moved out of view.
TEST_F(RadarTest, BlipsSitOnTheDiscByTheirOffsetFromTheCamera) {
    zeRadar* r = Make(L"");
    ASSERT_NE(r->GetDiscMesh(), nullptr);
    zeIInstance* disc = r->CreateInstance(L"Radar Instance", {0, 0, 0}, {2, 4, 6}, {0, 0, 0}, 0);
    ASSERT_NE(disc, nullptr);
    // The radar keeps half of the scale it is given.
    EXPECT_EQ(*disc->GetScale(), (Vec3{1, 2, 3}));
    zeIInstance* east = Object({1000, 0, 0});
    zeIInstance* far = Object({1300, 0, 0});
    // The height of 50 must not show: only x and z decide where a blip sits.
    zeIInstance* north = Object({0, 50, 500});
    for (zeIInstance* o : {east, far, north}) EXPECT_EQ(r->AddBlip(o, 0), 1);
    Update(disc);
    // The disc: 25 ahead, 13.3 left and 7.8 down of the camera.
    const Vec3 origin{-13.3f, -7.8f, 25.0f};
    const Vec3 disc0 = First(disc)->GetPosition();
    EXPECT_NEAR(disc0.x, origin.x, 1e-4f);
    EXPECT_NEAR(disc0.y, origin.y, 1e-4f);
    EXPECT_NEAR(disc0.z, origin.z, 1e-4f);
    // At 1300 the blip still gets its 2.6 across, but its y drops by 100000, while at 1000 it
    // stays on the disc. The limit therefore lies between the two.
    const struct {
        zeIInstance* object;
        Vec3 offset;
    } cases[] = {{east, {2, 0, 0}}, {far, {2.6f, -100000.0f, 0}}, {north, {0, 1, 0}}};
    for (const auto& c : cases) {
        zeIInstance* blip = r->GetBlip(c.object);
        ASSERT_NE(blip, nullptr);
        EXPECT_EQ(*blip->GetScale(), (Vec3{0.5f, 0.5f, 0.5f}));
        const Vec3 at = First(blip)->GetPosition();
        EXPECT_NEAR(at.x - origin.x, c.offset.x, 1e-3f);
        // Looser than the other axes because of the far blip: near 100000 neighbouring floats are
        // about 0.008 apart, so a tolerance of 0.001 could not hold.
        EXPECT_NEAR(at.y - origin.y, c.offset.y, 1e-1f);
        EXPECT_NEAR(at.z - origin.z, c.offset.z, 1e-3f);
        // True for the far blip too: range moves a blip away and does not touch its visible flag.
        EXPECT_TRUE(First(blip)->GetVisible());
    }
    // Hidden with the disc.
    disc->SetVisible(0);
    // The blips are checked after another update, the step in which the radar brings them in line
    // with the disc.
    Update(disc);
    for (const auto& c : cases) EXPECT_FALSE(First(r->GetBlip(c.object))->GetVisible());
}

// An object has at most one blip, whatever the number of AddBlip calls or the kinds asked for.
// Removing the blip also deletes its instance from the mesh, which the instance counts show.
TEST_F(RadarTest, BlipsComeGoAndAreNeverLeftBehind) {
    zeRadar* r = Make(L"");
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"Radar Blip 2 Mesh"), nullptr);
    EXPECT_EQ(r->GetBlipMesh(1), nullptr);
    zeIInstance* object = Object({100, 0, 0});
    r->AddBlip(object, 0);
    r->AddBlip(object, 0);  // twice: one blip
    EXPECT_EQ(r->GetBlipMesh(0)->GetInstanceCount(), 1);
    // A second kind without its mesh shows as the first kind.
    r->AddBlip(object, 1);
    EXPECT_EQ(r->GetBlipMesh(0)->GetInstanceCount(), 1);
    // The name shows the kind that was really used: "Blip Instance" is the first kind, although
    // kind 1 was asked for.
    EXPECT_EQ(r->GetBlip(object)->GetName(), L"Blip Instance");
    r->RemoveBlip(object);
    EXPECT_EQ(r->GetBlipMesh(0)->GetInstanceCount(), 0);
    EXPECT_EQ(r->GetBlip(object), nullptr);
    // Unlike a picture asked to delete a strange instance, this logs no error, as the check below
    // confirms.
    EXPECT_EQ(r->RemoveBlip(object), 1);  // untracked: nothing changes
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RadarTest, TheSecondKindHasItsOwnMeshAndTheBlipsTheirTints) {
    zeRadar* r = Make(L"Radar Blip 2 Material");
    ASSERT_NE(r->GetBlipMesh(1), nullptr);
    // The mesh is registered with the mesh manager under this name, so other code can find it
    // without the radar.
    EXPECT_EQ(GetMeshManager()->FindStaticMesh(L"Radar Blip 2 Mesh"), r->GetBlipMesh(1));
    zeIInstance* friendly = Object({100, 0, 0});
    r->AddBlip(friendly, 1);
    EXPECT_EQ(r->GetBlip(friendly)->GetName(), L"Blip 2 Instance");
    EXPECT_EQ(r->GetBlipMesh(1)->GetInstanceCount(), 1);
    r->RemoveBlip(friendly);
    // The blip is removed from the mesh of its own kind, not from the first one.
    EXPECT_EQ(r->GetBlipMesh(1)->GetInstanceCount(), 0);
    // GetColour returns a pointer to four floats. They are copied into vectors so that the values
    // are compared and not the addresses.
    const float* red = GetMaterialManager()->FindTexture(L"Common\\Textures\\hud_radar_enemy_1.tga")->GetColour();
    const float* green = GetMaterialManager()->FindTexture(L"Common\\Textures\\hud_radar_friendly_1.tga")->GetColour();
    EXPECT_EQ(std::vector<float>(red, red + 4), (std::vector<float>{1, 0, 0, 1}));
    EXPECT_EQ(std::vector<float>(green, green + 4), (std::vector<float>{0, 1, 0, 1}));
}

// Which camera is current when a radar mesh draws.
struct CameraProbe : zeProcess {
    // One entry for each render event; the pointers are only compared and never owned.
    std::vector<zeICamera*> seen;
    int OnRender(std::uint32_t) {
        seen.push_back(Camera::zeCameraManager::GetInstance()->GetCurrentCamera());
        return 1;
    }
};

// Drawing the disc's mesh switches to the radar camera, moves it to where the current camera
// stands and switches back afterwards.
TEST_F(RadarTest, TheRadarCameraIsCurrentOnlyWhileTheRadarDraws) {
    zeRadar* r = Make(L"");
    zeICamera* radarCamera = r->GetRadarCamera();
    ASSERT_NE(radarCamera, nullptr);
    EXPECT_EQ(radarCamera->GetName(), L"Radar Camera");
    EXPECT_TRUE(radarCamera->IsOrthographic());
    // Moved after the radar was made, so a position copied only at construction would fail the
    // check below.
    camera->SetPosition(5, 6, 7);
    CameraProbe probe;
    auto* hub = dynamic_cast<zeIEventManager*>(r->GetDiscMesh());
    // After the switch at the front, before the mesh's own drawing.
    hub->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&CameraProbe::OnRender>(&probe), &probe, 0, -1.0f, 0.0f, 1,
                       true);
    hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    device->BeginScene();
    hub->Dispatch(ZE_EVENT_RENDER);
    device->EndScene();
    // Exactly one entry: the probe ran once, with the radar camera already in place.
    EXPECT_EQ(probe.seen, (std::vector<zeICamera*>{radarCamera}));
    EXPECT_EQ(radarCamera->GetPosition(), (Vec3{5, 6, 7}));
    // If the switch back were missed, whatever is drawn next would use the radar's orthographic
    // view.
    EXPECT_EQ(Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), camera);
}

// The radar drawn from the sample data's model and pictures, made as the game makes it: the disc
// low on the left and, on it, a red blip for an object east of the camera and a green one for a
// friendly object ahead.
class RadarRenderTest : public WidgetGLTest {};

TEST_F(RadarRenderTest, TheDiscSitsLowerLeftWithItsBlipsTinted) {
    // Without the data folder this test fails and does not skip.
    const char* data = std::getenv("ZELTA_DATA_DIR");
    ASSERT_NE(data, nullptr);
    for (const char* file : {"Common/Models/hud_radar_enemy.stm", "HUD/Textures/radar.tga",
                             "Common/Textures/hud_radar_enemy_1.tga", "Common/Textures/hud_radar_friendly_1.tga"}) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(sys::os::ReadWholeFile(std::filesystem::path(data) / file, bytes)) << file;
        // The files keep their relative paths, so the materials below find them by the same names
        // as in the data folder.
        Write(file, bytes);
    }
    for (const auto& [material, texture] : {std::pair{L"Radar Material", L"HUD/Textures/radar.tga"},
                                            std::pair{L"Radar Blip Material", L"Common\\Textures\\hud_radar_enemy_1.tga"},
                                            std::pair{L"Radar Blip 2 Material",
                                                      L"Common\\Textures\\hud_radar_friendly_1.tga"}}) {
        zeIMaterial* m = GetMaterialManager()->CreateMaterialTextures(material, {texture}, L"Unlit Vertex Shader",
                                                                     L"Unlit Pixel Shader", 1, 1, 0, nullptr);
        ASSERT_NE(m, nullptr);
        m->SetAlphaBlendEnable(1);
        m->SetSrcBlend(5);
        m->SetDestBlend(6);
        // The blips lie at the same depth as the disc, so a depth test could not reliably put them
        // on top; without it the drawing order decides.
        m->SetZEnable(0);
    }
    auto* cameras = Camera::zeCameraManager::GetInstance();
    zeICamera* eye =
        cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 1400.0f, 1.0471976f, 1.3333334f, 0, nullptr);
    eye->SetPosition(0, 0, 0);
    eye->SetDirection(0, 0, 1);
    eye->SetUp(0, 1, 0);
    cameras->SetCurrentCamera(eye);

    GUI::zeIRadar* radar = gui->CreateRadar(L"Radar", L"Radar Material", L"Radar Blip Material",
                                            L"Radar Blip 2 Material", 0, nullptr);
    ASSERT_NE(radar, nullptr);
    zeIInstance* disc = radar->CreateInstance(L"Radar Instance", {0, 0, 0}, {30, 30, 30}, {0, 0, 0}, 0);
    ASSERT_NE(disc, nullptr);
    // These live on the stack while the radar belongs to the GUI manager and outlasts the test
    // body, hence the RemoveBlip calls at the end.
    zeInstance east(L"east", {1, 1, 1}, {0, 0, 0}, 1, {1000, 0, 0});
    zeInstance ahead(L"ahead", {1, 1, 1}, {0, 0, 0}, 1, {0, 0, 500});
    radar->AddBlip(&east, 0);
    radar->AddBlip(&ahead, 1);
    // Places the blips; it has to come before the render event below.
    dynamic_cast<zeInstance*>(disc)->Dispatch(ZE_EVENT_UPDATE);

    device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
    // Sent outside BeginScene and EndScene: the drawing itself happens in the mesh manager's
    // Render. Only the disc gets the event, yet the blips have to appear as well.
    dynamic_cast<zeInstance*>(disc)->Dispatch(ZE_EVENT_RENDER);
    device->BeginScene();
    GetMeshManager()->Render(L"");
    device->EndScene();
    Save("RadarDisc.png");
    const auto pixels = sys::gfx::testing::ReadBackBufferPixels(device);
    // The radar camera must not remain current after the meshes are drawn.
    EXPECT_EQ(cameras->GetCurrentCamera(), eye);

    // The radar camera's view is 32.86 x 21.43 units: the disc's centre, 13.3 left and 7.8 down,
    // lands on (61, 442); a disc unit is 19.5 pixels across and 23.9 down.
    const std::uint32_t centre = At(pixels, 61, 448);
    // The pictures are blended over the background, so the disc's green is tested as a lead over
    // red and blue and not as an exact colour.
    EXPECT_GT(Green(centre), Red(centre) + 20);
    EXPECT_GT(Green(centre), Blue(centre) + 20);
    // East at 1000 is 2 units right of the centre: 61 + 2 * 19.5 is 100, and column 99 lies within
    // the blip. Ahead at 500 is 1 unit up: 442 - 23.9 is about 418.
    const std::uint32_t red = At(pixels, 99, 442), green = At(pixels, 61, 418);
    EXPECT_GT(Red(red), 200);
    EXPECT_LT(Green(red), 60);
    EXPECT_GT(Green(green), 200);
    EXPECT_LT(Red(green), 60);
    // Nothing elsewhere: the middle of the view and its upper right.
    EXPECT_EQ(At(pixels, 320, 256), kBackground);
    EXPECT_EQ(At(pixels, 600, 40), kBackground);
    // Both objects are destroyed when this function returns, so the radar has to let go of them
    // first.
    radar->RemoveBlip(&east);
    radar->RemoveBlip(&ahead);
}

}  // namespace
}  // namespace Zelta::testing
