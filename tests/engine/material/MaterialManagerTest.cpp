/*
 * Checks the material manager as a registry: which shaders Init provides, how names are looked up
 * and shared, and what creation, reset, world loading and shutdown leave behind. The tests call
 * Start with the recording device, except the last, which initialises the manager without one.
 * Objects are created through the manager and found again by name, index or count, while errors
 * are read from the fixture's sink, which is cleared where only later reports matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Creator.h"
#include "engine/core/DescMaterial.h"
#include "engine/material/MistMaterialPlatform.h"
#include "engine/material/ShaderFragmentPlatform.h"
#include "engine/material/ShaderPlatform.h"
#include "engine/material/TexturePlatform.h"
#include "engine/material/WaterFallMaterialPlatform.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace ::Zelta::Material;

// In registry order: the comparisons against ShaderNames check positions as well as names, after
// Init and again after Reset.
const wchar_t* const kBuiltIns[] = {L"Shadow Pixel Shader", L"Object Map Pixel Shader",
                                    L"Vegetation Billboard Shadow Pixel Shader", L"Bounding Box Vertex Shader",
                                    L"Bounding Box Pixel Shader"};

std::vector<std::wstring> ShaderNames(Manager* manager) {
    std::vector<std::wstring> names;
    for (std::int32_t i = 0; i < manager->GetShaderCount(); ++i) names.push_back(manager->GetShader(i)->GetName());
    return names;
}

using ManagerTest = MaterialRecordingTest;

TEST_F(ManagerTest, InitMakesTheBuiltInShadersAndTheCreatorsOfEveryKind) {
    auto* manager = static_cast<Manager*>(Start(device));
    EXPECT_EQ(ShaderNames(manager), std::vector<std::wstring>(std::begin(kBuiltIns), std::end(kBuiltIns)));
    EXPECT_EQ(manager->GetObjectMapPixelShader(), manager->FindShader(L"Object Map Pixel Shader"));
    EXPECT_NE(manager->GetObjectMapPixelShader(), nullptr);
    EXPECT_EQ(manager->GetTextureStageCounter(), 0);
    // The compiled built-ins come from the resource table, the bounding-box pair from data files.
    for (const wchar_t* name : kBuiltIns) {
        auto* shader = dynamic_cast<zeShaderPlatform*>(manager->FindShader(name));
        ASSERT_NE(shader, nullptr) << name;
        // One shader object of either type is enough to show that the built-in was loaded.
        EXPECT_TRUE(shader->GetVertexShader() || shader->GetPixelShader()) << name;
    }
    EXPECT_TRUE(Errors().empty());

    // Each class name builds its platform class.
    EXPECT_NE(dynamic_cast<zeMaterial*>(manager->CreateMaterialTexture(L"m", L"", L"", L"", 0, 0, 0, nullptr)),
              nullptr);
    EXPECT_NE(dynamic_cast<zeWaterFallMaterialPlatform*>(
                  manager->CreateWaterFallMaterial(L"w", {}, L"", L"", 1, 0.1f, 0.1f, 0, nullptr)),
              nullptr);
    EXPECT_NE(dynamic_cast<zeMistMaterialPlatform*>(manager->CreateMistMaterial(L"mist", {}, L"", L"", 0, nullptr)),
              nullptr);
    EXPECT_NE(dynamic_cast<zeShaderFragmentPlatform*>(manager->CreateShaderFragment(L"f", {}, 0, nullptr)), nullptr);
    EXPECT_NE(dynamic_cast<zeTexturePlatform*>(manager->CreateTextureFromFile(L"t", L"", -1, nullptr, 0, 0, nullptr)),
              nullptr);
}

TEST_F(ManagerTest, CreatingDoublesAsFindingWithinEachRegistry) {
    auto* manager = static_cast<Manager*>(Start(device));
    zeITexture* first =
        manager->CreateTextureFromFile(L"Rock", L"Textures/blank_normal.dds", -1, nullptr, 0, 0, nullptr);
    // The name is the key, so the different file given here has no effect; the width of 4 further
    // down belongs to the first file.
    zeITexture* second = manager->CreateTextureFromFile(L"Rock", L"Other.dds", -1, nullptr, 0, 0, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(manager->GetTextureCount(), 1);
    // The blank texture of the data folder, made by the sample-data generator.
    EXPECT_EQ(first->GetWidth(), 4u);
    EXPECT_TRUE(Errors().empty());

    EXPECT_EQ(manager->CreateShader(L"Shadow Pixel Shader", L"Anything.vsh", -1, nullptr, 0, nullptr),
              manager->FindShader(L"Shadow Pixel Shader"));
    // Still the five made by Init: a taken name gives back the existing shader, whatever file
    // comes with it.
    EXPECT_EQ(manager->GetShaderCount(), 5);

    // Fragments share the registry of the ordinary shaders, while a texture name means nothing
    // among the materials.
    zeIShader* fragment = manager->CreateShaderFragment(L"Plain", {}, 0, nullptr);
    EXPECT_EQ(manager->FindShader(L"Plain"), fragment);
    EXPECT_EQ(manager->FindMaterial(L"Rock"), nullptr);
    EXPECT_EQ(manager->FindTexture(L"Rock"), first);

    manager->CreateMaterialTexture(L"A", L"Textures/blank_normal.dds", L"", L"", 0, 0, 0, nullptr);
    // Indexes run from 0 to count - 1; one below or one above gives null rather than failing.
    EXPECT_EQ(manager->GetMaterial(-1), nullptr);
    EXPECT_EQ(manager->GetMaterial(manager->GetMaterialCount()), nullptr);
    EXPECT_NE(manager->GetMaterial(0), nullptr);
    EXPECT_EQ(manager->GetTexture(manager->GetTextureCount()), nullptr);

    // The mark notes the count at this moment, so the two textures made next are exactly what lies
    // above the base.
    manager->MarkBaseTextures();
    manager->CreateTextureFromFile(L"T1", L"", -1, nullptr, 0, 0, nullptr);
    manager->CreateTextureFromFile(L"T2", L"", -1, nullptr, 0, 0, nullptr);
    EXPECT_EQ(manager->GetTextureCount() - manager->GetBaseTextureCount(), 2);
    manager->MarkBaseMaterials();
    EXPECT_EQ(manager->GetBaseMaterialCount(), 1);
}

TEST_F(ManagerTest, DeferredCreationWaitsForTheNextFrame) {
    auto* manager = Start(device);
    // The seventh argument, 0 in the other calls of this file, is 1 here: the call returns null at
    // once and the material appears with the root's next Update.
    EXPECT_EQ(manager->CreateMaterialTexture(L"Later", L"", L"", L"", 0, 0, 1, nullptr), nullptr);
    EXPECT_EQ(manager->FindMaterial(L"Later"), nullptr);
    GetZelta()->Update();
    EXPECT_NE(manager->FindMaterial(L"Later"), nullptr);
}

TEST_F(ManagerTest, ResetLeavesExactlyTheBuiltIns) {
    auto* manager = static_cast<Manager*>(Start(device));
    manager->CreateMaterialTexture(L"A", L"Textures/blank_normal.dds", L"V.vsh", L"P.psh", 0, 0, 0, nullptr);
    manager->CreateShaderFragment(L"F", {}, 0, nullptr);
    // Drops whatever the creations reported, so that the check at the end covers Reset alone.
    sink.Clear();
    EXPECT_EQ(manager->Reset(L""), 1);
    EXPECT_EQ(manager->GetMaterialCount(), 0);
    EXPECT_EQ(manager->GetTextureCount(), 0);
    EXPECT_EQ(ShaderNames(manager), std::vector<std::wstring>(std::begin(kBuiltIns), std::end(kBuiltIns)));
    // The stored pointer has to match the registry after the reset, or it would refer to a shader
    // that is no longer there.
    EXPECT_EQ(manager->GetObjectMapPixelShader(), manager->FindShader(L"Object Map Pixel Shader"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(ManagerTest, LoadWorldQueuesTheObjectsOfTheCurrentWorld) {
    auto* manager = static_cast<Manager*>(Start(device));
    manager->CreateMaterialTexture(L"A", L"Textures/blank_normal.dds", L"", L"", 0, 0, 0, nullptr);
    ASSERT_EQ(GetZelta()->GetWorldName(), L"");
    // Counted before LoadWorld, and over all three registries, because the built-in shaders are
    // queued along with the rest.
    const size_t objects =
        static_cast<size_t>(manager->GetMaterialCount() + manager->GetTextureCount() + manager->GetShaderCount());
    EXPECT_EQ(manager->LoadWorld(L"ignored"), 1);
    auto* root = static_cast<Root*>(GetZelta());
    EXPECT_EQ(root->GetDeleteQueueSize(), objects);
    EXPECT_EQ(manager->GetMaterialCount(), 1);  // queued, not yet gone
    // Update empties the queue. Unlike Reset, this leaves no built-in shaders.
    root->Update();
    EXPECT_EQ(manager->GetMaterialCount(), 0);
    EXPECT_EQ(manager->GetTextureCount(), 0);
    EXPECT_EQ(manager->GetShaderCount(), 0);
}

TEST_F(ManagerTest, ShutdownEmptiesAndTheNextAccessBuildsAFreshManager) {
    auto* manager = Start(device);
    manager->CreateShaderFragment(L"F", {}, 0, nullptr);
    EXPECT_EQ(manager->Shutdown(), 1);
    EXPECT_EQ(Manager::PeekInstance(), nullptr);
    zeIMaterialManager* fresh = GetMaterialManager();
    EXPECT_EQ(fresh->FindShader(L"F"), nullptr);
    // The new manager has not been through Init, so it holds no object-map shader yet.
    EXPECT_EQ(fresh->GetObjectMapPixelShader(), nullptr);
}

// A creator given no record reports its class's text and yields nothing.
TEST_F(ManagerTest, ConstructorsWithoutARecordReportAndYieldNothing) {
    Start(device);
    sink.Clear();
    struct Case {
        std::unique_ptr<zeProcessCreatorBase> creator;
        const wchar_t* text;
    };
    Case cases[] = {
        {std::make_unique<zeProcessCreator<zeMaterial>>(), L"Material constructor error"},
        {std::make_unique<zeProcessCreator<zeWaterFallMaterialPlatform>>(), L"Material constructor error"},
        {std::make_unique<zeProcessCreator<zeTexturePlatform>>(), L"Texture constructor error"},
        {std::make_unique<zeProcessCreator<zeShaderPlatform>>(), L"Shader constructor error"},
        {std::make_unique<zeProcessCreator<zeShaderFragmentPlatform>>(), L"ShaderFragment constructor error"},
    };
    // The sink is cleared for each case, because the comparison expects exactly one message. The
    // waterfall class reports the text of the plain material.
    for (Case& c : cases) {
        sink.Clear();
        EXPECT_EQ(c.creator->Create(nullptr), nullptr) << c.text;
        EXPECT_EQ(Errors(), std::vector<std::wstring>{c.text});
    }
}

TEST_F(ManagerTest, AnAnimatedMaterialOfNoFramesIsNotMade) {
    auto* manager = Start(device);
    sink.Clear();
    // An empty frame list is refused: nothing is registered, and the caller gets null and one
    // error.
    EXPECT_EQ(manager->CreateAnimatedMaterial(L"Empty", {}, 0, 0, 0, nullptr), nullptr);
    EXPECT_EQ(manager->GetMaterialCount(), 0);
    EXPECT_EQ(Errors(), std::vector<std::wstring>{L"Material constructor error"});
}

TEST_F(ManagerTest, WithoutADeviceLoadingReportsAndNothingCrashes) {
    // Start is not called, so the root has no device although the fixture made one. Init still
    // registers all five shaders and reports only the missing device.
    auto* manager = static_cast<Manager*>(GetMaterialManager());
    manager->Init();
    EXPECT_EQ(manager->GetShaderCount(), 5);
    const auto errors = Errors();
    ASSERT_FALSE(errors.empty());
    for (const std::wstring& e : errors) EXPECT_EQ(e, L"d3dDevice not initialized - Please call ZeltaInitDirectX");
    sink.Clear();
    zeIMaterial* material =
        manager->CreateMaterialTexture(L"A", L"Textures/blank_normal.dds", L"", L"", 0, 0, 0, nullptr);
    ASSERT_NE(material, nullptr);
    // Driving the material through its events shows that drawing without a device reports errors
    // instead of crashing.
    zeEventManager hub;
    dynamic_cast<zeIProcess*>(material)->RegisterEvents(&hub);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER);
    EXPECT_FALSE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
