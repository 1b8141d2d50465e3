/*
 * Asks for the frame device in three ways while the platform loses, gains and again loses its
 * device, and counts the messages that reach the sink. The platform, the sink and the guards hold
 * state between calls, so each scenario clears the sink and sets the device before it asks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/core/FrameDevice.h"
#include "engine/core/ZeltaPlatform.h"
#include "sys/gfx/RecordingDevice.h"

namespace Zelta::testing {
namespace {

constexpr const wchar_t* kNoDevice = L"d3dDevice not initialized - Please call ZeltaInitDirectX";

class FrameDeviceTest : public EngineTest {
protected:
    void TearDown() override {
        EngineTest::TearDown();
        // The base teardown runs first, so that the reference released here is the last one; a
        // count above 0 means something still holds the device.
        EXPECT_EQ(device->Release(), 0u);
    }

    sys::gfx::RecordingDevice* device = new sys::gfx::RecordingDevice();
};

// Three frames without a device, one with, two without again: how often each way of asking says so.
TEST_F(FrameDeviceTest, EachWayOfAskingReportsAMissingDeviceAsOftenAsItPromises) {
    // Captured by reference and kept outside the asking lambda, because a guard made anew for each
    // call would remember nothing.
    sys::os::RepeatGuard guard;
    struct Case {
        const char* name;
        std::function<sys::gfx::IDevice*()> ask;
        std::size_t reportsBefore, reportsAfter;
    };
    const std::vector<Case> cases = {
        {"guarded", [&] { return FrameDevice(guard); }, 1, 1},
        {"every call", [] { return FrameDevice(NoDeviceReport::EveryCall); }, 3, 2},
        {"silent", [] { return FrameDevice(NoDeviceReport::Silent); }, 0, 0},
    };
    IZeltaPlatform* root = GetZeltaPlatform();
    ASSERT_NE(root, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.Clear();
        root->SetDevice(nullptr);
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(c.ask(), nullptr);
        EXPECT_EQ(sink.messages.size(), c.reportsBefore);
        root->SetDevice(device);
        // This ask succeeds without a message and separates the two losses. The guard then reports
        // again, 1 + 1 = 2 messages, against 3 + 2 = 5 when each call reports.
        EXPECT_EQ(c.ask(), device);
        EXPECT_EQ(sink.messages.size(), c.reportsBefore);
        root->SetDevice(nullptr);
        for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(c.ask(), nullptr);
        ASSERT_EQ(sink.messages.size(), c.reportsBefore + c.reportsAfter);
        for (const sys::os::Message& m : sink.messages) {
            EXPECT_EQ(m.text, kNoDevice);
            EXPECT_EQ(m.caption, L"Zelta Error");
        }
    }
}

// Each guard keeps its own episode: one caller's box does not silence another's.
TEST_F(FrameDeviceTest, GuardsKeepTheirOwnEpisodes) {
    sys::os::RepeatGuard first, second;
    GetZeltaPlatform()->SetDevice(nullptr);
    sink.Clear();
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(FrameDevice(first), nullptr);
        EXPECT_EQ(FrameDevice(second), nullptr);
    }
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{kNoDevice, kNoDevice}));
}

}  // namespace
}  // namespace Zelta::testing
