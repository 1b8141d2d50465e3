/*
 * Drives the render state manager against a recording device and checks what reaches it. Setters
 * change a requested record, ApplyStates sends the differences, and the getters for ordinary
 * states answer from what was applied. Shader constants follow another path: they are set directly
 * or read from a scene's environment, then uploaded by Render after its handlers have run. The
 * manager is a shared instance, so the fixture initialises the root and clears the logs before
 * each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/SceneTable.h"
#include "sys/gfx/RecordingDevice.h"

namespace Zelta::testing {
namespace {

using RenderState::zeRenderStateManager;
using RenderState::zeRenderStateManagerPlatform;
constexpr const wchar_t* kNoDevice = L"d3dDevice not initialized - Please call ZeltaInitDirectX";

// Logs each state the manager sends, then sends it.
class LoggingRenderStates : public zeRenderStateManagerPlatform {
    using P = zeRenderStateManagerPlatform;

public:
    // The comma operator logs first, then returns the result of the base call, so the log keeps
    // the order of sending and the device still receives the state.
    int DeviceSetCullMode(std::uint32_t v) override { return Log("cull", v), P::DeviceSetCullMode(v); }
    int DeviceSetAlphaBlendEnable(std::uint32_t v) override { return Log("blend", v), P::DeviceSetAlphaBlendEnable(v); }
    int DeviceSetSrcBlend(std::uint32_t v) override { return Log("src", v), P::DeviceSetSrcBlend(v); }
    int DeviceSetDestBlend(std::uint32_t v) override { return Log("dest", v), P::DeviceSetDestBlend(v); }
    int DeviceSetAlphaTestEnable(std::uint32_t v) override { return Log("test", v), P::DeviceSetAlphaTestEnable(v); }
    int DeviceSetAlphaRef(std::uint32_t v) override { return Log("ref", v), P::DeviceSetAlphaRef(v); }
    int DeviceSetAlphaFunc(std::uint32_t v) override { return Log("func", v), P::DeviceSetAlphaFunc(v); }
    int DeviceSetZEnable(std::uint32_t v) override { return Log("z", v), P::DeviceSetZEnable(v); }
    int DeviceSetZWriteEnable(std::uint32_t v) override { return Log("zwrite", v), P::DeviceSetZWriteEnable(v); }
    int DeviceSetZFunc(std::uint32_t v) override { return Log("zfunc", v), P::DeviceSetZFunc(v); }

    std::vector<std::string> sent;

private:
    void Log(const char* name, std::uint32_t value) { sent.push_back(std::string(name) + "=" + std::to_string(value)); }
};

class RenderStateTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        // The device has to be there before Initialise, since a manager initialised without one
        // sends nothing. Both logs are emptied afterwards, so the counts in the tests leave out
        // the start-up calls.
        GetZeltaPlatform()->SetDevice(device);
        root->Initialise();
        states = zeRenderStateManager::GetInstance();
        device->ClearLog();
        sink.Clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        // This reference has to be the last one, so the base teardown goes first.
        EXPECT_EQ(device->Release(), 0u);
    }
    size_t StateCalls() const { return std::count(device->calls.begin(), device->calls.end(), "SetRenderState"); }
    std::uint32_t DeviceState(sys::gfx::D3DRENDERSTATETYPE state) const {
        std::uint32_t value = 0;
        device->GetRenderState(state, &value);
        return value;
    }
    Vec4 Constant(std::uint32_t reg) const {
        Vec4 v;
        // Writes four floats starting at x, which relies on Vec4 holding its components one after
        // another.
        device->GetVertexShaderConstantF(reg, &v.x, 1);
        return v;
    }

    sys::gfx::RecordingDevice* device = new sys::gfx::RecordingDevice();
    Root* root = nullptr;
    zeRenderStateManager* states = nullptr;
};

TEST_F(RenderStateTest, OnlyChangedStatesReachTheDevice) {
    states->SetCullMode(3);  // already requested
    EXPECT_FALSE(states->IsDirty());
    states->ApplyStates();
    EXPECT_EQ(StateCalls(), 0u);

    states->SetCullMode(1);
    EXPECT_EQ(states->GetCullMode(), 3u);  // the device still has the old value
    states->ApplyStates();
    EXPECT_EQ(StateCalls(), 1u);
    EXPECT_EQ(states->GetCullMode(), 1u);
    EXPECT_EQ(DeviceState(sys::gfx::D3DRS_CULLMODE), 1u);

    device->ClearLog();
    states->SetAlphaBlendEnable(1);
    states->SetAlphaBlendEnable(0);
    // Setting a value and setting it back still marks the manager dirty. ApplyStates compares the
    // values, finds nothing to send and clears the mark.
    EXPECT_TRUE(states->IsDirty());
    states->ApplyStates();
    EXPECT_EQ(StateCalls(), 0u);
    EXPECT_FALSE(states->IsDirty());

    states->ApplyAllStates();
    // These are the ten states that LoggingRenderStates overrides, sent here although none has
    // changed.
    EXPECT_EQ(StateCalls(), 10u);  // every sendable state but the pass flag
}

TEST_F(RenderStateTest, ShaderSwitchesSetBothRecordsWithoutApplying) {
    states->SetShaderSwitchA(1);
    states->SetShaderSwitchB(0);
    // The applied and the requested record agree at once, unlike the cull mode above, which waits
    // for ApplyStates. That is why the manager does not become dirty.
    EXPECT_EQ(states->GetShaderSwitchA(), 1u);
    EXPECT_EQ(states->GetRequested().shaderSwitchA, 1u);
    EXPECT_EQ(states->GetShaderSwitchB(), 0u);
    EXPECT_EQ(states->GetRequested().shaderSwitchB, 0u);
    EXPECT_FALSE(states->IsDirty());
    states->ApplyAllStates();
    EXPECT_EQ(states->GetShaderSwitchA(), 1u);
}

TEST_F(RenderStateTest, TenPushesFitAndOnePopRestoresTheTenth) {
    for (std::uint32_t i = 1; i <= 11; ++i) {
        states->SetAlphaRef(i);
        states->ApplyStates();
        states->PushStates();
    }
    // The depth is the index of the top entry, -1 when empty, so ten entries give 9. The eleventh
    // push is dropped, and the pop below brings back 10 and not 11.
    EXPECT_EQ(states->GetStackDepth(), 9);
    states->SetAlphaRef(99);
    states->ApplyStates();
    states->PopStates();
    EXPECT_EQ(states->GetAlphaRef(), 10u);
    // PopStates sends the restored value itself; no ApplyStates is needed after it.
    EXPECT_EQ(DeviceState(sys::gfx::D3DRS_ALPHAREF), 10u);
    EXPECT_EQ(states->GetStackDepth(), 8);

    while (states->GetStackDepth() >= 0) states->PopStates();
    // The loop ends with the first entry pushed, so the oldest value is the one left in force.
    EXPECT_EQ(states->GetAlphaRef(), 1u);
    states->PopStates();  // empty: ignored
    EXPECT_EQ(states->GetStackDepth(), -1);
}

TEST_F(RenderStateTest, FogConstants) {
    struct Case {
        const char* name;
        std::int32_t fogEnabled;
        float start, end;
        Vec4 expected;
    };
    // The third component is 1 / (end - 1) and does not depend on the start: an end of 2000 gives
    // 1/1999. Only a switch value of exactly 1 uses the record's range; 0 and 2 alike move start
    // and end out to 1000000.
    const Case cases[] = {
        {"fog on", 1, 50, 2000, {50, 2000, 1.0f / 1999.0f, 0}},
        {"fog off", 0, 50, 2000, {1000000, 1000000, 1.0f / 999999.0f, 0}},
        {"any other switch value", 2, 10, 20, {1000000, 1000000, 1.0f / 999999.0f, 0}},
    };
    states->SetFogRange(50, 2000);
    EXPECT_EQ(*states->GetFogRange(), (Vec4{50, 2000, 1.0f / 1999.0f, 0}));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EnvironmentRecord environment{};
        environment.fogEnabled = k.fogEnabled;
        environment.fogStart = k.start;
        environment.fogEnd = k.end;
        SceneRecord scene;
        scene.environment = &environment;
        SceneRecord* current = &scene;
        // The manager takes the address of a scene pointer, the same kind of slot that
        // SceneTable::CurrentSlot returns.
        states->SetEnvironment(&current);
        EXPECT_EQ(*states->GetFogRange(), k.expected);
    }
}

TEST_F(RenderStateTest, EnvironmentIsReadByByteOffset) {
    std::vector<std::uint8_t> bytes(sizeof(EnvironmentRecord), 0);
    // Writes consecutive 4-byte floats from the given offset, so three values at 216 end where the
    // next group begins, at 228. Building the record from raw bytes pins its layout: moving a
    // field breaks this test even if the code still compiles.
    auto put = [&](size_t offset, std::initializer_list<float> values) {
        for (float v : values) {
            std::memcpy(bytes.data() + offset, &v, 4);
            offset += 4;
        }
    };
    put(216, {0.1f, 0.2f, 0.3f});
    put(228, {0.4f, 0.5f, 0.6f});
    put(240, {0.7f, 0.8f, 0.9f});
    // The fog switch has to be 1, or the range written at 256 would be replaced by the far one.
    const std::int32_t on = 1;
    std::memcpy(bytes.data() + 252, &on, 4);
    put(256, {100, 500});
    put(264, {0.11f, 0.12f, 0.13f});
    put(284, {0.21f, 0.22f, 0.23f});
    EnvironmentRecord environment;
    std::memcpy(&environment, bytes.data(), bytes.size());

    SceneTable table;
    SceneRecord scenes[2];
    scenes[1].environment = &environment;
    table.scenes[0] = &scenes[0];
    table.scenes[1] = &scenes[1];
    table.count = 2;
    // Scene 0 has no environment set, so picking the wrong slot would leave the old constants and
    // fail the checks.
    table.current = 1;
    states->SetEnvironment(table.CurrentSlot());
    EXPECT_EQ(*states->GetLightDirection(), (Vec4{0.1f, 0.2f, 0.3f, 0}));
    // The light colour gets 1 as its fourth component, where the other constants checked here get
    // 0.
    EXPECT_EQ(*states->GetLightColour(), (Vec4{0.4f, 0.5f, 0.6f, 1}));
    EXPECT_EQ(*states->GetAmbientColour(), (Vec4{0.7f, 0.8f, 0.9f, 0}));
    EXPECT_EQ(*states->GetFogRange(), (Vec4{100, 500, 1.0f / 499.0f, 0}));
    EXPECT_EQ(*states->GetFogColour(), (Vec4{0.11f, 0.12f, 0.13f, 0}));
    EXPECT_EQ(*states->GetColour2(), (Vec4{0.21f, 0.22f, 0.23f, 0}));
}

TEST_F(RenderStateTest, MissingSceneOrEnvironmentLeavesTheConstants) {
    const Vec4 light = *states->GetLightDirection();
    SceneRecord bare;
    SceneRecord* bareSlot = &bare;
    SceneRecord* emptySlot = nullptr;
    SceneTable table;
    table.current = 25;
    // Four ways to have nothing to read: no slot, a slot holding null, a scene without an
    // environment, and a table without scenes whose current index is 25. The constants have to
    // keep their start-up values in each case.
    SceneRecord* const* slots[] = {nullptr, &emptySlot, &bareSlot, table.CurrentSlot()};
    for (SceneRecord* const* slot : slots) states->SetEnvironment(slot);
    EXPECT_EQ(*states->GetLightDirection(), light);
    EXPECT_EQ(*states->GetFogRange(), (Vec4{50, 2000, 1.0f / 1999.0f, 0}));
}

TEST_F(RenderStateTest, RenderDispatchesThenSetsTheSharedConstants) {
    // Starts at 99 so that a handler which never ran cannot pass for one that saw 0 calls.
    size_t constantCallsSeenByHandler = 99;
    struct Watcher : zeProcess {
        sys::gfx::RecordingDevice* device;
        size_t* seen;
        void OnRender() { *seen = std::count(device->calls.begin(), device->calls.end(), "SetVertexShaderConstantF"); }
    } watcher;
    watcher.device = device;
    watcher.seen = &constantCallsSeenByHandler;
    states->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Watcher::OnRender>(&watcher), &watcher, 0, -1.0f, 0.0f, -1,
                          true);
    states->Dispatch(ZE_EVENT_HOUSEKEEPING);
    states->SetLightDirection(0, -1, 0);
    states->SetFogRange(10, 11);

    root->Render();
    // The handler saw no uploads, so it ran before the shared constants were sent; the five calls
    // counted next came after it.
    EXPECT_EQ(constantCallsSeenByHandler, 0u);
    EXPECT_EQ(std::count(device->calls.begin(), device->calls.end(), "SetVertexShaderConstantF"), 5);
    EXPECT_EQ(Constant(0), (Vec4{0, 0, 0, 0}));
    EXPECT_EQ(Constant(1), (Vec4{1.0f, 0.5f, 0.99f, 0.005f}));
    EXPECT_EQ(Constant(2), (Vec4{0, -1, 0, 0}));
    EXPECT_EQ(Constant(4), (Vec4{0.25f, 0.25f, 0.25f, 0}));
    // The third value is 1 / (11 - 1) = 0.1.
    EXPECT_EQ(Constant(5), (Vec4{10, 11, 0.1f, 0}));
}

TEST_F(RenderStateTest, InitSendsTheDefaultStatesWithoutTheDepthFunction) {
    LoggingRenderStates logging;
    logging.Init();
    // The whole list is compared, so the order counts as well as the values. A separate manager is
    // used, because the shared one was already initialised in SetUp.
    EXPECT_EQ(logging.sent, (std::vector<std::string>{"cull=3", "blend=0", "src=2", "dest=1", "test=0", "func=7",
                                                      "ref=0", "z=1", "zwrite=1"}));
    // Read back from the device, which shows that the logging overrides pass the values on.
    EXPECT_EQ(DeviceState(sys::gfx::D3DRS_ALPHAFUNC), 7u);
}

TEST_F(RenderStateTest, PresetsAndResetDefaults) {
    ASSERT_NE(states->GetPreset(4), nullptr);
    EXPECT_EQ(states->GetPreset(4)[3], 0.75f);
    EXPECT_EQ(states->GetPreset(8)[7], 1.0f);
    // Valid indices run from 0 to 8; a number outside gives null, which a caller has to check
    // before indexing.
    EXPECT_EQ(states->GetPreset(9), nullptr);
    EXPECT_EQ(states->GetPreset(-1), nullptr);
    // The shadow matrix starts as sixteen zeros, not as the identity that a default Mat4 holds.
    EXPECT_EQ(*states->GetShadowMatrix(), Mat4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));

    states->SetAmbientColour({1, 1, 1, 1});
    states->PushStates();
    // Reset restores the constants and also drops the pushed entry, so a pop after it has nothing
    // to restore.
    states->Reset();
    EXPECT_EQ(*states->GetAmbientColour(), (Vec4{0.25f, 0.25f, 0.25f, 0}));
    EXPECT_EQ(states->GetStackDepth(), -1);
}

TEST_F(RenderStateTest, WithoutADeviceInitAndRenderReportAndSendNothing) {
    GetZeltaPlatform()->SetDevice(nullptr);
    LoggingRenderStates logging;
    logging.Init();
    EXPECT_TRUE(logging.sent.empty());
    logging.Render();
    logging.Render();  // a frame-by-frame warning shows once
    // One message comes from Init and one from the two Render calls together.
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{kNoDevice, kNoDevice}));
    EXPECT_TRUE(device->calls.empty());
}

}  // namespace
}  // namespace Zelta::testing
