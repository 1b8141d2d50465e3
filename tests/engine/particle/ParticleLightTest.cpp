// The point lights particles carry, on the real light manager over a recording device.
#include "ParticleFixture.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneLight.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightMap.h"
#include "engine/light/LightMapPlatform.h"
#include "tests/engine/light/LightFixture.h"

namespace Zelta::testing {
namespace {

// Compares the number of point lights in the light map before, during and after an emitter's life,
// and looks lights up by name to tie each one to a particle slot. SetUp puts a light manager on
// the recording device and builds the element that emitters link to. A test shapes the shared
// record and mesh first and then calls Make, which hands both to the particle manager. Each count
// that follows a creation or destruction is read after lights->Update().
class ParticleLightTest : public LightTest<MaterialRecordingTest> {
protected:
    void SetUp() override {
        LightTest::SetUp();
        lights = StartLights(device);
        carrier = std::make_unique<zeInstance>(L"carrier", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
        linked = carrier->CreateGroup(L"g")->CreateElement(L"e", {0, 0, 0}, {0, 0, 0}, kUnitBox, {0, 0, 0}, {1, 1, 1},
                                                           {0, 0, 0});
    }
    void TearDown() override {
        // PeekInstance does not create a manager just to shut it down. The shutdown comes before
        // carrier.reset() because the emitters are linked to an element the carrier holds.
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        carrier.reset();
        LightTest::TearDown();
    }
    Particle::zeIParticleEmitter* Make(const std::wstring& name) {
        // The 0 before the null event manager asks for the emitter at once; a 1 there would queue
        // it and return null.
        return Particle::zeParticleManager::GetInstance()->CreateEmitter(name, &record, &mesh, linked, 0, -1, 1, 0,
                                                                         nullptr);
    }
    std::int32_t MapLights() { return static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap())->GetLightCount(); }

    LightManager* lights = nullptr;
    EmitterDescriptionRecord record;
    ParticleMesh mesh{L"ember"};
    std::unique_ptr<zeInstance> carrier;
    zeIElement* linked = nullptr;
};

TEST_F(ParticleLightTest, EachParticleCarriesAPointLightWhileTheEmitterLives) {
    record.m_MaxParticles = 3;
    record.m_AttenuationCoefficients = {0.5f, 0.25f, 0.125f};
    // Measuring against a baseline keeps the test independent of lights already in the map.
    const std::int32_t before = MapLights();
    Particle::zeIParticleEmitter* e = Make(L"embers");
    ASSERT_NE(e, nullptr);
    lights->Update();
    EXPECT_EQ(MapLights(), before + 3);
    // Names differ in their serial however many lights were made before.
    std::vector<Light::zeIPoint*> points;
    for (int i = 0; i < 3; ++i) {
        const std::wstring element = e->GetParticleGroup(i)->element->GetName();
        Light::zeIPoint* found = nullptr;
        // The serial is not known here, so numbers from 1 to 99 are tried until a name matches.
        // The trailing space belongs to the name.
        for (int serial = 1; serial < 100 && !found; ++serial)
            found = lights->FindPoint(std::to_wstring(serial) + element + L" Particle Light ");
        ASSERT_NE(found, nullptr) << i;
        points.push_back(found);
    }
    EXPECT_NE(points[0], points[1]);
    Particle::zeParticleManager::GetInstance()->DestroyEmitter(e);
    lights->Update();
    EXPECT_EQ(MapLights(), before);

    // The emitter made with this record is left alive, so the unchanged count shows that it added
    // no light, not that its lights are gone.
    record.m_EmitLight = 0;
    Make(L"dark");
    lights->Update();
    EXPECT_EQ(MapLights(), before);
}

// Each scene light of a particle's part becomes a point light on its element, beside the one the
// record asks for.
TEST_F(ParticleLightTest, PartLightsFollowTheSlotsPart) {
    MeshDesc desc;
    for (int p = 0; p < 2; ++p) desc.AddPart();
    for (const wchar_t* name : {L"Lamp A", L"Lamp B"}) {
        auto& light = *desc.m_PartList[0]->m_LightList.emplace_back(std::make_unique<zeSceneLight>());
        light.name = name;
        light.description.colour = {1.0f, 0.5f, 0.25f};
        light.description.attenuation = {0.5f, 0.25f, 0.0f};
    }
    desc.m_PartList[1]->m_LightList.emplace_back(std::make_unique<zeSceneLight>())->name = L"Lamp C";
    // Matches the two parts added to desc above.
    mesh.data.parts = 2;
    mesh.data.desc = &desc;
    record.m_MaxParticles = 3;
    const std::int32_t before = MapLights();
    Particle::zeIParticleEmitter* e = Make(L"lamps");
    ASSERT_NE(e, nullptr);
    lights->Update();
    // Slots 0 and 2 show part 0 (two lamps), slot 1 part 1 (one); each carries its particle light.
    EXPECT_EQ(MapLights(), before + 2 + 1 + 2 + 3);
    const auto named = [&](int slot, const std::wstring& lamp) {
        // Part lights have a space between serial and element name and none before the lamp's
        // name, unlike the particle light's name.
        const std::wstring tail = L" " + e->GetParticleGroup(slot)->element->GetName() + lamp;
        for (int serial = 1; serial < 200; ++serial)
            if (lights->FindPoint(std::to_wstring(serial) + tail)) return true;
        return false;
    };
    EXPECT_TRUE(named(0, L"Lamp A"));
    EXPECT_TRUE(named(0, L"Lamp B"));
    EXPECT_TRUE(named(1, L"Lamp C"));
    EXPECT_FALSE(named(1, L"Lamp A"));
    EXPECT_TRUE(named(2, L"Lamp B"));
    Particle::zeParticleManager::GetInstance()->DestroyEmitter(e);
    // desc is local to this test while mesh is a fixture member, so the pointer is dropped before
    // desc goes out of scope.
    mesh.data.desc = nullptr;
    lights->Update();
    EXPECT_EQ(MapLights(), before);
}

}  // namespace
}  // namespace Zelta::testing
