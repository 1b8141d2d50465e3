// The animation, joint and pivot panes on the real main frame in this process (Xvfb), each opened
// from the menu bar: the roll-up and its "Properties" page after the start-up scene, values changed
// in the grid as a user does, each library page's tiled background read back from the screen
// before and after its scroll bar is dragged, the joint page following its dialog's scroll, and
// the pivot fields keeping what is typed. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "editor/MainFrame.h"
#include "editor/RollupCtrl.h"
#include "editor/tools/AnimationDlg.h"
#include "editor/tools/AnimationPropertiesDlg.h"
#include "editor/tools/JointDlg.h"
#include "editor/tools/LibraryPageDlg.h"
#include "editor/tools/LibraryToolDlg.h"
#include "editor/tools/PivotDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolWidgets.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using P = AnimationPropertiesPresenter;

sys::os::RecordingErrorSink g_Sink;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }

void ShowPaneOnScreen(const wchar_t* caption, wxWindow* inner) {
    ASSERT_TRUE(editor_test::OpenPaneByMenu(caption, inner));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return inner->IsShownOnScreen() && inner->GetClientSize().y > 60; }));
    Frame()->FindPaneByCaption(caption)->Raise();
    for (int i = 0; i < 5; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The background pixel the page should show at (x, y) for its phase.
wxColour Expected(const wxImage& background, int x, int y, int phase) {
    const int w = background.GetWidth(), h = background.GetHeight();
    const int bx = x % w, by = (y + phase) % h;
    return {background.GetRed(bx, by), background.GetGreen(bx, by), background.GetBlue(bx, by)};
}

// How many probes read the tiled picture shifted by `phase` (within a small tolerance).
int MatchingProbes(const wxImage& shot, const wxImage& background, int phase) {
    int matching = 0;
    for (const auto& [x, y] : {std::pair{3, 5}, {40, 17}, {90, 33}, {11, 71}, {60, 101}, {130, 47}}) {
        if (x >= shot.GetWidth() || y >= shot.GetHeight()) continue;
        const wxColour want = Expected(background, x, y, phase);
        if (std::abs(shot.GetRed(x, y) - want.Red()) <= 8 && std::abs(shot.GetGreen(x, y) - want.Green()) <= 8 &&
            std::abs(shot.GetBlue(x, y) - want.Blue()) <= 8)
            ++matching;
    }
    return matching;
}

class AnimationPanesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        InProcessEditor::FillsTheScreen() = true;  // its clicks are placed for the whole screen
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_animation_panes", g_Sink));
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
    }
};

TEST_F(AnimationPanesApp, TheRollupAndItsPropertiesPageComeWithTheScene) {
    auto* animation = dynamic_cast<CAnimationDlg*>(Frame()->GetToolDialog(L"Animation Library"));
    ASSERT_NE(animation, nullptr);
    ASSERT_TRUE(animation->IsSetUp()) << "the start-up scene's refresh made the roll-up";
    ASSERT_NE(animation->Rollup(), nullptr);
    EXPECT_EQ(animation->Rollup()->GetCaptionButton(0)->GetLabel(), L"Properties");
    CAnimationPropertiesDlg* page = animation->PropertiesPage();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->Grid(), nullptr);
    EXPECT_EQ(page->Grid()->GetNumber(P::kAngleMin), -5729);
    EXPECT_EQ(page->Grid()->GetNumber(P::kAngleMax), 5729);
    EXPECT_EQ(page->Grid()->GetNumber(P::kStartDuration), 60);

    // A second refresh makes nothing new.
    Frame()->RefreshToolDialogs();
    EXPECT_EQ(animation->Rollup()->Layout().Pages().size(), 1u);
}

TEST_F(AnimationPanesApp, GridChangesAreHeldToTheirRangeAndShownAsStored) {
    auto* animation = dynamic_cast<CAnimationDlg*>(Frame()->GetToolDialog(L"Animation Library"));
    ASSERT_NE(animation, nullptr);
    CAnimationPropertiesDlg* page = animation->PropertiesPage();
    ASSERT_TRUE(page && page->Grid());
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Animation Library", page->Grid()->Grid()));
    wxPropertyGrid* grid = page->Grid()->Grid();
    // "Start Delay" starts at 0, under its least: typed over a value of its own, 0 is raised to 1
    // (a 0 typed over the 0 shown changes nothing, so is not reported).
    const struct {
        std::int32_t item;
        long typed, shown;
        float stored;
    } cases[] = {{P::kStopBounciness, 50, 50, 5000.0f},
                 {P::kStartDelay, 5, 5, 5.0f},
                 {P::kStartDelay, 0, 1, 1.0f},
                 {P::kForceMaxX, 5000, 1000, 1000.0f},
                 {P::kAngleMin, -200, -180, -180.0f / 57.2957763671875f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ASSERT_TRUE(editor_test::TypeIntoGrid(grid, page->Grid()->Find(c.item), std::to_string(c.typed).c_str()));
        EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return page->Presenter().Stored()[c.item] == c.stored; }));
        EXPECT_FLOAT_EQ(page->Presenter().Stored()[c.item], c.stored);
        EXPECT_EQ(page->Grid()->GetNumber(c.item), c.shown);
    }
}

// Each library page scrolls by its own bar, dragged with the pointer: its tiled background moves
// up 8 pixels a step, so step 20 shows it 160 mod 128 = 32 pixels on.
TEST_F(AnimationPanesApp, TheLibraryPagesTileTheirBackgroundWithTheScrollBar) {
    for (const wchar_t* caption : {L"Animation Library", L"Joint Library"}) {
        SCOPED_TRACE(wxString(caption).ToStdString());
        auto* tool = dynamic_cast<CLibraryToolDlg*>(Frame()->GetToolDialog(caption));
        ASSERT_NE(tool, nullptr);
        CLibraryPageDlg* library = tool->LibraryPage();
        ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(caption, library));
        ASSERT_TRUE(library->HasBackground());
        const wxImage background = library->GetBackgroundPicture().ConvertToImage();
        ASSERT_TRUE(background.IsOk());

        const wxImage still = editor_test::ReadWindow(library);
        std::filesystem::create_directories(OutputFolder());
        const std::string name = wxString(caption).ToStdString();
        EXPECT_TRUE(still.SaveFile((OutputFolder() / (name + ".png")).string(), wxBITMAP_TYPE_PNG));
        EXPECT_EQ(library->GetBackgroundPhase(), 0);
        EXPECT_GE(MatchingProbes(still, background, 0), 5);

        ASSERT_TRUE(editor_test::DragScrollBar(library, 20, 0.4));
        ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return library->GetBackgroundPhase() == 32; }));
        for (int i = 0; i < 5; ++i) {
            Pump(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const wxImage scrolled = editor_test::ReadWindow(library);
        EXPECT_TRUE(scrolled.SaveFile((OutputFolder() / (name + " scrolled.png")).string(), wxBITMAP_TYPE_PNG));
        EXPECT_GE(MatchingProbes(scrolled, background, 32), 5);
        EXPECT_TRUE(editor_test::DragScrollBar(library, 0, 0.4));
        ASSERT_TRUE(editor_test::ClosePaneByMenu(caption, library));
    }
}

// The joint dialog's own bar shows only while its palette overflows the pane, which the empty
// joint library never does; the page's place for a scroll position is the dialog's logic.
TEST_F(AnimationPanesApp, TheJointPageMovesEightPixelsPerScrollStep) {
    auto* joint = dynamic_cast<CJointDlg*>(Frame()->GetToolDialog(L"Joint Library"));
    ASSERT_NE(joint, nullptr);
    EXPECT_TRUE(joint->IsSetUp());
    const wxSize size = joint->LibraryPage()->GetSize();
    EXPECT_EQ(joint->LibraryPage()->GetPosition(), wxPoint(7, 20));
    joint->FollowScroll(3);
    EXPECT_EQ(joint->LibraryPage()->GetPosition(), wxPoint(7, -4));
    EXPECT_EQ(joint->LibraryPage()->GetSize(), size);
    joint->FollowScroll(0);
    EXPECT_EQ(joint->LibraryPage()->GetPosition(), wxPoint(7, 20));
}

TEST_F(AnimationPanesApp, PivotFieldsKeepWhatIsTyped) {
    auto* pivot = dynamic_cast<CPivotDlg*>(Frame()->GetToolDialog(L"Modify Pivot Point"));
    ASSERT_NE(pivot, nullptr);
    EXPECT_TRUE(pivot->IsSetUp());
    EXPECT_EQ(pivot->GetPosition().y, 20) << "the pane's band above the dialog";
    ASSERT_NO_FATAL_FAILURE(ShowPaneOnScreen(L"Modify Pivot Point", pivot));
    ASSERT_TRUE(editor_test::TypeIntoField(pivot->Field(0)->GetText(), "12.5"));
    ASSERT_TRUE(editor_test::TypeIntoField(pivot->Field(2)->GetText(), "abc"));
    const wxString before = pivot->Field(1)->GetText()->GetValue();
    ASSERT_TRUE(editor_test::ClickSpinArrow(pivot->Field(1)->GetSpin(), true));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return pivot->Field(1)->GetText()->GetValue() != before; }));
    const wxString y = pivot->Field(1)->GetText()->GetValue();
    Frame()->RefreshToolDialogs();
    Pump();
    EXPECT_EQ(pivot->Field(0)->GetText()->GetValue(), L"12.5");
    EXPECT_EQ(pivot->Field(1)->GetText()->GetValue(), y);
    EXPECT_EQ(pivot->Field(2)->GetText()->GetValue(), L"abc");
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
