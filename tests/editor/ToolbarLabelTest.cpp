// The diffuse colour labels, drawn into a bitmap: white at start, the picked colour in the field
// of its own label only, the field 8 pixels in from the edges, and the colour even when disabled.
#include "editor/ToolbarLabel.h"

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <vector>

namespace {

class ToolbarLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = new wxFrame(nullptr, wxID_ANY, "host");
        for (int i = 0; i < 3; ++i) labels.push_back(new CToolbarLabel(frame, kDiffuseLabelCommands[i], tools, i));
    }
    void TearDown() override { delete frame; }

    // The label drawn into a 32 x 32 bitmap.
    static wxImage Drawn(CToolbarLabel* label) {
        wxBitmap bitmap(32, 32, 24);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxBLACK_BRUSH);
            dc.Clear();
            label->Draw(dc, wxRect(0, 0, 32, 32));
        }
        return bitmap.ConvertToImage();
    }
    static wxColour At(const wxImage& image, int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    EditorToolState tools;
    wxFrame* frame = nullptr;
    std::vector<CToolbarLabel*> labels;
};

TEST_F(ToolbarLabelTest, EachLabelShowsItsDiffuseColourInItsField) {
    for (CToolbarLabel* label : labels) {
        const wxImage image = Drawn(label);
        EXPECT_EQ(At(image, 16, 16), *wxWHITE) << label->GetCommand();
        EXPECT_EQ(At(image, 8, 8), *wxWHITE);
        EXPECT_EQ(At(image, 23, 23), *wxWHITE);
    }

    // Pure red picked for diffuse colour 2.
    tools.diffuseColour[1][0] = 1.0f;
    tools.diffuseColour[1][1] = 0.0f;
    tools.diffuseColour[1][2] = 0.0f;
    const wxImage second = Drawn(labels[1]);
    EXPECT_EQ(At(second, 16, 16), wxColour(255, 0, 0));
    EXPECT_EQ(At(second, 8, 8), wxColour(255, 0, 0));
    EXPECT_EQ(At(second, 23, 23), wxColour(255, 0, 0));
    // Outside the field: the button face.
    for (const wxPoint p : {wxPoint(7, 16), wxPoint(24, 16), wxPoint(16, 7), wxPoint(16, 24), wxPoint(1, 1)})
        EXPECT_NE(At(second, p.x, p.y), wxColour(255, 0, 0)) << p.x << ", " << p.y;
    EXPECT_EQ(At(Drawn(labels[0]), 16, 16), *wxWHITE);
    EXPECT_EQ(At(Drawn(labels[2]), 16, 16), *wxWHITE);

    // A disabled label still shows its colour.
    labels[1]->Disable();
    EXPECT_EQ(At(Drawn(labels[1]), 16, 16), wxColour(255, 0, 0));
}

TEST_F(ToolbarLabelTest, ComponentsAreTimes255Truncated) {
    const float colour[4] = {0.5f, 0.999f, 0.25f, 1.0f};
    EXPECT_EQ(CToolbarLabel::FieldColour(colour), wxColour(127, 254, 63));
    const float outside[4] = {-1.0f, 2.0f, 1.0f, 0.0f};
    EXPECT_EQ(CToolbarLabel::FieldColour(outside), wxColour(0, 255, 255));

    // A slot past the third shows colour 3.
    tools.diffuseColour[2][1] = 0.0f;
    CToolbarLabel other(frame, 0, tools, 7);
    EXPECT_EQ(other.GetFieldColour(), wxColour(255, 0, 255));
}

TEST_F(ToolbarLabelTest, AClickSendsItsCommand) {
    std::vector<int> commands;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { commands.push_back(e.GetId()); });
    for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent event(type);
        event.SetPosition({4, 4});
        event.SetEventObject(labels[2]);
        labels[2]->GetEventHandler()->ProcessEvent(event);
    }
    EXPECT_EQ(commands, std::vector<int>{42898});
    EXPECT_EQ(labels[2]->GetBestSize(), wxSize(24, 24));
}

}  // namespace
