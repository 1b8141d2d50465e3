// The motion pane on the real main frame in this process (Xvfb): its dummy and disabled controls
// on the start-up scene, a "Position" key made with a click at a typed frame, edited in the grid,
// played and stopped with the physics command, the slider, a released description during
// playback, the pivot and sub-object switches, and a picture of the pane on a key read back from
// the screen. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include <wx/image.h>
#include <wx/propgrid/propgrid.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include "editor/AppCommands.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerApp.h"
#include "editor/tools/MotionDlg.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;
using P = MotionPresenter;

sys::os::RecordingErrorSink g_Sink;

void Pump(int frames = 0) { InProcessEditor::Pump(frames); }
CMainFrame* Frame() { return InProcessEditor::Frame(); }
CMotionDlg* Motion() { return dynamic_cast<CMotionDlg*>(Frame()->GetToolDialog(L"Animation Editor")); }

void Settle() {
    for (int i = 0; i < 5; ++i) {
        Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool ShowMotionPane() {
    Frame()->ShowPane(Frame()->FindPaneByCaption(L"Animation Editor"), true);
    if (!InProcessEditor::PumpUntil([] { return Motion()->IsShownOnScreen() && Motion()->GetClientSize().y > 200; }))
        return false;
    Frame()->FindPaneByCaption(L"Animation Editor")->Raise();
    Settle();
    return true;
}

// A real click in the middle of `window`, then events until `done`.
bool Click(wxWindow* window, const std::function<bool()>& done) {
    wxUIActionSimulator input;
    input.MouseMove(window->GetScreenRect().GetPosition() + window->GetSize() / 2);
    Pump();
    input.MouseClick();
    return InProcessEditor::PumpUntil(done);
}

// The start-up scene's item farthest from the origin with an engine instance, selected in the
// frame's builder in whole-object mode; -1 without one.
std::int32_t SelectPlacedItem() {
    Zelta::SceneRecord* scene = Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[0] : nullptr;
    if (!scene) return -1;
    std::int32_t index = -1;
    for (std::size_t i = 0; i < scene->items.size(); ++i)
        if (std::abs(scene->items[i]->m_Position.x) > 20 && scene->items[i]->m_Objects &&
            scene->items[i]->m_Objects->m_Instance)
            index = static_cast<std::int32_t>(i);
    if (index < 0) return -1;
    const Zelta::SceneItem& item = *scene->items[static_cast<std::size_t>(index)];
    for (Zelta::MeshDesc* desc : scene->meshDescs) desc->m_Selected = 0;
    scene->meshDescs[static_cast<std::size_t>(item.m_MeshDescIndex)]->m_Selected = 1;
    BuilderState& builder = Frame()->GetBuilderState();
    builder.m_Mode = BuilderState::kWorld;
    builder.m_SelectedMesh = item.m_MeshDescIndex;
    builder.m_SelectedPart = -1;
    builder.m_SelectedItem = index;
    return index;
}

class MotionPaneApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_motion_pane", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
        ASSERT_NE(Motion(), nullptr);
    }
};

TEST_F(MotionPaneApp, TheStartUpSceneMakesTheDummyAndTheGridWithControlsOff) {
    CMotionDlg* motion = Motion();
    Zelta::zeIAnimation* dummy = Zelta::GetZelta()->FindAnimation(P::kDummyName);
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(motion->Presenter().m_pDummyAnimation, dummy);
    ASSERT_NE(motion->Grid(), nullptr);
    // Every item is its own property, the two "Ease From" flags of each group too.
    std::set<wxPGProperty*> properties;
    for (std::int32_t data = 0; data <= motion_grid::kLastItem; ++data) {
        wxPGProperty* property = motion->Grid()->Find(data);
        EXPECT_NE(property, nullptr) << data;
        properties.insert(property);
    }
    EXPECT_EQ(properties.size(), static_cast<std::size_t>(motion_grid::kLastItem + 1));
    EXPECT_EQ(motion->Grid()->GetText(motion_grid::kPositionEase), L"False");
    EXPECT_EQ(motion->Grid()->GetText(motion_grid::kPositionEase + 1), L"False");
    // Nothing selected: the dummy, its time, key and channel controls off.
    EXPECT_EQ(motion->Presenter().m_pAnimation, dummy);
    EXPECT_FALSE(motion->GetImageButton(P::kPlay)->IsEnabled());
    EXPECT_FALSE(motion->GetFrameBox()->IsEnabled());
    EXPECT_FALSE(motion->GetSwitch(P::kPosition)->IsEnabled());
    EXPECT_FALSE(motion->GetSwitch(P::kTorque)->IsEnabled());
    EXPECT_TRUE(motion->GetSwitch(P::kSetPivot)->IsEnabled());
    // A second refresh makes no second dummy.
    Frame()->RefreshToolDialogs();
    EXPECT_EQ(Zelta::GetZelta()->FindAnimation(P::kDummyName), dummy);
    EXPECT_EQ(dummy->GetInstanceCount(), 1);
}

TEST_F(MotionPaneApp, AKeyClickedAtATypedFrameIsEditedPlayedStoppedAndPictured) {
    CMotionDlg* motion = Motion();
    ASSERT_TRUE(ShowMotionPane());
    const std::int32_t index = SelectPlacedItem();
    ASSERT_NE(index, -1) << "the start-up scene has an item away from the origin";
    Zelta::SceneRecord* scene = Zelta::g_SceneTable->scenes[0];
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(scene->items[index]->m_MeshDescIndex)];
    auto* instance = dynamic_cast<Zelta::zeINode*>(scene->items[index]->m_Objects->m_Instance);
    ASSERT_NE(instance, nullptr);
    const float x = instance->GetPosition().x;
    Frame()->RefreshToolDialogs();
    Pump();
    ASSERT_TRUE(motion->GetFrameBox()->IsEnabled());
    EXPECT_EQ(motion->GetFrameBox()->GetValue(), L"1");

    // Typed "31", then Tab: the box shows what the refresh wrote.
    ASSERT_TRUE(editor_test::TypeIntoField(motion->GetFrameBox(), "31"));
    editor_test::PressKey(XK_Tab);
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return motion->Presenter().m_pInstance->GetTime() == 30.0f; }));
    EXPECT_EQ(motion->GetFrameBox()->GetValue(), L"31");

    // A click on frame-forward, then one back.
    ASSERT_TRUE(Click(motion->GetImageButton(P::kForward),
                      [&] { return motion->Presenter().m_pInstance->GetTime() == 31.0f; }));
    EXPECT_EQ(motion->GetFrameBox()->GetValue(), L"32");
    ASSERT_TRUE(
        Click(motion->GetImageButton(P::kBack), [&] { return motion->Presenter().m_pInstance->GetTime() == 30.0f; }));

    ASSERT_TRUE(Click(motion->GetSwitch(P::kPosition), [&] { return desc->m_Animation != nullptr; }));
    Pump();
    EXPECT_EQ(motion->Presenter().m_pAnimation, desc->m_Animation);
    EXPECT_TRUE(motion->GetSwitch(P::kPosition)->GetValue());
    EXPECT_FALSE(motion->GetSwitch(P::kScale)->GetValue());
    EXPECT_EQ(motion->GetKeyBox()->GetValue(), L"2");
    EXPECT_TRUE(motion->GetKeyBox()->IsEnabled());
    EXPECT_EQ(motion->Grid()->GetNumber(motion_grid::kPositionX), static_cast<long>(x));

    // The grid edit: shown on the item's placement, stored relative to it.
    wxPropertyGrid* grid = motion->Grid()->Grid();
    ASSERT_TRUE(editor_test::TypeIntoGrid(grid, motion->Grid()->Find(motion_grid::kPositionX),
                                          std::to_string(static_cast<long>(x) + 30).c_str()));
    ASSERT_TRUE(InProcessEditor::PumpUntil(
        [&] { return motion->Grid()->GetNumber(motion_grid::kPositionX) == static_cast<long>(x) + 30; }));
    std::vector<Zelta::AnimationKeyRecord>* keys = desc->m_Animation->GetKeyframes();
    ASSERT_EQ(keys->size(), 2u);
    EXPECT_NEAR((*keys)[1].m_Position.x, static_cast<float>(static_cast<long>(x) + 30) - x, 1e-3f);
    EXPECT_EQ(motion->Grid()->GetNumber(motion_grid::kPositionX), static_cast<long>(x) + 30);

    // On the key: the pane's picture, its play and inert key buttons probed.
    ASSERT_TRUE(ShowMotionPane());
    const wxImage picture = editor_test::ReadWindow(motion);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(picture.SaveFile((OutputFolder() / "MotionPane.png").string(), wxBITMAP_TYPE_PNG));
    auto centre = [&](int id) {
        wxWindow* button = motion->GetImageButton(id);
        return motion->ScreenToClient(button->GetScreenRect().GetPosition() + button->GetSize() / 2);
    };
    const wxPoint play = centre(P::kPlay), key = centre(P::kInert);
    ASSERT_TRUE(picture.GetSize().x > std::max(play.x, key.x) && picture.GetSize().y > std::max(play.y, key.y));
    EXPECT_GT(picture.GetGreen(play.x, play.y), picture.GetRed(play.x, play.y) + 40) << "the green play arrow";
    EXPECT_GT(picture.GetRed(key.x, key.y), picture.GetBlue(key.x, key.y) + 80) << "the yellow key";

    // Back to the start, physics off, then play: the physics runs while playing, pauses again
    // when stopped, and the idle loop moves the frame box.
    ASSERT_TRUE(ShowMotionPane());
    ASSERT_TRUE(Click(motion->GetImageButton(P::kToStart), [&] { return motion->GetFrameBox()->GetValue() == L"1"; }));
    AppCommands* commands = InProcessEditor::App()->GetAppCommands();
    commands->TogglePhysics();
    ASSERT_TRUE(Zelta::GetZelta()->IsSimulationPaused());
    ASSERT_TRUE(Click(motion->GetImageButton(P::kPlay), [&] { return motion->IsPlaying(); }));
    EXPECT_FALSE(Zelta::GetZelta()->IsSimulationPaused());
    EXPECT_TRUE(Zelta::GetZelta()->IsPhysicsEnabled());
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return motion->GetFrameBox()->GetValue() != L"1"; }));
    EXPECT_GT(motion->GetSlider()->GetValue() + motion->Presenter().m_pInstance->GetTime(), 0.0f);
    ASSERT_TRUE(Click(motion->GetImageButton(P::kPlay), [&] { return !motion->IsPlaying(); }));
    EXPECT_TRUE(Zelta::GetZelta()->IsSimulationPaused());
    commands->TogglePhysics();
    EXPECT_FALSE(Zelta::GetZelta()->IsSimulationPaused());

    // The slider's knob dragged half way: half the length, less one.
    const int length = motion->Presenter().m_pInstance->GetEndTime();
    ASSERT_TRUE(editor_test::DragSlider(motion->GetSlider(), 50));
    EXPECT_FLOAT_EQ(motion->Presenter().m_pInstance->GetTime(), static_cast<float>(length - 1) * 0.5f);
    EXPECT_EQ(motion->GetSlider()->GetValue(), 50);
    EXPECT_TRUE(g_Sink.messages.empty());
}

// A description released during playback leaves the pane's instances stale until the next idle
// pass: a click before that pass does nothing, the pass resets the pane.
TEST_F(MotionPaneApp, AReleaseDuringPlaybackWaitsForTheIdleReset) {
    CMotionDlg* motion = Motion();
    const std::int32_t index = SelectPlacedItem();
    ASSERT_NE(index, -1);
    Frame()->RefreshToolDialogs();
    // Playing, set up by code; the press under test is made the same way, since a click through
    // the toolkit would let the idle pass run before it.
    motion->OnButton(P::kToStart);
    motion->OnButton(P::kPlay);
    ASSERT_TRUE(motion->IsPlaying());
    const std::int32_t desc = Zelta::g_SceneTable->scenes[0]->items[index]->m_MeshDescIndex;
    zeISceneryBuilderTools* tools = Frame()->GetSceneryBuilderTools();
    ASSERT_NE(tools, nullptr);
    tools->ReleaseMeshDescriptionObjects(desc);
    ASSERT_EQ(g_MeshObjectsChanged, 1);
    const std::wstring shown = motion->GetFrameBox()->GetValue().ToStdWstring();
    motion->OnButton(P::kForward);
    EXPECT_EQ(motion->GetFrameBox()->GetValue(), shown);
    Pump(1);
    EXPECT_EQ(g_MeshObjectsChanged, 0);
    EXPECT_FALSE(motion->IsPlaying());
    tools->RecreateMeshDescriptionObjects(desc);
    Pump(1);
    EXPECT_NE(motion->Presenter().m_pAnimation, nullptr);
    EXPECT_TRUE(g_Sink.messages.empty());
}

TEST_F(MotionPaneApp, SetPivotShowsThePivotPaneAndSubObjectSwitchesTheBuilderMode) {
    CMotionDlg* motion = Motion();
    wxWindow* pivot = Frame()->FindPaneByCaption(L"Modify Pivot Point");
    ASSERT_NE(pivot, nullptr);
    const bool pivotShown = Frame()->IsPaneShown(pivot);
    ASSERT_TRUE(ShowMotionPane());
    ASSERT_FALSE(motion->GetSwitch(P::kSetPivot)->GetValue());
    ASSERT_TRUE(Click(motion->GetSwitch(P::kSetPivot), [&] { return Frame()->IsPaneShown(pivot); }));
    ASSERT_TRUE(ShowMotionPane());
    ASSERT_TRUE(Click(motion->GetSwitch(P::kSetPivot), [&] { return !Frame()->IsPaneShown(pivot); }));
    Frame()->ShowPane(pivot, pivotShown);

    // "Sub Object" pressed in, then out with the pointer: the builder leaves for whole objects.
    ASSERT_NE(SelectPlacedItem(), -1);
    ASSERT_TRUE(ShowMotionPane());
    wxToggleButton* subObject = motion->GetSwitch(P::kSubObject);
    const auto press = [&](bool in) {
        // A pane the builder shows may have come up over this one.
        wxGetTopLevelParent(subObject)->Raise();
        editor_test::Settle();
        ASSERT_NE(subObject->GetValue(), in);
        ASSERT_TRUE(Click(subObject, [&] { return subObject->GetValue() == in; }));
    };
    ASSERT_NO_FATAL_FAILURE(press(true));
    // Some other mode, set by code, for the press out to leave.
    Frame()->GetBuilderState().m_Mode = BuilderState::kPlace;
    ASSERT_NO_FATAL_FAILURE(press(false));
    EXPECT_EQ(Frame()->GetBuilderState().m_Mode, BuilderState::kWorld);
    EXPECT_TRUE(motion->GetFrameBox()->IsEnabled()) << "the pane refreshed on the builder's new mode";

    // Leaving sub-object mode drops the current scenery object only when it has no parts of its
    // own, whatever the builder's shape list holds.
    Zelta::SceneRecord* scene = Zelta::g_SceneTable->scenes[0];
    zeISceneryBuilderTools* tools = Frame()->GetSceneryBuilderTools();
    for (const bool withPart : {true, false}) {
        SCOPED_TRACE(withPart ? "a part" : "no part");
        ASSERT_NO_FATAL_FAILURE(press(true));
        // The object (and its part) made by code, as the builder makes them.
        tools->AddSceneryObject(0);
        const std::size_t count = scene->compoundMeshes.size();
        Zelta::CompoundMeshRecord* made = scene->compoundMeshes.back();
        ASSERT_TRUE(made->m_Members.empty());
        if (withPart) made->m_Members.push_back({});
        ASSERT_NO_FATAL_FAILURE(press(false));
        EXPECT_EQ(scene->compoundMeshes.size(), withPart ? count : count - 1);
        if (withPart) {
            made->m_Members.clear();
            ASSERT_NO_FATAL_FAILURE(press(true));
            scene->currentCompoundMesh = static_cast<std::int32_t>(scene->compoundMeshes.size()) - 1;
            ASSERT_NO_FATAL_FAILURE(press(false));
            EXPECT_EQ(scene->compoundMeshes.size(), count - 1);
        }
    }
    EXPECT_TRUE(g_Sink.messages.empty());
}

}  // namespace
