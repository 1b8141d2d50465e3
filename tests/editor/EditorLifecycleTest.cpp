// The editor's start-up and shut-down orders over a spy host, spy managers and the recording
// device: what comes before what, and what a failure leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/AppGlobals.h"
#include "editor/EditorLifecycle.h"
#include "engine/core/Camera.h"
#include "engine/core/Process.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/framework/SharedFont.h"
#include "game/core/Game.h"
#include "tests/editor/EditorEngineFixture.h"

namespace {

using editortest::Root;
using sys::window::RecordingWindow;

// The windows of the editor as a log.
class HostSpy : public IEditorHost {
public:
    explicit HostSpy(std::vector<std::string>* log) : m_Log(log) {}

    // The call is logged before the failure check, so a failed attempt still leaves its entry. On
    // success the spy and the global hold the same device, which lets a test compare the two.
    bool CreateDevice(std::wstring& error) override {
        Note("create device");
        if (failDevice) {
            error = L"no 4.5 core context";
            return false;
        }
        Zelta::g_EditorDevice = device = editortest::MakeEditorDevice();
        return true;
    }
    // Clearing both pointers makes a repeated call harmless: it logs again but releases nothing.
    void ReleaseDevice() override {
        Note("release device");
        if (device) device->Release();
        Zelta::g_EditorDevice = device = nullptr;
    }
    std::shared_ptr<sys::window::IWindow> GetViewWindow() override { return view; }
    sys::gfx::IWindowTarget* GetViewTarget() override { return &target; }
    sys::gfx::IWindowTarget* GetFrameTarget() override { return &target; }
    // The height differs from the 600 that TargetSpy reports, so the two sources can be told
    // apart: 800 / 500 is 1.6, while the target's size would give 1.33.
    void GetViewClientSize(std::int32_t& width, std::int32_t& height) override {
        width = 800;
        height = 500;
    }
    void SetTitle(const std::wstring& title) override {
        this->title = title;
        Note("title");
    }
    void LoadOptions() override { Note("options"); }
    void SetViewCameras(Zelta::zeICamera* first, Zelta::zeICamera* second) override {
        cameras[0] = first;
        cameras[1] = second;
        Note("cameras");
    }
    // The entry records whether the game process exists at the moment of the call, so finding
    // "refresh, game made" in the log proves that the game came first.
    void RefreshToolDialogs() override {
        Note(std::string("refresh, game ") + (Root::GetInstance()->FindProcess(L"Game Instance") ? "made" : "missing"));
    }
    void SizeViewSwapChain() override { Note("swap chain"); }
    void UpdateToolbarImages() override { Note("toolbar images"); }
    // The state is kept as well as logged, because IsFrameMaximised answers from the last call
    // made here.
    void ShowFrame(FrameShow how) override {
        shown = how;
        Note(how == FrameShow::Hidden ? "hide" : how == FrameShow::Minimised ? "minimise" : "maximise");
    }
    void SyncPaneVisibility() override { Note("sync panes"); }
    void AcceptDroppedFiles() override { Note("drop files"); }
    bool IsFrameMaximised() override { return shown == FrameShow::Maximised; }
    void ReleaseViewSurfaces() override { Note("release view"); }
    void DestroyFrame() override { Note("destroy frame"); }

    std::shared_ptr<RecordingWindow> view = std::make_shared<RecordingWindow>(800, 500, 0u);
    editortest::TargetSpy target;
    sys::gfx::RecordingDevice* device = nullptr;
    Zelta::zeICamera* cameras[2] = {nullptr, nullptr};
    std::wstring title;
    FrameShow shown = FrameShow::Hidden;
    bool failDevice = false;

private:
    void Note(const std::string& text) { m_Log->push_back(text); }
    // Not owned: it points at the fixture's log, which has to outlive the host.
    std::vector<std::string>* m_Log;
};

// The host and the managers write to one log, so a test can compare the order of steps across
// both.
class EditorLifecycleTest : public editortest::EditorEngineTest {
protected:
    void SetUp() override {
        EditorEngineTest::SetUp();
        // The names are matched to ManagerKind by number, so they must stay in the enumeration's
        // order and number exactly kManagerCount. A missing one would be a null pointer, from
        // which no std::string can be made.
        const char* kinds[Zelta::Framework::kManagerCount] = {
            "input",   "physics", "quad tree", "material", "light",    "vegetation", "terrain",     "mesh",
            "spline",  "project", "GUI",       "water",    "particle", "audio",      "path finding"};
        for (std::size_t i = 0; i < Zelta::Framework::kManagerCount; ++i) {
            Zelta::Framework::ManagerSlot& slot = managers[static_cast<Zelta::Framework::ManagerKind>(i)];
            const std::string name = kinds[i];
            // The name is captured by value because the local string ends with each pass of the
            // loop, while the slot's functions run later.
            slot.init = [this, name] { log.push_back("init " + name); };
            slot.hooks = [this, name] {
                log.push_back("subscribe " + name);
                return Zelta::Framework::ManagerHooks{};
            };
            slot.shutdown = [this, name] { log.push_back("shutdown " + name); };
        }
        // Only the log line is added here. The real registration still runs, since the start-up
        // has to make an actual game.
        lifecycle.registerGame = [this] {
            log.push_back("register Game");
            return zeGame::RegisterCreator();
        };
    }
    void TearDown() override {
        // This runs even after a test that has already shut down or failed to start, and comes
        // before the base class takes down the root, the remaining managers and the clock.
        lifecycle.ShutDown();
        g_EditorInitialised = 0;
        EditorEngineTest::TearDown();
    }
    // Gives the position of the first matching entry. A missing entry fails the test by name but
    // does not stop it, and yields the log's size, which is past every real position.
    std::ptrdiff_t At(const std::string& entry) const {
        const auto it = std::find(log.begin(), log.end(), entry);
        EXPECT_NE(it, log.end()) << entry;
        return it - log.begin();
    }

    // The order of these members matters: the host takes the log's address, and the lifecycle is
    // built from the host and the managers. Destruction runs in reverse, so the lifecycle goes
    // first.
    std::vector<std::string> log;
    HostSpy host{&log};
    Zelta::Framework::ManagerRegistry managers;
    EditorLifecycle lifecycle{host, managers};
};

TEST_F(EditorLifecycleTest, StartUpRunsInItsOrder) {
    ASSERT_TRUE(lifecycle.StartUp()) << (errors.messages.empty() ? "" : "a message was shown");

    // Every manager starts before any subscription; "Game" is known before the game is made,
    // and the game is there before the tool dialogs are first refreshed.
    EXPECT_LT(At("create device"), At("title"));
    EXPECT_LT(At("register Game"), At("init input"));
    // These are the last and first names in the table, so the comparison covers all the managers
    // as long as start-up goes through them in that order.
    EXPECT_LT(At("init path finding"), At("subscribe input"));
    EXPECT_LT(At("subscribe input"), At("options"));
    EXPECT_LT(At("options"), At("cameras"));
    EXPECT_LT(At("cameras"), At("refresh, game made"));
    EXPECT_LT(At("refresh, game made"), At("swap chain"));
    // The frame is hidden until its state is final, then shown maximised.
    const std::vector<std::string> tail{"toolbar images", "hide", "minimise", "hide", "sync panes", "drop files",
                                        "maximise"};
    // Without this check, stepping back seven entries from the end could land before the log's
    // beginning. The tail is compared as a whole because "hide" occurs twice and At finds only the
    // first.
    ASSERT_GE(log.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), log.end() - static_cast<std::ptrdiff_t>(tail.size())));

    EXPECT_EQ(host.title, L"Corvane");
    EXPECT_EQ(g_EditorInitialised, 1);
    EXPECT_EQ(g_FrameMaximised, 1);
    EXPECT_NE(Zelta::g_SharedFont, nullptr);
    EXPECT_NE(Zelta::g_SharedLine, nullptr);
    EXPECT_EQ(Zelta::D3DAppGetD3DDevice(), host.device);
    EXPECT_EQ(Zelta::D3DAppGetDeviceWindow(), host.view);
    // The root on the view, sized to the monitor the view is on; the cameras the game made take
    // the view's aspect.
    EXPECT_EQ(Root::GetInstance()->GetWidth(), static_cast<std::int32_t>(g_MonitorWidth));
    // Rules out the comparison above passing merely because both widths are zero.
    EXPECT_GT(g_MonitorWidth, 0.0f);
    ASSERT_NE(host.cameras[0], nullptr);
    ASSERT_NE(host.cameras[1], nullptr);
    EXPECT_EQ(host.cameras[0]->GetName(), L"Camera 1");
    EXPECT_FLOAT_EQ(host.cameras[0]->GetAspectRatio(), 800.0f / 500.0f);
    EXPECT_FLOAT_EQ(host.cameras[1]->GetAspectRatio(), 800.0f / 500.0f);
}

TEST_F(EditorLifecycleTest, ShutDownRunsInItsOrder) {
    ASSERT_TRUE(lifecycle.StartUp());
    // Drops the start-up entries so that the whole log can be compared with the expected list.
    log.clear();
    lifecycle.ShutDown();
    EXPECT_EQ(Root::PeekInstance(), nullptr);
    // The order is not simply the table reversed: "project" stands tenth there but is shut down
    // last. The view's surfaces go before the device, and the frame after both.
    const std::vector<std::string> expected{
        "shutdown path finding", "shutdown audio", "shutdown particle", "shutdown GUI",  "shutdown spline",
        "shutdown water",        "shutdown terrain", "shutdown vegetation", "shutdown mesh", "shutdown light",
        "shutdown material",     "shutdown quad tree", "shutdown physics",  "shutdown input", "shutdown project",
        "release view",          "release device",   "destroy frame"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(Zelta::g_SharedFont, nullptr);
    EXPECT_EQ(Zelta::g_EditorDevice, nullptr);
    EXPECT_EQ(Zelta::D3DAppGetD3DDevice(), nullptr);
    EXPECT_EQ(g_EditorInitialised, 0);
    lifecycle.ShutDown();  // once only
    // Still 18 entries, fifteen managers and three host steps, so the second call did nothing that
    // is logged.
    EXPECT_EQ(log.size(), expected.size());
}

TEST_F(EditorLifecycleTest, AFailedDeviceEndsStartUpWithItsCause) {
    host.failDevice = true;
    EXPECT_FALSE(lifecycle.StartUp());
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, L"The 3-D device could not be made: no 4.5 core context");
    EXPECT_EQ(errors.messages[0].caption, L"Zelta Error");
    // Counted directly, because At would report the absent entry as a failure.
    EXPECT_EQ(std::count(log.begin(), log.end(), "init input"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "maximise"), 0);
    log.clear();
    lifecycle.ShutDown();
    // No manager was started and no device was made, so neither appears here, but the view and the
    // frame are still given up.
    EXPECT_EQ(log, (std::vector<std::string>{"release view", "destroy frame"}));
}

}  // namespace
