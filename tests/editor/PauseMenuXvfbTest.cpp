// The game menu's pause page in the real main frame's view, in this process on the virtual display:
// the real pointer moves the highlight between its buttons (read back from the screen), and Return
// on "Resume" goes back to the heads-up page and resumes the engine; on "Quit" it closes the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <wx/image.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/gui/GUIManager.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

const std::wstring kPause = L"GameMenu/Pause/Pause.xml";
const std::wstring kHUD = L"GameMenu/HUD/HUD.xml";

class PauseMenuXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_pause_menu", g_Sink));
        InProcessEditor::Pump(3);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor is not running";
        if (!Zelta::Zelta::PeekInstance() || !Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"))
            GTEST_SKIP() << "the game did not start";
        gui = Zelta::GUI::GetGUIManager();
        ASSERT_NE(gui, nullptr);
        Zelta::g_Options.antialias = 0;
        g_Sink.Clear();
    }

    static CZeltaDesignerView* View() { return InProcessEditor::Frame()->GetView(); }
    // The point of the view at these fractions of its size, on the screen.
    static wxPoint ViewPoint(float x, float y) {
        const wxSize size = View()->GetClientSize();
        return View()->ClientToScreen(wxPoint(static_cast<int>(x * size.x), static_cast<int>(y * size.y)));
    }
    static wxImage ReadView(const char* file) {
        const wxImage image = editor_test::ReadWindow(View());
        std::filesystem::create_directories(OutputFolder());
        EXPECT_TRUE(image.SaveFile((OutputFolder() / file).string(), wxBITMAP_TYPE_PNG));
        return image;
    }
    enum class Face { Default, Green, Red, Other };
    // A button's face left of its caption (reference x 480, 1280 x 1024 reference screen).
    static Face FaceAt(const wxImage& image, float referenceY) {
        const int x = static_cast<int>(480.0f * image.GetWidth() / 1280.0f);
        const int y = static_cast<int>(referenceY * image.GetHeight() / 1024.0f);
        const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
        if (g > 150 && r < 90 && b < 90) return Face::Green;
        if (r > 180 && g < 120 && b < 90) return Face::Red;
        if (b > r + 30 && b < 120 && g < 100) return Face::Default;
        return Face::Other;
    }
    // The pause page made current as the game asks for it, the pointer at (x, y) of the view.
    void ShowPause(float x, float y) {
        input.MouseMove(ViewPoint(x, y));
        ASSERT_TRUE(InProcessEditor::PumpUntil([] { return Zelta::g_MouseOverView == 1; }));
        View()->SetFocus();
        ASSERT_EQ(gui->ShowPage(kPause, 0.0f), 1);
        ASSERT_TRUE(InProcessEditor::PumpUntil([this] { return gui->GetCurrentPageFile() == kPause; }));
        InProcessEditor::Pump(5);
    }
    // Return typed into the view.
    void Return() {
        input.KeyDown(WXK_RETURN);
        InProcessEditor::PumpUntil([] { return sys::input::SystemKeyboard().IsDown(sys::input::VK_RETURN); });
        InProcessEditor::Pump(2);
        input.KeyUp(WXK_RETURN);
        InProcessEditor::Pump(2);
    }

    static constexpr float kResumeY = 380.0f, kQuitY = 610.0f;
    static constexpr float kX = 0.5f, kAbove = 0.3f, kQuitX = 0.42f, kBelow = 0.65f;
    wxUIActionSimulator input;
    Zelta::GUI::zeIGUIManager* gui = nullptr;
};

TEST_F(PauseMenuXvfb, ThePointerMovesTheHighlightAndReturnOnResumeGivesTheHUD) {
    ShowPause(kX, kAbove);
    EXPECT_EQ(Zelta::Zelta::GetInstance()->IsPaused(), 1);
    wxImage image = ReadView("PauseMenuViewResume.png");
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(FaceAt(image, kResumeY), Face::Green);
    EXPECT_EQ(FaceAt(image, kQuitY), Face::Default);

    input.MouseMove(ViewPoint(kQuitX, kBelow));
    EXPECT_TRUE(
        InProcessEditor::PumpUntil([&] { return FaceAt(editor_test::ReadWindow(View()), kQuitY) == Face::Red; }));
    image = ReadView("PauseMenuViewQuit.png");
    EXPECT_EQ(FaceAt(image, kResumeY), Face::Default);
    EXPECT_EQ(FaceAt(image, kQuitY), Face::Red);

    input.MouseMove(ViewPoint(kX, kAbove));
    EXPECT_TRUE(
        InProcessEditor::PumpUntil([&] { return FaceAt(editor_test::ReadWindow(View()), kResumeY) == Face::Green; }));
    Return();
    EXPECT_TRUE(InProcessEditor::PumpUntil([this] { return gui->GetCurrentPageFile() == kHUD; }));
    InProcessEditor::Pump(3);
    EXPECT_EQ(Zelta::Zelta::GetInstance()->IsPaused(), 0);
    ASSERT_NE(InProcessEditor::Frame(), nullptr);
    for (const auto& message : g_Sink.messages) ADD_FAILURE() << wxString(message.text).ToStdString();
}

// Last: it closes the editor.
TEST_F(PauseMenuXvfb, ReturnOnQuitClosesTheFrameThroughItsCloseQuestion) {
    ShowPause(kQuitX, kBelow);
    EXPECT_TRUE(
        InProcessEditor::PumpUntil([&] { return FaceAt(editor_test::ReadWindow(View()), kQuitY) == Face::Red; }));
    g_SceneModified = 1;
    g_Sink.answers = {sys::os::MessageResult::No};
    Return();
    EXPECT_TRUE(InProcessEditor::PumpUntil([] { return InProcessEditor::Frame() == nullptr; }));
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"Do you want to save your changes?");
    EXPECT_EQ(Zelta::Zelta::PeekInstance(), nullptr);
    EXPECT_EQ(Zelta::g_QuitRequested, 0);
    EXPECT_FALSE(sys::input::SystemKeyboard().IsDown(sys::input::VK_ESCAPE));
}

}  // namespace
