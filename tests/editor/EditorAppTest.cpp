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
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/uiaction.h>

#include "editor/AppGlobals.h"
#include "editor/BaseDlg.h"
#include "editor/MainFrame.h"
#include "editor/OptionsDlg.h"
#include "editor/ZeltaDesignerApp.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Camera.h"
#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/OptionsFile.h"
#include "engine/framework/ProgramGlobals.h"
#include "game/EditorGlobals.h"
#include "game/EditorServices.h"
#include "sys/input/SystemInput.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/KnownFolders.h"
#include "sys/os/StartFolder.h"

namespace {

std::filesystem::path g_Home;
sys::os::RecordingErrorSink g_Sink;
CZeltaDesignerApp* g_App = nullptr;
bool g_Started = false;

std::filesystem::path OutputFolder() {
    if (const char* folder = std::getenv("ZELTA_TEST_OUTPUT_DIR")) return folder;
    return std::filesystem::current_path() / "test_outputs";
}

class EditorApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        g_Home = std::filesystem::temp_directory_path() / ("zelta_editor_app_" + std::to_string(getpid()));
        std::filesystem::remove_all(g_Home);
        for (const char* sub : {"config", "documents", "data"}) std::filesystem::create_directories(g_Home / sub);
        setenv("HOME", g_Home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (g_Home / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (g_Home / "data").c_str(), 1);
        setenv("ZELTA_DOCUMENTS_DIR", (g_Home / "documents").c_str(), 1);
        setenv("GDK_BACKEND", "x11", 0);
        if (const char* data = std::getenv("ZELTA_DATA_DIR")) sys::os::SetStartFolder(data);
        sys::os::SetErrorSink(&g_Sink);

        static int argc = 1;
        static char name[] = "test_editor_app";
        static char* argv[] = {name, nullptr};
        EditorRunOptions options;
        options.messageBoxes = false;
        g_App = new CZeltaDesignerApp(options);
        wxApp::SetInstance(g_App);
        ASSERT_TRUE(wxEntryStart(argc, argv));
        wxImage::AddHandler(new wxPNGHandler);
        g_Started = g_App->CallOnInit();
        ASSERT_TRUE(g_Started) << (g_Sink.messages.empty() ? std::string("no message")
                                                            : wxString(g_Sink.messages[0].text).ToStdString());
    }
    static void TearDownTestSuite() {
        if (g_App && g_Started) {
            if (CMainFrame* frame = g_App->GetMainFrame()) frame->Close(true);
            wxTheApp->ProcessPendingEvents();
            g_App->OnExit();
        }
        wxEntryCleanup();
        sys::os::SetErrorSink(nullptr);
        std::filesystem::remove_all(g_Home);
    }
    void SetUp() override {
        if (!g_Started || !Frame()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
    }

    static CMainFrame* Frame() { return g_App->GetMainFrame(); }
    static CZeltaDesignerView* View() { return Frame()->GetView(); }

    // The toolkit's pending events, and `frames` frames of the idle loop.
    static void Pump(int frames = 0) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
        for (int i = 0; i < frames && Frame(); ++i) {
            g_App->RunIdle();
            wxTheApp->Yield(true);
        }
    }
    // Events and frames until the condition holds; false after five seconds.
    static bool PumpUntil(const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Pump(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    static wxPoint ViewCentre() {
        const wxSize size = View()->GetClientSize();
        return View()->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
    }
    // The view's pixels as the screen shows them.
    static wxImage ReadView() {
        wxClientDC screen(View());
        const wxSize size = View()->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }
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
    Zelta::WheelDelta = 0;
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeButtonEvent(display, 4, True, 0);  // one notch away from the user
    XTestFakeButtonEvent(display, 4, False, 0);
    XFlush(display);
    XCloseDisplay(display);
    EXPECT_TRUE(PumpUntil([] { return Zelta::WheelDelta != 0; }));
    EXPECT_EQ(Zelta::WheelDelta, 120);

    // Off the view (onto the menu bar): the hover ends.
    input.MouseMove(Frame()->ClientToScreen(wxPoint(5, 5)) - wxPoint(0, 20));
    EXPECT_TRUE(PumpUntil([] { return Zelta::g_MouseOverView == 0; }));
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
