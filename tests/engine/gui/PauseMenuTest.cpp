// The game menu's pause page from the data folder, off screen over the engine as the program starts
// it: the keyboard's cursor picks a button on the page's dial, Enter on "Resume" goes back to the
// heads-up page and resumes, Enter on "Quit" closes the program's window through the window
// procedure.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppState.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Menu.h"
#include "sys/gfx/TableGraphics.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/window/RecordingDesktopSystem.h"
#include "sys/window/RecordingWindow.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace Zelta::testing {
namespace {

const std::wstring kPause = L"GameMenu/Pause/Pause.xml";
const std::wstring kHUD = L"GameMenu/HUD/HUD.xml";

class PauseMenuTest : public MaterialTestBase {
protected:
    static constexpr int kWidth = 640, kHeight = 512;

    static void SetUpTestSuite() { provider = std::make_unique<sys::gfx::EglContextProvider>(kWidth, kHeight); }
    static void TearDownTestSuite() { provider.reset(); }

    void SetUp() override {
        MaterialTestBase::SetUp();
        if (!std::getenv("ZELTA_DATA_DIR")) GTEST_SKIP() << "no data folder";
        ASSERT_TRUE(provider->IsValid()) << "no off-screen GL context";
        device = sys::gfx::testing::CreateOffscreenDevice(*provider, kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        // The keyboard and the cursor as the program's own window feeds them; no game controller.
        sys::input::SetInputSource(&input);
        D3DAppPlatform platform;
        platform.desktop = &desktop;
        // The framework asks a table of no adapters, so it touches no display or GL context of its own.
        platform.createGraphics = []() -> sys::gfx::IGraphics* { return new sys::gfx::TableGraphics({}); };
        D3DAppSetPlatform(platform);
        ASSERT_EQ(D3DAppInit(false, true, false), S_OK);
        ASSERT_EQ(D3DAppSetWindow(window, window, window), S_OK);

        GetZeltaPlatform()->SetDevice(device);
        GetZelta()->SetWidth(kWidth);
        GetZelta()->SetHeight(kHeight);
        root = ::Zelta::Zelta::GetInstance();
        root->Initialise();
        ASSERT_EQ(Framework::CreateEngineManagers(), 1);
        ASSERT_EQ(Framework::RegisterManagerEvents(), 1);
        ASSERT_EQ(Input::GetInputManager()->GetDeviceKind(), kInputDeviceKeyboardMouse);
        gui = GUI::GetGUIManager();
        ASSERT_NE(gui, nullptr);
        // As the game makes its menu: on the GUI manager, which updates and draws it.
        ASSERT_NE(gui->CreateMenu(L"GameMenu", L"GameMenu/GameMenu.xml", L"", 0, dynamic_cast<zeIEventManager*>(gui)),
                  nullptr);
        Frame(0.5f, 0.5f);
        ASSERT_EQ(gui->GetCurrentPageFile(), kHUD);
        sink.Clear();
    }
    void TearDown() override {
        if (root) Framework::DestroyEngineManagers();
        MaterialTestBase::TearDown();
        D3DAppDestroyState();
        D3DAppSetPlatform({});
        g_QuitRequested = 0;
        g_CursorOnMenu = 0;
        sys::input::SetInputSource(nullptr);
        sys::input::SystemKeyboard().Clear();
        if (device) device->Release();
    }

    // One program frame at 30 frames a second: the cursor at (x, y) across the window, exactly
    // these keys down; the engine's update, then its render and the menus over it.
    void Frame(float x, float y, std::initializer_list<int> keys = {}) {
        input.cursor = {static_cast<int>(x * kWidth), static_cast<int>(y * kHeight)};
        input.SetKeys(keys);
        clock.AdvanceSeconds(1.0 / 30.0);
        root->Update();
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        device->BeginScene();
        root->Render();
        device->EndScene();
        GUI::RenderGUIPass();
    }
    // Shows the pause page as the game asks for it and lets it settle with the cursor at (x, y).
    void ShowPause(float x, float y) {
        ASSERT_EQ(gui->ShowPage(kPause, 0.0f), 1);
        for (int i = 0; i < 4; ++i) Frame(x, y);
        ASSERT_EQ(gui->GetCurrentPageFile(), kPause);
    }
    std::vector<std::uint32_t> Shot(const std::string& png) {
        std::filesystem::path out = previousCurrent.empty() ? std::filesystem::current_path() : previousCurrent;
        out /= "test_outputs";
        if (const char* set = std::getenv("ZELTA_TEST_OUTPUT_DIR")) out = set;
        std::filesystem::create_directories(out);
        sys::gfx::ISurface* back = nullptr;
        EXPECT_EQ(device->GetBackBuffer(0, 0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        if (back) {
            EXPECT_EQ(sys::gfx::TextureLoader::SaveSurfaceToFile(out / png, sys::gfx::ImageFileFormat::Png, back),
                      S_OK);
            back->Release();
        }
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }

    // The colour of a button's face: left of its caption, reference x 480 unless given, its middle
    // line.
    enum class Face { Default, Green, Red, Other };
    static Face FaceAt(const std::vector<std::uint32_t>& pixels, float referenceY, float referenceX = 480.0f) {
        const auto x = static_cast<std::size_t>(referenceX * kWidth / 1280.0f);
        const auto y = static_cast<std::size_t>(referenceY * kHeight / 1024.0f);
        const std::uint32_t p = pixels.at(y * kWidth + x);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (g > 150 && r < 90 && b < 90) return Face::Green;
        if (r > 180 && g < 120 && b < 90) return Face::Red;
        if (b > r + 30 && b < 120 && g < 100) return Face::Default;
        return Face::Other;
    }
    static constexpr float kResumeY = 380.0f, kQuitY = 610.0f;
    // Inside the page's dial: above its centre (Resume), below and left (Quit), below and right
    // (Stages); and far outside it.
    static constexpr float kX = 0.5f, kAbove = 0.3f, kQuitX = 0.42f, kStagesX = 0.6f, kBelow = 0.65f;

    inline static std::unique_ptr<sys::gfx::EglContextProvider> provider;
    sys::gfx::IDevice* device = nullptr;
    sys::input::ScriptedInput input;
    sys::window::RecordingDesktopSystem desktop;
    std::shared_ptr<sys::window::RecordingWindow> window =
        std::make_shared<sys::window::RecordingWindow>(kWidth, kHeight, sys::window::WS_POPUP);
    ::Zelta::Zelta* root = nullptr;
    GUI::zeIGUIManager* gui = nullptr;
};

TEST_F(PauseMenuTest, TheCursorHighlightsAButtonAndEnterOnResumeGoesBackToTheGame) {
    ShowPause(kX, kAbove);
    EXPECT_EQ(root->IsPaused(), 1);
    auto pixels = Shot("PauseMenuResume.png");
    EXPECT_EQ(FaceAt(pixels, kResumeY), Face::Green);
    EXPECT_EQ(FaceAt(pixels, kQuitY), Face::Default);

    Frame(kQuitX, kBelow);
    pixels = Shot("PauseMenuQuit.png");
    EXPECT_EQ(FaceAt(pixels, kResumeY), Face::Default);
    EXPECT_EQ(FaceAt(pixels, kQuitY), Face::Red);
    EXPECT_EQ(root->IsPaused(), 1);

    Frame(kStagesX, kBelow);
    pixels = Shot("PauseMenuStages.png");
    EXPECT_EQ(FaceAt(pixels, kQuitY), Face::Default);
    EXPECT_EQ(FaceAt(pixels, kQuitY, 700.0f), Face::Green);

    // Off the dial nothing is highlighted.
    Frame(0.05f, 0.05f);
    pixels = Shot("PauseMenuNone.png");
    EXPECT_EQ(FaceAt(pixels, kResumeY), Face::Default);
    EXPECT_EQ(FaceAt(pixels, kQuitY), Face::Default);

    Frame(kX, kAbove);
    Frame(kX, kAbove, {sys::input::VK_RETURN});
    for (int i = 0; i < 3; ++i) Frame(kX, kAbove);
    EXPECT_EQ(gui->GetCurrentPageFile(), kHUD);
    EXPECT_EQ(root->IsPaused(), 0);
    EXPECT_EQ(g_QuitRequested, 0);
    EXPECT_FALSE(window->closed);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

TEST_F(PauseMenuTest, EnterOnQuitClosesTheWindowThroughTheWindowProcedure) {
    ShowPause(kQuitX, kBelow);
    EXPECT_FALSE(window->closed);
    Frame(kQuitX, kBelow, {sys::input::VK_RETURN});
    EXPECT_EQ(g_QuitRequested, 1);
    EXPECT_TRUE(window->closed);
    EXPECT_TRUE(Errors().empty()) << ::testing::PrintToString(Errors());
}

}  // namespace
}  // namespace Zelta::testing
