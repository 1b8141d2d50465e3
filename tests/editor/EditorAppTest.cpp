// The whole editor in this process on the virtual display: the application's start-up on a real
// OpenGL 4.5 core context (temporary home, documents and settings), the frame's menu commands, a
// real key press and mouse over the view, the view's pixels read back from the screen, and
// closing. The cases run in order on the one editor; the last closes it.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#undef Success
#undef None
#undef Status
#undef Bool

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/settings.h>
#include <wx/uiaction.h>

#include "editor/AppGlobals.h"
#include "tests/editor/EditorAppHarness.h"
#include "editor/BaseDlg.h"
#include "editor/MainFrame.h"
#include "editor/OptionsDlg.h"
#include "editor/Splash.h"
#include "editor/ToolsPalette.h"
#include "editor/ZeltaDesignerApp.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/OptionsFile.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/light/HDRPlatform.h"
#include "engine/light/LightManagerPlatform.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "sys/input/SystemInput.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/Text.h"
#include "sys/os/StartFolder.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

class EditorApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A new user's view: through the HDR pass, with the sun's shadows.
        InProcessEditor::DrawsEveryEffect() = true;
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_app", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
    }

    static CMainFrame* Frame() { return InProcessEditor::Frame(); }
    static CZeltaDesignerView* View() { return Frame()->GetView(); }
    static void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
    static bool PumpUntil(const std::function<bool()>& condition) { return InProcessEditor::PumpUntil(condition); }
    static wxPoint ViewCentre() {
        const wxSize size = View()->GetClientSize();
        return View()->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    }
    static wxImage ReadView() { return editor_test::ReadWindow(View()); }
};

TEST_F(EditorApp, StartsOnACoreContextWithEverythingInPlace) {
    EXPECT_EQ(View()->GetContextVersion().rfind(L"4.5 (Core Profile)", 0), 0u) << View()->GetContextVersion();
    EXPECT_EQ(Frame()->GetTitle(), "Corvane");
    EXPECT_TRUE(Frame()->IsShown());
    EXPECT_EQ(g_EditorInitialised, 1);
    EXPECT_EQ(GetEditorServices(), static_cast<zeIEditorServices*>(Frame()));
    EXPECT_NE(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"), nullptr);
    EXPECT_TRUE(Frame()->GetToolDialog(L"Track")->IsInitialised());
    EXPECT_TRUE(Frame()->GetToolDialog(L"Modify Pivot Point")->IsInitialised());
    EXPECT_TRUE(Frame()->GetOptionsDialog()->IsInitialised());
    EXPECT_EQ(Frame()->GetApplicationLook(), 215);
    EXPECT_TRUE(g_Sink.messages.empty());
    // The splash window showed while it started, and went once the tool dialogs were ready.
    EXPECT_EQ(CZeltaSplash::ShownCount(), 1);
    Pump();
    for (wxWindow* window : wxTopLevelWindows) EXPECT_EQ(dynamic_cast<CZeltaSplash*>(window), nullptr);

    // The view's swap chain, the cameras and the engine follow the view's size.
    Pump(2);
    const wxSize size = View()->GetPixelSize();
    ASSERT_GT(size.x, 0);
    ASSERT_GT(size.y, 0);
    EXPECT_EQ(Zelta::D3DAppGetBackBufferSurfaceDesc()->Width, static_cast<std::uint32_t>(size.x));
    EXPECT_EQ(Zelta::D3DAppGetBackBufferSurfaceDesc()->Height, static_cast<std::uint32_t>(size.y));
    EXPECT_EQ(Zelta::Zelta::GetInstance()->GetWidth(), size.x);
    Zelta::zeICamera* camera = View()->GetRenderer().Camera1();
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->GetAspectRatio(), static_cast<float>(size.x) / static_cast<float>(size.y));
}

TEST_F(EditorApp, TheAdvancedPaletteFloatsAtItsRectangleAboveTheFrame) {
    Pump(3);
    auto* advanced = dynamic_cast<CToolsPalette*>(Frame()->GetToolbar(L"Advanced"));
    ASSERT_NE(advanced, nullptr);
    const wxAuiPaneInfo& info = Frame()->GetAuiManager().GetPane(advanced);
    ASSERT_TRUE(info.IsShown());
    ASSERT_TRUE(info.IsFloating());
    ASSERT_NE(info.frame, nullptr);
    EXPECT_TRUE(info.frame->IsShown());
    EXPECT_EQ(info.frame->GetPosition(), wxPoint(20, 200));
    // One row of its fourteen buttons, the frame no larger than the palette and its gripper.
    ASSERT_EQ(advanced->GetToolCount(), 14);
    EXPECT_EQ(advanced->CalcSize(), wxSize(14 * 24 + 10, 34));
    EXPECT_EQ(advanced->GetSize().y, 34);
    EXPECT_LT(info.frame->GetClientSize().y, 40);

    // On the screen it is the palette, not the view under it: its border has the palette's colour.
    wxScreenDC screen;
    wxBitmap pixel(1, 1, 24);
    wxMemoryDC memory(pixel);
    const wxPoint corner = advanced->ClientToScreen(wxPoint(2, 2));
    memory.Blit(0, 0, 1, 1, &screen, corner.x, corner.y);
    memory.SelectObject(wxNullBitmap);
    const wxImage image = pixel.ConvertToImage();
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_NEAR(image.GetRed(0, 0), face.Red(), 8);
    EXPECT_NEAR(image.GetGreen(0, 0), face.Green(), 8);
    EXPECT_NEAR(image.GetBlue(0, 0), face.Blue(), 8);
}

TEST_F(EditorApp, MenuCommandsToggleTheTransformToolbarAndKeepTheLook) {
    wxWindow* transform = Frame()->GetToolbar(L"Tranform Toolbar");
    ASSERT_NE(transform, nullptr);
    ASSERT_TRUE(Frame()->IsPaneShown(transform));
    wxCommandEvent toggle(wxEVT_MENU, kCommandTransformToolbar);
    Frame()->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_FALSE(Frame()->IsPaneShown(transform));
    Frame()->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_TRUE(Frame()->IsPaneShown(transform));

    wxCommandEvent look(wxEVT_MENU, 216);
    Frame()->GetEventHandler()->ProcessEvent(look);
    EXPECT_EQ(Frame()->GetApplicationLook(), 216);
    wxFileConfig stored("ZD_101713_153", wxEmptyString, (sys::os::SettingsFolder() / "ZD_101713_153").string(),
                        wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(stored.ReadLong("/Settings/ApplicationLook", 0), 216);
}

TEST_F(EditorApp, HoverAndAKeyPressShowTheFrameRate) {
    Zelta::g_Options.antialias = 0;
    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    EXPECT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));

    input.KeyDown('F');
    EXPECT_TRUE(PumpUntil([] { return sys::input::SystemKeyboard().IsDown('F'); }));
    Pump(3);
    input.KeyUp('F');
    EXPECT_TRUE(PumpUntil([] { return !sys::input::SystemKeyboard().IsDown('F'); }));
    Pump(3);

    // The line "---------- FPS = n ----------" in white at (10, 20).
    const wxImage image = ReadView();
    ASSERT_TRUE(image.IsOk());
    int white = 0;
    for (int y = 15; y < 45 && y < image.GetHeight(); ++y)
        for (int x = 5; x < 300 && x < image.GetWidth(); ++x)
            white += image.GetRed(x, y) > 200 && image.GetGreen(x, y) > 200 && image.GetBlue(x, y) > 200;
    EXPECT_GT(white, 20);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / "EditorView.png").string(), wxBITMAP_TYPE_PNG));
}

TEST_F(EditorApp, AWheelNotchReachesTheFrameworkAndLeavingClearsTheHover) {
    wxUIActionSimulator input;
    input.MouseMove(ViewCentre());
    ASSERT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
    View()->SetFocus();
    Pump();
    Zelta::WheelDelta = 0;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeButtonEvent(display, 4, True, 0);  // one notch away from the user
    XTestFakeButtonEvent(display, 4, False, 0);
    XFlush(display);
    XCloseDisplay(display);
    // The next frame's camera zoom uses the notch up (and sets the delta back to 0): the notch
    // has arrived when it is still there or the camera has moved towards where it looks.
    Zelta::zeICamera* camera = Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    ASSERT_NE(camera, nullptr);
    const Zelta::Vec3 before = camera->GetPosition();
    auto forwards = [&] {
        const Zelta::Vec3 step = camera->GetPosition() - before;
        return Zelta::Vec3Dot(step, *camera->GetDirection());
    };
    EXPECT_TRUE(PumpUntil([&] { return Zelta::WheelDelta != 0 || forwards() > 0.0f; }));
    EXPECT_TRUE(Zelta::WheelDelta == 120 || forwards() > 0.0f);
    Zelta::WheelDelta = 0;

    // Off the view (onto the menu bar): the hover ends.
    input.MouseMove(Frame()->ClientToScreen(wxPoint(5, 5)) - wxPoint(0, 20));
    EXPECT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 0; }));
}

// The rows of the image's top band that are black from the column `from` to its right edge (the
// clear colour shows where nothing was presented; the floating palette covers the left part).
int BlackTopRows(const wxImage& image, int band, int from) {
    int black = 0;
    for (int y = 0; y < band && y < image.GetHeight(); ++y) {
        bool all = true;
        for (int x = from; x < image.GetWidth() && all; ++x)
            all = image.GetRed(x, y) < 8 && image.GetGreen(x, y) < 8 && image.GetBlue(x, y) < 8;
        if (all) ++black;
    }
    return black;
}

// The view shorter (the transform toolbar's "Materials" shows the Materials toolbar above it), then
// taller again: each time the picture fills it from its first row, as it did before.
// The HDR pass ("Antialias", on by default) has its effect, which the editor finds under its
// start folder, and its targets at the view's size; the frames come out on the screen as a picture.
TEST_F(EditorApp, TheViewDrawsThroughTheHDRPass) {
    auto* hdr = dynamic_cast<Zelta::Light::zeHDRPlatform*>(Zelta::Light::zeLightManager::GetInstance()->GetHDR());
    ASSERT_NE(hdr, nullptr);
    EXPECT_NE(hdr->GetEffect(), nullptr) << sys::os::WideToUtf8(hdr->GetEffectError());
    EXPECT_NE(hdr->GetSceneTexture(), nullptr);
    const int from = View()->GetClientSize().x / 2;
    EXPECT_TRUE(PumpUntil([&] { return BlackTopRows(ReadView(), 60, from) == 0; })) << "the sky is at the top";
}

TEST_F(EditorApp, ThePictureFillsTheViewAfterItShrinksAndGrows) {
    wxWindow* materials = Frame()->GetToolbar(L"Materials");
    ASSERT_NE(materials, nullptr);
    ASSERT_FALSE(Frame()->IsPaneShown(materials));
    const int from = View()->GetClientSize().x / 2;
    std::filesystem::create_directories(OutputFolder());
    ASSERT_TRUE(PumpUntil([&] { return BlackTopRows(ReadView(), 60, from) == 0; }))
        << "the sky is at the top before any resize";

    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "shorter" : "taller again");
        const int before = View()->GetClientSize().y;
        ASSERT_TRUE(InProcessEditor::ClickTool(L"Tranform Toolbar", "Materials"));
        ASSERT_TRUE(PumpUntil([&] { return View()->GetClientSize().y != before; }));
        EXPECT_EQ(View()->GetClientSize().y < before, shown);
        Pump(5);
        const wxImage image = ReadView();
        ASSERT_TRUE(image.IsOk());
        EXPECT_EQ(image.GetHeight(), View()->GetClientSize().y);
        image.SaveFile((OutputFolder() / (shown ? "ViewShorter.png" : "ViewTallerAgain.png")).string(),
                       wxBITMAP_TYPE_PNG);
        EXPECT_EQ(BlackTopRows(image, 60, from), 0);
    }
    EXPECT_FALSE(Frame()->IsPaneShown(materials));
}

TEST_F(EditorApp, ClosingWithUnsavedChangesAsksAndNoWritesTheOptions) {
    const std::filesystem::path options = Zelta::OptionsFilePath(sys::os::DocumentsFolder());
    std::filesystem::remove(options);
    g_SceneModified = 1;

    g_Sink.answers = {sys::os::MessageResult::Cancel};
    Frame()->Close();
    Pump();
    ASSERT_NE(Frame(), nullptr);
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"Do you want to save your changes?");
    EXPECT_EQ(g_Sink.messages[0].caption, L"Save Changes?");
    EXPECT_FALSE(std::filesystem::exists(options));

    g_Sink.Clear();
    g_Sink.answers = {sys::os::MessageResult::No};
    Frame()->Close();
    Pump();
    EXPECT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(Frame(), nullptr);
    ASSERT_TRUE(std::filesystem::exists(options));
    EXPECT_EQ(std::filesystem::file_size(options), Zelta::kOptionsFileSize);
    EXPECT_EQ(Zelta::Zelta::PeekInstance(), nullptr);
    EXPECT_EQ(Zelta::g_EditorDevice, nullptr);
}

}  // namespace
