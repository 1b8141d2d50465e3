/*
 * Checks one turn of the engine's frame loop and the life cycle around it: the order of events in
 * Update and Render, clearing and presenting, frame pacing, start-up, Reset and Shutdown. Probes
 * subscribed to a hub write what they receive into the fixture's log, and comparing whole logs
 * checks order and absence at once. Drawing goes to a recording device and time comes from a clock
 * that the tests move by hand, so results do not depend on the machine. After subscribing, the
 * tests dispatch a housekeeping event before the part they check.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "engine/core/StopWatch.h"
#include "engine/core/World.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/Random.h"

namespace Zelta::testing {
namespace {

using Log = std::vector<std::wstring>;

// Runs each test on an initialised root that draws to a recording device of 640 by 480.
class FrameCycleTest : public EngineTest {
protected:
    // Root and platform are two faces of one object, hence the cast. Device and size are set
    // before Initialise so that start-up already finds them.
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        auto* platform = dynamic_cast<ZeltaPlatform*>(root);
        platform->SetDevice(device);
        platform->SetWidth(640);
        platform->SetHeight(480);
        root->Initialise();
    }
    // The base fixture goes first, so that the engine has let go of the device by then. The
    // fixture's own reference must be the last one: a result other than 0 means that somebody
    // still holds the device.
    void TearDown() override {
        EngineTest::TearDown();
        EXPECT_EQ(device->Release(), 0u);
    }
    // Active registrations on the root's hub naming `process`.
    int Subscriptions(zeIProcess* process) {
        int n = 0;
        for (zeEventEntry* e : root->GetActiveEntries()) n += e->GetProcess() == process;
        return n;
    }

    // Reference counted, so it is held by a plain pointer and given up with Release in TearDown,
    // not with delete.
    sys::gfx::RecordingDevice* device = new sys::gfx::RecordingDevice();
    Root* root = nullptr;
};

// Each probe is subscribed with the event bit as its own value, and that value is what the log
// shows: 16 is pause, 32 resume, 2 update, 65536 manager update, 4 render and 262144 manager
// render.
TEST_F(FrameCycleTest, UpdateAppliesPauseThenQueuesThenUpdatesThenManagers) {
    Probe watcher(L"root", &log);
    for (zeEventMask bit : {ZE_EVENT_PAUSE, ZE_EVENT_RESUME, ZE_EVENT_UPDATE, ZE_EVENT_MANAGER_UPDATE})
        watcher.Subscribe(root, bit, bit);
    root->Dispatch(ZE_EVENT_HOUSEKEEPING);
    zeProcessList mine{new Probe(L"victim", &log)};
    // Only queues the deletion. The probe goes during the next Update, after the pause event and
    // before the update event, which is why "victim:deleted" stands second in the log.
    root->DeleteProcess(mine[0], 1, &mine);

    root->SetPaused(1);
    // SetPaused merely records a request; the state changes in the next Update.
    EXPECT_EQ(root->IsPaused(), 0);
    root->Update();
    EXPECT_EQ(root->IsPaused(), 1);
    EXPECT_EQ(log, (Log{L"root:16", L"victim:deleted", L"root:2", L"root:65536"}));
    EXPECT_EQ(root->GetFrameCount(), 1);

    struct Case {
        std::vector<int> requests;  // SetPaused calls before the update
        Log expected;
    };
    // The rows build on one another and start out paused. Requests 0 and 1 together end at paused
    // again, the first single 0 resumes and sends 32, and the second finds the root already
    // running.
    const Case cases[] = {
        {{}, {L"root:2", L"root:65536"}},
        {{0, 1}, {L"root:2", L"root:65536"}},  // ends where it was: nothing sent
        {{0}, {L"root:32", L"root:2", L"root:65536"}},
        {{0}, {L"root:2", L"root:65536"}},
    };
    for (const Case& c : cases) {
        log.clear();
        for (int r : c.requests) root->SetPaused(r);
        root->Update();
        EXPECT_EQ(log, c.expected);
    }
    // One Update before the loop and four in it; paused frames count too.
    EXPECT_EQ(root->GetFrameCount(), 5);

    log.clear();
    for (zeEventMask bit : {ZE_EVENT_RENDER, ZE_EVENT_MANAGER_RENDER}) watcher.Subscribe(root, bit, bit);
    root->Dispatch(ZE_EVENT_HOUSEKEEPING);
    root->Render();
    EXPECT_EQ(log, (Log{L"root:4", L"root:262144"}));
}

TEST_F(FrameCycleTest, BeginFrameClearsWithThePackedColour) {
    struct Case {
        float colour[4];
        int clearTarget;
        std::uint32_t flags;
        sys::gfx::D3DCOLOR packed;
    };
    // The packed colour holds alpha, red, green and blue from the top byte down. In the last row
    // fractions are dropped and only the low eight bits are kept: 12.9 becomes 0C, 256.5 becomes
    // 00, -1 becomes FF and 300 becomes 2C, with no clamping to 255.
    const Case cases[] = {
        {{255, 128, 0, 255}, 1, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFFFF8000u},
        {{255, 128, 0, 255}, 0, sys::gfx::D3DCLEAR_ZBUFFER, 0xFFFF8000u},
        {{12.9f, 256.5f, -1.0f, 300.0f}, 1, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0x2C0C00FFu},
    };
    for (const Case& c : cases) {
        device->ClearLog();
        root->SetClearColor(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
        EXPECT_EQ(root->BeginFrame(c.clearTarget), 1);
        ASSERT_EQ(device->clears.size(), 1u);
        EXPECT_EQ(device->clears[0].flags, c.flags);
        EXPECT_EQ(device->clears[0].color, c.packed);
        EXPECT_EQ(device->clears[0].z, 1.0f);
        EXPECT_EQ(device->clears[0].stencil, 0u);
        EXPECT_EQ(root->EndFrame(c.clearTarget), 1);
        // Without clearing the target, the frame leaves the colours alone and is not presented
        // either.
        EXPECT_EQ(device->presents, c.clearTarget ? 1u : 0u);
    }
    // A scene already begun: the device refuses the second.
    ASSERT_EQ(device->BeginScene(), S_OK);
    EXPECT_EQ(root->BeginFrame(1), 0);
    device->EndScene();
}

TEST_F(FrameCycleTest, WaitForNextFramePacesToTheTargetRate) {
    const std::int64_t step = 100;  // microseconds per read of the counter
    // Each read moves the clock on by this much, so a loop that waits for time to pass comes to an
    // end.
    clock.SetStep(step);

    // A frame longer than the period: no wait, and the period restarts now.
    clock.Advance(50000);
    int reads = clock.Reads();
    // A value that the wait has to overwrite with 1.
    root->SetFrameFactor(7.0f);
    root->WaitForNextFrame(0);
    // 50 ms is already past the period of about 33.3 ms, so no further reads are spent on waiting.
    EXPECT_EQ(clock.Reads() - reads, 2);
    EXPECT_EQ(root->GetFrameFactor(), 1.0f);

    // A 10 ms frame waits until a thirtieth of a second has passed since that restart, asleep
    // for all but the last two milliseconds: a busy wait would read the counter some 230 times.
    const std::int64_t periodStart = clock.Now();
    clock.Advance(10000);
    reads = clock.Reads();
    root->WaitForNextFrame(0);
    const std::int64_t ended = clock.Now() - step;  // the read that ended the wait
    // 33333 is a thirtieth of a second in microseconds. Time is only seen at reads 100
    // microseconds apart, so the wait may end up to one step late but not early.
    EXPECT_GE(ended - periodStart, 33333);
    EXPECT_LE(ended - periodStart, 33333 + step);
    EXPECT_EQ(root->GetFrameFactor(), 1.0f);
    // 24 reads at most: twenty for the last two milliseconds, and four to spare.
    EXPECT_LE(clock.Reads() - reads, 2000 / step + 4);

    // No period to wait for: at once.
    for (int rate : {0, -5}) {
        // A rate of zero or below gives no usable period; the call has to return without waiting
        // and still leave the factor at 1.
        root->SetTargetFrameRate(rate);
        reads = clock.Reads();
        root->WaitForNextFrame(0);
        EXPECT_LE(clock.Reads() - reads, 1);
        EXPECT_EQ(root->GetFrameFactor(), 1.0f);
    }
}

TEST_F(FrameCycleTest, InitialiseStartsTheClockAndSeedsTheGenerator) {
    zeIStopWatch* watch = root->GetSystemStopWatch();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(root->FindProcess(L"System StopWatch"), dynamic_cast<zeIProcess*>(watch));
    EXPECT_EQ(Subscriptions(dynamic_cast<zeIProcess*>(watch)), 1);  // ticks on render

    // Time moves on before the first number is drawn. If the generator had been seeded now and not
    // at start-up, seeding it again with 0 would not repeat that number.
    clock.Advance(2500000);
    const int first = sys::os::Rand();
    sys::os::SRand(0);  // the clock read 0 ms at start-up
    EXPECT_EQ(first, sys::os::Rand());

    // The stop watch ticks on the render event, so the 2.5 seconds show up only now, and the first
    // frame spans all the time since start-up.
    root->Render();
    EXPECT_EQ(root->GetTime(), 2.5f);
    EXPECT_EQ(root->GetFrameTime(), 2.5f);
    EXPECT_EQ(root->GetSystemMilliseconds(), 2500u);
}

// Moves the settings away from their defaults first, so that it shows which ones Reset restores
// and which it leaves: the frame count, the extra pass and the pick distance survive.
TEST_F(FrameCycleTest, ResetRebuildsSubscriptionsAndClockAndRestoresSettings) {
    root->CreateWorld(L"Old");
    root->Update();
    root->Update();
    root->SetClearColor(1, 2, 3, 4);
    root->SetPickMode(1);
    root->GetPickResult()->hit = 1;
    root->GetPickResult()->distance = 5.0f;
    root->SetGravity(9.8f);
    root->SetObjectMapEnabled(1);
    root->SetShadowMapPass(1);
    root->SetExtraPass(7);
    root->SetRenderOption(3);
    root->SetFrameFactor(2.0f);
    root->SetGUIActionCode(3);

    root->Reset();

    EXPECT_EQ(root->FindWorld(L"Old"), nullptr);
    zeIProcess* watch = root->FindProcess(L"System StopWatch");
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(dynamic_cast<zeIStopWatch*>(watch), root->GetSystemStopWatch());
    EXPECT_EQ(root->GetDefaultProcessList().size(), 1u);
    EXPECT_EQ(Subscriptions(::Zelta::Statistics::zeStatisticsManager::GetInstance()), 1);
    EXPECT_EQ(Subscriptions(::Zelta::Camera::zeCameraManager::GetInstance()), 1);
    EXPECT_EQ(Subscriptions(::Zelta::RenderState::zeRenderStateManager::GetInstance()), 1);
    EXPECT_EQ(Subscriptions(watch), 1);
    // The three managers and the new stop watch, each counted once above; nothing from before the
    // reset is left over.
    EXPECT_EQ(root->GetActiveEntries().size(), 4u);
    EXPECT_EQ(root->GetFrameCount(), 2);

    float c[4];
    root->GetClearColor(c[0], c[1], c[2], c[3]);
    EXPECT_EQ(std::vector<float>(c, c + 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(root->GetPickMode(), 3);
    EXPECT_EQ(root->GetPickResult()->hit, 0);
    EXPECT_EQ(root->GetPickResult()->distance, 5.0f);  // only the first word is cleared
    EXPECT_EQ(root->GetGravity(), 0.035748888f);
    EXPECT_EQ(root->IsObjectMapEnabled(), 0);
    EXPECT_EQ(root->IsShadowMapPass(), 0);
    EXPECT_EQ(root->IsExtraPass(), 7);
    EXPECT_EQ(root->GetRenderOption(), 0);
    EXPECT_EQ(root->GetFrameFactor(), 1.0f);
    EXPECT_EQ(root->GetGUIActionCode(), 0);

    // The event hub's Clear is the root's Reset.
    root->CreateWorld(L"Again");
    root->Clear();
    EXPECT_EQ(root->FindWorld(L"Again"), nullptr);
    // Still four after a second reset: subscriptions are rebuilt, not piled up.
    EXPECT_EQ(root->GetActiveEntries().size(), 4u);
}

TEST_F(FrameCycleTest, ManagersFollowTheRootInOrderAndShutDownForGood) {
    auto* statistics = ::Zelta::Statistics::zeStatisticsManager::GetInstance();
    // The casts below tell by type which class made each page, and so pin the order: root, camera,
    // render state, file.
    ASSERT_EQ(statistics->GetStatisticsCount(), 4u);
    EXPECT_NE(dynamic_cast<Root::zeZeltaStatistics*>(statistics->GetStatistics(0)), nullptr);
    EXPECT_NE(dynamic_cast<::Zelta::Camera::zeCameraManager::zeCameraStatistics*>(statistics->GetStatistics(1)),
              nullptr);
    EXPECT_NE(dynamic_cast<::Zelta::RenderState::zeRenderStateManager::zeRenderStateStatistics*>(
                  statistics->GetStatistics(2)),
              nullptr);
    EXPECT_NE(dynamic_cast<::Zelta::File::zeFileManager::zeFileStatistics*>(statistics->GetStatistics(3)), nullptr);

    Probe files(L"file", &log), states(L"renderstate", &log), cameras(L"camera", &log);
    // Subscribes one probe to each manager's hub and sends housekeeping to all three. The value 0
    // makes the log entries differ by name alone, so the log gives the order of the managers.
    auto listen = [&](zeEventMask mask) {
        files.Subscribe(::Zelta::File::zeFileManager::GetInstance(), mask, 0);
        states.Subscribe(::Zelta::RenderState::zeRenderStateManager::GetInstance(), mask, 0);
        cameras.Subscribe(::Zelta::Camera::zeCameraManager::GetInstance(), mask, 0);
        // The element type is spelled out because the three pointers have different types and
        // share only the base class.
        for (zeEventManager* hub : std::initializer_list<zeEventManager*>{
                 ::Zelta::File::zeFileManager::GetInstance(), ::Zelta::RenderState::zeRenderStateManager::GetInstance(),
                 ::Zelta::Camera::zeCameraManager::GetInstance()})
            hub->Dispatch(ZE_EVENT_HOUSEKEEPING);
    };
    const Log order{L"file:0", L"renderstate:0", L"camera:0"};
    listen(ZE_EVENT_LOAD_WORLD);
    root->LoadWorld(L"Any");
    EXPECT_EQ(log, order);
    log.clear();
    listen(ZE_EVENT_RESET);
    root->Reset();
    EXPECT_EQ(log, order);
    EXPECT_EQ(statistics->GetStatisticsCount(), 4u);  // reset keeps the pages
    log.clear();
    listen(ZE_EVENT_SHUTDOWN);
    root->Shutdown();
    EXPECT_EQ(log, order);

    // Every accessor now builds a fresh, uninitialised object.
    EXPECT_EQ(::Zelta::Statistics::zeStatisticsManager::GetInstance()->GetStatisticsCount(), 0u);
    EXPECT_EQ(::Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera(), nullptr);
    Root* fresh = Root::GetInstance();
    EXPECT_EQ(fresh->GetSystemStopWatch(), nullptr);
    EXPECT_EQ(fresh->GetFrameCount(), 0);
    EXPECT_TRUE(fresh->GetDefaultProcessList().empty());
    EXPECT_EQ(GetZeltaPlatform()->GetDevice(), nullptr);
}

TEST_F(FrameCycleTest, RenderStateManagerWithoutDeviceSaysSoOnce) {
    GetZeltaPlatform()->SetDevice(nullptr);
    sink.Clear();
    for (int i = 0; i < 3; ++i) root->Render();
    // Three renders but one message, so a missing device does not repeat its complaint every
    // frame.
    EXPECT_EQ(Errors(), (Log{L"d3dDevice not initialized - Please call ZeltaInitDirectX"}));
    EXPECT_EQ(root->BeginFrame(1), 0);
}

}  // namespace
}  // namespace Zelta::testing
