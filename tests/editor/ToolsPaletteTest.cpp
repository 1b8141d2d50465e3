// A tool palette in a real window: its size and button places in columns and in the standard
// layout, its pane in the frame's AUI manager, clicks reaching the frame, and the frame's
// enabled and checked states reaching the buttons.
#include "editor/ToolsPalette.h"

#include <gtest/gtest.h>
#include <wx/aui/framemanager.h>
#include <wx/aui/dockart.h>
#include <wx/bitmap.h>
#include <wx/frame.h>

#include <vector>

namespace {

// Every button gets the same 16 x 16 picture, since the tests check places, events and states
// rather than what is drawn.
wxBitmapBundle Icon() {
    wxBitmap bitmap(16, 16, 24);
    return wxBitmapBundle(bitmap);
}

class ToolsPaletteTest : public ::testing::Test {
protected:
    // The palette is a child of the frame, so its command events travel up to the handler bound
    // here. That handler names no id and so records the clicks of every button, with the checked
    // state taken from the event's int.
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "host", wxDefaultPosition, wxSize(800, 600));
        palette = new CToolsPalette(frame, 126, "Scenery");
        for (int i = 0; i < 5; ++i) palette->AddTool(kFirst + i, Icon(), wxString::Format("Tool %d", i));
        frame->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { clicks.push_back({e.GetId(), e.GetInt()}); });
    }
    // Deleting the frame deletes the palette with it, so the palette must not be deleted
    // separately.
    void TearDown() override { delete frame; }

    // Hands the event straight to the palette's handler, so its effect is complete on return and
    // no event loop or real pointer is needed. The position is in the palette's own coordinates,
    // the same ones GetToolRect uses.
    void Mouse(wxEventType type, const wxPoint& where) {
        wxMouseEvent event(type);
        event.SetPosition(where);
        event.SetEventObject(palette);
        palette->GetEventHandler()->ProcessEvent(event);
    }
    void ClickAt(const wxPoint& down, const wxPoint& up) {
        Mouse(wxEVT_LEFT_DOWN, down);
        Mouse(wxEVT_LEFT_UP, up);
    }
    // Reads the rectangle at the time of the call, so the point follows the current layout: a
    // button at (5, 5), 24 pixels wide and high, gives (17, 17).
    wxPoint Centre(int id) const {
        const wxRect r = palette->GetToolRect(id);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }

    static constexpr int kFirst = 33001;
    wxFrame* frame = nullptr;
    CToolsPalette* palette = nullptr;
    struct Click {
        int id;
        int checked;
        // Lets the recorded clicks be compared as a whole vector, order included.
        bool operator==(const Click&) const = default;
    };
    std::vector<Click> clicks;
};

TEST_F(ToolsPaletteTest, ColumnsSizeAndPlaceTheButtons) {
    EXPECT_EQ(palette->GetColumns(), 1);
    EXPECT_FALSE(palette->IsStandardLayout());
    EXPECT_EQ(palette->GetTitle(), "Scenery");
    palette->SetColumns(2);
    // Five buttons in two columns fill three rows: 2 * 24 + 10 = 58 wide and 3 * 24 + 10 = 82
    // high, the 10 being a border of 5 on each side.
    EXPECT_EQ(palette->CalcSize(), wxSize(58, 82));
    EXPECT_EQ(palette->GetBestSize(), wxSize(58, 82));
    // Places fill row by row: button 3 is in column 1 of row 1, at 5 + 24 = 29 both ways.
    const wxPoint corners[] = {{5, 5}, {29, 5}, {5, 29}, {29, 29}, {5, 53}};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(palette->GetToolRect(kFirst + i), wxRect(corners[i], wxSize(24, 24))) << i;

    palette->SetColumns(0);  // at least one column
    EXPECT_EQ(palette->GetColumns(), 1);
    EXPECT_EQ(palette->GetBestSize(), wxSize(34, 5 * 24 + 10));

    // The standard layout takes over at the next placement, in one row.
    palette->SetStandardLayout(true);
    // Still the place from the single column, because Realize has not run yet.
    EXPECT_EQ(palette->GetToolRect(kFirst + 1).GetPosition(), wxPoint(5, 29));
    palette->Realize();
    EXPECT_EQ(palette->GetBestSize(), wxSize(5 * 24 + 10, 34));
    EXPECT_EQ(palette->GetToolRect(kFirst + 4), wxRect(101, 5, 24, 24));
}

TEST_F(ToolsPaletteTest, TheFramesManagerLearnsTheNewSize) {
    wxAuiManager manager(frame);
    manager.AddPane(palette, wxAuiPaneInfo().Name("Scenery").Caption("Scenery").ToolbarPane().Float());
    palette->SetColumns(2);
    // SetColumns alone brings the pane's best size up to date, without a Realize or an Update of
    // the manager.
    EXPECT_EQ(manager.GetPane(palette).best_size, wxSize(58, 82));
    palette->SetColumns(3);
    EXPECT_EQ(manager.GetPane(palette).best_size, wxSize(82, 58));

    // Once floated in a frame of its own, that frame follows the palette (and its gripper).
    manager.Update();
    // The pane has a frame of its own only after Update has floated it.
    wxFrame* floating = manager.GetPane(palette).frame;
    ASSERT_NE(floating, nullptr);
    palette->SetStandardLayout(true);
    palette->Realize();
    const int gripper = manager.GetArtProvider()->GetMetric(wxAUI_DOCKART_GRIPPER_SIZE);
    EXPECT_EQ(floating->GetClientSize(), wxSize(5 * 24 + 10 + gripper, 34));
    EXPECT_EQ(manager.GetPane(palette).floating_size, floating->GetSize());
    // The manager hooks into the frame's event handling, so it must let go before TearDown deletes
    // the frame.
    manager.UnInit();
}

TEST_F(ToolsPaletteTest, AClickIsAPressAndAReleaseOnTheSameEnabledButton) {
    palette->SetColumns(2);
    palette->AddTool(kFirst + 5, Icon(), "Toggle", wxITEM_CHECK);
    // The sixth button came after SetColumns, so the layout is run again before Centre asks for
    // its rectangle.
    palette->Realize();
    ClickAt(Centre(kFirst + 3), Centre(kFirst + 3));
    ClickAt(Centre(kFirst + 1), Centre(kFirst + 2));  // released elsewhere
    ClickAt({1, 1}, {1, 1});                          // the border
    palette->EnableTool(kFirst + 4, false);
    ClickAt(Centre(kFirst + 4), Centre(kFirst + 4));
    ClickAt(Centre(kFirst + 5), Centre(kFirst + 5));
    EXPECT_TRUE(palette->GetToolState(kFirst + 5));
    ClickAt(Centre(kFirst + 5), Centre(kFirst + 5));
    EXPECT_FALSE(palette->GetToolState(kFirst + 5));
    // Six presses leave three events: the plain button reports 0, and the check button reports its
    // state after the click, 1 and then 0.
    EXPECT_EQ(clicks, (std::vector<Click>{{kFirst + 3, 0}, {kFirst + 5, 1}, {kFirst + 5, 0}}));
}

TEST_F(ToolsPaletteTest, TheFrameDecidesWhichButtonsAreEnabledAndChecked) {
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Enable(false); }, kFirst + 1);
    // This button was added without wxITEM_CHECK, yet it takes the checked state from the frame
    // too.
    frame->Bind(
        wxEVT_UPDATE_UI, [](wxUpdateUIEvent& e) { e.Check(true); }, kFirst + 2);
    // Asks for the states directly instead of waiting for idle time. The first button has no
    // handler and keeps its state, enabled and unchecked.
    palette->UpdateWindowUI();
    EXPECT_FALSE(palette->GetToolEnabled(kFirst + 1));
    EXPECT_TRUE(palette->GetToolState(kFirst + 2));
    EXPECT_TRUE(palette->GetToolEnabled(kFirst));
    EXPECT_FALSE(palette->GetToolState(kFirst));
    EXPECT_FALSE(palette->GetToolEnabled(99));  // no such button
}

}  // namespace
