// The view's swap chain and frame on the recording device: sizing with the view, the frame's
// calls, and the HDR pass only with antialias on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/AppGlobals.h"
#include "editor/ViewRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/ZeltaPlatform.h"
#include "engine/framework/D3DApp.h"
#include "engine/gui/GUIManager.h"
#include "engine/light/HDR.h"
#include "tests/editor/EditorEngineFixture.h"

namespace {

using editortest::Root;

// Tests of ViewRenderer that put recorders in place of the things it drives and compare what they
// logged with an expected order. The device keeps its own list of calls, while the HDR spy and, in
// the last case, a GUI spy append to one shared string log, so the order between those two passes
// shows in a single vector. Draw does nothing until a Resize has succeeded, so the cases resize
// first, save for the one that checks just that. Logs are cleared after the preparation, which
// leaves only the calls under test to compare.
class HDRSpy : public Zelta::Light::zeIHDR {
public:
    explicit HDRSpy(std::vector<std::string>* log) : m_Log(log) {}
    // Not logged, like Reset and CreateSurfaces, so the exact log comparisons below cannot tell
    // whether these were called.
    int Update() override { return 1; }
    int BeginScene() override { return Note("hdr begin"); }
    int EndScene() override { return Note("hdr end"); }
    int Reset() override { return 1; }
    // The 8-bit value is promoted to int by to_string, so zero is logged as the text "measure 0"
    // and not as a character.
    void SetMeasureLuminance(std::uint8_t measure) override { Note("measure " + std::to_string(measure)); }
    float GetMiddleGray() const override { return middleGray; }
    // The log entry carries no number: it proves the order, and the value is checked through the
    // stored field.
    void SetMiddleGray(float value) override {
        middleGray = value;
        Note("middle gray");
    }
    int ReleaseSurfaces() override { return Note("release surfaces"); }
    int CreateSurfaces() override { return 1; }
    int LoadEffect() override { return Note("load effect"); }
    // Starts at a value that no case expects, so it cannot pass for one the renderer has set.
    float middleGray = -1.0f;

private:
    int Note(const std::string& text) {
        m_Log->push_back(text);
        return 1;
    }
    // Not owned: the vector must outlive the spy.
    std::vector<std::string>* m_Log;
};

class ViewRendererTest : public editortest::EditorEngineTest {
protected:
    void SetUp() override {
        EditorEngineTest::SetUp();
        device = editortest::MakeEditorDevice();
        Zelta::GetZeltaPlatform()->SetDevice(device);
        Root::GetInstance()->Initialise();
        auto* cameras = Zelta::Camera::zeCameraManager::GetInstance();
        first = cameras->CreateCamera(L"Camera 1", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
        second = cameras->CreateCamera(L"Camera 2", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
        renderer.hdrSource = [this] { return &hdr; };
        renderer.SetCameras(first, second);
        // The options are global, so a case that turned antialias on would otherwise pass it on to
        // the next one.
        Zelta::g_Options.antialias = 0;
    }
    // The renderer lets go of its resources while the device still exists; the fixture's own
    // device reference is dropped last.
    void TearDown() override {
        renderer.Release();
        EditorEngineTest::TearDown();
        device->Release();
    }
    // Counts exact name matches since the device's log was last cleared.
    int Count(const char* call) const { return static_cast<int>(std::count(device->calls.begin(), device->calls.end(), call)); }

    sys::gfx::RecordingDevice* device = nullptr;
    // Members are built in declaration order and destroyed in reverse, so the target outlives the
    // renderer that holds its address, as hdrLog outlives the spy writing to it.
    editortest::TargetSpy target;
    std::vector<std::string> hdrLog;
    HDRSpy hdr{&hdrLog};
    ViewRenderer renderer{&target};
    Zelta::zeICamera* first = nullptr;
    Zelta::zeICamera* second = nullptr;
};

TEST_F(ViewRendererTest, ResizeRecreatesTheChainForTheNewSize) {
    // A first size, so that the second call has a chain to replace; clearing the logs then keeps
    // this one's creations out of the counts.
    ASSERT_TRUE(renderer.Resize(640, 480));
    device->ClearLog();
    hdrLog.clear();
    ASSERT_TRUE(renderer.Resize(800, 600));

    EXPECT_EQ(Count("CreateAdditionalSwapChain"), 1);
    EXPECT_EQ(Count("CreateDepthStencilSurface"), 1);
    const sys::gfx::PresentParameters& pp = renderer.GetPresentParameters();
    EXPECT_EQ(pp.BackBufferWidth, 800u);
    EXPECT_EQ(pp.BackBufferHeight, 600u);
    EXPECT_EQ(pp.hDeviceWindow, &target);
    EXPECT_FALSE(pp.EnableAutoDepthStencil);
    EXPECT_EQ(pp.PresentationInterval, sys::gfx::D3DPRESENT_INTERVAL_IMMEDIATE);
    sys::gfx::SurfaceDesc depth;
    renderer.GetDepthSurface()->GetDesc(&depth);
    EXPECT_EQ(depth.Width, 800u);
    EXPECT_EQ(depth.Format, sys::gfx::D3DFMT_D24S8);

    // Both cameras follow the view, at 800 / 600, about 1.333, not just the first one.
    EXPECT_FLOAT_EQ(first->GetAspectRatio(), 800.0f / 600.0f);
    EXPECT_FLOAT_EQ(second->GetAspectRatio(), 800.0f / 600.0f);
    EXPECT_EQ(Root::GetInstance()->GetWidth(), 800);
    EXPECT_EQ(Root::GetInstance()->GetHeight(), 600);
    EXPECT_EQ(g_ViewWidth, 800);
    EXPECT_EQ(Zelta::D3DAppGetBackBufferSurfaceDesc()->Width, 800u);
    EXPECT_EQ(Zelta::D3DAppGetBackBufferSurfaceDesc()->Height, 600u);

    // The HDR targets follow at the next frame that composes through them (antialias on), once
    // however many resizes came before it.
    EXPECT_TRUE(hdrLog.empty());
    // Another size before any frame has gone through the HDR pass, so two resizes are now waiting
    // for a single reload.
    ASSERT_TRUE(renderer.Resize(1024, 768));
    renderer.Draw(true);
    EXPECT_TRUE(hdrLog.empty());
    Zelta::g_Options.antialias = 1;
    // The first of these two frames does the reload and the second must not repeat it, hence the
    // count of one "load effect" below.
    renderer.Draw(true);
    renderer.Draw(true);
    const std::vector<std::string> reload{"release surfaces", "load effect", "measure 0", "middle gray"};
    // std::equal reads as many entries from hdrLog as reload has, so a shorter log has to stop the
    // test here.
    ASSERT_GE(hdrLog.size(), reload.size());
    EXPECT_TRUE(std::equal(reload.begin(), reload.end(), hdrLog.begin())) << ::testing::PrintToString(hdrLog);
    EXPECT_EQ(std::count(hdrLog.begin(), hdrLog.end(), "load effect"), 1);
}

TEST_F(ViewRendererTest, AZeroSideOrNoCameraKeepsTheOldChain) {
    ASSERT_TRUE(renderer.Resize(800, 600));
    sys::gfx::ISwapChain* chain = renderer.GetSwapChain();
    device->ClearLog();
    EXPECT_FALSE(renderer.Resize(0, 600));
    EXPECT_FALSE(renderer.Resize(800, 0));
    // One missing camera is enough for a refusal, even with the other one set and both sides
    // valid.
    renderer.SetCameras(nullptr, second);
    EXPECT_FALSE(renderer.Resize(1024, 768));
    // The same pointer and no creation call together show that the old chain was kept, not
    // rebuilt.
    EXPECT_EQ(renderer.GetSwapChain(), chain);
    EXPECT_EQ(Count("CreateAdditionalSwapChain"), 0);
    EXPECT_EQ(Root::GetInstance()->GetWidth(), 800);
}

TEST_F(ViewRendererTest, AFrameClearsUpdatesRendersAndPresents) {
    ASSERT_TRUE(renderer.Resize(800, 600));
    device->ClearLog();
    // Only the difference is checked, so the test does not depend on where the counter stands.
    const int frames = Root::GetInstance()->GetFrameCount();
    renderer.Draw(true);
    const std::vector<std::string> expected{"SetRenderTarget", "SetDepthStencilSurface", "Clear", "BeginScene"};
    // Also guards the calls[0] in the failure message and the back() after it.
    ASSERT_GE(device->calls.size(), expected.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), device->calls.begin())) << device->calls[0];
    // Presents are counted apart from the call list, so EndScene is its last entry although the
    // frame was presented.
    EXPECT_EQ(device->calls.back(), "EndScene");
    ASSERT_EQ(device->clears.size(), 1u);
    EXPECT_EQ(device->clears[0].flags, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER);
    // Opaque black in ARGB order, with the depth cleared to the far end of its range.
    EXPECT_EQ(device->clears[0].color, 0xff000000u);
    EXPECT_EQ(device->clears[0].z, 1.0f);
    EXPECT_EQ(device->presents, 1u);
    EXPECT_EQ(Root::GetInstance()->GetFrameCount(), frames + 1);
    // Antialias off: the HDR pass stays out.
    EXPECT_TRUE(std::find(hdrLog.begin(), hdrLog.end(), "hdr begin") == hdrLog.end());
    EXPECT_TRUE(std::find(hdrLog.begin(), hdrLog.end(), "hdr end") == hdrLog.end());
}

TEST_F(ViewRendererTest, AntialiasWrapsTheFrameInTheHDRPass) {
    ASSERT_TRUE(renderer.Resize(800, 600));
    Zelta::g_Options.antialias = 1;
    renderer.Draw(true);  // the first frame through the HDR pass reloads it at the view's size
    // Glow sets the middle gray handed over before the pass begins: 0.005 when on, 0 when off.
    const struct {
        std::int32_t glow;
        float middleGray;
    } cases[] = {{1, 0.005f}, {0, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.glow);
        Zelta::g_Options.antialias = 1;
        Zelta::g_Options.glow = c.glow;
        hdrLog.clear();
        renderer.Draw(true);
        // Comparing the whole log also proves that a frame at an unchanged size does not reload
        // the effect.
        EXPECT_EQ(hdrLog, (std::vector<std::string>{"middle gray", "hdr begin", "hdr end"}));
        EXPECT_FLOAT_EQ(hdr.middleGray, c.middleGray);
    }
}

TEST_F(ViewRendererTest, BeforeStartUpEndsOnlyBindAndPresent) {
    device->ClearLog();
    renderer.Draw(true);  // no swap chain yet: nothing
    EXPECT_TRUE(device->calls.empty());
    EXPECT_EQ(device->presents, 0u);
    ASSERT_TRUE(renderer.Resize(800, 600));
    device->ClearLog();
    const int frames = Root::GetInstance()->GetFrameCount();
    renderer.Draw(false);
    // An exact list: no Clear and no BeginScene, yet the frame is still presented and the frame
    // counter stays put.
    EXPECT_EQ(device->calls, (std::vector<std::string>{"SetRenderTarget", "SetDepthStencilSurface"}));
    EXPECT_EQ(device->presents, 1u);
    EXPECT_EQ(Root::GetInstance()->GetFrameCount(), frames);
}

// The GUI as the frame sees it: each pass noted with the eye it is drawn for.
class GUISpy final : public Zelta::GUI::zeIGUIManager {
public:
    explicit GUISpy(std::vector<std::string>* log) : m_Log(log) {}
    const std::wstring& GetCurrentPageFile() override { return m_None; }
    int Update(const void*) override { return 1; }
    int RenderGUI(std::uint32_t) override {
        // The eye is read at the moment of the call, so the log shows which one the renderer had
        // selected for this pass.
        m_Log->push_back("gui eye " + std::to_string(Root::GetInstance()->GetStereoEye()));
        return 1;
    }

private:
    std::vector<std::string>* m_Log;
    // Gives GetCurrentPageFile an object to return a reference to.
    std::wstring m_None;
};

TEST_F(ViewRendererTest, TheGUIIsDrawnOverTheFinishedSceneOncePerEye) {
    ASSERT_TRUE(renderer.Resize(800, 600));
    Zelta::g_Options.antialias = 1;
    renderer.Draw(true);  // the first frame through the HDR pass reloads it at the view's size
    GUISpy gui(&hdrLog);
    Zelta::zeServiceSlot<Zelta::GUI::zeIGUIManager>::Register(&gui);
    Zelta::g_Options.antialias = 1;
    // Stereo adds a second GUI pass for eye 2 but no second HDR pass; with stereo off the only
    // pass is for eye 1.
    const struct {
        std::uint8_t stereo;
        std::vector<std::string> log;
    } cases[] = {{0, {"middle gray", "hdr begin", "hdr end", "gui eye 1"}},
                 {1, {"middle gray", "hdr begin", "hdr end", "gui eye 1", "gui eye 2"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stereo);
        Root::GetInstance()->SetStereoEnabled(c.stereo);
        hdrLog.clear();
        device->ClearLog();
        renderer.Draw(true);
        EXPECT_EQ(hdrLog, c.log);
        EXPECT_EQ(device->calls.back(), "EndScene");
        // Two in both cases, so the second eye brings no BeginScene of its own.
        EXPECT_EQ(Count("BeginScene"), 2);
    }
    Root::GetInstance()->SetStereoEnabled(0);
    // The slot holds the address of a local, so it must be emptied before gui goes out of scope.
    // The loop uses only EXPECT checks, which do not return early, so a failed one still leads
    // here.
    Zelta::zeServiceSlot<Zelta::GUI::zeIGUIManager>::Register(nullptr);
}

}  // namespace
