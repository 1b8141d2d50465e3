// The node, path properties and path objects panes on the real main frame in this process
// (Xvfb): a heading slider moved and a heading typed then left with Tab send their node commands,
// "Torque" set through the grid is limited and shown, "Close" on the pane's toolbar sends the
// all-zero record; a click on a geometry button with the pointer adds the part; a click on "Wall"
// has the real game rebuild the selected piece of the start-up path with walls; two picked
// objects are listed. Each pane is read back from the screen and saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/EditorTools.h"
#include "editor/GamePane.h"
#include "editor/MainFrame.h"
#include "editor/tools/NodeDlg.h"
#include "editor/tools/PathObjDlg.h"
#include "editor/tools/PathPropDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolPane.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Zelta.h"
#include "engine/spline/Spline.h"
#include "game/track/Coaster.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/track/TrackPiece.h"
#include "game/bridge/EditorArguments.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
void Settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
        InProcessEditor::Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
wxColour At(const wxImage& picture, wxPoint p) {
    return wxColour(picture.GetRed(p.x, p.y), picture.GetGreen(p.x, p.y), picture.GetBlue(p.x, p.y));
}

// Pixels inside `r` of the picture that are not `face`.
int Inked(const wxImage& picture, const wxRect& r, const wxColour& face) {
    int inked = 0;
    for (int y = std::max(0, r.GetTop()); y <= r.GetBottom() && y < picture.GetHeight(); ++y)
        for (int x = std::max(0, r.GetLeft()); x <= r.GetRight() && x < picture.GetWidth(); ++x)
            if (At(picture, wxPoint(x, y)) != face) ++inked;
    return inked;
}

wxImage SavePicture(wxWindow* dialog, const char* name) {
    const wxImage picture = editor_test::ReadWindow(dialog);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(picture.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    return picture;
}

class NodePathPanesApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_node_path_panes", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        ASSERT_NE(CurrentScene(), nullptr);
        g_Sink.Clear();
    }
    template <class Dialog>
    Dialog* ShowPane(const wchar_t* caption) {
        auto* dialog = dynamic_cast<Dialog*>(Frame()->GetToolDialog(caption));
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        Frame()->ShowPane(Frame()->FindPaneByCaption(caption), true);
        EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
        // Tall enough for every control to show without scrolling.
        wxWindow* floating = wxGetTopLevelParent(dialog);
        if (floating != Frame()) floating->SetSize(40, 40, std::max(floating->GetSize().x, 300), 720);
        floating->Raise();
        Settle(3);
        return dialog;
    }
};

TEST_F(NodePathPanesApp, NodeEditsSendTheirCommands) {
    auto* dialog = ShowPane<CNodeDlg>(L"Node");
    ASSERT_NE(dialog, nullptr);
    // The game's record is the one the dialog shows.
    NodeDialogValues& values = Frame()->GetEditorTools()->NodeDialog();
    EXPECT_EQ(&dialog->Presenter().Values(), &values);
    values = NodeDialogValues{};
    values.enabled = 1;
    values.accelerator.m_Strength = 30;
    dialog->InitDialog(0, 0);
    std::vector<NodeCommandRecord> sent;
    dialog->Presenter().SetSend([&](const NodeCommandRecord& r) { sent.push_back(r); });

    // The heading slider's knob dragged to 25: a quarter turn, sent in the steps the drag made.
    auto* slider = dynamic_cast<wxSlider*>(dialog->FindWindow(CNodeDlg::kHeadingSlider));
    ASSERT_NE(slider, nullptr);
    ASSERT_TRUE(editor_test::DragSlider(slider, 25));
    ASSERT_FALSE(sent.empty());
    float turned = 0;
    for (const NodeCommandRecord& r : sent) {
        EXPECT_EQ(r.code, 4.0f);
        turned += r.x;
    }
    EXPECT_NEAR(turned, 6.2831855f / 4, 1e-5f);
    EXPECT_FLOAT_EQ(values.yaw, 6.2831855f / 4);

    // 400 typed into the heading box and left with Tab: 360.0 written back, nothing sent; left
    // again, the limit is taken.
    auto* heading = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(CNodeDlg::kHeadingEdit));
    ASSERT_NE(heading, nullptr);
    const std::size_t dragged = sent.size();
    ASSERT_TRUE(editor_test::TypeIntoField(heading, "400"));
    editor_test::PressKey(XK_Tab);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return heading->GetValue() == L"360.0"; }));
    EXPECT_EQ(sent.size(), dragged);
    editor_test::Click(editor_test::WindowCentre(heading, wxRect(heading->GetClientSize())));
    ASSERT_TRUE(editor_test::WaitFor([&] { return wxWindow::FindFocus() == heading; }));
    editor_test::PressKey(XK_Tab);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return sent.size() > dragged; }));
    ASSERT_EQ(sent.size(), dragged + 1);
    EXPECT_EQ(sent.back().code, 40.0f);
    EXPECT_FLOAT_EQ(values.yaw, 6.2831855f);

    // "Torque" 80 typed into the grid: 50 stored, sent and shown.
    wxPGProperty* torque = dialog->BlockGrid()->Find(node_grid::kTorque);
    ASSERT_NE(torque, nullptr);
    EXPECT_TRUE(editor_test::TypeIntoGrid(dialog->BlockGrid()->Grid(), torque, "80"));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return sent.size() > dragged + 1; }));
    ASSERT_EQ(sent.size(), dragged + 2);
    EXPECT_EQ(sent.back().code, 15.0f);
    EXPECT_EQ(sent.back().x, 50.0f);
    EXPECT_EQ(values.accelerator.m_Strength, 50);
    EXPECT_EQ(dialog->BlockGrid()->GetNumber(node_grid::kTorque), 50);

    // With no node selected the values stay shown and only the type and tunnel buttons work.
    values.enabled = 0;
    dialog->InitDialog(0, 0);
    EXPECT_FALSE(heading->IsEnabled());
    EXPECT_EQ(heading->GetValue(), L"360.0");
    EXPECT_TRUE(dialog->GetButton(1001)->IsEnabled());
    EXPECT_TRUE(dialog->GetButton(1007)->IsEnabled());
    // The grid's focus scrolled the pane down: its bar dragged back to the top.
    wxScrolledWindow* body = nullptr;
    for (wxWindow* child : dialog->GetChildren())
        if (!body) body = dynamic_cast<wxScrolledWindow*>(child);
    ASSERT_NE(body, nullptr);
    if (editor_test::VerticalScrollBar(body)) {
        EXPECT_TRUE(editor_test::DragScrollBar(body, 0));
    }
    Settle(3);

    const wxImage picture = SavePicture(dialog, "NodePane.png");
    ASSERT_TRUE(picture.IsOk());
    // The type buttons carry their pictures: the first is checked (framed in ink).
    const wxRect first = dialog->GetButton(1001)->GetRect();
    EXPECT_GT(Inked(picture, first, dialog->GetBackgroundColour()), 40);

    // "Close" on the pane's toolbar reaches the pane's command.
    auto* pane = dynamic_cast<CGamePane*>(Frame()->FindPaneByCaption(L"Node"));
    ASSERT_NE(pane, nullptr);
    // Watched on its way to the pane's own handler.
    int closes = 0;
    auto watch = [&](wxCommandEvent& event) {
        ++closes;
        event.Skip();
    };
    pane->Bind(wxEVT_TOOL, watch, kNodeClose);
    const std::optional<wxPoint> close = editor_test::ToolCentre(pane->GetToolbar(), kNodeClose);
    ASSERT_TRUE(close.has_value()) << "the button is shown";
    ASSERT_TRUE(pane->GetToolbar()->GetToolEnabled(kNodeClose));
    editor_test::Click(*close);
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return closes == 1; }));
    pane->Unbind(wxEVT_TOOL, watch, kNodeClose);
    EXPECT_TRUE(g_Sink.messages.empty());
}

TEST_F(NodePathPanesApp, AGeometryButtonClickAddsThePart) {
    auto* dialog = ShowPane<CPathPropDlg>(L"Path Properties");
    ASSERT_NE(dialog, nullptr);
    Zelta::zePathSettings& settings = *Frame()->GetPathSettings();
    settings = Zelta::zePathSettings{};
    dialog->InitDialog(0, 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> sent;
    dialog->Presenter().SetSend([&](std::intptr_t argument) {
        const auto* record = reinterpret_cast<const PathCommandRecord*>(argument);
        sent.push_back({record->code, record->value});
    });
    CImageButton* fence = dialog->GetButton(1101);
    ASSERT_NE(fence, nullptr);
    ASSERT_TRUE(fence->IsEnabled());
    Settle(2);
    wxUIActionSimulator input;
    input.MouseMove(editor_test::ClientCentre(fence));
    Settle(2);
    input.MouseClick();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(settings.m_PartFlags, 0x3);
    EXPECT_EQ(sent, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}}));
    EXPECT_TRUE(fence->IsChecked());
    EXPECT_TRUE(dialog->GetEdit(PathPropertiesPresenter::Part::Fence)->IsEnabled());
    EXPECT_EQ(dialog->GetEdit(PathPropertiesPresenter::Part::Fence)->GetValue(), L"4.0");
    EXPECT_EQ(dialog->GetSlider(PathPropertiesPresenter::Part::Road)->GetValue(), 16);
    EXPECT_TRUE(dialog->GetFenceType(PathPropertiesPresenter::kRail)->GetValue());

    // The road width the placement hands in is checked as the road edit checks it.
    EXPECT_TRUE(Frame()->GetEditorTools()->EnterPathWidth(L"250"));
    EXPECT_FLOAT_EQ(settings.m_Width, 200.0f);
    EXPECT_EQ(dialog->GetSlider(PathPropertiesPresenter::Part::Road)->GetValue(), 100);
    Settle(3);

    const wxImage picture = SavePicture(dialog, "PathPropertiesPane.png");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_GT(Inked(picture, fence->GetRect(), dialog->GetBackgroundColour()), 40);
    EXPECT_TRUE(g_Sink.messages.empty());
}

// The game's own rebuild: the start-up world's path, selected, rebuilt with solid walls by a
// click on "Wall".
TEST_F(NodePathPanesApp, WallRebuildsTheSelectedPathPieceWithAWall) {
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    ASSERT_NE(game, nullptr);
    ASSERT_GE(game->GetCoasterCount(), 1u);
    zeGame::zeCoaster* path = game->GetCoasters()[0];
    ASSERT_NE(path, nullptr);
    ASSERT_EQ(path->m_Settings.m_TrackStyle, -1);
    ASSERT_FALSE(path->m_TrackPieceList.empty());
    zeGame::zeTrackPiece* piece = path->m_TrackPieceList.front();
    game->SelectTrackPiece(piece, 1, 0);
    auto* dialog = ShowPane<CPathPropDlg>(L"Path Properties");
    ASSERT_NE(dialog, nullptr);
    dialog->Presenter().SetSend([dialog](std::intptr_t record) { dialog->m_OnChange(record); });
    Zelta::zePathSettings& settings = *Frame()->GetPathSettings();
    settings = piece->m_PathSettings;
    settings.m_PartFlags = 0x3;
    settings.m_WallStyle = 0;
    dialog->InitDialog(0, 0);
    wxRadioButton* wall = dialog->GetFenceType(PathPropertiesPresenter::kWall);
    ASSERT_TRUE(wall->IsEnabled());
    Settle(2);
    wxUIActionSimulator input;
    input.MouseMove(wall->ClientToScreen(wxPoint(8, wall->GetClientSize().y / 2)));
    Settle(2);
    input.MouseClick();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return settings.m_WallStyle == 1; }));
    Settle(2);
    ASSERT_FALSE(path->m_TrackPieceList.empty());
    const zeGame::zeTrackPiece* rebuilt = path->m_TrackPieceList.front();
    EXPECT_NE(rebuilt, piece);
    EXPECT_EQ(rebuilt->m_PathSettings.m_WallStyle, 1);
    EXPECT_EQ(rebuilt->m_PathSettings.m_PartFlags, 0x3);
    game->SelectTrackPiece(nullptr, 1, 0);
    EXPECT_TRUE(g_Sink.messages.empty());
}

TEST_F(NodePathPanesApp, TwoPickedObjectsAreListed) {
    auto* dialog = ShowPane<CPathObjDlg>(L"Path Objects");
    ASSERT_NE(dialog, nullptr);
    CEditorTools* tools = Frame()->GetEditorTools();
    Zelta::zePathSettings& settings = *Frame()->GetPathSettings();
    settings.m_PathObjects.clear();
    tools->PathDialogEnabled() = 1;
    tools->PathObjectSelection() = -1;
    std::size_t commands = 0;
    dialog->Presenter().SetSend([&](std::intptr_t) { ++commands; });
    // As the game hands a picked library item to the pane.
    tools->SelectPathObjectPreset(0, L"Aspen");
    ASSERT_EQ(settings.m_PathObjects.size(), 2u);
    EXPECT_EQ(commands, 1u);
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 2);
    EXPECT_EQ(dialog->GetList()->GetItemText(1), L"Aspen");

    // The second row clicked with the pointer.
    wxListCtrl* list = dialog->GetList();
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(1, row));
    wxGetTopLevelParent(list)->Raise();
    Settle(2);
    editor_test::Click(editor_test::WindowCentre(list, row));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return tools->PathObjectSelection() == 1; }));
    EXPECT_EQ(dialog->GetEdit(PathObjectsPresenter::Field::Separation)->GetValue(), L" 10");
    EXPECT_TRUE(dialog->GetRandomScale()->IsEnabled());
    Settle(3);
    const wxImage picture = SavePicture(dialog, "PathObjectsPane.png");
    ASSERT_TRUE(picture.IsOk());
    EXPECT_GT(Inked(picture, dialog->GetList()->GetRect(), dialog->GetBackgroundColour()), 100);

    // A click on the list's empty space below its rows leaves none selected.
    const wxPoint below(list->GetClientSize().x / 2, row.GetBottom() + 12);
    ASSERT_LT(below.y, list->GetClientSize().y) << "the list has room under its rows";
    editor_test::Click(list->ClientToScreen(below));
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return tools->PathObjectSelection() == -1; }));
    EXPECT_FALSE(dialog->GetRandomScale()->IsEnabled());
    settings.m_PathObjects.clear();
    tools->PathDialogEnabled() = 0;
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
