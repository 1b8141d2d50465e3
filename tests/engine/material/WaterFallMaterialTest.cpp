/*
 * Drives water-fall and mist materials through an event manager and reads back the shader
 * constants they write on a recording device. A test creates a material, registers its events on a
 * hub and sends a housekeeping event, after which one render event counts as one drawing. Fade
 * weights are read from the w of pixel registers 5 to 7 and the scroll offset from vertex register
 * 16. The expected drawing numbers are exact, so an extra render event would shift them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/material/MistMaterialPlatform.h"
#include "engine/material/WaterFallMaterialPlatform.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace ::Zelta::Material;

class WaterFallMaterialTest : public MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        manager = Start(device);
    }
    // Registers the material on the fixture's own hub and makes its entries active with a
    // housekeeping event, so call it before reading GetActiveEntries or counting drawings. The hub
    // is shared: a second material in the same test would be drawn along with the first.
    zeEventManager& Drawer(zeIMaterial* material) {
        dynamic_cast<zeIProcess*>(material)->RegisterEvents(&drawer);
        drawer.Dispatch(ZE_EVENT_HOUSEKEEPING);
        return drawer;
    }
    // The first drawing (1-based) at which the register's w becomes non-zero.
    template <class Read>
    int FirstNonZero(zeEventManager& hub, Read read, int limit) {
        // The count is relative to this call, not to the material's first drawing. A result of -1
        // means the limit was reached with the value still zero.
        for (int i = 1; i <= limit; ++i) {
            hub.Dispatch(ZE_EVENT_RENDER);
            if (read() != 0.0f) return i;
        }
        return -1;
    }

    zeIMaterialManager* manager = nullptr;
    zeEventManager drawer;
};

TEST_F(WaterFallMaterialTest, TheFadeCyclesThroughThreeWeights) {
    // The fade step 0.008333334 is 1/120, so a full cycle takes about 120 drawings and a third of
    // it about 40.
    zeIMaterial* material =
        manager->CreateWaterFallMaterial(L"Falls", {L"a", L"b", L"c"}, L"", L"", 1, 0.0f, 0.008333334f, 0, nullptr);
    zeEventManager& hub = Drawer(material);
    // Only the render event: water-falls take no part in the shadow pass.
    ASSERT_EQ(hub.GetActiveEntries().size(), 1u);
    EXPECT_EQ(hub.GetActiveEntries()[0]->GetMask(), ZE_EVENT_RENDER);

    EXPECT_EQ(FirstNonZero(
                  hub, [&] { return PixelConstant(6)[3]; }, 200),
              40);
    EXPECT_EQ(PixelConstant(5)[3], 1.0f);
    // This search starts after drawing 40, so it returns 41, and adding 40 gives drawing 81.
    EXPECT_EQ(FirstNonZero(
                  hub, [&] { return PixelConstant(7)[3]; }, 200) +
                  40,
              81);
    EXPECT_EQ(PixelConstant(6)[3], 1.0f);
    for (int i = 82; i <= 121; ++i) hub.Dispatch(ZE_EVENT_RENDER);
    auto* falls = dynamic_cast<zeWaterFallMaterialPlatform*>(material);
    EXPECT_LT(falls->GetFadePhase(), 0.01f);  // wrapped at the 121st drawing
    EXPECT_LT(PixelConstant(5)[3], 0.03f);
    EXPECT_EQ(PixelConstant(6)[3], 0.0f);
}

TEST_F(WaterFallMaterialTest, TheScrollIsLoweredByOneAtMostOncePerDrawing) {
    struct Case {
        std::uint8_t alongU;
        int component;  // of c16 that carries -offset
    };
    for (const Case c : {Case{1, 0}, Case{0, 1}}) {
        zeIMaterial* material = manager->CreateWaterFallMaterial(c.alongU ? L"U" : L"V", {L"a"}, L"", L"", c.alongU,
                                                                 1.5f, 0.0f, 0, nullptr);
        zeEventManager hub;
        dynamic_cast<zeIProcess*>(material)->RegisterEvents(&hub);
        hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
        // Each drawing adds 1.5 and takes off 1 once: 0 becomes 0.5, then 1.0, 1.5 and 2.0.
        // Wrapping completely would give 0.5, 0, 0.5, 0 instead.
        for (float expected : {0.5f, 1.0f, 1.5f, 2.0f}) {
            hub.Dispatch(ZE_EVENT_RENDER);
            const std::vector<float> scroll = VertexConstant(16);
            EXPECT_EQ(scroll[c.component], -expected);
            EXPECT_EQ(scroll[1 - c.component], 0.0f);
            EXPECT_EQ(scroll[2], 0.0f);
        }
        manager->DeleteMaterial(material, 0);
    }
}

// A probe inside the material writes c16 during the inner dispatch; the water-fall's value must
// win, so it is written after.
class Overwriter : public zeProcess {
public:
    explicit Overwriter(sys::gfx::IDevice* device) : m_Device(device) {}
    void OnRender(std::uint32_t) {
        const float junk[4] = {9, 9, 9, 9};
        m_Device->SetVertexShaderConstantF(16, junk, 1);
        m_Device->SetPixelShaderConstantF(5, junk, 1);
    }

private:
    sys::gfx::IDevice* m_Device;
};

TEST_F(WaterFallMaterialTest, ConstantsAreWrittenAfterTheInnerDispatch) {
    for (bool mist : {false, true}) {
        zeIMaterial* material =
            mist ? manager->CreateMistMaterial(L"Mist", {L"a", L"b"}, L"", L"", 0, nullptr)
                 : manager->CreateWaterFallMaterial(L"Falls", {L"a"}, L"", L"", 1, 0.1f, 0.1f, 0, nullptr);
        // The material holds a delegate to this local, so the material is deleted before the loop
        // body ends and the probe goes away.
        Overwriter probe(device);
        auto* inner = dynamic_cast<zeMaterial*>(material);
        inner->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Overwriter::OnRender>(&probe), &probe, 0,
                             kUnlimitedLifetime, 0.0f, -1, true);
        inner->Dispatch(ZE_EVENT_HOUSEKEEPING);
        zeEventManager hub;
        dynamic_cast<zeIProcess*>(material)->RegisterEvents(&hub);
        hub.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER);
        EXPECT_NE(VertexConstant(16)[0], 9.0f) << mist;
        EXPECT_NE(PixelConstant(5)[0], 9.0f) << mist;
        manager->DeleteMaterial(material, 0);
    }
}

TEST_F(WaterFallMaterialTest, MistScrollsItsAreaAndSwitchesFadesHalfWay) {
    zeIMaterial* material = manager->CreateMistMaterial(L"Mist", {L"a", L"b"}, L"", L"", 0, nullptr);
    zeEventManager& hub = Drawer(material);
    ASSERT_EQ(hub.GetActiveEntries().size(), 1u);
    EXPECT_EQ(FirstNonZero(
                  hub, [&] { return PixelConstant(6)[3]; }, 200),
              61);
    EXPECT_EQ(PixelConstant(5)[3], 1.0f);
    // The last two values are 1/44.2 and 1/108, and the first two are minus half of 44.2 and 108.
    EXPECT_EQ(VertexConstant(17), (std::vector<float>{-22.1f, -54.0f, 0.022624435f, 0.009259259f}));
    auto* mist = dynamic_cast<zeMistMaterialPlatform*>(material);
    EXPECT_EQ(VertexConstant(16), (std::vector<float>{mist->GetPhaseA(), -mist->GetPhaseB(), 0, 0}));
    EXPECT_GT(mist->GetPhaseA(), 0.0f);
}

}  // namespace
}  // namespace Zelta::testing
