/*
 * Checks the settings that Root keeps, the stereo driver wrapper and the closing of the window
 * against a recording graphics device. The fixture gives the platform this device and a size
 * before Initialise; the tests then write through Root and read back either its getters or the
 * viewport and render state that reached the device. The fake driver keeps its state in statics,
 * which outlive a test, so a test that uses it sets that state first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "EngineFixture.h"
#include "engine/framework/StereoDriver.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/gfx/WindowTarget.h"

namespace Zelta::testing {
namespace {

// A window of 1 by 1 that only counts the requests to close, so a test can see that a call on Root
// arrived here.
class FakeView : public sys::gfx::IWindowTarget {
public:
    bool MakeCurrent() override { return true; }
    void GetSize(std::uint32_t& width, std::uint32_t& height) const override { width = height = 1; }
    void SwapBuffers() override {}
    void RequestClose() override { ++closeRequests; }
    int closeRequests = 0;
};

class RootSettingsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        platform = dynamic_cast<ZeltaPlatform*>(root);
        // Device and size go in before Initialise, so start-up already runs with them. 1280 by 720
        // matches the back buffer the device was made with.
        platform->SetDevice(device);
        platform->SetWidth(1280);
        platform->SetHeight(720);
        root->Initialise();
        sink.Clear();
    }
    void TearDown() override {
        // The base class goes first so that the engine gives up its references to the device. The
        // fixture's own reference must then be the last: Release returns the remaining count, and
        // anything above 0 is a leaked reference.
        EngineTest::TearDown();
        EXPECT_EQ(device->Release(), 0u);
    }
    sys::gfx::Viewport Viewport() const {
        sys::gfx::Viewport v;
        device->GetViewport(&v);
        return v;
    }
    std::uint32_t Clipping() const {
        std::uint32_t value = 0;
        device->GetRenderState(sys::gfx::D3DRS_CLIPPING, &value);
        return value;
    }

    static sys::gfx::PresentParameters Size(std::uint32_t width, std::uint32_t height) {
        sys::gfx::PresentParameters p;
        p.BackBufferWidth = width;
        p.BackBufferHeight = height;
        return p;
    }

    sys::gfx::RecordingDevice* device = new sys::gfx::RecordingDevice(Size(1280, 720));
    Root* root = nullptr;
    ZeltaPlatform* platform = nullptr;
};

// Reset treats the settings in two ways. Extra pass, pick box, water effects and pick ray survive
// it, while pick mode, gravity and clear colour go back to 3, 0.035748888 and zeros.
TEST_F(RootSettingsTest, ResetRestoresSomeSettingsAndKeepsOthers) {
    root->SetExtraPass(5);
    root->SetPickBox(1, 2, 3, 4, 5, 6);
    root->SetPickBoxUsed(1);
    root->SetPickMode(1);
    root->SetGravity(9.8f);
    root->SetClearColor(1, 2, 3, 4);
    root->SetWaterEffects(1);
    root->SetPickRay({{1, 2, 3}, {4, 5, 6}});
    root->Reset();

    EXPECT_EQ(root->IsExtraPass(), 5);
    BoundingBox box;
    root->GetPickBox(box);
    EXPECT_EQ(box.min, (Vec3{1, 2, 3}));
    EXPECT_EQ(box.max, (Vec3{4, 5, 6}));
    EXPECT_EQ(root->IsPickBoxUsed(), 1);
    EXPECT_EQ(root->IsWaterEffects(), 1);
    EXPECT_EQ(root->GetPickRay()->end, (Vec3{4, 5, 6}));
    EXPECT_EQ(root->GetPickMode(), 3);
    // An exact comparison: the getter must return this very float, not one close to it.
    EXPECT_EQ(root->GetGravity(), 0.035748888f);
    float r, g, b, a;
    root->GetClearColor(r, g, b, a);
    EXPECT_EQ((Vec4{r, g, b, a}), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(root->GetStereoFloat1(), 10.0f);
    EXPECT_EQ(root->GetStereoFloat2(), 0.2f);
}

TEST_F(RootSettingsTest, TakingThePendingActionEmptiesOnlyThePageName) {
    std::wstring page = L"stale";
    zePageAction action{L"stale", {L"x"}, {}};
    root->TakePendingAction(page, action);
    EXPECT_EQ(page, L"");
    EXPECT_EQ(action, zePageAction{});

    const zePageAction stored{L"go", {L"a", L"b"}, {L"c"}};
    root->SetPendingAction(L"Main", stored);
    root->TakePendingAction(page, action);
    EXPECT_EQ(page, L"Main");
    EXPECT_EQ(action, stored);
    // The second take finds the page name gone but the action still in place, so only the page
    // name tells a new action from one already taken.
    root->TakePendingAction(page, action);
    EXPECT_EQ(page, L"");
    EXPECT_EQ(action, stored);
}

TEST_F(RootSettingsTest, SideBySideStereoSplitsTheViewportPerEye) {
    // Clipping is switched off first, so the 1 read further down can only come from SetStereoEye.
    device->SetRenderState(sys::gfx::D3DRS_CLIPPING, 0);
    const sys::gfx::Viewport before = Viewport();
    root->SetStereoEye(2);  // stereo off: only stored
    EXPECT_EQ(root->GetStereoEye(), 2);
    EXPECT_EQ(Viewport().Width, before.Width);
    EXPECT_EQ(Clipping(), 0u);

    root->SetStereoEnabled(1);
    struct Case {
        std::int32_t eye;
        std::uint32_t x;
    };
    // Eye 2 gets the left half and eye 1 the right: 1280 / 2 = 640. The second round also shows
    // that the full width is halved, since halving the current viewport again would give 320.
    for (const Case& k : {Case{2, 0}, Case{1, 640}}) {
        root->SetStereoEye(k.eye);
        const sys::gfx::Viewport v = Viewport();
        EXPECT_EQ(v.X, k.x);
        EXPECT_EQ(v.Y, 0u);
        EXPECT_EQ(v.Width, 640u);
        EXPECT_EQ(v.Height, 720u);
        EXPECT_EQ(v.MinZ, 0.0f);
        EXPECT_EQ(v.MaxZ, 1.0f);
        EXPECT_EQ(Clipping(), 1u);
    }
}

// A stand-in driver lookup: counts the questions and answers from a table.
struct FakeDriver {
    // The driver takes a plain function pointer, which cannot carry an object, so the fake's state
    // has to be static.
    static inline std::vector<std::uint32_t> asked;
    static inline bool answer = false;
    static inline std::int32_t activeEye = 0;
    static std::int32_t SetActiveEye(zeStereoHandle, std::int32_t eye) {
        activeEye = eye;
        return 0;
    }
    static zeStereoProc Query(std::uint32_t id) {
        asked.push_back(id);
        // The cast erases the signature; the function may only be called after casting back to its
        // real type, so SetActiveEye must keep the signature the driver expects.
        if (answer && id == zeStereoDriver::kSetActiveEye) return reinterpret_cast<zeStereoProc>(&SetActiveEye);
        return nullptr;
    }
};

TEST_F(RootSettingsTest, StereoEntryPointsWithoutTheDriverAnswerNoImplementation) {
    zeStereoDriver driver;
    int handleSentinel = 0;
    // The address of a local serves as a recognisable handle. Together with the 7.0 it shows that
    // a failed call leaves its output arguments alone.
    zeStereoHandle handle = &handleSentinel;
    float separation = 7.0f;
    EXPECT_EQ(driver.NvAPI_Stereo_CreateHandleFromIUnknown(device, &handle), -3);
    EXPECT_EQ(driver.NvAPI_Stereo_GetEyeSeparation(handle, &separation), -3);
    EXPECT_EQ(driver.NvAPI_Stereo_SetNotificationMessage(handle, 1, 3000), -3);
    EXPECT_EQ(driver.NvAPI_Stereo_SetActiveEye(handle, 1), -3);
    EXPECT_EQ(handle, &handleSentinel);
    EXPECT_EQ(separation, 7.0f);

    FakeDriver::asked.clear();
    FakeDriver::answer = false;
    driver.SetQueryFunction(&FakeDriver::Query);
    // Two calls but only one question: a lookup that found nothing is remembered and not repeated.
    EXPECT_EQ(driver.NvAPI_Stereo_GetEyeSeparation(handle, &separation), -3);
    EXPECT_EQ(driver.NvAPI_Stereo_GetEyeSeparation(handle, &separation), -3);
    EXPECT_EQ(FakeDriver::asked, std::vector<std::uint32_t>{zeStereoDriver::kGetEyeSeparation});
}

TEST_F(RootSettingsTest, DriverStereoTellsTheDriverTheEyeAndInitStereoNeedsTheDriver) {
    FakeDriver::asked.clear();
    FakeDriver::answer = true;
    FakeDriver::activeEye = 0;
    platform->GetStereoDriver().SetQueryFunction(&FakeDriver::Query);
    root->InitStereo();  // no driver present: nothing is asked
    EXPECT_TRUE(FakeDriver::asked.empty());
    EXPECT_EQ(platform->GetStereoEyeSeparation(), 0.1f);

    root->SetStereoEnabled(1);
    // Mode 1 hands the eye to the driver instead of splitting the viewport.
    root->SetStereoMode(1);
    const sys::gfx::Viewport before = Viewport();
    root->SetStereoEye(2);
    EXPECT_EQ(FakeDriver::activeEye, 2);
    root->SetStereoEye(1);
    EXPECT_EQ(FakeDriver::activeEye, 1);
    // Side by side, eye 1 would have moved X to 640.
    EXPECT_EQ(Viewport().X, before.X);
    FakeDriver::answer = false;
}

TEST_F(RootSettingsTest, CloseWindowAsksTheViewToClose) {
    EXPECT_EQ(root->CloseWindow(), 1);  // no window yet
    FakeView view;
    platform->SetWindow(&view);
    root->CloseWindow();
    EXPECT_EQ(view.closeRequests, 1);
    // The view is a local and TearDown still runs after this body, so the platform must drop the
    // pointer here.
    platform->SetWindow(nullptr);
}

TEST_F(RootSettingsTest, SwitchesAreStoredAsGiven) {
    root->SetSimulationPaused(1);
    // The 2 comes back as 2: this switch is not reduced to 0 or 1, unlike the physics switch in
    // the next test.
    root->SetReflectMeshes(2);
    root->SetRefractMeshes(1);
    root->SetStereoFloat1(3.5f);
    EXPECT_EQ(root->IsSimulationPaused(), 1);
    EXPECT_EQ(root->IsReflectMeshes(), 2);
    EXPECT_EQ(root->IsRefractMeshes(), 1);
    EXPECT_EQ(root->GetStereoFloat1(), 3.5f);
    EXPECT_EQ(root->IsStereoAvailable(), 0);
    EXPECT_EQ(root->IsStereoDriver(), 0);
}

// Physics and the simulation pause are one switch, whichever side sets it.
TEST_F(RootSettingsTest, PhysicsEnabledIsTheSimulationUnpaused) {
    // A nonzero physics value counts as 1: 7 reads back as enabled 1 and paused 0. The last two
    // rows go the other way, from the pause to physics.
    const struct {
        bool viaPhysics;
        int value;
        int enabled;
        std::uint8_t paused;
    } cases[] = {{true, 0, 0, 1}, {true, 1, 1, 0}, {true, 7, 1, 0}, {false, 1, 0, 1}, {false, 0, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.viaPhysics ? "SetPhysicsEnabled " : "SetSimulationPaused ") << c.value);
        if (c.viaPhysics)
            EXPECT_EQ(root->SetPhysicsEnabled(c.value), 1);
        else
            root->SetSimulationPaused(static_cast<std::uint8_t>(c.value));
        EXPECT_EQ(root->IsPhysicsEnabled(), c.enabled);
        EXPECT_EQ(root->IsSimulationPaused(), c.paused);
    }
}

}  // namespace
}  // namespace Zelta::testing
