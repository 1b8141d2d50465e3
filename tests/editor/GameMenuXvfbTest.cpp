// The game's menu in the view of the real main frame, in this process on the virtual display: a
// page the game asks for is drawn over the scene, and read back from the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include <wx/image.h>

#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/gui/GUIManager.h"
#include "game/core/Game.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

const std::wstring kMaxSupport = L"GameMenu/MaxSupport/MaxSupport.xml";

class GameMenuXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_game_menu", g_Sink));
        InProcessEditor::Pump(3);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        if (!game) GTEST_SKIP() << "the game did not start";
        g_Sink.Clear();
    }

    static CZeltaDesignerView* View() { return InProcessEditor::Frame()->GetView(); }
    static wxImage ReadView(const char* file) {
        const wxImage image = editor_test::ReadWindow(View());
        std::filesystem::create_directories(OutputFolder());
        EXPECT_TRUE(image.SaveFile((OutputFolder() / file).string(), wxBITMAP_TYPE_PNG));
        return image;
    }

    zeGame* game = nullptr;
};

// A point of the reference screen (1280 × 1024) in the view's pixels.
struct Probe {
    int x, y;
};
Probe At(const wxImage& image, float x, float y) {
    return {static_cast<int>(x * image.GetWidth() / 1280.0f), static_cast<int>(y * image.GetHeight() / 1024.0f)};
}
bool Bluish(const wxImage& image, Probe p) {
    const int r = image.GetRed(p.x, p.y), g = image.GetGreen(p.x, p.y), b = image.GetBlue(p.x, p.y);
    return b > r + 40 && b > g + 20;
}
// Light pixels along the text's line, 24 reference units high from y 480.
int InkAlongTheTextLine(const wxImage& image) {
    int ink = 0;
    const int top = At(image, 0, 480).y, bottom = At(image, 0, 504).y;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 150 && image.GetGreen(x, y) > 150 && image.GetBlue(x, y) > 150) ++ink;
    return ink;
}

// The game's warning that no more supports can be built: its panel and text cover the scene in the
// view while the page is current, and nothing of them shows before.
TEST_F(GameMenuXvfb, TheMaxSupportPageTheGameAsksForShowsInTheView) {
    Zelta::g_Options.antialias = 0;
    Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager();
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(game->GetGameMenu(), nullptr);
    InProcessEditor::Pump(3);
    ASSERT_NE(gui->GetCurrentPageFile(), kMaxSupport);
    const wxImage before = ReadView("GameMenuViewBefore.png");
    ASSERT_TRUE(before.IsOk());
    ASSERT_GT(before.GetWidth(), 64);
    ASSERT_GT(before.GetHeight(), 64);

    // As the game asks when the support limit is reached.
    ASSERT_EQ(gui->ShowPage(kMaxSupport, 0.0f), 1);
    InProcessEditor::Pump(20);
    ASSERT_EQ(gui->GetCurrentPageFile(), kMaxSupport);
    const wxImage shown = ReadView("GameMenuViewMaxSupport.png");
    ASSERT_TRUE(shown.IsOk());

    // The panel, reference (384, 384) to (896, 640), centred on the screen: its dark blue round the
    // text's line.
    for (const Probe p : {At(shown, 400, 400), At(shown, 880, 620), At(shown, 440, 492)})
        EXPECT_TRUE(Bluish(shown, p)) << p.x << ", " << p.y;
    EXPECT_FALSE(Bluish(before, At(before, 880, 620)));
    const int ink = InkAlongTheTextLine(shown);
    EXPECT_GT(ink, InkAlongTheTextLine(before) + 20) << ink;
    for (const auto& message : g_Sink.messages) ADD_FAILURE() << wxString(message.text).ToStdString();
}

}  // namespace
