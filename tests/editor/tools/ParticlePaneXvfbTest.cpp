// The particle pane on the real main frame in this process (Xvfb): the frame's "Particle" pane
// holds the emitter dialog; a real click on "Pos X"'s up arrow and typed keys in "Hotspot %" reach
// the selected description; the Light group's swatches show their colours until "Emit Light" is
// cleared; a File-menu load selects the loaded description. Pictures are read back from the
// screen. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/scrolwin.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/tools/ParticleEmitterDlg.h"
#include "editor/tools/ToolPane.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/EmitterDescriptionFile.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
namespace ids = particle_pane;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
void Settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

wxImage SavePicture(wxWindow* window, const char* name) {
    const wxImage image = editor_test::ReadWindow(window);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
    return image;
}

// The colour at the centre of `inner` in a picture of `outer`.
wxColour ColourAt(const wxImage& image, wxWindow* outer, wxWindow* inner) {
    const wxSize size = inner->GetClientSize();
    const wxPoint at = outer->ScreenToClient(inner->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    if (at.x < 0 || at.y < 0 || at.x >= image.GetWidth() || at.y >= image.GetHeight()) return wxNullColour;
    return wxColour(image.GetRed(at.x, at.y), image.GetGreen(at.x, at.y), image.GetBlue(at.x, at.y));
}

class ParticlePaneApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_particle_pane", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        dialog = dynamic_cast<CParticleDlg_Emitter*>(Frame()->GetToolDialog(L"Particle"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(CurrentScene(), nullptr);
        g_Sink.Clear();
    }
    void ShowPane() {
        wxWindow* pane = Frame()->FindPaneByCaption(L"Particle");
        ASSERT_NE(pane, nullptr);
        Frame()->ShowPane(pane, true);
        ASSERT_TRUE(
            InProcessEditor::PumpUntil([&] { return dialog->IsShownOnScreen() && dialog->GetClientSize().y > 200; }));
        Raise();
    }
    void Raise() {
        wxGetTopLevelParent(dialog)->Raise();
        Settle(3);
    }
    // A fresh description, selected and shown.
    Zelta::EmitterDescriptionRecord& AddDescription() {
        Zelta::SceneRecord* scene = CurrentScene();
        EXPECT_TRUE(dialog->Presenter().ChooseDescription(static_cast<int>(scene->emitterDescriptions.size())));
        dialog->InitDialog(0, 0);
        Settle(2);
        return *scene->emitterDescriptions.back();
    }
    // Drags the dialog's scroll bar so that `window` stands near the body's top.
    void ScrollTo(wxWindow* window) {
        Raise();
        EXPECT_TRUE(editor_test::ScrollToShow(dialog->GetBody(), window));
        Settle(3);
    }
    void ClickAt(const wxPoint& screen) {
        Raise();
        wxUIActionSimulator input;
        input.MouseMove(screen);
        Settle(2);
        input.MouseClick();
        Settle(4);
    }

    CParticleDlg_Emitter* dialog = nullptr;
};

TEST_F(ParticlePaneApp, TheFramesParticlePaneHoldsTheEmitterDialog) {
    ASSERT_NE(dialog->GetDescriptionList(), nullptr);
    EXPECT_EQ(dialog->GetDescriptionList()->GetId(), ids::kDescriptions);
    for (const ParticleFieldSpec& spec : ParticleEmitterPresenter::Fields())
        EXPECT_NE(dialog->GetField(spec.edit), nullptr) << spec.edit;
    // The list ends in its add item, and the refresh shows the scene's descriptions.
    const Zelta::SceneRecord* scene = CurrentScene();
    ASSERT_EQ(dialog->GetDescriptionList()->GetCount(), scene->emitterDescriptions.size() + 1);
    EXPECT_EQ(dialog->GetDescriptionList()->GetString(static_cast<unsigned>(scene->emitterDescriptions.size())),
              ids::kAddDescription);
    // The pane's toolbar buttons stay enabled and, clicked, reach the pane and do nothing.
    ASSERT_NO_FATAL_FAILURE(ShowPane());
    auto* pane = dynamic_cast<CDockablePane*>(Frame()->FindPaneByCaption(L"Particle"));
    ASSERT_NE(pane, nullptr);
    const std::size_t count = scene->emitterDescriptions.size();
    int reached = 0;
    auto watch = [&](wxCommandEvent& event) {
        ++reached;
        event.Skip();
    };
    pane->Bind(wxEVT_TOOL, watch, kPaneCategorized, kPaneEvents);
    for (int id : {kPaneCategorized, kPaneAlphabetic, kPaneProperties, kPaneEvents}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(pane->GetToolbar()->GetToolEnabled(id));
        const std::optional<wxPoint> tool = editor_test::ToolCentre(pane->GetToolbar(), id);
        ASSERT_TRUE(tool.has_value()) << "the button is shown";
        const int before = reached;
        Raise();
        editor_test::Click(*tool);
        EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return reached == before + 1; }));
    }
    pane->Unbind(wxEVT_TOOL, watch, kPaneCategorized, kPaneEvents);
    EXPECT_EQ(scene->emitterDescriptions.size(), count);
    EXPECT_TRUE(g_Sink.messages.empty());
}

// A real click on the up arrow of "Pos X" raises -1.0 to -0.9 and shows " -0.9"; a second click
// answers too.
TEST_F(ParticlePaneApp, AnUpArrowClickOnPosXStepsByATenth) {
    ASSERT_NO_FATAL_FAILURE(ShowPane());
    Zelta::EmitterDescriptionRecord& d = AddDescription();
    ASSERT_FLOAT_EQ(d.m_Position.x, -1.0f);
    CUpDownField* posX = dialog->GetField(1321);
    ASSERT_NE(posX, nullptr);
    ASSERT_TRUE(posX->IsEnabled());
    ScrollTo(posX);
    // One arrow of the field's pair clicked, and the pane given its frames.
    const auto arrow = [&](bool up) {
        EXPECT_TRUE(editor_test::ClickSpinArrow(posX->GetSpin(), up));
        Settle(4);
    };
    arrow(true);
    EXPECT_EQ(posX->GetText()->GetValue().ToStdWstring(), L" -0.9");
    EXPECT_FLOAT_EQ(d.m_Position.x, -0.9f);
    arrow(true);
    EXPECT_FLOAT_EQ(d.m_Position.x, -0.8f);
    arrow(false);
    EXPECT_FLOAT_EQ(d.m_Position.x, -0.9f);
}

// Typed keys in "Hotspot %": 150 is stored as 1.0 and the next refresh shows "100.0".
TEST_F(ParticlePaneApp, TypedHotspotPercentIsHeldTo100) {
    ASSERT_NO_FATAL_FAILURE(ShowPane());
    Zelta::EmitterDescriptionRecord& d = AddDescription();
    d.m_HotspotFraction = 0.5f;
    dialog->InitDialog(0, 0);
    CUpDownField* hotspot = dialog->GetField(1263);
    ASSERT_NE(hotspot, nullptr);
    ScrollTo(hotspot);
    wxTextCtrl* text = hotspot->GetText();
    ASSERT_EQ(text->GetValue().ToStdWstring(), L"50.0");
    ClickAt(text->ClientToScreen(wxPoint(text->GetClientSize().x / 2, text->GetClientSize().y / 2)));
    wxUIActionSimulator input;
    input.Char(WXK_END);
    for (int i = 0; i < 6; ++i) input.Char(WXK_BACK);
    input.Text("150");
    Settle(4);
    EXPECT_EQ(text->GetValue().ToStdWstring(), L"150");
    EXPECT_FLOAT_EQ(d.m_HotspotFraction, 1.0f);
    dialog->InitDialog(0, 0);
    EXPECT_EQ(text->GetValue().ToStdWstring(), L"100.0");
}

// The Light group on: the four swatches show their colours (picture saved); clearing "Emit Light"
// with the pointer empties the group and the swatches show the dialog's face.
TEST_F(ParticlePaneApp, TheLightGroupsSwatchesFollowEmitLight) {
    ASSERT_NO_FATAL_FAILURE(ShowPane());
    Zelta::EmitterDescriptionRecord& d = AddDescription();
    d.m_LightColourEndMax = {0, 0, 1};
    dialog->InitDialog(0, 0);
    CSwatch* startMin = dialog->GetSwatch(ids::kColourStartMin);
    CSwatch* endMax = dialog->GetSwatch(ids::kColourEndMax);
    ASSERT_TRUE(startMin && endMax);
    ScrollTo(dialog->GetCheck(ids::kEmitLight));
    Raise();
    const wxImage on = SavePicture(dialog, "ParticlePaneLightOn.png");
    EXPECT_EQ(ColourAt(on, dialog, startMin), wxColour(255, 127, 127));
    EXPECT_EQ(ColourAt(on, dialog, dialog->GetSwatch(ids::kColourEndMin)), wxColour(255, 255, 255));
    EXPECT_EQ(ColourAt(on, dialog, endMax), wxColour(0, 0, 255));
    EXPECT_TRUE(dialog->GetField(1412)->IsEnabled());

    wxControl* emitLight = dialog->GetCheck(ids::kEmitLight);
    ASSERT_NE(emitLight, nullptr);
    // The box itself, at its left end.
    ClickAt(emitLight->ClientToScreen(wxPoint(8, emitLight->GetClientSize().y / 2)));
    ASSERT_EQ(d.m_EmitLight, 0);
    EXPECT_FALSE(dialog->GetField(1412)->IsEnabled());
    EXPECT_TRUE(dialog->GetField(1412)->GetText()->GetValue().empty());
    EXPECT_FALSE(dialog->IsSwatchPainted(ids::kColourStartMin));
    const wxImage off = SavePicture(dialog, "ParticlePaneLightOff.png");
    EXPECT_EQ(ColourAt(off, dialog, startMin), wxColour(0xBF, 0xDB, 0xFF));
    EXPECT_EQ(ColourAt(off, dialog, endMax), wxColour(0xBF, 0xDB, 0xFF));
}

// A real click on a swatch asks for a colour (answered by the script): the record takes it and the
// swatch paints it; a cancelled request keeps it. Typing into the list renames the description.
TEST_F(ParticlePaneApp, ASwatchClickTakesTheChosenColourAndTypingRenames) {
    ASSERT_NO_FATAL_FAILURE(ShowPane());
    Zelta::EmitterDescriptionRecord& d = AddDescription();
    ASSERT_EQ(d.m_EmitLight, 1);
    CSwatch* startMin = dialog->GetSwatch(ids::kColourStartMin);
    ASSERT_NE(startMin, nullptr);
    ScrollTo(startMin);
    const auto clickSwatch = [&] {
        const wxSize size = startMin->GetClientSize();
        ClickAt(startMin->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    };
    g_Sink.colourAnswers = {sys::os::Colour{0, 255, 0}};
    clickSwatch();
    ASSERT_EQ(g_Sink.colourRequests.size(), 1u) << "the click asked for a colour";
    EXPECT_EQ(d.m_LightColourStartMin, Zelta::Vec3(0, 1, 0));
    Raise();
    const wxImage green = SavePicture(dialog, "ParticlePaneSwatchGreen.png");
    EXPECT_EQ(ColourAt(green, dialog, startMin), wxColour(0, 255, 0));

    g_Sink.colourAnswers = {std::nullopt};
    clickSwatch();
    EXPECT_EQ(g_Sink.colourRequests.size(), 2u);
    EXPECT_EQ(d.m_LightColourStartMin, Zelta::Vec3(0, 1, 0)) << "a cancelled request keeps the colour";

    wxComboBox* list = dialog->GetDescriptionList();
    const int selected = list->GetSelection();
    ASSERT_GE(selected, 0);
    const std::wstring name = d.m_Name;
    list->SetFocus();
    list->SetInsertionPointEnd();
    list->WriteText(L" Two");
    Settle(2);
    EXPECT_EQ(d.m_Name, name + L" Two");
    EXPECT_EQ(list->GetString(static_cast<unsigned>(selected)).ToStdWstring(), name + L" Two");
    EXPECT_TRUE(g_Sink.messages.empty());
}

// File, Load Properties: the loaded description is appended, selected and shown by the pane.
TEST_F(ParticlePaneApp, AFileMenuLoadSelectsTheLoadedDescription) {
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::EmitterDescriptionRecord& d = AddDescription();
    d.m_Name = L"Loaded Fountain";
    const std::filesystem::path file = InProcessEditor::Home() / "fountain.cvnemd";
    ASSERT_EQ(Zelta::SaveEmitterDescriptionFile(
                  *scene, static_cast<std::int32_t>(scene->emitterDescriptions.size()) - 1, file.wstring()),
              0);
    // Another description selected before the load.
    ASSERT_TRUE(dialog->Presenter().ChooseDescription(0));
    dialog->InitDialog(0, 0);
    g_Sink.fileAnswers = {file.wstring()};
    ASSERT_TRUE(Frame()->applicationCommand);
    ASSERT_TRUE(Frame()->applicationCommand(32821));
    Settle(2);
    const auto last = static_cast<int>(scene->emitterDescriptions.size()) - 1;
    EXPECT_EQ(scene->emitterDescriptions.back()->m_Name, L"Loaded Fountain");
    EXPECT_EQ(scene->selectedEmitterDescription, last);
    EXPECT_EQ(dialog->GetDescriptionList()->GetSelection(), last);
    EXPECT_EQ(dialog->GetDescriptionList()->GetValue().ToStdWstring(), L"Loaded Fountain");
    EXPECT_TRUE(dialog->GetField(1248)->IsEnabled());
}

}  // namespace
